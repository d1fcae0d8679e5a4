#pragma once

#include "CableModel.h"
#include "SocketCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

class MoonforgeEditor;
class MoonforgeProcessor;

// The clock the hold on a fanned plug is timed by, in milliseconds: the framework's
// high-resolution counter while empty. Tests set it.
extern std::function<double()> cableClock;
double cableClockNow();

// Whether a component of the route list carries the route the cable layer emphasises.
bool isEmphasisedRouteControl (const juce::Component& c);

// The routing view's layer over the whole face: jacks, sockets and the patch cables of
// the routes, and the socket card it owns. It covers the editor and is shown only in the
// routing view. Clicks pass through it to the face wherever it has nothing of its own,
// so the knobs still turn. Patching writes the routes only through the processor's route
// operations; what it draws is derived afresh from them on every paint.
class CableLayer : public juce::Component
{
public:
    CableLayer (MoonforgeEditor& editor, MoonforgeProcessor& processor);
    ~CableLayer() override;

    // The model of what the layer shows now: sockets, jacks and routes, read afresh.
    CableModel model() const;
    CableRecords buildCables() const;
    static std::vector<PlugStack> plugStacks (const CableRecords& records) { return CableModel::plugStacks (records); }
    static int stackAt (const std::vector<PlugStack>& stacks, juce::Point<float> p, float slack)
    {
        return CableModel::stackAt (stacks, p, slack);
    }

    // The tick's check for changes of routes, modules and knob values (repaints on one).
    void update();
    // Gives every slot knob the text of the cables that end on it.
    void refreshKnobCableTexts();

    // What lies under a point: a plug stack, a jack, a socket or nothing.
    CableHit hitAt (juce::Point<float> p) const;

    // Ends any cable gesture: the dragged cable is dropped nowhere, the cable veil and
    // the socket card go.
    void cancelDrag();
    void pickCable (int route);
    void hoverRoute (int route);
    void showSocketCard (const PlugStack& stack, bool pinned);
    void closeSocketCard();
    void clickStack (juce::Point<float> p);
    bool isSocketCardVisible() const { return card.isVisible(); }
    // What the cable, plug or fan that follows the pointer covers now (empty when idle).
    juce::Rectangle<int> movingArea() const { return lastMovingBounds; }

    // The route drawn brightest (fanned, dragged, hovered or picked); -1 for none.
    int emphasisedRoute() const;

    // Drawing helpers shared with the socket card.
    void drawPlug (juce::Graphics& g, juce::Point<float> c, float R, juce::Colour colour, int number, bool highlight,
                   float drawScale, float s) const;
    void drawPlugStack (juce::Graphics& g, juce::Point<float> c, float R, const std::vector<juce::Colour>& colours,
                        int emphasised, bool highlight, float drawScale, float s) const;

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;

    // The hold timer of a fanned plug: calls its callback 30 times a second.
    class ArmTimer : public juce::Timer
    {
    public:
        std::function<void()> callback;
        void timerCallback() override
        {
            if (callback)
                callback();
        }
    };

    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    // 0 idle, 1 dragging a new cable from a jack, 2 dragging a plug, 3 a fanned stack.
    int mode = 0;
    juce::Point<float> fanCentre;
    std::vector<int> fanRoutes;
    int fanPick = -1;
    int armedRoute = -1;
    double armStart = 0.0;
    ArmTimer armTimer;
    int dragSource = 0;
    int dragRoute = -1;
    juce::Point<float> dragPoint, downPoint;
    int hoveredRoute = -1;
    int pickedRoute = -1;
    // The live source value last shown in each route list row.
    float meterValues[kNumRoutes] {};
    std::uint64_t lastHash = 0;
    bool touchPress = false;
    SocketCard card;

private:
    // One paint's worth of the model.
    struct Frame;
    Frame makeFrame() const;
    bool reaches (int source, int destination) const;
    void repaintMovedMeters (const std::array<Route, kNumRoutes>& routes);

    void liftFannedPlug (int route);
    void announceFan();
    void dropCable (juce::Point<float> p);
    void checkArm();

    // Everything that stays still during a gesture: plates, sockets, jacks, the cables and
    // plugs that do not move.
    void paintStill (juce::Graphics& g, const Frame& f, float drawScale) const;
    // The cable, plug or fan that follows the pointer.
    void paintMoving (juce::Graphics& g, const Frame& f, float drawScale) const;
    // What paintMoving covers, in the layer's pixels.
    juce::Rectangle<int> movingBounds() const;
    std::uint64_t stillKey (const Frame& f, float drawScale) const;
    // Repaints what the moving part covered and covers now.
    void repaintMoving();

    // The still part of the picture during a gesture, kept while its key holds.
    juce::Image stillImage;
    std::uint64_t stillImageKey = 0;
    // The smallest area of the layer that holds all the still picture draws.
    juce::Rectangle<int> stillArea;
    static juce::Rectangle<int> drawnArea (const juce::Image& image, float density);
    juce::Rectangle<int> lastMovingBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableLayer)
};

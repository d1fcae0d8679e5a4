#pragma once

#include "engine/EngineSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class MoonforgeEditor;
class MoonforgeProcessor;

// One route of the list: its number, source and destination with their step keys, the
// depth bar bound to the route's depth parameter and the Clear key.
struct RouteRow
{
    juce::Label nameLabel, sourceLabel, destinationLabel;
    juce::TextButton sourcePrev { "<" }, sourceNext { ">" }, destinationPrev { "<" }, destinationNext { ">" };
    juce::TextButton clearButton { "Clear" };
    juce::Slider depthSlider;
    std::unique_ptr<juce::SliderParameterAttachment> depthAttachment;
    // What the labels show, so that a refresh touches only the rows that changed.
    int shownSource = -9;
    int shownDestination = -9;
};

// The patch bay as a list beside the rack in the routing view: the sixteen routes, one
// row each, edited without cables. It reads the routes from the processor afresh and
// writes them only through the processor's route operations; the rows scroll when they
// do not fit. All geometry is in design pixels from the panel's top-left corner.
class RoutePanel : public juce::Component,
                   private juce::FocusChangeListener
{
public:
    RoutePanel (MoonforgeEditor& editor, MoonforgeProcessor& processor);
    ~RoutePanel() override;

    // Shows the list at its place beside the rack without taking the focus.
    void openList();
    // Hides it; with restoreFocus the Routes key takes the keyboard focus.
    void closeList (bool restoreFocus);
    // Brings the rows up to date with the processor's routes.
    void refreshRows (bool force);
    // Scrolls the least needed to show the route.
    void scrollToRoute (int route);

    // The edits of the row keys and soft keys; step is -1 or +1.
    void stepSource (int route, int step);
    void stepDestination (int route, int step);
    // The route the soft keys act on: the row the keyboard last reached, else the picked
    // cable's, else route 1.
    int selectedRoute() const;

    float rowHeight (int route) const;
    float rowTop (int route) const;
    int visibleRows (int first) const;
    int maxFirstRow() const;
    juce::Rectangle<float> rowRect (int route) const;
    juce::Rectangle<float> meterRect (int route) const;

    // Whether a control of the list belongs to the route the cable layer emphasises.
    bool isEmphasisedRouteControl (const juce::Component& control) const;
    float getScale() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    // The framework tells a parent only when the focus enters or leaves it, not when it
    // moves between its children; the desktop's focus callback covers those moves.
    void globalFocusChanged (juce::Component* focusedComponent) override;

    class Look;

    std::array<RouteRow, kNumRoutes> rows;
    juce::TextButton closeKey { "Close" }, headerCloseKey { "Close" };
    juce::TextButton sourceKey { "SRC" }, destinationKey { "DEST" }, depthKey { "DEPTH" }, clearKey { "CLEAR" },
        pickKey { "PICK" };
    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    bool isOpen = false;
    int dragRoute = -1;
    float dragStartY = 0.0f;
    float dragStartDepth = 0.0f;
    int keyboardRoute = -1;
    int firstRow = 0;
    std::array<int, kNumRoutes> lineCount {};
    std::unique_ptr<Look> look;

private:
    void setUpRow (int route);
    void measureRows();
    void layoutRows();
    // Scrolls to firstRow + step rows (clamped); true when the list moved.
    bool scrollBy (int step);
    // The route whose row holds the point, -1 for none; widened meters when onMeter.
    int routeAt (juce::Point<float> p) const;
    bool isOnMeter (int route, juce::Point<float> p) const;
    void pickRoute (int route);
    void followFocus (juce::Component* focused);
    int pickedRoute() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutePanel)
};

// The look of the list's controls as parts of the LCD: dot-text captions, soft keys, the
// lit header key and the depth bar of nine segments with its value as dot text.
class RoutePanel::Look : public juce::LookAndFeel_V4
{
public:
    explicit Look (RoutePanel& panel);

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool over,
                               bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    // The lit segment count of a depth bar, -4 .. 4, from the slider's proportion 0..1.
    static int litSegments (double proportion);
    // Whether segment i (-4 .. 4) of a bar showing n is lit.
    static bool isSegmentLit (int i, int n, bool enabled);

    RoutePanel& panel;
};

namespace routelcd
{
    // The depth bar's text box: paints its own dot text, with a caret while typing; the
    // framework's editor under it takes the keys but stays invisible.
    class ValueLabel : public juce::Label
    {
    public:
        std::function<bool()> isEmphasised;
        std::function<float()> scale;

        void paint (juce::Graphics& g) override;
        juce::TextEditor* createEditorComponent() override;
        void textEditorTextChanged (juce::TextEditor& editor) override;
    };
}

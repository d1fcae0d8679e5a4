#pragma once

#include "FaceGeometry.h"
#include "browser/PresetDrawer.h"
#include "controls/CapKnob.h"
#include "controls/GlobalControls.h"
#include "controls/HitButton.h"
#include "controls/Keys.h"
#include "files/PresetFileActions.h"
#include "engine/EngineSnapshot.h"
#include "lcd/StatusLcd.h"
#include "overlays/Mascot.h"
#include "rack/Ghost.h"
#include "rack/ModuleLayouts.h"
#include "rack/PartsDrawer.h"
#include "rack/SlotHost.h"
#include "rack/Veil.h"
#include "routing/CableLayer.h"
#include "routing/RoutePanel.h"

#include "qk/EditorBase.h"
#include "qk/TimedCallback.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

class MoonforgeProcessor;
class SlotView;

// A control that layoutContent places on the rectangle of its art key; cap knobs on the
// rectangle grown by their cap margin.
struct PlacedControl
{
    juce::Component* control = nullptr;
    juce::String artKey;
    bool isCapKnob = false;
};

// A control that shows its caption and value on the status LCD.
struct StatusControl
{
    juce::Component* control = nullptr;
    juce::String paramId;
    juce::String caption;
};

// Lit art that the editor paints while isLit says so; the tick compares the two.
struct LitLamp
{
    juce::String artKey;
    std::function<bool()> isLit;
    bool lit = false;
};

// The preset the face shows: the user preset's name, else the factory preset's.
juce::String shownPresetName (const MoonforgeProcessor& processor);

// The processor's editor: the face panel drawn by the toolkit, letterboxed into whatever
// size the host gives, with the controls laid over the printed ones and the layers of the
// routing view, the drawers and the drags above them. It polls the processor 30 times a
// second and repaints only what changed.
//
// Everything the face draws is placed in the 1280 x 840 design space; designToComponent,
// repaintDesign and drawArt map it to the window through the editor base's scale and
// fitted area.
class MoonforgeEditor : public qk::EditorBase,
                        public juce::FileDragAndDropTarget,
                        public SlotHost
{
public:
    explicit MoonforgeEditor (MoonforgeProcessor& processor);
    ~MoonforgeEditor() override;

    // The generated art table handed to the toolkit.
    static qk::ArtSource artSource();
    // The product the toolkit shows (title bar, About panel), as the build names it.
    static qk::ProductInfo productInfo();

    //==========================================================================
    // Design space.

    // The design rectangle of a layout key (empty when the documents lack it), cached.
    juce::Rectangle<float> artRect (const juce::String& key) override;
    // The art set of that name when it holds at least one image, else null.
    qk::ArtSet* findArt (const juce::String& name) const;
    // A design rectangle in this component's pixels.
    juce::Rectangle<float> designToComponent (juce::Rectangle<float> design) const;
    // The smallest whole-pixel rectangle holding a design rectangle grown by margin.
    juce::Rectangle<int> designToRepaintArea (juce::Rectangle<float> design, float margin) const;
    // Repaints a design rectangle grown by margin design pixels on every side.
    void repaintDesign (juce::Rectangle<float> design, float margin);
    // Draws an art set stretched into a design rectangle, through a design-space
    // transform, at an alpha; nothing for missing art or an empty rectangle.
    void drawArt (juce::Graphics& g, const juce::String& key, juce::Rectangle<float> design,
                  juce::AffineTransform transform, float alpha);
    // Whether a piece at this design rectangle (grown by 2 for antialiasing) meets the
    // clip region, which paint asks before drawing it.
    bool passesClip (const juce::Graphics& g, juce::Rectangle<float> design) const;

    // The "modules" section of the art document: the layout of a module's plate (design
    // pixels relative to its top-left corner, cached), its cap art and cap rectangles.
    juce::Rectangle<float> moduleLayoutRect (const juce::String& moduleKey, const juce::String& name) override;
    bool hasModuleLayout (const juce::String& moduleKey, const juce::String& name) override;
    juce::String moduleCapArt (const juce::String& moduleKey) override;
    juce::Rectangle<float> moduleCapRect (const juce::String& moduleKey, const juce::String& name) override;

    // The rest of what a slot view asks of the face it sits on.
    qk::EditorBase& slotFace() override { return *this; }
    int getZoomedSlot() const override { return zoomedSlot; }
    int getDraggedSlot() const override { return draggedSlot; }
    bool isOverBin() const override { return overBin; }
    bool facePaintsPlate (int slot) const override;

    void layoutContent (juce::Rectangle<int> contentArea) override;
    void paint (juce::Graphics& g) override;

    //==========================================================================
    // The tick: polls the processor and repaints what changed. Public for tests and the
    // face bench, which run it by hand.
    void tick();

    //==========================================================================
    // View states.
    void setRoutingView (bool on);
    void togglePresetDrawer();
    // After every preset load or undo that replaced the processor's state.
    void presetLoaded();

    // The zoom of one slot over the dimmed face; zoomSlot on the zoomed slot closes it.
    void zoomSlot (int slot) override;
    void closeZoom() override;
    // Scale and place of the zoomed slot's view: twice its size at most, centred on the face.
    void layoutZoomedSlot();
    // Ends a plate drag or a part drag without dropping anything.
    void endPlateDrag() override;
    void cancelPartDrag();

    //==========================================================================
    // The plate drag and the bin, the plate's keyboard moves (rack/PlateDrag), the parts
    // drawer and the part drag (rack/PartsDrawer), the veils and the tiles they paint.
    // Points are in this component's pixels.
    void beginPlateDrag (int slot, juce::Point<int> grab) override;
    void dragPlate (juce::Point<int> pointer) override;
    void dropPlate() override;
    // The slot of the dragged plate's or part's family under its centre, -1 for none.
    int dropTargetSlot() const;
    static juce::Rectangle<float> binRect();
    void moveSlotModule (int slot, int step) override;
    void stepSlotModule (int slot, int direction) override;
    void openPartsDrawer (int slot) override;
    void putPart (int entry, int slot);
    void beginPartDrag (int entry, juce::Point<int> pointer, juce::Point<float> grab);
    void dragPart (juce::Point<int> pointer);
    void dropPart();
    void paintVeil (juce::Graphics& g, bool zoomVeil);
    void paintModuleTile (juce::Graphics& g, const PartsDrawer::PartEntry& entry, int slot, juce::Rectangle<float> area);
    // What the cable veil leaves lit for a dragged cable of a source: the sockets it may
    // reach and its jack, in component pixels, as the routing layer places them.
    std::vector<VeilSocket> cableVeilSockets (int source);
    std::optional<juce::Point<float>> cableVeilJack (int source);

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==========================================================================
    // Preset files and packs (files/PresetFileActions.h).
    void savePresetDialog();
    void loadPresetFile();
    void addPackFile();
    void installPackFile (const juce::File& file);
    // Where the save flow's questions go when set (tests answer there); the LCD dialog otherwise.
    std::function<void (presetfiles::Question)> questionSink;
    // Where the file dialogs' requests go when set (tests answer there); the system's otherwise.
    std::function<void (presetfiles::FileRequest)> chooserSink;

    //==========================================================================
    // The status LCD.

    // Shows a message for two seconds; an empty text does nothing.
    void showStatusMessage (const juce::String& text);
    // Shows the slot's module for two seconds; a slot below 0 does nothing.
    void showSlotStatus (int slot) override;
    // The status of a control of the face (or of a slot), the empty status for anything
    // else.
    LcdStatus statusForComponent (juce::Component* c);
    // Shows a control's status, held while a mouse button is down when held is set.
    void showControlStatus (const LcdStatus& st, bool held);
    // Decides what the LCD and the preset key show and repaints what changed.
    void refreshStatus();
    juce::String modeTags() const;
    // The LCD text of a status: the message, the control's caption and value, or the
    // slot's module.
    juce::String statusText (const LcdStatus& st) const;

    //==========================================================================
    // Layers and drags.
    void placeSlots();
    void placeGhost();
    void repaintSlots();
    void showDragVeil (bool belowPartsDrawer);
    void hideDragVeil();
    void hideCableVeil();
    int dragFamily() const;

    //==========================================================================
    // The routing view's places and texts (the cable layer's model reads them).

    // Every socket, in a fixed order: the knobs slot by slot and knob by knob, then PITCH
    // and VOLUME where the art places them.
    std::vector<SocketSpot> socketSpots();
    // The centre of a source's jack, false when the source has none now (a modulator's
    // jack sits on its plate and goes with it).
    bool jackCentre (int source, juce::Point<float>& centre);
    // The status LCD's text of a route.
    juce::String routeStatusText (int route) const;
    // Dims the face for a cable from this source, with holes over what it may reach.
    void setCableVeil (int source);
    juce::Point<float> dragCentre() const;
    // Keyboard focus to a slot's plate, when it is showing.
    void focusPlate (int slot);

    // The part of the panel art under a slot's plate with the bay's shading, into an area
    // of component pixels; unit is the area's pixels per design pixel.
    void paintBayPanel (juce::Graphics& g, int slot, juce::Rectangle<float> area, float unit);

    void animateMascot (float dt);
    void paintMascot (juce::Graphics& g);

    //==========================================================================
    // Seams for tests and the bench.

    // Where announcements for screen readers go; the framework's own by default.
    using AnnouncementSink = std::function<void (const juce::String&, juce::AccessibilityHandler::AnnouncementPriority)>;
    AnnouncementSink announcementSink;
    void announce (const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority);

    // Seconds on the clock the status LCD and the tick run by; the framework's
    // high-resolution counter by default.
    std::function<double()> clock;
    double now() const;

    // Told of every area repaintDesign repaints, in component pixels.
    std::function<void (juce::Rectangle<int>)> repaintObserver;

    // The face keeps its panel, the bays' shading and the plates at rest in one picture of
    // screen pixels and copies it; off, every paint draws them anew.
    bool keepsBackground = true;

    const std::vector<PlacedControl>& getPlacedControls() const noexcept { return placedControls; }
    const std::vector<StatusControl>& getStatusControls() const noexcept { return statusControls; }
    const std::vector<LitLamp>& getLitLamps() const noexcept { return litLamps; }

    // The knobs below in the order of the global knob table.
    std::array<mfface::CapKnob*, kNumGlobalKnobs> getGlobalKnobs() noexcept;
    std::array<mfface::Keys*, kNumChoiceKeyGroups> getChoiceKeyGroups() noexcept;

    // The step fader's cap at its cached value, design pixels (0 at the bottom, +24 at the top).
    juce::Rectangle<float> faderCapRect (int step);

    // The look of the step faders: nothing but the focus glow.
    class Blank : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                               float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    };

private:
    void setUpKnob (mfface::CapKnob& knob, const GlobalKnobSpec& spec);
    void setUpKeys (mfface::Keys& keys, const ChoiceKeysSpec& spec);
    void setUpToggleKey (mfface::HitButton& key, const juce::String& parameterId, const juce::String& title,
                         const juce::String& caption, const juce::String& litArt, const juce::String& help);
    void setUpStepFader (int step);
    void setUpPlainKey (mfface::HitButton& key, const PlainKeyTexts& texts);
    void buildLitLamps();
    void stepPresets (int direction);
    int usedRouteCount() const;
    float rawValue (const juce::String& parameterId) const;
    void paintLcd (juce::Graphics& g);
    void paintPresetButton (juce::Graphics& g);
    void paintModeTags (juce::Graphics& g);
    void paintRoutesLcd (juce::Graphics& g);
    // The graphics scaled and moved so that design pixels can be drawn.
    void toDesignSpace (juce::Graphics& g) const;
    void artMemoryReleased() override;

    // What lies under every child: the panel, the bays' shading and the plates at rest,
    // from the kept picture when it fits the graphics' pixels (false when it does not).
    bool paintBackground (juce::Graphics& g);
    // Per slot: the plate art drawn under its view, kBay for the bay's shading, or empty
    // (the view draws its plate itself: lifted or zoomed).
    std::array<juce::String, kNumSlots> backgroundPlates();
    void paintBackgroundPieces (juce::Graphics& g, float drawScale, const std::array<juce::String, kNumSlots>& plates);

public:
    // The processor with its own type: it hides the base's AudioProcessor reference to the
    // same object on purpose, so the face reaches the rack and read-outs without casts.
#if defined(__clang__)
    #pragma clang diagnostic push
    #pragma clang diagnostic ignored "-Wshadow-field"
#endif
    MoonforgeProcessor& processor;
#if defined(__clang__)
    #pragma clang diagnostic pop
#endif
    juce::var artJson;
    std::map<juce::String, juce::Rectangle<float>> artRectCache;
    // The queries of the art document's "modules" section, on artJson.
    ModuleLayouts moduleLayouts;

    // The face's knobs, in the order they are built and reached by Tab.
    mfface::CapKnob inputKnob, outputKnob, voicesKnob, glideKnob, bendKnob;
    mfface::CapKnob attackKnob, decayKnob, sustainKnob, releaseKnob, velocityKnob;
    mfface::CapKnob seqStepsKnob, seqSwingKnob, seqGateKnob;

    mfface::Keys modeKeys, filterRoutingKeys, seqRateKeys, seqArpKeys;

    mfface::HitButton seqOnKey, seqLatchKey;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> seqOnAttachment, seqLatchAttachment;

    // Index = step - 1.
    std::array<mfface::HitButton, kNumSteps> gateKeys, accentKeys, slideKeys;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> stepKeyAttachments;
    Blank blankLook;
    std::array<juce::Slider, kNumSteps> pitchFaders;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> pitchAttachments;

    // The rack's slots, by slot index.
    std::array<std::unique_ptr<SlotView>, kNumSlots> slots;

    std::vector<LitLamp> litLamps;
    int lastSeqSteps = -1;
    std::array<float, kNumSteps> pitchCache {};

    int draggedSlot = -1;
    bool overBin = false;
    juce::Point<float> plateGrabPoint;
    int targetSlot = -1;
    Veil dragVeil, zoomVeil;
    int cableVeilSource = -1;
    bool routingView = false;
    CableLayer cableLayer;
    RoutePanel routePanel;
    mfface::HitButton routesKey;
    int routesCount = -1;
    int zoomedSlot = -1;
    std::shared_ptr<juce::FileChooser> fileChooser;
    PartsDrawer partsDrawer;
    Ghost ghost;
    int draggedPart = -1;
    juce::Rectangle<float> ghostRect;
    juce::Point<float> ghostGrab;

private:
    std::vector<PlacedControl> placedControls;
    std::vector<StatusControl> statusControls;

public:
    mfface::HitButton presetKey;
    PresetDrawer presetDrawer;
    mfface::HitButton prevPresetKey, nextPresetKey;
    // The status shown, the focused control's, the texts on the LCD and the preset key.
    StatusLcd status;
    Overlay overlay;
    Mascot mascot;
    double animClock = 0.0;
    double lastTickMs = 0.0;
    juce::Random random;
    int timerHz = 30;
    qk::TimedCallback timer;

private:
    // The kept background and what it was drawn for.
    struct BackgroundKey
    {
        float pixelScale = 0.0f, drawScale = 0.0f;
        int width = 0, height = 0;
        const void* panelPixels = nullptr;
        std::array<juce::String, kNumSlots> plates;

        bool operator== (const BackgroundKey& o) const
        {
            return pixelScale == o.pixelScale && drawScale == o.drawScale && width == o.width && height == o.height
                && panelPixels == o.panelPixels && plates == o.plates;
        }
    };

    juce::Image background;
    BackgroundKey backgroundKey, awaitedBackgroundKey;
    std::array<bool, kNumSlots> platesOnBackground {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonforgeEditor)
};

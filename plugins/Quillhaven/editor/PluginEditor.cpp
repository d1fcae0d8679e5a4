/*
 * Builds and runs the instrument's face: it places the controls by the art's rectangles, paints
 * the art round them and answers mouse, keyboard and dropped files. Rectangles in design pixels go
 * through designToComponent() for layout, painting and repainting alike. A timer calls tick(),
 * which compares the processor's values with those last drawn and asks for repaints where they
 * differ. Drags, preset files and status painting are handed to helper modules, while shared state
 * such as zoomedSlot, draggedSlot and routingView stays here. Entering the routing view, a zoom or
 * the preset drawer first ends states that conflict with it.
 */
#include "PluginEditor.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "browser/Dialog.h"
#include "controls/ControlParameterIndex.h"
#include "controls/FocusGlow.h"
#include "FacePalette.h"
#include "qk/PixelGrid.h"
#include "rack/ModuleTiles.h"
#include "rack/PlateDrag.h"
#include "rack/RackVocabulary.h"
#include "rack/SlotView.h"

#include <ArtData.h>

#include <cmath>

namespace
{
    const char* idOf (GlobalKnob knob) { return globalKnob (knob).parameterId; }
    const char* titleOf (GlobalKnob knob) { return globalKnob (knob).title; }

    // The face ticks this often, unless the mascot asks for more.
    constexpr int kTickHz = 30;
    // A first tick, or one after the editor was hidden, steps the clocks by this much at
    // most; a stalled message thread must not make the animation jump.
    constexpr double kFirstTickSeconds = 1.0 / 30.0;
    // Limits of the time step tick() hands on: a clock that stood still or went back still gives 1
    // ms, and a gap of two seconds gives 100 ms.
    constexpr double kMinTickSeconds = 0.001;
    constexpr double kMaxTickSeconds = 0.1;

    // Repaint margins, design pixels: antialiasing and glow round lamps and caps, the
    // whole step block, the small LCDs.
    constexpr float kLampMargin = 2.0f;
    constexpr float kStepBlockMargin = 6.0f;
    constexpr float kLcdMargin = 1.0f;
    // A piece is painted when its rectangle grown by this much meets the clip.
    constexpr float kClipMargin = 2.0f;

    // Greyed steps past the step count: a dark veil over the step's keys and lamp.
    const juce::Colour& kGreyedStep = FacePalette::ink;
    constexpr float kGreyedStepAlpha = 0.42f;
    constexpr float kGreyedStepCorner = 3.0f;

    // The fader's bounds reach this far either side of its travel, so that the cap is
    // easy to catch; a drag over the cap's free travel sweeps the whole range, but never
    // less than this many pixels.
    constexpr float kFaderReach = 5.0f;
    constexpr int kMinFaderDragPixels = 20;
    constexpr float kFaderFocusCorner = 3.0f;

    // A bay in the background's list of plates.
    const char* const kBay = "/bay";
    // The fitted area lies on whole screen pixels when its edges are this close to them.
    constexpr float kWholePixel = 1.0e-3f;

    // A zoomed plate grows to fill at most this much of the face.
    constexpr float kZoomRoomWidth = 1240.0f;
    constexpr float kZoomRoomHeight = 800.0f;

    // Above this a switch parameter's raw value is on.
    constexpr float kOnThreshold = 0.5f;

    // Grows r by m on every side. A negative m shrinks it, and the size stops at 0: a width of 10
    // with m = -6 gives 0, not -2.
    juce::Rectangle<float> grown (juce::Rectangle<float> r, float m)
    {
        return { r.getX() - m, r.getY() - m, juce::jmax (0.0f, r.getWidth() + 2.0f * m),
                 juce::jmax (0.0f, r.getHeight() + 2.0f * m) };
    }

    // The union of two rectangles, an empty one ignored.
    juce::Rectangle<float> unionOf (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        if (a.isEmpty())
            return b;
        if (b.isEmpty())
            return a;
        return a.getUnion (b);
    }

    // Gives null when the tree has no such parameter, as an attachment cannot be made without one.
    // The caller has to keep the result, because destroying the attachment cuts the link between
    // key and parameter.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
        attachButton (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Button& button)
    {
        if (tree.getParameter (id) == nullptr)
            return nullptr;
        return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, button);
    }
}

// A name in the bookkeeping wins; only when it is empty does the factory index decide what is
// shown.
juce::String shownPresetName (const MoonforgeProcessor& processor)
{
    const auto current = processor.getPresetBookkeeping();
    return current.presetName.isNotEmpty() ? current.presetName
                                           : MoonforgeProcessor::getFactoryPresetName (current.factoryIndex);
}

qk::ArtSource MoonforgeEditor::artSource()
{
    return { ArtData::namedResourceList, ArtData::namedResourceListSize, &ArtData::getNamedResource };
}

qk::ProductInfo MoonforgeEditor::productInfo()
{
    return { JucePlugin_Name, JucePlugin_Manufacturer, JucePlugin_VersionString, JucePlugin_ManufacturerWebsite };
}

//==============================================================================
MoonforgeEditor::MoonforgeEditor (MoonforgeProcessor& p)
    : qk::EditorBase (p, productInfo(), artSource(), facegeometry::designWidth, facegeometry::designHeight),
      processor (p),
      artJson (readArtDocument (artSource())),
      moduleLayouts (artJson),
      inputKnob (p.parameters, idOf (GlobalKnob::input), titleOf (GlobalKnob::input)),
      outputKnob (p.parameters, idOf (GlobalKnob::output), titleOf (GlobalKnob::output)),
      voicesKnob (p.parameters, idOf (GlobalKnob::voices), titleOf (GlobalKnob::voices)),
      glideKnob (p.parameters, idOf (GlobalKnob::glide), titleOf (GlobalKnob::glide)),
      bendKnob (p.parameters, idOf (GlobalKnob::bend), titleOf (GlobalKnob::bend)),
      attackKnob (p.parameters, idOf (GlobalKnob::attack), titleOf (GlobalKnob::attack)),
      decayKnob (p.parameters, idOf (GlobalKnob::decay), titleOf (GlobalKnob::decay)),
      sustainKnob (p.parameters, idOf (GlobalKnob::sustain), titleOf (GlobalKnob::sustain)),
      releaseKnob (p.parameters, idOf (GlobalKnob::release), titleOf (GlobalKnob::release)),
      velocityKnob (p.parameters, idOf (GlobalKnob::velocity), titleOf (GlobalKnob::velocity)),
      seqStepsKnob (p.parameters, idOf (GlobalKnob::seqSteps), titleOf (GlobalKnob::seqSteps)),
      seqSwingKnob (p.parameters, idOf (GlobalKnob::seqSwing), titleOf (GlobalKnob::seqSwing)),
      seqGateKnob (p.parameters, idOf (GlobalKnob::seqGate), titleOf (GlobalKnob::seqGate)),
      seqOnAttachment (attachButton (p.parameters, sequencerOnKey().parameterId, seqOnKey)),
      seqLatchAttachment (attachButton (p.parameters, sequencerLatchKey().parameterId, seqLatchKey)),
      dragVeil (*this, Veil::dragMode),
      zoomVeil (*this, Veil::zoomMode),
      cableLayer (*this, p),
      routePanel (*this, p),
      partsDrawer (*this),
      ghost (*this),
      presetDrawer (*this, p),
      overlay (*this),
      timer ([this] { tick(); })
{
    const auto knobs = getGlobalKnobs();
    for (int i = 0; i < kNumGlobalKnobs; ++i)
    {
        const auto& spec = globalKnobs()[i];
        setUpKnob (*knobs[(size_t) i], spec);
        addAndMakeVisible (*knobs[(size_t) i]);
        // Two lists drive the knobs from here on: layoutContent() walks placedControls to give
        // each control its bounds, and statusForComponent() searches statusControls for its LCD
        // text. A control missing from the first is not placed; one missing from the second has no
        // caption and value of its own on the LCD.
        placedControls.push_back ({ knobs[(size_t) i], spec.artKey, true });
        statusControls.push_back ({ knobs[(size_t) i], spec.parameterId, spec.caption });
    }

    const auto groups = getChoiceKeyGroups();
    for (int i = 0; i < kNumChoiceKeyGroups; ++i)
        setUpKeys (*groups[(size_t) i], choiceKeyGroups()[i]);

    for (auto [key, spec] : { std::pair (&seqOnKey, &sequencerOnKey()), std::pair (&seqLatchKey, &sequencerLatchKey()) })
        setUpToggleKey (*key, spec->parameterId, spec->title, spec->caption, spec->litArt, spec->help);

    for (int step = 1; step <= kNumSteps; ++step)
    {
        const auto index = (size_t) (step - 1);
        // The order of this array has to follow StepKey, because kind is cast to it to find the
        // texts, the lit art and the parameter id.
        mfface::HitButton* keys[kNumStepKeyKinds] = { &gateKeys[index], &accentKeys[index], &slideKeys[index] };
        for (int kind = 0; kind < kNumStepKeyKinds; ++kind)
        {
            const auto texts = stepKeyTexts ((StepKey) kind, step);
            setUpToggleKey (*keys[kind], texts.parameterId, texts.title, texts.caption, texts.litArt, texts.help);
        }
        // Creating an attachment sends the parameter's current value to its key at once, so the
        // keys show the right state from the start.
        for (int kind = 0; kind < kNumStepKeyKinds; ++kind)
            stepKeyAttachments.push_back (attachButton (p.parameters, stepKeyTexts ((StepKey) kind, step).parameterId,
                                                        *keys[kind]));
        setUpStepFader (step);
    }

    setUpPlainKey (presetKey, presetKeyTexts());
    presetKey.onClick = [this] { togglePresetDrawer(); };
    addAndMakeVisible (presetKey);
    placedControls.push_back ({ &presetKey, "presetButton", false });

    // This key has no entry in placedControls; layoutContent() places it from facegeometry
    // instead.
    setUpPlainKey (routesKey, routesKeyTexts());
    routesKey.onClick = [this] { setRoutingView (! routingView); };
    addAndMakeVisible (routesKey);

    // Has to come after setUpKeys(): the lamps of the choice groups ask their group for
    // currentIndex() as soon as they are made.
    buildLitLamps();

    for (int i = 0; i < kNumSlots; ++i)
    {
        slots[(size_t) i] = std::make_unique<SlotView> (*this, p, i);
        addAndMakeVisible (*slots[(size_t) i]);
    }

    // Children are stacked in the order they are added. The overlay goes over the controls and
    // slot views, the cable layer over that, then the drawers, the preset keys, the route panel,
    // the ghost and the veils. The later toBehind (&overlay) calls build on this order, so moving
    // one of these lines changes what covers what.
    addAndMakeVisible (overlay);
    addAndMakeVisible (cableLayer);
    cableLayer.setVisible (false);

    addChildComponent (partsDrawer);
    addChildComponent (presetDrawer);
    presetDrawer.onSaveAs = [this] { savePresetDialog(); };
    presetDrawer.onLoadFile = [this] { loadPresetFile(); };
    presetDrawer.onAddPack = [this] { addPackFile(); };

    setUpPlainKey (prevPresetKey, presetStepKeyTexts (-1));
    prevPresetKey.onClick = [this] { stepPresets (-1); };
    addAndMakeVisible (prevPresetKey);
    setUpPlainKey (nextPresetKey, presetStepKeyTexts (1));
    nextPresetKey.onClick = [this] { stepPresets (1); };
    addAndMakeVisible (nextPresetKey);

    addChildComponent (routePanel);
    addChildComponent (ghost);
    addChildComponent (dragVeil);
    addChildComponent (zoomVeil);

    // Every mouse event anywhere on the face reaches the editor too, after the child's own
    // handler: it updates the status LCD and closes an open parts drawer.
    addMouseListener (this, true);

    // faderCapRect() places the caps from this cache and not from the parameters, so it is filled
    // before the first paint. It holds normalised values, 0 to 1.
    for (int i = 0; i < kNumSteps; ++i)
        if (auto* pitch = processor.parameters.getParameter (getStepPitchParameterId (i)))
            pitchCache[(size_t) i] = pitch->getValue();

    // Notes played before the editor opened do not bump the mascot.
    mascot.lastNoteCounter = processor.noteCounter.load (std::memory_order_relaxed);
    // nextFloat() lies from 0 up to but not including 1, so blinkIn starts between 2 and 10 and
    // glanceIn between 5 and 10.
    mascot.blinkIn = 2.0f + 8.0f * random.nextFloat();
    mascot.glanceIn = 5.0f + 5.0f * random.nextFloat();

    refreshStatus();
    timer.startTimerHz (kTickHz);
    // Sizing comes last, when the controls, faders and slot views that layoutContent() places all
    // exist.
    applyInitialSize();
}

MoonforgeEditor::~MoonforgeEditor()
{
    // Stopped first, so that tick(), which reaches into the slot views, lamps and panels, is not
    // called on an editor that is being taken apart.
    timer.stopTimer();
    removeMouseListener (this);
    // A question still open on this face is dismissed without calling back into it.
    mfbrowse::Dialog::dismissFor (*this);
    // The faders' look goes before the faders.
    for (auto& fader : pitchFaders)
        fader.setLookAndFeel (nullptr);
}

// The order has to match globalKnobs(): the constructor pairs the two by index, and a swap here
// would give a knob the art, help, place and status text of another.
std::array<mfface::CapKnob*, kNumGlobalKnobs> MoonforgeEditor::getGlobalKnobs() noexcept
{
    return { &inputKnob, &outputKnob, &voicesKnob, &glideKnob, &bendKnob,
             &attackKnob, &decayKnob, &sustainKnob, &releaseKnob, &velocityKnob,
             &seqStepsKnob, &seqSwingKnob, &seqGateKnob };
}

// Paired by index with choiceKeyGroups(), both in the constructor and in buildLitLamps(), so the
// two orders have to stay the same.
std::array<mfface::Keys*, kNumChoiceKeyGroups> MoonforgeEditor::getChoiceKeyGroups() noexcept
{
    return { &modeKeys, &filterRoutingKeys, &seqRateKeys, &seqArpKeys };
}

void MoonforgeEditor::setUpKnob (mfface::CapKnob& knob, const GlobalKnobSpec& spec)
{
    // The cap art turns with the value; the face's own status LCD shows the value, so the
    // knob's hover read-out stays off.
    knob.setArtKit (&kit, spec.capArt);
    knob.setShowsValueOnHover (false);

    auto& slider = knob.slider;
    slider.setHelpText (juce::String (spec.help) + kDoubleClickResetHelp);
    slider.setWantsKeyboardFocus (true);
    slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The slider works in real values while getDefaultValue() is normalised, hence the conversion:
    // a default of 0.25 on a linear range of 0 to 200 makes a double-click return to 50.
    if (auto* parameter = processor.parameters.getParameter (spec.parameterId))
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
}

void MoonforgeEditor::setUpKeys (mfface::Keys& keys, const ChoiceKeysSpec& spec)
{
    auto* parameter = processor.parameters.getParameter (spec.parameterId);
    if (parameter == nullptr)
        return;

    // The parameter's real value is the key's index itself, so the two mappings are a cast and a
    // rounding: key 2 stands for 2.0.
    keys.indexToValue = [] (int index) { return (float) index; };
    keys.valueToIndex = [] (float value) { return juce::roundToInt (value); };
    for (int i = 0; i < spec.keyCount; ++i)
    {
        keys.litArt.add (spec.litArt[i]);
        keys.litRects.push_back (artRect (spec.litArt[i]));
    }

    juce::StringArray choices;
    // Art and value names are paired up to the end of the shorter list: with four lit pictures and
    // three values, three choices go to build().
    const auto values = parameter->getAllValueStrings();
    for (int i = 0; i < juce::jmin (keys.litArt.size(), values.size()); ++i)
        choices.add (values[i]);

    keys.build (*parameter, choices, spec.name, spec.help, spec.radioGroup);
    for (size_t i = 0; i < keys.keys.size(); ++i)
    {
        auto& key = *keys.keys[i];
        addAndMakeVisible (key);
        placedControls.push_back ({ &key, keys.litArt[(int) i], false });
        statusControls.push_back ({ &key, spec.parameterId, spec.caption });
    }
}

// Sets up how the key looks, reads and is placed, but does not link it to its parameter. That is
// the work of attachButton(); a key without an attachment would toggle and leave the parameter as
// it was.
void MoonforgeEditor::setUpToggleKey (mfface::HitButton& key, const juce::String& parameterId, const juce::String& title,
                                      const juce::String& caption, const juce::String& litArt, const juce::String& help)
{
    setControlParameterIndex (key, processor.parameters.getParameter (parameterId));
    key.setClickingTogglesState (true);
    key.setMouseClickGrabsKeyboardFocus (false);
    key.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    key.setTitle (title);
    key.setDescription (title);
    key.setHelpText (help);
    addAndMakeVisible (key);
    placedControls.push_back ({ &key, litArt, false });
    statusControls.push_back ({ &key, parameterId, caption });
}

// The step counts from 1, as in the texts and the art keys, while the fader arrays start at 0.
void MoonforgeEditor::setUpStepFader (int step)
{
    const auto texts = stepFaderTexts (step);
    auto& fader = pitchFaders[(size_t) (step - 1)];
    fader.setSliderStyle (juce::Slider::LinearVertical);
    fader.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // paint() draws the cap as art, so this look draws only the focus glow; with the default look
    // a second track and thumb would lie over the face.
    fader.setLookAndFeel (&blankLook);
    // A press beside the cap does not make the value jump there. A drag counts from where it
    // starts, with the pixel distance for the full range set in layoutContent().
    fader.setSliderSnapsToMousePosition (false);
    fader.setWantsKeyboardFocus (true);
    fader.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    fader.setTitle (texts.title);
    fader.setDescription (texts.title);
    fader.setHelpText (texts.help);
    fader.setDoubleClickReturnValue (true, 0.0);
    auto* parameter = processor.parameters.getParameter (texts.parameterId);
    setControlParameterIndex (fader, parameter);
    // A null is stored when the parameter is missing, so that entry i of the list still belongs to
    // step i + 1.
    pitchAttachments.push_back (parameter != nullptr
                                    ? std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                                          processor.parameters, texts.parameterId, fader)
                                    : nullptr);
    addAndMakeVisible (fader);
    statusControls.push_back ({ &fader, texts.parameterId, texts.caption });
}

// For keys that trigger an action and have no parameter. They get no entry in statusControls, so
// pressing one gives an empty status. Click handler, visibility and place are up to the caller.
void MoonforgeEditor::setUpPlainKey (mfface::HitButton& key, const PlainKeyTexts& texts)
{
    key.setTitle (texts.title);
    key.setDescription (texts.description);
    key.setHelpText (texts.help);
    key.setMouseClickGrabsKeyboardFocus (false);
    key.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Gives the real value, not the normalised one: a step count of 12 comes back as 12.0. An unknown
// id reads as 0.
float MoonforgeEditor::rawValue (const juce::String& parameterId) const
{
    auto* value = processor.parameters.getRawParameterValue (parameterId);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

void MoonforgeEditor::buildLitLamps()
{
    // The pointer is looked up once and captured, so checking the lamp on each tick costs one
    // atomic load and no search by id. The parameter tree owns the value and has to outlive the
    // lamps.
    auto switchLamp = [this] (const juce::String& artKey, const juce::String& parameterId)
    {
        auto* value = processor.parameters.getRawParameterValue (parameterId);
        litLamps.push_back ({ artKey, [value] { return value != nullptr && value->load (std::memory_order_relaxed) > kOnThreshold; } });
    };

    switchLamp (sequencerOnKey().litArt, sequencerOnKey().parameterId);
    switchLamp (sequencerLatchKey().litArt, sequencerLatchKey().parameterId);

    const auto groups = getChoiceKeyGroups();
    for (int g = 0; g < kNumChoiceKeyGroups; ++g)
    {
        const auto& spec = choiceKeyGroups()[g];
        for (int i = 0; i < spec.keyCount; ++i)
            litLamps.push_back ({ spec.litArt[i], [keys = groups[(size_t) g], i] { return keys->currentIndex() == i; } });
    }

    for (int step = 1; step <= kNumSteps; ++step)
    {
        for (int kind = 0; kind < kNumStepKeyKinds; ++kind)
        {
            const auto texts = stepKeyTexts ((StepKey) kind, step);
            switchLamp (texts.litArt, texts.parameterId);
        }
        // The art counts steps from 1 and currentStep from 0, so the lamp of step 1 waits for 0. A
        // currentStep outside the range, such as -1, lights none of them.
        litLamps.push_back ({ "seqLamp" + juce::String (step) + "Lit",
                              [this, index = step - 1] { return processor.currentStep.load (std::memory_order_relaxed) == index; } });
    }

    // The first states are taken here, so the first tick repaints only lamps that have changed
    // since.
    for (auto& lamp : litLamps)
        lamp.lit = lamp.isLit();
}

//==============================================================================
juce::Rectangle<float> MoonforgeEditor::artRect (const juce::String& key)
{
    // The art document is asked once for each key and the answer is kept, because painting and
    // ticking ask for the same rectangles again and again. The cache is not emptied here, so it
    // relies on the document staying the same while the editor is open.
    auto found = artRectCache.find (key);
    if (found == artRectCache.end())
        found = artRectCache.emplace (key, kit.docs.rect (key, {})).first;
    return found->second;
}

qk::ArtSet* MoonforgeEditor::findArt (const juce::String& name) const
{
    return kit.find (name);
}

// Scales first, then moves by the corner of the fitted area: at scale 1.5 with that area at x =
// 10, design x 100 lands at 160.
juce::Rectangle<float> MoonforgeEditor::designToComponent (juce::Rectangle<float> design) const
{
    const float s = getScale();
    const auto fitted = getFittedArea();
    return { (float) fitted.getX() + design.getX() * s, (float) fitted.getY() + design.getY() * s,
             design.getWidth() * s, design.getHeight() * s };
}

// The margin is added before scaling, so it counts in design pixels. Rounding goes outwards, so
// that a pixel covered only in part is repainted too: 10.2 to 20.1 becomes 10 to 21.
juce::Rectangle<int> MoonforgeEditor::designToRepaintArea (juce::Rectangle<float> design, float margin) const
{
    return designToComponent (grown (design, margin)).getSmallestIntegerContainer();
}

// The observer, when set, hears of the areas that pass through here. Direct repaint() calls
// elsewhere go past it.
void MoonforgeEditor::repaintDesign (juce::Rectangle<float> design, float margin)
{
    const auto area = designToRepaintArea (design, margin);
    if (area.isEmpty())
        return;
    if (repaintObserver)
        repaintObserver (area);
    repaint (area);
}

bool MoonforgeEditor::passesClip (const juce::Graphics& g, juce::Rectangle<float> design) const
{
    return g.clipRegionIntersects (designToRepaintArea (design, kClipMargin));
}

// After this call coordinates on g are design pixels. The transform stays on the context, so the
// caller has to save the graphics state first, or everything drawn later is scaled and moved as
// well.
void MoonforgeEditor::toDesignSpace (juce::Graphics& g) const
{
    const auto fitted = getFittedArea();
    g.addTransform (juce::AffineTransform::scale (getScale()).translated ((float) fitted.getX(), (float) fitted.getY()));
}

void MoonforgeEditor::drawArt (juce::Graphics& g, const juce::String& key, juce::Rectangle<float> design,
                               juce::AffineTransform transform, float alpha)
{
    auto* set = findArt (key);
    if (set == nullptr || alpha <= 0.0f || design.getWidth() <= 0.0f || design.getHeight() <= 0.0f)
        return;

    // The art is chosen for the size it has on screen in the end. The root of the determinant is
    // the transform's mean scale: doubling both sides has determinant 4 and gives 2, while a
    // rotation gives 1.
    const float drawScale = std::sqrt (std::abs (transform.getDeterminant())) * kit.drawScale (g);
    juce::Graphics::ScopedSaveState saved (g);
    // The transform added last acts on the points first. Design pixels thus become component
    // pixels before transform is applied, so callers give transform in component pixels; swapping
    // the two lines would change its centre and its distances.
    g.addTransform (transform);
    toDesignSpace (g);
    g.setOpacity (juce::jmin (alpha, 1.0f));
    qk::drawArt (set, g, design, drawScale, juce::RectanglePlacement::stretchToFit);
}

juce::Rectangle<float> MoonforgeEditor::moduleLayoutRect (const juce::String& moduleKey, const juce::String& name)
{
    return moduleLayouts.layoutRect (moduleKey, name);
}

bool MoonforgeEditor::hasModuleLayout (const juce::String& moduleKey, const juce::String& name)
{
    return moduleLayouts.hasLayout (moduleKey, name);
}

juce::String MoonforgeEditor::moduleCapArt (const juce::String& moduleKey)
{
    return moduleLayouts.capArt (moduleKey);
}

juce::Rectangle<float> MoonforgeEditor::moduleCapRect (const juce::String& moduleKey, const juce::String& name)
{
    return moduleLayouts.capRect (moduleKey, name);
}

//==============================================================================
juce::Rectangle<float> MoonforgeEditor::faderCapRect (int step)
{
    const auto n = juce::String (step);
    const auto t = artRect ("seqFader" + n + "Travel");
    const auto c = artRect ("seqFader" + n);
    // The value 1 puts the cap at the top of its travel and 0 at the bottom. With a travel from y
    // = 100 that is 80 high and a cap 20 high, 0.5 gives 100 + 60 * 0.5 = 130.
    const float v = juce::jlimit (0.0f, 1.0f, pitchCache[(size_t) (step - 1)]);
    return { c.getX(), t.getY() + (t.getHeight() - c.getHeight()) * (1.0f - v), c.getWidth(), c.getHeight() };
}

void MoonforgeEditor::layoutContent (juce::Rectangle<int>)
{
    overlay.setBounds (getLocalBounds());
    cableLayer.setBounds (getLocalBounds());
    routesKey.setBounds (designToComponent (facegeometry::routesKey()).toNearestInt());
    if (routePanel.isOpen)
        routePanel.setBounds (designToComponent (facegeometry::routePanel()).toNearestInt());
    dragVeil.setBounds (getLocalBounds());
    zoomVeil.setBounds (getLocalBounds());

    for (auto& placed : placedControls)
    {
        auto r = designToComponent (artRect (placed.artKey));
        if (placed.isCapKnob)
        {
            // The cap margin is added after scaling, so it stays the same number of component
            // pixels at any face size. setCapBounds() takes the unrounded rectangle, while other
            // controls go to the nearest whole pixels.
            r = grown (r, (float) mfface::CapKnob::kCapMargin);
            if (auto* knob = dynamic_cast<mfface::CapKnob*> (placed.control))
            {
                knob->setCapBounds (r);
                continue;
            }
        }
        placed.control->setBounds (r.toNearestInt());
    }

    const float s = getScale();
    for (int step = 1; step <= kNumSteps; ++step)
    {
        const auto t = artRect ("seqFader" + juce::String (step) + "Travel");
        const auto c = artRect ("seqFader" + juce::String (step));
        auto& fader = pitchFaders[(size_t) (step - 1)];
        fader.setBounds (designToComponent ({ t.getX() - kFaderReach, t.getY(), juce::jmax (0.0f, t.getWidth() + 2.0f * kFaderReach),
                                              juce::jmax (0.0f, t.getHeight()) }).toNearestInt());
        // A travel of 80 with a cap of 20 leaves 60 design pixels: at scale 1 a drag of 60 pixels
        // covers the full range. At scale 0.25 that would be 15, which is raised to 20.
        fader.setMouseDragSensitivity (juce::jmax (kMinFaderDragPixels, juce::roundToInt (s * (t.getHeight() - c.getHeight()))));
    }

    // placeSlots() passes over a zoomed slot, whose bounds follow from its own transform; the next
    // call takes care of that one.
    placeSlots();
    if (zoomedSlot >= 0)
        layoutZoomedSlot();

    partsDrawer.setBounds (designToComponent (facegeometry::partsDrawer()).toNearestInt());
    presetDrawer.setBounds (designToComponent (facegeometry::presetDrawer()).toNearestInt());
    prevPresetKey.setBounds (designToComponent (facegeometry::previousPresetKey()).toNearestInt());
    nextPresetKey.setBounds (designToComponent (facegeometry::nextPresetKey()).toNearestInt());
    if (draggedPart >= 0)
        placeGhost();
}

void MoonforgeEditor::placeSlots()
{
    for (int i = 0; i < kNumSlots; ++i)
    {
        auto& view = slots[(size_t) i];
        // The zoomed view's bounds belong to layoutZoomedSlot(); setting them here would move it
        // while its zoom transform is still on.
        if (view == nullptr || i == zoomedSlot)
            continue;
        const auto bounds = designToComponent (grown (view->plateRect + view->offset, facegeometry::slotMargin)).toNearestInt();
        // A refreshed view at the same place still lays its new children out.
        if (bounds == view->getBounds())
            view->resized();
        else
            view->setBounds (bounds);
    }
}

void MoonforgeEditor::placeGhost()
{
    ghost.setBounds (designToComponent (grown (ghostRect, 12.0f)).getSmallestIntegerContainer());
    ghost.repaint();
}

void MoonforgeEditor::repaintSlots()
{
    for (auto& view : slots)
        if (view != nullptr)
            repaint (designToRepaintArea (view->plateRect, 12.0f));
}

// With belowPartsDrawer the drawer stays above the veil, so its cards are not dimmed. Otherwise
// the veil goes just under the overlay.
void MoonforgeEditor::showDragVeil (bool belowPartsDrawer)
{
    dragVeil.setBounds (getLocalBounds());
    dragVeil.setVisible (true);
    dragVeil.toBehind (belowPartsDrawer ? static_cast<juce::Component*> (&partsDrawer) : &overlay);
    dragVeil.repaint();
}

void MoonforgeEditor::hideDragVeil()
{
    dragVeil.setVisible (false);
}

void MoonforgeEditor::hideCableVeil()
{
    cableVeilSource = -1;
    hideDragVeil();
    repaint();
}

//==============================================================================
std::vector<SocketSpot> MoonforgeEditor::socketSpots()
{
    // Collects the sockets in component pixels: first the visible knobs of slots that hold a
    // module, then the pitch and volume sockets drawn on the face. The latter are marked fixed and
    // keep the default slot and knob. One whose art rectangle has no size is left out.
    std::vector<SocketSpot> spots;
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        const auto& view = slots[(size_t) slot];
        if (view == nullptr || view->module == 0)
            continue;
        for (int k = 0; k < SlotView::kNumKnobs; ++k)
        {
            const auto& knob = view->knobs[(size_t) k];
            if (knob == nullptr || ! knob->isVisible())
                continue;
            // The knob sits inside its slot view, so its own bounds are mapped up through its
            // parents into the editor's coordinates.
            const auto b = getLocalArea (knob.get(), knob->getLocalBounds());
            SocketSpot spot;
            spot.destination = knobDestination (slot, k);
            spot.slot = slot;
            spot.knob = k;
            spot.centre = { (float) b.getX() + (float) b.getWidth() * 0.5f + knob->capOffset.x,
                            (float) b.getY() + (float) b.getHeight() * 0.5f + knob->capOffset.y };
            // The knob is its cap grown by the cap margin on every side.
            spot.radius = juce::jmax (4.0f, ((float) juce::jmin (b.getWidth(), b.getHeight()) - 2.0f * mfface::CapKnob::kCapMargin) * 0.5f);
            spot.labelCentre = spot.centre;
            spots.push_back (spot);
        }
    }

    const float s = getScale();
    for (auto [key, destination] : { std::pair ("socketPitch", kDestinationPitch), std::pair ("socketVolume", kDestinationVolume) })
    {
        const auto r = artRect (key);
        if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
            continue;
        SocketSpot spot;
        spot.destination = destination;
        spot.centre = designToComponent (r).getCentre();
        spot.radius = r.getWidth() * s / 2.0f;
        spot.labelCentre = spot.centre;
        spot.fixed = true;
        spots.push_back (spot);
    }
    return spots;
}

// Gives the middle of a source's jack in component pixels. On false, for a number outside both
// ranges or a mod slot without a module, centre is left untouched.
bool MoonforgeEditor::jackCentre (int source, juce::Point<float>& centre)
{
    // Indexed by source minus RouteSource::ampEnv, so the names have to stand in the order of that
    // range, up to randomValue.
    static const char* const fixedJacks[] = { "jackAmpEnv", "jackVel", "jackKey", "jackWheel", "jackAftertouch", "jackRandom" };
    if (source >= RouteSource::ampEnv && source <= RouteSource::randomValue)
    {
        centre = designToComponent (artRect (fixedJacks[source - RouteSource::ampEnv])).getCentre();
        return true;
    }
    if (source < RouteSource::mod1 || source > RouteSource::mod3)
        return false;

    const auto& view = slots[(size_t) (kFirstModSlot + source - RouteSource::mod1)];
    if (view == nullptr || view->module == 0)
        return false;
    // The plate's own jack when its layout has a small one; else a 16-pixel jack near the
    // middle of its bottom edge.
    const auto W = view->plateRect.getWidth(), H = view->plateRect.getHeight();
    // On a plate 200 wide and 300 high the square starts at (86, 276), which puts the jack's
    // centre at (94, 284).
    auto square = juce::Rectangle<float> (0.47f * W - 8.0f, H - 24.0f, 16.0f, 16.0f);
    if (moduleLayouts.hasLayout (view->artKey, "jack"))
        if (const auto r = moduleLayouts.layoutRect (view->artKey, "jack"); r.getWidth() < 60.0f && r.getHeight() < 60.0f)
            square = r;
    centre = getLocalPoint (view.get(), view->plateToLocal (square).getCentre());
    return true;
}

juce::String MoonforgeEditor::routeStatusText (int route) const
{
    const auto r = processor.getRoute (route);
    return cabletext::routeStatus (route, r, processor.getSourceName (r.source), processor.getDestinationName (r.destination));
}

void MoonforgeEditor::setCableVeil (int source)
{
    cableVeilSource = source;
    dragVeil.setBounds (getLocalBounds());
    dragVeil.setVisible (true);
    dragVeil.toBehind (&overlay);
    dragVeil.repaint();
    repaint();
}

// The family of what is being dragged, or -1 when nothing is. A lifted plate has the family of its
// slot; a part has that of the slot the parts drawer stands for.
int MoonforgeEditor::dragFamily() const
{
    if (draggedSlot >= 0)
        return getSlotFamily (draggedSlot);
    if (draggedPart >= 0 && partsDrawer.slot >= 0)
        return getSlotFamily (partsDrawer.slot);
    return -1;
}

// In design pixels. A lifted plate is at its home rectangle moved by offset; in other cases the
// ghost's rectangle counts.
juce::Point<float> MoonforgeEditor::dragCentre() const
{
    if (draggedSlot >= 0 && slots[(size_t) draggedSlot] != nullptr)
    {
        const auto& view = *slots[(size_t) draggedSlot];
        return (view.plateRect + view.offset).getCentre();
    }
    return ghostRect.getCentre();
}

void MoonforgeEditor::focusPlate (int slot)
{
    // JUCE asserts when a component that is not on screen grabs the focus, so a plate that is not
    // showing is passed over.
    if (slot >= 0 && slot < kNumSlots && slots[(size_t) slot] != nullptr && slots[(size_t) slot]->plate.isShowing())
        slots[(size_t) slot]->plate.grabKeyboardFocus();
}

// The leading :: below picks the free function of the same name; without it the compiler would
// find this method.
void MoonforgeEditor::paintBayPanel (juce::Graphics& g, int slot, juce::Rectangle<float> area, float unit)
{
    if (slot >= 0 && slot < kNumSlots && slots[(size_t) slot] != nullptr)
        ::paintBayPanel (g, kit, slots[(size_t) slot]->plateRect, area, unit);
}

//==============================================================================
std::array<juce::String, kNumSlots> MoonforgeEditor::backgroundPlates()
{
    // Each entry has one of three meanings. kBay stands for an empty, lifted or zoomed slot; an
    // art key for a plate resting at home; an empty string for a plate that is shifted or has no
    // art, which is left to its view. The list is part of BackgroundKey, so lifting a plate or
    // changing a module makes the kept picture out of date.
    std::array<juce::String, kNumSlots> plates;
    for (int i = 0; i < kNumSlots; ++i)
    {
        const auto& view = slots[(size_t) i];
        if (view == nullptr)
            continue;
        if (i == draggedSlot || i == zoomedSlot || view->module == 0)
            plates[(size_t) i] = kBay;
        else if (view->offset.isOrigin() && findArt (view->artKey) != nullptr)
            plates[(size_t) i] = view->artKey;
    }
    return plates;
}

// Draws the panel, then a bay's shading or a plate for each named slot. The kept picture and the
// direct paint both come through here, so the two look the same.
void MoonforgeEditor::paintBackgroundPieces (juce::Graphics& g, float drawScale,
                                             const std::array<juce::String, kNumSlots>& plates)
{
    paintPanel (g, drawScale);
    const float s = getScale();
    for (int i = 0; i < kNumSlots; ++i)
    {
        const auto& plate = plates[(size_t) i];
        if (plate.isEmpty() || slots[(size_t) i] == nullptr || ! passesClip (g, slots[(size_t) i]->plateRect))
            continue;
        const auto area = designToComponent (slots[(size_t) i]->plateRect);
        // The panel under the bay is the one just drawn there: only the bay's shading
        // goes over it.
        if (plate == kBay)
            drawBayShading (g, area, s);
        else
            qk::drawArt (findArt (plate), g, area, drawScale, juce::RectanglePlacement::stretchToFit);
    }
}

// Draws panel, bays and resting plates from one kept picture made in screen pixels. False means
// that nothing was drawn, and paint() then draws the pieces itself.
bool MoonforgeEditor::paintBackground (juce::Graphics& g)
{
    // Cleared before any early return, so that facePaintsPlate() answers no and the views draw
    // their own plates whenever the picture is not used.
    platesOnBackground.fill (false);
    if (! keepsBackground || kit.panel == nullptr)
        return false;

    const float drawScale = kit.drawScale (g);
    const auto& panel = kit.panel->imageFor (drawScale);
    const float ps = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto corner = qk::pixelGridCorner (g);
    // The picture needs a known pixel grid and, being RGB itself, a panel without transparency.
    // Writing the test as ! (ps > 0.0f) also turns away a NaN scale.
    if (! corner || ! (ps > 0.0f) || panel.getFormat() != juce::Image::RGB)
        return false;

    // The picture replaces the fitted area only where that lies on whole screen pixels.
    const auto fitted = getFittedArea().toFloat();
    const auto pixels = qk::ScreenPixels::of (fitted, ps, *corner);
    // The distance to the nearest whole number decides, so rounding noise passes: 1199.9995 counts
    // as whole and 1200.25 does not.
    const auto whole = [] (float v) { return std::abs (v - std::round (v)) < kWholePixel; };
    if (! whole (pixels.phase.x) || ! whole (pixels.phase.y) || ! whole (ps * fitted.getWidth())
        || ! whole (ps * fitted.getHeight()))
        return false;

    // Holds what the picture depends on: pixel scale, art scale, size, panel image and plates.
    // Anything new that paintBackgroundPieces() draws from has to join this key, or a stale
    // picture would stay on screen.
    const BackgroundKey wanted { ps, drawScale, pixels.width, pixels.height, panel.getPixelData(), backgroundPlates() };
    if (! (wanted == backgroundKey) || ! background.isValid())
    {
        // A face being resized paints each size once: the picture is made for a size
        // painted twice.
        if (! (wanted == awaitedBackgroundKey))
        {
            // The wait holds for a change of plates as well. The first paint with a new key draws
            // directly, and the second with the same key builds the picture.
            awaitedBackgroundKey = wanted;
            return false;
        }
        background = juce::Image (juce::Image::RGB, juce::jmax (1, pixels.width), juce::jmax (1, pixels.height), false,
                                  juce::SoftwareImageType());
        juce::Graphics picture (background);
        picture.addTransform (pixels.toPixels);
        // The panel's edge pixels may be covered partly: what lies under them is the
        // letterbox's, as in a paint that draws everything anew.
        paintLetterbox (picture);
        paintBackgroundPieces (picture, drawScale, wanted.plates);
        backgroundKey = wanted;
    }

    // The picture is already in screen pixels. Drawing it through the inverse mapping cancels the
    // context's own scaling, so one picture pixel falls on one screen pixel.
    g.drawImageTransformed (background, pixels.toPixels.inverted(), false);
    // Only plates whose art is in the picture are marked. A bay is not, because a lifted or zoomed
    // plate still has to be drawn by its view.
    for (int i = 0; i < kNumSlots; ++i)
        platesOnBackground[(size_t) i] = wanted.plates[(size_t) i].isNotEmpty() && wanted.plates[(size_t) i] != kBay;
    return true;
}

// JUCE paints a parent before its children, so by the time a slot view paints, paint() has already
// set these flags for the same pass.
bool MoonforgeEditor::facePaintsPlate (int slot) const
{
    return slot >= 0 && slot < kNumSlots && platesOnBackground[(size_t) slot];
}

// awaitedBackgroundKey is kept on purpose of the two-paint rule: if the face still looks the same,
// the next paint finds its key there and rebuilds the picture at once.
void MoonforgeEditor::artMemoryReleased()
{
    background = {};
    backgroundKey = {};
}

// The order is the stacking: letterbox and background, lit lamps, the veil over steps past the
// count, fader caps, then the LCD texts. Caps come after the veil and so are not dimmed by it.
// Pieces are tested against the clip, so a small repaint draws only the pieces it touches.
void MoonforgeEditor::paint (juce::Graphics& g)
{
    paintLetterbox (g);
    if (! paintBackground (g))
    {
        auto plates = backgroundPlates();
        // Without the kept picture the views draw their own plates; the bays are shaded here.
        for (auto& plate : plates)
            if (plate != kBay)
                plate.clear();
        paintBackgroundPieces (g, kit.drawScale (g), plates);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // From here on nothing may spill onto the letterbox round the face.
    g.reduceClipRegion (getFittedArea());

    for (const auto& lamp : litLamps)
        if (lamp.lit)
            if (const auto r = artRect (lamp.artKey); passesClip (g, r))
                drawArt (g, lamp.artKey, r, {}, 1.0f);

    const float s = getScale();
    const int steps = juce::roundToInt (rawValue (paramid::seqSteps));
    // With 12 steps the veil starts at step 13. The lower limit keeps a step count below 0 from
    // asking for art of step 0 or less.
    for (int n = juce::jmax (1, steps + 1); n <= kNumSteps; ++n)
    {
        const auto u = unionOf (artRect ("seqLamp" + juce::String (n) + "Lit"), artRect ("seqS" + juce::String (n) + "Lit"));
        const juce::Rectangle<float> r { u.getX() - 4.0f, u.getY() - 2.0f, juce::jmax (0.0f, u.getWidth() + 8.0f),
                                         juce::jmax (0.0f, u.getHeight() + 4.0f) };
        if (! passesClip (g, r))
            continue;
        g.setColour (kGreyedStep.withAlpha (kGreyedStepAlpha));
        g.fillRoundedRectangle (designToComponent (r), kGreyedStepCorner * s);
    }

    for (int n = 1; n <= kNumSteps; ++n)
        if (const auto cap = faderCapRect (n); passesClip (g, cap))
            drawArt (g, "seqFaderCap", cap, {}, 1.0f);

    if (passesClip (g, artRect ("lcd")))
        paintLcd (g);
    if (passesClip (g, artRect ("presetButton")))
    {
        paintPresetButton (g);
        if (status.modeTagsText.isNotEmpty())
            paintModeTags (g);
    }
    if (passesClip (g, facegeometry::routesKey()))
        paintRoutesLcd (g);
}

void MoonforgeEditor::paintLcd (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    toDesignSpace (g);
    statuspaint::paintLcd (g, artRect ("lcdText"), status.lcdText, status.lcdShowsStatus, prevPresetKey.isDown(),
                           nextPresetKey.isDown());
}

void MoonforgeEditor::paintPresetButton (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    toDesignSpace (g);
    statuspaint::paintPresetButton (g, artRect ("presetButton"), status.presetKeyText);
}

void MoonforgeEditor::paintModeTags (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    toDesignSpace (g);
    statuspaint::paintModeTags (g, artRect ("presetButton"), status.modeTagsText);
}

void MoonforgeEditor::paintRoutesLcd (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    toDesignSpace (g);
    statuspaint::paintRoutesLcd (g, usedRouteCount(), routingView);
}

// No track and no thumb are drawn, because the caps are art that paint() draws from pitchCache.
// What is left is the glow that shows keyboard focus.
void MoonforgeEditor::Blank::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (slider.hasKeyboardFocus (false))
        drawFocusGlow (g, juce::Rectangle<int> (x, y, width, height).toFloat(), kFaderFocusCorner);
}

//==============================================================================
double MoonforgeEditor::now() const
{
    // In seconds. A clock set from outside replaces JUCE's millisecond counter, and both the
    // animation and the status timing read the time here, so they follow the same clock.
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// A sink, when set, takes the text in place of the screen reader, not in addition to it.
void MoonforgeEditor::announce (const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority)
{
    if (announcementSink)
        announcementSink (text, priority);
    else
        juce::AccessibilityHandler::postAnnouncement (text, priority);
}

int MoonforgeEditor::usedRouteCount() const
{
    // Source 0 marks a route as unused, whatever its destination and depth hold.
    int used = 0;
    for (int i = 0; i < kNumRoutes; ++i)
        used += processor.getRoute (i).source != 0 ? 1 : 0;
    return used;
}

void MoonforgeEditor::tick()
{
    // A hidden editor does no work and leaves lastTickMs as it was. The long gap found on the
    // first tick after that is cut to kMaxTickSeconds.
    if (! isShowing())
        return;

    const double nowMs = now() * 1000.0;
    // A lastTickMs of 0 means that no tick has run yet, so there is no earlier time to measure
    // from. After that, ticks 33 ms apart give dt = 0.033.
    const double dt = lastTickMs > 0.0 ? juce::jlimit (kMinTickSeconds, kMaxTickSeconds, (nowMs - lastTickMs) * 0.001)
                                       : kFirstTickSeconds;
    lastTickMs = nowMs;
    animClock += dt;

    // A lifted plate is not rebuilt under the hand that drags it; its lamps still follow.
    for (int i = 0; i < kNumSlots; ++i)
        if (i != draggedSlot)
            slots[(size_t) i]->refresh (false);
    for (auto& view : slots)
        view->updateLamps();

    for (auto& lamp : litLamps)
    {
        const bool lit = lamp.isLit();
        if (lit != lamp.lit)
        {
            lamp.lit = lit;
            repaintDesign (artRect (lamp.artKey), kLampMargin);
        }
    }

    const int steps = juce::roundToInt (rawValue (paramid::seqSteps));
    if (steps != lastSeqSteps)
    {
        // Changing the count can grey or clear several steps at once, so the area from the first
        // lamp to the last step's key is repainted as one.
        lastSeqSteps = steps;
        repaintDesign (unionOf (artRect ("seqLamp1Lit"), artRect ("seqS" + juce::String (kNumSteps) + "Lit")), kStepBlockMargin);
    }

    for (int i = 0; i < kNumSteps; ++i)
    {
        auto* pitch = processor.parameters.getParameter (getStepPitchParameterId (i));
        const float v = pitch != nullptr ? pitch->getValue() : 0.0f;
        auto& cached = pitchCache[(size_t) i];
        // A NaN on either side counts as a change.
        if (! (v == cached))
        {
            // The cap is repainted twice because faderCapRect() reads the cache: before the new
            // value is stored the call covers the old place, afterwards the new one. Without the
            // first call the old cap would stay on screen.
            repaintDesign (faderCapRect (i + 1), kLampMargin);
            cached = v;
            repaintDesign (faderCapRect (i + 1), kLampMargin);
        }
    }

    cableLayer.update();

    const int used = usedRouteCount();
    if (used != routesCount)
    {
        routesCount = used;
        repaintDesign (facegeometry::routesKey(), kLcdMargin);
    }

    if (routePanel.isOpen)
        routePanel.refreshRows (false);

    refreshStatus();
    animateMascot ((float) dt);
}

void MoonforgeEditor::animateMascot (float dt)
{
    mascot.animate (*this, dt);
}

void MoonforgeEditor::paintMascot (juce::Graphics& g)
{
    mascot.paint (g, *this);
}

//==============================================================================
void MoonforgeEditor::showStatusMessage (const juce::String& text)
{
    if (status.show (messageStatus (text), false, now()))
        refreshStatus();
}

void MoonforgeEditor::showSlotStatus (int slot)
{
    if (status.show (slotStatus (slot), false, now()))
        refreshStatus();
}

// held says whether a mouse button is down on the control: mouseDown() and mouseDrag() pass true,
// mouseUp() and the wheel pass false.
void MoonforgeEditor::showControlStatus (const LcdStatus& st, bool held)
{
    if (status.show (st, held, now()))
        refreshStatus();
}

// Walks up the parents, so a click on the slider inside a knob finds the registered knob. A slot
// view is asked about c, the component first hit, because it knows its own knobs. A null
// component, or one without a match below the editor, gives an empty status.
LcdStatus MoonforgeEditor::statusForComponent (juce::Component* c)
{
    for (auto* r = c; r != nullptr && r != this; r = r->getParentComponent())
    {
        for (const auto& entry : statusControls)
            if (entry.control == r)
                return controlStatus (entry.paramId, entry.caption);
        if (auto* view = dynamic_cast<SlotView*> (r))
            return view->knobStatus (c);
    }
    return {};
}

juce::String MoonforgeEditor::modeTags() const
{
    return modeTagText (juce::roundToInt (rawValue (paramid::mode)), rawValue (paramid::seqOn) > kOnThreshold);
}

// The first thing set in the status decides: a fixed text, then a parameter shown as caption and
// current value, then a slot. For a slot, module 0 and a number the catalogue does not know get
// different words.
juce::String MoonforgeEditor::statusText (const LcdStatus& st) const
{
    if (st.text.isNotEmpty())
        return st.text;
    if (st.paramId.isNotEmpty())
    {
        auto* parameter = processor.parameters.getParameter (st.paramId);
        return parameter != nullptr ? st.caption + " " + parameter->getCurrentValueAsText() : juce::String();
    }
    const int module = processor.getSlotModule (st.slot);
    if (const auto* spec = findSlotModule (st.slot, module))
        return juce::String (spec->name) + " " + spec->title;
    return module == 0 ? "PARTS ON ORDER" : "PART MISSING";
}

// Runs on each tick and whenever a new status is shown. It passes the focused control with its
// normalised value, the mouse state, the time, the preset name and the tags to status.refresh(),
// which answers with what has changed. Only those areas are repainted.
void MoonforgeEditor::refreshStatus()
{
    const auto focused = statusForComponent (juce::Component::getCurrentlyFocusedComponent());
    float value = 0.0f;
    if (focused.paramId.isNotEmpty())
        if (auto* parameter = processor.parameters.getParameter (focused.paramId))
            value = parameter->getValue();

    const auto changes = status.refresh (focused, value, juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(), now(),
                                         shownPresetName (processor), modeTags(),
                                         [this] (const LcdStatus& st) { return statusText (st); });
    if (changes.tags)
    {
        presetKey.setDescription (presetKeyDescription (status.modeTagsText));
        repaintDesign (artRect ("presetButton"), kLcdMargin);
    }
    // The preset drawer is told as well, so that its mark for the current preset can follow a
    // change made outside it.
    if (changes.presetKey)
    {
        repaintDesign (artRect ("presetButton"), kLcdMargin);
        presetDrawer.currentPresetChanged();
    }
    if (changes.lcd)
        repaintDesign (artRect ("lcd"), kLcdMargin);
}

//==============================================================================
void MoonforgeEditor::setRoutingView (bool on)
{
    // Asking for the state already in force does nothing, so other methods can call setRoutingView
    // (false) freely without a second announcement.
    if (on == routingView)
        return;

    if (on)
    {
        // The route panel takes the same strip at the left of the face as both drawers, and a zoom
        // or a drag would lie over the cables, so all of these end before the view opens.
        closeZoom();
        endPlateDrag();
        cancelPartDrag();
        if (partsDrawer.isOpen())
            partsDrawer.close (false);
        presetDrawer.close (false);

        routingView = true;
        cableLayer.setVisible (true);
        cableLayer.toFront (false);
        cableLayer.refreshKnobCableTexts();
        routePanel.openList();
        announce ("Routing view. Cables and the route list are shown.",
                  juce::AccessibilityHandler::AnnouncementPriority::medium);
    }
    else
    {
        // A cable still in the hand is let go before its layer is hidden.
        cableLayer.cancelDrag();
        routingView = false;
        cableLayer.setVisible (false);
        routePanel.closeList (true);
        announce ("Play view.", juce::AccessibilityHandler::AnnouncementPriority::medium);
    }

    repaintDesign (facegeometry::routesKey(), kLcdMargin);
    repaint();
}

void MoonforgeEditor::togglePresetDrawer()
{
    // The parts drawer, the routing view and the zoom are closed on every press, also on one that
    // only closes the preset drawer.
    if (partsDrawer.isOpen())
        partsDrawer.close (false);
    setRoutingView (false);
    closeZoom();
    if (presetDrawer.isOpen)
        presetDrawer.close (true);
    else
        presetDrawer.open();
}

void MoonforgeEditor::presetLoaded()
{
    // The views take up the new modules now instead of at the next tick. The status is cleared
    // before it is refreshed, so that the LCD does not hold on to a text from before the load.
    for (auto& view : slots)
        view->refresh (false);
    status.clear();
    refreshStatus();
    presetDrawer.currentPresetChanged();
}

void MoonforgeEditor::stepPresets (int direction)
{
    // Shift is read at the moment of the click: with it the key steps by category, without it by
    // preset.
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        presetDrawer.stepCategory (direction);
    else
        presetDrawer.stepPreset (direction);
}

// Works as a toggle: asking for the slot already zoomed closes it, and another slot takes its
// place. An empty slot cannot be zoomed, but asking for one still closes the current zoom.
void MoonforgeEditor::zoomSlot (int slot)
{
    if (slot < 0 || slot >= kNumSlots)
        return;
    if (slot == zoomedSlot)
    {
        closeZoom();
        return;
    }
    closeZoom();

    auto& view = *slots[(size_t) slot];
    if (view.module == 0)
        return;

    endPlateDrag();
    cancelPartDrag();
    if (partsDrawer.isOpen())
        partsDrawer.close (false);

    zoomedSlot = slot;
    setRoutingView (false);
    // setRoutingView (false) returns early when the routing view is already off, so the cable
    // layer and the route panel are put away here in either case.
    cableLayer.cancelDrag();
    cableLayer.setVisible (false);
    routePanel.closeList (false);

    view.zoomButton.zoomed = true;
    zoomVeil.setBounds (getLocalBounds());
    zoomVeil.setVisible (true);
    // First the veil goes to the front, then the view, so the zoomed plate alone stands above the
    // veil. In the other order the veil would cover it.
    zoomVeil.toFront (false);
    view.toFront (false);

    layoutZoomedSlot();
    view.zoomButton.repaint();
    repaint();

    view.plate.grabKeyboardFocus();
    showSlotStatus (slot);
    announce (juce::String (getSlotName (slot)) + " zoomed.", juce::AccessibilityHandler::AnnouncementPriority::medium);
}

void MoonforgeEditor::closeZoom()
{
    if (zoomedSlot < 0)
        return;
    // zoomSlot() hid the cable layer; it comes back only when the routing view is on.
    cableLayer.setVisible (routingView);
    auto& view = *slots[(size_t) zoomedSlot];
    // Cleared before placeSlots(), which passes over the zoomed slot; otherwise this view would
    // keep its zoomed bounds. The transform and the offset are reset before that call too, because
    // the new bounds are worked out from them or seen through them.
    zoomedSlot = -1;
    view.setTransform ({});
    view.offset = {};
    view.zoomButton.zoomed = false;
    zoomVeil.setVisible (false);
    view.toBehind (&overlay);
    placeSlots();
    view.zoomButton.repaint();
    repaint();
}

void MoonforgeEditor::layoutZoomedSlot()
{
    if (zoomedSlot < 0)
        return;

    // Twice the plate's size where it fits, centred on the face; the view keeps its
    // margin in its own, unscaled pixels.
    auto& view = *slots[(size_t) zoomedSlot];
    const auto r = view.plateRect;
    const float s = getScale();
    const auto f = getFittedArea().getPosition().toFloat();
    const float centreX = (float) facegeometry::designWidth / 2.0f, centreY = (float) facegeometry::designHeight / 2.0f;
    // A plate of 200 by 300 gets min (2, 6.2, 2.67) = 2; one of 500 by 600 gets min (2, 2.48,
    // 1.33) = 1.33. The limit below keeps a very large plate from being shown smaller than it
    // normally is.
    float z = juce::jmin (2.0f, kZoomRoomWidth / r.getWidth(), kZoomRoomHeight / r.getHeight());
    if (z < 1.0f)
        z = 1.0f;
    const float m = facegeometry::slotMargin * s;
    // The transform multiplies the view's position as well, so the wanted place on screen is
    // divided by z first. At scale 1 with no letterbox, a plate 200 wide at z = 2 should start at
    // 640 - 200 = 440. With a margin of 14, bx is 220 - 14 = 206, and (206 + 14) * 2 is 440 again.
    const float bx = ((centreX - z * r.getWidth() / 2.0f) * s + f.x) / z - m;
    const float by = ((centreY - z * r.getHeight() / 2.0f) * s + f.y) / z - m;
    // Keeps the offset in step with the bounds: plateRect moved by it and mapped by
    // designToComponent() gives the plate's place inside the view before the zoom transform.
    view.offset = { (m + bx - f.x) / s - r.getX(), (m + by - f.y) / s - r.getY() };
    view.setTransform (juce::AffineTransform::scale (z));
    view.setBounds (juce::roundToInt (bx), juce::roundToInt (by),
                    juce::roundToInt (juce::jmax (0.0f, r.getWidth() + 2.0f * facegeometry::slotMargin) * s),
                    juce::roundToInt (juce::jmax (0.0f, r.getHeight() + 2.0f * facegeometry::slotMargin) * s));
}

// setRoutingView() and zoomSlot() call this and cancelPartDrag() without asking whether a drag is
// under way, so both helpers have to cope with there being none.
void MoonforgeEditor::endPlateDrag() { platedrag::end (*this); }
void MoonforgeEditor::cancelPartDrag() { partdrag::cancel (*this); }

//==============================================================================
void MoonforgeEditor::beginPlateDrag (int slot, juce::Point<int> grab) { platedrag::begin (*this, slot, grab); }
void MoonforgeEditor::dragPlate (juce::Point<int> pointer) { platedrag::drag (*this, pointer); }
void MoonforgeEditor::dropPlate() { platedrag::drop (*this); }
int MoonforgeEditor::dropTargetSlot() const { return platedrag::dropTarget (*this); }
juce::Rectangle<float> MoonforgeEditor::binRect() { return draggeometry::binRect(); }
void MoonforgeEditor::moveSlotModule (int slot, int step) { platedrag::moveModule (*this, slot, step); }
void MoonforgeEditor::stepSlotModule (int slot, int direction) { platedrag::stepModule (*this, slot, direction); }

void MoonforgeEditor::openPartsDrawer (int slot) { partdrag::openDrawer (*this, slot); }
void MoonforgeEditor::putPart (int entry, int slot) { partdrag::put (*this, entry, slot); }
void MoonforgeEditor::beginPartDrag (int entry, juce::Point<int> pointer, juce::Point<float> grab)
{
    partdrag::begin (*this, entry, pointer, grab);
}
void MoonforgeEditor::dragPart (juce::Point<int> pointer) { partdrag::drag (*this, pointer); }
void MoonforgeEditor::dropPart() { partdrag::drop (*this); }

void MoonforgeEditor::paintVeil (juce::Graphics& g, bool zoom) { ::paintVeil (g, *this, zoom); }

void MoonforgeEditor::paintModuleTile (juce::Graphics& g, const PartsDrawer::PartEntry& entry, int slot,
                                       juce::Rectangle<float> area)
{
    ::paintModuleTile (g, *this, entry, slot, area);
}

// The cable veil's holes: the sockets the dragged cable's source may reach, and its jack.
std::vector<VeilSocket> MoonforgeEditor::cableVeilSockets (int source)
{
    std::vector<VeilSocket> sockets;
    for (const auto& spot : socketSpots())
        if (processor.isRouteValid (source, spot.destination))
            sockets.push_back ({ spot.centre, spot.radius, spot.labelCentre, spot.fixed });
    return sockets;
}

std::optional<juce::Point<float>> MoonforgeEditor::cableVeilJack (int source)
{
    juce::Point<float> centre;
    if (jackCentre (source, centre))
        return centre;
    return std::nullopt;
}

// Each Escape closes one thing, in this order: zoom, parts drawer, preset drawer, a cable being
// dragged, the socket card, the routing view. With a cable in the hand the first press drops only
// the cable, and the routing view stays until a later one. Other keys, and Escape with nothing
// open, go to the base class.
bool MoonforgeEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return qk::EditorBase::keyPressed (key);

    if (zoomedSlot >= 0)
        closeZoom();
    else if (partsDrawer.isOpen())
        partsDrawer.close (true);
    else if (presetDrawer.isOpen)
        presetDrawer.close (true);
    else if (cableLayer.mode != 0)
        cableLayer.cancelDrag();
    else if (cableLayer.isSocketCardVisible())
        cableLayer.closeSocketCard();
    else if (routingView)
        setRoutingView (false);
    else
        return qk::EditorBase::keyPressed (key);
    return true;
}

void MoonforgeEditor::mouseDown (const juce::MouseEvent& e)
{
    // The editor also hears its children's mouse events, so eventComponent may be any component on
    // the face. A press on the drawer or on something inside it leaves it open; a press anywhere
    // else closes it.
    if (partsDrawer.isOpen() && e.eventComponent != &partsDrawer && ! partsDrawer.isParentOf (e.eventComponent))
        partsDrawer.close (false);
    showControlStatus (statusForComponent (e.eventComponent), true);
}

void MoonforgeEditor::mouseDrag (const juce::MouseEvent& e)
{
    showControlStatus (statusForComponent (e.eventComponent), true);
}

void MoonforgeEditor::mouseUp (const juce::MouseEvent& e)
{
    showControlStatus (statusForComponent (e.eventComponent), false);
}

void MoonforgeEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&)
{
    // The wheel turns a control without a button being held, hence false.
    showControlStatus (statusForComponent (e.eventComponent), false);
}

//==============================================================================
// Preset files and packs: the work is in files/PresetFileActions.

bool MoonforgeEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // JUCE asks this while files hover over the face, and filesDropped() follows only when the
    // answer was true.
    return presetfiles::isInterestedInFileDrag (files);
}

// The drop position does not matter: a file dropped anywhere on the face is taken.
void MoonforgeEditor::filesDropped (const juce::StringArray& files, int, int)
{
    presetfiles::filesDropped (*this, files);
}

void MoonforgeEditor::savePresetDialog() { presetfiles::savePresetDialog (*this); }
void MoonforgeEditor::loadPresetFile() { presetfiles::loadPresetFile (*this); }
void MoonforgeEditor::addPackFile() { presetfiles::addPackFile (*this); }
void MoonforgeEditor::installPackFile (const juce::File& file) { presetfiles::installPackFile (*this, file); }

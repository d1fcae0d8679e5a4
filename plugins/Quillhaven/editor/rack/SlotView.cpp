/*
 * Builds, places and paints one rack slot from its module's catalogue record and the art
 * document's rectangles. A rebuild in refresh settles the art keys, fills the placed list afresh
 * and ends in resized, which turns those design rectangles into pixels. Painting, hit testing and
 * lamp repaints go through the same conversion, plateToLocal, so they follow the plate when its
 * offset changes. Between rebuilds updateLamps compares the parameters with the states last seen
 * and asks for repaints where they differ.
 */
#include "SlotView.h"

#include "ModuleTiles.h"
#include "RackVocabulary.h"
#include "../controls/ControlParameterIndex.h"
#include "editor/FacePalette.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "Rack.h"

#include "qk/Cursors.h"
#include "qk/Palette.h"

#include <cmath>

namespace
{
    // Each slot's radio groups are numbered from here, sixteen to a slot, after the
    // face's own groups.
    constexpr int kFirstRadioGroup = 16722;
    // Slot 0 counts from 16722 and slot 1 from 16738. A group takes the next number before it is
    // built, so eight knobs use at most the base plus 1 to plus 8 and never reach the next slot's
    // range.
    constexpr int kRadioGroupsPerSlot = 16;

    // The zoom button where a plate's layout has none: this far in from the plate's right
    // edge, and from its bottom (modulators) or top (every other family).
    constexpr float kZoomSize = 18.0f;
    // Measured from the plate's edge to the button's far side: 25 less the button's 18 leaves a
    // gap of 7, the same as kZoomTop.
    constexpr float kZoomInset = 25.0f;
    constexpr float kZoomTop = 7.0f;

    // The empty bay's hover rings.
    const juce::Colour& kHoverRing = FacePalette::halo;
    constexpr float kHoverAlpha = 0.3f;

    // The bin warning over a dragged plate.
    const juce::Colour& kBinWarning = FacePalette::hot;
    constexpr float kBinFillAlpha = 0.24f;
    constexpr float kBinRingAlpha = 0.55f;

    const juce::Colour kBayShade { 0xff0a0705 };

    // The drawn plate of a module without plate art: its name, this high, at the top.
    constexpr float kFallbackTextHeight = 12.0f;
    constexpr float kFallbackTextTop = 6.0f;
    constexpr float kFallbackTextBand = 34.0f;

    // A lamp repaint reaches this far past the lamp for its glow.
    constexpr int kLampRepaintMargin = 2;

    bool isModulatorSlot (int slot) { return getSlotFamily (slot) == (int) ModuleFamily::modulator; }

    juce::String slotName (int slot) { return getSlotName (slot); }
}

// Creates the controls that last as long as the view; the refresh at the end dresses them for the
// module in the slot. Knob parameters belong to the slot and not to the module, so a module change
// reuses the same eight knobs without binding them again. The plate rectangle is read once here
// and is constant from then on.
SlotView::SlotView (SlotHost& e, MoonforgeProcessor& p, int s)
    : slot (s),
      plateRect (e.artRect (slotLayoutKey (s))),
      plate (e, s),
      editor (e),
      processor (p)
{
    const auto name = slotName (slot);
    plate.setWantsKeyboardFocus (true);
    zoomButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    const auto inId = getInParameterId (slot);
    auto* inParameter = processor.parameters.getParameter (inId);
    // The undo manager is passed along so that clicks on the In key can be undone. Without the
    // parameter the key stays unbound, and readInSwitch reports it as off.
    if (inParameter != nullptr)
        inAttachment = std::make_unique<juce::ButtonParameterAttachment> (*inParameter, inKey, processor.parameters.undoManager);
    inValue = processor.parameters.getRawParameterValue (inId);

    setOpaque (false);
    setTitle (name + " slot");
    setDescription (name + " slot of the rack");
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    // Added first so that it lies beneath the other controls, which then receive the clicks in
    // their own areas.
    addAndMakeVisible (plate);

    // A click leaves the keyboard focus where it was, so a focused plate keeps its Enter and arrow
    // keys.
    zoomButton.setMouseClickGrabsKeyboardFocus (false);
    zoomButton.setTitle (name + " zoom");
    zoomButton.setDescription ("Opens " + name + " zoomed to about twice its size, still playable");
    zoomButton.setHelpText ("Opens this module zoomed, about twice its size, with every control still playable. "
                            "Escape, this button again, or a click outside closes it.");
    zoomButton.onClick = [this] { editor.zoomSlot (slot); };
    addChildComponent (zoomButton);

    inKey.setClickingTogglesState (true);
    inKey.setMouseClickGrabsKeyboardFocus (false);
    inKey.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    inKey.setTitle (name + " in");
    inKey.setDescription (name + " in");
    setControlParameterIndex (inKey, inParameter);
    addAndMakeVisible (inKey);

    for (int k = 0; k < kNumKnobs; ++k)
    {
        auto knob = std::make_unique<mfface::CapKnob> (processor.parameters, getKnobParameterId (slot, k),
                                                       name + " knob " + juce::String (k + 1));
        // Neutral starting values; buildKnob sets the radius scale again for each module that
        // shows this knob as a cap.
        knob->capOffset = {};
        knob->capRadiusScale = 1.0f;
        knob->setShowsValueOnHover (false);
        knob->slider.setWantsKeyboardFocus (true);
        knob->slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Added hidden: buildKnob shows the knobs that the module's layout has a place for.
        addChildComponent (*knob);
        knobs[(size_t) k] = std::move (knob);
    }

    refresh (true);
}

SlotView::~SlotView()
{
    // The lamp keys' bindings go before the keys, the In key's before the In key.
    keyGroups.clear();
    inAttachment.reset();
}

const ModuleSpec* SlotView::shownSpec() const
{
    // Looks up the module the view was built for, not the one the rack holds now, so the answer
    // matches the controls on show until the next refresh. Null stands for both a blank plate and
    // a module number without a record.
    return module > 0 ? findSlotModule (slot, module) : nullptr;
}

bool SlotView::readInSwitch() const
{
    // A relaxed read is enough, because no other data is published along with the switch.
    return inValue != nullptr && inValue->load (std::memory_order_relaxed) > 0.5f;
}

juce::Rectangle<float> SlotView::plateToLocal (juce::Rectangle<float> r) const
{
    auto& face = editor.slotFace();
    const float s = face.getScale();
    const auto fitted = face.getFittedArea();
    // The fitted area and this view's position are both in the parent's pixels, so their
    // difference moves the result into the view's own. With scale 2, fitted x 10, view x 50, plate
    // x 30, no offset and r at x 5, the result is 35 * 2 + (10 - 50) = 30. Nothing is rounded
    // here; callers round as they need.
    return { (offset.x + plateRect.getX() + r.getX()) * s + (float) (fitted.getX() - getX()),
             (offset.y + plateRect.getY() + r.getY()) * s + (float) (fitted.getY() - getY()),
             r.getWidth() * s, r.getHeight() * s };
}

void SlotView::refresh (bool force)
{
    const int m = processor.getSlotModule (slot);
    if (! force && m == module)
        return;

    module = m;
    const int family = getSlotFamily (slot);
    const auto* spec = findSlotModule (slot, m);
    auto& kit = editor.slotFace().kit;

    // Module 0 is the blank plate, a known module has its own art, and a number without a record
    // shows a missing part. For a modulator slot the first and last are "moduleBlankNarrow" and
    // "modulePartMissingNarrow".
    artKey = m == 0 ? blankPlateArt (family) : spec != nullptr ? moduleArtKey (*spec) : partMissingArt (family);

    // The plate's own In lamp when its layout and art have one; the shared lamp otherwise.
    const auto ownInLamp = artKey + "InLit";
    // Both the rectangle and the picture are needed; with just one of them the plate's own lamp
    // could not be drawn, so the shared one is used in the "in" rectangle.
    if (editor.hasModuleLayout (artKey, ownInLamp) && kit.find (ownInLamp) != nullptr)
    {
        inLitKey = ownInLamp;
        inLitRect = editor.moduleLayoutRect (artKey, ownInLamp);
    }
    else
    {
        inLitKey = "inLit";
        inLitRect = editor.moduleLayoutRect (artKey, "in");
    }

    // The placed list holds plain pointers to these keys, so it is emptied right after them,
    // before resized can run over it again.
    for (auto& group : keyGroups)
        for (auto& key : group->keys)
            removeChildComponent (key.get());
    keyGroups.clear();

    placed.clear();
    placed.push_back ({ &plate, { 0.0f, 0.0f, plateRect.getWidth(), plateRect.getHeight() }, false });

    zoomButton.setVisible (m != 0);
    zoomButton.zoomed = slot == editor.getZoomedSlot();
    const auto zoomRect = editor.hasModuleLayout (artKey, "zoom")
                              ? editor.moduleLayoutRect (artKey, "zoom")
                              : juce::Rectangle<float> (plateRect.getWidth() - kZoomInset,
                                                        isModulatorSlot (slot) ? plateRect.getHeight() - kZoomInset : kZoomTop,
                                                        kZoomSize, kZoomSize);
    placed.push_back ({ &zoomButton, zoomRect, false });
    // Raised over the knobs, which were added after it, without taking the keyboard focus.
    zoomButton.toFront (false);

    if (m != 0)
    {
        // A plate without an "in" rectangle has no In key, and paint then leaves out the lit lamp
        // too.
        inKey.setVisible (editor.hasModuleLayout (artKey, "in"));
    }
    else
    {
        inKey.setVisible (false);
        // An empty slot cannot stay zoomed; the zoom is closed once this rebuild is over.
        if (slot == editor.getZoomedSlot())
            juce::MessageManager::callAsync ([view = juce::Component::SafePointer<SlotView> (this)]
            {
                // The view may be gone by the time the message is handled; the pointer is null
                // then.
                if (view != nullptr)
                    view->editor.closeZoom();
            });
    }
    if (inKey.isVisible())
        placed.push_back ({ &inKey, editor.moduleLayoutRect (artKey, "in"), false });

    juce::String inHelp = "Puts " + slotName (slot) + " in. Out, it is bypassed: " + familyBypassPhrase (family);
    if (spec == nullptr)
        inHelp << " " << (m == 0 ? "The blank plate" : "The missing part") << " does nothing either way.";
    inKey.setHelpText (inHelp);

    const auto capArt = editor.moduleCapArt (artKey);
    // Passed by reference through buildKnob, so that each lamp group of the slot gets a number of
    // its own.
    int radioGroup = kRadioGroupsPerSlot * slot + kFirstRadioGroup;
    for (int k = 0; k < kNumKnobs; ++k)
    {
        auto& knob = *knobs[(size_t) k];
        // Hidden first, because the last module may have shown it. A module with five knobs leaves
        // indices 5 to 7 hidden, and so does a knob shown as lamps or one without a layout.
        knob.setVisible (false);
        if (spec != nullptr && k < spec->knobCount)
            buildKnob (k, *spec, capArt, radioGroup);
    }

    describePlate (family, spec);

    // One entry per key group, as updateLamps walks both lists with the same index. The -2 makes
    // the first poll paint the lit lamp, and repaintLamp ignores it as an old index.
    litIndex.assign (keyGroups.size(), -2);
    inOn = readInSwitch();

    // Called directly because the view's own size has not changed, so JUCE would not call it, yet
    // the new children still need their bounds.
    resized();
    repaint();
}

// Tries to show a choice knob as a row of lamp keys; true tells buildKnob not to show a cap. It is
// all or nothing: one choice without a label or a layout rectangle returns false, and the
// half-filled group is dropped before anything has been added to the view.
bool SlotView::buildLampGroup (int k, const ModuleSpec& spec, int& radioGroup)
{
    const auto& K = spec.knobs[k];
    if (K.unit != KnobUnit::choice || K.labels == nullptr || K.numLabels <= 0)
        return false;

    auto group = std::make_unique<mfface::Keys>();
    juce::StringArray labels;
    const int lastChoice = (int) K.maximum;
    for (int i = 0; i <= lastChoice; ++i)
    {
        // The maximum is itself a choice: a maximum of 3 means choices 0 to 3 and needs four
        // labels.
        if (i >= K.numLabels)
            return false;
        const juce::String label (K.labels[i]);
        // With the plate key "moduleGrubwell", a knob named "RATE" and the label "1/4T", this
        // gives "moduleGrubwellRateQuarterTLit".
        const auto key = artKey + camelCaseWords (K.name) + labelArtWord (label) + "Lit";
        if (! editor.hasModuleLayout (artKey, key))
            return false;
        labels.add (label);
        group->litArt.add (key);
        group->litRects.push_back (editor.moduleLayoutRect (artKey, key));
    }

    // The group stands for the knob: shown as lamps, the knob itself stays hidden.
    group->tag = k;
    // Both functions refer to the catalogue record itself and not to a copy, so the record must
    // outlive the key group. They convert between a choice's index and the parameter's value.
    group->indexToValue = [&K] (int i) { return (float) unmapKnob (K, (double) i); };
    group->valueToIndex = [&K] (float v) { return (int) mapKnob (K, (double) v); };

    if (auto* parameter = processor.parameters.getParameter (getKnobParameterId (slot, k)))
    {
        ++radioGroup;
        group->build (*parameter, labels, slotName (slot) + " " + K.name, K.description, radioGroup);
        for (size_t i = 0; i < group->keys.size(); ++i)
        {
            addAndMakeVisible (*group->keys[i]);
            // The plain pointer stays good when the group is moved into keyGroups below, since the
            // move passes on ownership and leaves the keys where they are.
            placed.push_back ({ group->keys[i].get(), group->litRects[i], false });
        }
        keyGroups.push_back (std::move (group));
    }
    return true;
}

// Shows knob k of the module in the first form its layout allows: lamp keys, then a cap. With
// neither, the knob stays hidden as refresh left it, though its parameter still exists.
void SlotView::buildKnob (int k, const ModuleSpec& spec, const juce::String& capArt, int& radioGroup)
{
    if (buildLampGroup (k, spec, radioGroup))
        return;

    const auto& K = spec.knobs[k];
    const auto knobKey = "knob" + camelCaseWords (K.name);
    if (! editor.hasModuleLayout (artKey, knobKey))
        return;

    auto& knob = *knobs[(size_t) k];
    const auto capRect = editor.moduleCapRect (artKey, knobKey);
    // A printed knob 60 wide round a cap 40 wide gives a radius scale of 1.5. A cap without width
    // keeps 1, which avoids a division by zero.
    const auto knobRect = editor.moduleLayoutRect (artKey, knobKey);
    placed.push_back ({ &knob, capRect, true });
    // The hit circle covers the printed knob, not only its cap.
    knob.capRadiusScale = capRect.getWidth() > 0.0f ? knobRect.getWidth() / capRect.getWidth() : 1.0f;
    knob.setArtKit (&editor.slotFace().kit, capArt);

    auto& slider = knob.slider;
    slider.setTitle (slotName (slot) + " " + K.name);
    const auto base = juce::String (spec.name) + " " + spec.title + ": " + K.name;
    // Kept on the slider so that setKnobCables can put the description together again without the
    // module's record. The "cables" text belongs to the slot's knob, so it survives a module
    // change and is added again here.
    slider.getProperties().set ("baseDescription", base);
    const auto cables = slider.getProperties()["cables"].toString();
    slider.setDescription (cables.isEmpty() ? base : base + " " + cables);
    slider.setHelpText (juce::String (K.description) + kDoubleClickResetHelp);
    slider.setDoubleClickReturnValue (true, K.defaultValue);
    // The new module may leave the parameter's value as it was, and then the slider would not
    // renew its text by itself.
    slider.updateText();
    knob.setVisible (true);
}

// Reads the module member, so refresh must have stored the new number before calling it.
void SlotView::describePlate (int family, const ModuleSpec* spec)
{
    const juce::String kind (familyName (family));
    plate.setMouseCursor (module != 0 ? qk::draggingHandCursor() : juce::MouseCursor::PointingHandCursor);
    if (module != 0)
        plate.setHelpText ("Drag this plate onto another " + kind + " slot to swap the two modules, each with its knobs; "
                           "Left and Right do the same with the next slot of its kind. Press Enter to open the parts "
                           "drawer; drop it on the X over the critter to bin it; Up and Down put the next module of its "
                           "kind in directly. Escape cancels a drag.");
    else
        plate.setHelpText ("An empty " + kind + " slot. Click it, or press Enter, to open the parts drawer and put a " + kind
                           + " in; or drag a " + kind + " plate here from another slot. Up and Down put the next " + kind
                           + " in directly.");

    plate.setTitle (slotName (slot) + ": " + getModuleDisplayName (slot, module));
    plate.setDescription (spec != nullptr ? juce::String (spec->blurb)
                          : module != 0   ? juce::String ("Part missing: a module this version does not have.")
                                          : juce::String ("Empty: parts on order."));
    // Setting the title only stores it; a screen reader has to be told that it changed.
    if (auto* handler = plate.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

// Works by comparing values and not by listening for clicks, so a change made by automation or
// undo reaches the lamps as well.
void SlotView::updateLamps()
{
    const bool on = readInSwitch();
    if (on != inOn)
    {
        inOn = on;
        repaint();
    }

    for (size_t i = 0; i < keyGroups.size(); ++i)
    {
        const int index = keyGroups[i]->currentIndex();
        if (index == litIndex[i])
            continue;
        // Both lamps need a repaint: the old one to go dark and the new one to light up.
        repaintLamp (*keyGroups[i], litIndex[i]);
        repaintLamp (*keyGroups[i], index);
        litIndex[i] = index;
    }
}

void SlotView::repaintLamp (const mfface::Keys& group, int index)
{
    // Catches the -2 of a group not yet polled and an index that has no lamp.
    if (index < 0 || index >= (int) group.litRects.size())
        return;

    const auto r = plateToLocal (group.litRects[(size_t) index]);
    // Rounds outwards so that a lamp partly covering a pixel is repainted whole. A lamp from 10.4
    // to 20.2 gives left 10 and right 21; with the margin of 2 the repaint starts at 8 and is 15
    // wide.
    const int left = (int) std::floor (r.getX()), top = (int) std::floor (r.getY());
    repaint (left - kLampRepaintMargin, top - kLampRepaintMargin,
             juce::jmax (0, (int) std::ceil (r.getRight()) - left + 2 * kLampRepaintMargin),
             juce::jmax (0, (int) std::ceil (r.getBottom()) - top + 2 * kLampRepaintMargin));
}

// Climbs from the given component towards this view, because the pointer may be over a part inside
// a knob. The plate's answer carries the slot and no parameter; the others carry a parameter and
// -1 as the slot. An empty status means that nothing on the way up belonged to this list of
// controls.
LcdStatus SlotView::knobStatus (const juce::Component* c) const
{
    const auto* spec = shownSpec();
    for (; c != nullptr && c != this; c = c->getParentComponent())
    {
        if (c == &plate)
            return { {}, {}, slot, {} };

        if (c == &inKey)
            return { getInParameterId (slot), spec != nullptr ? juce::String (spec->name) + " IN" : juce::String ("IN"), -1, {} };

        // All eight knobs exist whatever the module, so the index is checked against knobCount
        // before the module's record is read.
        for (int k = 0; k < kNumKnobs; ++k)
            if (c == knobs[(size_t) k].get() && spec != nullptr && k < spec->knobCount)
                return { getKnobParameterId (slot, k), spec->knobs[k].name, -1, {} };

        // The tag is the index of the knob the lamps stand for, so a lamp key reports the same
        // parameter and name as its knob would.
        if (spec != nullptr)
            for (const auto& group : keyGroups)
                for (const auto& key : group->keys)
                    if (c == key.get() && group->tag >= 0 && group->tag < spec->knobCount)
                        return { getKnobParameterId (slot, group->tag), spec->knobs[group->tag].name, -1, {} };
    }
    return {};
}

void SlotView::setKnobCables (int knob, const juce::String& text)
{
    if (knob < 0 || knob >= kNumKnobs || knobs[(size_t) knob] == nullptr)
        return;

    auto& slider = knobs[(size_t) knob]->slider;
    auto& props = slider.getProperties();
    // Skips unchanged text once buildKnob has stored a base description. Before that the text is
    // stored regardless, and buildKnob picks it up when it shows the knob.
    if (props["cables"].toString() == text && props.contains ("baseDescription"))
        return;

    props.set ("cables", text);
    const auto base = props["baseDescription"].toString();
    slider.setDescription (text.isEmpty() ? base : base + " " + text);
}

// Paints what lies beneath the children, from the back: the shadow of a moved plate, the plate,
// the In lamp, then the choice lamps. The knobs paint themselves afterwards.
void SlotView::paint (juce::Graphics& g)
{
    auto& face = editor.slotFace();
    auto& kit = face.kit;
    const float s = face.getScale();
    const float a = kit.drawScale (g);
    const auto P = plateToLocal ({ 0.0f, 0.0f, plateRect.getWidth(), plateRect.getHeight() });

    if (! offset.isOrigin())
        paintLiftedShadow (g, P, s);

    if (module == 0)
    {
        // While a plate is being dragged anywhere in the rack, empty bays show no hover ring.
        if (plateHovered && editor.getDraggedSlot() < 0)
        {
            // The inset is capped at half the plate's size, so a very small plate cannot end up
            // with a negative one.
            const auto r = P.reduced (juce::jmin (3.0f * s, P.getWidth() / 2.0f), juce::jmin (3.0f * s, P.getHeight() / 2.0f));
            g.setColour (kHoverRing.withAlpha (kHoverAlpha));
            // Two strokes on the same path give a soft edge: the outer part has an alpha of 0.3,
            // and the middle, covered twice, 1 - 0.7 * 0.7 = 0.51.
            g.drawRoundedRectangle (r, 5.0f * s, 4.0f * s);
            g.drawRoundedRectangle (r, 5.0f * s, 2.0f * s);
        }
        return;
    }

    if (auto* plateArt = kit.find (artKey))
    {
        if (! editor.facePaintsPlate (slot))
            qk::drawArt (plateArt, g, P, a, juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        g.setColour (qk::Palette::panel);
        g.fillRect (P);
        g.setColour (qk::Palette::outline);
        g.drawRect (P, 1.0f);
        // The name's side margin. On a plate 200 wide a modulator's name gets 188 and that of
        // another family 138, before scaling.
        const float e = isModulatorSlot (slot) ? 6.0f : 31.0f;
        g.setColour (qk::Palette::text);
        g.setFont (qk::boldFont (kFallbackTextHeight * s));
        g.drawFittedText (getModuleDisplayName (slot, module).toUpperCase(),
                          juce::roundToInt (P.getX() + e * s), juce::roundToInt (P.getY() + kFallbackTextTop * s),
                          juce::roundToInt ((plateRect.getWidth() - 2.0f * e) * s), juce::roundToInt (kFallbackTextBand * s),
                          juce::Justification::centredTop, 2);
    }

    // Uses the switch as last seen by updateLamps or refresh, so the picture agrees with the state
    // the next poll compares against.
    if (inOn && inKey.isVisible())
        qk::drawArt (kit.find (inLitKey), g, plateToLocal (inLitRect), a, juce::RectanglePlacement::stretchToFit);

    for (const auto& group : keyGroups)
    {
        const int index = group->currentIndex();
        // The pictures and rectangles were filled side by side in buildLampGroup, so one index
        // serves both. A value that matches no lamp leaves the whole row dark.
        if (index >= 0 && index < (int) group->litRects.size() && index < group->litArt.size())
            qk::drawArt (kit.find (group->litArt[index]), g, plateToLocal (group->litRects[(size_t) index]), a,
                         juce::RectanglePlacement::stretchToFit);
    }
}

// The warning must cover the knobs and keys too, and as children they are drawn after paint. The
// offset test keeps it off plates at rest, since isOverBin takes no slot number.
void SlotView::paintOverChildren (juce::Graphics& g)
{
    if (offset.isOrigin() || ! editor.isOverBin())
        return;

    const float s = editor.slotFace().getScale();
    const auto P = plateToLocal ({ 0.0f, 0.0f, plateRect.getWidth(), plateRect.getHeight() });
    g.setColour (kBinWarning.withAlpha (kBinFillAlpha));
    g.fillRoundedRectangle (P, 4.0f * s);

    const auto q = P.reduced (juce::jmin (s, P.getWidth() / 2.0f), juce::jmin (s, P.getHeight() / 2.0f));
    g.setColour (kBinWarning.withAlpha (kBinRingAlpha));
    // The strokes share one path, so the ring grows stronger towards its middle: counting the
    // strokes alone, 0.55 at the outside, about 0.80 where two overlap and about 0.91 where all
    // three do.
    for (const float line : { 6.0f, 4.0f, 2.0f })
        g.drawRoundedRectangle (q, 5.0f * s, line * s);
}

// Besides a change of size, a change of offset or a new placed list also calls for this, as
// nothing else here gives the children their bounds.
void SlotView::resized()
{
    const auto margin = (float) mfface::CapKnob::kCapMargin;
    for (const auto& child : placed)
    {
        const auto r = plateToLocal (child.rect);
        if (child.capKnob)
            if (auto* knob = dynamic_cast<mfface::CapKnob*> (child.component))
            {
                // The cap's margin is added after scaling, so it is in view pixels and does not
                // grow with the face.
                knob->setCapBounds ({ r.getX() - margin, r.getY() - margin, juce::jmax (0.0f, r.getWidth() + 2.0f * margin),
                                      juce::jmax (0.0f, r.getHeight() + 2.0f * margin) });
                continue;
            }

        child.component->setBounds (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                    juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()));
    }
}

// Limits clicks to the plate. JUCE asks a parent before its children, so the part of a control
// that reaches into the margin gets no clicks either. The right and bottom edges are left out, so
// plates that touch do not both claim the pixel between them.
bool SlotView::hitTest (int x, int y)
{
    const auto P = plateToLocal ({ 0.0f, 0.0f, plateRect.getWidth(), plateRect.getHeight() });
    const float fx = (float) x, fy = (float) y;
    return fx >= P.getX() && fx < P.getRight() && fy >= P.getY() && fy < P.getBottom();
}

void drawBayShading (juce::Graphics& g, juce::Rectangle<float> area, float u)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (kBayShade.withAlpha (0.3f));
    g.fillRect (area);

    // Fills one edge with a straight fade from the given alpha at the edge to nothing at the inner
    // end.
    const auto band = [&g] (float alpha, juce::Point<float> from, juce::Point<float> to, juce::Rectangle<float> fill)
    {
        g.setGradientFill (juce::ColourGradient (kBayShade.withAlpha (alpha), from, kBayShade.withAlpha (0.0f), to, false));
        g.fillRect (fill);
    };
    // The bands are drawn over the wash and over each other, so the corners are darkest. At the
    // top left the alphas 0.3, 0.62 and 0.48 add up to 1 - 0.7 * 0.38 * 0.52, about 0.86. The
    // depths scale with u: at u = 2 the top band is 44 deep and the bottom one 14.
    band (0.62f, { x, y }, { x, y + 22.0f * u }, { x, y, w, juce::jmax (0.0f, 22.0f * u) });
    band (0.48f, { x, y }, { x + 16.0f * u, y }, { x, y, juce::jmax (0.0f, 16.0f * u), h });
    band (0.3f, { x + w, y }, { x + w - 9.0f * u, y }, { x + w - 9.0f * u, y, juce::jmax (0.0f, 9.0f * u), h });
    band (0.25f, { x, y + h }, { x, y + h - 7.0f * u }, { x, y + h - 7.0f * u, w, juce::jmax (0.0f, 7.0f * u) });
}

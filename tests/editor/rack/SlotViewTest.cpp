#include "SlotTestFace.h"

#include "../../qk/MouseEvents.h"
#include "../Snapshots.h"

#include "ParameterIds.h"
#include "qk/Cursors.h"

#include <gtest/gtest.h>

namespace
{
    using slottest::SlotTestFace;
    using slottest::expectRect;

    class Slots : public ::testing::Test, protected slottest::FaceFixture
    {
    protected:
        SlotView& put (int slot, int module)
        {
            processor.setSlotModule (slot, module);
            auto& view = face->slot (slot);
            view.refresh (false);
            return view;
        }

        juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

        static const SlotView::PlacedChild* placedOf (const SlotView& view, const juce::Component& c)
        {
            for (const auto& child : view.placed)
                if (child.component == &c)
                    return &child;
            return nullptr;
        }

        static std::vector<int> visibleKnobs (const SlotView& view)
        {
            std::vector<int> shown;
            for (int k = 0; k < SlotView::kNumKnobs; ++k)
                if (view.knobs[(size_t) k]->isVisible())
                    shown.push_back (k);
            return shown;
        }

        static std::vector<juce::Component*> lampKeys (const SlotView& view)
        {
            std::vector<juce::Component*> keys;
            for (const auto& group : view.keyGroups)
                for (const auto& key : group->keys)
                    keys.push_back (key.get());
            return keys;
        }

        // The view as the face paints it, at the face's scale.
        static juce::Image picture (SlotView& view) { return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f); }

        static bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
        {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;
            return true;
        }
    };
}

// GRUBWELL in Source 1: eight cap knobs on its printed knobs, the In key and the zoom
// button where its layout puts them, its own In lamp and the black caps.
TEST_F (Slots, BuildGrubwellFromItsRecordAndLayout)
{
    auto& view = put (0, modules::kGrubwell);
    EXPECT_EQ (view.artKey, "moduleGrubwell");
    EXPECT_EQ (view.inLitKey, "moduleGrubwellInLit");
    expectRect (view.inLitRect, { 1.22f, 62.92f, 24.05f, 26.32f });
    EXPECT_EQ (view.plateRect, juce::Rectangle<float> (310, 215, 229, 187));
    EXPECT_TRUE (view.keyGroups.empty());
    EXPECT_EQ (visibleKnobs (view), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));

    // At scale 1 the view covers the plate and 14 pixels round it.
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (296, 201, 257, 215));
    expectRect (view.plateToLocal ({ 0, 0, 229, 187 }), { 14, 14, 229, 187 });

    const auto* shape = placedOf (view, *view.knobs[grubwell::shape]);
    ASSERT_NE (shape, nullptr);
    EXPECT_TRUE (shape->capKnob);
    expectRect (shape->rect, { 35.893f, 97.821f, 20.9f, 20.9f });
    auto& shapeKnob = *view.knobs[grubwell::shape];
    EXPECT_EQ (shapeKnob.getBounds(), juce::Rectangle<int> (44, 106, 33, 33)) << "the cap grown by the knob's margin";
    EXPECT_NEAR (shapeKnob.capRadiusScale, 35.15f / 20.9f, 1.0e-5f) << "the hit circle covers the printed knob";
    EXPECT_TRUE (shapeKnob.hasKnobArt());
    EXPECT_EQ (shapeKnob.slider.getProperties()["qkKnobArt"].toString(), "capBlack");
    EXPECT_TRUE (shapeKnob.isBound());

    const auto* in = placedOf (view, view.inKey);
    ASSERT_NE (in, nullptr);
    expectRect (in->rect, { 1.22f, 62.92f, 24.05f, 26.32f });
    EXPECT_TRUE (view.inKey.isVisible());
    EXPECT_EQ (view.inKey.getBounds(), juce::Rectangle<int> (15, 77, 24, 26));

    const auto* zoom = placedOf (view, view.zoomButton);
    ASSERT_NE (zoom, nullptr);
    EXPECT_EQ (zoom->rect, juce::Rectangle<float> (196, 14, 18, 18));
    EXPECT_TRUE (view.zoomButton.isVisible());
    EXPECT_EQ (view.zoomButton.getBounds(), juce::Rectangle<int> (210, 28, 18, 18));
    EXPECT_EQ (view.getChildren().getLast(), &view.zoomButton) << "the zoom button stays on top";

    // Only the plate takes clicks: its margin lets them through to the face below.
    EXPECT_FALSE (view.hitTest (13, 100));
    EXPECT_TRUE (view.hitTest (14, 14));
    EXPECT_TRUE (view.hitTest (242, 200));
    EXPECT_FALSE (view.hitTest (243, 200));
    EXPECT_FALSE (view.hitTest (100, 201));

    // At scale 2, letterboxed, every child follows the plate.
    face->setSize (2560 + 200, 1680);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (100 + 592, 402, 514, 430));
    EXPECT_EQ (view.zoomButton.getBounds(), juce::Rectangle<int> (420, 56, 36, 36));
    EXPECT_EQ (shapeKnob.getBounds(), juce::Rectangle<int> (juce::roundToInt (2 * 49.893f - 6), juce::roundToInt (2 * 111.821f - 6),
                                                            juce::roundToInt (2 * 20.9f + 12), juce::roundToInt (2 * 20.9f + 12)));
}

// TICKLEBACK in Mod 1: Shape, Sync and Retrig are rows of lamp keys, numbered in knob
// order from the slot's first radio group; Rate, Fade and Phase are cap knobs. A refresh
// without a module change keeps every child; a forced one builds them again.
TEST_F (Slots, RefreshRebuildsOnlyWhenTheModuleChanges)
{
    auto& view = put (6, modules::kTickleback);
    ASSERT_EQ (view.keyGroups.size(), 3u);
    const struct { int tag; size_t keys; int radioGroup; } groups[] = {
        { tickleback::shape, 5, 16819 }, { tickleback::sync, 12, 16820 }, { tickleback::retrig, 2, 16821 },
    };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& group = *view.keyGroups[i];
        EXPECT_EQ (group.tag, groups[i].tag);
        ASSERT_EQ (group.keys.size(), groups[i].keys);
        EXPECT_EQ (group.litArt.size(), (int) groups[i].keys);
        for (auto& key : group.keys)
        {
            EXPECT_EQ (key->getRadioGroupId(), groups[i].radioGroup);
            EXPECT_EQ (key->getParentComponent(), &view);
            EXPECT_TRUE (key->isVisible());
        }
    }
    EXPECT_EQ (view.keyGroups[0]->litArt[0], "moduleTicklebackShapeSineLit");
    EXPECT_EQ (view.keyGroups[1]->litArt[1], "moduleTicklebackSyncBar4Lit");
    EXPECT_EQ (view.keyGroups[2]->litArt[1], "moduleTicklebackRetrigNoteLit");
    EXPECT_EQ (visibleKnobs (view), (std::vector<int> { tickleback::rate, tickleback::fade, tickleback::phase }));
    EXPECT_EQ (view.knobs[tickleback::rate]->slider.getProperties()["qkKnobArt"].toString(), "capWick");
    EXPECT_EQ (view.litIndex, (std::vector<int> { -2, -2, -2 }));

    const auto keysBefore = lampKeys (view);
    const auto placedBefore = view.placed.size();
    view.refresh (false);
    view.refresh (false);
    EXPECT_EQ (lampKeys (view), keysBefore) << "no rebuild while the module stays";
    EXPECT_EQ (view.placed.size(), placedBefore);

    view.refresh (true);
    const auto keysAfter = lampKeys (view);
    ASSERT_EQ (keysAfter.size(), keysBefore.size());
    EXPECT_NE (keysAfter.front(), keysBefore.front()) << "a forced refresh builds new keys";
    EXPECT_EQ (view.keyGroups[0]->keys[0]->getRadioGroupId(), 16 * 6 + 16723) << "numbered afresh from the slot's first group";
    EXPECT_EQ (view.keyGroups[2]->keys[0]->getRadioGroupId(), 16821);
    for (auto* key : keysAfter)
        EXPECT_EQ (key->getParentComponent(), &view);
    EXPECT_EQ (view.getNumChildComponents(), 3 + SlotView::kNumKnobs + 19) << "the old keys left the view";

    // Another module in the slot (automation, a preset, the host's state): the next
    // refresh builds the new plate.
    auto& rebuilt = put (6, modules::kDicemold);
    EXPECT_EQ (rebuilt.artKey, "moduleDicemold");
    ASSERT_EQ (rebuilt.keyGroups.size(), 1u);
    EXPECT_EQ (rebuilt.keyGroups[0]->tag, dicemold::sync);
    EXPECT_EQ (rebuilt.keyGroups[0]->keys[0]->getRadioGroupId(), 16819);
    EXPECT_EQ (visibleKnobs (rebuilt), (std::vector<int> { dicemold::rate, dicemold::smooth, dicemold::spread }));
    EXPECT_EQ (rebuilt.getNumChildComponents(), 3 + SlotView::kNumKnobs + 12);
}

// A module change rebuilds the plate with the new module's knobs, art, texts and caps;
// the blank plate hides everything; an unknown module shows the part-missing plate.
TEST_F (Slots, AModuleChangeRebuildsThePlate)
{
    auto& view = put (0, modules::kGrubwell);
    EXPECT_EQ (view.knobs[0]->slider.getTitle(), "Source 1 Shape");

    put (0, modules::kMothpane);
    EXPECT_EQ (view.module, modules::kMothpane);
    EXPECT_EQ (view.artKey, "moduleMothpane");
    EXPECT_EQ (view.plate.getTitle(), "Source 1: MOTHPANE Glass Table");
    // The Table knob has eight choices but no lamps on the plate: it is a cap knob.
    EXPECT_TRUE (view.keyGroups.empty());
    EXPECT_EQ (visibleKnobs (view), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (view.knobs[mothpane::table]->slider.getTitle(), "Source 1 Table");
    expectRect (placedOf (view, *view.knobs[mothpane::table])->rect,
                face->layouts.capRect ("moduleMothpane", "knobTable"));

    put (0, modules::kSootbin);
    EXPECT_EQ (visibleKnobs (view), (std::vector<int> { 0, 1, 2, 3, 4 })) << "SOOTBIN has five knobs";

    put (0, modules::kBlank);
    EXPECT_EQ (view.artKey, "moduleBlankWide");
    EXPECT_TRUE (visibleKnobs (view).empty());
    EXPECT_FALSE (view.inKey.isVisible());
    EXPECT_FALSE (view.zoomButton.isVisible());
    EXPECT_EQ (view.placed.size(), 2u) << "the plate and the zoom button's place";
    EXPECT_EQ (view.plate.getTitle(), "Source 1: Blank plate");
    EXPECT_EQ (view.plate.getDescription(), "Empty: parts on order.");
    EXPECT_EQ (view.plate.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (view.inKey.getHelpText(),
               "Puts Source 1 in. Out, it is bypassed: a source that is out is silent. The blank plate does nothing either way.");

    // A number the sources do not have: the part-missing plate, its In key and zoom
    // button, no knobs; the shared In lamp at the "in" rectangle.
    put (0, 7);
    EXPECT_EQ (view.artKey, "modulePartMissingWide");
    EXPECT_TRUE (visibleKnobs (view).empty());
    EXPECT_TRUE (view.inKey.isVisible());
    EXPECT_TRUE (view.zoomButton.isVisible());
    EXPECT_EQ (view.inLitKey, "inLit");
    EXPECT_EQ (view.inLitRect, face->layouts.layoutRect ("modulePartMissingWide", "in"));
    EXPECT_EQ (view.plate.getTitle(), "Source 1: Unknown part 7");
    EXPECT_EQ (view.plate.getDescription(), "Part missing: a module this version does not have.");
    EXPECT_EQ (view.plate.getMouseCursor(), qk::draggingHandCursor());
    EXPECT_TRUE (view.inKey.getHelpText().endsWith (" The missing part does nothing either way."));
}

// The zoom button where a plate's layout has none: 25 pixels in from the right, and from
// the bottom of a modulator or the top of any other plate. While its slot is zoomed it
// shows so; a click asks the editor to zoom the slot.
TEST_F (Slots, PlaceTheZoomButtonWithoutALayout)
{
    face->hiddenLayouts.add ("zoom");
    auto& source = face->slot (0);
    auto& mod = face->slot (6);
    source.refresh (true);
    mod.refresh (true);
    EXPECT_EQ (placedOf (source, source.zoomButton)->rect, juce::Rectangle<float> (229 - 25, 7, 18, 18));
    EXPECT_EQ (placedOf (mod, mod.zoomButton)->rect, juce::Rectangle<float> (114 - 25, 196 - 25, 18, 18));

    EXPECT_FALSE (mod.zoomButton.zoomed);
    face->zoomedSlot = 6;
    mod.refresh (true);
    EXPECT_TRUE (mod.zoomButton.zoomed);
    mod.zoomButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (face->zoomRequests, (std::vector<int> { 6 }));
}

// A zoomed slot that loses its module closes the zoom, once the rebuild is over.
TEST_F (Slots, AZoomedSlotThatEmptiesClosesTheZoom)
{
    put (3, modules::kMallardent);
    face->zoomedSlot = 3;
    put (3, modules::kBlank);
    EXPECT_EQ (face->closeZoomCalls, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (face->closeZoomCalls, 1);

    // Another slot emptying leaves the zoom alone.
    face->zoomedSlot = 3;
    put (4, modules::kBlank);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (face->closeZoomCalls, 1);
}

// The In key writes the slot's In switch and follows the host's changes of it.
TEST_F (Slots, InKeysWriteTheInSwitch)
{
    for (int slot : { 0, 4, 11 })
    {
        SCOPED_TRACE (slot);
        processor.setSlotModule (slot, 1);
        auto& view = face->slot (slot);
        view.refresh (false);
        auto& in = parameter (getInParameterId (slot));
        in.setValueNotifyingHost (1.0f);
        EXPECT_TRUE (view.inKey.getToggleState());

        view.inKey.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (in.getValue(), 0.0f);
        EXPECT_FALSE (view.inKey.getToggleState());
        view.updateLamps();
        EXPECT_FALSE (view.inOn);

        view.inKey.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (in.getValue(), 1.0f);
        view.updateLamps();
        EXPECT_TRUE (view.inOn);

        EXPECT_EQ ((int) view.inKey.getProperties()[qk::controlParameterIndexId()], in.getParameterIndex());
    }
}

// A cap knob turns its slot knob; a double-click returns it to the module's default.
TEST_F (Slots, CapKnobsWriteTheSlotKnobs)
{
    auto& view = put (4, modules::kSlurridge);
    auto& cutoff = parameter (getKnobParameterId (4, slurridge::cutoff));
    auto& knob = *view.knobs[slurridge::cutoff];
    cutoff.setValueNotifyingHost (0.5f);

    qktest::Mouse mouse { knob.slider };
    const auto centre = knob.slider.getLocalBounds().getCentre().toFloat();
    mouse.press (centre);
    mouse.dragTo (centre + juce::Point<float> (0.0f, -25.0f));
    mouse.release (centre + juce::Point<float> (0.0f, -25.0f), true);
    EXPECT_NEAR (cutoff.getValue(), 0.5f + 25.0f / (float) qk::Knob::kDragPixelsForFullRange, 1.0e-4f);

    EXPECT_TRUE (knob.slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (knob.slider.getDoubleClickReturnValue(), 0.7) << "SLURRIDGE's Cutoff rests at 0.7";

    // A knob of another slot leaves this one alone.
    EXPECT_NE (parameter (getKnobParameterId (5, slurridge::cutoff)).getValue(), cutoff.getValue());
}

// A lamp key sets its choice knob to its choice; the knob's value lights its lamp, and
// only the lit lamp's art changes on the plate.
TEST_F (Slots, ChoiceLampsFollowAndSetTheirKnob)
{
    auto& view = put (6, modules::kTickleback);
    const auto& syncSpec = findSlotModule (6, modules::kTickleback)->knobs[tickleback::sync];
    auto& sync = parameter (getKnobParameterId (6, tickleback::sync));
    auto& group = *view.keyGroups[1];

    sync.setValueNotifyingHost (0.0f);
    view.updateLamps();
    EXPECT_EQ (view.litIndex, (std::vector<int> { view.keyGroups[0]->currentIndex(), 0, view.keyGroups[2]->currentIndex() }));
    const auto unlit = picture (view);

    // "1/4" is the sixth choice: its key lights, and so does its lamp art.
    sync.setValueNotifyingHost ((float) unmapKnob (syncSpec, 5.0));
    EXPECT_EQ (group.currentIndex(), 5);
    EXPECT_EQ (group.litArt[5], "moduleTicklebackSyncQuarterLit");
    for (size_t i = 0; i < group.keys.size(); ++i)
        EXPECT_EQ (group.keys[i]->getToggleState(), i == 5) << i;
    view.updateLamps();
    EXPECT_EQ (view.litIndex[1], 5);

    const auto lit = picture (view);
    const auto lampArea = view.plateToLocal (group.litRects[5]).toNearestInt();
    const auto offArea = view.plateToLocal (group.litRects[0]).toNearestInt();
    EXPECT_FALSE (samePixels (unlit, lit, lampArea)) << "the 1/4 lamp lit";
    EXPECT_FALSE (samePixels (unlit, lit, offArea)) << "the Off lamp went dark";
    EXPECT_TRUE (samePixels (unlit, lit, view.plateToLocal (group.litRects[8]).toNearestInt())) << "another lamp stays";

    // A click on "1/16T" sets the knob to that choice's position.
    group.keys[11]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FLOAT_EQ (sync.getValue(), (float) unmapKnob (syncSpec, 11.0));
    EXPECT_EQ (group.currentIndex(), 11);
    EXPECT_TRUE (group.keys[11]->getToggleState());
    EXPECT_FALSE (group.keys[5]->getToggleState());
}

// Every control of a slot tells a screen reader what it is, in the slot's words.
TEST_F (Slots, SpeakTheirSlotsWords)
{
    auto& view = put (4, modules::kSlurridge);
    const auto& spec = *findSlotModule (4, modules::kSlurridge);
    auto& cutoff = view.knobs[slurridge::cutoff]->slider;
    auto& lp = *view.keyGroups[0]->keys[0];

    const struct { juce::Component* control; const char* title; const char* description; juce::String help; } texts[] = {
        { &view, "Filter 1 slot", "Filter 1 slot of the rack", {} },
        { &view.plate, "Filter 1: SLURRIDGE Slop Valve", spec.blurb,
          "Drag this plate onto another filter slot to swap the two modules, each with its knobs; Left and Right do the "
          "same with the next slot of its kind. Press Enter to open the parts drawer; drop it on the X over the critter to "
          "bin it; Up and Down put the next module of its kind in directly. Escape cancels a drag." },
        { &view.inKey, "Filter 1 in", "Filter 1 in", "Puts Filter 1 in. Out, it is bypassed: its input passes through untouched." },
        { &view.zoomButton, "Filter 1 zoom", "Opens Filter 1 zoomed to about twice its size, still playable",
          "Opens this module zoomed, about twice its size, with every control still playable. Escape, this button again, "
          "or a click outside closes it." },
        { &cutoff, "Filter 1 Cutoff", "SLURRIDGE Slop Valve: Cutoff", "The filter's corner frequency. Double-click to reset." },
        { &lp, "Filter 1 Mode LP", "Filter 1 Mode: LP", "Low-pass, band-pass, high-pass or notch." },
    };
    for (const auto& t : texts)
    {
        SCOPED_TRACE (t.title);
        EXPECT_EQ (t.control->getTitle(), t.title);
        EXPECT_EQ (t.control->getDescription(), t.description);
        EXPECT_EQ (t.control->getHelpText(), t.help);
    }

    // Keys and knobs are reached by Tab, but a click on a key leaves the focus alone.
    EXPECT_TRUE (view.plate.getWantsKeyboardFocus());
    EXPECT_TRUE (cutoff.getWantsKeyboardFocus());
    EXPECT_FALSE (lp.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (view.inKey.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (view.zoomButton.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (view.isFocusContainer());
    EXPECT_EQ (view.plate.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::button);

    // An empty slot says how to fill it.
    put (4, modules::kBlank);
    EXPECT_EQ (view.plate.getHelpText(),
               "An empty filter slot. Click it, or press Enter, to open the parts drawer and put a filter in; or drag a "
               "filter plate here from another slot. Up and Down put the next filter in directly.");
}

// What the status LCD shows for each control of a slot, found from the control or from
// anything inside it.
TEST_F (Slots, TellTheStatusLcdWhatAControlIs)
{
    auto& view = put (4, modules::kSlurridge);
    auto& cutoff = *view.knobs[slurridge::cutoff];
    const auto& modeKey = *view.keyGroups[0]->keys[2];

    const struct { const juce::Component* control; LcdStatus status; } cases[] = {
        { &view.plate, { {}, {}, 4, {} } },
        { &view.inKey, { "s5_in", "SLURRIDGE IN", -1, {} } },
        { &cutoff, { "s5_k1", "Cutoff", -1, {} } },
        { &cutoff.slider, { "s5_k1", "Cutoff", -1, {} } },
        { &modeKey, { "s5_k3", "Mode", -1, {} } },
        { view.knobs[7].get(), {} },
        { &view.zoomButton, {} },
        { &view, {} },
        { nullptr, {} },
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (i);
        const auto status = view.knobStatus (cases[i].control);
        EXPECT_EQ (status, cases[i].status) << status.paramId << " / " << status.caption << " / " << status.slot;
    }

    put (4, 9);
    EXPECT_EQ (view.knobStatus (&view.inKey), (LcdStatus { "s5_in", "IN", -1, {} })) << "a missing part's In key";
    EXPECT_TRUE (view.knobStatus (&cutoff).isEmpty());
}

// The routing view's text about a knob's cables follows its description, survives a
// module change and goes with an empty text.
TEST_F (Slots, KnobsCarryTheirCableText)
{
    auto& view = put (4, modules::kSlurridge);
    auto& cutoff = view.knobs[slurridge::cutoff]->slider;

    view.setKnobCables (slurridge::cutoff, "Cables: Mod 1.");
    EXPECT_EQ (cutoff.getDescription(), "SLURRIDGE Slop Valve: Cutoff Cables: Mod 1.");
    view.setKnobCables (slurridge::cutoff, "Cables: Mod 1.");
    EXPECT_EQ (cutoff.getDescription(), "SLURRIDGE Slop Valve: Cutoff Cables: Mod 1.");

    put (4, modules::kSogbottom);
    EXPECT_EQ (cutoff.getDescription(), "SOGBOTTOM Ladder: Cutoff Cables: Mod 1.");

    view.setKnobCables (slurridge::cutoff, {});
    EXPECT_EQ (cutoff.getDescription(), "SOGBOTTOM Ladder: Cutoff");

    for (int outside : { -1, 8 })
        view.setKnobCables (outside, "Cables: nowhere.");
}

// The empty bay draws nothing of a plate; hovered, it shows two orange rings, but not
// while a plate is being dragged. A dragged plate over the bin glows red.
TEST_F (Slots, PaintTheEmptyBayAndTheDraggedPlate)
{
    auto& view = put (1, modules::kBlank);
    const auto plain = picture (view);
    for (int y = 0; y < plain.getHeight(); y += 7)
        for (int x = 0; x < plain.getWidth(); x += 7)
            ASSERT_EQ (plain.getPixelAt (x, y).getAlpha(), 0) << "nothing at " << x << "," << y;

    qktest::Mouse mouse { view.plate };
    mouse.enter ({ 50, 50 });
    EXPECT_TRUE (view.plateHovered);
    const auto hovered = picture (view);
    // The rings run 3 pixels inside the plate's edge.
    const int ringX = 14 + 3, midY = 14 + 187 / 2;
    EXPECT_GT (hovered.getPixelAt (ringX, midY).getAlpha(), 0);
    EXPECT_EQ (hovered.getPixelAt (14 + 40, midY).getAlpha(), 0) << "the middle stays clear";

    face->draggedSlot = 0;
    EXPECT_EQ (picture (view).getPixelAt (ringX, midY).getAlpha(), 0) << "no rings during a drag";
    face->draggedSlot = -1;
    mouse.exit();
    EXPECT_FALSE (view.plateHovered);

    auto& dragged = put (0, modules::kGrubwell);
    const auto resting = picture (dragged);
    dragged.offset = { 30.0f, 20.0f };
    face->placeSlots();
    face->overBin = true;
    const auto warned = picture (dragged);
    const auto centre = dragged.plateToLocal ({ 100, 20, 1, 1 }).getPosition().toInt();
    const auto before = resting.getPixelAt (114, 34), after = warned.getPixelAt (centre.x, centre.y);
    EXPECT_GT ((int) after.getRed() - (int) after.getGreen(), (int) before.getRed() - (int) before.getGreen() + 20)
        << "the bin warning reddens the plate";
    EXPECT_GT (warned.getPixelAt (centre.x, dragged.plateToLocal ({ 0, 187, 1, 1 }).toNearestInt().getY() + 4).getAlpha(), 0)
        << "the lifted plate casts a shadow below it";
}

// The empty bay's shading darkens the whole bay and its edges more, the top most.
TEST (BayShading, DarkensTheEdgesOfTheBay)
{
    const auto image = facetest::paintAt (100, 100, 1.0f, [] (juce::Graphics& g) { drawBayShading (g, { 0, 0, 100, 100 }, 1.0f); },
                                          juce::Colours::white);
    const auto level = [&image] (int x, int y) { return (int) image.getPixelAt (x, y).getGreen(); };
    const int middle = level (50, 50);
    EXPECT_NEAR (middle, juce::roundToInt (255 * 0.7 + 7 * 0.3), 2) << "the wash alone";
    EXPECT_LT (level (50, 0), level (0, 50)) << "the top band is the deepest";
    EXPECT_LT (level (0, 50), level (99, 50));
    EXPECT_LT (level (99, 50), middle);
    EXPECT_LT (level (50, 99), middle);
    EXPECT_EQ (level (50, 30), middle) << "the top band ends 22 units down";
}

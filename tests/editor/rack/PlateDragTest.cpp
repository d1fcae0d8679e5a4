#include "../OpenFace.h"
#include "qk/MouseEvents.h"

#include "editor/rack/DrawerPart.h"
#include "editor/rack/SlotView.h"

#include "ParameterIds.h"
#include "Rack.h"
#include "State.h"

#include <gtest/gtest.h>

namespace
{
    using Priority = juce::AccessibilityHandler::AnnouncementPriority;

    constexpr int source1 = 0, source2 = 1, source3 = 2, filter1 = 4, filter2 = 5, mod1 = 6;

    // The mouse on one component, given editor points: the component may move under it
    // (a lifted plate does), so each event is mapped from where it is now.
    struct EditorMouse
    {
        MoonforgeEditor& editor;
        qktest::Mouse mouse;

        EditorMouse (MoonforgeEditor& e, juce::Component& target) : editor (e), mouse { target } {}

        juce::Point<float> local (juce::Point<float> p) const { return mouse.target.getLocalPoint (&editor, p); }
        void press (juce::Point<float> p) { mouse.press (local (p)); }
        void dragTo (juce::Point<float> p) { mouse.dragTo (local (p)); }
        void release (juce::Point<float> p, bool dragged) { mouse.release (local (p), dragged); }
        // Press at from, move in steps to to and release there.
        void drag (juce::Point<float> from, juce::Point<float> to, int steps = 6)
        {
            press (from);
            for (int i = 1; i <= steps; ++i)
                dragTo (from + (to - from) * ((float) i / (float) steps));
            release (to, true);
        }
    };

    // On a whole pixel, as a real pointer is.
    juce::Point<float> plateCentre (MoonforgeEditor& e, int slot)
    {
        return e.designToComponent (e.slots[(size_t) slot]->plateRect).getCentre().roundToInt().toFloat();
    }

    float knob (facetest::OpenFace& face, int slot, int k) { return face.value (getKnobParameterId (slot, k)); }

    // The knob memory the state keeps for a module in a slot: "" when there is none.
    juce::String memoryOf (MoonforgeProcessor& p, int slot, int module)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (xml == nullptr)
            return {};
        const auto tree = juce::ValueTree::fromXml (*xml);
        return tree.getChildWithName (statetree::memoryType).getProperty (getKnobMemoryKey (slot, module)).toString();
    }

    bool keyOnPlate (MoonforgeEditor& e, int slot, const juce::KeyPress& key)
    {
        return e.slots[(size_t) slot]->plate.keyPressed (key);
    }
}

// A plate dragged onto another slot of its family swaps the two modules with their knobs
// and In switches; the routes stay as they were.
TEST (PlateDrag, DroppingOnASlotOfTheFamilySwapsTheModules)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& p = face.processor;
    p.setSlotModule (source2, 3);
    face.setParameter (getKnobParameterId (source1, 0), 0.2f);
    face.setParameter (getKnobParameterId (source2, 0), 0.9f);
    face.setParameter (getInParameterId (source2), 0.0f);
    const int route = p.addRoute (1, 1, 0.5f);
    const auto routeBefore = p.getRoute (route);
    face.settle();

    EditorMouse mouse (e, e.slots[source1]->plate);
    const auto from = plateCentre (e, source1), to = plateCentre (e, source2);
    mouse.press (from);
    mouse.dragTo (from + juce::Point<float> (20.0f, 0.0f));
    ASSERT_EQ (e.draggedSlot, source1);
    EXPECT_TRUE (e.dragVeil.isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (e.slots[source1].get()), e.getIndexOfChildComponent (&e.zoomVeil))
        << "the lifted plate lies over every layer of the face";
    EXPECT_LT (e.getIndexOfChildComponent (&e.dragVeil), e.getIndexOfChildComponent (&e.overlay))
        << "the veil lies just behind the overlay";
    mouse.dragTo (to);
    EXPECT_EQ (e.targetSlot, source2);
    mouse.release (to, true);

    EXPECT_EQ (e.draggedSlot, -1);
    EXPECT_FALSE (e.dragVeil.isVisible());
    EXPECT_TRUE (e.slots[source1]->offset.isOrigin());
    EXPECT_EQ (p.getSlotModule (source1), 3);
    EXPECT_EQ (p.getSlotModule (source2), 1);
    EXPECT_NEAR (knob (face, source1, 0), 0.9f, 1.0e-6f);
    EXPECT_NEAR (knob (face, source2, 0), 0.2f, 1.0e-6f);
    EXPECT_LT (face.value (getInParameterId (source1)), 0.5f) << "the In switch went with its module";
    EXPECT_GT (face.value (getInParameterId (source2)), 0.5f);
    EXPECT_EQ (p.getRoute (route).source, routeBefore.source);
    EXPECT_EQ (p.getRoute (route).destination, routeBefore.destination);
    EXPECT_EQ (e.slots[source1]->module, 3) << "both views rebuilt at once";
    EXPECT_EQ (e.slots[source2]->module, 1);
    ASSERT_FALSE (face.announcements.empty());
    EXPECT_EQ (face.announcements.back().first, "Source 2: GRUBWELL Saw Pit. Source 1: SPROCKLE Two-Cog.");
    EXPECT_EQ (face.announcements.back().second, Priority::high);

    // Onto an empty slot the module moves and leaves its own slot empty.
    EditorMouse second (e, e.slots[source2]->plate);
    second.drag (plateCentre (e, source2), plateCentre (e, source3));
    EXPECT_EQ (p.getSlotModule (source2), 0);
    EXPECT_EQ (p.getSlotModule (source3), 1);
    EXPECT_EQ (face.announcements.back().first, "Source 3: GRUBWELL Saw Pit. Source 2: Blank plate.");

    // A filter plate dropped on a source, or nowhere, comes back unchanged.
    EditorMouse filterMouse (e, e.slots[filter1]->plate);
    filterMouse.drag (plateCentre (e, filter1), plateCentre (e, source1));
    filterMouse.drag (plateCentre (e, filter1), e.designToComponent ({ 640.0f, 20.0f, 0.0f, 0.0f }).getPosition());
    EXPECT_EQ (p.getSlotModule (filter1), getHomeModule (filter1));
    EXPECT_EQ (p.getSlotModule (source1), 3);
    EXPECT_TRUE (e.slots[filter1]->offset.isOrigin());
}

// The bin takes the pointer within 75 design pixels of its centre and empties the slot.
TEST (PlateDrag, TheBinEmptiesTheSlotAtItsRim)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& p = face.processor;
    face.settle();

    EditorMouse mouse (e, e.slots[filter1]->plate);
    const auto rim = e.designToComponent ({ 120.0f + 75.0f, 430.0f, 0.0f, 0.0f }).getPosition();
    mouse.press (plateCentre (e, filter1));
    mouse.dragTo (rim + juce::Point<float> (1.0f, 0.0f));
    EXPECT_FALSE (e.overBin) << "76 pixels out";
    mouse.dragTo (rim);
    EXPECT_TRUE (e.overBin);
    mouse.release (rim, true);

    EXPECT_EQ (p.getSlotModule (filter1), 0);
    EXPECT_FALSE (e.overBin);
    EXPECT_EQ (e.status.lcdText, "BINNED SLURRIDGE Slop Valve");
    EXPECT_EQ (face.announcements.back().first, "Filter 1: SLURRIDGE Slop Valve binned.");
}

// A press that moves less than 4 pixels is a click: on an empty plate it opens the
// parts drawer. An empty plate cannot be lifted, nor a zoomed one.
TEST (PlateDrag, ShortMovesEmptyAndZoomedPlatesStayPut)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    face.settle();

    EditorMouse empty (e, e.slots[source2]->plate);
    const auto c = plateCentre (e, source2);
    empty.press (c);
    empty.dragTo (c + juce::Point<float> (3.0f, 0.0f));
    EXPECT_EQ (e.draggedSlot, -1);
    empty.release (c + juce::Point<float> (3.0f, 0.0f), false);
    EXPECT_EQ (e.partsDrawer.slot, source2) << "the click opened the drawer";
    e.partsDrawer.close (false);

    empty.press (c);
    empty.dragTo (c + juce::Point<float> (40.0f, 0.0f));
    EXPECT_EQ (e.draggedSlot, -1) << "nothing to lift";

    EditorMouse full (e, e.slots[source1]->plate);
    const auto d = plateCentre (e, source1);
    full.press (d);
    full.dragTo (d + juce::Point<float> (3.0f, 0.0f));
    EXPECT_EQ (e.draggedSlot, -1);
    full.release (d + juce::Point<float> (3.0f, 0.0f), false);
    EXPECT_FALSE (e.partsDrawer.isOpen()) << "a click on a module's plate opens nothing";

    e.zoomSlot (source1);
    ASSERT_EQ (e.zoomedSlot, source1);
    full.press (d);
    full.dragTo (d + juce::Point<float> (60.0f, 0.0f));
    EXPECT_EQ (e.draggedSlot, -1) << "the zoom must be closed first";
    full.release (d + juce::Point<float> (60.0f, 0.0f), true);

    // Escape on the focused plate ends a drag without dropping it.
    e.closeZoom();
    full.press (d);
    full.dragTo (plateCentre (e, source2));
    ASSERT_EQ (e.draggedSlot, source1);
    EXPECT_TRUE (keyOnPlate (e, source1, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (e.draggedSlot, -1);
    EXPECT_EQ (face.processor.getSlotModule (source2), 0);
    EXPECT_FALSE (keyOnPlate (e, source1, juce::KeyPress (juce::KeyPress::escapeKey))) << "no drag: the editor's";
}

// The plate's keys: Left and Right move the module along its family, Up and Down step
// through the family's modules, Return and Space open the drawer.
TEST (PlateDrag, TheKeyboardMovesAndStepsModules)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& p = face.processor;
    face.settle();
    const juce::KeyPress left (juce::KeyPress::leftKey), right (juce::KeyPress::rightKey);
    const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);

    EXPECT_TRUE (keyOnPlate (e, source1, left)) << "nothing to the left, still consumed";
    EXPECT_EQ (p.getSlotModule (source1), 1);

    EXPECT_TRUE (keyOnPlate (e, source1, juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (p.getSlotModule (source1), 0);
    EXPECT_EQ (p.getSlotModule (source2), 1);
    EXPECT_TRUE (e.slots[source2]->plate.hasKeyboardFocus (false)) << "the focus follows the module";
    EXPECT_EQ (face.announcements.back().first, "GRUBWELL Saw Pit moved to Source 2");

    EXPECT_TRUE (keyOnPlate (e, source2, right));
    EXPECT_TRUE (keyOnPlate (e, source3, right)) << "Source 3 has no neighbour on the right";
    EXPECT_EQ (p.getSlotModule (source3), 1);
    EXPECT_TRUE (keyOnPlate (e, source1, right)) << "an empty plate moves nothing";
    EXPECT_EQ (p.getSlotModule (source2), 0);

    EXPECT_TRUE (keyOnPlate (e, source1, up));
    EXPECT_EQ (p.getSlotModule (source1), 5) << "Up from the blank plate: the last source";
    EXPECT_EQ (face.announcements.back().first, "Source 1: SOOTBIN Hiss Box");
    EXPECT_TRUE (keyOnPlate (e, source1, down));
    EXPECT_EQ (p.getSlotModule (source1), 0);
    EXPECT_EQ (face.announcements.back().first, "Source 1: Blank plate");
    EXPECT_TRUE (keyOnPlate (e, source1, down));
    EXPECT_EQ (p.getSlotModule (source1), 1);
    EXPECT_EQ (e.slots[source1]->module, 1);

    EXPECT_TRUE (keyOnPlate (e, mod1, left)) << "Mod 1 with Left";
    EXPECT_EQ (p.getSlotModule (mod1), getHomeModule (mod1));

    EXPECT_TRUE (keyOnPlate (e, filter2, juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (e.partsDrawer.slot, filter2);
    EXPECT_FALSE (keyOnPlate (e, filter2, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (keyOnPlate (e, filter2, juce::KeyPress ('a')));

    // The screen reader's press opens the drawer too.
    e.partsDrawer.close (false);
    auto handler = e.slots[filter1]->plate.createAccessibilityHandler();
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (e.partsDrawer.slot, filter1);
}

// The knobs a module leaves with are remembered: a swap carries them along, a module
// binned and put back from the drawer comes back with them.
TEST (PlateDrag, KnobMemoryOutlivesASwapAndABinAndRefill)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& p = face.processor;
    face.setParameter (getKnobParameterId (source1, 1), 0.125f);
    face.settle();

    EditorMouse mouse (e, e.slots[source1]->plate);
    mouse.drag (plateCentre (e, source1), plateCentre (e, source2));
    ASSERT_EQ (p.getSlotModule (source2), 1);
    EXPECT_NEAR (knob (face, source2, 1), 0.125f, 1.0e-6f);

    EditorMouse moved (e, e.slots[source2]->plate);
    moved.drag (plateCentre (e, source2), e.designToComponent ({ 120.0f, 430.0f, 0.0f, 0.0f }).getPosition());
    ASSERT_EQ (p.getSlotModule (source2), 0);
    const auto memory = juce::StringArray::fromTokens (memoryOf (p, source2, 1), " ", {});
    ASSERT_EQ (memory.size(), 8) << memoryOf (p, source2, 1);
    EXPECT_NEAR (memory[1].getFloatValue(), 0.125f, 1.0e-4f);

    e.openPartsDrawer (source2);
    int grubwell = -1;
    for (size_t i = 0; i < e.partsDrawer.entries.size(); ++i)
        if (e.partsDrawer.entries[i].module == 1)
            grubwell = (int) i;
    ASSERT_GE (grubwell, 0);
    e.putPart (grubwell, source2);
    EXPECT_EQ (p.getSlotModule (source2), 1);
    EXPECT_NEAR (knob (face, source2, 1), 0.125f, 1.0e-4f);
}

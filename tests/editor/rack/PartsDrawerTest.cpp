#include "../OpenFace.h"
#include "qk/MouseEvents.h"

#include "editor/rack/DrawerPart.h"
#include "editor/rack/ModuleTiles.h"
#include "editor/rack/SlotView.h"

#include "ParameterIds.h"
#include "Rack.h"

#include <gtest/gtest.h>

namespace
{
    using Priority = juce::AccessibilityHandler::AnnouncementPriority;

    constexpr int source1 = 0, source2 = 1, shaper = 3, filter2 = 5, mod1 = 6;

    int entryOf (const PartsDrawer& drawer, int module)
    {
        for (size_t i = 0; i < drawer.entries.size(); ++i)
            if (drawer.entries[i].module == module)
                return (int) i;
        return -1;
    }

    // An editor point in a tile's own pixels.
    juce::Point<float> onTile (MoonforgeEditor& e, int i, juce::Point<float> editorPoint)
    {
        return e.partsDrawer.tiles[(size_t) i]->getLocalPoint (&e, editorPoint);
    }

    juce::Point<float> tileCentre (MoonforgeEditor& e, int i)
    {
        return e.designToComponent (e.partsDrawer.tileRect (i)).getCentre().roundToInt().toFloat();
    }
}

// The drawer of a slot: a tile for every module of its family in the drawer's order and
// the empty bay last, laid out in the grid its plates fit, the current part focused.
TEST (PartsDrawer, OpensWithTheFamilysModulesAndTheEmptyBay)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& d = e.partsDrawer;
    e.setRoutingView (true);

    e.openPartsDrawer (source2);
    EXPECT_FALSE (e.routingView) << "the drawer leaves the routing view";
    ASSERT_TRUE (d.isOpen() && d.isVisible());
    ASSERT_EQ (d.entries.size(), 6u);
    const char* names[] = { "GRUBWELL", "MOTHPANE", "SPROCKLE", "SOOTBIN", "TWANGERY", "EMPTY" };
    const int modules[] = { 1, 2, 3, 5, 4, -1 };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (d.entries[i].name, names[i]);
        EXPECT_EQ (d.entries[i].module, modules[i]) << names[i];
        EXPECT_EQ (d.entries[i].artKey.isEmpty(), i == 5) << names[i];
    }
    EXPECT_TRUE (d.entries[5].isEmptyBay);
    EXPECT_EQ (d.columns, 1);
    EXPECT_NEAR (d.plateScale, (764.5f - 50.0f) / (6.0f * 187.0f), 1.0e-4f);
    EXPECT_EQ (d.getTitle(), "Parts drawer: SOURCES");
    EXPECT_TRUE (d.tiles[5]->hasKeyboardFocus (false)) << "the blank slot's part is the empty bay";
    EXPECT_EQ (face.announcements.back().first, "Parts drawer, sources for Source 2: 5 modules and the empty bay.");
    EXPECT_EQ (face.announcements.back().second, Priority::high);
    EXPECT_EQ (d.tiles[0]->getTitle(), "GRUBWELL Saw Pit");
    EXPECT_EQ (d.tiles[5]->getTitle(), "Empty bay");
    EXPECT_EQ (d.tiles[5]->getDescription(), "Takes the module out of Source 2.");

    // The tiles sit on their design rectangles inside the drawer.
    const auto tile = e.designToComponent (d.tileRect (2)) - d.getPosition().toFloat();
    EXPECT_EQ (d.tiles[2]->getBounds(), tile.toNearestInt());

    e.openPartsDrawer (mod1);
    EXPECT_EQ (d.columns, 2);
    EXPECT_FLOAT_EQ (d.plateScale, 1.0f);
    EXPECT_TRUE (d.tiles[(size_t) entryOf (d, getHomeModule (mod1))]->hasKeyboardFocus (false));

    e.openPartsDrawer (shaper);
    EXPECT_EQ (d.columns, 1);
    EXPECT_FLOAT_EQ (d.plateScale, 1.0f);
    EXPECT_EQ (d.entries.size(), 3u);
}

// A tile put in by a click, a key or the screen reader's press; the arrows move through
// the drawer without wrapping; Escape closes it onto the slot's plate.
TEST (PartsDrawer, PutsATileByClickKeyOrPress)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& d = e.partsDrawer;
    auto& p = face.processor;
    face.settle();

    e.openPartsDrawer (source2);
    const int mothpane = entryOf (d, 2);
    qktest::Mouse mouse { *d.tiles[(size_t) mothpane] };
    const auto c = onTile (e, mothpane, tileCentre (e, mothpane));
    mouse.press (c);
    EXPECT_EQ (e.status.lcdText, "MOTHPANE Glass Table");
    mouse.dragTo (c + juce::Point<float> (3.0f, 2.0f));
    EXPECT_EQ (e.draggedPart, -1) << "3.6 pixels is still a click";
    mouse.release (c + juce::Point<float> (3.0f, 2.0f));
    EXPECT_EQ (p.getSlotModule (source2), 2);
    EXPECT_FALSE (d.isOpen() || d.isVisible());
    EXPECT_TRUE (e.slots[source2]->plate.hasKeyboardFocus (false));
    EXPECT_EQ (e.slots[source2]->module, 2);
    EXPECT_EQ (face.announcements.back().first, "Source 2: MOTHPANE Glass Table");

    // Keys: the focus starts on the current part and stops at either end.
    e.openPartsDrawer (source2);
    ASSERT_TRUE (d.tiles[(size_t) mothpane]->hasKeyboardFocus (false));
    EXPECT_TRUE (d.tiles[(size_t) mothpane]->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (d.tiles[0]->hasKeyboardFocus (false));
    EXPECT_TRUE (d.tiles[0]->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (d.tiles[0]->hasKeyboardFocus (false)) << "no wrap at the first tile";
    d.focusTile (5);
    EXPECT_TRUE (d.tiles[5]->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (d.tiles[5]->hasKeyboardFocus (false)) << "no wrap at the last tile";
    EXPECT_FALSE (d.tiles[5]->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (d.isOpen());
    EXPECT_TRUE (d.tiles[5]->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (p.getSlotModule (source2), 0);
    EXPECT_EQ (face.announcements.back().first, "Source 2: Blank plate");

    // The empty bay into a slot already empty changes nothing but still closes the drawer.
    e.openPartsDrawer (source2);
    const auto announced = face.announcements.size();
    auto press = d.tiles[5]->createAccessibilityHandler();
    EXPECT_TRUE (press->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (p.getSlotModule (source2), 0);
    EXPECT_FALSE (d.isOpen());
    EXPECT_GT (face.announcements.size(), announced);
    EXPECT_EQ (face.announcements.back().first, "Source 2: Blank plate");

    // Escape closes the drawer and gives the focus back to the plate.
    e.openPartsDrawer (filter2);
    EXPECT_TRUE (d.tiles[0]->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.isOpen());
    EXPECT_TRUE (e.slots[filter2]->plate.hasKeyboardFocus (false));
}

// A tile dragged 4 pixels becomes a part drag: the ghost follows the pointer inside the
// face, the drag veil lies under the drawer, and the drop puts the part into the slot of
// the family under the ghost, the drawer's own slot included.
TEST (PartsDrawer, ADraggedTileFillsTheSlotItIsDroppedOn)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& d = e.partsDrawer;
    auto& p = face.processor;
    face.settle();

    e.openPartsDrawer (source2);
    const int sprockle = entryOf (d, 3);
    auto& tile = *d.tiles[(size_t) sprockle];
    qktest::Mouse mouse { tile };
    const auto start = tileCentre (e, sprockle);
    mouse.press (onTile (e, sprockle, start));
    mouse.dragTo (onTile (e, sprockle, start + juce::Point<float> (4.0f, 0.0f)));
    ASSERT_EQ (e.draggedPart, sprockle);
    EXPECT_TRUE (e.ghost.isVisible());
    EXPECT_TRUE (e.dragVeil.isVisible());
    EXPECT_EQ (e.getIndexOfChildComponent (&e.dragVeil) + 1, e.getIndexOfChildComponent (&d)) << "just behind the drawer";
    EXPECT_GT (e.getIndexOfChildComponent (&e.ghost), e.getIndexOfChildComponent (&d));
    EXPECT_FLOAT_EQ (e.ghostRect.getWidth(), e.slots[source2]->plateRect.getWidth()) << "the ghost has the plate's size";

    // Past the right edge the ghost stops at the face's edge.
    mouse.dragTo (onTile (e, sprockle, { 5000.0f, start.y }));
    EXPECT_FLOAT_EQ (e.ghostRect.getRight(), 1280.0f);

    const auto target = e.designToComponent (e.slots[source1]->plateRect).getCentre().roundToInt().toFloat();
    mouse.dragTo (onTile (e, sprockle, target));
    EXPECT_EQ (e.targetSlot, source1) << "another slot of the family than the drawer's";
    mouse.release (onTile (e, sprockle, target), true);
    EXPECT_EQ (p.getSlotModule (source1), 3);
    EXPECT_EQ (p.getSlotModule (source2), 0);
    EXPECT_EQ (e.draggedPart, -1);
    EXPECT_FALSE (e.ghost.isVisible() || e.dragVeil.isVisible());
    EXPECT_FALSE (d.isOpen());

    // Dropped nowhere, the drawer stays open and nothing changes.
    e.openPartsDrawer (source2);
    qktest::Mouse again { *d.tiles[0] };
    const auto first = tileCentre (e, 0);
    again.press (onTile (e, 0, first));
    const auto nowhere = e.designToComponent ({ 640.0f, 10.0f, 0.0f, 0.0f }).getPosition();
    again.dragTo (onTile (e, 0, nowhere));
    EXPECT_EQ (e.targetSlot, -1);
    again.release (onTile (e, 0, nowhere), true);
    EXPECT_TRUE (d.isOpen());
    EXPECT_EQ (p.getSlotModule (source2), 0);

    // Onto the drawer's own slot it goes in as by a click.
    qktest::Mouse own { *d.tiles[0] };
    own.press (onTile (e, 0, first));
    const auto home = e.designToComponent (e.slots[source2]->plateRect).getCentre().roundToInt().toFloat();
    own.dragTo (onTile (e, 0, home));
    own.release (onTile (e, 0, home), true);
    EXPECT_EQ (p.getSlotModule (source2), 1);
}

// A name the drawer lists before the catalogue knows it gives a tile without sound: it
// says so and cannot be put in or dragged.
TEST (PartsDrawer, AModuleWithoutSoundStaysOut)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& d = e.partsDrawer;
    auto& p = face.processor;

    e.openPartsDrawer (source2);
    d.entries[0] = { "FUTUREBOX", {}, -1, false };
    d.tiles[0] = std::make_unique<DrawerPart> (d, e, 0);
    d.addAndMakeVisible (*d.tiles[0]);
    d.resized();
    EXPECT_EQ (d.tiles[0]->getTitle(), "FUTUREBOX, no sound yet");

    e.putPart (0, source2);
    EXPECT_EQ (p.getSlotModule (source2), 0);
    EXPECT_TRUE (d.isOpen());
    EXPECT_EQ (e.status.lcdText, "FUTUREBOX NO SOUND YET");
    EXPECT_EQ (face.announcements.back().first, "FUTUREBOX has no sound yet.");

    qktest::Mouse mouse { *d.tiles[0] };
    const auto c = onTile (e, 0, tileCentre (e, 0));
    mouse.press (c);
    mouse.dragTo (c + juce::Point<float> (60.0f, 0.0f));
    EXPECT_EQ (e.draggedPart, -1) << "no drag, no ghost";
    EXPECT_FALSE (e.ghost.isVisible());

    // Its tag sits across the lower fifth of the tile.
    const juce::Rectangle<float> area { 0.0f, 0.0f, 229.0f, 187.0f };
    const auto tag = noSoundTagBox (area, 1.0f);
    EXPECT_FLOAT_EQ (tag.getY(), 0.8f * 187.0f);
    EXPECT_LE (tag.getHeight(), 0.13f * 187.0f);
}

// The current part's amber outline is read from the processor at each paint: a module
// changed behind the drawer's back moves it at the next repaint.
TEST (PartsDrawer, TheCurrentOutlineFollowsTheProcessor)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& d = e.partsDrawer;
    e.openPartsDrawer (source1);
    // Without the focus glow, which lies over the tile's edge.
    juce::Component::unfocusAllComponents();

    // The outline's line runs 1.5 + 1.25 pixels in from the tile's edge, at mid-height.
    auto outlined = [&] (int i)
    {
        auto& tile = *d.tiles[(size_t) i];
        juce::Image image (juce::Image::ARGB, tile.getWidth(), tile.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            tile.paintEntireComponent (g, false);
        }
        const auto c = image.getPixelAt (2, tile.getHeight() / 2);
        return c.getRed() > 200 && c.getGreen() > 120 && c.getBlue() < 120;
    };

    const int grubwell = entryOf (d, 1), sootbin = entryOf (d, 5);
    EXPECT_TRUE (outlined (grubwell));
    EXPECT_FALSE (outlined (sootbin));
    face.setParameter (getTypeParameterId (source1), 5.0f / 31.0f);
    ASSERT_EQ (face.processor.getSlotModule (source1), 5);
    EXPECT_FALSE (outlined (grubwell));
    EXPECT_TRUE (outlined (sootbin));
}

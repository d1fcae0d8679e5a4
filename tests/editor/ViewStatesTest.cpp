#include "OpenFace.h"
#include "qk/MouseEvents.h"

#include "ParameterIds.h"
#include "TemporaryUserFolder.h"

#include <gtest/gtest.h>

namespace
{
    using Priority = juce::AccessibilityHandler::AnnouncementPriority;

    bool escape (MoonforgeEditor& editor)
    {
        return editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    struct ShiftHeld
    {
        ShiftHeld() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier; }
        ~ShiftHeld() { juce::ModifierKeys::currentModifiers = {}; }
    };
}

// The Routes key switches between the play and the routing view: the cables and the
// route list come with it, and leaving gives the focus back to the Routes key.
TEST (ViewStates, TheRoutesKeySwitchesTheRoutingView)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    e.presetDrawer.open();

    e.routesKey.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (e.routingView);
    EXPECT_TRUE (e.cableLayer.isVisible());
    EXPECT_TRUE (e.routePanel.isOpen && e.routePanel.isVisible());
    EXPECT_EQ (e.routePanel.getBounds(), juce::Rectangle<int> (6, 4, 286, 834));
    EXPECT_FALSE (e.presetDrawer.isOpen) << "the routing view closes the preset drawer";
    EXPECT_GT (e.getIndexOfChildComponent (&e.cableLayer), e.getIndexOfChildComponent (&e.nextPresetKey))
        << "the cables lie over the face";
    ASSERT_FALSE (face.announcements.empty());
    EXPECT_EQ (face.announcements.back().first, "Routing view. Cables and the route list are shown.");
    EXPECT_EQ (face.announcements.back().second, Priority::medium);

    e.routesKey.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (e.routingView);
    EXPECT_FALSE (e.cableLayer.isVisible());
    EXPECT_FALSE (e.routePanel.isOpen || e.routePanel.isVisible());
    EXPECT_TRUE (e.routesKey.hasKeyboardFocus (false));
    EXPECT_EQ (face.announcements.back().first, "Play view.");

    // Setting the view it is in does nothing.
    const auto said = face.announcements.size();
    e.setRoutingView (false);
    EXPECT_EQ (face.announcements.size(), said);
}

// Escape backs out one state per press: zoom, parts drawer, preset drawer, cable drag,
// socket card, routing view; then it is not the face's.
TEST (ViewStates, EscapeBacksOutOneStateAtATime)
{
    facetest::OpenFace face;
    auto& e = *face.editor;

    // Every state at once, each set as its own Part sets it, to see the order.
    e.setRoutingView (true);
    e.cableLayer.card.setVisible (true);
    e.cableLayer.mode = 1;
    e.presetDrawer.open();
    e.partsDrawer.slot = 4;
    e.partsDrawer.setVisible (true);
    e.zoomedSlot = 6;
    e.zoomVeil.setVisible (true);

    EXPECT_TRUE (escape (e));
    EXPECT_EQ (e.zoomedSlot, -1);
    EXPECT_FALSE (e.zoomVeil.isVisible());
    EXPECT_TRUE (e.partsDrawer.isOpen());

    EXPECT_TRUE (escape (e));
    EXPECT_FALSE (e.partsDrawer.isOpen() || e.partsDrawer.isVisible());
    EXPECT_EQ (e.cableLayer.mode, 1);

    EXPECT_TRUE (escape (e));
    EXPECT_FALSE (e.presetDrawer.isOpen);
    EXPECT_TRUE (e.presetKey.hasKeyboardFocus (false));

    EXPECT_TRUE (escape (e));
    EXPECT_EQ (e.cableLayer.mode, 0) << "the cable drag ends";
    EXPECT_FALSE (e.cableLayer.isSocketCardVisible()) << "ending a drag also closes the card";
    EXPECT_TRUE (e.routingView);

    e.cableLayer.card.setVisible (true);
    EXPECT_TRUE (escape (e));
    EXPECT_FALSE (e.cableLayer.isSocketCardVisible());
    EXPECT_TRUE (e.routingView);

    EXPECT_TRUE (escape (e));
    EXPECT_FALSE (e.routingView);

    EXPECT_FALSE (escape (e)) << "nothing left: the key is not the face's";
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('a')));
}

// The preset key opens and closes the browser; opened from the routing view it leaves
// that view first, and closed it gives the focus back to the key.
TEST (ViewStates, ThePresetKeyTogglesTheBrowser)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    e.setRoutingView (true);
    e.partsDrawer.slot = 1;
    e.partsDrawer.setVisible (true);

    e.togglePresetDrawer();
    EXPECT_TRUE (e.presetDrawer.isOpen && e.presetDrawer.isVisible());
    EXPECT_FALSE (e.routingView);
    EXPECT_FALSE (e.partsDrawer.isOpen());
    EXPECT_EQ (face.announcements.back().second, Priority::high);
    EXPECT_TRUE (face.announcements.back().first.startsWith ("Preset browser, "));

    e.togglePresetDrawer();
    EXPECT_FALSE (e.presetDrawer.isOpen || e.presetDrawer.isVisible());
    EXPECT_TRUE (e.presetKey.hasKeyboardFocus (false));
}

// A press anywhere outside an open parts drawer closes it, and the pressed control works
// as usual.
TEST (ViewStates, APressOutsideThePartsDrawerClosesIt)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    e.partsDrawer.slot = 2;
    e.partsDrawer.setVisible (true);

    qktest::Mouse inside { e.partsDrawer };
    e.mouseDown (inside.event ({ 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (e.partsDrawer.isOpen());

    qktest::Mouse onKnob { e.outputKnob.slider };
    e.mouseDown (onKnob.event ({ 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (e.partsDrawer.isOpen() || e.partsDrawer.isVisible());
}

// The arrows at the ends of the LCD step through the browser's list, open or not, and
// wrap round; with Shift they jump to the first preset of the next category that has
// presets.
TEST (ViewStates, ThePresetArrowsStepThroughTheList)
{
    TemporaryUserFolder home;
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto& d = e.presetDrawer;
    auto current = [&] { return face.processor.getPresetBookkeeping().factoryIndex; };
    ASSERT_EQ (current(), 0);

    // The keys walk the browser's list in its sorted order, which the first step builds.
    e.nextPresetKey.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (d.rowsBuilt);
    const int count = (int) d.visibleRows.size();
    ASSERT_EQ (count, MoonforgeProcessor::getNumFactoryPresets());
    const auto indexAt = [&] (int position) { return d.rows[(size_t) d.visibleRows[(size_t) ((position + count) % count)]].factoryIndex; };
    int start = 0;
    while (indexAt (start) != 0)
        ++start;
    EXPECT_EQ (current(), indexAt (start + 1));

    const struct
    {
        int direction;
        int position;
    } steps[] = { { 1, 2 }, { -1, 1 }, { -1, 0 }, { -1, -1 }, { 1, 0 } };
    for (auto& step : steps)
    {
        (step.direction < 0 ? e.prevPresetKey : e.nextPresetKey).triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        const int expected = indexAt (start + step.position);
        EXPECT_EQ (current(), expected);
        EXPECT_EQ (e.status.lcdText, MoonforgeProcessor::getFactoryPresetName (expected)) << "shown at once";
    }
    EXPECT_FALSE (d.isOpen);

    // Shift and the next key: the first preset of the category after the current one's.
    const auto firstCategory = MoonforgeProcessor::getFactoryPresetCategory (current());
    {
        ShiftHeld shift;
        e.nextPresetKey.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    const auto category = MoonforgeProcessor::getFactoryPresetCategory (current());
    EXPECT_NE (category, firstCategory);
    EXPECT_EQ (d.categoryFilter, category);
    EXPECT_EQ (current(), indexAt (0)) << "the first of its category";

    // The list is narrowed to that category: the next key stays in it.
    e.nextPresetKey.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (MoonforgeProcessor::getFactoryPresetCategory (current()), category);
}

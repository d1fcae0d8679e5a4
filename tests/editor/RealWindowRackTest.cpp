#include "RealWindow.h"
#include "../facehost/RackRender.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int source1 = 0, source2 = 1, filter1 = 4;

    int slotModule (facetest::RealWindow& window, int slot)
    {
        return window.ask ("slot " + juce::String (slot)).value_or ("-1").getIntValue();
    }

    // The screen bounds of the first component of the face with that title.
    juce::Rectangle<int> screenBounds (facetest::RealWindow& window, const juce::String& title)
    {
        const auto answer = juce::StringArray::fromTokens (window.ask ("bounds " + title).value_or (""), " ", {});
        if (answer.size() < 4)
            return {};
        return { answer[0].getIntValue(), answer[1].getIntValue(), answer[2].getIntValue(), answer[3].getIntValue() };
    }
}

// The rack rearranged with real X drags: a module dragged from the parts drawer fills an
// empty slot, a source plate dragged onto the other swaps the two with their knobs and
// In switches (the routes stay), a filter plate dropped on the bin empties its slot; the
// instrument then sounds the rack the face shows.
TEST (RealWindow, PlatesAndPartsRearrangeTheRack)
{
    if (! facetest::RealWindow::isAvailable())
        GTEST_SKIP() << "this build found no Xvfb or xdotool";

    facetest::RealWindow window;
    ASSERT_TRUE (window.open()) << window.getError();
    ASSERT_EQ (slotModule (window, source2), 0) << "a fresh rack's second source is empty";
    auto plateCentre = [&] (const char* key) { return window.designToScreen (window.designRect (key).getCentre()); };
    // Plates are grabbed by their name, where no knob or key lies.
    auto plateGrip = [&] (const char* key) { return window.designToScreen (window.designRect (key).getTopLeft().translated (60.0f, 12.0f)); };

    // A click on the empty plate opens its drawer; SPROCKLE dragged out of it fills the slot.
    ASSERT_TRUE (window.click (plateCentre ("slotSource2"))) << window.getError();
    juce::Rectangle<int> tile;
    ASSERT_TRUE (window.waitUntil ([&] { return ! (tile = screenBounds (window, "SPROCKLE Two-Cog")).isEmpty(); }))
        << "the drawer shows the source tiles";
    ASSERT_TRUE (window.drag (tile.getCentre(), plateCentre ("slotSource2"), 12)) << window.getError();
    EXPECT_TRUE (window.waitUntil ([&] { return slotModule (window, source2) == 3; })) << "read " << slotModule (window, source2);
    EXPECT_TRUE (window.screenshot ("real-window-drawer-filled")) << window.getError();

    // Knobs, In switches and a route to swap across.
    ASSERT_TRUE (window.setParameter (getKnobParameterId (source1, 0), 0.2f));
    ASSERT_TRUE (window.setParameter (getKnobParameterId (source2, 0), 0.9f));
    ASSERT_TRUE (window.setParameter (getInParameterId (source2), 0.0f));
    ASSERT_TRUE (window.setParameter (getRouteSourceParameterId (0), 0.5f));
    const float routeSource = window.parameter (getRouteSourceParameterId (0));
    const float routeDestination = window.parameter (getRouteDestinationParameterId (0));

    ASSERT_TRUE (window.drag (plateGrip ("slotSource1"), plateGrip ("slotSource2"), 12)) << window.getError();
    EXPECT_TRUE (window.waitUntil ([&] { return slotModule (window, source1) == 3 && slotModule (window, source2) == 1; }))
        << "read " << slotModule (window, source1) << " and " << slotModule (window, source2);
    EXPECT_NEAR (window.parameter (getKnobParameterId (source1, 0)), 0.9f, 1.0e-6f);
    EXPECT_NEAR (window.parameter (getKnobParameterId (source2, 0)), 0.2f, 1.0e-6f);
    EXPECT_LT (window.parameter (getInParameterId (source1)), 0.5f);
    EXPECT_GT (window.parameter (getInParameterId (source2)), 0.5f);
    EXPECT_EQ (window.parameter (getRouteSourceParameterId (0)), routeSource) << "the routes are not the plates'";
    EXPECT_EQ (window.parameter (getRouteDestinationParameterId (0)), routeDestination);

    ASSERT_NE (slotModule (window, filter1), 0);
    ASSERT_TRUE (window.drag (plateGrip ("slotFilter1"), window.designToScreen ({ 120.0f, 430.0f }), 12)) << window.getError();
    EXPECT_TRUE (window.waitUntil ([&] { return slotModule (window, filter1) == 0; })) << "binned";
    EXPECT_TRUE (window.screenshot ("real-window-rack-rearranged")) << window.getError();

    // The host renders the rack it holds; a processor given the host's state renders the same.
    const auto rendered = window.ask ("render");
    ASSERT_TRUE (rendered.has_value()) << window.getError();
    const auto state = window.ask ("saved");
    ASSERT_TRUE (state.has_value()) << window.getError();
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (*state));
    MoonforgeProcessor copy;
    copy.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (copy.getSlotModule (source1), 3);
    EXPECT_EQ (copy.getSlotModule (filter1), 0);
    const double rms = rendered->getDoubleValue();
    EXPECT_GT (rms, 1.0e-3) << "the rack sounds";
    EXPECT_NEAR (rms, facetest::renderNoteRms (copy), 1.0e-3 * rms) << "and sounds as its state says";
}

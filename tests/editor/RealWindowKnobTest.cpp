#include "RealWindow.h"

#include "ParameterIds.h"
#include "qk/widgets/Knob.h"

#include <gtest/gtest.h>

// A knob of the face turned with real X input: a drag moves its parameter by one full
// range per 250 pixels (up and right add), a wheel notch by the framework's 0.15 of the
// range per unit of wheel travel (50/256 of a unit a notch on X), an arrow key by 1 % of
// the range, and a double-click returns it to its default. The velocity knob's range is
// 0..1 and linear, so its parameter moves exactly as its slider does; at scale 1 its cap
// needs no correction, so a screen pixel is a slider pixel.
TEST (RealWindow, AFaceKnobTurnsByDragWheelAndKeys)
{
    if (! facetest::RealWindow::isAvailable())
        GTEST_SKIP() << "this build found no Xvfb or xdotool";

    facetest::RealWindow window;
    ASSERT_TRUE (window.open()) << window.getError();
    ASSERT_FLOAT_EQ (window.getEditorScale(), 1.0f);

    const juce::String id = paramid::ampVelocity;
    const float start = window.parameter (id);
    ASSERT_NEAR (start, 0.5f, 1.0e-6f) << "the default";

    const auto cap = window.designToScreen (window.designRect ("knobVel").getCentre());
    const float perPixel = 1.0f / (float) qk::Knob::kDragPixelsForFullRange;
    float expected = start;
    auto reaches = [&] (float value)
    {
        const bool reached = window.waitUntil ([&] { return std::abs (window.parameter (id) - value) < 1.0e-5f; });
        return reached ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << "expected " << value << ", read " << window.parameter (id);
    };

    ASSERT_TRUE (window.drag (cap, cap.translated (0, -60))) << window.getError();
    expected += 60.0f * perPixel;
    EXPECT_TRUE (reaches (expected)) << "60 pixels up";

    ASSERT_TRUE (window.drag (cap, cap.translated (25, 0))) << window.getError();
    expected += 25.0f * perPixel;
    EXPECT_TRUE (reaches (expected)) << "25 pixels right";

    // The drag gave the knob the keyboard focus.
    EXPECT_EQ (window.ask ("focused").value_or ("?"), "Amp velocity");

    const float notch = 0.15f * 50.0f / 256.0f;
    ASSERT_TRUE (window.wheel (cap, 1)) << window.getError();
    EXPECT_TRUE (reaches (expected + notch)) << "one notch up";
    ASSERT_TRUE (window.wheel (cap, -1)) << window.getError();
    EXPECT_TRUE (reaches (expected)) << "one notch down";

    ASSERT_TRUE (window.key ("Up")) << window.getError();
    expected += 0.01f;
    EXPECT_TRUE (reaches (expected)) << "the up key";
    ASSERT_TRUE (window.key ("Down")) << window.getError();
    ASSERT_TRUE (window.key ("Down")) << window.getError();
    expected -= 0.02f;
    EXPECT_TRUE (reaches (expected)) << "the down key twice";

    EXPECT_TRUE (window.screenshot ("real-window-knob-turned")) << window.getError();

    // A click on the plate beside the cap is not the knob's.
    const auto rect = window.designRect ("knobVel");
    ASSERT_TRUE (window.drag (window.designToScreen (rect.getTopLeft().translated (-3, -3)),
                              window.designToScreen (rect.getTopLeft().translated (-3, -50))));
    EXPECT_TRUE (reaches (expected)) << "a drag that starts off the cap turns nothing";

    ASSERT_TRUE (window.click (cap, 2)) << window.getError();
    EXPECT_TRUE (reaches (start)) << "a double-click returns the default";
}

/*
 * Checks a lamp that turns a state number and words into a description and a picture, and a
 * read-out that stays hidden and drops its text. The lamp's words are tested through return values
 * and getters, its look by sampling pixels of an off-screen image. One lamp goes through the drawn
 * look, a four-frame strip and a three-frame strip by a change of its kit pointer, so the drawn
 * cases have to come before a kit is set.
 */
#include "WidgetArt.h"

#include "qk/widgets/DevReadout.h"
#include "qk/widgets/Lamp.h"

#include <gtest/gtest.h>

namespace
{
    // The glow over the disc may move a channel by a rounding step.
    bool closeTo (juce::Colour a, juce::Colour b)
    {
        // The channels are promoted to int before the subtraction, so a negative difference is
        // possible and abs is needed. Alpha gets no tolerance.
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
            && std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
    }
}

TEST (Lamp, SaysItsStateOnceAndTakesNoClicks)
{
    qk::Lamp lamp ("Sequencer");
    EXPECT_EQ (lamp.getTitle(), "Sequencer");
    EXPECT_EQ (lamp.getDescription(), "Sequencer: off");
    // Both start as true, so a false afterwards must have been written by the call.
    bool takesClicks = true, childrenTakeClicks = true;
    lamp.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);
    EXPECT_EQ (lamp.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::staticText);

    // The result tells whether the number or the words differ from what the lamp holds; a change
    // in either one is enough.
    EXPECT_TRUE (lamp.setState (2, "running"));
    EXPECT_EQ (lamp.getState(), 2);
    EXPECT_EQ (lamp.getDescription(), "Sequencer: running");
    EXPECT_FALSE (lamp.setState (2, "running")) << "the same state and words again: no event";
    EXPECT_TRUE (lamp.setState (2, "latched")) << "new words are news";
    // With the words left out, state 0 describes itself as "off", as a new lamp does.
    EXPECT_TRUE (lamp.setState (0));
    EXPECT_EQ (lamp.getDescription(), "Sequencer: off");
}

// States 0, 1 and 2 take their own frame and every other state the fourth, as far as
// the strip goes; the drawn lamp is outline, gold, green or accent.
TEST (Lamp, ShowsItsStateFromTheStripOrAsADisc)
{
    qk::Lamp lamp ("Lamp");
    lamp.setSize (32, 32);

    struct Case { int state; juce::Colour drawn; };
    // 7 and -1 lie on either side of the known states 0 to 2 and must look the same.
    const Case drawnCases[] { { 0, qk::Palette::outline }, { 1, qk::Palette::lampGold },
                              { 2, qk::Palette::lampGreen }, { 7, qk::Palette::accent }, { -1, qk::Palette::accent } };
    for (const auto& c : drawnCases)
    {
        lamp.setState (c.state, juce::String (c.state));
        EXPECT_TRUE (closeTo (qktest::centrePixel (lamp), c.drawn)) << "state " << c.state;

        // A lit lamp glows beyond its disc and ring, 1 px from the top edge of a 32 px lamp.
        const auto glow = qktest::paintedImage (lamp).getPixelAt (16, 1);
        // Only state 0 leaves this pixel untouched. The lit states cover it to about a quarter,
        // give or take 0.02, some 5 steps of 255.
        if (c.state == 0)
            EXPECT_TRUE (glow.isTransparent());
        else
            EXPECT_NEAR (glow.getFloatAlpha(), 0.25f, 0.02f) << "state " << c.state;
    }

    const std::vector<juce::Colour> frames { juce::Colours::red, juce::Colours::green, juce::Colours::blue,
                                             juce::Colours::yellow };
    // Takes the first count colours, so count may be at most 4, the length of the list.
    const auto strip = [&] (int count) {
        return qktest::WidgetArt::solidStrip ("lamp", { frames.begin(), frames.begin() + count });
    };

    // The document names four frames for the lamp; without that entry the shared defaults apply,
    // as in the three-frame case below.
    qktest::WidgetArt four ({ strip (4) }, R"({"frames": {"lamp": 4}})");
    lamp.kit = &four.kit;
    // Frames are flat colours and are compared exactly, so each pixel identifies its frame: state
    // 7 gives index 3, yellow.
    for (auto [state, frame] : { std::pair { 0, 0 }, { 1, 1 }, { 2, 2 }, { 7, 3 }, { -1, 3 } })
    {
        lamp.setState (state, juce::String (state));
        EXPECT_EQ (qktest::centrePixel (lamp), frames[(size_t) frame]) << "state " << state;
    }

    qktest::WidgetArt three ({ strip (3) });   // three frames, from the shared defaults
    lamp.kit = &three.kit;
    // State 7 asks for index 3, but the strip ends at index 2, so blue is shown.
    lamp.setState (7);
    EXPECT_EQ (qktest::centrePixel (lamp), frames[2]) << "no fourth frame: the last one";
}

TEST (DevReadout, IsHiddenSilentAndEmpty)
{
    qk::DevReadout readout;
    EXPECT_FALSE (readout.isVisible());
    EXPECT_FALSE (readout.isAccessible());
    bool takesClicks = true, childrenTakeClicks = true;
    readout.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);

    readout.setText ("voices 3");
    EXPECT_TRUE (readout.getText().isEmpty());
    // A size is needed for there to be a centre pixel; it stays transparent although text was set.
    readout.setSize (20, 20);
    EXPECT_TRUE (qktest::centrePixel (readout).isTransparent());
}

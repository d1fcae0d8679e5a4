/*
 * Paints an ArtButton into an image and reads pixels to see which strip frame, word or text colour
 * it chose. Each frame is a solid colour, so one pixel identifies it. The kit pointer is swapped
 * during a test to go from one set of art to another, or to none, where the button falls back to
 * its look.
 */
#include "WidgetArt.h"

#include "qk/LookAndFeel.h"
#include "qk/widgets/ArtButton.h"

#include <gtest/gtest.h>

namespace
{
    const std::vector<juce::Colour> kFrameColours { juce::Colours::red, juce::Colours::green, juce::Colours::blue };

    // The frame count must be from 1 to 3, since the colours are copied from the front of the list
    // above.
    qktest::WidgetArt::Set solidStrip (const juce::String& name, int frames)
    {
        return qktest::WidgetArt::solidStrip (name, { kFrameColours.begin(), kFrameColours.begin() + frames });
    }

    // Calls paintButton() directly, so hover and press are plain arguments and need no mouse
    // events; the toggle state is still read from the button.
    juce::Image paintedButton (qk::ArtButton& button, bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return image;
    }

    // Whether some pixel of the middle band is within a step of a colour.
    bool bandHolds (const juce::Image& image, juce::Colour colour)
    {
        // For a button 30 pixels high these are rows 10 to 19.
        for (int y = image.getHeight() / 3; y < image.getHeight() * 2 / 3; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The differences of the three channels are summed, and up to 6 in total passes as
                // rounding. Alpha is not compared.
                if (std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
                        + std::abs (c.getBlue() - colour.getBlue()) <= 6)
                    return true;
            }
        return false;
    }
}

// Two frames: up, down or on. Three frames: hovered takes the third.
TEST (ArtButton, FramesFollowPressToggleAndHover)
{
    qk::ArtButton button ("Latch");
    EXPECT_EQ (button.getTitle(), "Latch");
    EXPECT_EQ (button.getDescription(), "Latch");
    EXPECT_EQ (button.getWordIndex(), -1);
    button.setSize (80, 30);
    const auto corner = [] (const juce::Image& image) { return image.getPixelAt (2, 2); };

    qktest::WidgetArt two ({ solidStrip ("button", 2) });
    button.kit = &two.kit;
    EXPECT_EQ (corner (paintedButton (button, false, false)), kFrameColours[0]);
    EXPECT_EQ (corner (paintedButton (button, true, false)), kFrameColours[0]);
    // Down and toggled on share frame 1, so a latched button looks pressed after the mouse has
    // gone.
    EXPECT_EQ (corner (paintedButton (button, true, true)), kFrameColours[1]);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (corner (paintedButton (button, false, false)), kFrameColours[1]);
    button.setToggleState (false, juce::dontSendNotification);

    qktest::WidgetArt three ({ solidStrip ("button", 3) }, R"({"frames": {"button": 3}})");
    button.kit = &three.kit;
    EXPECT_EQ (corner (paintedButton (button, true, false)), kFrameColours[2]);
    // Press wins over hover: the third frame shows only while the button is hovered and not down.
    EXPECT_EQ (corner (paintedButton (button, true, true)), kFrameColours[1]);
    EXPECT_EQ (corner (paintedButton (button, false, false)), kFrameColours[0]);
}

// The word comes from the "words" strip when the button has one; otherwise the text is
// set in the text colour, or the background colour while the button is on.
TEST (ArtButton, DrawsItsWordOrItsText)
{
    qk::ArtButton button ("ON");
    button.setSize (80, 30);
    qktest::WidgetArt art ({ { "button", 20, 10, [] (juce::Graphics& g, float, float) { g.fillAll (juce::Colours::grey); } },
                             solidStrip ("words", 3) });
    button.kit = &art.kit;

    // Word 1 of 3 is the second cell of the "words" strip, green here, and it is drawn over the
    // middle of the grey button.
    button.setWord (1, 3);
    EXPECT_EQ (paintedButton (button, false, false).getPixelAt (40, 15), kFrameColours[1]);

    // An index of -1 means no word, so the button sets its own text although the strip is still in
    // the kit.
    button.setWord (-1, 3);
    const auto off = paintedButton (button, false, false);
    EXPECT_TRUE (bandHolds (off, qk::Palette::text));
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paintedButton (button, false, false);
    EXPECT_TRUE (bandHolds (on, qk::Palette::background));
    // The text changes colour with the state, so the off colour must be gone from the band, not
    // merely joined by the other.
    EXPECT_FALSE (bandHolds (on, qk::Palette::text));

    // Without button art: the look's button.
    qk::LookAndFeel look;
    button.setLookAndFeel (&look);
    button.kit = nullptr;
    // Turned off again, so that the look paints its normal background and not the one for a button
    // that is on.
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (paintedButton (button, false, false).getPixelAt (40, 4), qk::Palette::panel);
    // The look is declared after the button and so is destroyed first; the button must let go of
    // it before that.
    button.setLookAndFeel (nullptr);
}

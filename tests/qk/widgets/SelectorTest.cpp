/*
 * Checks a combo box that can step through its items on a click and can show its choice as a frame
 * of a picture strip. The first test drives it with mouse events and counts the change callbacks;
 * the second changes the selection silently and samples the centre pixel. Each strip frame has its
 * own flat colour, so a pixel tells which frame was drawn. One selector is kept through each test,
 * so later steps build on the selection left by earlier ones.
 */
#include "../MouseEvents.h"
#include "WidgetArt.h"

#include "qk/widgets/Selector.h"

#include <gtest/gtest.h>

namespace
{
    const std::vector<juce::Colour> kFrameColours { juce::Colours::red, juce::Colours::green, juce::Colours::blue,
                                                    juce::Colours::yellow };

    qktest::WidgetArt::Set solidStrip (const juce::String& name, int frames)
    {
        // Takes the colours from the front of the list, so frame i has colour i; frames may be at
        // most 4.
        return qktest::WidgetArt::solidStrip (name, { kFrameColours.begin(), kFrameColours.begin() + frames });
    }
}

TEST (Selector, CycleModeStepsRoundOnALeftClick)
{
    qk::Selector selector ("Rate", qk::Selector::cycleOnClick);
    EXPECT_EQ (selector.getTitle(), "Rate");
    EXPECT_EQ (selector.getDescription(), "Rate");
    EXPECT_TRUE (selector.getName().isEmpty());
    EXPECT_EQ (selector.getArtName(), "selector");

    qktest::Mouse mouse { selector };
    mouse.click ({ 5, 5 });
    EXPECT_EQ (selector.getSelectedItemIndex(), -1) << "no items, nothing to step to";

    // Item ids start at 1 because JUCE's combo box keeps 0 for "nothing selected"; the indices
    // checked here still start at 0.
    selector.addItemList ({ "1/4", "1/8", "1/16" }, 1);
    int changes = 0;
    // Set after the items are added, so the count covers only what happens from here on. No
    // message loop runs in this test, so the callback must arrive within the click.
    selector.onChange = [&] { ++changes; };

    mouse.click ({ 5, 5 });
    EXPECT_EQ (selector.getSelectedItemIndex(), 0) << "an empty selection steps to the first item";
    EXPECT_EQ (changes, 1) << "told at once";

    // A silent selection, so the count stays at 1. From index 2 of three items the next click goes
    // to 0.
    selector.setSelectedItemIndex (2, juce::dontSendNotification);
    mouse.click ({ 5, 5 });
    EXPECT_EQ (selector.getSelectedItemIndex(), 0) << "round from the last to the first";

    mouse.click ({ 5, 5 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (selector.getSelectedItemIndex(), 0) << "a right click does not step";
    // The two left clicks since the callback was set; the silent selection and the right click add
    // nothing.
    EXPECT_EQ (changes, 2);
}

// One frame per item: the documents' frame count when they give one, else the number of
// items; without the art, the combo box shows its own text.
TEST (Selector, ArtShowsTheChoiceAsAFrame)
{
    qk::Selector selector ("Rate", qk::Selector::menu);
    selector.setSize (60, 20);
    selector.addItemList ({ "a", "b", "c", "d" }, 1);
    EXPECT_FALSE (selector.hasArt());

    // The two strips differ in where their frame count comes from: three for "selector" from the
    // shared defaults, none given for "rates".
    qktest::WidgetArt art ({ solidStrip ("selector", 3), solidStrip ("rates", 4) });
    selector.setArtKit (&art.kit, "selector");
    EXPECT_TRUE (selector.hasArt());
    // The combo box's own text is made transparent so that it does not show over the picture.
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colours::transparentBlack);

    EXPECT_EQ (qktest::centrePixel (selector), kFrameColours[0]) << "nothing selected: the first frame";
    selector.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (qktest::centrePixel (selector), kFrameColours[1]);
    selector.setSelectedItemIndex (3, juce::dontSendNotification);
    // Index 3 is past the last of three frames, so index 2, blue, is drawn.
    EXPECT_EQ (qktest::centrePixel (selector), kFrameColours[2]) << "three frames in the shared defaults: the last";

    // The selection is still index 3; with four items the strip is cut into four frames and the
    // fourth, yellow, appears.
    selector.setArtKit (&art.kit, "rates");
    EXPECT_EQ (qktest::centrePixel (selector), kFrameColours[3]) << "no frame count in the documents: one frame per item";

    // A name the kit lacks must also undo the transparent text, or the selector would show neither
    // picture nor words.
    selector.setArtKit (&art.kit, "missing");
    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), qk::Palette::text);
}

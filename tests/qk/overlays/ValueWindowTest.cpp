#include "../widgets/WidgetArt.h"

#include "qk/overlays/ValueWindow.h"

#include <gtest/gtest.h>

TEST (ValueWindow, TextAndDescriptionChangeOnlyWhenTheyDiffer)
{
    qk::ValueWindow window ("Cutoff");
    EXPECT_EQ (window.getTitle(), "Cutoff");
    bool takesClicks = false, childrenTakeClicks = true;
    window.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_TRUE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);

    EXPECT_TRUE (window.setText ("1.20 kHz"));
    EXPECT_EQ (window.getText(), "1.20 kHz");
    EXPECT_EQ (window.getDescription(), "Cutoff: 1.20 kHz");
    EXPECT_FALSE (window.setText ("1.20 kHz")) << "nothing changed: no event, no repaint";

    // A spoken text replaces the shown one for screen readers only; changing just the
    // spoken text is a change.
    EXPECT_TRUE (window.setText ("1.20 kHz", "1200 hertz"));
    EXPECT_EQ (window.getText(), "1.20 kHz");
    EXPECT_EQ (window.getDescription(), "Cutoff: 1200 hertz");
    EXPECT_FALSE (window.setText ("1.20 kHz", "1200 hertz"));

    auto handler = window.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
}

// Drawn form: a dark rounded box with an outline; over panel art without a bezel the text
// sits on the panel; bezel art is stretched over the whole window.
TEST (ValueWindow, DrawsABoxTheBezelOrNothingBehindTheText)
{
    qk::ValueWindow window ("Level");
    window.setSize (60, 20);
    const auto boxColour = qk::Palette::background.darker (0.4f);

    EXPECT_EQ (qktest::paintedImage (window).getPixelAt (30, 2), boxColour);
    EXPECT_EQ (qktest::paintedImage (window).getPixelAt (0, 10), qk::Palette::outline) << "the outline on the left edge";

    qktest::WidgetArt panelOnly ({ qktest::WidgetArt::panel() });
    window.kit = &panelOnly.kit;
    EXPECT_TRUE (qktest::paintedImage (window).getPixelAt (30, 2).isTransparent());

    qktest::WidgetArt withBezel ({ qktest::WidgetArt::panel(), { "bezel", 4, 4, [] (juce::Graphics& g, float, float) {
                                      g.fillAll (juce::Colours::blue); } } });
    window.kit = &withBezel.kit;
    EXPECT_EQ (qktest::paintedImage (window).getPixelAt (1, 1), juce::Colours::blue);
    EXPECT_EQ (qktest::paintedImage (window).getPixelAt (58, 18), juce::Colours::blue);
}

// The text takes the middle 62 % of the height, in the text colour, or dimmed.
TEST (ValueWindow, TextIsDrawnInTheMiddleBandAndCanBeDimmed)
{
    qk::ValueWindow window ("Level");
    window.setSize (100, 40);
    window.setText ("MMMMMMMMMMMM");

    const auto brightestIn = [] (const juce::Image& image, int y0, int y1) {
        float best = 0.0f;
        for (int y = y0; y < y1; ++y)
            for (int x = 8; x < 92; ++x)
                best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());
        return best;
    };

    const auto lit = qktest::paintedImage (window);
    const float boxBrightness = qk::Palette::background.darker (0.4f).getBrightness();
    EXPECT_GT (brightestIn (lit, 10, 30), 0.8f) << "text in the band";
    EXPECT_NEAR (brightestIn (lit, 2, 7), boxBrightness, 0.01f) << "nothing above the band";

    window.setDimmed (true);
    EXPECT_TRUE (window.isDimmed());
    const float dim = brightestIn (qktest::paintedImage (window), 10, 30);
    EXPECT_LT (dim, brightestIn (lit, 10, 30));
    EXPECT_NEAR (dim, qk::Palette::textDim.getBrightness(), 0.05f);
}

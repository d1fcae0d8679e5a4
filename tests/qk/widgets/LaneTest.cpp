/*
 * Checks a bar display with a value and four markers: which moves it accepts, how it limits
 * positions to 0..1, and what it paints. The first two tests read the state back through getters;
 * the last paints off-screen and looks for exact colours. That last test keeps one lane
 * throughout, so the value, the bipolar mode and the marker set in earlier steps still hold when
 * the art is exchanged.
 */
#include "WidgetArt.h"

#include "qk/widgets/Lane.h"

#include <gtest/gtest.h>

namespace
{
    // The columns of the middle row that carry the bar's colour.
    juce::Range<int> barColumns (const juce::Image& image, juce::Colour bar)
    {
        // -1 stands for no match yet. Only exact matches count, so a column the bar covers in
        // part, and therefore blends, is left out.
        int first = -1, last = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, image.getHeight() / 2) == bar)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        // The end of a range is exclusive, hence last + 1; with no match the range is empty.
        return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
    }
}

TEST (Lane, IgnoresTinyMovesUnlessItHasSomethingToSay)
{
    qk::Lane lane ("Depth");
    EXPECT_EQ (lane.getTitle(), "Depth");
    EXPECT_EQ (lane.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::staticText);

    lane.setValue (0.5f);
    // A move of 0.0015 without words is dropped and 0.5 stays. The same move with words, below, is
    // taken, so the value and its description agree.
    lane.setValue (0.5015f);
    EXPECT_FLOAT_EQ (lane.getValue(), 0.5f);
    EXPECT_TRUE (lane.getDescription().isEmpty());

    lane.setValue (0.5015f, "50 percent");
    EXPECT_FLOAT_EQ (lane.getValue(), 0.5015f);
    EXPECT_EQ (lane.getDescription(), "Depth: 50 percent");

    lane.setValue (3.0f);
    EXPECT_FLOAT_EQ (lane.getValue(), 1.0f);
    lane.setValue (-1.0f);
    EXPECT_FLOAT_EQ (lane.getValue(), 0.0f);
}

TEST (Lane, KeepsFourMarkers)
{
    qk::Lane lane ("Depth");
    // The position is limited like the value: 1.5 is stored as 1.0.
    lane.setMarker (1, 1.5f, juce::Colours::red, "peak");
    EXPECT_TRUE (lane.getMarkers()[1].visible);
    EXPECT_FLOAT_EQ (lane.getMarkers()[1].position, 1.0f);
    EXPECT_EQ (lane.getMarkers()[1].label, "peak");

    // Valid indices are 0 to 3. One on either side is ignored, and neither may spill over into a
    // neighbouring marker.
    lane.setMarker (4, 0.5f, juce::Colours::red, "past the end");
    lane.setMarker (-1, 0.5f, juce::Colours::red, "before the start");
    for (int i : { 0, 2, 3 })
        EXPECT_FALSE (lane.getMarkers()[(size_t) i].visible) << i;

    // Clearing resets the label as well as the visibility.
    lane.clearMarkers();
    EXPECT_FALSE (lane.getMarkers()[1].visible);
    EXPECT_TRUE (lane.getMarkers()[1].label.isEmpty());
}

// A 120 x 20 lane: the bar area starts 4.4 px in and is 111.2 px long.
TEST (Lane, FillsFromTheLeftOrFromTheMiddle)
{
    qk::Lane lane ("Depth");
    lane.setSize (120, 20);
    const auto bar = juce::Colours::blue;
    lane.barColour = bar;

    lane.setValue (0.5f);
    // The bar runs from 4.4 to 4.4 + 55.6 = 60. Column 4 is only partly covered, so the full
    // columns are 5 to 59.
    EXPECT_EQ (barColumns (qktest::paintedImage (lane), bar), juce::Range<int> (5, 60));

    lane.bipolar = true;
    lane.setValue (0.25f);
    // The value lies at 4.4 + 0.25 * 111.2 = 32.2, and the bar fills from there to the middle at
    // 60, so column 33 is the first full one.
    EXPECT_EQ (barColumns (qktest::paintedImage (lane), bar), juce::Range<int> (33, 60)) << "a quarter of the way to the middle";
    lane.setValue (0.5f);
    EXPECT_TRUE (barColumns (qktest::paintedImage (lane), bar).isEmpty()) << "at the centre the bar has no width";
    lane.setValue (1.0f);
    // The right end is 4.4 + 111.2 = 115.6, which leaves column 115 partly covered and 114 the
    // last full one.
    EXPECT_EQ (barColumns (qktest::paintedImage (lane), bar), juce::Range<int> (60, 115));

    lane.setMarker (0, 0.5f, juce::Colours::yellow, {});
    const auto image = qktest::paintedImage (lane);
    // Column 59 lies just left of the middle at x = 60; the top and bottom rows show that the
    // marker is not confined to the bar area.
    EXPECT_EQ (image.getPixelAt (59, 0), juce::Colours::yellow) << "a marker crosses the whole height";
    EXPECT_EQ (image.getPixelAt (59, 19), juce::Colours::yellow);

    // Drawn box without art, bezel art stretched over it, neither over panel art.
    EXPECT_EQ (qktest::paintedImage (lane).getPixelAt (2, 10), qk::Palette::background.darker (0.4f));
    // Pixel (2, 10) lies left of the bar area, so it shows the box alone, whatever the bar and
    // marker do.
    qktest::WidgetArt panel ({ qktest::WidgetArt::panel() });
    lane.kit = &panel.kit;
    EXPECT_TRUE (qktest::paintedImage (lane).getPixelAt (2, 10).isTransparent());
    qktest::WidgetArt bezel ({ { "bezel", 4, 4, [] (juce::Graphics& g, float, float) { g.fillAll (juce::Colours::red); } } });
    lane.kit = &bezel.kit;
    EXPECT_EQ (qktest::paintedImage (lane).getPixelAt (2, 10), juce::Colours::red);
}

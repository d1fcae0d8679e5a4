#include "../ArtFixtures.h"

#include "qk/widgets/LogoBadge.h"

#include <gtest/gtest.h>

// The badge draws the "logo" picture over its whole area, sinks it a little while
// pressed, and draws nothing without the art.
TEST (LogoBadge, DrawsTheLogoAndSinksItWhilePressed)
{
    qktest::FakeTable table;
    table.add ("logo1x_png", qktest::pngOf (4, 4, { juce::Colours::red }));
    qk::ArtStore store (table.source());
    qk::ArtKit kit (store);

    qk::LogoBadge badge ("Stub Works");
    EXPECT_EQ (badge.getTitle(), "Stub Works");
    EXPECT_EQ (badge.getButtonText(), "Stub Works");
    badge.setBounds (0, 0, 100, 100);

    const auto pixelAt = [&] (int x, int y, bool down) {
        return qktest::pixelAfter (100, 100, { x, y }, [&] (juce::Graphics& g) { badge.paintButton (g, false, down); });
    };

    EXPECT_TRUE (pixelAt (50, 50, false).isTransparent()) << "no kit, nothing drawn";

    badge.kit = &kit;
    EXPECT_EQ (pixelAt (50, 50, false), juce::Colours::red);
    EXPECT_EQ (pixelAt (1, 1, false), juce::Colours::red);
    // Pressed, the logo is inset by 4 % on every side.
    EXPECT_EQ (pixelAt (50, 50, true), juce::Colours::red);
    EXPECT_TRUE (pixelAt (1, 1, true).isTransparent());
    EXPECT_EQ (pixelAt (5, 5, true), juce::Colours::red);

    qk::ArtStore empty;
    qk::ArtKit bare (empty);
    badge.kit = &bare;
    EXPECT_TRUE (pixelAt (50, 50, false).isTransparent()) << "no logo picture, nothing drawn";
}

/*
 * Paints knobs and buttons through qk::LookAndFeel into off-screen images and reads single pixels
 * to tell which colour or art frame was used. The art comes from in-memory tables: a FakeTable
 * feeds an ArtStore, the store feeds an ArtKit, and the look is pointed at the kit, so they are
 * built in that order. Without a kit the look draws its knob itself. The last test covers which
 * component a popup menu is parented to.
 */
#include "ArtFixtures.h"
#include "StubProcessor.h"

#include "qk/LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float kStart = -150.0f * juce::MathConstants<float>::pi / 180.0f;
    constexpr float kEnd = 150.0f * juce::MathConstants<float>::pi / 180.0f;

    // Red climbs and green falls by 4 a step, so the colours differ as long as the count is at
    // most 64; beyond that the 8-bit channels wrap. Colour 30 is (120, 135, 128).
    std::vector<juce::Colour> distinctColours (int count)
    {
        std::vector<juce::Colour> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back (juce::Colour ((juce::uint8) (i * 4), (juce::uint8) (255 - i * 4), (juce::uint8) 128));
        return colours;
    }

    // The image starts transparent and the knob fills its 100 by 100 area, so the knob's centre is
    // at (50, 50).
    juce::Image knobImage (qk::LookAndFeel& look, juce::Slider& slider, float position)
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        look.drawRotarySlider (g, 0, 0, 100, 100, position, kStart, kEnd, slider);
        return image;
    }

    // Adds nothing to its base: the menu test just needs a real plugin editor at the top of its
    // component tree.
    class ProbeEditor : public juce::AudioProcessorEditor
    {
    public:
        explicit ProbeEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    };
}

TEST (LookAndFeel, DrawnKnobShowsItsValueArc)
{
    qk::LookAndFeel look;
    juce::Slider slider;

    // A point on the sweep just past the start: track colour at 0, value colour at 1.
    const float a = -2.0f;
    // Angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y. For -2.0
    // radians this gives the pixel (13, 67), about 12 % of the way along a sweep that starts at
    // -2.618.
    const int x = juce::roundToInt (50.0f + 40.92f * std::sin (a)), y = juce::roundToInt (50.0f - 40.92f * std::cos (a));

    EXPECT_EQ (knobImage (look, slider, 0.0f).getPixelAt (x, y), qk::Palette::accentDark);
    EXPECT_EQ (knobImage (look, slider, 1.0f).getPixelAt (x, y), qk::Palette::accent);

    // Disabling swaps both colours, so the arc still shows the value, only in dimmer tones.
    slider.setEnabled (false);
    EXPECT_EQ (knobImage (look, slider, 0.0f).getPixelAt (x, y), qk::Palette::outline);
    EXPECT_EQ (knobImage (look, slider, 1.0f).getPixelAt (x, y), qk::Palette::textDim);
}

TEST (LookAndFeel, ArtKnobsUseTheirStripOrTurnTheirImage)
{
    const auto colours = distinctColours (61);
    qktest::FakeTable table;
    // The strip is 61 cells of 4 by 4 pixels side by side, and the JSON count is what tells the
    // look where to cut it.
    table.addText ("art_json", R"({"frames": {"knob": 61}})");
    table.add ("knob1x_png", qktest::pngOf (61 * 4, 4, colours));
    table.add ("cap1x_png", qktest::pngOf (20, 20, { juce::Colours::blue }));
    qk::ArtStore store (table.source());
    qk::ArtKit kit (store);
    qk::LookAndFeel look;
    look.kit = &kit;

    juce::Slider slider;
    // The position picks the frame over 60 steps: 0.5 * 60 is frame 30, and 1.0 is the last one,
    // frame 60.
    EXPECT_EQ (knobImage (look, slider, 0.5f).getPixelAt (50, 50), colours[30]);
    EXPECT_EQ (knobImage (look, slider, 1.0f).getPixelAt (50, 50), colours[60]);

    // The property on the slider wins over the "knob" strip, which is still in the table. The cap
    // is one plain colour, so its centre pixel is blue at whatever angle it is turned.
    slider.getProperties().set ("qkKnobArt", "cap");
    slider.getProperties().set ("qkKnobMargin", 0);
    EXPECT_EQ (knobImage (look, slider, 0.3f).getPixelAt (50, 50), juce::Colours::blue);

    slider.setEnabled (false);
    const auto veiled = knobImage (look, slider, 0.3f).getPixelAt (50, 50);
    EXPECT_LT (veiled.getBlue(), 200) << "a disabled art knob is veiled";
}

TEST (LookAndFeel, ButtonArtFramesFollowHoverAndPress)
{
    const juce::Colour cells[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    // Paints one button with a strip of the given length and returns the index of the frame seen
    // at its centre, or -1 if the pixel matches no cell.
    auto frameShown = [&] (int frames, bool highlighted, bool down) {
        qktest::FakeTable table;
        table.addText ("art_json", frames == 3 ? R"({"frames": {"button": 3}})" : R"({"frames": {"button": 2}})");
        table.add ("button1x_png", qktest::pngOf (frames * 10, 10, std::vector<juce::Colour> (cells, cells + frames)));
        qk::ArtStore store (table.source());
        qk::ArtKit kit (store);
        qk::LookAndFeel look;
        look.kit = &kit;

        juce::TextButton button;
        button.setSize (40, 20);
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, {}, highlighted, down);
        const auto c = image.getPixelAt (20, 10);
        for (int i = 0; i < 3; ++i)
            if (c == cells[i])
                return i;
        return -1;
    };

    // Two frames leave none for hover, so a hovered button keeps frame 0; with three it takes
    // frame 2. A press shows frame 1 either way, even while hovered.
    EXPECT_EQ (frameShown (2, true, false), 0);
    EXPECT_EQ (frameShown (3, true, false), 2);
    EXPECT_EQ (frameShown (2, true, true), 1);
    EXPECT_EQ (frameShown (3, true, true), 1);
    EXPECT_EQ (frameShown (3, false, false), 0);
}

TEST (LookAndFeel, MenusOpenInsideThePluginEditor)
{
    qktest::StubProcessor processor;

    qk::LookAndFeel look;
    ProbeEditor editor (processor);
    juce::Component panel, control, outsider;
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (control);

    // The search climbs from the target through the panel to the editor. A target outside any
    // editor gives null, and a parent set in the options is returned as it is.
    EXPECT_EQ (look.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&control)), &editor);
    EXPECT_EQ (look.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&outsider)), nullptr);
    EXPECT_EQ (look.getParentComponentForMenuOptions (juce::PopupMenu::Options().withParentComponent (&panel)), &panel);
    editor.removeAllChildren();
}

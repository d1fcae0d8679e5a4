#include "editor/lcd/LcdPainters.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/Snapshots.h"

#include <gtest/gtest.h>

namespace
{
    class LcdPainters : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            editor = std::make_unique<MoonforgeEditor> (processor);
            editor->setSize (1280, 840);
        }

        void TearDown() override
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        MoonforgeProcessor processor;
        std::unique_ptr<MoonforgeEditor> editor;
    };

    const juce::Colour kPaper { 0xff000000 };

    void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-4f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-4f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-4f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-4f);
    }
}

TEST (LcdBezel, TheCornerPiecesTakeTheArtsOwnCorners)
{
    // At frame 13 a 286 x 834 area is 286 x 834 art pixels: each piece is a quarter of it
    // cut from its own corner of the 360 x 860 art, the left and top ones a pixel larger.
    const auto pieces = menuBezelPieces (286.0f, 834.0f, 360.0f, 860.0f);
    EXPECT_EQ (pieces[0].source, juce::Rectangle<float> (0, 0, 144, 418));
    EXPECT_EQ (pieces[0].offset, juce::Point<float> (0, 0));
    EXPECT_EQ (pieces[1].source, juce::Rectangle<float> (217, 0, 143, 418));
    EXPECT_EQ (pieces[1].offset, juce::Point<float> (143, 0));
    EXPECT_EQ (pieces[2].source, juce::Rectangle<float> (0, 443, 144, 417));
    EXPECT_EQ (pieces[2].offset, juce::Point<float> (0, 417));
    EXPECT_EQ (pieces[3].source, juce::Rectangle<float> (217, 443, 143, 417));
    EXPECT_EQ (pieces[3].offset, juce::Point<float> (143, 417));

    // An odd size gives the extra pixel to the right and bottom pieces.
    const auto odd = menuBezelPieces (101.5f, 51.0f, 360.0f, 860.0f);
    EXPECT_EQ (odd[1].source, juce::Rectangle<float> (360.0f - 51.5f, 0, 51.5f, 26));
    EXPECT_EQ (odd[3].offset, juce::Point<float> (50, 25));
}

TEST_F (LcdPainters, TheBezelUsesItsArtOnlyWhereItNeedNotStretch)
{
    auto* art = editor->kit.find ("menuBezel");
    ASSERT_NE (art, nullptr);
    ASSERT_EQ (art->logicalSize(), juce::Point<int> (360, 860));
    const auto artPixel = art->imageFor (1.0f).getPixelAt (8, 8);

    auto bezel = [&] (int w, int h, float reserve, juce::Rectangle<float>& screen)
    {
        return facetest::paintAt (w, h, 1.0f, [&] (juce::Graphics& g)
        {
            screen = drawMenuBezel (g, *editor, { 0.0f, 0.0f, (float) w, (float) h }, 13.0f, reserve, 1.0f);
        });
    };

    juce::Rectangle<float> screen;
    const auto fits = bezel (286, 834, 66.0f, screen);
    EXPECT_EQ (fits.getPixelAt (8, 8), artPixel) << "drawn from the art at its own size";
    // The window inside the 13-pixel frame, the screen inside it above the reserve.
    expectNear (screen, { 14.2f, 14.2f, 257.6f, 808.0f - 2.4f - 66.0f });
    EXPECT_EQ (fits.getPixelAt (100, 400), LcdPalette::screen);
    EXPECT_TRUE (facetest::saveSnapshot (fits, "lcd-bezel-art"));

    // Wider than the art: the drawn bezel, whose body shows at (8, 8).
    const auto wide = bezel (400, 300, 40.0f, screen);
    EXPECT_EQ (wide.getPixelAt (8, 8), juce::Colour (0xff2a2520));
    expectNear (screen, { 14.2f, 14.2f, 371.6f, 274.0f - 2.4f - 40.0f });
    EXPECT_TRUE (facetest::saveSnapshot (wide, "lcd-bezel-drawn"));

    // A reserve taller than the window leaves a screen of no height.
    bezel (286, 200, 400.0f, screen);
    EXPECT_EQ (screen.getHeight(), 0.0f);
}

TEST (LcdKeys, SoftKeysShowTheirStateInCapAndLabel)
{
    const juce::Colour unlitCap (0xff3a342e), plainLabel (0xffc8beaa);
    struct Case
    {
        bool flagged, enabled, hovered, lit;
        juce::Colour cap, label;
    };
    const Case cases[] = {
        { false, true, false, false, unlitCap, plainLabel },
        { false, true, true, false, unlitCap.brighter (0.15f), plainLabel },
        { true, true, false, false, unlitCap, LcdPalette::amber },
        // Disabled: the dim label wins over the flag, and hovering changes nothing.
        { true, false, true, false, unlitCap, LcdPalette::dim },
        { false, true, false, true, LcdPalette::bright, LcdPalette::screen },
        { false, true, true, true, LcdPalette::glow, LcdPalette::screen },
        { false, false, true, true, LcdPalette::bright, LcdPalette::screen },
    };

    // A 40 x 20 key: its cap is (1.5, 1.2, 37, 16); an "I" of 2-pixel dots sits centred in
    // it at (17, 2), so (18, 3) is the label's first row and (4, 8) plain cap.
    for (auto& c : cases)
        for (bool pressed : { false, true })
        {
            const auto key = facetest::paintAt (40, 20, 1.0f, [&] (juce::Graphics& g)
            {
                drawSoftKey (g, { 0.0f, 0.0f, 40.0f, 20.0f }, "I", 1.0f, c.flagged, c.enabled, c.hovered, pressed, c.lit);
            });
            const int down = pressed ? 1 : 0;
            EXPECT_EQ (key.getPixelAt (4, 8), c.cap) << c.flagged << c.enabled << c.hovered << c.lit << pressed;
            EXPECT_EQ (key.getPixelAt (18, 3 + down), c.label) << c.flagged << c.enabled << c.hovered << c.lit << pressed;
            // The label and cap move down a pixel when pressed; the well stays.
            EXPECT_EQ (key.getPixelAt (18, 2 + down), c.label);
            EXPECT_NE (key.getPixelAt (18, 1 + down), c.label);
            EXPECT_NE (key.getPixelAt (18, 16 + down), c.label);
            EXPECT_EQ (key.getPixelAt (10, 17) == c.cap, pressed) << "the cap reaches row 17 only when pressed";
        }
}

TEST (LcdKeys, HeaderKeysAndLabels)
{
    auto header = [] (bool hovered, bool pressed)
    {
        return facetest::paintAt (40, 20, 1.0f, [&] (juce::Graphics& g)
        {
            drawHeaderKey (g, { 0.0f, 0.0f, 40.0f, 18.0f }, "I", 1.0f, hovered, pressed);
        });
    };
    EXPECT_EQ (header (false, false).getPixelAt (4, 8), LcdPalette::bright);
    EXPECT_EQ (header (true, false).getPixelAt (4, 8), LcdPalette::glow);
    EXPECT_EQ (header (false, true).getPixelAt (4, 8), LcdPalette::glow);
    // The "I" in 2-pixel dots, centred: x 17, y 9 - 7 = 2; a pressed key moves it down.
    EXPECT_EQ (header (false, false).getPixelAt (18, 2), LcdPalette::screen);
    EXPECT_EQ (header (false, true).getPixelAt (18, 3), LcdPalette::screen);
    EXPECT_EQ (header (false, false).getPixelAt (4, 18), kPaper);
    EXPECT_EQ (header (false, true).getPixelAt (4, 18), LcdPalette::glow);

    // A lit label glows in the screen colour mixed toward the glow; an unlit one has none.
    auto label = [] (bool lit)
    {
        return facetest::paintAt (20, 12, 1.0f, [&] (juce::Graphics& g)
        {
            drawLcdLabel (g, "-", { 0.0f, 0.0f, 20.0f, 12.0f }, 1.0f, juce::Justification::left, LcdPalette::text, lit, 1.0f);
        });
    };
    // The bar of the minus is row 3 of dots starting at y = 6 - 3.5, snapped to 2: y 5.
    EXPECT_EQ (label (true).getPixelAt (1, 5), LcdPalette::text);
    EXPECT_EQ (label (true).getPixelAt (4, 5), LcdPalette::screen.interpolatedWith (LcdPalette::glow, 0.22f));
    EXPECT_EQ (label (false).getPixelAt (4, 5), kPaper);
}

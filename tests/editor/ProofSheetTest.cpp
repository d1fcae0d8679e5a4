#include "editor/controls/CapKnob.h"
#include "editor/controls/FocusGlow.h"
#include "editor/lcd/LcdGlyphs.h"
#include "editor/lcd/LcdPainters.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"

#include "../qk/widgets/WidgetGallery.h"
#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "StatusText.h"
#include "editor/PluginEditor.h"
#include "editor/Snapshots.h"

#include <gtest/gtest.h>

namespace
{
    // Everything the face draws its LCD panels and controls with, on one sheet: the three
    // glyph sets, every state of the soft and header keys, labels, the focus glow, both
    // bezels, a cap knob of each cap the art has, and the toolkit's knobs of each kind
    // and its spare widgets.
    class ProofSheet : public juce::Component
    {
    public:
        static constexpr int kWidth = 1100, kHeight = 1130;
        static constexpr int kGalleryTop = 770;
        static constexpr float kCell = 3.0f;

        explicit ProofSheet (MoonforgeProcessor& processor, MoonforgeEditor& face) : editor (face)
        {
            setSize (kWidth, kHeight);
            // The face's look, which draws the knobs from their cap art.
            setLookAndFeel (&editor.getLookAndFeel());
            const char* caps[] = { "capVoice", "capAmp", "capSeq", "capBlack", "capBrass", "capWick" };
            const char* ids[] = { paramid::input, paramid::ampAttack, paramid::seqSwing, paramid::glide, paramid::output,
                                  paramid::ampSustain };
            for (int i = 0; i < 6; ++i)
            {
                auto knob = std::make_unique<mfface::CapKnob> (processor.parameters, ids[i], caps[i]);
                knob->setArtKit (&editor.kit, caps[i]);
                knob->setShowsValueOnHover (false);
                addAndMakeVisible (*knob);
                // Fractional places, as the face's scaled layout gives them.
                knob->setCapBounds ({ 20.3f + 70.0f * (float) i, 700.6f, 52.4f, 52.4f });
                knobs.push_back (std::move (knob));
            }
        }

        ~ProofSheet() override { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff1b1815));
            const juce::String glyphs (kLcdGlyphs);
            const auto screen = juce::Rectangle<float> (10, 10, (float) kWidth - 20, 190);
            g.setColour (LcdPalette::screen);
            g.fillRoundedRectangle (screen, 6.0f);

            // The three glyph sets, each with a glow beneath.
            const auto glow = LcdPalette::glow.withAlpha (0.2f);
            drawLcdLabel (g, "FONT A", { 20, 20, 120, 22 }, 2.0f, juce::Justification::left, LcdPalette::label, false, 2.0f);
            const float aWidth = lcdTextWidth (glyphs, lcdstyle::roundDots) * kCell;
            drawLcdText (g, glyphs, { 150, 20, aWidth, 7.4f * kCell }, lcdstyle::roundDots, LcdPalette::bright, glow, -1);
            drawLcdLabel (g, "FONT B", { 20, 60, 120, 22 }, 2.0f, juce::Justification::left, LcdPalette::label, false, 2.0f);
            drawDotTextAt (g, glyphs, 150, 60, kCell, LcdPalette::bright, glow);
            drawLcdLabel (g, "STROKED", { 20, 110, 120, 22 }, 2.0f, juce::Justification::left, LcdPalette::label, false, 2.0f);
            juce::String stroked;
            for (auto& glyph : strokeGlyphs)
                stroked += juce::String::charToString ((juce::juce_wchar) glyph.codePoint);
            const float strokedWidth = (lcdTextWidth (stroked, lcdstyle::stroked) + 3.68f) * 2.6f;
            drawLcdText (g, stroked, { 150, 100, strokedWidth, 11.0f * 2.6f }, lcdstyle::stroked, LcdPalette::bright, glow, -1);
            // Mirrored glyphs in each style, and a text too wide for its area cut to fit.
            drawLcdText (g, "R2D2", { 150, 150, 110, 30 }, lcdstyle::stroked, LcdPalette::text, glow, 0);
            drawLcdText (g, "R2D2", { 280, 150, 110, 30 }, lcdstyle::blockDots, LcdPalette::text, glow, 1);
            drawLcdText (g, "R2D2", { 410, 150, 110, 30 }, lcdstyle::roundDots, LcdPalette::text, glow, 2);
            drawDotText (g, "A TEXT TOO LONG FOR ITS BOX", { 540, 150, 200, 30 }, 3.0f, juce::Justification::centred,
                         LcdPalette::amber, glow, 2.0f);
            drawLcdLabel (g, "LIT LABEL", { 760, 150, 120, 30 }, 2.0f, juce::Justification::right, LcdPalette::bright, true, 2.0f);
            drawLcdLabel (g, "MUTED", { 890, 150, 120, 30 }, 2.0f, juce::Justification::right, LcdPalette::muted, false, 2.0f);

            // Soft keys in every state: rows lit / flagged, columns enabled, hovered, pressed.
            int k = 0;
            for (int state = 0; state < 32; ++state)
            {
                const bool flagged = state & 1, enabled = state & 2, hovered = state & 4, pressed = state & 8, lit = state & 16;
                const juce::Rectangle<float> key (20.0f + 124.0f * (float) (k % 8), 220.0f + 30.0f * (float) (k / 8), 116, 24);
                drawSoftKey (g, key, juce::String (lit ? "LIT" : "KEY") + (flagged ? "!" : ""), 1.0f, flagged, enabled,
                             hovered, pressed, lit);
                ++k;
            }
            for (int state = 0; state < 4; ++state)
                drawHeaderKey (g, { 20.0f + 124.0f * (float) state, 350, 116, 22 }, "CLOSE", 1.0f, state & 1, state & 2);

            // The focus glow round a key-sized box and a knob-sized one.
            g.setColour (juce::Colour (0xff3a342e));
            g.fillRect (juce::Rectangle<float> (540, 350, 116, 22));
            drawFocusGlow (g, { 540, 350, 116, 22 }, 3.0f);
            drawFocusGlow (g, { 680, 340, 44, 44 }, 22.0f);

            // Bezels: the art where it covers the area, the drawn one where it cannot.
            const auto artScreen = drawMenuBezel (g, editor, { 20, 400, 300, 280 }, 13.0f, 40.0f, 1.0f);
            drawLcdLabel (g, "BEZEL ART", artScreen.reduced (10), 2.0f, juce::Justification::centred, LcdPalette::text, true, 2.0f);
            const auto drawnScreen = drawMenuBezel (g, editor, { 340, 400, 400, 280 }, 13.0f, 40.0f, 1.0f);
            drawLcdLabel (g, "DRAWN BEZEL", drawnScreen.reduced (10), 2.0f, juce::Justification::centred, LcdPalette::text,
                          true, 2.0f);

            // The toolkit's knobs of each kind below the face's cap knobs, and its spare
            // widgets beside them.
            qktest::paintInto (g, gallery, { 20, kGalleryTop, gallery.getWidth(), gallery.getHeight() });
            const int widgetsX = 40 + gallery.getWidth();
            const float fit = juce::jmin (1.0f, (float) (kWidth - 20 - widgetsX) / (float) widgets.getWidth(),
                                          (float) (kHeight - 10 - kGalleryTop) / (float) widgets.getHeight());
            qktest::paintInto (g, widgets, { widgetsX, kGalleryTop, juce::roundToInt ((float) widgets.getWidth() * fit),
                                             juce::roundToInt ((float) widgets.getHeight() * fit) });
        }

        MoonforgeEditor& editor;
        std::vector<std::unique_ptr<mfface::CapKnob>> knobs;
        qktest::KnobGallery gallery;
        qktest::WidgetGallery widgets;
    };
}

TEST (ProofSheet, EveryGlyphKeyStateAndKnobAtThreeDensities)
{
    MoonforgeProcessor processor;
    auto editor = std::make_unique<MoonforgeEditor> (processor);
    editor->setSize (1280, 840);

    {
        ProofSheet sheet (processor, *editor);
        for (auto& knob : sheet.knobs)
            EXPECT_TRUE (knob->hasKnobArt()) << knob->slider.getTitle();

        for (int density = 1; density <= 3; ++density)
        {
            const auto shot = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, (float) density);
            ASSERT_EQ (shot.getWidth(), ProofSheet::kWidth * density);
            EXPECT_TRUE (facetest::saveSnapshot (shot, "face-proof-sheet@" + juce::String (density) + "x"));

            // Font B's first glyph, the 0, at its pixel-snapped place: its top row is
            // ".###.", so the second dot is lit and the first dark.
            const int d = 3 * density, x0 = 150 * density, y0 = 60 * density;
            EXPECT_EQ (shot.getPixelAt (x0 + d + d / 2, y0 + d / 2), LcdPalette::bright) << density;
            EXPECT_NE (shot.getPixelAt (x0 + d / 2, y0 + d / 2), LcdPalette::bright) << density;
        }
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

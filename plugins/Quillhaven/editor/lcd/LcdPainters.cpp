/*
 * Paints the LCD panels' bezel, screen, labels and keys straight into the caller's graphics
 * context, keeping nothing between calls. The bezel comes from four unstretched corners of the art
 * or, failing that, from plain rounded shapes; the window and screen are then painted over either
 * one, and the screen's rectangle goes back to the caller for its content. Labels and keys choose
 * their colours from the state flags and leave the lettering to drawDotText. Sizes pass through
 * three units, art pixels, design pixels and the context's own, so each factor has to be applied
 * to the right one.
 */
#include "LcdPainters.h"

#include "LcdPalette.h"
#include "LcdText.h"
#include "editor/FacePalette.h"

#include "qk/EditorBase.h"

#include <cmath>

namespace
{
    // The bezel art's own frame is this many art pixels wide (the art document says so
    // too); a caller's frame scales the art.
    constexpr float kBezelArtFrame = 13.0f;

    float bezelArtFrame (const qk::ArtKit& kit)
    {
        // A missing value, or one that is neither an int nor a double, falls back to
        // kBezelArtFrame. The floor of 1 matters because drawMenuBezel divides by the result.
        const auto documented = kit.docs.find ("menuBezel.frame");
        return documented.isDouble() || documented.isInt() ? juce::jmax (1.0f, (float) documented) : kBezelArtFrame;
    }

    const juce::Colour kWindowFill { 0xff181512 };
    const juce::Colour kWindowEdge { 0xff100c08 };
    const juce::Colour kGlassEdge { 0xff222e28 };
    constexpr float kWindowCorner = 4.0f;
    constexpr float kWindowEdgeWidth = 1.4f;
    constexpr float kScreenInset = 1.2f;
    constexpr float kGlassInset = 0.5f;

    // The drawn bezel takes these fills and the body's rim from the face palette, so a change of
    // those colours there shows here too.
    const juce::Colour& kBodyFill = FacePalette::cardFace;
    const juce::Colour& kBodyEdge = FacePalette::cardRim;
    const juce::Colour& kWellFill = FacePalette::well;
    const juce::Colour kWellEdge { 0xff4a4238 };
    constexpr float kShadowAlpha = 0.18f;

    const juce::Colour kKeyWell { 0xff24201c };
    const juce::Colour kKeyWellEdge { 0xff0c0a08 };
    const juce::Colour kKeyCap { 0xff3a342e };
    const juce::Colour kKeyLabel { 0xffc8beaa };
    constexpr float kKeyCorner = 2.5f;
    constexpr float kCapCorner = 2.0f;
    constexpr float kKeyHoverBrighten = 0.15f;
    // Keys letter their labels in 2-pixel dots and never smaller.
    constexpr float kKeyCell = 2.0f;
    // How far a label's glow mixes the screen colour toward the glow colour.
    constexpr float kLabelGlowMix = 0.22f;

    // Keeps the corner and raises a negative width or height to 0, so an area too small for its
    // insets gives an empty shape rather than an inverted one.
    juce::Rectangle<float> clampedRect (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }

    // One piece of the bezel art drawn at its own size: the art pixels of the piece, taken
    // from whole image pixels, land at offset (art pixels) from the area's corner.
    void drawBezelSlice (juce::Graphics& g, const juce::Image& img, float r, float u, juce::Point<float> origin,
                         const BezelPiece& piece)
    {
        const auto& src = piece.source;
        // r is image pixels per art pixel. Rounding outwards keeps partly covered pixels: with r =
        // 2 a piece from 0 to 50.25 needs pixels 0 to 100.5 and takes 0 to 101.
        const int x0 = (int) std::floor (r * src.getX()), x1 = (int) std::ceil (r * src.getRight());
        const int y0 = (int) std::floor (r * src.getY()), y1 = (int) std::ceil (r * src.getBottom());
        // r comes from the image's width alone, so rounding can carry the bottom edge just past
        // the image's height; the intersection cuts that off.
        const auto clipped = juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1, y1).getIntersection (img.getBounds());
        if (clipped.isEmpty())
            return;

        // The target size is worked back from the whole pixels taken, not from the piece, so the
        // scale stays exactly u / r. The 101 pixels above, with r = 2 and u = 1.5, are drawn 75.75
        // wide.
        g.drawImage (img.getClippedImage (clipped),
                     { origin.x + u * piece.offset.x, origin.y + u * piece.offset.y,
                       (float) clipped.getWidth() / r * u, (float) clipped.getHeight() / r * u },
                     juce::RectanglePlacement::stretchToFit);
    }
}

std::array<BezelPiece, 4> menuBezelPieces (float fw, float fh, float artW, float artH)
{
    // Flooring puts the seams on whole art pixels, and the right and bottom pieces take the
    // remainder. For an area of 101 x 60 and art of 300 x 200, l is 50 and rw is 51: the top left
    // piece covers x 0 to 51, and the top right one takes the art from x 249 and lands at 50,
    // overlapping it by one pixel.
    const float l = std::floor (fw / 2.0f), m = std::floor (fh / 2.0f);
    const float rw = fw - l, rh = fh - m;
    return { {
        { { 0.0f, 0.0f, l + 1.0f, m + 1.0f }, { 0.0f, 0.0f } },
        { { artW - rw, 0.0f, rw, m + 1.0f }, { l, 0.0f } },
        { { 0.0f, artH - rh, l + 1.0f, rh }, { 0.0f, m } },
        { { artW - rw, artH - rh, rw, rh }, { l, m } },
    } };
}

juce::Rectangle<float> drawMenuBezel (juce::Graphics& g, const qk::EditorBase& editor, juce::Rectangle<float> area,
                                      float frame, float bottomReserve, float s)
{
    const auto& kit = editor.kit;
    // k turns art pixels into design pixels and u turns them into the context's units. With a
    // frame of 26 over art whose frame is 13, k is 2; at s = 1.5 u is 3, so an area 900 wide spans
    // 300 art pixels. Both frame and s need to be above 0, since the area is divided by their
    // product.
    const float k = frame / bezelArtFrame (kit);
    const float u = k * s;
    const float fw = area.getWidth() / u, fh = area.getHeight() / u;

    bool drewArt = false;
    if (auto* art = kit.find ("menuBezel"))
    {
        const auto size = art->logicalSize();
        const float artW = (float) size.x, artH = (float) size.y;
        // Art that would have to stretch to cover the area is not used.
        if (artW > 0.0f && artW >= fw && artH >= fh)
        {
            const auto& img = art->imageFor (kit.drawScale (g) * k);
            if (img.isValid())
            {
                // Measured from the image actually received, so the slices fit whatever resolution
                // imageFor chose.
                const float r = (float) img.getWidth() / artW;
                const juce::Graphics::ScopedSaveState state (g);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                for (const auto& piece : menuBezelPieces (fw, fh, artW, artH))
                    drawBezelSlice (g, img, r, u, area.getTopLeft(), piece);
                drewArt = true;
            }
        }
    }

    // Reached when the kit has no such art, the art is too small for the area or its image is
    // invalid, so exactly one of the two bezels is drawn.
    if (! drewArt)
        drawBezelFallback (g, area, s);

    // The art's frame was scaled to this same width: 13 art pixels at u = 3 make 39, as do 26 *
    // 1.5. Changing one without the other would open a gap or cover part of the frame.
    const auto window = area.reduced (frame * s);
    g.setColour (kWindowFill);
    g.fillRoundedRectangle (window, kWindowCorner * s);
    g.setColour (kWindowEdge);
    g.drawRoundedRectangle (window, kWindowCorner * s, kWindowEdgeWidth * s);

    const float inset = kScreenInset * s;
    // The reserve comes off the bottom only. At s = 1 a window 100 high with a reserve of 20
    // leaves 100 - 1.2 - 21.2 = 77.6 for the screen; a reserve larger than the window leaves
    // height 0.
    const auto screen = clampedRect (window.getX() + inset, window.getY() + inset, window.getWidth() - 2.0f * inset,
                                     window.getHeight() - inset - (bottomReserve * s + inset));
    g.setColour (LcdPalette::screen);
    g.fillRoundedRectangle (screen, kWindowCorner * s);
    g.setColour (kGlassEdge);
    g.drawRoundedRectangle (screen.reduced (kGlassInset * s), kWindowCorner * s, s);
    return screen;
}

void drawBezelFallback (juce::Graphics& g, juce::Rectangle<float> area, float s)
{
    // Three shadow fills stack, darkest in the middle.
    g.setColour (juce::Colours::black.withAlpha (kShadowAlpha));
    // The fills are inset by 0, 2 and 4 design pixels. The body below starts at 4 as well, so what
    // shows round it is a band of 18% black and then one of about 33%, where two fills overlap.
    for (int i = 0; i < 3; ++i)
        g.fillRoundedRectangle (area.reduced (2.0f * (float) i * s), 12.0f * s);

    const auto body = area.reduced (4.0f * s);
    g.setColour (kBodyFill);
    g.fillRoundedRectangle (body, 10.0f * s);
    g.setColour (kBodyEdge);
    g.drawRoundedRectangle (body, 10.0f * s, 2.5f * s);

    // The well leaves a band at the top for a title.
    const auto well = clampedRect (area.getX() + 10.0f * s, area.getY() + 36.0f * s, area.getWidth() - 20.0f * s,
                                   area.getHeight() - 46.0f * s);
    // The 46 taken off the height is the 36 above the well plus a margin of 10 below it.
    g.setColour (kWellFill);
    g.fillRoundedRectangle (well, 6.0f * s);
    g.setColour (kWellEdge);
    g.drawRoundedRectangle (well, 6.0f * s, 1.5f * s);
}

void drawLcdLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float cellSize,
                   juce::Justification justification, juce::Colour ink, bool lit, float minCellSize)
{
    // Only 22% of the way to the glow colour, which gives an opaque dark green of about 23, 71,
    // 58, so the ink still stands out. An unlit label passes a fully transparent colour instead.
    const auto glow = lit ? LcdPalette::screen.interpolatedWith (LcdPalette::glow, kLabelGlowMix)
                          : juce::Colours::transparentBlack;
    drawDotText (g, text, area, cellSize, justification, ink, glow, minCellSize);
}

void drawSoftKey (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float s, bool flagged,
                  bool enabled, bool hovered, bool pressed, bool lit)
{
    g.setColour (kKeyWell);
    g.fillRoundedRectangle (area, kKeyCorner * s);
    g.setColour (kKeyWellEdge);
    g.drawRoundedRectangle (area.reduced (0.6f * s), kKeyCorner * s, 1.2f * s);

    // The cap leaves 1.2 of the well above it and 2.8 below. Pressing moves it down by 1, to 2.2
    // and 1.8, so it stays inside the well, and the label moves along because it is laid out in
    // the cap.
    auto cap = clampedRect (area.getX() + 1.5f * s, area.getY() + 1.2f * s, area.getWidth() - 3.0f * s,
                            area.getHeight() - 4.0f * s);
    if (pressed)
        cap.translate (0.0f, s);

    // A disabled key ignores the mouse.
    const bool live = hovered && enabled;
    const auto capColour = lit ? (live ? LcdPalette::glow : LcdPalette::bright)
                               : (live ? kKeyCap.brighter (kKeyHoverBrighten) : kKeyCap);
    g.setColour (capColour);
    g.fillRoundedRectangle (cap, kCapCorner * s);

    // The order sets the priority: lit wins over disabled, and disabled over flagged, so a flagged
    // key that is disabled reads dim and not amber.
    const auto label = lit ? LcdPalette::screen : ! enabled ? LcdPalette::dim : flagged ? LcdPalette::amber : kKeyLabel;
    drawDotText (g, text, cap, kKeyCell * s, juce::Justification::centred, label, juce::Colours::transparentBlack,
                 kKeyCell * s);
}

void drawHeaderKey (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float s, bool hovered,
                    bool pressed)
{
    // There is no well here, so the whole key moves and, while pressed, reaches s below the given
    // area; a caller that repaints only the area would leave that strip behind.
    const auto box = pressed ? area.translated (0.0f, s) : area;
    g.setColour (hovered || pressed ? LcdPalette::glow : LcdPalette::bright);
    g.fillRoundedRectangle (box, kKeyCorner * s);
    drawDotText (g, text, box, kKeyCell * s, juce::Justification::centred, LcdPalette::screen,
                 juce::Colours::transparentBlack, kKeyCell * s);
}

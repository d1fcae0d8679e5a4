/*
 * Draws and measures text on dot grids or as stroked outlines, in two ways. drawLcdText picks the
 * cell size from the area and gathers the whole text into one path; drawDotTextAt takes a cell
 * size and keeps its edges on the physical pixel grid. Measuring and drawing skip the same
 * characters, so the measured width and the pen's travel agree. drawDotText shrinks or shortens a
 * text before passing it to drawDotTextAt, and wrapLcdText breaks lines by dotTextWidth.
 */
#include "LcdText.h"

#include "LcdGlyphs.h"
#include "StatusText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Between two stroked glyphs; a dot font's gap is one cell.
    constexpr float kStrokeGap = 2.0f;

    // The stroked text's cell fits its area with room for the lean and the stroke width
    // on either side: 3.68 units across, 11 down (10 for the glyph, 1 for the strokes).
    constexpr float kStrokeWidthSlack = 3.68f;
    // This is the lean of 2.68 plus half a stroke: the top of the last glyph then ends, stroke
    // included, at the area's right edge. The other half unit of the 3.68 is for the stroke at the
    // left.
    constexpr float kStrokeRightSlack = 3.18f;
    constexpr float kStrokeHeightCells = 11.0f;
    // The glyphs lean right: the top moves 2.68 units, the baseline (y = 10) stays.
    constexpr float kStrokeLean = 0.268f;
    constexpr float kStrokeGlowWidth = 2.6f;

    // Seven dot rows plus a little room for the glow.
    constexpr float kDotHeightCells = 7.4f;
    constexpr float kDotHalfHeight = 3.5f;

    // Below a quarter of a pixel per logical pixel the snapping would make dots absurdly
    // large; contexts that report less are treated as a quarter.
    constexpr float kMinPhysicalScale = 0.25f;

    const LcdDotFont& dotFontFor (int style)
    {
        return style == lcdstyle::blockDots ? dotFontB : dotFontA;
    }

    // Cells of a text in a dot font: the widths of the glyphs found and one cell for each
    // gap between two of them.
    float dotCells (const juce::String& text, const LcdDotFont& font)
    {
        // Glyphs of 5 and 3 cells count 5 + 3 + 2 - 1 = 9; the zero returned for no glyphs avoids
        // a width of -1.
        int cells = 0, glyphs = 0;
        for (auto c : text)
            if (auto* g = findDotGlyph (font, c))
            {
                cells += g->width;
                ++glyphs;
            }
        return glyphs == 0 ? 0.0f : (float) (cells + glyphs - 1);
    }

    float physicalScale (const juce::Graphics& g)
    {
        return juce::jmax (kMinPhysicalScale, g.getInternalContext().getPhysicalPixelScaleFactor());
    }

    // A dot size of a whole number of physical pixels, at least one.
    float snappedDot (float cellSize, float ps)
    {
        // At a scale of 2 a cell of 1.3 gives 2.6, rounded to 3 physical pixels or 1.5 logical
        // ones.
        return (float) juce::jmax (juce::roundToInt (ps * cellSize), 1) / ps;
    }

    void drawStrokedText (juce::Graphics& g, const juce::String& upper, float cells, juce::Rectangle<float> area,
                          juce::Colour ink, juce::Colour glow, int mirroredIndex)
    {
        const float c = juce::jmin (area.getWidth() / (cells + kStrokeWidthSlack), area.getHeight() / kStrokeHeightCells);
        const float top = area.getCentreY() - 5.0f * c;
        float pen = area.getRight() - (cells + kStrokeRightSlack) * c;

        juce::Path text;
        int index = 0;
        for (auto ch : upper)
        {
            // Counted before the glyph is looked up, so that skipped characters still count
            // towards mirroredIndex.
            const int i = index++;
            auto* glyph = findStrokeGlyph (ch);
            if (glyph == nullptr)
                continue;

            const auto& outline = strokeGlyphPath (*glyph);
            if (! outline.isEmpty())
            {
                // Leaning comes first, in glyph units: y = 0 moves right by 2.68 and y = 10 by
                // 2.68 - 2.68 = 0. Scaling and moving to the pen follow; in another order the
                // offset would not scale with the text.
                auto placed = juce::AffineTransform (1.0f, -kStrokeLean, kStrokeLean * 10.0f, 0.0f, 1.0f, 0.0f)
                                  .scaled (c)
                                  .translated (pen, top);
                // Mirrored inside its own advance before the lean, so x becomes advance - x and
                // the glyph still leans the same way as its neighbours.
                if (i == mirroredIndex)
                    placed = juce::AffineTransform (-1.0f, 0.0f, glyph->advance, 0.0f, 1.0f, 0.0f).followedBy (placed);
                text.addPath (outline, placed);
            }
            pen += (glyph->advance + kStrokeGap) * c;
        }

        if (glow.getAlpha() != 0)
        {
            g.setColour (glow);
            g.strokePath (text, juce::PathStrokeType (kStrokeGlowWidth * c, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
        g.setColour (ink);
        g.strokePath (text, juce::PathStrokeType (c, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawDotFontText (juce::Graphics& g, const juce::String& upper, float cells, juce::Rectangle<float> area,
                          int style, juce::Colour ink, juce::Colour glow, int mirroredIndex)
    {
        const auto& font = dotFontFor (style);
        const bool blocks = style == lcdstyle::blockDots;
        // drawLcdText returns before this for a text of zero cells, which would divide by zero
        // here.
        const float c = juce::jmin (area.getWidth() / cells, area.getHeight() / kDotHeightCells);
        const float top = area.getCentreY() - kDotHalfHeight * c;
        float pen = area.getRight() - cells * c;

        juce::Path dots, halo;
        int index = 0;
        for (auto ch : upper)
        {
            const int i = index++;
            auto* glyph = findDotGlyph (font, ch);
            if (glyph == nullptr)
                continue;

            for (int r = 0; r < kLcdDotRows; ++r)
                for (int k = 0; k < glyph->width; ++k)
                {
                    // In the mirrored glyph the columns are read from the far side: with a width
                    // of 5, k = 0 tests column 4.
                    if (! glyph->isLit (r, i == mirroredIndex ? glyph->width - 1 - k : k))
                        continue;

                    const float x = pen + (float) k * c, y = top + (float) r * c;
                    // Rectangular dots are wider than their pitch, so neighbours in a
                    // row join into bars while the rows stay apart.
                    if (blocks)
                    {
                        // The height of 0.92 leaves 0.08 of a cell between rows. The width of 1.3
                        // laps 0.3 into the next column, or into the gap after the glyph's last
                        // one.
                        dots.addRectangle (x, y + 0.04f * c, 1.3f * c, 0.92f * c);
                        halo.addRectangle (x - 0.35f * c, y - 0.35f * c, 2.0f * c, 1.7f * c);
                    }
                    else
                    {
                        dots.addEllipse (x + 0.12f * c, y + 0.12f * c, 0.76f * c, 0.76f * c);
                        halo.addEllipse (x - 0.3f * c, y - 0.3f * c, 1.6f * c, 1.6f * c);
                    }
                }
            pen += (float) (glyph->width + 1) * c;
        }

        if (glow.getAlpha() != 0)
        {
            g.setColour (glow);
            g.fillPath (halo);
        }
        g.setColour (ink);
        g.fillPath (dots);
    }
}

juce::String toLcdCharset (const juce::String& text)
{
    return toLcdText (text);
}

float lcdTextWidth (const juce::String& text, int style)
{
    if (style != lcdstyle::stroked)
        return dotCells (text, dotFontFor (style));

    float units = 0.0f;
    int glyphs = 0;
    for (auto c : text)
        if (auto* g = findStrokeGlyph (c))
        {
            units += g->advance;
            ++glyphs;
        }
    return glyphs == 0 ? 0.0f : units + kStrokeGap * (float) (glyphs - 1);
}

float dotTextWidth (const juce::String& text, float cellSize)
{
    return dotCells (toLcdCharset (text), dotFontB) * cellSize;
}

void drawLcdText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int style,
                  juce::Colour ink, juce::Colour glow, int mirroredIndex)
{
    const auto upper = text.toUpperCase();
    const float cells = lcdTextWidth (upper, style);
    if (cells <= 0.0f)
        return;

    if (style == lcdstyle::stroked)
        drawStrokedText (g, upper, cells, area, ink, glow, mirroredIndex);
    else
        drawDotFontText (g, upper, cells, area, style, ink, glow, mirroredIndex);
}

float drawDotTextAt (juce::Graphics& g, const juce::String& text, float x, float y, float cellSize,
                     juce::Colour ink, juce::Colour glow)
{
    const auto shown = toLcdCharset (text);
    const float ps = physicalScale (g);
    const float d = snappedDot (cellSize, ps);
    const float p = 1.0f / ps;
    const bool withGlow = glow.getAlpha() != 0;
    // With the origin rounded to the physical grid and d a whole number of physical pixels, each
    // run below starts and ends on a pixel edge.
    float x0 = (float) juce::roundToInt (ps * x) / ps;
    const float y0 = (float) juce::roundToInt (ps * y) / ps;

    // One rectangle per run of lit dots in a row, so that a font-B bar is one fill.
    juce::RectangleList<float> dots, halo;
    bool drewAny = false;
    for (auto ch : shown)
    {
        auto* glyph = findDotGlyph (dotFontB, ch);
        if (glyph == nullptr)
            continue;

        drewAny = true;
        for (int r = 0; r < kLcdDotRows; ++r)
            for (int j = 0; j < glyph->width;)
            {
                if (! glyph->isLit (r, j))
                {
                    ++j;
                    continue;
                }

                // With columns 1 to 3 lit, j = 1 and e stops at 3: the run is 3 dots wide and the
                // scan goes on at column 4.
                int e = j;
                while (e + 1 < glyph->width && glyph->isLit (r, e + 1))
                    ++e;

                const juce::Rectangle<float> run (x0 + (float) j * d, y0 + (float) r * d, (float) (e + 1 - j) * d, d);
                dots.addWithoutMerging (run);
                if (withGlow)
                    halo.addWithoutMerging (run.expanded (p));
                j = e + 1;
            }
        x0 += (float) (glyph->width + 1) * d;
    }

    if (withGlow)
    {
        g.setColour (glow);
        g.fillRectList (halo);
    }
    g.setColour (ink);
    g.fillRectList (dots);

    // x0 is already one gap past the last glyph, so that gap is taken off. With no glyph the x
    // passed in comes back unrounded.
    return drewAny ? x0 - d : x;
}

void drawDotText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float cellSize,
                  juce::Justification justification, juce::Colour ink, juce::Colour glow, float minCellSize)
{
    auto shown = toLcdCharset (text);
    const float ps = physicalScale (g);
    float d = snappedDot (cellSize, ps);
    // A negative minimum counts as zero, and snapping then makes it one physical pixel, so the
    // shrinking cannot reach a dot of no size.
    const float dMin = snappedDot (juce::jmax (0.0f, minCellSize), ps);
    const float p = 1.0f / ps;
    const auto width = [&] { return dotCells (shown, dotFontB) * d; };

    // At a scale of 2, with d = 2 and a minimum of 1, the dots go from 2 to 1.5 to 1.
    if (width() > area.getWidth() && width() > 0.0f)
    {
        // The small tolerance keeps the last whole-pixel step that rounding would lose.
        while (width() > area.getWidth() && d - p >= dMin - 0.0001f)
            d -= p;
        while (shown.isNotEmpty() && width() > area.getWidth())
            shown = shown.dropLastCharacters (1);
    }

    const float w = width();
    float x = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getX() + (area.getWidth() - w) / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - w;

    drawDotTextAt (g, shown, x, area.getCentreY() - kDotHalfHeight * d, d, ink, glow);
}

float snapToPixels (float length)
{
    // No graphics context is at hand here, so the main display's scale is used, or 1 without a
    // display. At a scale of 2, a length of 1.2 gives 2.4, rounded to 2 pixels, hence 1.0.
    float d = 1.0f;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        d = juce::jmax (1.0f, (float) display->scale);
    return (float) juce::jmax (juce::roundToInt (length * d), 1) / d;
}

juce::StringArray wrapLcdText (const juce::String& text, float maxWidth, float cellSize)
{
    juce::StringArray lines;
    juce::String line;
    // Two spaces in a row give an empty token: within a line it keeps the extra space, at the
    // start of one it leaves the line empty and the space is lost.
    for (auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        if (line.isEmpty())
        {
            line = word;
            continue;
        }

        const auto candidate = line + " " + word;
        if (dotTextWidth (candidate, cellSize) > maxWidth)
        {
            lines.add (line);
            line = word;
        }
        else
        {
            line = candidate;
        }
    }

    // The last line has no following word to push it out; an empty text gives no lines.
    if (line.isNotEmpty())
        lines.add (line);
    return lines;
}

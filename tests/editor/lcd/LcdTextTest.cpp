#include "editor/lcd/LcdGlyphs.h"
#include "editor/lcd/LcdText.h"

#include "StatusText.h"
#include "editor/Snapshots.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour kInk { 0xffffffff };
    const juce::Colour kGlow { 0xffff0000 };
    const juce::Colour kPaper { 0xff000000 };

    bool isInk (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y) == kInk;
    }

    // The bounds of the pixels that are not paper.
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        juce::Rectangle<int> bounds;
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != kPaper)
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    bounds = any ? bounds.getUnion (pixel) : pixel;
                    any = true;
                }
        return bounds;
    }

    juce::String allGlyphs()
    {
        return kLcdGlyphs;
    }
}

TEST (LcdText, MeasuresInCellsPerStyle)
{
    struct Case
    {
        const char* text;
        int style;
        float cells;
    };
    const Case cases[] = {
        { "", lcdstyle::blockDots, 0.0f },
        { "", lcdstyle::stroked, 0.0f },
        { "I", lcdstyle::blockDots, 3.0f },
        { "II", lcdstyle::blockDots, 7.0f },
        { "A1", lcdstyle::stroked, 6.0f + 2.0f + 5.0f },
        { "A1", lcdstyle::blockDots, 5.0f + 1.0f + 5.0f },
        // Font A has narrow punctuation of its own.
        { "1.", lcdstyle::roundDots, 5.0f + 1.0f + 1.0f },
        { "1.", lcdstyle::blockDots, 5.0f + 1.0f + 2.0f },
        // Measured as written: lower case and foreign characters count nothing, no gap.
        { "a", lcdstyle::blockDots, 0.0f },
        { "I#I", lcdstyle::blockDots, 7.0f },
        { "I\xc3\xa9I", lcdstyle::stroked, 1.0f + 2.0f + 1.0f },
        // The stroked set has no slash or brackets; the dot fonts do.
        { "/", lcdstyle::stroked, 0.0f },
        { "(/)", lcdstyle::blockDots, 3.0f + 5.0f + 3.0f + 2.0f },
    };

    for (auto& c : cases)
        EXPECT_FLOAT_EQ (lcdTextWidth (juce::String::fromUTF8 (c.text), c.style), c.cells) << c.text << " style " << c.style;

    // Dot text is brought into the glyph set first, then measured in font B.
    EXPECT_FLOAT_EQ (dotTextWidth ("", 2.0f), 0.0f);
    EXPECT_FLOAT_EQ (dotTextWidth ("I", 1.0f), 3.0f);
    EXPECT_FLOAT_EQ (dotTextWidth ("ii", 1.0f), 7.0f);
    EXPECT_FLOAT_EQ (dotTextWidth ("a1", 2.0f), 22.0f);
    EXPECT_FLOAT_EQ (dotTextWidth ("#", 1.0f), 5.0f) << "a foreign character is a ? of width 5";
}

TEST (LcdText, CharsetConversionIsTheStatusTextsOwn)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "Saw Pit 1/16T", "SAW PIT 1/16T" },
        { "caf\xc3\xa9 #1 [x]", "CAF? ?1 ?X?" },
        { "it's 50% & (more)!", "IT'S 50% & (MORE)!" },
        { "a\tb\nc", "A?B?C" },
    };
    for (auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.first);
        EXPECT_EQ (toLcdCharset (text), juce::String (c.second)) << c.first;
        EXPECT_EQ (toLcdCharset (text), toLcdText (text));
    }

    // Whatever comes in, every character that goes out has a glyph in both fonts.
    juce::Random random (20);
    for (int round = 0; round < 200; ++round)
    {
        juce::String text;
        for (int i = 0; i < 12; ++i)
            text += juce::String::charToString ((juce::juce_wchar) random.nextInt ({ 1, 0x2fff }));
        for (auto c : toLcdCharset (text))
        {
            ASSERT_NE (findDotGlyph (dotFontA, c), nullptr) << (int) c;
            ASSERT_NE (findDotGlyph (dotFontB, c), nullptr) << (int) c;
        }
    }
}

TEST (LcdText, TheGlyphSetsHoldTheirCharacters)
{
    ASSERT_EQ (allGlyphs().length(), kLcdDotGlyphCount);
    for (int i = 0; i < kLcdDotGlyphCount; ++i)
    {
        EXPECT_EQ (dotFontB[(size_t) i].character, kLcdGlyphs[i]);
        EXPECT_EQ (findDotGlyph (dotFontB, (juce::juce_wchar) (unsigned char) kLcdGlyphs[i]), &dotFontB[(size_t) i]);
    }
    EXPECT_EQ (findDotGlyph (dotFontB, 'a'), nullptr);
    EXPECT_EQ (findDotGlyph (dotFontB, 0x20ac), nullptr);

    // Font A differs from font B in exactly these glyphs.
    juce::String own;
    for (size_t i = 0; i < dotFontA.size(); ++i)
        if (dotFontA[i].rows != dotFontB[i].rows)
            own += juce::String::charToString ((juce::juce_wchar) (unsigned char) dotFontA[i].character);
    EXPECT_EQ (own, "012345679.:%ACGMNUVWYZ,'!");
    EXPECT_EQ (dotFontA[10].width, 1) << "font A's full stop is one dot wide";
    EXPECT_EQ (dotFontB[10].width, 2);
    EXPECT_EQ (dotFontB[(size_t) allGlyphs().indexOfChar ('*')].width, 7);

    // The stroked set: digits, a little punctuation, the space and the capitals.
    juce::String stroked;
    for (auto& g : strokeGlyphs)
        stroked += juce::String::charToString ((juce::juce_wchar) g.codePoint);
    EXPECT_EQ (stroked, "0123456789.:-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");

    // Each outline keeps to its box, give or take the strokes that stray a little past it
    // (the tail of the Q); only the space is empty.
    for (auto& g : strokeGlyphs)
    {
        const auto& outline = strokeGlyphPath (g);
        if (g.codePoint == ' ')
        {
            EXPECT_TRUE (outline.isEmpty());
            EXPECT_FLOAT_EQ (g.advance, 3.0f);
            continue;
        }
        ASSERT_FALSE (outline.isEmpty()) << (char) g.codePoint;
        const auto box = outline.getBounds();
        EXPECT_GE (box.getX(), -0.01f) << (char) g.codePoint;
        EXPECT_LE (box.getRight(), g.advance + 0.25f) << (char) g.codePoint;
        EXPECT_GE (box.getY(), -0.01f) << (char) g.codePoint;
        EXPECT_LE (box.getBottom(), 10.41f) << (char) g.codePoint;
    }
    EXPECT_FLOAT_EQ (strokeGlyphPath (*findStrokeGlyph ('Q')).getBounds().getBottom(), 10.4f);
}

// Every glyph of font B at 1x, 2x and 3x: each dot is a whole square of physical pixels
// on the pixel grid, whatever fraction the text was placed at, and the glow rings each
// run of dots by one physical pixel.
TEST (LcdText, DotTextLandsOnWholePhysicalPixels)
{
    const auto text = allGlyphs();
    constexpr float cell = 2.0f;
    const int cellsWide = (int) lcdTextWidth (text, lcdstyle::blockDots);

    for (int density = 1; density <= 3; ++density)
    {
        float right = 0.0f;
        const auto image = facetest::paintAt (cellsWide * 2 + 8, 22, (float) density, [&] (juce::Graphics& g)
        {
            right = drawDotTextAt (g, text, 2.3f, 3.8f, cell, kInk, juce::Colours::transparentBlack);
        });
        ASSERT_TRUE (facetest::saveSnapshot (image, "lcd-dot-font-b@" + juce::String (density) + "x"));

        // The origin snaps to the physical grid: (2.3, 3.8) is pixel (2, 4) at 1x, (5, 8)
        // at 2x and (7, 11) at 3x; each dot is 2 x density physical pixels.
        const int d = 2 * density;
        const int x0 = juce::roundToInt (2.3f * (float) density), y0 = juce::roundToInt (3.8f * (float) density);
        EXPECT_FLOAT_EQ (right, ((float) x0 + (float) (cellsWide * d)) / (float) density);

        int pen = x0;
        for (auto c : text)
        {
            const auto& glyph = *findDotGlyph (dotFontB, c);
            for (int r = 0; r < kLcdDotRows; ++r)
                for (int k = 0; k < glyph.width; ++k)
                    for (int py = 0; py < d; ++py)
                        for (int px = 0; px < d; ++px)
                            ASSERT_EQ (isInk (image, pen + k * d + px, y0 + r * d + py), glyph.isLit (r, k))
                                << "glyph " << (char) c << " row " << r << " column " << k << " at " << density << "x";
            // The gap column stays dark.
            for (int r = 0; r < kLcdDotRows * d; ++r)
                ASSERT_FALSE (isInk (image, pen + glyph.width * d, y0 + r));
            pen += (glyph.width + 1) * d;
        }
        EXPECT_TRUE (juce::Rectangle<int> (x0, y0, cellsWide * d, 7 * d).contains (inkBounds (image)));
    }

    // With a glow: one physical pixel of glow round a run, at each density.
    for (int density = 1; density <= 3; ++density)
    {
        const auto image = facetest::paintAt (20, 20, (float) density, [&] (juce::Graphics& g)
        {
            drawDotTextAt (g, "-", 2.0f, 2.0f, 1.0f, kInk, kGlow);
        });
        const int d = density, x0 = 2 * density, y0 = 2 * density + 3 * d;  // the bar is row 3
        EXPECT_TRUE (isInk (image, x0, y0));
        EXPECT_TRUE (isInk (image, x0 + 4 * d - 1, y0 + d - 1));
        EXPECT_EQ (image.getPixelAt (x0 - 1, y0), kGlow);
        EXPECT_EQ (image.getPixelAt (x0 + 4 * d, y0), kGlow);
        EXPECT_EQ (image.getPixelAt (x0, y0 - 1), kGlow);
        EXPECT_EQ (image.getPixelAt (x0 - 2, y0), kPaper);
        EXPECT_EQ (image.getPixelAt (x0, y0 + d + 1), kPaper);
    }
}

TEST (LcdText, DotTextAtReturnsItsRightEdge)
{
    auto rightEdge = [] (const juce::String& text, float x, float density, float cell)
    {
        float right = 0.0f;
        facetest::paintAt (40, 40, density, [&] (juce::Graphics& g) { right = drawDotTextAt (g, text, x, 0.0f, cell, kInk, kGlow); });
        return right;
    };

    EXPECT_FLOAT_EQ (rightEdge ("", 3.3f, 1.0f, 2.0f), 3.3f) << "nothing drawn: the x as given";
    EXPECT_FLOAT_EQ (rightEdge ("I", 0.0f, 1.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ (rightEdge ("ii", 0.0f, 1.0f, 2.0f), 14.0f);
    // A dot is never smaller than one physical pixel...
    EXPECT_FLOAT_EQ (rightEdge ("I", 0.0f, 1.0f, 0.2f), 3.0f);
    // ...and a context scaled below a quarter counts as a quarter: a 2-pixel cell is one
    // physical pixel there, 4 logical pixels.
    EXPECT_FLOAT_EQ (rightEdge ("I", 0.0f, 0.1f, 2.0f), 12.0f);
    EXPECT_FLOAT_EQ (rightEdge ("I", 0.0f, 0.25f, 2.0f), 12.0f);
}

TEST (LcdText, DotTextShrinksThenCutsToFit)
{
    // "ABCDEFGH" is 47 cells: 94 pixels at a 2-pixel cell.
    const juce::Rectangle<float> area (0.0f, 0.0f, 60.0f, 20.0f);
    auto drawn = [&] (float minCell, juce::Justification j, const juce::String& text = "ABCDEFGH")
    {
        return inkBounds (facetest::paintAt (64, 20, 1.0f, [&] (juce::Graphics& g)
        {
            drawDotText (g, text, area, 2.0f, j, kInk, juce::Colours::transparentBlack, minCell);
        }));
    };

    // Allowed to shrink: 1-pixel dots, 47 wide, vertically centred (7 rows from y 6.5,
    // which rounds to the even pixel row).
    EXPECT_EQ (drawn (1.0f, juce::Justification::left), juce::Rectangle<int> (0, 6, 47, 7));
    // Not allowed: cut to "ABCDE", 29 cells of 2 pixels.
    EXPECT_EQ (drawn (2.0f, juce::Justification::left), juce::Rectangle<int> (0, 3, 58, 14));
    EXPECT_EQ (drawn (2.0f, juce::Justification::centred), juce::Rectangle<int> (1, 3, 58, 14));
    EXPECT_EQ (drawn (2.0f, juce::Justification::right), juce::Rectangle<int> (2, 3, 58, 14));
    // A text that fits is left as it is, and only the horizontal justification counts.
    EXPECT_EQ (drawn (1.0f, juce::Justification::bottomRight, "I"), juce::Rectangle<int> (54, 3, 6, 14));
    // Nothing fits: nothing is drawn.
    EXPECT_TRUE (inkBounds (facetest::paintAt (8, 20, 1.0f, [] (juce::Graphics& g)
    {
        drawDotText (g, "W", { 0.0f, 0.0f, 4.0f, 20.0f }, 2.0f, juce::Justification::left, kInk, kGlow, 2.0f);
    })).isEmpty());
}

TEST (LcdText, LcdTextIsRightAlignedAndCentred)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 30.0f, 14.8f);
    auto draw = [&] (const juce::String& text, int style, int mirrored = -1)
    {
        return facetest::paintAt (40, 16, 1.0f, [&] (juce::Graphics& g)
        {
            drawLcdText (g, text, area, style, kInk, juce::Colours::transparentBlack, mirrored);
        });
    };

    // Nothing of the style's set: nothing drawn.
    EXPECT_TRUE (inkBounds (draw ("", lcdstyle::blockDots)).isEmpty());
    EXPECT_TRUE (inkBounds (draw (juce::String::fromUTF8 ("#\xc3\xa9"), lcdstyle::blockDots)).isEmpty());
    EXPECT_TRUE (inkBounds (draw ("/", lcdstyle::stroked)).isEmpty());

    // "I" in font B: 3 cells, cell = min (30 / 3, 14.8 / 7.4) = 2, ending at the right
    // edge (the rectangular dots reach 0.3 cells past their pitch).
    const auto i = draw ("i", lcdstyle::blockDots);
    EXPECT_EQ (inkBounds (i).getX(), 24);
    EXPECT_TRUE (isInk (i, 29, 1));
    EXPECT_FALSE (isInk (i, 23, 1));

    // Foreign characters are skipped without leaving room.
    EXPECT_EQ (inkBounds (draw ("#I", lcdstyle::blockDots)), inkBounds (i));

    // Mirrored: the L's upright moves to the right of its cells.
    const auto l = draw ("L", lcdstyle::blockDots);
    const auto mirrored = draw ("L", lcdstyle::blockDots, 0);
    const int left = 30 - 10, rowY = 3;  // 5 cells of 2 pixels; row 1 is y 2.4 .. 4.2
    EXPECT_TRUE (isInk (l, left, rowY));
    EXPECT_FALSE (isInk (l, left + 8, rowY));
    EXPECT_FALSE (isInk (mirrored, left, rowY));
    EXPECT_TRUE (isInk (mirrored, left + 8, rowY));
    EXPECT_EQ (draw ("L", lcdstyle::blockDots, 1).getPixelAt (left, rowY), kInk) << "index 1 is no glyph here";

    // Round dots of font A stay inside their cells.
    const auto dot = draw (".", lcdstyle::roundDots);
    const auto dotInk = inkBounds (dot);
    EXPECT_GE (dotInk.getX(), 28);
    EXPECT_LE (dotInk.getRight(), 30);

    // Stroked: the I leans right, its top 2.68 units to the right of its foot.
    const auto stroked = facetest::paintAt (120, 112, 1.0f, [] (juce::Graphics& g)
    {
        drawLcdText (g, "I", { 0.0f, 0.0f, 120.0f, 110.0f }, lcdstyle::stroked, kInk, juce::Colours::transparentBlack, -1);
    });
    // Cell = min (120 / 4.68, 110 / 11) = 10; the pen starts at 120 - 4.18 x 10.
    auto inkInRow = [&] (int y)
    {
        int first = -1, last = -1;
        for (int x = 0; x < stroked.getWidth(); ++x)
            if (stroked.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        return (first + last) / 2;
    };
    // The stroke's centre at row y: x = pen + c (0.5 + 0.268 (10 - (y - top) / c)), top = 5.
    const float pen = 120.0f - 4.18f * 10.0f;
    auto centreAt = [pen] (float y) { return pen + 10.0f * (0.5f + 0.268f * (10.0f - (y - 5.0f) / 10.0f)); };
    EXPECT_NEAR ((float) inkInRow (99), centreAt (99.5f), 1.0f) << "near the foot";
    EXPECT_NEAR ((float) inkInRow (10), centreAt (10.5f), 1.0f) << "leaning right towards the top";
}

TEST (LcdText, WrapsAtSpacesAndKeepsLongWordsWhole)
{
    struct Case
    {
        const char* text;
        float maxWidth;
        juce::StringArray lines;
    };
    const Case cases[] = {
        { "", 100.0f, {} },
        // "AB CD" is 26 cells.
        { "AB CD EF", 26.0f, { "AB CD", "EF" } },
        { "AB CD EF", 25.0f, { "AB", "CD", "EF" } },
        // The lines keep the text's own letters; only the measuring converts them.
        { "ab cd ef", 26.0f, { "ab cd", "ef" } },
        // A word wider than a line stays whole on its own line.
        { "SUPERCALIFRAGILISTIC IS LONG", 30.0f, { "SUPERCALIFRAGILISTIC", "IS", "LONG" } },
        { "UNBREAKABLE", 10.0f, { "UNBREAKABLE" } },
        { "A UNBREAKABLE B", 10.0f, { "A", "UNBREAKABLE", "B" } },
        // Two spaces make an empty word, which joins the line it fits on.
        { "AB  CD", 40.0f, { "AB  CD" } },
    };

    for (auto& c : cases)
        EXPECT_EQ (wrapLcdText (c.text, c.maxWidth, 1.0f), c.lines) << c.text;

    // The cell size scales the measure: at 2 pixels a cell "AB CD" needs 52.
    EXPECT_EQ (wrapLcdText ("AB CD", 52.0f, 2.0f), juce::StringArray ("AB CD"));
    EXPECT_EQ (wrapLcdText ("AB CD", 51.0f, 2.0f), juce::StringArray ("AB", "CD"));
}

TEST (LcdText, SnapsLengthsToThePhysicalPixelsOfTheMainDisplay)
{
    float scale = 1.0f;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        scale = juce::jmax (1.0f, (float) display->scale);

    for (float length : { 0.0f, 0.2f, 1.0f, 2.0f, 3.3f, 7.5f })
    {
        const float snapped = snapToPixels (length);
        EXPECT_FLOAT_EQ (snapped * scale, std::round (snapped * scale)) << length;
        EXPECT_GE (snapped * scale, 1.0f) << length;
        EXPECT_LE (std::abs (snapped - length), juce::jmax (0.5f / scale, 1.0f / scale - length)) << length;
    }
}

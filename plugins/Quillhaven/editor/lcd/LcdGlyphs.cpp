/*
 * Holds the shapes of the characters the LCD screens draw and finds them by character. The dot
 * fonts are written as readable row sheets, which constexpr code splits, merges and checks while
 * compiling, so a malformed sheet stops the build instead of showing up as a broken character.
 * Font A starts as a copy of font B with some glyphs replaced in place, which keeps both in the
 * order of kLcdGlyphs and lets one index table serve both. The stroked glyphs are a separate,
 * smaller table searched by code point, and their path text is turned into juce::Path objects on
 * first use.
 */
#include "LcdGlyphs.h"

#include "StatusText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // A dot glyph written as its seven rows separated by single spaces, as in a font sheet.
    constexpr LcdDotGlyph glyph (char character, std::string_view sheet)
    {
        // The rows are views into the sheet, not copies, so the sheet has to outlive the glyph;
        // the string literals below last for the whole program.
        LcdDotGlyph g;
        g.character = character;
        size_t start = 0;
        for (size_t row = 0; row < (size_t) kLcdDotRows; ++row)
        {
            // Seven rows need six spaces. For the full stop's ".. .. .. .. .. ## ##", 20
            // characters long, the rows start at 0, 3, 6 and so on to 18; the last search finds no
            // space, so end becomes 20 and start ends at 21, past the sheet. That is how a
            // complete sheet is told from one with text left over.
            auto end = sheet.find (' ', start);
            if (end == std::string_view::npos)
                end = sheet.size();
            // With fewer than seven rows start is already beyond the sheet here, and substr
            // throws; in a constant expression that is a compile error, so a short sheet cannot
            // build.
            g.rows[row] = sheet.substr (start, end - start);
            start = end + 1;
        }
        // A sheet of more than seven rows leaves a width of 0, which the checks below refuse.
        g.width = start <= sheet.size() ? 0 : (int) g.rows[0].size();
        return g;
    }

    // The entries must stand in the order of kLcdGlyphs, because lookups go by position. A missing
    // entry would leave a blank glyph with character 0 at the end, which isWellFormed refuses; one
    // too many does not fit the array.
    constexpr LcdDotFont kFontB {{
        glyph ('0', ".###. #...# #...# #.#.# #...# #...# .###."),
        glyph ('1', "..#.. ###.. ..#.. ..#.. ..#.. ..#.. #####"),
        glyph ('2', "####. ....# ....# .###. #.... #.... #####"),
        glyph ('3', "##### ...#. ..#.. ...#. ....# #...# .###."),
        glyph ('4', "#..#. #..#. #..#. ##### ...#. ...#. ...#."),
        glyph ('5', "##### #.... ####. ....# ....# ....# ####."),
        glyph ('6', ".###. #.... #.... ####. #...# #...# .###."),
        glyph ('7', "##### ....# ...#. ..#.. ..#.. ..#.. ..#.."),
        glyph ('8', ".###. #...# #...# .###. #...# #...# .###."),
        glyph ('9', ".###. #...# #...# .#### ....# ....# .###."),
        glyph ('.', ".. .. .. .. .. ## ##"),
        glyph (':', ".. ## ## .. ## ## .."),
        glyph ('-', ".... .... .... #### .... .... ...."),
        glyph ('+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."),
        glyph ('%', "##..# ##..# ...#. ..#.. .#... #..## #..##"),
        glyph ('/', "....# ...#. ...#. ..#.. .#... .#... #...."),
        glyph (' ', ".. .. .. .. .. .. .."),
        glyph ('A', "..#.. .#.#. #...# #...# ##### #...# #...#"),
        glyph ('B', "####. #...# #...# ####. #...# #...# ####."),
        glyph ('C', ".#### #.... #.... #.... #.... #.... .####"),
        glyph ('D', "####. #...# #...# #...# #...# #...# ####."),
        glyph ('E', "##### #.... #.... ####. #.... #.... #####"),
        glyph ('F', "##### #.... #.... ####. #.... #.... #...."),
        glyph ('G', ".#### #.... #.... #..## #...# #...# .###."),
        glyph ('H', "#...# #...# #...# ##### #...# #...# #...#"),
        glyph ('I', "### .#. .#. .#. .#. .#. ###"),
        glyph ('J', "..### ...#. ...#. ...#. ...#. #..#. .##.."),
        glyph ('K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"),
        glyph ('L', "#.... #.... #.... #.... #.... #.... #####"),
        glyph ('M', "#...# ##.## #.#.# #...# #...# #...# #...#"),
        glyph ('N', "#...# #...# #..## #.#.# ##..# #...# #...#"),
        glyph ('O', ".###. #...# #...# #...# #...# #...# .###."),
        glyph ('P', "####. #...# #...# ####. #.... #.... #...."),
        glyph ('Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"),
        glyph ('R', "####. #...# #...# ####. #.#.. #..#. #...#"),
        glyph ('S', ".#### #.... #.... .###. ....# ....# ####."),
        glyph ('T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."),
        glyph ('U', "#...# #...# #...# #...# #...# #...# .####"),
        glyph ('V', "#...# #...# #...# #...# .#.#. .#.#. ..#.."),
        glyph ('W', "#...# #...# #...# #.#.# #.#.# #.#.# #####"),
        glyph ('X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"),
        glyph ('Y', "#...# #...# #...# .#### ....# ....# ####."),
        glyph ('Z', "##### ....# ...#. ##### .#... #.... #####"),
        glyph ('*', "...#... ..###.. ####### .#####. ..###.. .##.##. ##...##"),
        glyph ('^', "...#... ..#.#.. ###.### .#...#. ..#.#.. .#.#.#. ##...##"),
        glyph ('<', "...# ..#. .#.. #... .#.. ..#. ...#"),
        glyph ('>', "#... .#.. ..#. ...# ..#. .#.. #..."),
        glyph ('_', "..... ..... ..... ..... ..... ..... #####"),
        glyph ('(', "..# .#. #.. #.. #.. .#. ..#"),
        glyph (')', "#.. .#. ..# ..# ..# .#. #.."),
        glyph ('?', ".###. #...# ....# ..##. ..#.. ..... ..#.."),
        glyph (',', ".. .. .. .. ## ## #."),
        glyph ('\'', "## ## #. .. .. .. .."),
        glyph ('!', "## ## ## ## ## .. ##"),
        glyph ('&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"),
    }};

    // The round-dot font A has these glyphs of its own and shares the rest with font B.
    constexpr LcdDotGlyph kFontAOwnGlyphs[] {
        // These entries may stand in any order, since makeFontA places each by its character.
        // Widths may differ from font B's: the full stop is one column here and two there, so a
        // layout has to measure with the font it draws with.
        glyph ('0', ".###. #...# #..## #.#.# ##..# #...# .###."),
        glyph ('1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."),
        glyph ('2', ".###. #...# ....# ...#. ..#.. .#... #####"),
        glyph ('3', ".###. #...# ....# ..##. ....# #...# .###."),
        glyph ('4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."),
        glyph ('5', "##### #.... ####. ....# ....# #...# .###."),
        glyph ('6', "..##. .#... #.... ####. #...# #...# .###."),
        glyph ('7', "##### ....# ...#. ..#.. .#... .#... .#..."),
        glyph ('9', ".###. #...# #...# .#### ....# ...#. .##.."),
        glyph ('.', ". . . . . . #"),
        glyph (':', ". . # . . # ."),
        glyph ('%', "##... ##..# ...#. ..#.. .#... #..## ...##"),
        glyph ('A', ".###. #...# #...# ##### #...# #...# #...#"),
        glyph ('C', ".###. #...# #.... #.... #.... #...# .###."),
        glyph ('G', ".###. #...# #.... #.### #...# #...# .####"),
        glyph ('M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"),
        glyph ('N', "#...# #...# ##..# #.#.# #..## #...# #...#"),
        glyph ('U', "#...# #...# #...# #...# #...# #...# .###."),
        glyph ('V', "#...# #...# #...# #...# #...# .#.#. ..#.."),
        glyph ('W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."),
        glyph ('Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."),
        glyph ('Z', "##### ....# ...#. ..#.. .#... #.... #####"),
        glyph (',', ". . . . . # #"),
        glyph ('\'', "# # # . . . ."),
        glyph ('!', "# # # # # . #"),
    };

    // A linear search that serves only the building of font A at compile time; lookups while
    // drawing use kCharsetIndex.
    constexpr int indexInCharset (char c)
    {
        for (int i = 0; kLcdGlyphs[i] != 0; ++i)
            if (kLcdGlyphs[i] == c)
                return i;
        return -1;
    }

    constexpr LcdDotFont makeFontA()
    {
        LcdDotFont font = kFontB;
        // An own glyph whose character is not in the set gives -1, which becomes a huge index;
        // indexing outside the array is not allowed in a constant expression, so the build fails
        // rather than losing the glyph.
        for (const auto& own : kFontAOwnGlyphs)
            font[(size_t) indexInCharset (own.character)] = own;
        return font;
    }

    constexpr LcdDotFont kFontA = makeFontA();

    constexpr bool isWellFormed (const LcdDotFont& font)
    {
        int i = 0;
        for (const auto& g : font)
        {
            // A set shorter than the font is caught here too: its terminating 0 matches no glyph's
            // character, and the check returns before reading past it.
            if (g.character != kLcdGlyphs[i++] || g.width < 1 || g.width > 7)
                return false;
            for (const auto& row : g.rows)
            {
                // The width was taken from the first row, so this finds any later row that is
                // longer or shorter. isLit indexes a row without a bounds check and relies on it.
                if ((int) row.size() != g.width)
                    return false;
                for (auto c : row)
                    if (c != '#' && c != '.')
                        return false;
            }
        }
        // The loop has stepped past one character for each glyph, so anything but the terminator
        // here means the set has characters the font lacks.
        return kLcdGlyphs[i] == 0;
    }

    // Both fonts hold exactly the LCD glyph set, in its order, each glyph seven rows of
    // one width: the status texts the core prepares (toLcdText) can always be drawn.
    static_assert (isWellFormed (kFontB), "font B must hold the LCD glyph set in order");
    static_assert (isWellFormed (kFontA), "font A must hold the LCD glyph set in order");

    // The characters' places in the fonts, by code point below 128.
    constexpr std::array<signed char, 128> makeCharsetIndex()
    {
        std::array<signed char, 128> index {};
        // Zero is the valid place of the first glyph, so characters outside the set need a mark of
        // their own.
        for (auto& entry : index)
            entry = -1;
        // Only code points below 128 fit the table; a character beyond that in the set would index
        // outside it and stop the compile. The places run up to 54, well within a signed char.
        for (int i = 0; kLcdGlyphs[i] != 0; ++i)
            index[(size_t) (unsigned char) kLcdGlyphs[i]] = (signed char) i;
        return index;
    }

    constexpr auto kCharsetIndex = makeCharsetIndex();
}

// The header declares these extern, which gives the const arrays external linkage. They are copied
// from constexpr values, so they are ready before any dynamic initialisation runs.
const LcdDotFont dotFontA = kFontA;
const LcdDotFont dotFontB = kFontB;

// Lookup is by code point, so the order here is free, but the number of entries must match
// kLcdStrokeGlyphCount. The advance is the cell and not the ink: the 1 ends at x 3.6 yet advances
// 5 like the other digits, so changing numbers keep their width. Full stop and colon are strokes
// only 0.3 long, visible through the thickness of the line.
const std::array<LcdStrokeGlyph, kLcdStrokeGlyphCount> strokeGlyphs {{
    { '0', 5.0f, "M2.5,0 Q5,0 5,3 L5,7 Q5,10 2.5,10 Q0,10 0,7 L0,3 Q0,0 2.5,0" },
    { '1', 5.0f, "M0.8,3 L3.6,0 L3.6,10" },
    { '2', 5.0f, "M0,2.5 Q0.3,0 2.5,0 Q5,0 5,2.6 Q5,4.3 3,6 L0,10 L5,10" },
    { '3', 5.0f, "M0,0 L5,0 L2,4 Q5,4 5,7 Q5,10 2.5,10 Q0.3,10 0,8" },
    { '4', 5.0f, "M3.8,10 L3.8,0 L0,7 L5,7" },
    { '5', 5.0f, "M4.6,0 L0.6,0 L0.2,4.4 Q1.2,3.6 2.6,3.6 Q5,3.6 5,6.8 Q5,10 2.5,10 Q0.4,10 0,8.2" },
    { '6', 5.0f, "M4.5,0.8 Q3.8,0 2.6,0 Q0,0 0,5 L0,7 Q0,10 2.5,10 Q5,10 5,7.2 Q5,4.4 2.5,4.4 Q0.6,4.4 0,6" },
    { '7', 5.0f, "M0,0 L5,0 L1.5,10" },
    { '8', 5.0f, "M2.5,4.6 Q0.4,4.6 0.4,2.3 Q0.4,0 2.5,0 Q4.6,0 4.6,2.3 Q4.6,4.6 2.5,4.6 Q0,4.6 0,7.3 Q0,10 2.5,10 Q5,10 5,7.3 Q5,4.6 2.5,4.6" },
    { '9', 5.0f, "M0.5,9.2 Q1.2,10 2.4,10 Q5,10 5,5 L5,3 Q5,0 2.5,0 Q0,0 0,2.8 Q0,5.6 2.5,5.6 Q4.4,5.6 5,4" },
    { '.', 1.0f, "M0.5,9.6 L0.5,9.9" },
    { ':', 1.0f, "M0.5,3.6 L0.5,3.9 M0.5,9.6 L0.5,9.9" },
    { '-', 4.0f, "M0.3,5.5 L3.7,5.5" },
    { '+', 5.0f, "M0,5.5 L5,5.5 M2.5,3 L2.5,8" },
    { '%', 7.0f, "M6,0 L1,10 M1.5,0 Q3,0 3,2 Q3,4 1.5,4 Q0,4 0,2 Q0,0 1.5,0 M5.5,6 Q7,6 7,8 Q7,10 5.5,10 Q4,10 4,8 Q4,6 5.5,6" },
    { ' ', 3.0f, "" },
    { 'A', 6.0f, "M0,10 L3,0 L6,10 M1,6.7 L5,6.7" },
    { 'B', 6.0f, "M0,10 L0,0 L3.5,0 Q5.6,0 5.6,2.3 Q5.6,4.6 3.3,4.6 L0,4.6 M3.3,4.6 Q6,4.6 6,7.3 Q6,10 3.5,10 L0,10" },
    { 'C', 6.0f, "M6,2 Q5.4,0 3,0 Q0,0 0,4 L0,6 Q0,10 3,10 Q5.4,10 6,8" },
    { 'D', 6.0f, "M0,10 L0,0 L2.6,0 Q6,0 6,4 L6,6 Q6,10 2.6,10 L0,10" },
    { 'E', 6.0f, "M5.6,0 L0,0 L0,10 L5.6,10 M0,4.8 L4.6,4.8" },
    { 'F', 6.0f, "M5.6,0 L0,0 L0,10 M0,4.8 L4.6,4.8" },
    { 'G', 6.0f, "M6,2 Q5.4,0 3,0 Q0,0 0,4 L0,6 Q0,10 3,10 Q6,10 6,7 L6,5.4 L3.2,5.4" },
    { 'H', 6.0f, "M0,0 L0,10 M6,0 L6,10 M0,4.8 L6,4.8" },
    { 'I', 1.0f, "M0.5,0 L0.5,10" },
    { 'J', 5.0f, "M5,0 L5,7 Q5,10 2.5,10 Q0,10 0,7.5" },
    { 'K', 6.0f, "M0,0 L0,10 M6,0 L0,6.2 M1.9,4.4 L6,10" },
    { 'L', 6.0f, "M0,0 L0,10 L5.6,10" },
    { 'M', 7.0f, "M0,10 L0,0 L3.5,10 L7,0 L7,10" },
    { 'N', 6.0f, "M0,10 L0,0 L6,10 L6,0" },
    { 'O', 6.0f, "M3,0 Q6,0 6,4 L6,6 Q6,10 3,10 Q0,10 0,6 L0,4 Q0,0 3,0" },
    { 'P', 6.0f, "M0,10 L0,0 L3.5,0 Q6,0 6,2.6 Q6,5.2 3.5,5.2 L0,5.2" },
    { 'Q', 6.0f, "M3,0 Q6,0 6,4 L6,6 Q6,10 3,10 Q0,10 0,6 L0,4 Q0,0 3,0 M3.8,7.5 L6.2,10.4" },
    { 'R', 6.0f, "M0,10 L0,0 L3.5,0 Q6,0 6,2.6 Q6,5.2 3.5,5.2 L0,5.2 M3.2,5.2 L6,10" },
    { 'S', 6.0f, "M5.8,1.6 Q5,0 3,0 Q0.2,0 0.2,2.5 Q0.2,4.4 3,5 Q6,5.6 6,7.6 Q6,10 3,10 Q0.8,10 0,8.4" },
    { 'T', 6.0f, "M0,0 L6,0 M3,0 L3,10" },
    { 'U', 6.0f, "M0,0 L0,7 Q0,10 3,10 Q6,10 6,7 L6,0" },
    { 'V', 6.0f, "M0,0 L3,10 L6,0" },
    { 'W', 8.0f, "M0,0 L2,10 L4,2 L6,10 L8,0" },
    { 'X', 6.0f, "M0,0 L6,10 M6,0 L0,10" },
    { 'Y', 6.0f, "M0,0 L3,5 L6,0 M3,5 L3,10" },
    { 'Z', 6.0f, "M0,0 L6,0 L0,10 L6,10" },
}};

// Works in constant time through the shared table. For 'A', code point 65, the table gives 17, and
// font[17] is that font's A; 'a' gives -1 and so nullptr, as nothing here folds case. The pointer
// refers into the font passed in.
const LcdDotGlyph* findDotGlyph (const LcdDotFont& font, juce::juce_wchar character) noexcept
{
    // juce_wchar is signed on some platforms, so the lower bound is tested as well before the
    // value is used as an index.
    if (character < 0 || character >= (juce::juce_wchar) kCharsetIndex.size())
        return nullptr;
    const int index = kCharsetIndex[(size_t) character];
    return index < 0 ? nullptr : &font[(size_t) index];
}

// This set is smaller than the dot fonts': '/' and '*', for instance, have dot glyphs but no
// stroked one, so callers must handle nullptr even for characters of the LCD set. The pointer
// refers into strokeGlyphs, as strokeGlyphPath needs.
const LcdStrokeGlyph* findStrokeGlyph (juce::juce_wchar character) noexcept
{
    for (const auto& g : strokeGlyphs)
        if (g.codePoint == (int) character)
            return &g;
    return nullptr;
}

// The glyph must be an element of strokeGlyphs itself, such as findStrokeGlyph returns, and not a
// copy, because its address gives the index. The returned reference stays valid for the life of
// the process.
const juce::Path& strokeGlyphPath (const LcdStrokeGlyph& glyph)
{
    // A local static is initialised once, on the first call, even if several threads arrive
    // together. That first call parses the whole table; later ones only index it.
    static const auto paths = []
    {
        std::array<juce::Path, kLcdStrokeGlyphCount> parsed;
        // Both arrays share their order and size, so path i belongs to glyph i. The space has no
        // path data and keeps a default, empty Path.
        for (size_t i = 0; i < parsed.size(); ++i)
            if (*strokeGlyphs[i].path != 0)
                parsed[i] = juce::Drawable::parseSVGPath (strokeGlyphs[i].path);
        return parsed;
    }();

    return paths[(size_t) (&glyph - strokeGlyphs.data())];
}

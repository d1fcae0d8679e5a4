#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string_view>

// The glyphs the face's LCD screens are drawn with, compiled in: two 5 x 7 dot-matrix
// fonts (A with round dots, B with rectangular ones) and a set of stroked vector glyphs.
// Both dot fonts hold the 55 characters of the LCD glyph set in the order kLcdGlyphs
// (StatusText.h) spells them, which is also the order of lookup.

constexpr int kLcdDotRows = 7;
constexpr int kLcdDotGlyphCount = 55;
constexpr int kLcdStrokeGlyphCount = 42;

// One glyph of a dot font: its character and seven rows, top first, of "#" (lit) and
// "." (dark). Every row is the glyph's width long; its advance is the width plus one
// cell of gap.
struct LcdDotGlyph
{
    char character = 0;
    int width = 0;
    std::array<std::string_view, kLcdDotRows> rows {};

    constexpr bool isLit (int row, int column) const { return rows[(size_t) row][(size_t) column] == '#'; }
};

// One stroked glyph: its code point, its advance in glyph units and its outline as SVG
// path data (empty for the space). The outline spans x 0..advance and y 0 (top) to 10
// (baseline); a stroke may stray a little past the box.
struct LcdStrokeGlyph
{
    int codePoint = 0;
    float advance = 0.0f;
    const char* path = "";
};

using LcdDotFont = std::array<LcdDotGlyph, kLcdDotGlyphCount>;

extern const LcdDotFont dotFontA;
extern const LcdDotFont dotFontB;
extern const std::array<LcdStrokeGlyph, kLcdStrokeGlyphCount> strokeGlyphs;

// The glyph of a character in a dot font, or nullptr when the character is not in the
// LCD glyph set.
const LcdDotGlyph* findDotGlyph (const LcdDotFont& font, juce::juce_wchar character) noexcept;

// The stroked glyph of a character, or nullptr.
const LcdStrokeGlyph* findStrokeGlyph (juce::juce_wchar character) noexcept;

// The outline of a stroked glyph, parsed once per process; empty for the space.
const juce::Path& strokeGlyphPath (const LcdStrokeGlyph& glyph);

#pragma once

#include <juce_graphics/juce_graphics.h>

// Every text on the face's LCD screens is drawn here from the compiled-in glyphs
// (LcdGlyphs.h), never with a font. Lengths are counted in cells: one dot of a dot font,
// or one unit of the stroked glyphs; callers give the cell size in pixels. Everything
// here is a free function without state, called while painting.

// The looks drawLcdText knows. The face draws only rectangular dots; the others belong
// to the same painter.
namespace lcdstyle
{
    constexpr int roundDots = 0;   // font A; any style other than the two below
    constexpr int stroked = 1;     // the stroked vector glyphs
    constexpr int blockDots = 2;   // font B
}

// The text upper-cased, with every character outside the LCD glyph set replaced by "?".
juce::String toLcdCharset (const juce::String& text);

// Width in cells of the text as it is (not upper-cased) in a style: the glyphs found
// plus the gaps between them (2 units between stroked glyphs, 1 cell between dots).
// Characters the style lacks count nothing and make no gap.
float lcdTextWidth (const juce::String& text, int style);

// Width in pixels of toLcdCharset (text) in font B at a cell size.
float dotTextWidth (const juce::String& text, float cellSize);

// The upper-cased text right-aligned and vertically centred in the area, as large as
// fits, in one of the styles, with a glow beneath unless the glow colour is fully
// transparent. The glyph at mirroredIndex (counting every character of the text) is
// drawn mirrored; -1 mirrors none. Characters the style lacks are skipped.
void drawLcdText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int style,
                  juce::Colour ink, juce::Colour glow, int mirroredIndex);

// toLcdCharset (text) in font B from its top-left corner, with dots of the cell size
// snapped to whole physical pixels. Returns the x of the right edge of the last glyph,
// or x itself when there was nothing to draw.
float drawDotTextAt (juce::Graphics& g, const juce::String& text, float x, float y, float cellSize,
                     juce::Colour ink, juce::Colour glow);

// toLcdCharset (text) in font B inside the area, vertically centred and placed by the
// horizontal part of the justification; too wide a text first shrinks its dots, pixel by
// physical pixel, down to the minimum cell size, then loses characters from its end.
void drawDotText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float cellSize,
                  juce::Justification justification, juce::Colour ink, juce::Colour glow, float minCellSize);

// A length in logical pixels snapped to whole physical pixels of the main display, at
// least one.
float snapToPixels (float length);

// The text broken at spaces into lines no wider than maxWidth (measured as dotTextWidth
// at the cell size) where possible; a word wider than a line stays whole on its own.
// The lines keep the text's own characters.
juce::StringArray wrapLcdText (const juce::String& text, float maxWidth, float cellSize);

/*
 * Fits text to the status display, testing characters after upper-casing: "a" comes out as "A",
 * "#" as "?".
 */
#include "StatusText.h"

juce::String toLcdText (const juce::String& text)
{
    static const juce::String glyphs (kLcdGlyphs);
    juce::String result;
    const auto upper = text.toUpperCase();
    result.preallocateBytes (upper.getNumBytesAsUTF8());

    for (auto p = upper.getCharPointer(); ! p.isEmpty(); ++p)
        result += glyphs.containsChar (*p) ? *p : juce::juce_wchar ('?');

    return result;
}

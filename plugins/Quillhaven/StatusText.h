#pragma once

#include <juce_core/juce_core.h>

// The glyphs the face's status display can draw.
inline constexpr const char* kLcdGlyphs = "0123456789.:-+%/ ABCDEFGHIJKLMNOPQRSTUVWXYZ*^<>_()?,'!&";

// The text upper-cased, with every character the status display cannot show
// replaced by "?"; as many characters as the text has.
juce::String toLcdText (const juce::String& text);

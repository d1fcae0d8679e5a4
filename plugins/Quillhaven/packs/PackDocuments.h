#pragma once

#include <juce_core/juce_core.h>

// Reading a pack's manifest. JUCE's JSON parser descends recursively, one stack
// frame per nesting level, so a few megabytes of "[[[[" would overflow the stack;
// the nesting is checked first, in one walk over the text without recursion. (The
// presets, being XML state trees, go through the outside-XML screen.)

// Deepest nesting accepted in a manifest: it needs four levels; the rest is headroom.
constexpr int maxPackManifestNesting = 32;

// Decodes bytes as UTF-8 into text; false when they are not valid UTF-8.
bool decodePackText (const juce::MemoryBlock& bytes, juce::String& text);

// True when JSON text nests arrays and objects no deeper than maxDepth. Quoted
// strings (double or single quotes, with backslash escapes) are skipped as JUCE's
// parser reads them, so brackets inside them do not count.
bool isJsonNestingWithin (const juce::String& text, int maxDepth);

// True when an object in JSON text has a member named "" (JUCE's parser refuses
// such a document, but only after making an identifier of the empty name, which its
// debug build reports as a programming error). Walked as isJsonNestingWithin walks.
bool hasEmptyPropertyName (const juce::String& text);

// The manifest text parsed as JSON, or a void var when the bytes are not UTF-8,
// nest too deeply, name a member "" or are not JSON.
juce::var parsePackManifest (const juce::MemoryBlock& bytes);

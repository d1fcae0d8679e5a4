#pragma once

#include <juce_core/juce_core.h>

// Guards for the text documents that arrive inside producer packs. JUCE's JSON and
// XML parsers descend recursively, one stack frame per nesting level, so a few
// megabytes of "[[[[" or "<a><a><a>" would overflow the stack; these checks walk the
// text once, without recursion, before anything is handed to a parser.

// Deepest nesting accepted in a pack's manifest or presets. A manifest needs four
// levels and a preset state tree two; the rest is headroom for future layouts.
constexpr int maxPackDocumentNesting = 32;

// Decodes bytes as UTF-8 into text; false when they are not valid UTF-8.
bool decodePackText (const juce::MemoryBlock& bytes, juce::String& text);

// True when JSON text nests arrays and objects no deeper than maxDepth. Quoted
// strings (double or single quotes, with backslash escapes) are skipped as JUCE's
// parser reads them, so brackets inside them do not count.
bool isJsonNestingWithin (const juce::String& text, int maxDepth);

// True when the text is plain XML of the kind a state tree is written as, with its
// root element nesting no deeper than maxDepth. Document type declarations (whose
// entities JUCE expands into further elements, out of this walk's sight) and
// anything this walk cannot follow exactly as JUCE's parser would are refused, so
// an accepted text parses at the depth found.
bool isPlainXmlWithin (const juce::String& text, int maxDepth);

// The manifest text parsed as JSON, or a void var when the bytes are not UTF-8,
// nest too deeply or are not JSON.
juce::var parsePackManifest (const juce::MemoryBlock& bytes);

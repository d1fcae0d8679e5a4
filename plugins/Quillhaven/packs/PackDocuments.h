#pragma once

#include <juce_core/juce_core.h>

// What the pack installer and the pack lister share: the limits of a pack, reading its
// entries and its manifest, the vocabulary its presets may use, and the order packs
// and their presets are listed in.
//
// Reading a pack's manifest: JUCE's JSON parser descends recursively, one stack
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

// Largest pack file on disk, and the largest sum of its presets' sizes.
constexpr juce::int64 maxPackFileBytes = 20 * 1024 * 1024;
// Largest recorded size of any entry, and the read cap for the manifest and each preset.
constexpr juce::int64 maxPackEntryBytes = 2 * 1024 * 1024;
// Most presets in one pack.
constexpr int maxPackPresets = 500;

// The manifest's name inside a pack and an installed pack folder (matched with case).
constexpr const char* packManifestFileName = "pack.json";

// Appends the rest of the stream to destination; false, without appending the
// piece that crossed it, as soon as destination would grow past cap.
bool readEntryCapped (juce::InputStream& stream, juce::int64 cap, juce::MemoryBlock& destination);

// The factory vocabulary's own spelling of a pack preset's category or tag, matched
// ignoring case; empty when the vocabulary has no such word. The category "Init"
// belongs to the factory's blank preset and is never a pack preset's.
juce::String packCategoryForm (const juce::String& category);
juce::String packTagForm (const juce::String& tag);

// Natural, case-insensitive order of two records by their names: "Pad 2" before "Pad 10".
template <typename Record>
int compareNames (const Record& first, const Record& second)
{
    return first.name.compareNatural (second.name, false);
}

// The same order for files by their names without extension, as the user's own
// presets are listed.
int compareFilesByName (const juce::File& first, const juce::File& second);

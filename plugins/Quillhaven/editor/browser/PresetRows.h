#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct FactoryLibrary;
struct InstalledPack;

// One entry of the preset browser's list: a factory preset, one of the user's own
// preset files, a pack's preset file, or the header row that introduces a pack.
struct PresetRow
{
    bool isOwn = false;        // every row that comes from a file, headers included
    int factoryIndex = -1;     // the library index of a factory row
    juce::File file;           // the preset file of an own or pack row
    juce::String name;         // the preset's name; a header's pack name
    juce::String category;
    juce::String searchText;   // lower case, what the search words are matched in
    juce::String pack;
    juce::String author;
    bool isHeader = false;
    int headerRow = -1;        // a pack row's header, as an index into the rows
    juce::StringArray tags;
    int sortKey = 0;
};

// The Show filter.
enum PresetScope
{
    scopeAll = 0,
    scopeFavourites = 1,
    scopeUser = 2,
    scopeFactory = 3
};

// Own rows sort after every factory category, pack rows after them.
inline constexpr int kOwnSortKey = 1000;
inline constexpr int kPackSortKey = 1001;
// The tag every pack preset carries first.
inline constexpr const char* kProducerTag = "PRODUCER";
// The category of a file preset that names none.
inline constexpr const char* kUserCategory = "User";

// The name a favourites entry knows a row by: "pack/name" for a pack row, else the name.
juce::String favouriteKey (const PresetRow& row);
// The favourites file's line for a row: "U " or "F " and its key.
juce::String favouriteEntry (const PresetRow& row);
bool isFavourite (const PresetRow& row, const juce::StringArray& favourites);
// An own preset of the user's (not a pack's, not a header): the rows that may be
// renamed and deleted.
bool isOwnPreset (const PresetRow& row);

// Every factory preset as a row, sorted by the vocabulary position of its category,
// then by name in natural order (Pad 2 before Pad 10), ties in library order.
std::vector<PresetRow> makeFactoryRows (const FactoryLibrary& library);

// Cuts rows back to its first factoryRowCount entries and appends the own presets (in
// the order given) and each pack with files: its header, then its presets.
void appendUserAndPackRows (std::vector<PresetRow>& rows, size_t factoryRowCount, const juce::Array<juce::File>& ownFiles,
                            const juce::Array<InstalledPack>& packs);

// The rows that are presets, not headers.
int countPresets (const std::vector<PresetRow>& rows);

// The search box's text as lower-case words, split at blanks and commas.
juce::StringArray searchWords (const juce::String& text);

// What the browser's four filters are set to.
struct PresetFilterSettings
{
    int scope = scopeAll;
    juce::String category;      // empty: every category
    juce::StringArray tags;     // every one must be on the row
    juce::String searchQuery;
};

struct FilteredRows
{
    std::vector<int> visibleRows;  // indices into the rows, pack headers included
    int shownCount = 0;            // the presets among them
};

// One filter pass, linear in the rows: a pack's header stands right before the first
// shown preset of that pack, and only then.
FilteredRows filterRows (const std::vector<PresetRow>& rows, const PresetFilterSettings& settings,
                         const juce::StringArray& favourites);

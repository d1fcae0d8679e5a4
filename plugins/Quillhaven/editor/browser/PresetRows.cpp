/*
 * Builds the flat list the preset browser shows and picks the rows that pass its filters.
 * makeFactoryRows gives the sorted factory part, appendUserAndPackRows replaces whatever follows
 * that part, and filterRows walks the result once and returns indices into it. Those indices, like
 * a pack row's headerRow, are positions in the vector, so they go stale when rows are reordered or
 * the file part is rebuilt.
 */
#include "PresetRows.h"

#include "packs/PackLister.h"
#include "presets/FactoryLibrary.h"

#include <algorithm>

juce::String favouriteKey (const PresetRow& row)
{
    return row.pack.isNotEmpty() ? row.pack + "/" + row.name : row.name;
}

// The prefix keeps a factory preset and an own file of the same name apart: Pad gives "F Pad" and
// "U Pad", while Pad in a pack called Dusk gives "U Dusk/Pad".
juce::String favouriteEntry (const PresetRow& row)
{
    return (row.isOwn ? "U " : "F ") + favouriteKey (row);
}

bool isFavourite (const PresetRow& row, const juce::StringArray& favourites)
{
    // The match is case-sensitive, so a file renamed from Pad to pad is no longer found under its
    // old entry.
    return favourites.contains (favouriteEntry (row), false);
}

bool isOwnPreset (const PresetRow& row)
{
    return row.isOwn && ! row.isHeader && row.pack.isEmpty();
}

std::vector<PresetRow> makeFactoryRows (const FactoryLibrary& library)
{
    std::vector<PresetRow> rows;
    rows.reserve ((size_t) library.presets.size() + 32);

    for (int i = 0; i < library.presets.size(); ++i)
    {
        const auto& preset = library.presets.getReference (i);
        PresetRow row;
        // Taken before the sort, so it stays the library position wherever the row ends up.
        row.factoryIndex = i;
        row.name = preset.name;
        row.category = preset.category;
        row.tags = preset.tags;
        row.author = preset.author;
        // A category the vocabulary does not hold gives -1, which is raised to 0: such a preset
        // sorts among those of the first category.
        row.sortKey = juce::jmax (0, library.vocabularyCategories.indexOf (preset.category, false));
        row.searchText = (preset.name + " " + preset.category + " " + preset.tags.joinIntoString (" ")).toLowerCase();
        rows.push_back (std::move (row));
    }

    std::stable_sort (rows.begin(), rows.end(), [] (const PresetRow& a, const PresetRow& b)
    {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        // Letter case is ignored here, so names that differ only in case count as ties.
        return a.name.compareNatural (b.name, false) < 0;
    });
    return rows;
}

void appendUserAndPackRows (std::vector<PresetRow>& rows, size_t factoryRowCount, const juce::Array<juce::File>& ownFiles,
                            const juce::Array<InstalledPack>& packs)
{
    // The minimum keeps resize from growing the list with blank rows. With 200 factory rows, 15
    // old file rows and a count of 200, the 15 are dropped.
    rows.resize (juce::jmin (rows.size(), factoryRowCount));

    for (const auto& file : ownFiles)
    {
        PresetRow row;
        row.isOwn = true;
        row.file = file;
        row.name = file.getFileNameWithoutExtension();
        row.category = kUserCategory;
        row.sortKey = kOwnSortKey;
        row.searchText = row.name.toLowerCase() + " user";
        rows.push_back (std::move (row));
    }

    for (const auto& pack : packs)
    {
        if (pack.presetFiles.isEmpty())
            continue;

        // Read before the header is pushed, because that is the index it will get: with 200 rows
        // so far, the header is row 200 and its presets start at 201.
        const int header = (int) rows.size();
        PresetRow head;
        head.isOwn = true;
        head.isHeader = true;
        head.pack = head.name = pack.name;
        head.author = pack.author;
        head.sortKey = kPackSortKey;
        rows.push_back (std::move (head));

        for (int v = 0; v < pack.presetFiles.size(); ++v)
        {
            // The metadata list may be shorter than the file list; presets past its end get empty
            // metadata and so fall back to the user category.
            const auto meta = v < pack.presetMeta.size() ? pack.presetMeta.getReference (v) : PackPresetMeta {};
            PresetRow row;
            row.isOwn = true;
            row.file = pack.presetFiles.getReference (v);
            row.headerRow = header;
            row.pack = pack.name;
            row.author = pack.author;
            row.name = row.file.getFileNameWithoutExtension();
            row.category = meta.category.isNotEmpty() ? meta.category : juce::String (kUserCategory);
            row.sortKey = kPackSortKey;
            row.tags.add (kProducerTag);
            for (const auto& tag : meta.tags)
                row.tags.addIfNotAlreadyThere (tag, false);
            row.searchText = (row.name + " user producer " + pack.name + " " + pack.author + " "
                              + (meta.category.isNotEmpty() ? meta.category + " " : juce::String())
                              + meta.tags.joinIntoString (" "))
                                 .toLowerCase();
            rows.push_back (std::move (row));
        }
    }
}

int countPresets (const std::vector<PresetRow>& rows)
{
    return (int) std::count_if (rows.begin(), rows.end(), [] (const PresetRow& r) { return ! r.isHeader; });
}

juce::StringArray searchWords (const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text.toLowerCase(), " ,", "");
    words.removeEmptyStrings (true);
    return words;
}

FilteredRows filterRows (const std::vector<PresetRow>& rows, const PresetFilterSettings& settings,
                         const juce::StringArray& favourites)
{
    FilteredRows result;
    result.visibleRows.reserve (rows.size());
    const auto words = searchWords (settings.searchQuery);
    int lastHeader = -1;

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        // Headers never match on their own; they come in below with a preset of their pack.
        if (row.isHeader)
            continue;
        if ((settings.scope == scopeUser && ! row.isOwn) || (settings.scope == scopeFactory && row.isOwn))
            continue;
        if (settings.category.isNotEmpty() && row.category != settings.category)
            continue;
        if (! std::all_of (settings.tags.begin(), settings.tags.end(),
                           [&] (const juce::String& tag) { return row.tags.contains (tag, false); }))
            continue;
        // Words match as substrings, in any order, and all must be found: "pa wa" finds a row with
        // "warm pad". An empty query passes every row.
        if (! std::all_of (words.begin(), words.end(),
                           [&] (const juce::String& word) { return row.searchText.contains (word); }))
            continue;
        // This test builds a string and scans the favourites, so it runs only for rows that passed
        // the others.
        if (settings.scope == scopeFavourites && ! isFavourite (row, favourites))
            continue;

        // Relies on a pack's presets standing together in the list. If 201 and 202 pass under
        // header 200, the result is 200, 201, 202 with a shownCount of 2.
        if (row.headerRow >= 0 && row.headerRow != lastHeader)
        {
            result.visibleRows.push_back (row.headerRow);
            lastHeader = row.headerRow;
        }
        result.visibleRows.push_back (i);
        ++result.shownCount;
    }
    return result;
}

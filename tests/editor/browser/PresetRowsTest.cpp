/*
 * Checks how the preset browser's row list is built and filtered, using small in-memory fixtures.
 * makeFactoryRows gives the sorted factory rows, appendUserAndPackRows adds the user's files and
 * then each pack under a header row, and filterRows returns indices into that list together with a
 * count of presets. The fixed row numbers in the tests rely on this order, so a change to a
 * fixture shifts them.
 */
#include "editor/browser/PresetRows.h"

#include "packs/PackLister.h"
#include "presets/FactoryLibrary.h"

#include <gtest/gtest.h>

namespace
{
    FactoryPreset preset (const juce::String& name, const juce::String& category, const juce::StringArray& tags = {},
                          const juce::String& author = {})
    {
        FactoryPreset p;
        p.name = name;
        p.category = category;
        p.tags = tags;
        p.author = author;
        return p;
    }

    // A small library: a vocabulary of Init, Bass and Pads, presets out of order.
    FactoryLibrary smallLibrary()
    {
        // Works on a copy of the real library, of which just the presets and the vocabulary are
        // replaced.
        FactoryLibrary library = getFactoryLibrary();
        library.presets.clearQuick();
        library.vocabularyCategories = { "Init", "Bass", "Pads" };
        library.presets.add (preset ("Pad 10", "Pads", { "DARK" }));
        library.presets.add (preset ("Deep Bass", "Bass", { "DARK", "MONO" }, "Ana"));
        library.presets.add (preset ("Pad 2", "Pads", { "WET" }));
        library.presets.add (preset ("acid", "Bass"));
        library.presets.add (preset ("Acid", "Bass"));
        library.presets.add (preset ("Odd", "bass"));  // not the vocabulary's spelling
        library.presets.add (preset ("Blank", "Init"));
        return library;
    }

    // Metadata belongs to files by position and may be shorter than the file list: Night has two
    // files and one entry, so Glow gets it and Hum has none. The paths are only names; no file is
    // created.
    InstalledPack pack (const juce::String& name, const juce::String& author, const juce::StringArray& files,
                        const juce::Array<PackPresetMeta>& meta)
    {
        InstalledPack p;
        p.name = name;
        p.author = author;
        for (const auto& file : files)
            p.presetFiles.add (juce::File ("/packs/" + name + "/" + file + ".quillhaven"));
        p.presetMeta = meta;
        return p;
    }

    // Gives 14 rows: 0 to 6 factory, 7 and 8 the user's own, 9 the Night header with Glow and Hum,
    // 12 the Dawn header with Rise. Packs keep the order of the array, not that of the alphabet.
    std::vector<PresetRow> fixtureRows()
    {
        auto rows = makeFactoryRows (smallLibrary());
        // Taken before anything is appended, because it marks where the factory rows end.
        const auto factoryCount = rows.size();
        juce::Array<InstalledPack> packs;
        packs.add (pack ("Night", "Ana", { "Glow", "Hum" }, { PackPresetMeta { "Pads", { "DARK" } } }));
        packs.add (pack ("Empty", "Nobody", {}, {}));
        packs.add (pack ("Dawn", "Bo", { "Rise" }, { PackPresetMeta { "Bass", { "PRODUCER", "MONO" } } }));
        appendUserAndPackRows (rows, factoryCount, { juce::File ("/user/alpha.quillhaven"), juce::File ("/user/Zeta.quillhaven") },
                               packs);
        return rows;
    }

    // Puts header names in brackets, so one joined string shows both the order and the kind of the
    // rows.
    juce::StringArray names (const std::vector<PresetRow>& rows, const std::vector<int>& indices)
    {
        juce::StringArray out;
        for (const int i : indices)
            out.add (rows[(size_t) i].isHeader ? "[" + rows[(size_t) i].name + "]" : rows[(size_t) i].name);
        return out;
    }
}

TEST (PresetRows, FactoryRowsSortByVocabularyThenNaturalNameKeepingTiesInLibraryOrder)
{
    const auto rows = makeFactoryRows (smallLibrary());
    juce::StringArray all;
    for (const auto& row : rows)
        all.add (row.name);
    // "Odd" is in no vocabulary category as written, so it sorts with the first (Init);
    // "acid" and "Acid" tie and keep their library order; Pad 2 comes before Pad 10.
    EXPECT_EQ (all.joinIntoString ("|"), "Blank|Odd|acid|Acid|Deep Bass|Pad 2|Pad 10");
    // Row 1 is "Odd"; key 0 is the place of Init in the vocabulary.
    EXPECT_EQ (rows[1].sortKey, 0);
    // Lower-cased name, category and tags, joined by blanks. The author "Ana" is not part of a
    // factory row's search text.
    EXPECT_EQ (rows[4].searchText, "deep bass bass dark mono");
    // Without tags the blank after the category stays, so the text ends in one.
    EXPECT_EQ (rows[2].searchText, "acid bass ");
}

TEST (PresetRows, OwnAndPackRowsFollowTheFactoryRowsWithTheirHeaders)
{
    const auto rows = fixtureRows();
    ASSERT_EQ (rows.size(), 7u + 2u + 3u + 2u);  // no header for the empty pack
    const auto& alpha = rows[7];
    EXPECT_TRUE (alpha.isOwn);
    EXPECT_EQ (alpha.category, "User");
    EXPECT_EQ (alpha.searchText, "alpha user");
    // The prefix keeps a user's file apart from a factory preset of the same name, which would
    // start with "F".
    EXPECT_EQ (favouriteEntry (alpha), "U alpha");

    const auto& header = rows[9];
    EXPECT_TRUE (header.isHeader);
    EXPECT_EQ (header.name, "Night");
    EXPECT_EQ (header.author, "Ana");

    const auto& glow = rows[10];
    // An index into the same list, so it holds only while the rows before it stay in place.
    EXPECT_EQ (glow.headerRow, 9);
    EXPECT_EQ (glow.category, "Pads");
    EXPECT_EQ (glow.tags.joinIntoString ("|"), "PRODUCER|DARK");
    // For a pack row the pack's name and author can be searched too, and the category and tags
    // from its metadata come last.
    EXPECT_EQ (glow.searchText, "glow user producer night ana pads dark");
    EXPECT_EQ (favouriteEntry (glow), "U Night/Glow");

    // Without metadata the category falls back to "User" and PRODUCER is the sole tag.
    const auto& hum = rows[11];
    EXPECT_EQ (hum.category, "User");
    EXPECT_EQ (hum.tags.joinIntoString ("|"), "PRODUCER");
    EXPECT_EQ (hum.searchText, "hum user producer night ana ");

    // A manifest tag that repeats PRODUCER is not listed twice.
    EXPECT_EQ (rows[13].tags.joinIntoString ("|"), "PRODUCER|MONO");
    EXPECT_EQ (favouriteEntry (rows[4]), "F Deep Bass");
    // 14 rows less the two headers.
    EXPECT_EQ (countPresets (rows), 12);
}

TEST (PresetRows, RebuildingTheFileRowsKeepsTheFactoryRows)
{
    auto rows = fixtureRows();
    // The 7 is the number of leading rows to keep: the other seven are dropped and one is added,
    // which makes eight.
    appendUserAndPackRows (rows, 7, { juce::File ("/user/Only.quillhaven") }, {});
    ASSERT_EQ (rows.size(), 8u);
    EXPECT_EQ (rows.back().name, "Only");
    EXPECT_EQ (rows[6].name, "Pad 10");
}

TEST (PresetRows, SearchWordsSplitAtBlanksAndCommas)
{
    EXPECT_EQ (searchWords ("Dark, pad").joinIntoString ("|"), "dark|pad");
    // Separators alone give no words, so such a search filters nothing out.
    EXPECT_TRUE (searchWords (" , ,  ").isEmpty());
}

TEST (PresetRows, FiltersByScopeCategoryTagsSearchAndFavourites)
{
    const auto rows = fixtureRows();
    // Entries match by exact case, so "f Deep Bass" selects nothing. Results follow row order, not
    // this list: Zeta comes before Glow.
    const juce::StringArray favourites { "F Pad 2", "U Night/Glow", "f Deep Bass", "U Zeta" };

    struct Case
    {
        int scope;
        const char* category;
        juce::StringArray tags;
        const char* search;
        const char* expected;
    };
    // Tags must all be present and match in case, so "dark" finds nothing. Search words must all
    // occur too, but in any case and as parts of words: "pa" finds Glow through its category
    // "Pads". A header stays only while a preset below it does.
    const Case cases[] = {
        { scopeAll, "", {}, "", "Blank|Odd|acid|Acid|Deep Bass|Pad 2|Pad 10|alpha|Zeta|[Night]|Glow|Hum|[Dawn]|Rise" },
        { scopeAll, "", {}, " , ", "Blank|Odd|acid|Acid|Deep Bass|Pad 2|Pad 10|alpha|Zeta|[Night]|Glow|Hum|[Dawn]|Rise" },
        { scopeFactory, "", {}, "", "Blank|Odd|acid|Acid|Deep Bass|Pad 2|Pad 10" },
        { scopeUser, "", {}, "", "alpha|Zeta|[Night]|Glow|Hum|[Dawn]|Rise" },
        { scopeAll, "Pads", {}, "", "Pad 2|Pad 10|[Night]|Glow" },
        { scopeUser, "Bass", {}, "", "[Dawn]|Rise" },
        { scopeAll, "", { "DARK" }, "", "Deep Bass|Pad 10|[Night]|Glow" },
        { scopeAll, "", { "DARK", "MONO" }, "", "Deep Bass" },
        { scopeAll, "", { "dark" }, "", "" },
        { scopeAll, "", {}, "pa", "Pad 2|Pad 10|[Night]|Glow" },
        { scopeAll, "", {}, "user", "alpha|Zeta|[Night]|Glow|Hum|[Dawn]|Rise" },
        { scopeAll, "", {}, "producer", "[Night]|Glow|Hum|[Dawn]|Rise" },
        { scopeAll, "", {}, "DARK, bass", "Deep Bass" },
        { scopeAll, "Pads", { "DARK" }, "night", "[Night]|Glow" },
        { scopeFavourites, "", {}, "", "Pad 2|Zeta|[Night]|Glow" },
        { scopeFavourites, "Pads", {}, "", "Pad 2|[Night]|Glow" },
        { scopeAll, "Nothing", {}, "", "" },
    };

    for (const auto& c : cases)
    {
        PresetFilterSettings settings;
        settings.scope = c.scope;
        settings.category = c.category;
        settings.tags = c.tags;
        settings.searchQuery = c.search;
        const auto result = filterRows (rows, settings, favourites);
        const auto shown = names (rows, result.visibleRows);
        EXPECT_EQ (shown.joinIntoString ("|"), juce::String (c.expected))
            << "scope " << c.scope << " category " << c.category << " tags " << c.tags.joinIntoString (",") << " search '"
            << c.search << "'";
        // Headers are visible rows but not counted: "Deep Bass|Pad 10|[Night]|Glow" is four rows
        // and three presets. Telling them apart by the bracket works because no fixture preset
        // name starts with one.
        int presets = 0;
        for (const auto& name : shown)
            presets += name.startsWith ("[") ? 0 : 1;
        EXPECT_EQ (result.shownCount, presets);
    }
}

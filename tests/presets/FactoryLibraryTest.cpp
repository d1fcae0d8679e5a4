/*
 * Checks how batch text becomes presets and how the finished library orders and serves them. Small
 * texts go straight to parseBatch() through OneBatch, while the last test feeds a table of named
 * resources to the FactoryLibrary constructor to cover file selection, sorting and the vocabulary.
 * The first two tests read the compiled-in library instead, so they depend on its actual content.
 */
#include "PluginProcessor.h"
#include "presets/FactoryLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // A library built from one batch text given in the test, and no vocabulary.
    struct OneBatch
    {
        // Keeps the pointer and makes no copy, so the characters must outlive this object.
        explicit OneBatch (const char* batchText) : text (batchText)
        {
            // The length leaves out the terminator, so a text may end right after its last header,
            // with no line break. The library member is already built when this body runs.
            library.parseBatch (text, (int) std::strlen (text));
        }

        // The index is not checked here, so the tests assert the number of presets before they use
        // it.
        const FactoryPreset& operator[] (int index) const { return library.presets.getReference (index); }

        juce::String textOf (int index) const
        {
            const auto& preset = (*this)[index];
            // The length is needed because a preset's text is a span that stops where the next
            // header line starts, not at a terminator.
            return juce::String::fromUTF8 (preset.text, preset.textLength);
        }

        const char* text;
        FactoryLibrary library { PresetResourceTable {} };
    };
}

TEST (FactoryLibrary, CompiledInLibraryStartsWithInitAndGrubBass)
{
    const auto& library = getFactoryLibrary();
    ASSERT_GE (library.presets.size(), 2);

    const auto& init = library.presets.getReference (0);
    EXPECT_EQ (init.name, "Init");
    EXPECT_EQ (init.category, "Init");
    EXPECT_EQ (init.batch, "waves");
    EXPECT_EQ (init.tags, juce::StringArray ({ "POLY", "BRIGHT" }));
    EXPECT_TRUE (init.keepIns);
    EXPECT_FALSE (init.byProducer);

    const auto& grub = library.presets.getReference (1);
    EXPECT_EQ (grub.name, "Grub Bass");
    EXPECT_EQ (grub.category, "Bass");
    EXPECT_EQ (grub.tags, juce::StringArray ({ "LEGATO", "SEQ", "MOVING", "DIRTY" }));
    EXPECT_FALSE (grub.keepIns);
    EXPECT_TRUE (juce::String::fromUTF8 (grub.text, grub.textLength).contains ("put 3 kettlebane"));

    EXPECT_EQ (library.vocabularyCategories,
               juce::StringArray ({ "Init", "Bass", "Leads", "Keys", "Plucks", "Sequences", "Arps", "Pads",
                                    "Textures and drones", "FX", "Percussion", "Bells and metal", "Mad" }));
    EXPECT_EQ (library.tags, juce::StringArray ({ "MONO", "LEGATO", "POLY", "SEQ", "ARP", "DARK", "BRIGHT", "WET",
                                                  "MOVING", "DIRTY", "PRODUCER" }));

    // Only the categories presets use, in vocabulary order.
    for (int i = 1; i < library.categories.size(); ++i)
        EXPECT_LT (library.vocabularyCategories.indexOf (library.categories[i - 1]),
                   library.vocabularyCategories.indexOf (library.categories[i]));
    // Init has vocabulary index 0 and the loop above demands a strict rise, so no category repeats
    // and none is unknown: an unknown one would have index -1.
    EXPECT_EQ (library.categories[0], "Init");
}

TEST (FactoryLibrary, LookupsByIndexTreatTheIndexAsUnsigned)
{
    const int count = getFactoryLibrary().presets.size();
    EXPECT_EQ (MoonforgeProcessor::getNumFactoryPresets(), count);
    EXPECT_EQ (MoonforgeProcessor::getFactoryPresetName (0), "Init");
    EXPECT_EQ (MoonforgeProcessor::getFactoryPresetCategory (1), "Bass");
    // The count itself is the first index past the end, and it gives an empty string rather than a
    // failure.
    EXPECT_EQ (MoonforgeProcessor::getFactoryPresetName (count), "");
    // Taken as unsigned, -1 becomes the largest value and is out of range just like the count.
    EXPECT_EQ (MoonforgeProcessor::getFactoryPresetName (-1), "");
    EXPECT_EQ (MoonforgeProcessor::getFactoryPresetCategory (-1), "");
    EXPECT_EQ (&getFactoryLibrary(), &getFactoryLibrary());
}

TEST (FactoryLibrary, HeadersNamesAndPresetTextSpans)
{
    // The line before the first header belongs to no preset and is dropped. Blanks may stand
    // before a header and inside its brackets, and words after the closing bracket are ignored.
    OneBatch batch ("key: before any preset\r\n"
                    "  [ Spaced ] trailing words\r\n"
                    "category: Bass\r\n"
                    "# a comment inside\r\n"
                    "put 0 grubwell\r\n"
                    "\t[No Bracket \r\n"
                    "[Last]");

    ASSERT_EQ (batch.library.presets.size(), 3);
    EXPECT_EQ (batch[0].name, "Spaced");
    EXPECT_EQ (batch[0].category, "Bass");
    // The span begins after the header line and keeps comments and line endings as they are, up to
    // the start of the next header's line.
    EXPECT_EQ (batch.textOf (0), "category: Bass\r\n# a comment inside\r\nput 0 grubwell\r\n");
    // Without a closing bracket the name runs to the end of the line and is then trimmed.
    EXPECT_EQ (batch[1].name, "No Bracket");
    EXPECT_EQ (batch.textOf (1), "");
    EXPECT_EQ (batch[2].name, "Last");
    EXPECT_EQ (batch[2].textLength, 0);
}

TEST (FactoryLibrary, KeyLines)
{
    // The lines are put under a single header; the other members are what the preset must then
    // hold.
    struct Case { const char* lines; const char* category; juce::StringArray tags; const char* author; bool producer; bool keepIns; };

    // Tags split at commas and blanks, and a second tags line adds to the first, whereas a second
    // category replaces the first. "By " with a capital B names the author up to a colon or the
    // line's end and adds PRODUCER once: before DARK if the about line comes first, not again if
    // the tags already have it. A blank before the colon, as in "category : Pads", makes the line
    // no key.
    const Case cases[] = {
        { "tags: ONE,TWO  THREE", "", { "ONE", "TWO", "THREE" }, "", false, false },
        { "tags: A\ntags: B, ", "", { "A", "B" }, "", false, false },
        { "about: By Some One: a description\ntags: DARK", "", { "PRODUCER", "DARK" }, "Some One", true, false },
        { "tags: DARK PRODUCER\nabout: By Maker", "", { "DARK", "PRODUCER" }, "Maker", true, false },
        { "about: by someone: lower case", "", {}, "", false, false },
        { "category: Bass\ncategory : Pads", "Bass", {}, "", false, false },
        { "category: Bass # trailing\ncategory:Keys", "Keys", {}, "", false, false },
        { "ins: defaults # keep the switches", "", {}, "", false, true },
        { "ins: Defaults", "", {}, "", false, false },
        { "put 0 blank: not a key", "", {}, "", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lines);
        const auto text = juce::String ("[P]\n") + c.lines + "\n";
        // The batch points into the buffer of text, which therefore has to stay alive and
        // unchanged until the checks are done.
        OneBatch batch (text.toRawUTF8());
        ASSERT_EQ (batch.library.presets.size(), 1);
        EXPECT_EQ (batch[0].category, c.category);
        EXPECT_EQ (batch[0].tags, c.tags);
        EXPECT_EQ (batch[0].author, c.author);
        EXPECT_EQ (batch[0].byProducer, c.producer);
        EXPECT_EQ (batch[0].keepIns, c.keepIns);
    }
}

TEST (FactoryLibrary, BuildWalksTheResourcesSortsBatchesAndOrdersCategories)
{
    // b is listed before a, so the expected order A1, A2, B1, B2 can only come from sorting by
    // file name, 000-a before 001-b.
    static const char* const names[] = { "vocab", "b", "a", "other", "missing" };

    struct Table
    {
        static const char* resource (const char* name, int& size)
        {
            // Mixes all three line endings, leaves an empty entry between two commas and repeats
            // the categories key. The result is Bass, Pads, Keys, then Extra from the second line.
            static const char* const vocabulary = "# v\r\ncategories: Bass, Pads,,Keys\rtags: X\ncategories: Extra";
            static const char* const batchA = "[A1]\ncategory: Pads\n[A2]\ncategory: Odd\n";
            static const char* const batchB = "[B1]\ncategory: Bass\n[B2]\n";
            const juce::String n (name);
            // "missing" has a .presets file name but no data, so the library has to cope with a
            // null pointer and size 0. "other" has data, but its .txt name keeps it from being
            // read as a batch.
            const char* data = n == "vocab" ? vocabulary : n == "a" ? batchA : n == "b" ? batchB : n == "other" ? "x" : nullptr;
            size = data != nullptr ? (int) std::strlen (data) : 0;
            return data;
        }

        static const char* fileName (const char* name)
        {
            const juce::String n (name);
            return n == "vocab" ? "VOCABULARY.txt" : n == "a" ? "000-a.presets" : n == "b" ? "001-b.presets"
                 : n == "other" ? "notes.txt" : "002-missing.presets";
        }
    };

    const FactoryLibrary library (PresetResourceTable { names, 5, Table::resource, Table::fileName });

    juce::StringArray presetNames;

    for (const auto& preset : library.presets)
        presetNames.add (preset.name);

    EXPECT_EQ (presetNames, juce::StringArray ({ "A1", "A2", "B1", "B2" }));
    EXPECT_EQ (library.vocabularyCategories, juce::StringArray ({ "Bass", "Pads", "Keys", "Extra" }));
    EXPECT_EQ (library.tags, juce::StringArray ({ "X" }));
    // Keys and Extra are left out because no preset uses them. Categories the vocabulary lacks go
    // last: Odd from A2, then the empty one of B2.
    EXPECT_EQ (library.categories, juce::StringArray ({ "Bass", "Pads", "Odd", "" }));
}

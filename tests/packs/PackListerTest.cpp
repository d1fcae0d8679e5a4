/*
 * Builds pack folders in a temporary user folder, asks listInstalledPacks() what it finds there,
 * and checks names, order and metadata. Most folders are written by hand through makeFolder(), so
 * a test can leave states on disk that a normal install would not; two tests go through
 * installPack() and then list its result. A listed pack carries presetFiles and presetMeta, which
 * are read side by side by index, so the checks depend on both having the same length and order.
 * The two comparison functions and toLcdText() are also called directly, with tables of input and
 * expected result.
 */
#include "PackTestSupport.h"

#include "OddFiles.h"

#include "StatusText.h"
#include "packs/PackDocuments.h"
#include "packs/PackLister.h"

using namespace packtest;

namespace
{
// GoogleTest builds a new fixture for each test, so each one starts with its own home and sees no
// packs from another test.
class PackListerTest : public ::testing::Test
{
protected:
    juce::File packs() const { return home.packs(); }

    // A pack folder written by hand, as the installer would leave it or otherwise.
    juce::File makeFolder (const juce::String& name, const juce::String& manifest, const juce::StringArray& files = { "Lead.quillhaven" })
    {
        const auto folder = packs().getChildFile (name);
        folder.createDirectory();

        // An empty manifest means no pack.json at all, which leaves that path free for a caller to
        // put a pipe or a link there.
        if (manifest.isNotEmpty())
            folder.getChildFile ("pack.json").replaceWithText (manifest);

        for (const auto& file : files)
        {
            // create() also makes missing parent folders, which a name such as
            // "Sub/Deep.quillhaven" needs before its text can be written.
            folder.getChildFile (file).create();
            folder.getChildFile (file).replaceWithText (presetXml());
        }

        return folder;
    }

    static juce::StringArray namesOf (const juce::Array<InstalledPack>& list)
    {
        juce::StringArray names;
        for (const auto& pack : list)
            names.add (pack.name);
        return names;
    }

    static juce::StringArray presetNamesOf (const InstalledPack& pack)
    {
        juce::StringArray names;
        for (const auto& file : pack.presetFiles)
            names.add (file.getFileNameWithoutExtension());
        return names;
    }

    PackUserFolder home;
};
} // namespace

TEST_F (PackListerTest, ListsOnlyFoldersWithAManifestObject)
{
    // The first call runs before the Packs folder exists and the second on an empty one; both must
    // give an empty list.
    EXPECT_TRUE (listInstalledPacks().isEmpty());
    packs().createDirectory();
    EXPECT_TRUE (listInstalledPacks().isEmpty());

    // The manifest and preset here would make a valid pack, so only the leading dot of the folder
    // name keeps this one and the next out of the list.
    makeFolder (".incoming-1a2b3c", "{ \"format\": 1, \"name\": \"Half Done\", \"author\": \"A\" }");
    makeFolder (".old-1a2b3c", "{ \"format\": 1, \"name\": \"Old\", \"author\": \"A\" }");
    makeFolder ("No Manifest", {});
    makeFolder ("Array Manifest", "[1, 2]");
    makeFolder ("Broken Manifest", "{ \"author\": ");
    // The brackets are never closed, so this is invalid as well as deep. A parser that recursed
    // once per bracket could exhaust the stack here instead of reporting an error.
    makeFolder ("Deep Manifest", "{ \"x\": " + juce::String::repeatedString ("[", 100000) + " }");
    // Larger than the installer accepts, though valid JSON.
    makeFolder ("Huge Manifest", "{ \"author\": \"A\"" + juce::String::repeatedString (" ", (int) maxPackEntryBytes) + "}");
    // An empty object is enough to be listed, and the name then comes from the folder. The files
    // are given as b, a so that the expected a, b shows sorting.
    makeFolder ("Bare", "{}", { "b.quillhaven", "a.quillhaven" });
    // A preset lying directly in the Packs folder belongs to no pack and must not add an entry.
    packs().getChildFile ("stray.quillhaven").replaceWithText (presetXml());

    const auto list = listInstalledPacks();
    ASSERT_EQ (namesOf (list), juce::StringArray ({ "Bare" }));
    EXPECT_TRUE (list[0].author.isEmpty());
    EXPECT_TRUE (list[0].about.isEmpty());
    EXPECT_EQ (list[0].folder, packs().getChildFile ("Bare"));
    EXPECT_EQ (presetNamesOf (list[0]), juce::StringArray ({ "a", "b" }));
    // A preset the manifest does not describe still gets an entry, an empty one, so the index of a
    // file is valid for its metadata too.
    ASSERT_EQ (list[0].presetMeta.size(), 2);
    EXPECT_TRUE (list[0].presetMeta[0].category.isEmpty() && list[0].presetMeta[0].tags.isEmpty());
}

TEST_F (PackListerTest, OddManifestsAreSkippedAtOnceAndPresetsMatchWithoutCase)
{
    const auto piped = makeFolder ("Piped", {});
    const auto fifo = oddfiles::makeFifo (piped.getChildFile ("pack.json"));
    // Reading /dev/zero never reaches an end, so a lister that read this manifest to the end would
    // not return.
    oddfiles::makeLinkTo (makeFolder ("Zero", {}).getChildFile ("pack.json"), "/dev/zero");
    makeFolder ("Shouting", "{}", { "LEAD.QUILLHAVEN", "pad.Quillhaven", "notes.txt" });

    // Opening a pipe that has no writer blocks by default, so the listing runs inside a guard that
    // is given the pipe.
    const auto list = oddfiles::withoutHanging<juce::Array<InstalledPack>> (fifo, [] { return listInstalledPacks(); });
    ASSERT_EQ (namesOf (list), juce::StringArray ({ "Shouting" }));
    EXPECT_EQ (presetNamesOf (list[0]), juce::StringArray ({ "LEAD", "pad" }));
}

TEST_F (PackListerTest, OrdersPacksAndPresetsNaturally)
{
    makeFolder ("beta", "{}");
    makeFolder ("Alpha 10", "{}");
    // Neither notes.txt nor the preset in the subfolder may appear: only preset files directly in
    // the pack folder count.
    makeFolder ("Alpha 9", "{}", { "Pad 10.quillhaven", "pad 2.quillhaven", "Pad 1.quillhaven", "notes.txt", "Sub/Deep.quillhaven" });

    const auto list = listInstalledPacks();
    // Digits compare as numbers: character by character "Alpha 10" would come before "Alpha 9",
    // because 1 is less than 9.
    EXPECT_EQ (namesOf (list), juce::StringArray ({ "Alpha 9", "Alpha 10", "beta" }));
    EXPECT_EQ (presetNamesOf (list[0]), juce::StringArray ({ "Pad 1", "pad 2", "Pad 10" }));

    // The two orderings themselves.
    const std::tuple<const char*, const char*, int> cases[] = {
        { "Pad 2", "Pad 10", -1 },
        { "pad 2", "PAD 2", 0 },
        { "Pad 01", "Pad 1", -1 },
        { "Pad  1", "Pad 1", 0 },
        { "Pad-", "PadA", -1 },
        { "beta", "Alpha 10", 1 },
    };

    for (const auto& [first, second, sign] : cases)
    {
        InstalledPack a, b;
        a.name = first;
        b.name = second;
        const auto order = compareNames (a, b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1: an order of 7 gives
        // 1 - 0 = 1.
        EXPECT_EQ ((order > 0) - (order < 0), sign) << first << " / " << second;

        // The folders and extensions differ on purpose. "pad 2" and "PAD 2" can only compare as 0
        // here if both are ignored.
        const auto fileOrder = compareFilesByName (juce::File ("/x/" + juce::String (first) + ".quillhaven"),
                                                   juce::File ("/y/" + juce::String (second) + ".moonforge"));
        EXPECT_EQ ((fileOrder > 0) - (fileOrder < 0), sign) << first << " / " << second;
    }
}

TEST_F (PackListerTest, KeepsOnlyMetadataTheVocabularyKnows)
{
    // "Bass" shows the filter: its category takes the vocabulary's spelling, and of its five tags
    // the repeated DARK, the unknown LOUD and the number 3 drop out, leaving DARK and WET. " DARK"
    // and " Keys" fail because blanks are not trimmed, and "Gone" has no file, so it gets no
    // entry.
    makeFolder ("Night Shift",
                "{ \"author\": \"Ann\", \"about\": \"Dark pads\", \"presets\": {"
                "  \"warm pad\": { \"category\": \"Pads\" },"
                "  \"Bass\": { \"category\": \"bass\", \"tags\": [\"dark\", \"DARK\", \"WET\", \"LOUD\", 3] },"
                "  \"Init\": { \"category\": \"Init\", \"tags\": [\" DARK\"] },"
                "  \"Spaced\": { \"category\": \" Keys\" },"
                "  \"Odd\": { \"category\": \"Wobble\" },"
                "  \"Scalar\": 7,"
                "  \"Gone\": { \"category\": \"FX\" } } }",
                { "Warm Pad.quillhaven", "Bass.quillhaven", "Init.quillhaven", "Spaced.quillhaven", "Odd.quillhaven", "Scalar.quillhaven" });

    const auto list = listInstalledPacks();
    ASSERT_EQ (list.size(), 1);
    const auto& pack = list[0];
    EXPECT_EQ (pack.author, "Ann");
    EXPECT_EQ (pack.about, "Dark pads");
    ASSERT_EQ (presetNamesOf (pack), juce::StringArray ({ "Bass", "Init", "Odd", "Scalar", "Spaced", "Warm Pad" }));
    ASSERT_EQ (pack.presetMeta.size(), pack.presetFiles.size());

    // One row per preset in the sorted order asserted above, not in manifest order: Bass, Init,
    // Odd, Scalar, Spaced, Warm Pad.
    const std::pair<const char*, juce::StringArray> expected[] = {
        { "Bass", { "DARK", "WET" } },
        { "", {} },
        { "", {} },
        { "", {} },
        { "", {} },
        { "", {} }, // the key "warm pad" describes nothing: keys match exactly
    };

    for (int i = 0; i < pack.presetMeta.size(); ++i)
    {
        EXPECT_EQ (pack.presetMeta[i].category, juce::String (expected[i].first)) << i;
        EXPECT_EQ (pack.presetMeta[i].tags, expected[i].second) << i;
    }
}

TEST_F (PackListerTest, ListsWhatTheInstallerWrote)
{
    // The key "warm pad" differs in case from the file "Warm Pad.quillhaven". The lister matches
    // keys exactly, so finding the metadata below means the installer stored it under the file's
    // own spelling.
    const auto zip = PackArchive()
                         .add ("pack.json", "{ \"format\": 1, \"name\": \"Night Shift\", \"author\": \"Ann\", \"about\": \"x\","
                                            " \"presets\": { \"warm pad\": { \"category\": \"pads\", \"tags\": [\"wet\"] } } }")
                         .add ("Warm Pad.quillhaven", presetXml())
                         .add ("Bass.quillhaven", presetXml())
                         .bytes();
    ASSERT_TRUE (installPack (writeFile (home.scratch ("p.quillpack"), zip), "STATE").ok);

    const auto list = listInstalledPacks();
    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (presetNamesOf (list[0]), juce::StringArray ({ "Bass", "Warm Pad" }));
    EXPECT_TRUE (list[0].presetMeta[0].category.isEmpty());
    EXPECT_EQ (list[0].presetMeta[1].category, "Pads");
    EXPECT_EQ (list[0].presetMeta[1].tags, juce::StringArray ({ "WET" }));
}

TEST (PackLcdText, ShowsOnlyTheDisplaysGlyphs)
{
    // Two literals are split before an e because it is a hex digit and would otherwise be read as
    // part of the escape in front of it.
    const std::pair<const char*, const char*> cases[] = {
        { "Warm pad #2 (n\xc3\xa9" "e)", "WARM PAD ?2 (N?E)" },
        { "", "" },
        { "ADDED Night Shift 12", "ADDED NIGHT SHIFT 12" },
        { "0123456789.:-+%/ *^<>_()?,'!&", "0123456789.:-+%/ *^<>_()?,'!&" },
        { "tab\there", "TAB?HERE" },
        { "stra\xc3\x9f" "e", "STRA?E" },
        { "\"quoted\" @ ; = ~", "?QUOTED? ? ? ? ?" },
    };

    for (const auto& [text, shown] : cases)
    {
        const auto input = juce::String::fromUTF8 (text);
        EXPECT_EQ (toLcdText (input), juce::String (shown)) << text;
        // One character in gives one character out: the two bytes of \xc3\x9f are a single
        // character and become one "?", not two.
        EXPECT_EQ (toLcdText (input).length(), input.length()) << text;
    }
}

TEST_F (PackListerTest, APackReportedAddedIsAlsoListed)
{
    // A name that would make a hidden folder, or one holding control characters.
    for (const auto* name : { ".Night Shift", "..\\u0001Night\\tShift" })
    {
        // The second name still holds JSON escapes at this point; they turn into control
        // characters only when the manifest is parsed.
        const auto zip = PackArchive()
                             .add ("pack.json", "{ \"format\": 1, \"name\": \"" + juce::String (name) + "\", \"author\": \"Ann\" }")
                             .add ("Lead.quillhaven", presetXml())
                             .bytes();
        const auto result = installPack (writeFile (home.scratch ("p.quillpack"), zip), "STATE");
        ASSERT_TRUE (result.ok) << name;

        const auto list = listInstalledPacks();
        ASSERT_EQ (list.size(), 1) << name;
        // The name may have been changed on installing, so the list is compared with the name the
        // installer reported, not with the one in the manifest.
        EXPECT_EQ (list[0].name, result.packName) << name;
        EXPECT_EQ (packInstallStatusText (result), "ADDED " + toLcdText (list[0].name) + " 1") << name;
        // The next name installs into the same home, and its list must again hold exactly one
        // pack.
        packs().deleteRecursively();
    }
}

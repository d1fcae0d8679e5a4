/*
 * Builds small ZIP archives in memory, writes them into a scratch user folder and runs the
 * installer on the resulting file, then compares the result struct and the tree of the Packs
 * folder with what is expected. The helpers at the top start from one well-formed pack and change
 * a single thing, so that an error text can be tied to a single cause. Later tests install over an
 * existing pack while names are blocked or the disk is full, and check that the old pack survives
 * byte for byte. The last groups call the name, text and stream helpers directly, with no archive.
 * Each fixture test gets its own user folder, but installs within one test share it and see what
 * earlier ones left.
 */
#include "PackTestSupport.h"

#include "OddFiles.h"
#include "SmallDisk.h"
#include "files/AtomicFileWriter.h"
#include "packs/PackLister.h"

#include "packs/PackDocuments.h"
#include "packs/PackInstaller.h"

#include <functional>
#include <map>

using namespace packtest;

namespace
{
// The arguments are JSON fragments, not plain text: a string brings its own quotes, which lets a
// test pass 7 to get a number where a name belongs. With the defaults the result is a valid
// manifest that has no presets member.
juce::String manifest (const juce::String& presets = {}, const juce::String& name = "\"Night Shift\"",
                       const juce::String& author = "\"Ann Example\"")
{
    auto text = "{ \"format\": 1, \"name\": " + name + ", \"author\": " + author + ", \"about\": \"Dark pads\"";

    // An empty argument leaves the member out altogether, which is a different case from an empty
    // object or a null.
    if (presets.isNotEmpty())
        text << ", \"presets\": " << presets;

    return text + " }";
}

// The order of entries matters to callers that patch the directory by index: the manifest is 0,
// "Warm Pad" is 1 and "Bass 1" is 2. Anything a test adds comes after these.
PackArchive basicPack (const juce::String& manifestText = manifest())
{
    return PackArchive().add ("pack.json", manifestText).add ("Warm Pad.quillhaven", presetXml()).add ("Bass 1.quillhaven", presetXml());
}

// Text that nests the same opening depth times and closes it again.
juce::String nested (const juce::String& open, const juce::String& close, int depth)
{
    // For example "[" and "]" at depth 3 give "[[[]]]". The result is balanced, so a refusal comes
    // from the depth and not from a missing close.
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}

// A state tree document of exactly the given size, padded inside its root.
juce::String presetOfSize (int bytes)
{
    // The two tags take 7 and 8 characters, so a size of 20000 leaves 19985 blanks. All of it is
    // ASCII, which makes characters and bytes the same count. The size has to be at least 15.
    const juce::String head ("<STATE>"), tail ("</STATE>");
    return head + juce::String::repeatedString (" ", bytes - head.length() - tail.length()) + tail;
}

class PackInstallerTest : public ::testing::Test
{
protected:
    // The installer takes a file, so the bytes go to disk first. The same scratch name is used for
    // each call and the previous pack file is replaced. "STATE" is the root element that presets
    // must have.
    PackInstallResult install (const juce::MemoryBlock& zip)
    {
        return installPack (writeFile (home.scratch ("incoming.quillpack"), zip), "STATE");
    }

    PackInstallResult install (const PackArchive& archive) { return install (archive.bytes()); }

    // The pack file, written before a test fills the disk, so only the install meets it.
    juce::File packFile (const PackArchive& archive) { return writeFile (home.scratch ("incoming.quillpack"), archive.bytes()); }

    juce::File packs() const { return home.packs(); }

    // Googletest constructs a new fixture for each test, so no installed pack carries over from
    // one test to the next.
    PackUserFolder home;
};

// One row of the refusal table: a label for failure messages, a way to build the archive, and the
// exact error text expected.
struct RefusalCase
{
    const char* what;
    // A function rather than finished bytes, so that the large archives are built one at a time,
    // when their row is reached.
    std::function<juce::MemoryBlock()> archive;
    const char* error;
};

// The added entry follows three good ones, so it is the one thing that can be refused. The name is
// passed through as it is and need not be a preset's: "Sub/" and "Pack.json" come this way too.
juce::MemoryBlock withPreset (const juce::String& entryName, const juce::String& text = presetXml())
{
    return basicPack().add (entryName, text).bytes();
}

// Replaces the whole manifest while the two presets stay good, so the manifest alone decides the
// result.
juce::MemoryBlock withManifest (const juce::String& manifestText)
{
    return basicPack (manifestText).bytes();
}

// Takes the JSON value of the presets member. Keys in it have to match "Warm Pad" or "Bass 1" to
// get past the check for presets that the pack does not hold.
juce::MemoryBlock withPresets (const juce::String& presetsJson)
{
    return basicPack (manifest (presetsJson)).bytes();
}

// Takes the archive by value and returns the changed copy. The change is made in the central
// directory record, so the directory disagrees with the entry's data, which stays as it was
// written. The offset is within the record and the width is the field's size in bytes.
juce::MemoryBlock patched (juce::MemoryBlock zip, int entry, int offset, juce::uint32 value, int width)
{
    patchCentralRecord (zip, entry, offset, value, width);
    return zip;
}
} // namespace

// Each row is one reason for refusal. Besides the error text, the test requires an empty pack
// name, a preset count of zero and an empty Packs folder.
TEST_F (PackInstallerTest, RefusesEachFaultWithItsReasonAndWritesNothing)
{
    const RefusalCase cases[] = {
        // Entry names: nothing may leave the pack's own folder, and only presets and the manifest are allowed.
        { "a folder entry", [] { return withPreset ("Sub/"); }, "UNSAFE FILE NAME" },
        { "a file inside a folder", [] { return withPreset ("Sub/Lead.quillhaven"); }, "UNSAFE FILE NAME" },
        { "an archiver's resource folder", [] { return withPreset ("__MACOSX/._Lead.quillhaven"); }, "UNSAFE FILE NAME" },
        { "a parent-folder path", [] { return withPreset ("../x.quillhaven"); }, "UNSAFE FILE NAME" },
        { "an absolute path", [] { return withPreset ("/tmp/x.quillhaven"); }, "UNSAFE FILE NAME" },
        { "a backslash path", [] { return withPreset ("..\\x.quillhaven"); }, "UNSAFE FILE NAME" },
        { "a backslash folder", [] { return withPreset ("Sub\\x.quillhaven"); }, "UNSAFE FILE NAME" },
        { "a drive letter", [] { return withPreset ("C:x.quillhaven"); }, "UNSAFE FILE NAME" },
        { "a double dot inside", [] { return withPreset ("a..b.quillhaven"); }, "UNSAFE FILE NAME" },
        { "a capitalised manifest name", [] { return withPreset ("Pack.json", manifest()); }, "UNSAFE FILE NAME" },
        { "another extension", [] { return withPreset ("readme.txt"); }, "UNSAFE FILE NAME" },
        { "only the extension", [] { return withPreset (".quillhaven"); }, "UNSAFE FILE NAME" },
        { "a reserved device name", [] { return withPreset ("CON.quillhaven"); }, "UNSAFE FILE NAME" },
        { "a reserved device name before a dot", [] { return withPreset ("com3.backup.quillhaven"); }, "UNSAFE FILE NAME" },
        { "names that differ only in case", [] { return withPreset ("bass 1.quillhaven"); }, "UNSAFE FILE NAME" },
        { "names equal after cleaning", [] { return withPreset ("Warm Pad?.quillhaven"); }, "UNSAFE FILE NAME" },
        { "long names equal in their first 60 characters",
          [] {
              // Both stems are 61 characters long and differ in the last one. Cut to 60 they
              // become the same file name, and the second would overwrite the first.
              const auto stem = juce::String::repeatedString ("x", 60);
              return basicPack().add (stem + "1.quillhaven", presetXml()).add (stem + "2.quillhaven", presetXml()).bytes();
          },
          "UNSAFE FILE NAME" },

        // Presence and count.
        { "no manifest", [] { return PackArchive().add ("Lead.quillhaven", presetXml()).bytes(); }, "NO PACK.JSON" },
        { "no presets", [] { return PackArchive().add ("pack.json", manifest()).bytes(); }, "NO PRESETS" },
        { "501 presets",
          [] {
              // One preset over the limit of 500. The manifest is an entry as well but does not
              // count towards the limit, as the test that accepts exactly 500 shows.
              PackArchive archive;
              archive.add ("pack.json", manifest());
              for (int i = 1; i <= 501; ++i)
                  archive.add ("Preset " + juce::String (i) + ".quillhaven", presetXml());
              return archive.bytes();
          },
          "TOO MANY PRESETS" },

        // Recorded sizes, tested before anything is decompressed.
        { "an entry recorded over 2 MiB",
          [] { return patched (basicPack().bytes(), 2, centralUncompressedSizeOffset, (juce::uint32) maxPackEntryBytes + 1, 4); },
          "PACK FILE TOO BIG" },
        { "a manifest recorded over 2 MiB",
          [] { return patched (basicPack().bytes(), 0, centralUncompressedSizeOffset, (juce::uint32) maxPackEntryBytes + 1, 4); },
          "PACK FILE TOO BIG" },

        // The manifest.
        { "a manifest that is not JSON", [] { return withManifest ("format: 1"); }, "BAD PACK.JSON" },
        { "a manifest that is an array", [] { return withManifest ("[1, 2]"); }, "BAD PACK.JSON" },
        { "no format", [] { return withManifest ("{ \"name\": \"P\", \"author\": \"A\" }"); }, "BAD PACK.JSON" },
        { "format 2", [] { return withManifest ("{ \"format\": 2, \"name\": \"P\", \"author\": \"A\" }"); }, "BAD PACK.JSON" },
        { "a name that is a number", [] { return withManifest (manifest ({}, "7")); }, "BAD PACK.JSON" },
        { "no author", [] { return withManifest ("{ \"format\": 1, \"name\": \"P\" }"); }, "BAD PACK.JSON" },
        { "an author of blanks and control characters", [] { return withManifest (manifest ({}, "\"P\"", "\"  \\t\\u0001 \"")); }, "BAD PACK.JSON" },
        { "a name of nothing but dots", [] { return withManifest (manifest ({}, "\"...\"")); }, "BAD PACK.JSON" },
        { "a reserved device name as pack name", [] { return withManifest (manifest ({}, "\"lpt1\"")); }, "BAD PACK.JSON" },
        { "presets as an array", [] { return withPresets ("[]"); }, "BAD PACK.JSON" },
        { "a presets member that is not an object", [] { return withPresets ("{ \"Warm Pad\": \"Pads\" }"); }, "BAD PACK.JSON" },
        { "a category that is not a string", [] { return withPresets ("{ \"Warm Pad\": { \"category\": 3 } }"); }, "BAD PACK.JSON" },
        { "tags that are not an array", [] { return withPresets ("{ \"Warm Pad\": { \"tags\": \"DARK\" } }"); }, "BAD PACK.JSON" },
        { "a tag that is not a string", [] { return withPresets ("{ \"Warm Pad\": { \"tags\": [\"DARK\", 1] } }"); }, "BAD PACK.JSON" },
        { "a preset described twice", [] { return withPresets ("{ \"Warm Pad\": {}, \"WARM PAD\": {} }"); }, "BAD PACK.JSON" },
        { "a key for no preset of the pack", [] { return withPresets ("{ \"Cold Pad\": {} }"); }, "PRESET NOT IN PACK" },
        { "the category Init", [] { return withPresets ("{ \"Warm Pad\": { \"category\": \"init\" } }"); }, "UNKNOWN CATEGORY" },
        { "a category outside the vocabulary", [] { return withPresets ("{ \"Warm Pad\": { \"category\": \"Wobble\" } }"); }, "UNKNOWN CATEGORY" },
        { "a tag outside the vocabulary", [] { return withPresets ("{ \"Warm Pad\": { \"tags\": [\"DARK\", \"LOUD\"] } }"); }, "UNKNOWN TAG" },

        // The presets.
        { "a zero-byte preset", [] { return withPreset ("Empty.quillhaven", {}); }, "BAD PRESET FILE" },
        { "a preset that is not XML", [] { return withPreset ("Text.quillhaven", "just some words"); }, "BAD PRESET FILE" },
        { "a preset with another root", [] { return withPreset ("Other.quillhaven", presetXml ("PRESET")); }, "BAD PRESET FILE" },
        { "a preset with a broken tree", [] { return withPreset ("Broken.quillhaven", "<STATE><PARAM id=\"a\"></STATE"); }, "BAD PRESET FILE" },

        // Nesting deeper than the parsers can safely descend.
        { "a manifest nested 100000 deep", [] { return withManifest ("{ \"format\": 1, \"x\": " + nested ("[", "]", 100000) + " }"); }, "BAD PACK.JSON" },
        { "a preset nested 100000 deep", [] { return withPreset ("Deep.quillhaven", "<STATE>" + nested ("<a>", "</a>", 100000) + "</STATE>"); }, "BAD PRESET FILE" },
        { "a preset whose references hide its closing tags",
          [] { return withPreset ("Hidden.quillhaven", "<STATE>" + juce::String::repeatedString ("<a>&z </a>;", 100000) + "</STATE>"); },
          "BAD PRESET FILE" },
        { "a preset with a document type that declares elements",
          [] { return withPreset ("Entity.quillhaven", "<!DOCTYPE STATE [<!ENTITY e \"<a><a/></a>\">]><STATE>&e;</STATE>"); },
          "BAD PRESET FILE" },

        // Bytes that do not come out at the size the directory records.
        { "a preset that reads short of its recorded size",
          [] { return patched (basicPack().bytes(), 1, centralUncompressedSizeOffset, (juce::uint32) presetXml().length() + 100, 4); },
          "BAD PRESET FILE" },
        { "a manifest that reads short of its recorded size",
          [] { return patched (basicPack().bytes(), 0, centralUncompressedSizeOffset, (juce::uint32) manifest().length() + 1, 4); },
          "BAD PACK.JSON" },
        { "a preset in a compression JUCE cannot decode",
          [] { return patched (basicPack().bytes(), 1, centralMethodOffset, 12, 2); },
          "BAD PRESET FILE" },
        { "a manifest that is not UTF-8", [] {
              juce::MemoryBlock bad (bytesOf (manifest()));
              // 0xff occurs nowhere in valid UTF-8. Offset 40 is the "u" of the member name
              // "author", and the length stays the same, so the recorded size still matches and
              // the encoding is what gets refused.
              static_cast<char*> (bad.getData())[40] = (char) 0xff;
              return PackArchive().add ("pack.json", bad).add ("Lead.quillhaven", presetXml()).bytes();
          },
          "BAD PACK.JSON" },
    };

    // The rows share one user folder. None of them may install anything, so the tree must be empty
    // after each row, and a leftover is reported under the row that made it.
    for (const auto& c : cases)
    {
        const auto result = install (c.archive());
        EXPECT_FALSE (result.ok) << c.what;
        EXPECT_EQ (result.error, juce::String (c.error)) << c.what;
        EXPECT_TRUE (result.packName.isEmpty()) << c.what;
        EXPECT_EQ (result.presetCount, 0) << c.what;
        EXPECT_TRUE (treeOf (packs()).isEmpty()) << c.what << ": " << treeOf (packs()).joinIntoString (", ");
    }
}

// Folders, pipes, devices, missing files and bytes that are no archive get one common error,
// whatever their file extension says.
TEST_F (PackInstallerTest, RefusesWhatIsNotAPackFile)
{
    const auto folder = home.scratch ("folder.quillpack");
    folder.createDirectory();
    EXPECT_EQ (installPack (folder, "STATE").error, "NOT A PACK FILE");

    // A pipe is never opened to wait for a writer, a device never read.
    const auto fifo = oddfiles::makeFifo (home.scratch ("pipe.quillpack"));
    // Reading /dev/zero has no end, and the file is reached through a link with a proper pack
    // name, so neither its name nor its length at the end of a read could stop an installer that
    // opened it.
    const auto zero = oddfiles::makeLinkTo (home.scratch ("zero.quillpack"), "/dev/zero");

    // A plain open of a pipe waits until a writer appears, which would stall the whole test run.
    // Both calls therefore go through withoutHanging instead of being made directly.
    for (const auto& odd : { fifo, zero })
        EXPECT_EQ (oddfiles::withoutHanging<PackInstallResult> (fifo, [&] { return installPack (odd, "STATE"); }).error,
                   "NOT A PACK FILE") << odd.getFileName();

    EXPECT_EQ (installPack (home.scratch ("missing.quillpack"), "STATE").error, "NOT A PACK FILE");
    // The text starts with "PK", the letters that ZIP records begin with, but has no directory
    // behind them. Matching the first bytes is not enough to count as a pack.
    EXPECT_EQ (install (bytesOf ("PK but not really a zip archive")).error, "NOT A PACK FILE");
    // An archive without entries is reported as no pack file, not as a pack that lacks its
    // manifest.
    EXPECT_EQ (install (PackArchive()).error, "NOT A PACK FILE");
}

// The two error texts tell the checks apart. Both files hold nothing but zeros, so the change of
// answer can come from the size alone.
TEST_F (PackInstallerTest, PackFileSizeLimitIsTestedBeforeOpening)
{
    // A file of exactly the limit is read (and found not to be an archive); one byte
    // more is refused for its size alone.
    juce::MemoryBlock zeros ((size_t) maxPackFileBytes, true);
    EXPECT_EQ (install (zeros).error, "NOT A PACK FILE");
    // The second argument clears the added byte, so the longer file is still all zeros.
    zeros.setSize ((size_t) maxPackFileBytes + 1, true);
    EXPECT_EQ (install (zeros).error, "PACK FILE TOO BIG");
}

// A pack can have several problems at once, and the user sees one text. These cases pin which one
// wins: entry names and recorded sizes in archive order, then the manifest, then the presets'
// contents.
TEST_F (PackInstallerTest, ReportsTheFirstProblemInCheckingOrder)
{
    // An unsafe name is met in the entry walk before the missing manifest is noticed.
    EXPECT_EQ (install (PackArchive().add ("Lead.quillhaven", presetXml()).add ("x/y.quillhaven", presetXml())).error, "UNSAFE FILE NAME");
    // A bad manifest is found before any preset is read.
    EXPECT_EQ (install (PackArchive().add ("Bad.quillhaven", "not xml").add ("pack.json", "{}")).error, "BAD PACK.JSON");
    // Entries are judged in archive order: the oversize entry comes first here.
    auto zip = PackArchive().add ("pack.json", manifest()).add ("Big.quillhaven", presetXml()).add ("../x.quillhaven", presetXml()).bytes();
    // Entry 1 is "Big.quillhaven", which stands before the entry with the parent path. Its
    // recorded size is one byte over the limit while its data stays small.
    patchCentralRecord (zip, 1, centralUncompressedSizeOffset, (juce::uint32) maxPackEntryBytes + 1, 4);
    EXPECT_EQ (install (zip).error, "PACK FILE TOO BIG");
    // The last of several manifests counts.
    EXPECT_TRUE (install (PackArchive().add ("pack.json", "[]").add ("Lead.quillhaven", presetXml()).add ("pack.json", manifest())).ok);
}

TEST_F (PackInstallerTest, TooManyEntriesAreRefusedWithoutWalkingThemAll)
{
    // The most entries a plain ZIP directory can list, all of them tiny presets.
    PackArchive archive;
    archive.add ("pack.json", manifest());
    // A plain directory stores its entry count in 16 bits, so 65535 is the highest. The manifest
    // is one of them and the loop adds 65534 presets.
    for (int i = 1; i < 65535; ++i)
        archive.add (juce::String (i) + ".quillhaven", juce::String ("x"));
    // The text "x" is no valid preset either. Getting this error shows that the count is judged
    // before any preset is parsed.
    EXPECT_EQ (install (archive).error, "TOO MANY PRESETS");
}

// A successful install from input that is untidy on purpose: stray blanks, mixed case, control
// characters, unknown members and names that are too long. It pins the cleaned names, the files on
// disk and the exact text of the rewritten manifest.
TEST_F (PackInstallerTest, InstallsAPackWithCleanedNamesAndARewrittenManifest)
{
    const auto warmPad = presetXml ("STATE", "0.25");
    // The root is in lower case although "STATE" is asked for, and the preset is still accepted,
    // so the root name is compared without regard to case.
    const auto lowerRoot = presetXml ("state");
    // The stem has 70 characters and is cut to 60 for the file name. The manifest below uses the
    // cut form as its key, so keys are matched against cleaned names.
    const auto longStem = juce::String::repeatedString ("L", 70);
    // The key "warm pad" has to find "Warm Pad" despite its case. The category " bass " becomes
    // "Bass", and the tags "dark", "DARK" and " Wet" come down to "DARK" and "WET". Null for tags
    // or category counts as absent, and the unknown member "extra" is dropped.
    const juce::String presets ("{ \"warm pad\": { \"category\": \" bass \", \"tags\": [\"dark\", \"DARK\", \" Wet\"], \"extra\": 1 },"
                                "  \"" + longStem.substring (0, 60) + "\": { \"tags\": null, \"category\": null },"
                                "  \"Bass 10\": { \"category\": \"Textures and drones\" } }");
    const auto about = "Line one\nline two " + juce::String::repeatedString ("a", 600);
    // The format is given as the string "1", which is accepted and later written back as a number.
    // The escaped control character in the author turns into a blank, giving "Ann Example". The
    // about text goes through the JSON writer so that its line break is escaped properly.
    const auto manifestText = "{ \"format\": \"1\", \"name\": \"  Night Shift. \", \"author\": \" Ann\\u0007Example \", \"about\": "
                            + juce::JSON::toString (about) + ", \"presets\": " + presets + ", \"website\": \"x\" }";

    const auto result = install (PackArchive()
                                     .add ("pack.json", manifestText, 6)
                                     .add ("Warm Pad.QUILLHAVEN", warmPad, 9)
                                     .add ("Bass 10.quillhaven", lowerRoot)
                                     .add ("Bass 9.quillhaven", presetXml())
                                     .add (longStem + ".quillhaven", presetXml()));

    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.packName, "Night Shift");
    EXPECT_EQ (result.presetCount, 4);
    EXPECT_TRUE (result.error.isEmpty());
    // The status line shows the pack name in capitals followed by the preset count. A refusal puts
    // the error text behind a fixed prefix.
    EXPECT_EQ (packInstallStatusText (result), "ADDED NIGHT SHIFT 4");
    EXPECT_EQ (packInstallStatusText (makePackError ("NO PACK.JSON")), "PACK REFUSED: NO PACK.JSON");

    const auto folder = packs().getChildFile ("Night Shift");
    // The tree lists "Bass 10" before "Bass 9", in plain character order, unlike the natural order
    // used inside the manifest. The extension ".QUILLHAVEN" has been written in lower case. The
    // list holds C strings, hence toRawUTF8; the temporary behind it lives until the array has
    // copied the text.
    EXPECT_EQ (treeOf (packs()), juce::StringArray ({ "Night Shift",
                                                      "Night Shift/Bass 10.quillhaven",
                                                      "Night Shift/Bass 9.quillhaven",
                                                      ("Night Shift/" + longStem.substring (0, 60) + ".quillhaven").toRawUTF8(),
                                                      "Night Shift/Warm Pad.quillhaven",
                                                      "Night Shift/pack.json" }));

    // Preset bytes go in unchanged.
    juce::MemoryBlock installed;
    folder.getChildFile ("Warm Pad.quillhaven").loadFileAsData (installed);
    EXPECT_EQ (installed, bytesOf (warmPad));

    // The manifest is rewritten in a fixed form: the known members only, the presets
    // in natural order under their own names, UTF-8 without a BOM and "\n" line ends.
    juce::MemoryBlock written;
    folder.getChildFile ("pack.json").loadFileAsData (written);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (written.getData()), (int) written.getSize());
    EXPECT_FALSE (text.containsChar ('\r'));
    // 0xef is the first byte of a UTF-8 byte order mark.
    EXPECT_NE (static_cast<const juce::uint8*> (written.getData())[0], 0xef);

    // The opening takes 18 characters once the line break has become a blank, so the cut at 500
    // keeps 482 of the 600 letters.
    const auto expectedAbout = ("Line one line two " + juce::String::repeatedString ("a", 600)).substring (0, 500);
    // A plain pointer for now. It gets its owner when it is wrapped in a var further down, and
    // from then on the reference count frees it.
    auto* expectedPresets = new juce::DynamicObject();
    const auto addPreset = [expectedPresets] (const juce::String& name, const juce::String& category, const juce::StringArray& tags)
    {
        auto* meta = new juce::DynamicObject();
        // A preset without a category has no such member at all, while tags are written even when
        // the array is empty.
        if (category.isNotEmpty())
            meta->setProperty ("category", category);
        juce::Array<juce::var> tagArray;
        for (const auto& t : tags)
            tagArray.add (t);
        meta->setProperty ("tags", tagArray);
        expectedPresets->setProperty (name, juce::var (meta));
    };
    // Properties keep the order in which they are set, and the text comparison depends on that
    // order. "Bass 9" was installed but is missing here, because the manifest did not describe it.
    addPreset ("Bass 10", "Textures and drones", {});
    addPreset (longStem.substring (0, 60), {}, {});
    addPreset ("Warm Pad", "Bass", { "DARK", "WET" });

    auto* expected = new juce::DynamicObject();
    // Taking ownership at once keeps the object alive while its members are set and frees it at
    // the end of the test.
    const juce::var expectedVar (expected);
    expected->setProperty ("format", 1);
    expected->setProperty ("name", "Night Shift");
    expected->setProperty ("author", "Ann Example");
    expected->setProperty ("about", expectedAbout);
    expected->setProperty ("presets", juce::var (expectedPresets));
    // Comparing the text rather than the parsed values also pins member order, indentation and the
    // number type of format. The line ends are converted because JUCE's JSON writer can produce
    // "\r\n", while the installer writes "\n".
    EXPECT_EQ (text, juce::JSON::toString (expectedVar, false, 15).replace ("\r\n", "\n"));
}

// Leaving out presets is allowed and is not filled in: the rewritten manifest has no such member
// either.
TEST_F (PackInstallerTest, AManifestWithoutPresetsInstallsEveryPresetUndescribed)
{
    ASSERT_TRUE (install (basicPack()).ok);
    const auto written = juce::JSON::parse (packs().getChildFile ("Night Shift/pack.json"));
    EXPECT_FALSE (written.hasProperty ("presets"));
    EXPECT_EQ (written["about"].toString(), "Dark pads");

    // An about that is absent is written as an empty text.
    ASSERT_TRUE (install (basicPack ("{ \"format\": 1, \"name\": \"Bare\", \"author\": \"A\" }")).ok);
    EXPECT_EQ (juce::JSON::parse (packs().getChildFile ("Bare/pack.json"))["about"], juce::var (juce::String()));
}

// Each limit is met exactly and must pass, then is exceeded by the smallest step. The two size
// errors have different texts: one is for a single entry or the pack file, the other for the sum
// of all presets.
TEST_F (PackInstallerTest, AcceptsExactlyTheLimits)
{
    // 500 presets.
    PackArchive many;
    many.add ("pack.json", manifest());
    for (int i = 1; i <= maxPackPresets; ++i)
        many.add ("Preset " + juce::String (i) + ".quillhaven", presetXml());
    const auto manyResult = install (many);
    EXPECT_TRUE (manyResult.ok) << manyResult.error;
    EXPECT_EQ (manyResult.presetCount, maxPackPresets);

    // Ten presets of exactly 2 MiB each: 20 MiB of presets in all, compressed to fit the
    // file limit. One byte more in any of them is an entry past its limit, and an
    // eleventh preset takes the sum past the pack's.
    const auto fullSize = presetOfSize ((int) maxPackEntryBytes);
    // Builds a pack of the given number of full presets, named "Full 0" upwards. The contents are
    // nearly all blanks, which compress so well that the archive stays far below the limit for the
    // pack file.
    const auto fullPack = [&fullSize] (int count)
    {
        PackArchive archive;
        archive.add ("pack.json", manifest());
        for (int i = 0; i < count; ++i)
            archive.add ("Full " + juce::String (i) + ".quillhaven", fullSize, 9);
        return archive;
    };
    const auto full = install (fullPack (10));
    EXPECT_TRUE (full.ok) << full.error;
    // The added preset is valid and only 8 bytes long, so nothing but the sum can refuse it.
    EXPECT_EQ (install (fullPack (10).add ("Extra.quillhaven", "<STATE/>")).error, "PACK TOO BIG");
    EXPECT_EQ (install (basicPack().add ("Over.quillhaven", presetOfSize ((int) maxPackEntryBytes + 1), 9)).error, "PACK FILE TOO BIG");
}

// Installing a pack of the same name is a replacement and not a merge, so a preset missing from
// the new version must disappear.
TEST_F (PackInstallerTest, ReplacesAnInstalledPackWhole)
{
    ASSERT_TRUE (install (PackArchive().add ("pack.json", manifest()).add ("Old Only.quillhaven", presetXml()).add ("Shared.quillhaven", presetXml ("STATE", "0.1"))).ok);

    // The name has blanks around it and cleans to "Night Shift". The folder is chosen by the
    // cleaned name, so this pack meets the old one.
    const auto second = install (PackArchive()
                                     .add ("pack.json", manifest ({}, "\" Night Shift \"", "\"Ben\""))
                                     .add ("Shared.quillhaven", presetXml ("STATE", "0.9"))
                                     .add ("New.quillhaven", presetXml()));
    ASSERT_TRUE (second.ok) << second.error;
    // "Old Only" is gone, and no working folder stands beside the pack.
    EXPECT_EQ (treeOf (packs()), juce::StringArray ({ "Night Shift", "Night Shift/New.quillhaven", "Night Shift/Shared.quillhaven", "Night Shift/pack.json" }));
    EXPECT_EQ (packs().getChildFile ("Night Shift/Shared.quillhaven").loadFileAsString(), presetXml ("STATE", "0.9"));
    EXPECT_EQ (juce::JSON::parse (packs().getChildFile ("Night Shift/pack.json"))["author"].toString(), "Ben");
}

// A new version is built in an ".incoming-" folder, and the old pack is moved to an ".old-" name
// to make way for it. Passing a fixed working name lets the test occupy either path beforehand and
// make that step fail.
TEST_F (PackInstallerTest, AFailedReinstallLeavesTheOldPackInPlace)
{
    ASSERT_TRUE (install (basicPack()).ok);
    const auto before = treeOf (packs());
    const auto oldManifest = packs().getChildFile ("Night Shift/pack.json").loadFileAsString();

    // Author and preset differ from the installed pack, so even a partial replacement would show
    // in the tree or in the manifest text.
    const auto newVersion = writeFile (home.scratch ("new.quillpack"),
                                       PackArchive().add ("pack.json", manifest ({}, "\"Night Shift\"", "\"Ben\"")).add ("Other.quillhaven", presetXml()).bytes());

    // The old pack cannot be moved aside: a non-empty folder holds its ".old-" name.
    const auto blockedOld = packs().getChildFile (".old-1f");
    // Creating the file also creates the folder around it. A file inside is what makes the folder
    // non-empty and so keeps the rename from succeeding.
    blockedOld.getChildFile ("keep").create();
    EXPECT_EQ (installPackWithWorkingName (newVersion, "STATE", "1f").error, "CANNOT WRITE");
    // The obstacle belongs to the test and has to go before the trees are compared.
    blockedOld.deleteRecursively();
    EXPECT_EQ (treeOf (packs()), before);
    EXPECT_EQ (packs().getChildFile ("Night Shift/pack.json").loadFileAsString(), oldManifest);

    // The incoming folder cannot be created: a file holds its name (and is cleared away).
    packs().getChildFile (".incoming-2e").create();
    EXPECT_EQ (installPackWithWorkingName (newVersion, "STATE", "2e").error, "CANNOT WRITE");
    // Nothing was deleted by the test this time, so an equal tree also proves that the installer
    // removed the file holding its working name.
    EXPECT_EQ (treeOf (packs()), before);

    // With the way clear the same pack installs, and its working folders are gone.
    EXPECT_TRUE (installPackWithWorkingName (newVersion, "STATE", "1f").ok);
    EXPECT_EQ (treeOf (packs()), juce::StringArray ({ "Night Shift", "Night Shift/Other.quillhaven", "Night Shift/pack.json" }));
}

namespace
{
    // Every file of the packs folder with its text: a picture of what is installed.
    std::map<juce::String, juce::String> contentsOf (const juce::File& folder)
    {
        // The keys are paths relative to the folder, so two maps are equal when the same files
        // hold the same text. Empty folders do not appear, which is why the tests compare the tree
        // as well.
        std::map<juce::String, juce::String> contents;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
            contents[file.getRelativePathFrom (folder)] = file.loadFileAsString();

        return contents;
    }

    // A new version of the basic pack, with more and larger presets.
    PackArchive largerVersion()
    {
        // It has the name of the basic pack and so replaces it. The three presets take 60000 bytes
        // together, a figure that the disk tests rely on.
        return PackArchive()
            .add ("pack.json", manifest ("{ \"Warm Pad\": { \"category\": \"Pads\" } }", "\"Night Shift\"", "\"Ben\""))
            .add ("Warm Pad.quillhaven", presetOfSize (20000))
            .add ("Bass 1.quillhaven", presetOfSize (20000))
            .add ("Lead.quillhaven", presetOfSize (20000));
    }
}

// Writing can fail at different points of an install. Wherever it stops, the old files, the folder
// tree and the list of installed packs must be what they were.
TEST_F (PackInstallerTest, AFullDiskLeavesTheInstalledPackAsItWas)
{
    ASSERT_TRUE (install (basicPack()).ok);
    const auto before = contentsOf (packs());
    const auto listed = listInstalledPacks();
    ASSERT_EQ (listed.size(), 1);

    // Nothing fits, part of the first preset fits, all presets but not the manifest fit.
    const auto larger = packFile (largerVersion());

    // With presets of 20000 bytes, 10000 stops halfway through the first one, and 60000 is used up
    // exactly by all three, which leaves no byte for the manifest.
    for (const juce::int64 bytesFree : { 0, 1, 10000, 60000 })
    {
        SCOPED_TRACE (bytesFree);
        // Declared inside the loop, so each round has its own limit and the last one is lifted
        // before the final install, which has to succeed.
        const SimulatedFullDisk full (bytesFree);
        const auto result = installPack (larger, "STATE");
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "CANNOT WRITE");
        EXPECT_EQ (packInstallStatusText (result), "PACK REFUSED: CANNOT WRITE");
        EXPECT_EQ (contentsOf (packs()), before);
        EXPECT_EQ (treeOf (packs()), juce::StringArray ({ "Night Shift", "Night Shift/Bass 1.quillhaven",
                                                          "Night Shift/Warm Pad.quillhaven", "Night Shift/pack.json" }));
        // An assertion that ends the test, because the next line reads the first element.
        ASSERT_EQ (listInstalledPacks().size(), 1);
        EXPECT_EQ (listInstalledPacks()[0].presetFiles, listed[0].presetFiles);
    }

    EXPECT_TRUE (install (largerVersion()).ok);
    EXPECT_EQ (listInstalledPacks()[0].presetFiles.size(), 3);
}

// The same promise checked against a file system that really runs out of space, where the failure
// comes from the operating system.
TEST_F (PackInstallerTest, ARealFullDiskLeavesTheInstalledPackAsItWas)
{
    SmallDisk disk (256 * 1024);

    if (! disk.isMounted())
        GTEST_SKIP() << "no small file system can be mounted here (not root?)";

    // The Packs folder on the small disk.
    home.presets().createDirectory();
    // Packs becomes a link to a folder on the small disk. Working folders are created beside the
    // pack, so they land on that disk too and have to share its space.
    const auto onDisk = disk.folder().getChildFile ("Packs");
    ASSERT_TRUE (onDisk.createDirectory());
    ASSERT_TRUE (onDisk.createSymbolicLink (packs(), true));

    ASSERT_TRUE (install (basicPack()).ok);
    const auto before = contentsOf (packs());

    // The new version needs 60000 bytes for its presets alone, well over 16384.
    disk.fill (16 * 1024);
    EXPECT_EQ (install (largerVersion()).error, "CANNOT WRITE");
    EXPECT_EQ (contentsOf (packs()), before);
    // The four entries are the pack's folder, its two presets and its manifest. The real folder is
    // examined here, not the link that leads to it.
    EXPECT_EQ (treeOf (onDisk).size(), 4) << "no working folder left: " << treeOf (onDisk).joinIntoString (", ");

    disk.makeRoom();
    EXPECT_TRUE (install (largerVersion()).ok);
    EXPECT_EQ (listInstalledPacks()[0].presetFiles.size(), 3);
}

// An empty result means refusal. Characters that file names cannot hold are dropped, blanks and
// dots are trimmed from the ends, and a reserved device name is recognised by the part before the
// first dot: "Com1.x" is refused, while "COM10" and "CONSOLE" merely begin like one.
TEST (PackNames, SafePackNameCleansOrRefuses)
{
    const auto sixty = juce::String::repeatedString ("n", 60);
    const std::pair<const char*, juce::String> cases[] = {
        { "Warm Pad", "Warm Pad" },
        { "  Warm Pad  ", "Warm Pad" },
        { "Warm Pad.", "Warm Pad" },
        { "Warm Pad. .", "Warm Pad" },
        { "a/b:c?", "abc" },
        { "...", "" },
        { "", "" },
        { "con", "" },
        { "Com1.x", "" },
        { "LPT9 .y", "" },
        { "COM10", "COM10" },
        { "CONSOLE", "CONSOLE" },
        { "Pad 1.5", "Pad 1.5" },
        // What is reported installed must also be listed: no hidden folders, no control characters.
        { ".hidden", "hidden" },
        { ". . .x", "x" },
        { "Tab\tName\x01", "Tab Name" },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (safePackName (juce::String::fromUTF8 (name)), expected) << name;

    EXPECT_EQ (safePackName (sixty + "tail"), sixty);
    // The input has 61 characters. Cutting it to 60 leaves a blank at the end, so trimming has to
    // follow the cut, and 59 letters remain.
    EXPECT_EQ (safePackName (juce::String::repeatedString ("n", 59) + " x"), juce::String::repeatedString ("n", 59));
}

TEST (PackNames, CleanPackTextMakesOneCappedLine)
{
    EXPECT_EQ (cleanPackText ("  Ann  ", 60), "Ann");
    // Each control character becomes one blank and runs are not merged, so "\r\n" leaves two. The
    // one at the end is trimmed away.
    EXPECT_EQ (cleanPackText ("one\ntwo\r\nthree\x7f", 60), "one two  three");
    EXPECT_EQ (cleanPackText (" \t\x01 ", 60), "");
    EXPECT_EQ (cleanPackText (juce::String::fromUTF8 ("caf\xc3\xa9"), 60), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (cleanPackText (juce::String::repeatedString ("a", 600), 500).length(), 500);
    // The first five characters are "abc" and two blanks, and the blanks are trimmed after the
    // cut.
    EXPECT_EQ (cleanPackText ("abc   def", 5), "abc");
}

// This check looks for path parts only: slashes of both kinds, colons and double dots, and the
// empty name. Passing it does not make an entry acceptable, since the installer refuses
// "readme.txt" with the same error text for its extension.
TEST (PackNames, UnsafeEntryNames)
{
    for (const auto* name : { "", "a/b", "a\\b", "c:x", "..", "x..y", "/abs", "~/x" })
        EXPECT_TRUE (isUnsafeEntryName (name)) << name;

    for (const auto* name : { "pack.json", "Warm Pad.quillhaven", "a.b.c", ".x" })
        EXPECT_FALSE (isUnsafeEntryName (name)) << name;
}

// The cap is held while reading and does not depend on the size recorded in the directory, which
// may be false. Input of exactly the cap passes, and one byte more fails.
TEST (PackReading, ReadEntryCappedStopsWithinOnePieceOfItsCap)
{
    const juce::MemoryBlock source ((size_t) 100000, true);

    {
        juce::MemoryInputStream stream (source, false);
        juce::MemoryBlock out;
        EXPECT_TRUE (readEntryCapped (stream, 100000, out));
        EXPECT_EQ (out.getSize(), (size_t) 100000);
    }
    {
        juce::MemoryInputStream stream (source, false);
        juce::MemoryBlock out;
        EXPECT_FALSE (readEntryCapped (stream, 99999, out));
        EXPECT_LE (out.getSize(), (size_t) 99999);
        // The stream may run past the cap by at most one piece of 8192 bytes, so an entry that
        // expands without end is dropped early.
        EXPECT_LE (stream.getPosition(), (juce::int64) 99999 + 8192);
    }
    {
        // Appends to what the destination already holds, and counts it against the cap.
        juce::MemoryInputStream stream (source.getData(), 10, false);
        juce::MemoryBlock out (5, true);
        // The 5 bytes already held and the 10 in the stream make 15, one over the cap. The piece
        // that would cross it is not appended, so the destination keeps its 5 bytes.
        EXPECT_FALSE (readEntryCapped (stream, 14, out));
        EXPECT_EQ (out.getSize(), (size_t) 5);
    }
}

// A plain file stands where the Packs folder belongs. The install fails and leaves that file as it
// was, whereas a stray file under a working name is cleared away.
TEST_F (PackInstallerTest, CannotWriteWhereThePacksFolderShouldBe)
{
    const auto blocker = packs();
    blocker.getParentDirectory().createDirectory();
    blocker.replaceWithText ("not a folder");

    EXPECT_EQ (install (basicPack()).error, "CANNOT WRITE");
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

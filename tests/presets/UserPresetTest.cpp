/*
 * Saves, loads and lists user presets as real files below a TemporaryUserFolder, and tests the
 * copying of a legacy folder into the product folder. Each test sets up its temporary home before
 * it asks for a path. Refused or failed operations are judged by what stays the same: the files on
 * disk, the state, the bookkeeping and stateCounter. The copy can be started by calling
 * migrateLegacyPresetFolder, which reports success, or happens on the way when getUserPresetFolder
 * or findUserPresets is called.
 */
#include "ProcessorProbe.h"
#include "State.h"
#include "presets/UserFolder.h"
#include "OddFiles.h"
#include "SmallDisk.h"
#include "TemporaryUserFolder.h"
#include "files/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <climits>
#include <map>
#include <unistd.h>

using namespace probe;

namespace
{
    juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        // Keeps the order of the files, since the listing test is about order.
        juce::StringArray names;

        for (const auto& file : files)
            names.add (file.getFileName());

        return names;
    }

    juce::StringArray filesIn (const juce::File& folder)
    {
        juce::StringArray names;

        // Goes into subfolders and lists the folders as well. A link is listed by its own name but
        // not entered, so the result holds only what lies in this folder.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            names.add (entry.getFile().getRelativePathFrom (folder));

        // Directory order differs between file systems; sorting makes two listings comparable.
        names.sort (false);
        return names;
    }
}

TEST (UserPresets, FolderFollowsTheUsersConfigurationFolder)
{
    TemporaryUserFolder home;
    EXPECT_EQ (MoonforgeProcessor::getUserPresetFolder(), home.presets());
    EXPECT_EQ (packsFolder(), home.presets().getChildFile ("Packs"));
    // Asking for the paths alone must not create the folder.
    EXPECT_FALSE (home.presets().exists());

    ::unsetenv ("XDG_CONFIG_HOME");
    // With the variable gone the lookup falls back to the home folder, which the temporary home
    // has redirected too.
    EXPECT_EQ (MoonforgeProcessor::getUserPresetFolder(), home.presets());   // ~/.config
}

TEST (UserPresets, FileNamesAreMadeLegalAndStayInsideTheFolder)
{
    struct Case { juce::String typed; juce::String stem; };

    // The order of the steps matters. 58 letters, two spaces and ten more letters are cut to 60
    // characters first, and then the two spaces now at the end are trimmed, which leaves 58.
    // "../../escape" loses its slashes to become "....escape", then its leading dots. Dots further
    // inside, as in "Bass 2.0", are kept.
    const Case cases[] = {
        { "  ab/c:d  ", "abcd" },
        { "\"@#,;:<>*^|?\\/", "" },
        { "   ", "" },
        { juce::String::repeatedString ("a", 58) + "  bbbbbbbbbb", juce::String::repeatedString ("a", 58) },
        { juce::String::repeatedString ("x", 70), juce::String::repeatedString ("x", 60) },
        { "..", "" },
        { "../../escape", "escape" },
        { ". hidden", "hidden" },
        { "~root", "root" },
        { "~/.ssh/key", "sshkey" },
        { "Bass 2.0", "Bass 2.0" },
        { juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"), juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        EXPECT_EQ (MoonforgeProcessor::makePresetFileName (c.typed), c.stem);
    }

    TemporaryUserFolder home;
    const auto folder = home.presets();
    // The path is built from the cleaned name, so ".." cannot lead out of the folder.
    EXPECT_EQ (MoonforgeProcessor::getUserPresetFile ("../x"), folder.getChildFile ("x.quillhaven"));

    EXPECT_TRUE (isDirectlyInFolder (folder.getChildFile ("a.quillhaven"), folder));
    // Only a direct child counts. getChildFile resolves ".." and takes an absolute path as it
    // stands, so these files really do lie elsewhere.
    EXPECT_FALSE (isDirectlyInFolder (folder.getChildFile ("../a.quillhaven"), folder));
    EXPECT_FALSE (isDirectlyInFolder (folder.getChildFile ("sub/a.quillhaven"), folder));
    EXPECT_FALSE (isDirectlyInFolder (folder.getChildFile ("/etc/passwd"), folder));
    EXPECT_FALSE (isDirectlyInFolder (folder, folder));
}

TEST (UserPresets, SavingWritesTheTreeAndSetsTheName)
{
    TemporaryUserFolder home;
    MoonforgeProcessor processor;
    // The factory index and pack are set so that the checks can tell what a save keeps from what
    // it clears. Changing the module adds the knob memory that the file is expected to contain.
    probe::setFactoryIndex (processor, 1);
    probe::setPackName (processor, "Pack");
    processor.setSlotModule (1, 2);

    ASSERT_TRUE (processor.saveUserPreset ("  My/Bass:1  "));
    const auto file = home.presets().getChildFile ("MyBass1.quillhaven");
    ASSERT_TRUE (file.existsAsFile());
    // The name taken over is the cleaned one, not what was typed. The pack is cleared because the
    // preset now lies outside any pack.
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "MyBass1");
    EXPECT_EQ (processor.getPresetBookkeeping().packName, "");
    EXPECT_EQ (processor.getPresetBookkeeping().factoryIndex, 1);
    // Saving changes no sound, so the counter does not move.
    EXPECT_EQ (processor.stateCounter.load(), 0);

    const auto text = file.loadFileAsString();
    // Checked on the raw text, because the declaration and its line ending are lost once the XML
    // is parsed.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    // The index and the name belong to the session and not to the preset, so they stay out of the
    // file. The host state further down does carry them.
    EXPECT_FALSE (xml->hasAttribute ("program"));
    EXPECT_FALSE (xml->hasAttribute ("userPreset"));
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "s1_type");
    EXPECT_NE (xml->getChildByName ("MEMORY"), nullptr);

    // A later host save stores the factory index and the saved name.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    EXPECT_EQ (hostXml->getIntAttribute ("program"), 1);
    EXPECT_EQ (hostXml->getStringAttribute ("userPreset"), "MyBass1");

    // Nothing is left of either name after cleaning, so the save has to give up before it writes.
    EXPECT_FALSE (processor.saveUserPreset ("/:*"));
    EXPECT_FALSE (processor.saveUserPreset (".."));
    // Also shows that neither the good save nor the refused ones left a temporary file.
    EXPECT_EQ (filesIn (home.presets()), juce::StringArray ({ "MyBass1.quillhaven" }));
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "MyBass1");
}

TEST (UserPresets, ASaveOnAFullDiskReportsFalseAndKeepsTheOldFile)
{
    TemporaryUserFolder home;
    MoonforgeProcessor processor;
    ASSERT_TRUE (processor.saveUserPreset ("Lead"));
    const auto file = home.presets().getChildFile ("Lead.quillhaven");
    const auto saved = file.loadFileAsString();

    // Makes the new content differ from the saved one, so a file that was overwritten would be
    // noticed.
    processor.setParameterValue ("output", -9.0f);
    // A failed save that still took over the name would turn this into "Lead".
    probe::setPresetName (processor, "Other");

    // No room at all, room for the beginning only, and one byte less than the old file takes up.
    for (const juce::int64 bytesFree : { 0, 100, (int) saved.getNumBytesAsUTF8() - 1 })
    {
        // Lives for one pass of the loop, so each size starts from a disk that works.
        const SimulatedFullDisk full (bytesFree);
        EXPECT_FALSE (processor.saveUserPreset ("Lead")) << bytesFree;
    }

    EXPECT_EQ (file.loadFileAsString(), saved);
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "Other");
    EXPECT_EQ (filesIn (home.presets()), juce::StringArray ({ "Lead.quillhaven" })) << "no temporary left behind";
}

TEST (UserPresets, ANameAsLongAsTheFileSystemTakesSaves)
{
    // Sixty four-byte characters and the extension make 251 bytes: near the 255 a name
    // may have, so the temporary beside it must have a short name of its own.
    TemporaryUserFolder home;
    MoonforgeProcessor processor;
    const auto name = juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9"), 60);
    ASSERT_TRUE (processor.saveUserPreset (name));
    const auto file = MoonforgeProcessor::getUserPresetFile (name);
    // The name limit counts characters and not bytes, so all sixty are kept: 60 * 4 = 240 bytes,
    // plus 11 for ".quillhaven".
    EXPECT_EQ (file.getFileName().getNumBytesAsUTF8(), (size_t) 251);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (processor.loadPresetFile (file));
}

TEST (UserPresets, ASaveThatCannotBeWrittenReportsFalseAndKeepsTheName)
{
    TemporaryUserFolder home;
    MoonforgeProcessor processor;

    // The preset folder's place is taken by a file, so no folder can be made.
    TemporaryUserFolder::write (home.presets(), "in the way");
    EXPECT_FALSE (processor.saveUserPreset ("Lead"));
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "");

    // A folder where the preset file would go cannot be replaced.
    home.presets().deleteFile();
    // createDirectory also makes the missing preset folder above it, so here the folder is fine
    // and only the target is blocked.
    home.presets().getChildFile ("Lead.quillhaven").createDirectory();
    EXPECT_FALSE (processor.saveUserPreset ("Lead"));
    EXPECT_TRUE (home.presets().getChildFile ("Lead.quillhaven").isDirectory());
}

TEST (UserPresets, LoadingReplacesTheStateAndNamesThePresetAndPack)
{
    TemporaryUserFolder home;
    MoonforgeProcessor source;
    // An output level, a module and its knob memory are changed from their defaults, so a load can
    // be recognised by all three.
    source.setParameterValue ("output", -7.0f);
    source.setSlotModule (2, 4);
    ASSERT_TRUE (source.saveUserPreset ("Plain"));
    const auto plain = home.presets().getChildFile ("Plain.quillhaven");

    // The pack's name is that of the folder below "Packs".
    const auto inPack = home.presets().getChildFile ("Packs").getChildFile ("Maker Pack").getChildFile ("Packed.quillhaven");
    // The same layout with "Packs" in capitals, which must be recognised as well.
    const auto inPackOtherCase = home.presets().getChildFile ("PACKS").getChildFile ("Other").getChildFile ("Odd.quillhaven");
    // Outside the preset folder and with the older extension: it loads, but belongs to no pack.
    const auto elsewhere = home.configHome().getChildFile ("Loose.moonforge");

    for (const auto& copy : { inPack, inPackOtherCase, elsewhere })
    {
        copy.getParentDirectory().createDirectory();
        ASSERT_TRUE (plain.copyFileTo (copy));
    }

    // Saved by a text editor that starts its files with a byte order mark.
    const auto marked = home.configHome().getChildFile ("Marked.quillhaven");
    {
        // The inner block closes the stream, so the bytes are on disk before the file is loaded.
        juce::FileOutputStream out (marked);
        out.writeByte ((char) 0xef);
        out.writeByte ((char) 0xbb);
        out.writeByte ((char) 0xbf);
        out << plain.loadFileAsString();
    }

    struct Case { juce::File file; const char* name; const char* pack; };
    const Case cases[] = {
        { plain, "Plain", "" },
        { inPack, "Packed", "Maker Pack" },
        { inPackOtherCase, "Odd", "Other" },
        { elsewhere, "Loose", "" },
        { marked, "Marked", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        MoonforgeProcessor processor;
        probe::setFactoryIndex (processor, 1);
        // Each load has to replace this, with an empty pack name where the file is in no pack.
        probe::setPackName (processor, "Before");
        ASSERT_TRUE (processor.loadPresetFile (c.file));
        EXPECT_EQ (processor.getPresetBookkeeping().presetName, c.name);
        EXPECT_EQ (processor.getPresetBookkeeping().packName, c.pack);
        // Loading a user preset leaves the factory index alone.
        EXPECT_EQ (processor.getPresetBookkeeping().factoryIndex, 1);
        // One load counts as one change, as with factory presets.
        EXPECT_EQ (processor.stateCounter.load(), 1);
        EXPECT_FLOAT_EQ (value (processor, "output"), -7.0f);
        EXPECT_EQ (processor.getSlotModule (2), 4);
        // The knob memory travels with the file, so what the source remembers for this slot is
        // there after loading.
        EXPECT_EQ (memoryText (processor, "s3_t0"), memoryText (source, "s3_t0"));
    }
}

TEST (UserPresets, FilesThatAreNotPresetsChangeNothing)
{
    TemporaryUserFolder home;
    const auto folder = home.presets();
    folder.createDirectory();

    // No XML, XML with another root, nothing at all, and 200000 opening tags. The last must be
    // refused by its depth, as a parser that calls itself for each level could run out of stack.
    const std::pair<const char*, juce::String> files[] = {
        { "text.quillhaven", "hello" },
        { "other.quillhaven", "<PRESET><PARAM id=\"output\" value=\"-9\"/></PRESET>" },
        { "empty.quillhaven", "" },
        { "deep.quillhaven", juce::String::repeatedString ("<STATE>", 200000) },
    };

    for (const auto& [name, text] : files)
        TemporaryUserFolder::write (folder.getChildFile (name), text);

    // Larger than any preset could be: never even read.
    juce::FileOutputStream big (folder.getChildFile ("big.quillhaven"));
    big << "<STATE>" << juce::String::repeatedString (" ", 5 * 1024 * 1024) << "</STATE>";
    // The stream stays open until the test ends, so without the flush part of the text might still
    // be in memory when the file is tried.
    big.flush();

    // Where no regular file is, nothing is opened: a pipe would wait for ever, and a
    // device that never ends reports the size 0.
    const auto fifo = oddfiles::makeFifo (folder.getChildFile ("pipe.quillhaven"));
    oddfiles::makeLinkTo (folder.getChildFile ("zero.quillhaven"), "/dev/zero");
    oddfiles::makeLinkTo (folder.getChildFile ("random.quillhaven"), "/dev/urandom");

    MoonforgeProcessor processor;
    probe::setPresetName (processor, "Kept");
    // The state as text, so that one comparison at the end covers every value and property.
    const auto before = processor.parameters.copyState().toXmlString();

    using outsidexml::Refusal;
    // The reasons are told apart and not just reported as failure, so each file shows which check
    // stopped it.
    const std::pair<const char*, Refusal> refused[] = {
        { "missing.quillhaven", Refusal::notFound },   { "text.quillhaven", Refusal::notXml },
        { "other.quillhaven", Refusal::wrongRoot },    { "empty.quillhaven", Refusal::notXml },
        { "deep.quillhaven", Refusal::nestedTooDeep }, { "big.quillhaven", Refusal::tooBig },
        { "pipe.quillhaven", Refusal::notRegularFile }, { "zero.quillhaven", Refusal::notRegularFile },
        { "random.quillhaven", Refusal::notRegularFile },
    };

    for (const auto& [name, refusal] : refused)
    {
        const auto file = folder.getChildFile (name);
        // Opening a pipe for reading blocks until somebody writes to it. The guard is there so
        // that a loader that did open it would give a failed check and not a test that hangs.
        EXPECT_EQ (oddfiles::withoutHanging<Refusal> (fifo, [&] { return processor.tryLoadPresetFile (file); }), refusal) << name;
        // The plain form must agree with the detailed one.
        EXPECT_FALSE (processor.loadPresetFile (file)) << name;
    }

    // A folder exists but is no regular file, so it gets the same answer as the pipe and the
    // devices.
    EXPECT_EQ (processor.tryLoadPresetFile (folder), Refusal::notRegularFile);

    EXPECT_EQ (processor.stateCounter.load(), 0);
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "Kept");
    EXPECT_EQ (processor.parameters.copyState().toXmlString(), before);
}

TEST (UserPresets, BookkeepingInAFileNeverLeaksIntoTheNextSave)
{
    TemporaryUserFolder home;
    const auto file = home.presets().getChildFile ("Odd.quillhaven");
    // The root is in lower case and carries both bookkeeping attributes, and one of the values is
    // no number. The file is still accepted.
    TemporaryUserFolder::write (file, "<state program=\"1\" userPreset=\"Elsewhere\">"
                                      "<PARAM id=\"output\" value=\"nan\"/><PARAM id=\"amp_s\" value=\"0.25\"/></state>");

    MoonforgeProcessor processor;
    ASSERT_TRUE (processor.loadPresetFile (file));
    // The index stays at 0 although the file says 1, and the name comes from the file name and not
    // from "Elsewhere".
    EXPECT_EQ (processor.getPresetBookkeeping().factoryIndex, 0);
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "Odd");
    // If the attributes stayed in the live tree, the next save would write them out again.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("program"));
    EXPECT_FALSE (processor.parameters.state.hasProperty ("userPreset"));
    // The tree takes the regular type name whatever case the file used.
    EXPECT_EQ (processor.parameters.state.getType().toString(), "STATE");
    EXPECT_FLOAT_EQ (value (processor, "amp_s"), 0.25f);
    MoonforgeProcessor fresh;
    // A value of nan gives the default, while the good value beside it is loaded.
    EXPECT_EQ (value (processor, "output"), value (fresh, "output"));

    ASSERT_TRUE (processor.saveUserPreset ("Again"));
    const auto saved = juce::parseXML (home.presets().getChildFile ("Again.quillhaven"));
    EXPECT_FALSE (saved->hasAttribute ("program"));
    EXPECT_FALSE (saved->hasAttribute ("userPreset"));
}

TEST (UserPresets, AValueWithAnExponentPastAnyDoubleLoadsAsTheDefault)
{
    // The fuzzer's preset file, cut to the value that overflowed JUCE's own reader.
    TemporaryUserFolder home;
    const auto file = home.presets().getChildFile ("Huge.quillhaven");
    // The digits before the exponent are 0, so the number could be taken for zero; the exponent
    // alone makes it unreadable. The expected result is the default.
    TemporaryUserFolder::write (file, "<STATE><PARAM id=\"amp_s\" value=\"0e1399999856948853\"/></STATE>");

    MoonforgeProcessor processor;
    // Moved away from the default first, so that the check can tell a reset from a value left
    // alone.
    processor.setParameterValue ("amp_s", 0.25f);
    ASSERT_TRUE (processor.loadPresetFile (file));

    MoonforgeProcessor fresh;
    EXPECT_EQ (value (processor, "amp_s"), value (fresh, "amp_s"));
}

TEST (UserPresets, ListingIsNaturalIgnoresCaseAndSkipsEverythingElse)
{
    TemporaryUserFolder home;
    // No folder yet means an empty list and no error.
    EXPECT_TRUE (MoonforgeProcessor::findUserPresets().isEmpty());

    // Natural order compares 2 with 10 as numbers, so "Pad 2" comes before "pad 10"; letter by
    // letter it would be the other way round. The preset inside a pack is not listed, as only the
    // top folder is searched.
    for (const char* name : { "pad 10.quillhaven", "Pad 2.quillhaven", "alpha.QUILLHAVEN", "Zed.quillhaven",
                              "notes.txt", "old.moonforge", "Packs/Pack/inside.quillhaven" })
        TemporaryUserFolder::write (home.presets().getChildFile (name), "<STATE/>");

    // Has the right extension, but is a folder.
    home.presets().getChildFile ("folder.quillhaven").createDirectory();

    EXPECT_EQ (namesOf (MoonforgeProcessor::findUserPresets()),
               juce::StringArray ({ "alpha.QUILLHAVEN", "Pad 2.quillhaven", "pad 10.quillhaven", "Zed.quillhaven" }));
}

TEST (LegacyFolder, IsCopiedOnceAndItsPresetsRenamed)
{
    TemporaryUserFolder home;
    const auto legacy = home.legacy();
    TemporaryUserFolder::write (legacy.getChildFile ("Presets/One.moonforge"), "one");
    TemporaryUserFolder::write (legacy.getChildFile ("Presets/Two.MOONFORGE"), "two");
    // Twin exists under both extensions. Renaming the old one would overwrite the new one, so it
    // has to keep its name.
    TemporaryUserFolder::write (legacy.getChildFile ("Presets/Twin.moonforge"), "legacy twin");
    TemporaryUserFolder::write (legacy.getChildFile ("Presets/Twin.quillhaven"), "already new");
    TemporaryUserFolder::write (legacy.getChildFile ("Presets/Packs/P/Inner.moonforge"), "inner");
    TemporaryUserFolder::write (legacy.getChildFile ("favourites.txt"), "F Init");
    // Taken before the links are added, hence the two extra entries expected later.
    const auto legacyBefore = filesIn (legacy);

    // Links inside the legacy folder are not followed, so nothing outside it is copied.
    const auto outside = home.configHome().getChildFile ("secret.txt");
    TemporaryUserFolder::write (outside, "secret");
    ASSERT_TRUE (outside.createSymbolicLink (legacy.getChildFile ("Presets/Link.moonforge"), true));
    // This link leads to the configuration folder, which holds secret.txt, so following it would
    // copy that file too.
    ASSERT_TRUE (home.configHome().createSymbolicLink (legacy.getChildFile ("linked folder"), true));

    // Looking up the folder is what starts the copy.
    EXPECT_EQ (MoonforgeProcessor::getUserPresetFolder(), home.presets());

    // Presets directly in the folder get the new extension, even from "Two.MOONFORGE". The one
    // inside a pack keeps its old extension, as does Twin, whose new name is taken.
    juce::StringArray expected { "favourites.txt", "Presets", "Presets/One.quillhaven", "Presets/Packs",
                                 "Presets/Packs/P", "Presets/Packs/P/Inner.moonforge", "Presets/Twin.moonforge",
                                 "Presets/Twin.quillhaven", "Presets/Two.quillhaven" };
    expected.sort (false);
    EXPECT_EQ (filesIn (home.product()).joinIntoString (" | "), expected.joinIntoString (" | "));
    // The new file was there first and wins over the old one.
    EXPECT_EQ (home.presets().getChildFile ("Twin.quillhaven").loadFileAsString(), "already new");
    EXPECT_EQ (home.presets().getChildFile ("One.quillhaven").loadFileAsString(), "one");
    EXPECT_EQ (filesIn (legacy).size(), legacyBefore.size() + 2);   // plus the two links, untouched

    // Once the product folder exists nothing is copied or renamed again.
    TemporaryUserFolder::write (legacy.getChildFile ("Presets/Three.moonforge"), "three");
    TemporaryUserFolder::write (home.presets().getChildFile ("Four.moonforge"), "four");
    // Called only for what it might do; the result is not needed.
    MoonforgeProcessor::getUserPresetFolder();
    EXPECT_FALSE (home.presets().getChildFile ("Three.moonforge").exists());
    EXPECT_TRUE (home.presets().getChildFile ("Four.moonforge").exists());
}

TEST (LegacyFolder, NothingHappensWithoutALegacyFolderOrWithBoth)
{
    TemporaryUserFolder home;
    // Having nothing to copy counts as success.
    EXPECT_TRUE (migrateLegacyPresetFolder (home.configHome()));
    EXPECT_FALSE (home.product().exists());

    TemporaryUserFolder::write (home.legacy().getChildFile ("Presets/A.moonforge"), "a");
    // An existing product folder, even an empty one, means the copy is no longer due.
    home.product().createDirectory();
    EXPECT_TRUE (migrateLegacyPresetFolder (home.configHome()));
    EXPECT_FALSE (home.presets().exists());

    // A legacy folder that is itself a link is not followed.
    home.product().deleteRecursively();
    const auto real = home.configHome().getChildFile ("real");
    // The folder is moved aside and a link put in its place, so the contents can still be reached
    // but the legacy folder itself is a link.
    ASSERT_TRUE (home.legacy().moveFileTo (real));
    ASSERT_TRUE (real.createSymbolicLink (home.legacy(), true));
    EXPECT_TRUE (migrateLegacyPresetFolder (home.configHome()));
    EXPECT_FALSE (home.product().exists());
}

TEST (LegacyFolder, SkipsWhatIsNoPlainFileAndReportsAFailedCopy)
{
    TemporaryUserFolder home;
    TemporaryUserFolder::write (home.legacy().getChildFile ("Presets/A.moonforge"), "a");

    // A pipe is skipped rather than opened, which would wait for ever.
    const auto fifo = home.legacy().getChildFile ("Presets/pipe.moonforge");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Skipping the pipe is not a failure: the result is true and the preset beside it is copied
    // and renamed.
    EXPECT_TRUE (migrateLegacyPresetFolder (home.configHome()));
    EXPECT_TRUE (home.presets().getChildFile ("A.quillhaven").existsAsFile());
    EXPECT_FALSE (home.presets().getChildFile ("pipe.moonforge").exists());
    EXPECT_FALSE (home.presets().getChildFile ("pipe.quillhaven").exists());

    // A folder whose path is as long as the system allows has a copy one character
    // longer ("Quillhaven" against "Moonforge"), which cannot be made.
    home.product().deleteRecursively();
    std::string path = home.legacy().getChildFile ("Presets").getFullPathName().toStdString();
    // PATH_MAX counts the terminating zero, so the longest usable path is one shorter.
    constexpr size_t kLongestPath = PATH_MAX - 1;

    while (path.size() < kLongestPath)
    {
        // Each round adds a slash and up to 200 letters, below the limit for a single name, and
        // the last one fills the path exactly. With a limit of 4095 and 4000 used, it adds 1 + 94.
        path += "/" + std::string (std::min<size_t> (200, kLongestPath - path.size() - 1), 'd');
        ASSERT_EQ (::mkdir (path.c_str(), 0700), 0) << path.size();
    }

    EXPECT_FALSE (migrateLegacyPresetFolder (home.configHome()));
    // The failed copy leaves a mark that later lookups can find, so the half-filled product folder
    // is not taken for a finished one.
    EXPECT_TRUE (isLegacyCopyUnfinished (home.configHome()));

    // The copy stays due: it is tried again, and done once it can be made.
    EXPECT_FALSE (migrateLegacyPresetFolder (home.configHome()));
    // Deleting the first long folder takes the whole chain with it, so every remaining path can be
    // copied.
    home.legacy().getChildFile ("Presets").getChildFile (std::string (200, 'd')).deleteRecursively();
    EXPECT_TRUE (migrateLegacyPresetFolder (home.configHome()));
    EXPECT_FALSE (isLegacyCopyUnfinished (home.configHome()));
    EXPECT_TRUE (home.presets().getChildFile ("A.quillhaven").existsAsFile());
}

namespace
{
    // A legacy folder of a few presets and a favourites file; each file's text by path.
    std::map<juce::String, juce::String> makeLegacyFolder (const TemporaryUserFolder& home)
    {
        std::map<juce::String, juce::String> texts;

        // The text is nine bytes long, so the presets run from 9000 to 54000 bytes, 189000 in all.
        // With different sizes a disk can fill up between files as well as within one.
        for (int i = 1; i <= 6; ++i)
            texts["Presets/Preset " + juce::String (i) + ".moonforge"] = juce::String::repeatedString ("<STATE/> ", 1000 * i);

        texts["Presets/Packs/P/Inner.moonforge"] = "inner";
        texts["favourites.txt"] = "F Init";

        for (const auto& [path, text] : texts)
            TemporaryUserFolder::write (home.legacy().getChildFile (path), text);

        return texts;
    }

    // Every file of the product folder is whole: a copy of its legacy file, or absent.
    void expectNoCopyCutShort (const TemporaryUserFolder& home, const std::map<juce::String, juce::String>& texts)
    {
        // A file that has not been copied yet passes; one that is there must be complete. That
        // makes the check usable both after a failure and after the retry.
        for (const auto& [path, text] : texts)
        {
            EXPECT_EQ (home.legacy().getChildFile (path).loadFileAsString(), text) << "the legacy file stays as it was";
            const auto copy = home.product().getChildFile (path);
            // A preset may already have its new extension, so both names are looked at.
            const auto renamed = copy.withFileExtension (".quillhaven");

            if (copy.exists())
            {
                EXPECT_EQ (copy.loadFileAsString(), text) << path;
            }

            // Only presets directly in the preset folder are renamed, so the check is limited to
            // those.
            if (renamed.exists() && copy.getParentDirectory() == home.presets())
            {
                EXPECT_EQ (renamed.loadFileAsString(), text) << path;
            }
        }
    }
}

TEST (LegacyFolder, ACopyCutOffByAFullDiskIsFinishedLater)
{
    // All amounts are well below the 189000 bytes needed, so the copy is sure to fail. 10000 and
    // 30000 leave room for some of the files first.
    for (const juce::int64 bytesFree : { 0, 100, 10000, 30000 })
    {
        SCOPED_TRACE (bytesFree);
        TemporaryUserFolder home;
        const auto texts = makeLegacyFolder (home);

        {
            // The block ends the simulated shortage before the copy is tried again.
            const SimulatedFullDisk full (bytesFree);
            EXPECT_FALSE (migrateLegacyPresetFolder (home.configHome()));
        }

        expectNoCopyCutShort (home, texts);
        // If not even the product folder could be made, there is nothing to finish and the copy
        // simply starts afresh next time.
        EXPECT_EQ (isLegacyCopyUnfinished (home.configHome()), home.product().exists());

        // The next lookup finishes the copy and renames the presets.
        EXPECT_EQ (MoonforgeProcessor::findUserPresets().size(), 6);
        EXPECT_FALSE (isLegacyCopyUnfinished (home.configHome()));
        expectNoCopyCutShort (home, texts);
        // The largest file, and so the one most likely to have been cut off, has to be whole after
        // the retry.
        EXPECT_EQ (home.presets().getChildFile ("Preset 6.quillhaven").loadFileAsString(), texts.at ("Presets/Preset 6.moonforge"));
    }
}

TEST (LegacyFolder, ARealFullDiskLeavesNoCopyCutShort)
{
    SmallDisk disk (1024 * 1024);

    // Mounting needs rights that an ordinary user lacks, so the test is skipped there and not
    // failed.
    if (! disk.isMounted())
        GTEST_SKIP() << "no small file system can be mounted here (not root?)";

    TemporaryUserFolder home;
    const auto texts = makeLegacyFolder (home);

    // The application data folder on the small disk, with the legacy folder in it.
    const auto config = disk.folder().getChildFile ("config");
    // The files are moved to the small disk by copying and deleting, and a link takes the old
    // place. Paths below the configuration folder then end up on that disk. This link is above the
    // legacy folder, so the rule against a linked legacy folder does not apply.
    ASSERT_TRUE (home.maker().copyDirectoryTo (config.getChildFile ("Pebblewick Audio")));
    home.maker().deleteRecursively();
    ASSERT_TRUE (config.getChildFile ("Pebblewick Audio").createSymbolicLink (home.maker(), true));

    disk.fill (8192);
    EXPECT_FALSE (migrateLegacyPresetFolder (home.configHome()));
    // The same condition as with the simulated disk, now with write errors from a real file
    // system.
    expectNoCopyCutShort (home, texts);

    disk.makeRoom();
    // The same call picks up the unfinished copy and completes it, with no clean-up needed in
    // between.
    EXPECT_TRUE (migrateLegacyPresetFolder (home.configHome()));
    EXPECT_FALSE (isLegacyCopyUnfinished (home.configHome()));
    expectNoCopyCutShort (home, texts);
    EXPECT_TRUE (home.presets().getChildFile ("Preset 6.quillhaven").existsAsFile());
}

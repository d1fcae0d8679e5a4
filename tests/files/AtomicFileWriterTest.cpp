/*
 * Drives writeFileSafely and AtomicFileWriter through real files and checks what stays on disk
 * after success, after failure and after a writer dropped early. Tests work in a throwaway Folder
 * whose listing exposes leftover temporaries, except the last, which needs a mounted small file
 * system. A failed write must give its reason, leave the old contents readable and add no name to
 * the folder. The streaming test follows the writer's order: write, seek, read back, then commit,
 * before which the target does not exist.
 */
#include "OddFiles.h"
#include "SmallDisk.h"
#include "files/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    struct Folder
    {
        // TemporaryFile only picks an unused name, so the directory has to be made here. The
        // destructor empties and removes it first, since TemporaryFile's own cleanup, which runs
        // afterwards, cannot delete a folder that still has entries.
        Folder() { folder.getFile().createDirectory(); }
        ~Folder() { folder.getFile().deleteRecursively(); }

        juce::File operator/ (const juce::String& name) const { return folder.getFile().getChildFile (name); }

        // Every name in the folder: a temporary left behind shows here.
        juce::StringArray names() const
        {
            juce::StringArray result;

            // Hidden names, subfolders and links are all listed, so a temporary with a leading dot
            // would be seen too.
            for (const auto& entry : juce::RangedDirectoryIterator (folder.getFile(), false, "*", juce::File::findFilesAndDirectories,
                                                                    juce::File::FollowSymlinks::no))
                result.add (entry.getFile().getFileName());

            // Directory order is unspecified; sorting makes comparison with a fixed list
            // dependable.
            result.sort (false);
            return result;
        }

        juce::TemporaryFile folder;
    };

    juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    // Follows links, keeps the permission, set-id and sticky bits without the file type, and gives
    // 0 when stat fails, which cannot be mistaken for the 0600 expected below.
    mode_t modeOf (const juce::File& file)
    {
        struct stat info;
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }
}

TEST (AtomicFileWriter, WritesAndReplacesWholeFilesAndLeavesNothingElse)
{
    const Folder folder;
    const auto target = folder / "preset.quillhaven";

    ASSERT_TRUE (writeFileSafely (target, juce::String ("first")));
    EXPECT_EQ (target.loadFileAsString(), "first");

    // A replaced file keeps who may read it.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (writeFileSafely (target, bytesOf ("second, longer")));
    EXPECT_EQ (target.loadFileAsString(), "second, longer");
    EXPECT_EQ (modeOf (target), (mode_t) 0600);

    // Text with its line breaks made one kind, byte for byte as JUCE's own text writer
    // makes them (a favourites file, a pack's manifest).
    const juce::String lines ("one\r\ntwo\nthree\r");
    // Lies in the same folder as the target, so it must be deleted before the listing is compared
    // further down.
    const auto reference = folder / "reference";

    for (const auto* lineEnding : { "\n", "\r\n" })
    {
        // The two false arguments ask for UTF-8 without a byte order mark. The input mixes a CR LF
        // pair, a bare LF and a final bare CR, and the expected bytes come from JUCE instead of
        // being spelled out here.
        ASSERT_TRUE (reference.replaceWithText (lines, false, false, lineEnding));
        ASSERT_TRUE (writeFileSafely (target, lines, lineEnding));
        juce::MemoryBlock ours, theirs;
        target.loadFileAsData (ours);
        reference.loadFileAsData (theirs);
        EXPECT_EQ (ours, theirs) << lineEnding;
    }

    reference.deleteFile();
    // A null pointer with length 0 is valid input: the old text gives way to an empty file, not to
    // a missing one.
    ASSERT_TRUE (writeFileSafely (target, nullptr, 0));
    EXPECT_EQ (target.getSize(), 0);
    EXPECT_EQ (folder.names(), juce::StringArray ({ "preset.quillhaven" }));

    // A name as long as the file system allows: the temporary's own name stays short.
    const auto longest = folder / (juce::String::repeatedString ("n", 244) + ".quillhaven");
    // 244 letters plus the 11 bytes of ".quillhaven" make 255, the usual limit for one file name
    // on Linux. A temporary named by adding anything to the target's name would go over it.
    ASSERT_EQ (longest.getFileName().getNumBytesAsUTF8(), (size_t) 255);
    EXPECT_TRUE (writeFileSafely (longest, juce::String ("long")));
    EXPECT_EQ (longest.loadFileAsString(), "long");

    // A batch handed to the system file by file, then taken to the device at once.
    for (const auto* name : { "one", "two" })
        ASSERT_TRUE (writeFileSafely (folder / name, juce::String (name), nullptr, AtomicFileWriter::Flush::toSystem));

    EXPECT_TRUE (syncToDevice (folder.folder.getFile()));
    EXPECT_EQ ((folder / "two").loadFileAsString(), "two");
    // A path that does not exist is reported as false.
    EXPECT_FALSE (syncToDevice (folder / "missing"));
    (folder / "one").deleteFile();
    (folder / "two").deleteFile();

    // No folder to write in.
    const auto nowhere = writeFileSafely ((folder / "missing").getChildFile ("x"), juce::String ("x"));
    EXPECT_FALSE (nowhere);
    EXPECT_TRUE (nowhere.reason.startsWith ("cannot make a file in ")) << nowhere.reason;
}

TEST (AtomicFileWriter, AFullDiskLeavesTheOldFileAndReportsIt)
{
    const Folder folder;
    const auto target = folder / "state.bin";
    ASSERT_TRUE (writeFileSafely (target, juce::String ("the old state")));

    const auto newer = juce::String::repeatedString ("new state ", 20000);
    // Ten bytes repeated 20000 times give 200000, so the loop tries 0, 1, 65536 and 199999 free
    // bytes.
    const auto size = (juce::int64) newer.getNumBytesAsUTF8();

    // Nothing fits, a byte fits, the buffer's worth fits, all but the last byte fits.
    for (const juce::int64 bytesFree : { (juce::int64) 0, (juce::int64) 1, (juce::int64) 65536, size - 1 })
    {
        SCOPED_TRACE (bytesFree);
        // Lives for one pass only, and the checks on the old file and on the listing run while it
        // is still in force.
        const SimulatedFullDisk full (bytesFree);
        const auto outcome = writeFileSafely (target, newer);
        EXPECT_FALSE (outcome);
        EXPECT_EQ (outcome.reason, "no space left on the device");
        EXPECT_EQ (target.loadFileAsString(), "the old state");
        EXPECT_EQ (folder.names(), juce::StringArray ({ "state.bin" }));
    }

    // The other side of the boundary: 199999 free bytes were refused above, and exactly 200000
    // must be enough.
    const SimulatedFullDisk justEnough (size);
    EXPECT_TRUE (writeFileSafely (target, newer));
    EXPECT_EQ (target.loadFileAsString(), newer);
}

TEST (AtomicFileWriter, StreamsSeeksAndReadsBackBeforeItCommits)
{
    const Folder folder;
    const auto target = folder / "out.wav";

    {
        AtomicFileWriter writer (target);
        ASSERT_FALSE (writer.failed());

        {
            // A writer that owns its stream deletes only the lent one.
            auto lent = writer.lendStream();
            // writeString adds a terminating zero, so the "d" bytes start at offset 9. The four
            // "x" hold the place of bytes 4 to 7, which are filled in once the rest is written.
            lent->writeString ("HEADxxxx");
            lent->writeRepeatedByte ('d', 100000);
        }

        auto& stream = writer.stream();
        // Overwrites in the middle: bytes 4 to 7 change and the file's length does not.
        ASSERT_TRUE (stream.setPosition (4));
        stream.write ("1234", 4);
        char back[8] {};
        // No flush is asked for between the write and this call, so readBack itself has to deliver
        // the bytes just written.
        ASSERT_TRUE (writer.readBack (0, back, 8));
        EXPECT_EQ (juce::String (back, 8), "HEAD1234");
        EXPECT_FALSE (target.exists()) << "nothing is in place before the commit";
        ASSERT_TRUE (writer.commit());
    }

    EXPECT_EQ (target.getSize(), 8 + 1 + 100000) << "the string's terminating zero, then the bytes";

    // A writer dropped without a commit leaves no trace.
    {
        // The closing brace destroys the writer without a commit; the listing below must then show
        // neither "abandoned" nor a temporary.
        AtomicFileWriter writer (folder / "abandoned");
        writer.stream().writeString ("x");
    }

    EXPECT_EQ (folder.names(), juce::StringArray ({ "out.wav" }));
}

TEST (AtomicFileWriter, NeverReplacesWhatIsNoRegularFile)
{
    const Folder folder;

    const auto fifo = oddfiles::makeFifo (folder / "pipe");
    const auto linkToNull = oddfiles::makeLinkTo (folder / "null link", "/dev/null");
    const auto linkToFifo = oddfiles::makeLinkTo (folder / "pipe link", fifo.getFullPathName().toRawUTF8());
    const auto subfolder = folder / "folder";
    subfolder.createDirectory();

    juce::Array<juce::File> refused { fifo, linkToNull, linkToFifo, subfolder };
    // Making a device node normally takes root, so this case joins the list only where the helper
    // manages it.
    const auto device = folder / "device";

    if (oddfiles::makeNullDeviceNode (device))
        refused.add (device);

    for (const auto& target : refused)
    {
        SCOPED_TRACE (target.getFileName());
        // Opening a FIFO for writing ordinarily blocks until a reader opens the other end, hence
        // the detour through withoutHanging. The two links are refused for what they point at.
        const auto outcome = oddfiles::withoutHanging<WriteOutcome> (fifo, [&] { return writeFileSafely (target, juce::String ("x")); });
        EXPECT_FALSE (outcome);
        EXPECT_EQ (outcome.reason, "not a regular file");
    }

    // Refusal alone is not enough: the pipe, the link and the folder must still be what they were.
    EXPECT_TRUE (oddfiles::isFifo (fifo));
    EXPECT_TRUE (linkToNull.isSymbolicLink());
    EXPECT_TRUE (subfolder.isDirectory());

    // A link to a regular file, and a dangling one, give way to the new file; what the
    // link pointed at stays as it was.
    const auto pointedAt = folder / "real";
    ASSERT_TRUE (writeFileSafely (pointedAt, juce::String ("real")));
    const auto link = folder / "link";
    ASSERT_TRUE (pointedAt.createSymbolicLink (link, true));
    const auto dangling = folder / "dangling";
    // "gone" is never created, so this link has no target.
    ASSERT_TRUE ((folder / "gone").createSymbolicLink (dangling, true));

    for (const auto& target : { link, dangling })
    {
        ASSERT_TRUE (writeFileSafely (target, juce::String ("new")));
        // Reading "new" through the name would also succeed if the write had followed the link.
        // This check, with the one on the pointed-at file, shows that the name itself was
        // replaced.
        EXPECT_FALSE (target.isSymbolicLink());
        EXPECT_EQ (target.loadFileAsString(), "new");
    }

    EXPECT_EQ (pointedAt.loadFileAsString(), "real");
}

TEST (AtomicFileWriter, ARealFullDiskLeavesTheOldFile)
{
    SmallDisk disk (64 * 1024);

    // Mounting usually needs root; without it the test is skipped, not failed.
    if (! disk.isMounted())
        GTEST_SKIP() << "no small file system can be mounted here (not root?)";

    const auto target = disk.folder().getChildFile ("preset.quillhaven");
    ASSERT_TRUE (writeFileSafely (target, juce::String ("old")));

    // Afterwards the 20000 bytes of the new text no longer fit, though the disk's 64 KiB could
    // hold them.
    disk.fill (4096);
    const auto big = juce::String::repeatedString ("x", 20000);
    const auto outcome = writeFileSafely (target, big);
    EXPECT_FALSE (outcome);
    EXPECT_EQ (outcome.reason, "no space left on the device");
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (disk.folder().findChildFiles (juce::File::findFiles, false, "*").size(), 2) << "the preset and the filler";

    // The same write to the same target must now succeed, so the earlier failure leaves nothing in
    // its way.
    disk.makeRoom();
    EXPECT_TRUE (writeFileSafely (target, big));
    EXPECT_EQ (target.loadFileAsString(), big);
}

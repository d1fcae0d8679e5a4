/*
 * Checks readRegularFile and RegularFileInput against ordinary files, files that report no size,
 * and things that are not regular files. Each read either returns the whole contents within the
 * caller's bound or a FileRefusal with an empty block. The inputs are made with writeFileSafely
 * and the oddfiles helpers in a folder that is removed after each test.
 */
#include "OddFiles.h"
#include "files/AtomicFileWriter.h"
#include "files/RegularFileReader.h"

#include <gtest/gtest.h>

namespace
{
    // The unnamed namespace keeps this type apart from others of the same name in the test
    // program.
    struct Folder
    {
        Folder() { folder.getFile().createDirectory(); }
        ~Folder() { folder.getFile().deleteRecursively(); }

        juce::File operator/ (const juce::String& name) const { return folder.getFile().getChildFile (name); }

        juce::TemporaryFile folder;
    };
}

TEST (RegularFileReader, ReadsWholeFilesUpToItsBoundWhateverTheReportedSize)
{
    const Folder folder;
    const auto file = folder / "preset.quillhaven";
    const auto text = juce::String::repeatedString ("0123456789", 10000);
    ASSERT_TRUE (writeFileSafely (file, text));

    juce::MemoryBlock contents;
    ASSERT_EQ (readRegularFile (file, 100000, contents), FileRefusal::none);
    EXPECT_EQ (contents.toString(), text);
    // The bound is inclusive: the file's 100000 bytes pass at 100000 and fail at 99999. The block
    // still holds the earlier read here, so the next check proves that a refusal empties it.
    EXPECT_EQ (readRegularFile (file, 99999, contents), FileRefusal::tooBig);
    EXPECT_EQ (contents.getSize(), (size_t) 0);

    ASSERT_TRUE (writeFileSafely (file, nullptr, 0));
    EXPECT_EQ (readRegularFile (file, 10, contents), FileRefusal::none);
    EXPECT_EQ (contents.getSize(), (size_t) 0);

    // Files that report no size hold text all the same: it is read, and bounded.
    const juce::File status ("/proc/self/status");
    // Linux reports size 0 for such files, so a reader that trusted the size would return nothing.
    ASSERT_EQ (status.getSize(), 0);
    ASSERT_EQ (readRegularFile (status, 1 << 20, contents), FileRefusal::none);
    EXPECT_TRUE (contents.toString().contains ("Name:"));
    EXPECT_EQ (readRegularFile (status, 16, contents), FileRefusal::tooBig);
}

TEST (RegularFileReader, RefusesWhatIsNoRegularFileAtOnce)
{
    const Folder folder;
    const auto fifo = oddfiles::makeFifo (folder / "pipe.quillhaven");
    (folder / "folder.quillhaven").createDirectory();
    const auto regular = folder / "regular";
    ASSERT_TRUE (writeFileSafely (regular, juce::String ("x")));

    // The endless devices must be refused for their kind; reading them up to the bound would give
    // tooBig instead. A path below a regular file counts as not found.
    const struct
    {
        juce::File file;
        FileRefusal expected;
    } cases[] {
        { fifo, FileRefusal::notRegularFile },
        { oddfiles::makeLinkTo (folder / "zero.quillhaven", "/dev/zero"), FileRefusal::notRegularFile },
        { oddfiles::makeLinkTo (folder / "random.quillhaven", "/dev/urandom"), FileRefusal::notRegularFile },
        { oddfiles::makeLinkTo (folder / "pipe link", fifo.getFullPathName().toRawUTF8()), FileRefusal::notRegularFile },
        { folder / "folder.quillhaven", FileRefusal::notRegularFile },
        { folder / "missing.quillhaven", FileRefusal::notFound },
        { regular.getChildFile ("below a file"), FileRefusal::notFound },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        juce::MemoryBlock contents;
        // Opening a FIFO for reading ordinarily blocks until a writer appears, so every case goes
        // through withoutHanging.
        EXPECT_EQ (oddfiles::withoutHanging<FileRefusal> (fifo, [&] { return readRegularFile (c.file, 1 << 20, contents); }),
                   c.expected);
        EXPECT_EQ (contents.getSize(), (size_t) 0);
    }

    // Links are followed unless the reader is told not to.
    const auto link = folder / "link";
    ASSERT_TRUE (regular.createSymbolicLink (link, true));
    EXPECT_TRUE (RegularFileInput (link).isOpen());
    // With following turned off the link itself is judged, even though its target is regular.
    EXPECT_EQ (RegularFileInput (link, false).refusal(), FileRefusal::notRegularFile);
    EXPECT_EQ (describeFileRefusal (FileRefusal::notRegularFile), "not a regular file");
}

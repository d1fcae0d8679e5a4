#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one way the instrument and its tools write a file. The bytes go into a
// temporary file beside the target (a short hidden name, so that a target name as
// long as the file system allows still works); every write, the flush to the device
// and the final size are checked, and only then is the temporary renamed over the
// target in one step. On any failure the temporary is removed, the old file (if any)
// is left exactly as it was, and the caller is told why. JUCE's own replaceWithData
// and replaceWithText pass over failed writes, so user data never goes through them.
//
// A target that exists and is not a regular file (a folder, a pipe, a device, a
// socket, or a link to one of these) is never replaced: writing would either hang,
// feed a device, or put a plain file in the place of something the user made. A link
// to a regular file is replaced by the new file itself; what it pointed at is left
// alone, so a write never reaches outside the target's own folder.

// How a write ended: ok, or the reason it failed as a short phrase ("no space left on
// the device", "not a regular file", ...) for a message that names the file.
struct WriteOutcome
{
    bool ok = false;
    juce::String reason;

    explicit operator bool() const noexcept { return ok; }

    static WriteOutcome success() { return { true, {} }; }
    static WriteOutcome failure (const juce::String& why) { return { false, why }; }
};

class AtomicFileWriter
{
public:
    // How far a commit takes the bytes before the rename. A file on its own goes to
    // the device (fsync). A batch of files written into a fresh folder that only a
    // later rename makes visible (a pack) is handed to the system file by file, and
    // the caller then takes the whole batch to the device at once with
    // syncToDevice: one flush for the batch rather than one per file.
    enum class Flush
    {
        toDevice,
        toSystem
    };

    // Checks the target and creates the temporary; failed() tells whether that worked.
    explicit AtomicFileWriter (const juce::File& target, Flush flush = Flush::toDevice);

    // An uncommitted temporary is removed; the target is untouched.
    ~AtomicFileWriter();

    // True once anything has failed: the target check, the temporary, a write.
    bool failed() const noexcept;
    // The first failure, or a success while nothing has failed.
    WriteOutcome outcome() const;

    // The stream into the temporary. Every write is checked; after the first failed
    // one every later write fails too and commit reports it. It seeks, so a format
    // writer can go back and complete its header.
    juce::OutputStream& stream();

    // A stream for a writer that insists on owning and deleting its stream (JUCE's
    // audio format writers): it writes into stream(), and deleting it deletes nothing
    // else. It must not outlive this object.
    std::unique_ptr<juce::OutputStream> lendStream();

    // Bytes already written, read back from the temporary; false when they cannot be.
    bool readBack (juce::int64 position, void* destination, size_t numBytes);

    // Flushes to the device, checks the size, closes and renames the temporary over
    // the target. Nothing can be written afterwards.
    WriteOutcome commit();

    const juce::File& getTarget() const noexcept { return target; }

private:
    class Stream;
    class LentStream;

    juce::File target;
    Flush flush;
    std::unique_ptr<Stream> output;
    juce::File temporary;
    WriteOutcome firstFailure = WriteOutcome::success();
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (AtomicFileWriter)
};

// The whole file at once, through an AtomicFileWriter.
WriteOutcome writeFileSafely (const juce::File& target, const void* data, size_t numBytes,
                              AtomicFileWriter::Flush flush = AtomicFileWriter::Flush::toDevice);
WriteOutcome writeFileSafely (const juce::File& target, const juce::MemoryBlock& data,
                              AtomicFileWriter::Flush flush = AtomicFileWriter::Flush::toDevice);
// Text as UTF-8 without a byte order mark, exactly as the string holds it; with a
// lineEnding of "\n" or "\r\n" every line break is written so, byte for byte as
// File::replaceWithText (text, false, false, lineEnding) writes it.
WriteOutcome writeFileSafely (const juce::File& target, const juce::String& text, const char* lineEnding = nullptr,
                              AtomicFileWriter::Flush flush = AtomicFileWriter::Flush::toDevice);

// Takes everything written under folder, by Flush::toSystem writers among others, to
// the device, and reports whether the system could: the batch's one checked flush.
WriteOutcome syncToDevice (const juce::File& folder);

// A copy of a regular file (a link is not followed and counts as none), read piece by
// piece into an AtomicFileWriter; it counts as made only when every byte the source
// held when it was opened has been written and checked.
WriteOutcome copyFileSafely (const juce::File& source, const juce::File& target);

// For tests: while one exists, every write through an AtomicFileWriter in this process
// behaves as on a device with only bytesFree bytes left: the write that would pass
// that mark puts what still fits and then fails as a full disk does (ENOSPC).
class SimulatedFullDisk
{
public:
    explicit SimulatedFullDisk (juce::int64 bytesFree);
    ~SimulatedFullDisk();

    JUCE_DECLARE_NON_COPYABLE (SimulatedFullDisk)
};

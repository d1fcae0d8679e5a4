#include "AtomicFileWriter.h"

#include "RegularFileReader.h"

#if ! (JUCE_LINUX || JUCE_BSD || JUCE_MAC)
 #error "the checked writer is written for POSIX systems"
#endif

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Bytes collected before they go to the file: a format writer's header arrives a
    // few bytes at a time, and a render at one sample per block writes tiny blocks.
    constexpr size_t kBufferBytes = 64 * 1024;

    // Temporary names are drawn at random; a clash with a file already there is tried
    // again with a new name this many times.
    constexpr int kNameAttempts = 16;

    // Remaining bytes of the simulated full disk; negative while there is none.
    std::atomic<juce::int64> simulatedBytesFree { -1 };

    juce::String errorText (int error)
    {
        if (error == ENOSPC || error == EDQUOT)
            return "no space left on the device";

        return juce::String (std::strerror (error)).toLowerCase();
    }

    // A short hidden name that no preset or pack listing matches.
    juce::String temporaryName()
    {
        return ".qh-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8) + ".tmp";
    }

    // Why the target may not be replaced, or an empty text when it may.
    juce::String targetRefusal (const juce::File& target, mode_t& existingMode, bool& exists)
    {
        const auto path = target.getFullPathName();
        struct stat info;
        exists = false;

        if (::lstat (path.toRawUTF8(), &info) != 0)
            return errno == ENOENT ? juce::String() : errorText (errno);

        if (S_ISLNK (info.st_mode))
        {
            // A dangling link or a link to a regular file is replaced by the new file.
            if (::stat (path.toRawUTF8(), &info) != 0)
                return errno == ENOENT ? juce::String() : errorText (errno);

            if (! S_ISREG (info.st_mode))
                return "not a regular file";

            return {};
        }

        if (! S_ISREG (info.st_mode))
            return "not a regular file";

        exists = true;
        existingMode = info.st_mode & 07777;
        return {};
    }

    bool writeWhole (int fd, const char* data, size_t numBytes, juce::int64 position, int& error)
    {
        while (numBytes > 0)
        {
            auto wanted = numBytes;
            auto budget = simulatedBytesFree.load();

            if (budget >= 0 && (juce::int64) wanted > budget)
                wanted = (size_t) budget;

            if (wanted == 0)
            {
                error = ENOSPC;
                return false;
            }

            const auto written = ::pwrite (fd, data, wanted, (off_t) position);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                error = errno;
                return false;
            }

            if (budget >= 0)
                simulatedBytesFree.fetch_sub ((juce::int64) written);

            data += written;
            numBytes -= (size_t) written;
            position += written;
        }

        return true;
    }
}

//==============================================================================
// A buffered, checked stream over the temporary's descriptor. The buffer holds the
// bytes from bufferStart on; the first failure sticks.
class AtomicFileWriter::Stream : public juce::OutputStream
{
public:
    explicit Stream (int descriptor) : fd (descriptor) { buffer.malloc (kBufferBytes); }

    ~Stream() override
    {
        if (fd >= 0)
            ::close (fd);
    }

    void flush() override { flushBuffer(); }

    bool setPosition (juce::int64 newPosition) override
    {
        if (newPosition < 0 || ! flushBuffer())
            return false;

        bufferStart = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return bufferStart + (juce::int64) used; }

    bool write (const void* data, size_t numBytes) override
    {
        if (error != 0)
            return false;

        if (used + numBytes > kBufferBytes)
        {
            if (! flushBuffer())
                return false;

            if (numBytes >= kBufferBytes)
            {
                if (! writeWhole (fd, static_cast<const char*> (data), numBytes, bufferStart, error))
                    return false;

                bufferStart += (juce::int64) numBytes;
                end = std::max (end, bufferStart);
                return true;
            }
        }

        std::memcpy (buffer + used, data, numBytes);
        used += numBytes;
        return true;
    }

    bool flushBuffer()
    {
        if (error != 0)
            return false;

        if (used == 0)
            return true;

        if (! writeWhole (fd, buffer, used, bufferStart, error))
            return false;

        bufferStart += (juce::int64) used;
        end = std::max (end, bufferStart);
        used = 0;
        return true;
    }

    bool readBack (juce::int64 position, void* destination, size_t numBytes)
    {
        if (! flushBuffer())
            return false;

        auto* out = static_cast<char*> (destination);

        while (numBytes > 0)
        {
            const auto got = ::pread (fd, out, numBytes, (off_t) position);

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                return false;

            out += got;
            numBytes -= (size_t) got;
            position += got;
        }

        return true;
    }

    // Everything with the system (and on the device when toDevice) and the size what
    // was written, then the descriptor closed: the reason when any of it fails.
    juce::String finish (bool toDevice)
    {
        if (! flushBuffer())
            return errorText (error);

        if (toDevice && ::fsync (fd) != 0)
            return errorText (errno);

        struct stat info;

        if (::fstat (fd, &info) != 0)
            return errorText (errno);

        if ((juce::int64) info.st_size != end)
            return "the file came out " + juce::String ((juce::int64) info.st_size) + " bytes long, not "
                   + juce::String (end);

        // Some file systems report a failed write only when the file is closed.
        const auto closed = ::close (fd);
        fd = -1;
        return closed == 0 ? juce::String() : errorText (errno);
    }

    int error = 0;

private:
    int fd;
    juce::HeapBlock<char> buffer;
    size_t used = 0;
    juce::int64 bufferStart = 0;
    juce::int64 end = 0;
};

class AtomicFileWriter::LentStream : public juce::OutputStream
{
public:
    explicit LentStream (juce::OutputStream& stream) : owner (stream) {}

    void flush() override { owner.flush(); }
    bool setPosition (juce::int64 newPosition) override { return owner.setPosition (newPosition); }
    juce::int64 getPosition() override { return owner.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return owner.write (data, numBytes); }

private:
    juce::OutputStream& owner;
};

//==============================================================================
AtomicFileWriter::AtomicFileWriter (const juce::File& file, Flush flushTo) : target (file), flush (flushTo)
{
    mode_t existingMode = 0;
    bool exists = false;
    const auto refusal = targetRefusal (target, existingMode, exists);

    if (refusal.isNotEmpty())
    {
        firstFailure = WriteOutcome::failure (refusal);
        return;
    }

    const auto folder = target.getParentDirectory();
    int fd = -1;
    int error = 0;

    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt)
    {
        temporary = folder.getChildFile (temporaryName());
        fd = ::open (temporary.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        error = fd < 0 ? errno : 0;

        if (fd < 0 && error != EEXIST)
            break;
    }

    if (fd < 0)
    {
        temporary = juce::File();
        firstFailure = WriteOutcome::failure ("cannot make a file in " + folder.getFullPathName() + ": " + errorText (error));
        return;
    }

    // A replaced file keeps who may read it.
    if (exists)
        ::fchmod (fd, existingMode);

    output = std::make_unique<Stream> (fd);
}

AtomicFileWriter::~AtomicFileWriter()
{
    output.reset();

    if (! committed && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
}

bool AtomicFileWriter::failed() const noexcept
{
    return ! firstFailure.ok || (output != nullptr && output->error != 0);
}

WriteOutcome AtomicFileWriter::outcome() const
{
    if (! firstFailure.ok)
        return firstFailure;

    if (output != nullptr && output->error != 0)
        return WriteOutcome::failure (errorText (output->error));

    return WriteOutcome::success();
}

juce::OutputStream& AtomicFileWriter::stream()
{
    // After a failed start the stream is a sink that refuses every write.
    if (output == nullptr)
    {
        output = std::make_unique<Stream> (-1);
        output->error = EBADF;
    }

    return *output;
}

std::unique_ptr<juce::OutputStream> AtomicFileWriter::lendStream()
{
    return std::make_unique<LentStream> (stream());
}

bool AtomicFileWriter::readBack (juce::int64 position, void* destination, size_t numBytes)
{
    return ! failed() && output != nullptr && output->readBack (position, destination, numBytes);
}

WriteOutcome AtomicFileWriter::commit()
{
    jassert (! committed);

    if (failed())
        return outcome();

    if (const auto why = output->finish (flush == Flush::toDevice); why.isNotEmpty())
    {
        firstFailure = WriteOutcome::failure (why);
        return firstFailure;
    }

    output.reset();

    // The target is looked at again just before it is replaced: something may have
    // taken its place while the bytes were written.
    mode_t mode = 0;
    bool exists = false;

    if (const auto refusal = targetRefusal (target, mode, exists); refusal.isNotEmpty())
    {
        firstFailure = WriteOutcome::failure (refusal);
        return firstFailure;
    }

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        firstFailure = WriteOutcome::failure (errorText (errno));
        return firstFailure;
    }

    committed = true;

    // The rename is seen by every reader at once; syncing the folder makes it last
    // through a power cut. Some file systems cannot sync a folder, which changes
    // nothing about the file itself, so the result is not a failure.
    if (flush == Flush::toDevice)
    {
        const auto folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (folder >= 0)
        {
            ::fsync (folder);
            ::close (folder);
        }
    }

    return WriteOutcome::success();
}

//==============================================================================
WriteOutcome writeFileSafely (const juce::File& target, const void* data, size_t numBytes, AtomicFileWriter::Flush flush)
{
    AtomicFileWriter writer (target, flush);

    if (numBytes > 0)
        writer.stream().write (data, numBytes);

    return writer.commit();
}

WriteOutcome writeFileSafely (const juce::File& target, const juce::MemoryBlock& data, AtomicFileWriter::Flush flush)
{
    return writeFileSafely (target, data.getData(), data.getSize(), flush);
}

WriteOutcome writeFileSafely (const juce::File& target, const juce::String& text, const char* lineEnding,
                              AtomicFileWriter::Flush flush)
{
    AtomicFileWriter writer (target, flush);
    writer.stream().writeText (text, false, false, lineEnding);
    return writer.commit();
}

WriteOutcome syncToDevice (const juce::File& folder)
{
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return WriteOutcome::failure (errorText (errno));

   #if JUCE_LINUX
    // One flush of the file system that holds the folder; it reports what the
    // device could not take since the folder was opened.
    const auto synced = ::syncfs (fd) == 0;
   #else
    ::sync();
    const auto synced = true;
   #endif

    const auto error = errno;
    ::close (fd);
    return synced ? WriteOutcome::success() : WriteOutcome::failure (errorText (error));
}

WriteOutcome copyFileSafely (const juce::File& source, const juce::File& target)
{
    RegularFileInput input (source, false);

    if (! input.isOpen())
        return WriteOutcome::failure (source.getFullPathName() + " is " + describeFileRefusal (input.refusal()));

    AtomicFileWriter writer (target);
    juce::HeapBlock<char> piece (kBufferBytes);
    juce::int64 copied = 0;

    while (! writer.failed())
    {
        const auto got = input.read (piece, kBufferBytes);

        if (got < 0)
            return WriteOutcome::failure (source.getFullPathName() + " cannot be read");

        if (got == 0)
            break;

        writer.stream().write (piece, (size_t) got);
        copied += got;
    }

    // A source that shrank or grew while it was read gives no faithful copy.
    if (! writer.failed() && copied != input.sizeWhenOpened())
        return WriteOutcome::failure (source.getFullPathName() + " changed while it was copied");

    return writer.commit();
}

//==============================================================================
SimulatedFullDisk::SimulatedFullDisk (juce::int64 bytesFree)
{
    jassert (bytesFree >= 0 && simulatedBytesFree.load() < 0);
    simulatedBytesFree.store (bytesFree);
}

SimulatedFullDisk::~SimulatedFullDisk()
{
    simulatedBytesFree.store (-1);
}

#include "RegularFileReader.h"

#if ! (JUCE_LINUX || JUCE_BSD || JUCE_MAC)
 #error "the regular-file reader is written for POSIX systems"
#endif

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // The first allocation when the file reports no size (as files under /proc do).
    constexpr size_t kPieceBytes = 64 * 1024;

    FileRefusal refusalForError (int error)
    {
        if (error == ENOENT || error == ENOTDIR)
            return FileRefusal::notFound;

        // A link met where links are not followed.
        if (error == ELOOP)
            return FileRefusal::notRegularFile;

        return FileRefusal::cannotRead;
    }
}

juce::String describeFileRefusal (FileRefusal refusal)
{
    switch (refusal)
    {
        case FileRefusal::none:           return {};
        case FileRefusal::notFound:       return "not found";
        case FileRefusal::notRegularFile: return "not a regular file";
        case FileRefusal::tooBig:         return "too big";
        case FileRefusal::cannotRead:     return "cannot be read";
    }

    return {};
}

RegularFileInput::RegularFileInput (const juce::File& file, bool followLinks)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info;

    // The path first, so that a device is never opened (opening some has effects).
    if ((followLinks ? ::stat (path, &info) : ::lstat (path, &info)) != 0)
    {
        whyNot = refusalForError (errno);
        return;
    }

    if (! S_ISREG (info.st_mode))
    {
        whyNot = FileRefusal::notRegularFile;
        return;
    }

    // Then the handle: the path may have changed in between. Opening a pipe without
    // waiting succeeds at once, and the check below refuses it.
    fd = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));

    if (fd < 0)
    {
        whyNot = refusalForError (errno);
        return;
    }

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        whyNot = FileRefusal::notRegularFile;
        ::close (fd);
        fd = -1;
        return;
    }

    reportedSize = (juce::int64) info.st_size;
    whyNot = FileRefusal::none;
}

RegularFileInput::~RegularFileInput()
{
    if (fd >= 0)
        ::close (fd);
}

juce::int64 RegularFileInput::read (void* destination, size_t numBytes)
{
    if (fd < 0)
        return -1;

    for (;;)
    {
        const auto got = ::read (fd, destination, numBytes);

        if (got >= 0 || errno != EINTR)
            return (juce::int64) got;
    }
}

FileRefusal readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    RegularFileInput input (file);

    if (! input.isOpen())
        return input.refusal();

    if (input.sizeWhenOpened() > (juce::int64) maxBytes)
        return FileRefusal::tooBig;

    // Read straight into the block, which grows by doubling; one byte past the bound
    // is asked for, so that a file longer than its reported size is still caught.
    size_t filled = 0;
    contents.setSize (juce::jmin (maxBytes + 1, juce::jmax (kPieceBytes, (size_t) input.sizeWhenOpened() + 1)));

    for (;;)
    {
        if (filled == contents.getSize())
            contents.setSize (juce::jmin (maxBytes + 1, filled * 2));

        const auto got = input.read (static_cast<char*> (contents.getData()) + filled, contents.getSize() - filled);

        if (got < 0)
        {
            contents.reset();
            return FileRefusal::cannotRead;
        }

        filled += (size_t) got;

        if (filled > maxBytes)
        {
            contents.reset();
            return FileRefusal::tooBig;
        }

        if (got == 0)
            break;
    }

    contents.setSize (filled);
    return FileRefusal::none;
}

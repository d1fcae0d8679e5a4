#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A real, small file system for the life of the object: a tmpfs of the given size,
// mounted where the test runs as root and may mount one. The test process first moves
// into a mount namespace of its own, so that nothing outside it ever sees the mount
// and it goes when the process ends, however the test ends; the programs the test
// starts share the namespace and see it. Where it cannot be mounted, isMounted() is
// false and the test skips.
class SmallDisk
{
public:
    explicit SmallDisk (size_t bytes)
        : mountPoint (juce::File::createTempFile ("quillhaven-small-disk"))
    {
        if (::geteuid() != 0 || ! ownMountNamespace() || ! mountPoint.createDirectory())
            return;

        const auto options = "size=" + juce::String ((juce::int64) bytes);
        mounted = ::mount ("quillhaven-test", mountPoint.getFullPathName().toRawUTF8(), "tmpfs", 0,
                           options.toRawUTF8()) == 0;
    }

    ~SmallDisk()
    {
        if (mounted)
            ::umount2 (mountPoint.getFullPathName().toRawUTF8(), MNT_DETACH);

        mountPoint.deleteRecursively();
    }

    bool isMounted() const { return mounted; }
    juce::File folder() const { return mountPoint; }

    juce::int64 bytesFree() const
    {
        struct statvfs info;
        return ::statvfs (mountPoint.getFullPathName().toRawUTF8(), &info) == 0
                   ? (juce::int64) info.f_bavail * (juce::int64) info.f_frsize
                   : 0;
    }

    // Takes up the free space with a filler file, all of it or all but about leaveBytes
    // (the file system counts whole blocks).
    void fill (juce::int64 leaveBytes = 0)
    {
        const auto filler = mountPoint.getChildFile ("filler");
        const auto fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const auto wanted = bytesFree() - leaveBytes;
        char zeros[4096] {};
        juce::int64 done = 0;

        while (fd >= 0 && done < wanted)
        {
            const auto written = ::write (fd, zeros, (size_t) juce::jmin<juce::int64> (sizeof (zeros), wanted - done));

            if (written <= 0)
                break;

            done += written;
        }

        if (fd >= 0)
            ::close (fd);
    }

    void makeRoom() { mountPoint.getChildFile ("filler").deleteFile(); }

private:
    static bool ownMountNamespace()
    {
        static const bool done = ::unshare (CLONE_NEWNS) == 0
                                 && ::mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return done;
    }

    juce::File mountPoint;
    bool mounted = false;
};

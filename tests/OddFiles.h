#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The files a careless or hostile user puts where a regular file is expected.
namespace oddfiles
{
    // A named pipe with no writer: opening it for reading the ordinary way waits for ever.
    inline juce::File makeFifo (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0) << file.getFullPathName();
        return file;
    }

    // A link to a device that never ends: its size reads 0.
    inline juce::File makeLinkTo (const juce::File& file, const char* device)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (juce::File (device).createSymbolicLink (file, true)) << file.getFullPathName();
        return file;
    }

    // The null device's own node, made where the test says (only root may); false elsewhere.
    inline bool makeNullDeviceNode (const juce::File& file)
    {
        return ::mknod (file.getFullPathName().toRawUTF8(), S_IFCHR | 0666, ::makedev (1, 3)) == 0;
    }

    inline bool isFifo (const juce::File& file)
    {
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

    // Runs what may hang on a pipe; when it has not come back within a generous limit
    // the test fails, and the pipe is opened for writing so that the call can end.
    template <typename Result>
    Result withoutHanging (const juce::File& fifo, std::function<Result()> call)
    {
        auto pending = std::async (std::launch::async, std::move (call));

        if (pending.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
        {
            ADD_FAILURE() << "still waiting on the pipe " << fifo.getFullPathName();
            const auto fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY);

            if (fd >= 0)
                ::close (fd);
        }

        return pending.get();
    }
}

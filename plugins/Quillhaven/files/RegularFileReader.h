#pragma once

#include <juce_core/juce_core.h>

// Files from outside (preset files, saved states, packs and their manifests, MIDI
// files, the legacy presets) are opened only when they are regular files, checked on
// the path before opening and again on the opened handle, so that a pipe never makes
// the caller wait for a writer that does not come and a device (a link to /dev/zero)
// is never read. Opening does not wait either way. The reported size is trusted only
// to refuse a file early: reading stops at the caller's bound, whatever the size said.

enum class FileRefusal
{
    none,
    notFound,
    notRegularFile,
    tooBig,
    cannotRead
};

// "not found", "not a regular file", "too big", "cannot be read"; empty for none.
juce::String describeFileRefusal (FileRefusal refusal);

// An open regular file, read piece by piece.
class RegularFileInput
{
public:
    // With followLinks false a symbolic link counts as no regular file.
    explicit RegularFileInput (const juce::File& file, bool followLinks = true);
    ~RegularFileInput();

    FileRefusal refusal() const noexcept { return whyNot; }
    bool isOpen() const noexcept { return whyNot == FileRefusal::none; }

    // The size the file reported when it was opened.
    juce::int64 sizeWhenOpened() const noexcept { return reportedSize; }

    // Up to numBytes more bytes; 0 at the end, -1 when reading fails.
    juce::int64 read (void* destination, size_t numBytes);

private:
    int fd = -1;
    FileRefusal whyNot = FileRefusal::cannotRead;
    juce::int64 reportedSize = 0;

    JUCE_DECLARE_NON_COPYABLE (RegularFileInput)
};

// The whole file into contents (replacing what it held), or the refusal: a file with
// more than maxBytes bytes is too big.
FileRefusal readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents);

#include "Favourites.h"

#include "files/AtomicFileWriter.h"
#include "files/RegularFileReader.h"
#include "presets/UserFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
    // How long a change waits for another instance's change to finish before it gives up:
    // a change holds the lock only for one small read and write.
    constexpr int kLockWaitMs = 2000;
    constexpr int kLockPollMs = 5;
    // Far more than any list of stars; a bigger file is not ours to read.
    constexpr size_t kMaxFileBytes = 4 << 20;

    juce::String entryFor (bool isOwn, const juce::String& key)
    {
        return (isOwn ? "U " : "F ") + key;
    }

    juce::StringArray parseFavourites (const juce::String& text)
    {
        juce::StringArray list;
        list.addLines (text);
        list.trim();
        list.removeEmptyStrings (true);
        list.removeDuplicates (false);
        return list;
    }

    // An advisory lock on "favourites.txt.lock" for the life of the object. flock locks
    // belong to the open file, so two instances in one process exclude each other too.
    class FavouritesLock
    {
    public:
        FavouritesLock()
        {
            const auto file = favouritesFile().getSiblingFile (favouritesFile().getFileName() + ".lock");
            if (! file.getParentDirectory().createDirectory())
                return;
            fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (fd < 0)
                return;
            for (int waited = 0; waited <= kLockWaitMs; waited += kLockPollMs)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                {
                    locked = true;
                    return;
                }
                juce::Thread::sleep (kLockPollMs);
            }
        }

        ~FavouritesLock()
        {
            if (fd >= 0)
                ::close (fd);  // closing releases the lock
        }

        bool isLocked() const noexcept { return locked; }

    private:
        int fd = -1;
        bool locked = false;
        JUCE_DECLARE_NON_COPYABLE (FavouritesLock)
    };

    // Reads the file into list, lets change alter it (true: write it back), writes it.
    template <typename Change>
    FavouritesChange changeFavourites (juce::StringArray& list, Change&& change)
    {
        FavouritesChange outcome;
        const FavouritesLock lock;
        list = readFavourites();
        if (! lock.isLocked())
            return outcome;

        auto changed = list;
        if (! change (changed, outcome))
        {
            outcome.written = true;
            return outcome;
        }
        outcome.written = writeFavourites (changed);
        if (outcome.written)
            list = changed;
        else
            outcome.added = false;
        return outcome;
    }
}

juce::File favouritesFile()
{
    return getUserPresetFolder().getParentDirectory().getChildFile ("favourites.txt");
}

juce::StringArray readFavourites()
{
    juce::MemoryBlock contents;
    if (readRegularFile (favouritesFile(), kMaxFileBytes, contents) != FileRefusal::none)
        return {};
    return parseFavourites (contents.toString());
}

bool writeFavourites (const juce::StringArray& list)
{
    const auto file = favouritesFile();
    if (! file.getParentDirectory().createDirectory())
        return false;
    return writeFileSafely (file, list.joinIntoString ("\n") + "\n", "\r\n").ok;
}

FavouritesChange toggleFavouriteEntry (juce::StringArray& list, bool isOwn, const juce::String& key)
{
    const auto entry = entryFor (isOwn, key);
    return changeFavourites (list, [&] (juce::StringArray& entries, FavouritesChange& outcome)
    {
        if (entries.contains (entry, false))
            entries.removeString (entry, false);
        else
        {
            entries.add (entry);
            outcome.added = true;
        }
        return true;
    });
}

FavouritesChange removeFavouriteEntry (juce::StringArray& list, bool isOwn, const juce::String& key)
{
    const auto entry = entryFor (isOwn, key);
    return changeFavourites (list, [&] (juce::StringArray& entries, FavouritesChange&)
    {
        entries.removeString (entry, false);
        return true;
    });
}

FavouritesChange renameFavouriteEntry (juce::StringArray& list, bool isOwn, const juce::String& oldKey,
                                       const juce::String& newKey)
{
    const auto oldEntry = entryFor (isOwn, oldKey);
    return changeFavourites (list, [&] (juce::StringArray& entries, FavouritesChange&)
    {
        const int at = entries.indexOf (oldEntry, false);
        if (at < 0)
            return false;
        entries.set (at, entryFor (isOwn, newKey));
        return true;
    });
}

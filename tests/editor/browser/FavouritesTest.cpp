#include "editor/browser/Favourites.h"

#include "TemporaryUserFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    juce::String fileBytes()
    {
        juce::MemoryBlock bytes;
        favouritesFile().loadFileAsData (bytes);
        return bytes.toString();
    }
}

TEST (Favourites, ReadLenientlyAndWrittenWithCrLf)
{
    TemporaryUserFolder home;
    EXPECT_EQ (favouritesFile(), home.product().getChildFile ("favourites.txt"));

    // Blanks round an entry, an empty line, a repeat, CR and LF line ends.
    TemporaryUserFolder::write (favouritesFile(), "  U Night/Glow \n\r\nF Deep Bass\rF Deep Bass\n");
    juce::StringArray list = readFavourites();
    EXPECT_EQ (list.joinIntoString ("|"), "U Night/Glow|F Deep Bass");

    auto change = toggleFavouriteEntry (list, false, "Pad 2");
    EXPECT_TRUE (change.written);
    EXPECT_TRUE (change.added);
    EXPECT_EQ (fileBytes(), "U Night/Glow\r\nF Deep Bass\r\nF Pad 2\r\n");

    // Only the exact prefix counts: a small letter is another entry.
    EXPECT_TRUE (toggleFavouriteEntry (list, true, "Deep Bass").added);
    EXPECT_FALSE (toggleFavouriteEntry (list, false, "Deep Bass").added);
    EXPECT_EQ (list.joinIntoString ("|"), "U Night/Glow|F Pad 2|U Deep Bass");
}

TEST (Favourites, RenameAndRemoveWorkOnWhatIsOnDisk)
{
    TemporaryUserFolder home;
    juce::StringArray list;
    EXPECT_FALSE (favouritesFile().exists());
    EXPECT_TRUE (toggleFavouriteEntry (list, true, "Glow").added);  // creates the folder and the file
    EXPECT_EQ (fileBytes(), "U Glow\r\n");

    // Another instance wrote meanwhile: the change is made on the file, not on the stale list.
    TemporaryUserFolder::write (favouritesFile(), "U Glow\r\nF Other\r\n");
    EXPECT_TRUE (renameFavouriteEntry (list, true, "Glow", "Shine").written);
    EXPECT_EQ (fileBytes(), "U Shine\r\nF Other\r\n");

    // Renaming what is no favourite writes nothing.
    favouritesFile().setLastModificationTime (juce::Time (2000, 0, 1, 0, 0));
    const auto before = favouritesFile().getLastModificationTime();
    renameFavouriteEntry (list, true, "Missing", "Other");
    EXPECT_EQ (favouritesFile().getLastModificationTime(), before);

    removeFavouriteEntry (list, true, "Shine");
    removeFavouriteEntry (list, false, "Other");
    EXPECT_EQ (fileBytes(), "\r\n");
    EXPECT_TRUE (readFavourites().isEmpty());
}

TEST (Favourites, TwoInstancesStarringAtOnceLoseNothing)
{
    TemporaryUserFolder home;
    constexpr int perInstance = 40;
    // A change that cannot take the lock in time says so and writes nothing (a loaded
    // machine may make one wait that long); every change reported as written must be in
    // the file.
    std::atomic<int> written { 0 };
    const auto star = [&written] (const juce::String& prefix)
    {
        juce::StringArray list;
        for (int i = 0; i < perInstance; ++i)
            if (toggleFavouriteEntry (list, true, prefix + juce::String (i)).written)
                ++written;
    };
    std::thread a ([&] { star ("a"); });
    std::thread b ([&] { star ("b"); });
    a.join();
    b.join();
    EXPECT_GT (written.load(), perInstance);
    EXPECT_EQ (readFavourites().size(), written.load());
}

TEST (Favourites, AFailedWriteIsReportedAndLeavesTheListAsTheFileHasIt)
{
    TemporaryUserFolder home;
    favouritesFile().createDirectory();  // something that is not a file stands in its place
    juce::StringArray list;
    const auto change = toggleFavouriteEntry (list, false, "Pad 2");
    EXPECT_FALSE (change.written);
    EXPECT_FALSE (change.added);
    EXPECT_TRUE (list.isEmpty());
    EXPECT_TRUE (favouritesFile().isDirectory());
}

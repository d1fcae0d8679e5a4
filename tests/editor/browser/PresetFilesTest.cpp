/*
 * Renames and deletes preset files in a temporary home, then compares the returned outcome with
 * what is left on disk. Each test first builds a TrashHome, which points XDG_DATA_HOME into that
 * home, so userTrashFolder() resolves there and not in the trash of whoever runs the tests. The
 * variable belongs to the whole process, so a TrashHome must exist before the trash is looked up,
 * and tests using it must not overlap in one process.
 */
#include "editor/browser/PresetFiles.h"

#include "TemporaryUserFolder.h"
#include "presets/UserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    // A temporary home with the trash inside it.
    struct TrashHome
    {
        // The old value alone cannot tell an unset variable from one set to empty, so its presence
        // is recorded separately.
        TrashHome() : saved (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})),
                      had (std::getenv ("XDG_DATA_HOME") != nullptr)
        {
            ::setenv ("XDG_DATA_HOME", home.configHome().getSiblingFile ("data").getFullPathName().toRawUTF8(), 1);
            home.presets().createDirectory();
        }
        ~TrashHome()
        {
            // Setting an empty value would leave the variable defined, so one that was unset
            // before must be removed again. Members are destroyed after this body, so the
            // environment is restored before the temporary home goes.
            if (had)
                ::setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
            else
                ::unsetenv ("XDG_DATA_HOME");
        }

        juce::File preset (const juce::String& name, const juce::String& text = "<x/>")
        {
            // Callers pass the bare name: "Pad" becomes Pad.quillhaven.
            const auto file = home.presets().getChildFile (name + ".quillhaven");
            TemporaryUserFolder::write (file, text);
            return file;
        }

        TemporaryUserFolder home;
        // Holds the earlier value only when had is true.
        juce::String saved;
        bool had;
    };
}

TEST (PresetFiles, RenameKeepsEveryOtherFileAndStaysInTheFolder)
{
    struct Case
    {
        const char* typed;
        RenameOutcome outcome;
        // The name reported back, which is filled in for a refused rename too: "Other" when that
        // name is taken, and empty when nothing usable is left of "..".
        const char* newName;
    };
    const Case cases[] = {
        { "Shine", RenameOutcome::renamed, "Shine" },
        { "PAD", RenameOutcome::renamed, "PAD" },             // case only, no other file of that name
        { "Other", RenameOutcome::nameTaken, "Other" },
        { "  Pad  ", RenameOutcome::unchanged, "Pad" },
        { "../../evil", RenameOutcome::renamed, "evil" },     // no path: the name alone, in the folder
        { "~root", RenameOutcome::renamed, "root" },
        { "..", RenameOutcome::unchanged, "" },
    };
    for (const auto& c : cases)
    {
        // A new home for each case, so that one rename cannot change the starting files of the
        // next.
        TrashHome t;
        const auto pad = t.preset ("Pad", "pad");
        t.preset ("Other", "other");
        const auto result = renameUserPreset (pad, c.typed);
        EXPECT_EQ (result.outcome, c.outcome) << c.typed;
        EXPECT_EQ (result.newName, juce::String (c.newName)) << c.typed;
        EXPECT_EQ (t.home.presets().getChildFile ("Other.quillhaven").loadFileAsString(), "other") << c.typed;
        if (c.outcome == RenameOutcome::renamed)
        {
            EXPECT_EQ (result.newFile.getParentDirectory(), t.home.presets());
            EXPECT_EQ (result.newFile.loadFileAsString(), "pad") << c.typed;
            // The renamed file and Other make two; a copy left behind under the old name would
            // make three.
            EXPECT_EQ (t.home.presets().findChildFiles (juce::File::findFiles, false).size(), 2) << c.typed;
        }
        else
            EXPECT_EQ (pad.loadFileAsString(), "pad") << c.typed;
    }
}

TEST (PresetFiles, ACaseOnlyRenameOntoAnotherFileIsRefused)
{
    TrashHome t;
    const auto pad = t.preset ("Pad", "pad");
    // Needs a case-sensitive file system. Elsewhere this write would land on Pad.quillhaven and
    // replace its text.
    const auto other = t.preset ("PAD", "other");
    EXPECT_EQ (renameUserPreset (pad, "PAD").outcome, RenameOutcome::nameTaken);
    EXPECT_EQ (pad.loadFileAsString(), "pad");
    EXPECT_EQ (other.loadFileAsString(), "other");
}

TEST (PresetFiles, OnlyRegularPresetFilesDirectlyInTheFolderAreTouched)
{
    TrashHome t;
    const auto outside = t.home.product().getChildFile ("Loose.quillhaven");
    TemporaryUserFolder::write (outside, "x");
    const auto inPack = t.home.presets().getChildFile ("Packs/Night/Glow.quillhaven");
    TemporaryUserFolder::write (inPack, "x");
    const auto notPreset = t.home.presets().getChildFile ("notes.txt");
    TemporaryUserFolder::write (notPreset, "x");
    // Right folder, right extension and an existing target, so being a link is the one thing left
    // to refuse it for.
    const auto link = t.home.presets().getChildFile ("Link.quillhaven");
    // Stops the test here on failure, since a refusal of a path that does not exist would prove
    // nothing about links.
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    for (const auto& file : { outside, inPack, notPreset, link })
    {
        EXPECT_EQ (renameUserPreset (file, "New").outcome, RenameOutcome::refused) << file.getFullPathName();
        EXPECT_EQ (deleteUserPreset (file), DeleteOutcome::refused) << file.getFullPathName();
    }
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (inPack.existsAsFile());
    EXPECT_TRUE (notPreset.existsAsFile());
    EXPECT_TRUE (link.isSymbolicLink());
    // A refused delete must not even create the trash folder.
    EXPECT_FALSE (userTrashFolder().exists());
}

TEST (PresetFiles, DeleteMovesToTheTrashWithItsInfoUnderAFreeName)
{
    TrashHome t;
    const auto trash = userTrashFolder();
    EXPECT_EQ (trash, t.home.configHome().getSiblingFile ("data").getChildFile ("Trash"));

    const auto first = t.preset ("My Pad", "one");
    EXPECT_EQ (deleteUserPreset (first), DeleteOutcome::movedToTrash);
    EXPECT_FALSE (first.exists());
    EXPECT_EQ (trash.getChildFile ("files/My Pad.quillhaven").loadFileAsString(), "one");
    const auto info = trash.getChildFile ("info/My Pad.quillhaven.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath=")) << info;
    // The space is percent-encoded in the info file, while the file in the trash keeps its plain
    // name.
    EXPECT_TRUE (info.contains ("/My%20Pad.quillhaven\n")) << info;
    // Checks just the start of the year, so the test does not depend on the clock within this
    // century.
    EXPECT_TRUE (info.contains ("\nDeletionDate=20")) << info;

    // A second file of the same name takes a numbered name; the first stays as it was.
    const auto second = t.preset ("My Pad", "two");
    EXPECT_EQ (deleteUserPreset (second), DeleteOutcome::movedToTrash);
    EXPECT_EQ (trash.getChildFile ("files/My Pad.quillhaven").loadFileAsString(), "one");
    // The number goes before the extension and starts at 2, so the trashed file still ends in
    // .quillhaven; its info file takes the same numbered name.
    EXPECT_EQ (trash.getChildFile ("files/My Pad.2.quillhaven").loadFileAsString(), "two");
    EXPECT_TRUE (trash.getChildFile ("info/My Pad.2.quillhaven.trashinfo").existsAsFile());
}

TEST (PresetFiles, WithoutATrashTheFileIsDeletedForGoodAndSaysSo)
{
    TrashHome t;
    // A plain file where the trash folder should be: no trash can be made.
    TemporaryUserFolder::write (userTrashFolder(), "not a folder");
    const auto file = t.preset ("Gone");
    // A separate outcome from movedToTrash, so a caller can tell that the preset cannot be
    // restored.
    EXPECT_EQ (deleteUserPreset (file), DeleteOutcome::deleted);
    EXPECT_FALSE (file.exists());
}

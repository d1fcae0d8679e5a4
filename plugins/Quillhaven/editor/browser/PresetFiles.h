#pragma once

#include <juce_core/juce_core.h>

// Renaming and deleting the user's own preset files. Both touch only a regular preset
// file (no link, no folder) directly inside the user preset folder, and a new name only
// ever names a file in that folder: anything else is refused before the disk is touched.

enum class RenameOutcome
{
    renamed,
    unchanged,     // the name cleans to nothing or to the old name
    nameTaken,     // another file has the name (whatever the file system's case rules)
    refused,       // not an own preset file, or the name would leave the folder
    failed         // the system would not move it
};

struct RenameResult
{
    RenameOutcome outcome = RenameOutcome::refused;
    juce::String newName;   // the cleaned name
    juce::File newFile;
};

// Renames an own preset file to the cleaned form of a typed name. A change of letter
// case alone renames the same file; a name another file holds is never taken over.
RenameResult renameUserPreset (const juce::File& file, const juce::String& typedName);

enum class DeleteOutcome
{
    movedToTrash,   // in the freedesktop trash, with its .trashinfo
    deleted,        // no trash could take it: deleted for good
    notDeleted,     // still there
    refused         // not an own preset file
};

// Moves an own preset file to the trash, or deletes it when no trash can take it.
DeleteOutcome deleteUserPreset (const juce::File& file);

// The freedesktop trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
juce::File userTrashFolder();

// Moves a file into the trash's "files" folder under a free name, after writing its
// "info/<name>.trashinfo" (original path, deletion time); false, with nothing left
// behind, when it cannot.
bool moveToFreedesktopTrash (const juce::File& file);

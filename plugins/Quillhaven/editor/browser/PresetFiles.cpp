#include "PresetFiles.h"

#include "files/AtomicFileWriter.h"
#include "presets/UserFolder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // How many numbered names the trash tries before it gives up on a crowded folder.
    constexpr int kMaxTrashNames = 1000;

    bool lstatOf (const juce::File& file, struct stat& info)
    {
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    // A regular file (not a link) with a preset extension directly in the user folder.
    bool isOwnPresetFile (const juce::File& file)
    {
        struct stat info {};
        return isDirectlyInFolder (file, getUserPresetFolder()) && hasPresetExtension (file) && lstatOf (file, info)
            && S_ISREG (info.st_mode);
    }

    // The path as a trashinfo "Path=" value: percent-encoded except unreserved
    // characters and "/".
    juce::String encodePath (const juce::String& path)
    {
        juce::String encoded;
        const char* bytes = path.toRawUTF8();
        for (size_t i = 0; bytes[i] != 0; ++i)
        {
            const auto c = (unsigned char) bytes[i];
            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
                encoded << (char) c;
            else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                encoded << (char) c;
            else
                encoded << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        }
        return encoded;
    }

    // Claims info/<name>.trashinfo by creating it exclusively; false when taken.
    bool claim (const juce::File& info)
    {
        const int fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close (fd);
        return true;
    }
}

RenameResult renameUserPreset (const juce::File& file, const juce::String& typedName)
{
    RenameResult result;
    if (! isOwnPresetFile (file))
        return result;

    result.newName = makePresetFileName (typedName);
    const auto oldName = file.getFileNameWithoutExtension();
    if (result.newName.isEmpty() || result.newName == oldName)
    {
        result.outcome = RenameOutcome::unchanged;
        return result;
    }

    result.newFile = getUserPresetFile (result.newName);
    if (! isDirectlyInFolder (result.newFile, getUserPresetFolder()))
    {
        result.outcome = RenameOutcome::refused;
        return result;
    }

    struct stat source {}, target {};
    if (! lstatOf (file, source))
    {
        result.outcome = RenameOutcome::failed;
        return result;
    }

    const bool targetExists = lstatOf (result.newFile, target);
    const bool sameFile = targetExists && target.st_dev == source.st_dev && target.st_ino == source.st_ino;
    if (targetExists && ! sameFile)
    {
        // On a case-sensitive file system "PAD" beside "Pad" is another preset: a rename
        // onto it would delete it.
        result.outcome = RenameOutcome::nameTaken;
        return result;
    }

    const auto from = file.getFullPathName();
    const auto to = result.newFile.getFullPathName();
    bool moved = false;
    if (sameFile)
    {
        // Only the letter case differs on a file system that ignores it: the same file.
        moved = std::rename (from.toRawUTF8(), to.toRawUTF8()) == 0;
    }
    else
    {
        // A hard link claims the new name only while it is free, so a file that appears
        // there meanwhile is never replaced; then the old name goes.
        if (::link (from.toRawUTF8(), to.toRawUTF8()) == 0)
        {
            moved = ::unlink (from.toRawUTF8()) == 0;
            if (! moved)
                ::unlink (to.toRawUTF8());
        }
        else if (errno == EEXIST)
        {
            result.outcome = RenameOutcome::nameTaken;
            return result;
        }
    }

    result.outcome = moved ? RenameOutcome::renamed : RenameOutcome::failed;
    return result;
}

juce::File userTrashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");
    return juce::File ("~").getChildFile (".local/share/Trash");
}

bool moveToFreedesktopTrash (const juce::File& file)
{
    const auto trash = userTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto infos = trash.getChildFile ("info");
    if (! files.createDirectory() || ! infos.createDirectory())
        return false;

    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    for (int n = 1; n <= kMaxTrashNames; ++n)
    {
        const auto name = n == 1 ? file.getFileName() : stem + "." + juce::String (n) + extension;
        const auto info = infos.getChildFile (name + ".trashinfo");
        const auto target = files.getChildFile (name);
        if (target.exists() || ! claim (info))
            continue;

        const auto text = juce::String ("[Trash Info]\nPath=") + encodePath (file.getFullPathName()) + "\nDeletionDate="
                        + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
        // A link claims the name in "files" only while it is free; then the preset's own
        // name goes. A trash on another file system cannot take a link.
        const bool written = writeFileSafely (info, text).ok;
        const bool linked = written && ::link (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
        const bool nameTakenMeanwhile = written && ! linked && errno == EEXIST;
        if (linked)
        {
            if (::unlink (file.getFullPathName().toRawUTF8()) == 0)
                return true;
            ::unlink (target.getFullPathName().toRawUTF8());
        }

        // A failed write, another file system (a link cannot cross it), a preset that
        // stays where it is: nothing is left in the trash.
        info.deleteFile();
        if (! nameTakenMeanwhile)
            return false;
    }
    return false;
}

DeleteOutcome deleteUserPreset (const juce::File& file)
{
    if (! isOwnPresetFile (file))
        return DeleteOutcome::refused;
    if (moveToFreedesktopTrash (file))
        return DeleteOutcome::movedToTrash;
    if (::unlink (file.getFullPathName().toRawUTF8()) == 0)
        return DeleteOutcome::deleted;
    return DeleteOutcome::notDeleted;
}

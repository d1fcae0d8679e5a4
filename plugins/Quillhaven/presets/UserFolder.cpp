#include "UserFolder.h"

#include "files/AtomicFileWriter.h"

#include <algorithm>
#include <mutex>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace
{
    const char* const kMakerFolder = "Pebblewick Audio";
    const char* const kProductFolder = "Quillhaven";
    const char* const kLegacyProductFolder = "Moonforge";
    const char* const kPresetFolder = "Presets";
    const char* const kPacksFolder = "Packs";

    // Lies in the product folder while the legacy folder's copy is not complete: the
    // copy is then tried again at the next lookup of the preset folder.
    const char* const kUnfinishedCopyMarker = ".legacy-copy-unfinished";
    const char* const kUnfinishedCopyText = "The presets of the legacy Moonforge folder are being copied here. "
                                            "This file goes when every copy is made and checked.\n";

    // Longest preset file stem, in characters.
    constexpr int kMaxPresetNameLength = 60;

    // Characters a file name may not hold on the platforms the presets travel to.
    const char* const kIllegalFileNameCharacters = "\"@#,;:<>*^|?\\/";

    // Pipes, sockets and devices are no presets: opening a pipe to copy it would wait
    // for a writer that never comes.
    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #else
        return file.existsAsFile() && ! file.isSymbolicLink();
       #endif
    }

    // Copies a folder tree, skipping symbolic links and anything but plain files and
    // leaving any file that already exists at the destination as it is: a user's own,
    // or a copy an earlier attempt made, which the checked writer only ever leaves
    // complete. False at the first file or folder that cannot be copied.
    bool copyFolderWithoutLinks (const juce::File& source, const juce::File& destination)
    {
        if (! destination.createDirectory())
            return false;

        using Follow = juce::File::FollowSymlinks;

        for (const auto& file : source.findChildFiles (juce::File::findFiles, false, "*", Follow::no))
        {
            const auto target = destination.getChildFile (file.getFileName());

            if (! isRegularFile (file) || target.exists() || target.isSymbolicLink())
                continue;

            if (! copyFileSafely (file, target))
                return false;
        }

        for (const auto& folder : source.findChildFiles (juce::File::findDirectories, false, "*", Follow::no))
        {
            if (folder.isSymbolicLink())
                continue;

            if (! copyFolderWithoutLinks (folder, destination.getChildFile (folder.getFileName())))
                return false;
        }

        return true;
    }

    juce::File presetFolderIn (const juce::File& applicationData)
    {
        return applicationData.getChildFile (kMakerFolder).getChildFile (kProductFolder).getChildFile (kPresetFolder);
    }
}

bool hasPresetExtension (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (kPresetExtension);
}

//==============================================================================
bool isDirectlyInFolder (const juce::File& file, const juce::File& folder)
{
    const auto name = file.getFileName();
    return file.getParentDirectory() == folder && name.isNotEmpty() && name != "." && name != "..";
}

juce::File userApplicationDataFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File packsFolder()
{
    return getUserPresetFolder().getChildFile (kPacksFolder);
}

bool migrateLegacyPresetFolder (const juce::File& applicationData)
{
    // The message thread and a host's state thread may both ask for the folder.
    static std::mutex migrationMutex;
    const std::lock_guard<std::mutex> guard (migrationMutex);

    const auto maker = applicationData.getChildFile (kMakerFolder);
    const auto product = maker.getChildFile (kProductFolder);
    const auto legacy = maker.getChildFile (kLegacyProductFolder);
    const auto marker = product.getChildFile (kUnfinishedCopyMarker);

    if (! legacy.isDirectory() || legacy.isSymbolicLink())
        return true;

    const bool unfinished = isRegularFile (marker);

    if ((product.exists() || product.isSymbolicLink()) && ! unfinished)
        return true;

    // The marker goes in before the first copy, so that a copy cut off by a full disk
    // or a crash is finished later rather than taken for done. Without it nothing is
    // left behind, and the next lookup starts afresh.
    if (! unfinished)
    {
        if (! product.createDirectory())
            return false;

        if (! writeFileSafely (marker, juce::String (kUnfinishedCopyText)))
        {
            product.deleteFile();
            return false;
        }
    }

    if (! copyFolderWithoutLinks (legacy, product))
        return false;

    // Every copy is made and checked. The marker goes before the renaming, so that a
    // second pass never copies a renamed preset again under its legacy name.
    if (! marker.deleteFile())
        return false;

    const auto presets = product.getChildFile (kPresetFolder);

    for (const auto& file : presets.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        if (! isRegularFile (file) || ! file.getFileExtension().equalsIgnoreCase (kLegacyPresetExtension))
            continue;

        const auto renamed = file.withFileExtension (kPresetExtension);

        // A preset already saved under the new extension wins over its legacy twin,
        // which then keeps its old name.
        if (renamed.exists() || renamed.isSymbolicLink() || ! isDirectlyInFolder (renamed, presets))
            continue;

        file.moveFileTo (renamed);
    }

    return true;
}

bool isLegacyCopyUnfinished (const juce::File& applicationData)
{
    return isRegularFile (applicationData.getChildFile (kMakerFolder).getChildFile (kProductFolder)
                                         .getChildFile (kUnfinishedCopyMarker));
}

//==============================================================================
juce::File getUserPresetFolder()
{
    const auto applicationData = userApplicationDataFolder();
    migrateLegacyPresetFolder (applicationData);
    return presetFolderIn (applicationData);
}

juce::String controlCharactersAsSpaces (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        result += (*p < 0x20 || *p == 0x7f) ? juce::juce_wchar (' ') : *p;

    return result;
}

juce::String makePresetFileName (const juce::String& presetName)
{
    auto stem = controlCharactersAsSpaces (presetName).trim().removeCharacters (kIllegalFileNameCharacters).trim();
    stem = stem.substring (0, kMaxPresetNameLength).trim();

    // A stem starting with a dot or a tilde would name a hidden file, the folder
    // itself or its parent ("." and "..") or a home folder: such leading characters
    // are dropped.
    while (stem.startsWithChar ('.') || stem.startsWithChar ('~'))
        stem = stem.substring (1).trimStart();

    return stem;
}

juce::File getUserPresetFile (const juce::String& presetName)
{
    return getUserPresetFolder().getChildFile (makePresetFileName (presetName) + kPresetExtension);
}

juce::Array<juce::File> findUserPresets()
{
    const auto folder = getUserPresetFolder();
    juce::Array<juce::File> presets;

    if (! folder.isDirectory())
        return presets;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (hasPresetExtension (file))
            presets.add (file);

    std::sort (presets.begin(), presets.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false) < 0;
    });

    return presets;
}


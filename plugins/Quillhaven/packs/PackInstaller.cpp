#include "PackInstaller.h"

#include "PackDocuments.h"

#include "OutsideXml.h"
#include "StatusText.h"
#include "files/AtomicFileWriter.h"
#include "files/RegularFileReader.h"
#include "presets/UserFolder.h"
#include "presets/FactoryLibrary.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
// The refusal texts, one short upper-case reason each.
const char* const notAPackFile = "NOT A PACK FILE";
const char* const packFileTooBig = "PACK FILE TOO BIG";
const char* const unsafeFileName = "UNSAFE FILE NAME";
const char* const noManifest = "NO PACK.JSON";
const char* const noPresets = "NO PRESETS";
const char* const tooManyPresets = "TOO MANY PRESETS";
const char* const badManifest = "BAD PACK.JSON";
const char* const presetNotInPack = "PRESET NOT IN PACK";
const char* const unknownCategory = "UNKNOWN CATEGORY";
const char* const unknownTag = "UNKNOWN TAG";
const char* const packTooBig = "PACK TOO BIG";
const char* const badPresetFile = "BAD PRESET FILE";
const char* const cannotWrite = "CANNOT WRITE";

const auto presetExtensionLength = (int) std::char_traits<char>::length (kPresetExtension);

constexpr int maxAuthorChars = 60;
constexpr int maxAboutChars = 500;

// Names that Windows keeps for devices, whatever extension follows them.
const char* const reservedDeviceNames[] = { "CON",  "PRN",  "AUX",  "NUL",
                                            "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                            "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };

bool isReservedDeviceName (const juce::String& name)
{
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trim().toUpperCase();

    return std::any_of (std::begin (reservedDeviceNames), std::end (reservedDeviceNames),
                        [&stem] (const char* reserved) { return stem == reserved; });
}

enum class EntryRead
{
    ok,
    cannotOpen,
    pastCap,
    wrongSize
};

// Reads one entry whole. The directory's recorded size was checked before, so a
// read that ends anywhere else means a damaged entry or a compression JUCE cannot
// decode, and such bytes are never installed.
EntryRead readEntry (juce::ZipFile& zip, int index, juce::MemoryBlock& bytes)
{
    const std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));

    if (stream == nullptr)
        return EntryRead::cannotOpen;

    if (! readEntryCapped (*stream, maxPackEntryBytes, bytes))
        return EntryRead::pastCap;

    if ((juce::int64) bytes.getSize() != zip.getEntry (index)->uncompressedSize)
        return EntryRead::wrongSize;

    return EntryRead::ok;
}

// One preset entry of the archive between the name walk and the reading of its bytes.
struct PresetEntryRef
{
    int entryIndex;
    juce::String name;
};

juce::var makeManifestJson (const juce::String& packName, const juce::String& author, const juce::String& about,
                            const std::vector<PackPresetEntry>& described)
{
    auto* manifest = new juce::DynamicObject();
    const juce::var result (manifest);
    manifest->setProperty ("format", 1);
    manifest->setProperty ("name", packName);
    manifest->setProperty ("author", author);
    manifest->setProperty ("about", about);

    if (! described.empty())
    {
        auto* presets = new juce::DynamicObject();
        manifest->setProperty ("presets", juce::var (presets));

        for (const auto& entry : described)
        {
            auto* meta = new juce::DynamicObject();

            if (entry.category.isNotEmpty())
                meta->setProperty ("category", entry.category);

            juce::Array<juce::var> tags;

            for (const auto& tag : entry.tags)
                tags.add (tag);

            meta->setProperty ("tags", tags);
            presets->setProperty (entry.name, juce::var (meta));
        }
    }

    return result;
}

// Gives the owner back the right to list and empty every folder of the tree, top
// down; links are not followed, so nothing outside the tree changes.
void makeFoldersWritable (const juce::File& folder)
{
    struct stat info;

    if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return;

    ::chmod (folder.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | S_IRWXU);

    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
        makeFoldersWritable (child);
}

// Deletes a folder tree the installer made or moved aside. A pack folder the user
// made read-only cannot be emptied as it stands; it is the user's own, so its folders
// are made writable again and the deletion is tried once more.
bool deleteFolderTree (const juce::File& folder)
{
    if (folder.deleteRecursively())
        return true;

    makeFoldersWritable (folder);
    return folder.deleteRecursively();
}

// Writes the checked pack into a fresh hidden folder, every file through the checked
// writer, then swaps it into place; until the swap the installed pack of that name
// is not touched, and a failed swap puts it back.
PackInstallResult writePack (const juce::String& packName, const std::vector<PackPresetFile>& presets,
                             const juce::var& manifest, const juce::String& workingName)
{
    const auto packs = packsFolder();

    if (! packs.createDirectory())
        return makePackError (cannotWrite);

    const auto incoming = packs.getChildFile (".incoming-" + workingName);
    const auto old = packs.getChildFile (".old-" + workingName);

    const auto giveUp = [&incoming]
    {
        deleteFolderTree (incoming);
        return makePackError (cannotWrite);
    };

    if (! incoming.createDirectory())
        return giveUp();

    // The files are checked one by one and taken to the device together, before the
    // folder comes into sight.
    constexpr auto batch = AtomicFileWriter::Flush::toSystem;

    for (const auto& preset : presets)
        if (! writeFileSafely (incoming.getChildFile (preset.name + kPresetExtension), preset.data, batch))
            return giveUp();

    if (! writeFileSafely (incoming.getChildFile (packManifestFileName), juce::JSON::toString (manifest, false, 15), "\n", batch))
        return giveUp();

    if (! syncToDevice (incoming))
        return giveUp();

    const auto target = packs.getChildFile (packName);
    const bool replacing = target.exists();

    if (replacing && ! target.moveFileTo (old))
        return giveUp();

    if (! incoming.moveFileTo (target))
    {
        if (replacing)
            old.moveFileTo (target);

        return giveUp();
    }

    if (replacing)
        deleteFolderTree (old);

    PackInstallResult result;
    result.ok = true;
    result.packName = packName;
    result.presetCount = (int) presets.size();
    return result;
}
} // namespace

PackInstallResult makePackError (const juce::String& message)
{
    PackInstallResult result;
    result.error = message;
    return result;
}

juce::String packInstallStatusText (const PackInstallResult& result)
{
    if (result.ok)
        return toLcdText ("ADDED " + result.packName + " " + juce::String (result.presetCount));

    return "PACK REFUSED: " + result.error;
}

bool isUnsafeEntryName (const juce::String& name)
{
    if (name.isEmpty() || name.containsAnyOf ("/\\:") || name.contains (".."))
        return true;

    // A NUL cannot be tested for here: JUCE's text ends at the first one, so an
    // archive name holding one is seen only up to it, and nothing after it is used.
    return juce::File::isAbsolutePath (name);
}

juce::String safePackName (const juce::String& name)
{
    auto result = makePresetFileName (name);

    // Leading dots would hide the folder (and the lister skips hidden folders);
    // trailing dots and blanks are dropped by Windows on its own. Strip both until
    // neither end has any.
    for (;;)
    {
        const auto stripped = result.trimCharactersAtEnd (".").trim().trimCharactersAtStart (".").trim();

        if (stripped == result)
            break;

        result = stripped;
    }

    if (result.isEmpty() || isReservedDeviceName (result))
        return {};

    return result;
}

juce::String cleanPackText (const juce::String& text, int maxChars)
{
    return controlCharactersAsSpaces (text.trim()).substring (0, maxChars).trim();
}

PackInstallResult installPack (const juce::File& packFile, const juce::String& presetRootTag)
{
    return installPackWithWorkingName (packFile, presetRootTag,
                                       juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
}

PackInstallResult installPackWithWorkingName (const juce::File& packFile, const juce::String& presetRootTag,
                                              const juce::String& workingName)
{
    // The whole pack file in memory, read only when it is a regular file (a pipe would
    // never end, a link to a device never stop) and no further than the limit.
    juce::MemoryBlock packBytes;

    switch (readRegularFile (packFile, (size_t) maxPackFileBytes, packBytes))
    {
        case FileRefusal::none:           break;
        case FileRefusal::tooBig:         return makePackError (packFileTooBig);
        case FileRefusal::notFound:
        case FileRefusal::notRegularFile:
        case FileRefusal::cannotRead:     return makePackError (notAPackFile);
    }

    juce::ZipFile zip (new juce::MemoryInputStream (packBytes, false), true);
    const auto numEntries = zip.getNumEntries();

    if (numEntries <= 0)
        return makePackError (notAPackFile);

    // The entries' names and recorded sizes, in directory order.
    int manifestIndex = -1;
    std::vector<PresetEntryRef> presets;
    std::map<juce::String, juce::String> presetNameByKey; // lower-case form -> cleaned name

    for (int i = 0; i < numEntries; ++i)
    {
        const auto* entry = zip.getEntry (i);

        if (entry == nullptr)
            return makePackError (notAPackFile);

        const auto& entryName = entry->filename;

        if (isUnsafeEntryName (entryName))
            return makePackError (unsafeFileName);

        if (entry->uncompressedSize > maxPackEntryBytes)
            return makePackError (packFileTooBig);

        if (entryName == packManifestFileName)
        {
            manifestIndex = i;
            continue;
        }

        if (! entryName.endsWithIgnoreCase (kPresetExtension))
            return makePackError (unsafeFileName);

        const auto presetName = safePackName (entryName.dropLastCharacters (presetExtensionLength));

        if (presetName.isEmpty() || ! presetNameByKey.emplace (presetName.toLowerCase(), presetName).second)
            return makePackError (unsafeFileName);

        presets.push_back ({ i, presetName });

        // An archive may list tens of thousands of entries; once it holds too many
        // presets, the rest is not looked at.
        if ((int) presets.size() > maxPackPresets)
            return makePackError (tooManyPresets);
    }

    if (manifestIndex < 0)
        return makePackError (noManifest);

    if (presets.empty())
        return makePackError (noPresets);

    // The manifest.
    juce::MemoryBlock manifestBytes;

    if (readEntry (zip, manifestIndex, manifestBytes) != EntryRead::ok)
        return makePackError (badManifest);

    const auto manifest = parsePackManifest (manifestBytes);
    const auto* manifestObject = manifest.getDynamicObject();

    if (manifestObject == nullptr || (int) manifest["format"] != 1
        || ! manifest["name"].isString() || ! manifest["author"].isString())
        return makePackError (badManifest);

    const auto packName = safePackName (manifest["name"].toString());
    const auto author = cleanPackText (manifest["author"].toString(), maxAuthorChars);
    const auto about = cleanPackText (manifest["about"].toString(), maxAboutChars);

    if (packName.isEmpty() || author.isEmpty())
        return makePackError (badManifest);

    // The descriptions of the presets, in the manifest's own order.
    std::vector<PackPresetEntry> described;
    const auto& presetsValue = manifest["presets"];

    if (! presetsValue.isVoid())
    {
        auto* presetsObject = presetsValue.getDynamicObject();

        if (presetsObject == nullptr)
            return makePackError (badManifest);

        std::set<juce::String> describedKeys;

        for (const auto& member : presetsObject->getProperties())
        {
            const auto key = member.name.toString().toLowerCase();
            const auto found = presetNameByKey.find (key);

            if (found == presetNameByKey.end())
                return makePackError (presetNotInPack);

            if (member.value.getDynamicObject() == nullptr)
                return makePackError (badManifest);

            PackPresetEntry entry;
            entry.name = found->second;

            const auto& category = member.value["category"];

            if (! category.isVoid())
            {
                if (! category.isString())
                    return makePackError (badManifest);

                entry.category = packCategoryForm (category.toString().trim());

                if (entry.category.isEmpty())
                    return makePackError (unknownCategory);
            }

            const auto& tags = member.value["tags"];

            if (! tags.isVoid())
            {
                const auto* tagArray = tags.getArray();

                if (tagArray == nullptr)
                    return makePackError (badManifest);

                for (const auto& tag : *tagArray)
                {
                    if (! tag.isString())
                        return makePackError (badManifest);

                    const auto tagForm = packTagForm (tag.toString().trim());

                    if (tagForm.isEmpty())
                        return makePackError (unknownTag);

                    entry.tags.addIfNotAlreadyThere (tagForm);
                }
            }

            if (! describedKeys.insert (key).second)
                return makePackError (badManifest);

            described.push_back (std::move (entry));
        }

        std::sort (described.begin(), described.end(),
                   [] (const PackPresetEntry& a, const PackPresetEntry& b) { return compareNames (a, b) < 0; });
    }

    // The presets' bytes, checked as state trees.
    std::vector<PackPresetFile> files;
    files.reserve (presets.size());
    juce::int64 totalBytes = 0;

    for (const auto& preset : presets)
    {
        PackPresetFile file;
        file.name = preset.name;

        switch (readEntry (zip, preset.entryIndex, file.data))
        {
            case EntryRead::ok: break;
            case EntryRead::pastCap: return makePackError (packFileTooBig);
            case EntryRead::cannotOpen:
            case EntryRead::wrongSize: return makePackError (badPresetFile);
        }

        totalBytes += (juce::int64) file.data.getSize();

        if (totalBytes > maxPackFileBytes)
            return makePackError (packTooBig);

        juce::String text;

        if (! decodePackText (file.data, text))
            return makePackError (badPresetFile);

        const auto root = outsidexml::parse (text);

        if (root == nullptr || ! root->getTagName().equalsIgnoreCase (presetRootTag))
            return makePackError (badPresetFile);

        files.push_back (std::move (file));
    }

    return writePack (packName, files, makeManifestJson (packName, author, about, described), workingName);
}

#include "PackLister.h"

#include "PackDocuments.h"

#include "files/RegularFileReader.h"
#include "presets/UserFolder.h"
#include "presets/FactoryLibrary.h"

#include <algorithm>

namespace
{
// The folder's manifest, read no further than the installer would accept one; a
// void var when it is missing, no regular file (a pipe there would hold up the
// host's message thread for good), too large or not JSON.
juce::var readInstalledManifest (const juce::File& folder)
{
    juce::MemoryBlock bytes;

    if (readRegularFile (folder.getChildFile (packManifestFileName), (size_t) maxPackEntryBytes, bytes) != FileRefusal::none)
        return {};

    return parsePackManifest (bytes);
}

PackPresetMeta readPresetMeta (const juce::var& described, const juce::String& presetName)
{
    PackPresetMeta meta;
    const auto* presets = described.getDynamicObject();

    if (presets == nullptr || ! presets->hasProperty (presetName))
        return meta;

    const auto& member = presets->getProperty (presetName);
    meta.category = packCategoryForm (member["category"].toString());

    if (const auto* tags = member["tags"].getArray())
    {
        for (const auto& tag : *tags)
        {
            const auto form = packTagForm (tag.toString());

            if (form.isNotEmpty())
                meta.tags.addIfNotAlreadyThere (form);
        }
    }

    return meta;
}
} // namespace

juce::Array<InstalledPack> listInstalledPacks()
{
    juce::Array<InstalledPack> packs;

    for (const auto& folder : packsFolder().findChildFiles (juce::File::findDirectories, false, "*"))
    {
        // The installer's ".incoming-" and ".old-" folders, and anything else hidden that way.
        if (folder.getFileName().startsWithChar ('.'))
            continue;

        const auto manifest = readInstalledManifest (folder);

        if (manifest.getDynamicObject() == nullptr)
            continue;

        InstalledPack pack;
        pack.name = folder.getFileName();
        pack.author = manifest["author"].toString();
        pack.about = manifest["about"].toString();
        pack.folder = folder;
        // Preset files are matched by extension as the user's own are, ignoring case.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (hasPresetExtension (file))
                pack.presetFiles.add (file);

        std::sort (pack.presetFiles.begin(), pack.presetFiles.end(),
                   [] (const juce::File& a, const juce::File& b) { return compareFilesByName (a, b) < 0; });

        const auto& described = manifest["presets"];

        for (const auto& file : pack.presetFiles)
            pack.presetMeta.add (readPresetMeta (described, file.getFileNameWithoutExtension()));

        packs.add (std::move (pack));
    }

    std::sort (packs.begin(), packs.end(),
               [] (const InstalledPack& a, const InstalledPack& b) { return compareNames (a, b) < 0; });
    return packs;
}

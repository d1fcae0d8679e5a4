// The producer pack commands: install a ".quillpack" file into the user's Packs
// folder as the editor's "Add a producer pack" does, and list what is installed as
// the preset browser reads it.

#include "Commands.h"

#include "packs/PackInstaller.h"
#include "packs/PackLister.h"

#include <iostream>

int runInstallPack (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, {}, 1))
        return misuse;

    if (line.arguments.isEmpty())
        return reportFailure ("\"install-pack\" needs the pack file", 2);

    const auto packFile = juce::File::getCurrentWorkingDirectory().getChildFile (line.arguments[0]);

    // Every preset of a pack must be a saved state tree, whose root is "STATE".
    const auto result = installPack (packFile, "STATE");

    std::cout << packInstallStatusText (result) << std::endl;
    return result.ok ? 0 : 1;
}

int runPacks (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, {}))
        return misuse;

    for (const auto& pack : listInstalledPacks())
    {
        std::cout << listingField (pack.name) << '\t' << listingField (pack.author) << '\t' << pack.presetFiles.size()
                  << " presets\t" << listingField (pack.about) << '\n';

        for (int i = 0; i < pack.presetFiles.size(); ++i)
            std::cout << '\t' << listingField (pack.presetFiles[i].getFileNameWithoutExtension()) << '\t'
                      << pack.presetMeta[i].category << '\t' << pack.presetMeta[i].tags.joinIntoString (" ") << '\n';
    }

    std::cout << std::flush;
    return 0;
}

// A producer pack: arbitrary bytes as a ".quillpack" file, installed into the Packs
// folder of a scratch user folder. Whatever the pack holds, the user's own preset
// beside it is left as it was, and nothing lands outside the Packs folder.

#include "FuzzSupport.h"
#include "TemporaryUserFolder.h"

#include "packs/PackInstaller.h"
#include "presets/UserFolder.h"

namespace
{
    constexpr const char* kOwnPresetText = "<?xml version=\"1.0\"?><STATE/>";

    struct Scratch
    {
        Scratch()
        {
            fuzzsupport::processor();   // JUCE started first

            // JUCE's zip reader decodes entry names with String::fromUTF8, which asserts on
            // names that are not UTF-8 and then decodes them anyway; the installer refuses
            // such a name after that.
            fuzzsupport::AbortOnAssertion::alsoTolerated().push_back ("juce_String.cpp:2134");
            ownPreset().getParentDirectory().createDirectory();
            ownPreset().replaceWithText (kOwnPresetText);
            packFile = home.configHome().getSiblingFile ("incoming.quillpack");
        }

        juce::File ownPreset() const { return home.presets().getChildFile ("Mine.quillhaven"); }

        TemporaryUserFolder home;
        juce::File packFile;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Scratch scratch;

    if (! scratch.packFile.replaceWithData (data, size))
        std::abort();

    const auto result = installPack (scratch.packFile, "STATE");

    if (scratch.ownPreset().loadFileAsString() != kOwnPresetText)
    {
        std::fprintf (stderr, "the user's own preset changed\n");
        std::abort();
    }

    // Only the preset folder's own file and the Packs folder may be there.
    for (const auto& entry : scratch.home.presets().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        if (entry != scratch.ownPreset() && entry != packsFolder())
        {
            std::fprintf (stderr, "unexpected %s\n", entry.getFullPathName().toRawUTF8());
            std::abort();
        }
    }

    if (result.ok && ! packsFolder().getChildFile (result.packName).isDirectory())
    {
        std::fprintf (stderr, "pack reported installed but missing\n");
        std::abort();
    }

    // The next input starts with no packs installed.
    packsFolder().deleteRecursively();
    return 0;
}

// The instrument's presets in the headless host: the "presets" command lists the
// factory library and the user's preset files, and render's --preset and
// --preset-file start the sound from one of them.

#include "Commands.h"

#include "PluginProcessor.h"
#include "files/RegularFileReader.h"
#include "presets/FactoryLibrary.h"
#include "presets/UserFolder.h"

#include <cstring>

#include <iostream>

namespace
{
    // A binary state block starts with the framework's magic number, "VC2!".
    bool looksLikeAStateBlock (const juce::File& file)
    {
        // A file that cannot be opened or holds fewer than four bytes is not taken for a state
        // block.
        RegularFileInput input (file);
        char start[4] {};
        return input.isOpen() && input.read (start, sizeof (start)) == (juce::int64) sizeof (start)
               && std::memcmp (start, "VC2!", sizeof (start)) == 0;
    }

    // Null when the session drives some other processor. The pointer is borrowed; the session
    // keeps ownership.
    MoonforgeProcessor* instrumentOf (juce::AudioProcessor& processor)
    {
        return dynamic_cast<MoonforgeProcessor*> (&processor);
    }

    // A factory preset by its index in the library, or else by its name: exact first,
    // then without regard to case. -1 when nothing matches.
    int findFactoryPreset (const juce::String& wanted)
    {
        const auto& presets = getFactoryLibrary().presets;

        // Text that parses as a number is taken as an index only and never tried as a name. With
        // 40 presets "39" is the last one, while "40", "-1" and "2.5" give -1. The range is
        // checked before the cast to int.
        if (const auto index = parseNumber (wanted))
            return *index == std::floor (*index) && *index >= 0.0 && *index < presets.size() ? (int) *index : -1;

        // Two full passes, so an exact match wins even over an earlier preset that differs only in
        // case. Among equal names the first wins.
        for (int i = 0; i < presets.size(); ++i)
            if (presets.getReference (i).name == wanted)
                return i;

        for (int i = 0; i < presets.size(); ++i)
            if (presets.getReference (i).name.equalsIgnoreCase (wanted))
                return i;

        return -1;
    }
}

int runPresets (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, {}))
        return misuse;

    const auto& presets = getFactoryLibrary().presets;

    // The second column is the index that --preset takes.
    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets.getReference (i);
        std::cout << "factory\t" << i << "\t" << preset.name << "\t" << preset.category << "\t"
                  << preset.tags.joinIntoString (" ") << "\n";
    }

    // User presets have no index, and their category and tags columns stay empty, so the path is a
    // sixth column that the factory rows lack.
    for (const auto& file : MoonforgeProcessor::findUserPresets())
        std::cout << "user\t-\t" << listingField (file.getFileNameWithoutExtension()) << "\t\t\t"
                  << listingField (file.getFullPathName()) << "\n";

    std::cout << std::flush;

    // Goes to the error stream, which keeps the listing on standard output fit for parsing, and
    // leaves the exit status at 0.
    if (isLegacyCopyUnfinished (userApplicationDataFolder()))
        std::cerr << "quillhaven-host: the presets of the legacy Moonforge folder are not all copied yet (is the disk full?); "
                     "the copy is tried again at the next use\n";

    return 0;
}

int checkPresetOptions (const CommandLine& line)
{
    // Each option present counts as 1, so any two of them make 2 and are refused. One or none
    // passes.
    if ((int) line.has ("preset") + (int) line.has ("preset-file") + (int) line.has ("state") > 1)
        return reportFailure ("give only one of --state, --preset and --preset-file", 2);

    return 0;
}

// render calls this before it applies --state and --set, so values given with --set change the
// preset's sound. With neither preset option it succeeds and leaves the processor alone, whatever
// its type.
bool applyPresetOptions (const CommandLine& line, juce::AudioProcessor& processor, juce::String& error)
{
    const bool factory = line.has ("preset");
    const bool file = line.has ("preset-file");
    auto* instrument = instrumentOf (processor);

    if ((factory || file) && instrument == nullptr)
    {
        error = "the processor is not the instrument";
        return false;
    }

    if (factory)
    {
        const auto index = findFactoryPreset (line.value ("preset"));

        if (index < 0)
        {
            error = "no factory preset \"" + line.value ("preset") + "\" (\"quillhaven-host presets\" lists them)";
            return false;
        }

        instrument->loadFactoryPreset (index);
    }

    if (file)
    {
        // A relative path starts from the working directory; an absolute one is taken as it is.
        const auto presetFile = juce::File::getCurrentWorkingDirectory().getChildFile (line.value ("preset-file"));

        if (const auto refusal = instrument->tryLoadPresetFile (presetFile); refusal != outsidexml::Refusal::none)
        {
            error = "cannot load the preset " + presetFile.getFullPathName() + ": " + outsidexml::describe (refusal);

            // Looked at only after a refusal, to add a hint to the error; it has no say in whether
            // the file loads.
            if (looksLikeAStateBlock (presetFile))
                error << " (it looks like a saved state, which --state loads)";

            return false;
        }
    }

    return true;
}

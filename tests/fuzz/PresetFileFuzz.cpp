// A user preset file: arbitrary bytes written to a file, loaded, then a rendered block
// when it loaded.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzzsupport::processor();

    static const juce::TemporaryFile scratch (".quillhaven");
    const auto& file = scratch.getFile();

    if (! file.replaceWithData (data, size))
        std::abort();

    // A refused file changes nothing; what loads must render.
    if (processor.loadPresetFile (file))
        fuzzsupport::renderChordBlock (processor);

    return 0;
}

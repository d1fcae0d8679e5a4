// The factory preset command language. The first byte chooses a whole batch text
// (parsed into presets, each run from the default rack) or a single preset's command
// text; a rendered block follows.

#include "FuzzSupport.h"

#include "presets/FactoryLibrary.h"

#include <cstring>

namespace
{
    // Enough presets of one batch to cover what follows the first, few enough to keep
    // every input quick.
    constexpr int kPresetsRunPerBatch = 4;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzzsupport::processor();

    if (size == 0)
        return 0;

    const auto* text = reinterpret_cast<const char*> (data + 1);
    const auto length = (int) (size - 1);

    // The batches are compiled in and written in UTF-8 without zero bytes; other bytes
    // cannot reach the parser (the validity check stops at a zero byte, the parser not).
    if (std::memchr (text, 0, (size_t) length) != nullptr || ! juce::CharPointer_UTF8::isValidString (text, length))
        return 0;

    if ((data[0] & 1) == 0)
    {
        FactoryLibrary library { PresetResourceTable {} };
        library.parseBatch (text, length);

        for (int i = 0; i < juce::jmin (library.presets.size(), kPresetsRunPerBatch); ++i)
        {
            processor.applyFactoryPreset (0);
            library.presets.getReference (i).runText (processor.rack);
        }
    }
    else
    {
        processor.applyFactoryPreset (0);

        FactoryPreset preset;
        preset.text = text;
        preset.textLength = length;
        preset.runText (processor.rack);
    }

    fuzzsupport::renderChordBlock (processor);
    return 0;
}

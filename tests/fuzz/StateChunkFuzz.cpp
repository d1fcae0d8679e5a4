// The host's state chunk: arbitrary bytes through setStateInformation, then a rendered
// block of what was accepted. The first byte chooses between the bytes as they come and the rest wrapped in
// a well-formed chunk header, so that the fuzzer reaches the XML behind the header too.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzzsupport::processor();

    if (size == 0)
        return 0;

    const auto stateBefore = processor.stateCounter.load();

    if ((data[0] & 1) == 0)
    {
        processor.setStateInformation (data + 1, (int) (size - 1));
    }
    else
    {
        // The header copyXmlToBinary writes: magic, text length, then the text.
        juce::MemoryBlock chunk;
        chunk.append ("\x56\x43\x32\x21", 4);
        const auto textSize = (juce::uint32) (size - 1);
        const juce::uint8 length[4] { (juce::uint8) textSize, (juce::uint8) (textSize >> 8),
                                      (juce::uint8) (textSize >> 16), (juce::uint8) (textSize >> 24) };
        chunk.append (length, 4);
        chunk.append (data + 1, size - 1);
        chunk.append ("", 1);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    // A refused chunk changes nothing (its own tests check that); whatever was accepted
    // must save again and render.
    if (processor.stateCounter.load() == stateBefore)
        return 0;

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    fuzzsupport::renderChordBlock (processor);
    return 0;
}

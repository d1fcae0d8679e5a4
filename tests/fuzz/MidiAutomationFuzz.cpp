// A MIDI and automation stream: the input is read as a run of host blocks, each of a
// chosen size with MIDI events, parameter changes and a transport position, all made
// from the input's bytes. Every block's every sample must be finite.

#include "FuzzSupport.h"

namespace
{
    constexpr int kMaximumBlocksPerInput = 16;
    constexpr int kMaximumEventsPerBlock = 16;

    // The transport as the input describes it for the coming block.
    struct FuzzedPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        juce::Optional<PositionInfo> position;
    };

    // Tempos a host may report, the implausible included.
    constexpr double kTempos[] { 0.0, 0.5, 1.0, 60.0, 120.0, 174.0, 999.0, 1.0e6, -120.0 };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzzsupport::processor();
    fuzzsupport::ByteReader input (data, size);

    static FuzzedPlayHead playHead;
    processor.setPlayHead (&playHead);

    static juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), fuzzsupport::kMaximumBlockSize);
    const auto& parameters = processor.getParameters();
    juce::MidiBuffer midi;

    for (int block = 0; block < kMaximumBlocksPerInput && ! input.atEnd(); ++block)
    {
        const int numSamples = 1 + input.word() % fuzzsupport::kMaximumBlockSize;
        const int numEvents = input.byte() % (kMaximumEventsPerBlock + 1);
        midi.clear();

        for (int e = 0; e < numEvents; ++e)
        {
            const auto kind = input.byte();

            if ((kind & 3) == 0)
            {
                // A host's automation: a normalised value, the ends included.
                auto* parameter = parameters[input.word() % parameters.size()];
                parameter->setValue ((float) input.word() / 65535.0f);
            }
            else
            {
                // Raw bytes as a host might pass them, status or not; the buffer keeps
                // what its parser takes for one message.
                const juce::uint8 bytes[3] { input.byte(), input.byte(), input.byte() };
                midi.addEvent (bytes, 1 + (kind >> 2) % 3, input.word() % numSamples);
            }
        }

        const auto transport = input.byte();

        if ((transport & 1) == 0)
        {
            playHead.position.reset();
        }
        else
        {
            juce::AudioPlayHead::PositionInfo position;
            position.setBpm (kTempos[(transport >> 1) % std::size (kTempos)]);
            position.setIsPlaying ((transport & 0x20) != 0);

            if ((transport & 0x40) != 0)
                position.setPpqPosition ((double) (std::int16_t) input.word() / 16.0);

            playHead.position = position;
        }

        buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);
        processor.processBlock (buffer, midi);
        fuzzsupport::expectFinite (buffer);
    }

    // The next input starts from silence.
    midi.clear();
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    processor.processBlock (buffer, midi);
    processor.setPlayHead (nullptr);
    return 0;
}

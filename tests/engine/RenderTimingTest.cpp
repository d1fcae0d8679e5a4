#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
    int firstNonZero (const juce::AudioBuffer<float>& buffer, int channel)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (channel, i) != 0.0f)
                return i;

        return -1;
    }
}

// Onset sample: the first non-zero output sample must be the note-on's own sample,
// exactly, for every offset within a control block and across host blocks.
TEST (RenderTiming, NoteStartsOnItsOwnSample)
{
    for (const int blockSize : { 64, 512 })
        for (int offset = 0; offset < 32; ++offset)
            for (const int blockStart : { 0, 96, 160 })
            {
                auto processor = makeProcessor();
                // A triangle: its first sample lies away from a zero crossing.
                setParameter (*processor, "s1_k1", 1.0f);
                processor->prepareToPlay (kRate, 512);
                const int at = blockStart + offset;
                const auto out = render (*processor, { { at, noteOn (60) } }, 512, blockSize);

                EXPECT_EQ (firstNonZero (out, 0), at) << "block " << blockSize << " at " << at;
                EXPECT_EQ (firstNonZero (out, 1), at) << "block " << blockSize << " at " << at;
            }
}

// Bit-identical output whatever the host's block size: the engine's control grid
// does not move with the host's blocks, and a module whose block is rendered in parts
// (host blocks shorter than the control block) carries its state from part to part
// exactly. Every source, shaper and filter module sits in one of the racks, the
// filters in series and in parallel.
TEST (RenderTiming, HostBlockSizeDoesNotChangeTheOutput)
{
    const std::vector<Event> events {
        { 3, noteOn (48, 90) }, { 40, noteOn (55, 70) }, { 777, noteOn (64, 127) },
        { 1500, noteOff (48) }, { 2049, juce::MidiMessage::pitchWheel (1, 12000) },
        { 2600, noteOn (67, 30) }, { 3001, noteOff (55) }, { 4000, noteOff (64) },
        { 4100, juce::MidiMessage::controllerEvent (1, 1, 90) }, { 5000, noteOff (67) },
    };
    constexpr int length = 8192;

    struct Rack
    {
        const char* name;
        std::vector<std::pair<int, int>> modules;   // slot, module; the rest as makeProcessor leaves them
        float filterRouting;
    };
    const Rack racks[] {
        { "GRUBWELL alone", {}, 0.0f },
        { "MOTHPANE, CREASEMONGER, GOBMOUTH and COMBWALLOP in parallel",
          { { 0, modules::kMothpane }, { kShaperSlot, modules::kCreasemonger },
            { kFirstFilterSlot, modules::kGobmouth }, { kFirstFilterSlot + 1, modules::kCombwallop } }, 1.0f },
        { "SPROCKLE, SOOTBIN, TWANGERY, MALLARDENT, SLURRIDGE and SOGBOTTOM in series",
          { { 0, modules::kSprockle }, { 1, modules::kSootbin }, { 2, modules::kTwangery },
            { kShaperSlot, modules::kMallardent }, { kFirstFilterSlot, modules::kSlurridge },
            { kFirstFilterSlot + 1, modules::kSogbottom } }, 0.0f },
    };

    for (const auto& rack : racks)
    {
        const auto renderIn = [&] (int blockSize)
        {
            auto processor = makeProcessor();

            for (const auto& [slot, module] : rack.modules)
            {
                setParameter (*processor, getTypeParameterId (slot), (float) module);
                setParameter (*processor, getInParameterId (slot), 1.0f);
            }

            setParameter (*processor, "filter_routing", rack.filterRouting);
            setParameter (*processor, "s1_k5", 0.5f);   // four GRUBWELL unison copies: a stereo signal
            processor->prepareToPlay (kRate, 512);
            return render (*processor, events, length, blockSize);
        };

        const auto expected = renderIn (512);

        for (const int blockSize : { 1, 7, 16, 17, 32 })
        {
            const auto out = renderIn (blockSize);
            int mismatches = 0;

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    mismatches += out.getSample (c, i) != expected.getSample (c, i) ? 1 : 0;

            EXPECT_EQ (mismatches, 0) << rack.name << ", block size " << blockSize;
        }

        EXPECT_GT (expected.getMagnitude (0, 0, length), 0.05f) << rack.name;
    }
}

TEST (RenderTiming, VelocityZeroIsANoteOff)
{
    auto withOff = makeProcessor();
    auto withZero = makeProcessor();
    const auto a = render (*withOff, { { 10, noteOn (60) }, { 1000, noteOff (60) } }, 48000, 256);
    const auto b = render (*withZero, { { 10, noteOn (60) }, { 1000, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0) } }, 48000, 256);

    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;

    EXPECT_FALSE (withZero->engine.voices[0].active);
}

// A one-channel output carries the mean of the engine's two channels.
TEST (RenderTiming, MonoOutputIsTheMeanOfBothChannels)
{
    auto stereo = makeProcessor();
    auto mono = makeProcessor (false);

    for (auto* p : { stereo.get(), mono.get() })
    {
        setParameter (*p, "s1_k5", 1.0f);   // seven copies spread across the field
        p->prepareToPlay (kRate, 512);
    }

    const auto s = render (*stereo, { { 0, noteOn (57) } }, 4096, 128, 2);
    const auto m = render (*mono, { { 0, noteOn (57) } }, 4096, 128, 1);

    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (m.getSample (0, i), (s.getSample (0, i) + s.getSample (1, i)) * 0.5f) << i;

    EXPECT_NE (s.getSample (0, 2000), s.getSample (1, 2000));
}

// An effect slot's delay or reverb lines exist only while the slot holds that module:
// made at prepare, on the message thread or for a state restore before the audio thread
// needs them, and for a module change the audio thread sees first (a host's automation)
// by the thread that serves it, while the audio thread neither allocates nor waits.

#include "engine/EngineTestSupport.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace enginetest;

namespace
{
    constexpr int kLinedSlot = kFirstEffectSlot + 1;
    constexpr int kLinedIndex = 1;
    constexpr int kBlock = 256;

    // A module that plays through lines of its own, voiced so that its wet sound follows
    // the notes within the render.
    struct LinedModule
    {
        const char* name;
        int module;
        EffectLines::Kind kind;
        std::vector<std::pair<int, float>> knobs;
    };

    const LinedModule kLinedModules[] {
        { "delay", modules::kDripple, EffectLines::delay, { { dripple::time, 0.3f }, { dripple::feedback, 0.5f }, { dripple::mix, 0.5f } } },
        { "reverb", modules::kCavepudding, EffectLines::reverb, { { cavepudding::decay, 0.5f }, { cavepudding::mix, 0.5f } } },
    };

    void setModule (MoonforgeProcessor& processor, const LinedModule& lined, bool on)
    {
        setParameter (processor, getTypeParameterId (kLinedSlot), on ? (float) lined.module : 0.0f);
        setParameter (processor, getInParameterId (kLinedSlot), on ? 1.0f : 0.0f);
    }

    std::unique_ptr<MoonforgeProcessor> makeVoicedProcessor (const LinedModule& lined, bool nonRealtime)
    {
        auto processor = makeProcessor();
        processor->setNonRealtime (nonRealtime);

        for (const auto& [knob, value] : lined.knobs)
            setParameter (*processor, getKnobParameterId (kLinedSlot, knob), value);

        return processor;
    }

    // The length of the lines the slot plays through now, and what it should be at a rate.
    int lineLength (const MoonforgeProcessor& processor, EffectLines::Kind kind, int effectIndex = kLinedIndex)
    {
        const auto& engine = processor.engine;
        return kind == EffectLines::delay ? engine.delay[effectIndex].lineLength : engine.reverb[effectIndex].lineCapacity;
    }

    int expectedLength (const LinedModule& lined, double rate)
    {
        return lined.kind == EffectLines::delay ? DrippleDelay::lineLengthFor (rate) : CavepuddingReverb::lineCapacityFor (rate);
    }

    // Whether the module has taken in the notes (its lines are no longer all silence).
    bool hasHeardNotes (const MoonforgeProcessor& processor, const LinedModule& lined)
    {
        const auto& engine = processor.engine;
        return ! (lined.kind == EffectLines::delay ? engine.delay[kLinedIndex].clean : engine.reverb[kLinedIndex].clean);
    }

    // Renders blocks of a note played for 8 blocks from the start (or from the block
    // strikeNext asks for), counting the allocations made on this thread while the
    // processor ran.
    struct Player
    {
        explicit Player (MoonforgeProcessor& p) : processor (p) {}

        MoonforgeProcessor& processor;
        juce::AudioBuffer<float> block { 2, kBlock };
        std::vector<float> output;
        int allocations = 0;
        int blocks = 0;
        int noteAt = 0;

        void strikeNext() { noteAt = blocks; }

        void play (int count)
        {
            for (int b = 0; b < count; ++b, ++blocks)
            {
                juce::MidiBuffer midi;

                if (blocks == noteAt)
                    midi.addEvent (noteOn (60), 0);
                else if (blocks == noteAt + 8)
                    midi.addEvent (noteOff (60), 0);

                {
                    allocguard::Scope guard;
                    processor.processBlock (block, midi);
                    allocations += allocguard::count();
                }

                output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + kBlock);
            }
        }
    };

    bool holdsLines (const MoonforgeProcessor& processor, const LinedModule& lined)
    {
        return processor.engine.heldLines[kLinedIndex][lined.kind] != nullptr
            && lineLength (processor, lined.kind) == expectedLength (lined, kRate);
    }

    std::string linedModuleName (const testing::TestParamInfo<LinedModule>& module) { return module.param.name; }

    template <typename Work>
    void onAnotherThread (Work&& work)
    {
        std::thread thread (std::forward<Work> (work));
        thread.join();
    }
}

// The memory follows the slot: a slot without the module has no lines, one that takes it
// has them after prepare (and no other slot or kind has any), and prepare at another rate makes them to its length.
class DelayLines : public testing::TestWithParam<LinedModule>
{
};

TEST_P (DelayLines, OnlyASlotHoldingTheModuleHasLines)
{
    const auto& lined = GetParam();
    auto processor = makeVoicedProcessor (lined, false);

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        for (const auto& kind : { EffectLines::delay, EffectLines::reverb })
        {
            EXPECT_EQ (processor->engine.heldLines[j][kind], nullptr) << "effect slot " << j;
            EXPECT_EQ (lineLength (*processor, kind, j), 0) << "effect slot " << j;
        }

    setModule (*processor, lined, true);
    processor->prepareToPlay (96000.0, 512);
    EXPECT_EQ (lineLength (*processor, lined.kind), expectedLength (lined, 96000.0));

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        for (const auto& kind : { EffectLines::delay, EffectLines::reverb })
        {
            if (j != kLinedIndex || kind != lined.kind)
            {
                EXPECT_EQ (processor->engine.heldLines[j][kind], nullptr) << "effect slot " << j;
            }
        }

    processor->prepareToPlay (kRate, 512);
    EXPECT_TRUE (holdsLines (*processor, lined));
}

// A change made before the block that plays it, on the message thread, by a host's
// state restore on a thread of its own, or in an offline render (where the render thread
// may make the lines itself), has the module from that block on, the same to the bit; the
// real-time forms allocate nothing while they play.
TEST_P (DelayLines, AChangeMadeBeforeItsBlockHasTheModuleFromThatBlock)
{
    const auto& lined = GetParam();
    juce::MemoryBlock stateWithModule;
    {
        auto source = makeVoicedProcessor (lined, false);
        setModule (*source, lined, true);
        source->getStateInformation (stateWithModule);
    }

    enum class Change { face, hostThreadState, offlineAutomation };

    struct Case
    {
        const char* name;
        Change change;
    };

    const Case cases[] { { "the face, on the message thread", Change::face },
                         { "a state restored on the host's thread", Change::hostThreadState },
                         { "automation in an offline render", Change::offlineAutomation } };

    std::vector<float> reference;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = makeVoicedProcessor (lined, c.change == Change::offlineAutomation);
        Player player (*processor);
        player.play (4);
        ASSERT_FALSE (holdsLines (*processor, lined));

        if (c.change == Change::face)
            setModule (*processor, lined, true);
        else if (c.change == Change::hostThreadState)
            onAnotherThread ([&] { processor->setStateInformation (stateWithModule.getData(), (int) stateWithModule.getSize()); });
        else
            onAnotherThread ([&] { setModule (*processor, lined, true); }); // as a host's automation

        player.play (1);
        EXPECT_TRUE (holdsLines (*processor, lined));
        player.play (120);
        EXPECT_TRUE (hasHeardNotes (*processor, lined));

        if (c.change != Change::offlineAutomation)
        {
            EXPECT_EQ (player.allocations, 0);
        }

        if (reference.empty())
        {
            reference = player.output;
        }
        else
        {
            EXPECT_EQ (player.output, reference);
        }
    }
}

// A host automating the slot's module on the audio thread: the slot plays dry until its
// lines come (within the serving thread's round, here waited for in real time at most
// 2 s) and takes them at the next block; moved away and back within the linger it still
// has them; left away, it gives them back once the linger has passed, and takes new ones
// when the module comes back. The audio thread allocates nothing throughout.
TEST_P (DelayLines, AutomationOnTheAudioThreadGetsItsLinesWithoutAllocating)
{
    const auto& lined = GetParam();
    auto processor = makeVoicedProcessor (lined, false);
    Player player (*processor);
    const int lingerBlocks = (int) std::ceil (SynthEngine::kDelayLineLingerSeconds * kRate / kBlock);

    onAnotherThread ([&] {
        auto waitForLines = [&] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (2);

            while (! holdsLines (*processor, lined) && std::chrono::steady_clock::now() < giveUp)
            {
                const bool offered = processor->engine.delayLines.hasOffer (kLinedIndex, lined.kind);
                player.play (1);

                // Offered lines are taken by the very next block.
                if (offered)
                    return holdsLines (*processor, lined);

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            return holdsLines (*processor, lined);
        };

        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE (testing::Message() << "round " << round);
            player.play (2);
            setModule (*processor, lined, true);
            EXPECT_TRUE (waitForLines());
            player.strikeNext();
            player.play (40);
            EXPECT_TRUE (hasHeardNotes (*processor, lined));

            setModule (*processor, lined, false);
            player.play (lingerBlocks / 2);
            EXPECT_TRUE (holdsLines (*processor, lined));
            setModule (*processor, lined, true);
            player.play (1);
            EXPECT_TRUE (holdsLines (*processor, lined));

            setModule (*processor, lined, false);
            player.play (lingerBlocks - 2);
            EXPECT_TRUE (holdsLines (*processor, lined));
            player.play (4);
            EXPECT_FALSE (holdsLines (*processor, lined));
        }
    });

    EXPECT_EQ (player.allocations, 0);
}

INSTANTIATE_TEST_SUITE_P (Modules, DelayLines, testing::ValuesIn (kLinedModules), linedModuleName);

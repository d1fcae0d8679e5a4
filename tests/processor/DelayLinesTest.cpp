// An effect slot's delay lines exist only while the slot holds the delay: made at
// prepare, on the message thread or for a state restore before the audio thread needs
// them, and for a module change the audio thread sees first (a host's automation) by the
// thread that serves it, while the audio thread neither allocates nor waits.

#include "engine/EngineTestSupport.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace enginetest;

namespace
{
    constexpr int kDelaySlot = kFirstEffectSlot + 1;
    constexpr int kDelayIndex = 1;
    constexpr int kBlock = 256;

    void setDelay (MoonforgeProcessor& processor, bool on)
    {
        setParameter (processor, getTypeParameterId (kDelaySlot), on ? (float) modules::kDripple : 0.0f);
        setParameter (processor, getInParameterId (kDelaySlot), on ? 1.0f : 0.0f);
    }

    // A short delay at half mix, so its echoes of the notes come within the render.
    std::unique_ptr<MoonforgeProcessor> makeVoicedProcessor (bool nonRealtime)
    {
        auto processor = makeProcessor();
        processor->setNonRealtime (nonRealtime);
        setParameter (*processor, getKnobParameterId (kDelaySlot, dripple::time), 0.3f);
        setParameter (*processor, getKnobParameterId (kDelaySlot, dripple::feedback), 0.5f);
        setParameter (*processor, getKnobParameterId (kDelaySlot, dripple::mix), 0.5f);
        return processor;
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

    bool holdsLines (const MoonforgeProcessor& processor)
    {
        return processor.engine.heldLines[kDelayIndex] != nullptr
            && processor.engine.delay[kDelayIndex].lineLength == DrippleDelay::lineLengthFor (kRate);
    }

    template <typename Work>
    void onAnotherThread (Work&& work)
    {
        std::thread thread (std::forward<Work> (work));
        thread.join();
    }
}

// The memory follows the slot: a slot without the delay has no lines, one that takes it
// has them after prepare, and prepare at another rate makes them to its length.
TEST (DelayLines, OnlyASlotHoldingTheDelayHasLines)
{
    auto processor = makeVoicedProcessor (false);

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        EXPECT_EQ (processor->engine.heldLines[j], nullptr) << "effect slot " << j;

    setDelay (*processor, true);
    processor->prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor->engine.delay[kDelayIndex].lineLength, DrippleDelay::lineLengthFor (96000.0));
    EXPECT_EQ (processor->engine.heldLines[0], nullptr);
    EXPECT_EQ (processor->engine.heldLines[2], nullptr);

    processor->prepareToPlay (kRate, 512);
    EXPECT_TRUE (holdsLines (*processor));
}

// A change made before the block that plays it, on the message thread, by a host's
// state restore on a thread of its own, or in an offline render (where the render thread
// may make the lines itself), has its delay from that block on, the same to the bit; the
// real-time forms allocate nothing while they play.
TEST (DelayLines, AChangeMadeBeforeItsBlockHasTheDelayFromThatBlock)
{
    juce::MemoryBlock stateWithDelay;
    {
        auto source = makeVoicedProcessor (false);
        setDelay (*source, true);
        source->getStateInformation (stateWithDelay);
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
        auto processor = makeVoicedProcessor (c.change == Change::offlineAutomation);
        Player player (*processor);
        player.play (4);
        ASSERT_FALSE (holdsLines (*processor));

        if (c.change == Change::face)
            setDelay (*processor, true);
        else if (c.change == Change::hostThreadState)
            onAnotherThread ([&] { processor->setStateInformation (stateWithDelay.getData(), (int) stateWithDelay.getSize()); });
        else
            onAnotherThread ([&] { setDelay (*processor, true); }); // as a host's automation

        player.play (1);
        EXPECT_TRUE (holdsLines (*processor));
        player.play (120);
        EXPECT_FALSE (processor->engine.delay[kDelayIndex].clean); // it has taken the notes in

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
// when the delay comes back. The audio thread allocates nothing throughout.
TEST (DelayLines, AutomationOnTheAudioThreadGetsItsLinesWithoutAllocating)
{
    auto processor = makeVoicedProcessor (false);
    Player player (*processor);
    const int lingerBlocks = (int) std::ceil (SynthEngine::kDelayLineLingerSeconds * kRate / kBlock);

    onAnotherThread ([&] {
        auto waitForLines = [&] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (2);

            while (! holdsLines (*processor) && std::chrono::steady_clock::now() < giveUp)
            {
                const bool offered = processor->engine.delayLines.hasOffer (kDelayIndex);
                player.play (1);

                // Offered lines are taken by the very next block.
                if (offered)
                    return holdsLines (*processor);

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            return holdsLines (*processor);
        };

        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE (testing::Message() << "round " << round);
            player.play (2);
            setDelay (*processor, true);
            EXPECT_TRUE (waitForLines());
            player.strikeNext();
            player.play (40);
            EXPECT_FALSE (processor->engine.delay[kDelayIndex].clean);

            setDelay (*processor, false);
            player.play (lingerBlocks / 2);
            EXPECT_TRUE (holdsLines (*processor));
            setDelay (*processor, true);
            player.play (1);
            EXPECT_TRUE (holdsLines (*processor));

            setDelay (*processor, false);
            player.play (lingerBlocks - 2);
            EXPECT_TRUE (holdsLines (*processor));
            player.play (4);
            EXPECT_FALSE (holdsLines (*processor));
        }
    });

    EXPECT_EQ (player.allocations, 0);
}

// The validator's threaded checks, run on the processor and on the built VST3 and LV2
// bundles: audio keeps running on its own thread while the message thread or a host's
// worker thread opens editors, moves parameters or saves and restores the state. The
// audio thread stays allocation-free and its output finite throughout. ThreadSanitizer
// runs these.

#include "ValidatorTargets.h"
#include "support/AllocationGuard.h"

#include <atomic>
#include <thread>

using namespace validator;

namespace
{
    constexpr int kBlockSize = 256;

    // Plays notes block after block on a thread of its own, as a host's audio thread
    // does, until told to stop or until it has rendered maxBlocks (0: no limit).
    // Each block may first run the host's automation through beforeBlock.
    class AudioThread
    {
    public:
        template <typename BeforeBlock>
        AudioThread (juce::AudioProcessor& p, int maxBlocks, BeforeBlock beforeBlock)
            : processor (p), thread ([this, maxBlocks, beforeBlock]() mutable { run (maxBlocks, beforeBlock); })
        {
        }

        AudioThread (juce::AudioProcessor& p, int maxBlocks = 0) : AudioThread (p, maxBlocks, [] (int) {}) {}

        ~AudioThread() { stop(); }

        void stop()
        {
            keepGoing = false;

            if (thread.joinable())
                thread.join();
        }

        bool isDone() const { return done.load(); }
        int blocksRendered() const { return blocks.load(); }

        OutputCheck output;
        int allocations = 0;

    private:
        template <typename BeforeBlock>
        void run (int maxBlocks, BeforeBlock& beforeBlock)
        {
            juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), kBlockSize);
            juce::MidiBuffer midi;
            midi.ensureSize (1024);
            const bool warmUp = needsWarmUp (processor);

            for (int block = 0; keepGoing && (maxBlocks == 0 || block < maxBlocks); ++block)
            {
                midi.clear();
                addNotes (midi, block, kBlockSize);

                {
                    const allocguard::Scope guard;
                    beforeBlock (block);
                    processor.processBlock (buffer, midi);
                    allocations += warmUp && block == 0 ? 0 : allocguard::count();
                }

                output.check (buffer);
                blocks = block + 1;
            }

            done = true;
        }

        juce::AudioProcessor& processor;
        std::atomic<bool> keepGoing { true };
        std::atomic<bool> done { false };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    // Keeps the message thread serving timers and async updates for a moment.
    void serveMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    void expectCleanAudio (Form form, const AudioThread& audio)
    {
        EXPECT_EQ (audio.output.nonFinite, 0);
        EXPECT_EQ (audio.output.denormal, 0);
        expectNoAllocations (form, audio.allocations);
        EXPECT_GT (audio.blocksRendered(), 0);
    }
}

using ValidatorConcurrency = FormTest;

// The editor opens and closes again, five times, while audio plays.
TEST_P (ValidatorConcurrency, EditorOpensAndClosesWhileAudioProcesses)
{
    if (! instance->hasEditor())
        GTEST_SKIP() << "no editor";

    // JUCE 7.0.5's LV2 host embeds a hosted editor through X11 alone: without a display it
    // crashes, and under Xvfb the embedding fails with an X error before our editor runs.
    if (GetParam() == Form::lv2)
        GTEST_SKIP() << "JUCE's LV2 host cannot embed an editor here";

    prepare (*instance, kDefaultRate, kBlockSize);
    AudioThread audio (*instance);

    for (int round = 0; round < 5; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        serveMessages (60);
        instance->editorBeingDeleted (editor.get());
        editor.reset();
        serveMessages (10);
    }

    audio.stop();
    expectCleanAudio (GetParam(), audio);
    instance->releaseResources();
}

// For 500 blocks the audio thread automates parameters before each block while the
// message thread moves parameters as an editor does, with change gestures.
TEST_P (ValidatorConcurrency, ParametersChangedFromBothThreadsFor500Blocks)
{
    constexpr int kBlocks = 500;
    prepare (*instance, kDefaultRate, kBlockSize);

    const auto parameters = automatedParameters (*instance);
    juce::Random audioRandom (5), messageRandom (6);

    AudioThread audio (*instance, kBlocks, [&] (int)
    {
        for (int i = 0; i < 8; ++i)
            parameters[audioRandom.nextInt (parameters.size())]->setValue (audioRandom.nextFloat());
    });

    while (! audio.isDone())
    {
        for (int i = 0; i < 8; ++i)
        {
            auto* parameter = parameters[messageRandom.nextInt (parameters.size())];
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (messageRandom.nextFloat());
            parameter->endChangeGesture();
        }

        serveMessages (1);
    }

    audio.stop();
    EXPECT_EQ (audio.blocksRendered(), kBlocks);
    expectCleanAudio (GetParam(), audio);
    instance->releaseResources();
}

// The state is saved and restored over and over while audio runs; every restored state
// saves again as it was. The processor takes the calls on a worker thread, as a host's
// wrapper may make them; JUCE's VST3 and LV2 hosts make them on the message thread only,
// so there the message thread makes them, between serving its timers.
TEST_P (ValidatorConcurrency, StateSavedAndRestoredOffTheMessageThreadWhileAudioRuns)
{
    constexpr int kRounds = 40;
    prepare (*instance, kDefaultRate, kBlockSize);

    juce::Random random (9);
    for (auto* parameter : automatedParameters (*instance))
        parameter->setValueNotifyingHost (random.nextFloat());

    // The values reach a hosted instance with its next blocks; the state is taken after.
    AudioThread audio (*instance);
    serveMessages (50);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    int mismatches = 0;

    const auto roundTrip = [&]
    {
        instance->setStateInformation (saved.getData(), (int) saved.getSize());

        juce::MemoryBlock again;
        instance->getStateInformation (again);
        mismatches += again == saved ? 0 : 1;
    };

    if (GetParam() == Form::processor)
    {
        std::atomic<bool> workerDone { false };

        std::thread worker ([&]
        {
            for (int round = 0; round < kRounds; ++round)
                roundTrip();

            workerDone = true;
        });

        while (! workerDone)
            serveMessages (5);

        worker.join();
    }
    else
    {
        for (int round = 0; round < kRounds; ++round)
        {
            roundTrip();
            serveMessages (2);
        }
    }

    audio.stop();

    EXPECT_EQ (mismatches, 0);
    expectCleanAudio (GetParam(), audio);
    instance->releaseResources();
}

// Instances are made and deleted while the plug-in's message thread serves its timers.
// A bundle's message thread on Linux is its own, running beside the host's thread that
// makes the instance; the processor stands in for that by being made on a worker while
// the message thread serves. The value-tree state's timer must find its parameters and
// tree complete: a flush while they are still being built writes to a null tree (a
// JUCE assertion) and walks the parameter table as it grows. Most instances are
// deleted at once; the last few live past the timer's first call, so that deletion
// meets it too. The window is short and is met only now and then, so the processor,
// quick to make, is made many times; a hosted bundle is slow to load and is made a few.
TEST_P (ValidatorConcurrency, InstancesMadeAndDeletedBesideARunningMessageThread)
{
    const int shortLived = GetParam() == Form::processor ? 200 : 8;
    constexpr int kLongLived = 2;
    constexpr int kLifetimeMilliseconds = 150;
    instance.reset();

    const auto makeAndDelete = [this, shortLived]
    {
        for (int i = 0; i < shortLived + kLongLived; ++i)
        {
            auto made = makeFresh();
            ASSERT_NE (made, nullptr) << error;

            if (i >= shortLived)
                juce::Thread::sleep (kLifetimeMilliseconds);
        }
    };

    if (GetParam() == Form::processor)
    {
        std::atomic<bool> workerDone { false };

        std::thread worker ([&]
        {
            makeAndDelete();
            workerDone = true;
        });

        while (! workerDone)
            serveMessages (1);

        worker.join();
    }
    else
    {
        makeAndDelete();
    }
}

INSTANTIATE_TEST_SUITE_P (Forms, ValidatorConcurrency, allForms(), formName);

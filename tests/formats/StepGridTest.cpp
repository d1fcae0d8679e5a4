// A phrase whose chords change exactly on the sequencer's steps, played by the
// processor itself and by the VST3 and LV2 bundles this build made (through JUCE's
// hosting), in several host block sizes and with the transport starting at 0, from a
// pre-roll, or stopped (the sequencer free-running from the first key). Every step
// must sound with the chord whose keys are down on its sample, and all three forms
// must make the same sound.

#include "HostedBundles.h"
#include "PluginProcessor.h"
#include "engine/GridChordPhrase.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace
{
    constexpr double kBeatsPerSample = StepSequencer::beatsPerSampleAt (gridphrase::kTempo, gridphrase::kRate);

    // A host's transport: ppq runs from firstPpq at the phrase's first block, or stands
    // at 0 while stopped.
    class Transport : public juce::AudioPlayHead
    {
    public:
        Transport (bool playingIn, double firstPpqIn) : playing (playingIn), firstPpq (firstPpqIn) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            const double ppq = playing ? firstPpq + (double) sample * kBeatsPerSample : 0.0;
            PositionInfo info;
            info.setTimeInSamples ((juce::int64) std::llround (ppq / kBeatsPerSample));
            info.setTimeInSeconds (ppq * 60.0 / gridphrase::kTempo);
            info.setBpm (gridphrase::kTempo);
            info.setTimeSignature (TimeSignature {});
            info.setPpqPosition (ppq);
            info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
            info.setIsPlaying (playing);
            return info;
        }

        juce::int64 sample = 0;

    private:
        bool playing;
        double firstPpq;
    };

    struct TransportCase
    {
        const char* name;
        bool playing;
        int firstChordSample;   // where the phrase starts in the rendered audio
    };

    // From 0: the first block holds the first chord at its first sample. Pre-roll: the
    // transport starts 10 ms before the song, so the first chord and the first step
    // fall inside a block, or (in 480-sample blocks) right on the second block's start.
    // Free-running: a stopped transport, the sequencer starts on the first key.
    const TransportCase kTransports[] {
        { "transport from 0", true, 0 },
        { "pre-roll", true, 480 },
        { "free-running", false, 200 },
    };

    constexpr int kBlockSizes[] { 64, 480, 512, 1024 };
    constexpr int kLeadIn = 24000;

    // The forms must make the processor's sound: a step played a sample off would differ
    // by some thousandths. The LV2 instance gets its values after it was prepared (see
    // play), and a rack changed after preparing settles within float rounding of one
    // set before, hence not bit for bit.
    constexpr float kSameSound = 1.0e-5f;

    // Plays the phrase through one prepared instance in host blocks of blockSize.
    juce::AudioBuffer<float> play (juce::AudioProcessor& instance, const TransportCase& transportCase, int blockSize,
                                   bool guardAllocations)
    {
        instance.prepareToPlay (gridphrase::kRate, blockSize);

        // A stopped transport first, as a host runs before playback starts: JUCE's LV2
        // host hands a new plug-in instance its state after preparing it, so there the
        // rack glides from the default sound into the phrase's over its first blocks.
        {
            Transport stopped (false, 0.0);
            instance.setPlayHead (&stopped);
            juce::AudioBuffer<float> block (std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
            juce::MidiBuffer none;

            for (int done = 0; done < kLeadIn; done += blockSize)
                instance.processBlock (block, none);
        }

        Transport transport (transportCase.playing, -transportCase.firstChordSample * kBeatsPerSample);
        instance.setPlayHead (&transport);

        const int length = transportCase.firstChordSample + gridphrase::kLength + 1000;
        const int numChannels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> out (2, length), block (numChannels, blockSize);
        const auto events = gridphrase::events();
        juce::MidiBuffer midi;
        int allocations = 0;

        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, n);
            view.clear();
            midi.clear();

            for (const auto& event : events)
            {
                const int at = event.sample + transportCase.firstChordSample;
                if (at >= start && at < start + n)
                    midi.addEvent (event.message, at - start);
            }

            transport.sample = start;

            if (guardAllocations)
            {
                allocguard::Scope guard;
                instance.processBlock (view, midi);
                allocations += allocguard::count();
            }
            else
            {
                instance.processBlock (view, midi);
            }

            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, view, c, 0, n);
        }

        instance.setPlayHead (nullptr);
        instance.releaseResources();
        EXPECT_EQ (allocations, 0) << "the audio callback allocated";
        return out;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

        return largest;
    }

    struct Form
    {
        const char* name;
        // Makes the instance, configured with the phrase's sound; null when it cannot.
        std::function<std::unique_ptr<juce::AudioProcessor>()> make;
        bool ownProcessor;
    };

    std::unique_ptr<juce::AudioProcessor> makeOwnProcessor()
    {
        auto processor = std::make_unique<MoonforgeProcessor>();
        gridphrase::configure (*processor);
        return processor;
    }

#if defined(QUILLHAVEN_VST3_BUNDLE) || defined(QUILLHAVEN_LV2_BUNDLE)
    // Gives a hosted instance the sound of a configured processor: true when it took it.
    using Configure = bool (*) (juce::AudioPluginInstance&, MoonforgeProcessor& configured);
#endif

#ifdef QUILLHAVEN_VST3_BUNDLE
    bool configureVst3 (juce::AudioPluginInstance& instance, MoonforgeProcessor& configured)
    {
        return hostedbundles::copyParameters (configured, instance, hostedbundles::vst3IdFor)
               == configured.getParameters().size();
    }
#endif

#ifdef QUILLHAVEN_LV2_BUNDLE
    bool configureLv2 (juce::AudioPluginInstance& instance, MoonforgeProcessor& configured)
    {
        juce::MemoryBlock fresh, wanted;
        MoonforgeProcessor().getStateInformation (fresh);
        configured.getStateInformation (wanted);
        return hostedbundles::replaceLv2PluginState (instance, fresh, wanted);
    }
#endif

#if defined(QUILLHAVEN_VST3_BUNDLE) || defined(QUILLHAVEN_LV2_BUNDLE)
    std::unique_ptr<juce::AudioProcessor> makeHosted (juce::AudioPluginFormat& format,
                                                      const std::unique_ptr<juce::PluginDescription>& description,
                                                      Configure configure)
    {
        if (description == nullptr)
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*description, gridphrase::kRate, 512, error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
            return nullptr;
        }

        instance->enableAllBuses();
        MoonforgeProcessor configured;
        gridphrase::configure (configured);

        if (! configure (*instance, configured))
        {
            ADD_FAILURE() << "the hosted instance did not take the phrase's sound";
            return nullptr;
        }

        // Parameter values reach a VST3 plug-in with the next block it processes: one
        // block here, so that they are in before the first phrase is prepared, as the
        // processor's are.
        instance->prepareToPlay (gridphrase::kRate, 512);
        juce::AudioBuffer<float> block (std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 512);
        juce::MidiBuffer none;
        instance->processBlock (block, none);
        instance->releaseResources();
        return instance;
    }
#endif
}

TEST (StepGrid, EveryStepPlaysTheChordOfItsSampleInEveryFormBlockSizeAndTransport)
{
    const Form forms[] {
        { "processor", makeOwnProcessor, true },
#ifdef QUILLHAVEN_VST3_BUNDLE
        { "VST3", [] { return makeHosted (hostedbundles::vst3Format(), hostedbundles::describeVst3(), configureVst3); }, false },
#endif
#ifdef QUILLHAVEN_LV2_BUNDLE
        { "LV2", [] { return makeHosted (hostedbundles::lv2Format(), hostedbundles::describeLv2(), configureLv2); }, false },
#endif
    };

    // The processor's render of each transport and block size, which the other forms must match.
    std::map<std::pair<int, int>, juce::AudioBuffer<float>> reference;

    for (const auto& form : forms)
    {
        // JUCE's LV2 host reads ~/.lv2 whenever it looks a bundle up.
        const hostedbundles::EmptyHome home;
        const auto instance = form.make();
        ASSERT_NE (instance, nullptr) << form.name;

        for (int t = 0; t < (int) std::size (kTransports); ++t)
            for (const int blockSize : kBlockSizes)
            {
                const auto& transport = kTransports[t];
                SCOPED_TRACE (juce::String (form.name) + ", " + transport.name + ", blocks of " + juce::String (blockSize));

                auto out = play (*instance, transport, blockSize, form.ownProcessor);
                gridphrase::expectEveryStepPlaysItsChord (gridphrase::listen (out, transport.firstChordSample));

                const auto key = std::make_pair (t, blockSize);

                if (form.ownProcessor)
                {
                    // Whatever the host's block size, the same sound to the bit.
                    if (blockSize != kBlockSizes[0])
                    {
                        EXPECT_EQ (largestDifference (out, reference[std::make_pair (t, kBlockSizes[0])]), 0.0f)
                            << "unlike its sound in blocks of " << kBlockSizes[0];
                    }

                    reference[key] = std::move (out);
                }
                else
                {
                    EXPECT_LE (largestDifference (out, reference[key]), kSameSound) << "unlike the processor's sound";
                }
            }
    }
}


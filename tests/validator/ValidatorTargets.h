#pragma once

// The three forms a validator checks: the processor itself, and the built VST3 and LV2
// bundles loaded through JUCE's hosting classes. Every check is written once against
// juce::AudioProcessor and run on each form.

#include "PluginProcessor.h"
#include "formats/HostedBundles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace validator
{
    enum class Form { processor, vst3, lv2 };

    inline std::ostream& operator<< (std::ostream& out, Form form)
    {
        return out << (form == Form::processor ? "Processor" : form == Form::vst3 ? "Vst3" : "Lv2");
    }

    inline std::string formName (const testing::TestParamInfo<Form>& info)
    {
        return (std::ostringstream() << info.param).str();
    }

    constexpr double kDefaultRate = 48000.0;
    constexpr int kDefaultBlockSize = 512;

    // A fresh instance of the form, or null with the reason in error.
    inline std::unique_ptr<juce::AudioProcessor> makeInstance (Form form, juce::String& error)
    {
        if (form == Form::processor)
            return std::make_unique<MoonforgeProcessor>();

        const hostedbundles::EmptyHome home;
        auto& format = form == Form::vst3 ? static_cast<juce::AudioPluginFormat&> (hostedbundles::vst3Format())
                                          : static_cast<juce::AudioPluginFormat&> (hostedbundles::lv2Format());
        const auto description = form == Form::vst3 ? hostedbundles::describeVst3() : hostedbundles::describeLv2();

        if (description == nullptr)
        {
            error = "the bundle was not found";
            return nullptr;
        }

        auto instance = format.createInstanceFromDescription (*description, kDefaultRate, kDefaultBlockSize, error);

        if (instance != nullptr)
            instance->enableAllBuses();

        return instance;
    }

    // What every rendered block must hold: finite samples and no denormals, which cost
    // a host's CPU wherever they travel next.
    struct OutputCheck
    {
        void check (const juce::AudioBuffer<float>& buffer)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                const auto* samples = buffer.getReadPointer (channel);

                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    nonFinite += std::isfinite (samples[i]) ? 0 : 1;
                    denormal += std::fpclassify (samples[i]) == FP_SUBNORMAL ? 1 : 0;
                    peak = std::max (peak, std::abs (samples[i]));
                }
            }
        }

        int nonFinite = 0;
        int denormal = 0;
        float peak = 0.0f;
    };

    // Every parameter a host automates: all the instance shows, bypass included, but for
    // the VST3 wrapper's stand-ins for MIDI controllers (16 channels of 130), which carry
    // MIDI rather than automation and which the MIDI checks cover.
    inline juce::Array<juce::AudioProcessorParameter*> automatedParameters (juce::AudioProcessor& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;

        for (auto* parameter : instance.getParameters())
            if (! parameter->getName (16).startsWith ("MIDI CC "))
                result.add (parameter);

        return result;
    }

    // Notes starting and stopping across the blocks of a run, from the block index.
    inline void addNotes (juce::MidiBuffer& midi, int block, int numSamples)
    {
        const int key = 36 + (block * 7) % 48;
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (40 + block % 80)), (block * 13) % numSamples);

        if (block >= 3)
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + ((block - 3) * 7) % 48), (block * 29) % numSamples);
    }

    // A hosted instance's first blocks on a thread are rendered outside any allocation
    // guard: JUCE's hosting side sizes its own bus, event and message lists on first use,
    // and the loader makes the bundle's thread-local storage on a thread's first touch;
    // neither is the plug-in's own work. The processor gets no such allowance.
    inline bool needsWarmUp (juce::AudioProcessor& instance)
    {
        return dynamic_cast<juce::AudioPluginInstance*> (&instance) != nullptr;
    }

    // The allocation guard counts everything on the audio thread, the host's side of the
    // call included. JUCE's LV2 host queues a message for its editor side after every run
    // (LV2AudioPluginInstance::processPortsAfterRun) in a list that grows until the
    // message thread drains it, so through that host the count says nothing of the
    // plug-in; the processor and the VST3 form are held to zero.
    inline void expectNoAllocations (Form form, int allocations)
    {
        if (form != Form::lv2)
        {
            EXPECT_EQ (allocations, 0);
        }
    }

    // Prepares the instance, warming a hosted one up on the calling thread.
    inline void prepare (juce::AudioProcessor& instance, double sampleRate, int blockSize)
    {
        instance.prepareToPlay (sampleRate, blockSize);

        if (! needsWarmUp (instance))
            return;

        juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        addNotes (midi, 0, blockSize);
        instance.processBlock (buffer, midi);
        midi.clear();
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        instance.processBlock (buffer, midi);
    }

    // A test run on every form, with a fresh instance of it.
    class FormTest : public ::testing::TestWithParam<Form>
    {
    protected:
        void SetUp() override
        {
            instance = makeFresh();
            ASSERT_NE (instance, nullptr) << error;
        }

        std::unique_ptr<juce::AudioProcessor> makeFresh() { return makeInstance (GetParam(), error); }

        std::unique_ptr<juce::AudioProcessor> instance;
        juce::String error;
    };

    inline auto allForms() { return ::testing::Values (Form::processor, Form::vst3, Form::lv2); }
}

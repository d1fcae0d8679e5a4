#pragma once

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "engine/ModuleCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace enginetest
{
    constexpr double kRate = 48000.0;

    // Sets a parameter to a value in its own units (a choice index, an integer, or a
    // float in its range).
    inline void setParameter (MoonforgeProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (id));
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Source 1 holds GRUBWELL at its knob defaults, every other slot is empty and the
    // envelope is quick, so notes sound right away.
    inline void setUpGrubwell (MoonforgeProcessor& processor)
    {
        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            setParameter (processor, getTypeParameterId (slot), slot == 0 ? (float) modules::kGrubwell : 0.0f);
            setParameter (processor, getInParameterId (slot), slot == 0 ? 1.0f : 0.0f);
        }

        const auto& grubwell = *findModule (ModuleFamily::source, modules::kGrubwell);

        for (int k = 0; k < grubwell.knobCount; ++k)
            setParameter (processor, getKnobParameterId (0, k), (float) grubwell.knobs[k].defaultValue);
    }

    // Puts a module into a rack slot (0-based) with its knobs at their defaults.
    inline void setSlotModule (MoonforgeProcessor& processor, int slot, int module)
    {
        setParameter (processor, getTypeParameterId (slot), (float) module);
        setParameter (processor, getInParameterId (slot), 1.0f);
        const auto* spec = findModule (modules::familyOfSlot (slot), module);
        for (int k = 0; k < kKnobsPerSlot; ++k)
            setParameter (processor, getKnobParameterId (slot, k),
                          k < spec->knobCount ? (float) spec->knobs[k].defaultValue : 0.0f);
    }

    inline std::unique_ptr<MoonforgeProcessor> makeProcessor (bool stereo = true)
    {
        auto processor = std::make_unique<MoonforgeProcessor>();
        setUpGrubwell (*processor);

        if (! stereo)
        {
            auto layout = processor->getBusesLayout();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
            processor->setBusesLayout (layout);
        }

        processor->prepareToPlay (kRate, 512);
        return processor;
    }

    struct Event
    {
        int sample;
        juce::MidiMessage message;
    };

    // Renders `length` samples through the processor in host blocks of blockSize,
    // each event placed at its sample within the block it falls in.
    inline juce::AudioBuffer<float> render (MoonforgeProcessor& processor, const std::vector<Event>& events,
                                            int length, int blockSize, int channels = 2)
    {
        juce::AudioBuffer<float> out (channels, length);
        juce::AudioBuffer<float> block (channels, blockSize);

        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
            juce::MidiBuffer midi;

            for (const auto& event : events)
                if (event.sample >= start && event.sample < start + n)
                    midi.addEvent (event.message, event.sample - start);

            processor.processBlock (view, midi);

            for (int c = 0; c < channels; ++c)
                out.copyFrom (c, start, view, c, 0, n);
        }

        return out;
    }

    inline juce::MidiMessage noteOn (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
    inline juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }

    // Renders count samples of the processor's engine on its own control grid, as the
    // sequencer does between events; without buffers, into scratch ones.
    inline void renderEngine (MoonforgeProcessor& processor, int count, float* left = nullptr, float* right = nullptr)
    {
        std::vector<float> scratchLeft ((size_t) count), scratchRight ((size_t) count);
        processor.engine.render (left != nullptr ? left : scratchLeft.data(),
                                 right != nullptr ? right : scratchRight.data(), count);
    }

    inline void applyParameters (MoonforgeProcessor& processor)
    {
        processor.engine.applySnapshot (processor.makeEngineSnapshot());
    }
}

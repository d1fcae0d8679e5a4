#pragma once

#include "ParameterIds.h"
#include "PluginProcessor.h"

// Small helpers for tests that drive a processor through its parameters.
namespace probe
{
    inline float value (MoonforgeProcessor& processor, const juce::String& id)
    {
        auto* raw = processor.parameters.getRawParameterValue (id);
        jassert (raw != nullptr);
        return raw != nullptr ? raw->load() : 0.0f;
    }

    inline juce::String knobId (int slot, int knob) { return getKnobParameterId (slot, knob); }

    // The preset bookkeeping set one field at a time, as the code under test would
    // have left it.
    inline void setFactoryIndex (MoonforgeProcessor& processor, int index)
    {
        auto bookkeeping = processor.getPresetBookkeeping();
        bookkeeping.factoryIndex = index;
        processor.presetKeeper.setBookkeeping (bookkeeping);
    }

    inline void setPresetName (MoonforgeProcessor& processor, const juce::String& name)
    {
        auto bookkeeping = processor.getPresetBookkeeping();
        bookkeeping.presetName = name;
        processor.presetKeeper.setBookkeeping (bookkeeping);
    }

    inline void setPackName (MoonforgeProcessor& processor, const juce::String& name)
    {
        auto bookkeeping = processor.getPresetBookkeeping();
        bookkeeping.packName = name;
        processor.presetKeeper.setBookkeeping (bookkeeping);
    }

    inline juce::String memoryText (MoonforgeProcessor& processor, const juce::String& key)
    {
        return processor.parameters.state.getChildWithName ("MEMORY").getProperty (key).toString();
    }

    // Counts the change gestures and value changes a processor reports to its host.
    struct GestureCounter : juce::AudioProcessorListener
    {
        explicit GestureCounter (MoonforgeProcessor& p) : processor (p) { processor.addListener (this); }
        ~GestureCounter() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

        MoonforgeProcessor& processor;
        int changes = 0, begins = 0, ends = 0;
    };
}

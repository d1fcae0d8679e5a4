#pragma once

#include "PluginProcessor.h"

#include <cmath>

namespace facetest
{
    // What the rack sounds like as it stands: one note held for 40 blocks of 512 samples
    // at 48 kHz from a fresh start, its RMS over both channels. The face host renders its
    // own processor with it and a test the state read back from the host, so the two can
    // be compared.
    inline double renderNoteRms (MoonforgeProcessor& processor)
    {
        constexpr int blocks = 40, samples = 512;
        processor.prepareToPlay (48000.0, samples);
        juce::AudioBuffer<float> buffer (2, samples);
        double sum = 0.0;
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < samples; ++i)
                    sum += (double) buffer.getSample (channel, i) * (double) buffer.getSample (channel, i);
        }
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        buffer.clear();
        processor.processBlock (buffer, off);
        return std::sqrt (sum / (double) (blocks * samples * buffer.getNumChannels()));
    }
}

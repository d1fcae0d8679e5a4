#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// MIDI the host plays by itself, time stamps in samples.
namespace phrases
{
    // Two bars of chords under a short melody: enough to hear the default sound.
    juce::MidiMessageSequence demo (double sampleRate, double tempo);

    // count notes struck together at the start and held; count may exceed the voices.
    juce::MidiMessageSequence heldNotes (int count);
}

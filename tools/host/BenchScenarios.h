#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <utility>
#include <vector>

// A parameter value set between two blocks, at the first block boundary at or after a
// time in seconds from the start.
struct BenchChange
{
    double seconds;
    juce::String id;
    juce::String value;
};

// A measured situation: parameter values to set on a fresh instance, then the MIDI it
// plays (time stamps in samples) and the parameter changes made while it plays, in time
// order. New situations are added to the list in BenchScenarios.cpp and the bench
// command runs them by name.
struct BenchScenario
{
    juce::String name;
    juce::String description;
    std::vector<std::pair<juce::String, juce::String>> parameterValues;
    std::function<juce::MidiMessageSequence (double sampleRate)> midi;
    std::vector<BenchChange> changes {};
};

const std::vector<BenchScenario>& benchScenarios();

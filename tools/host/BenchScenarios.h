#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <optional>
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

// A measured situation. A fresh instance of the instrument is given the patch (lines
// of the factory preset language, after the factory preset when one is named) and
// the parameter values, then plays the MIDI (time stamps in samples) with the
// parameter changes made while it plays, in time order. Scenarios shared with other
// plug-ins are played by every plug-in in the run, each on its own default sound; the
// others need the instrument's own patch. New situations are added to the list in
// BenchScenarios.cpp and the bench command runs them by name.
struct BenchScenario
{
    juce::String name;
    juce::String description;
    bool sharedWithPeers = false;
    int factoryPreset = -1;
    juce::StringArray patch;
    std::vector<std::pair<juce::String, juce::String>> parameterValues;
    // The voices a scenario shared with peers plays: it sets the instrument's Voices
    // (among parameterValues) and a peer's voice count where the peer has one; 0 sets none.
    int voices = 0;
    double sampleRate = 0.0;   // 0: the run's rate
    std::function<juce::MidiMessageSequence (double sampleRate)> midi;
    std::vector<BenchChange> changes {};
};

const std::vector<BenchScenario>& benchScenarios();

// The name that selects every factory preset at once, and those scenarios: one per
// preset of the library, in library order, each holding as many notes as it plays
// voices (8, as the group's first figures are taken, or kPresetVoicesFull).
extern const char* const kPresetGroupName;
constexpr int kPresetVoices = 8;
constexpr int kPresetVoicesFull = 16;
std::vector<BenchScenario> presetScenarios (int voices = kPresetVoices);

// One factory preset's scenario of that group, run alone: the preset found by its index
// in the library, by its scenario name ("preset N Name", or just "preset N"), or by its
// name (exact first, then without regard to case). None when nothing matches.
std::optional<BenchScenario> presetScenario (const juce::String& wanted, int voices = kPresetVoices);

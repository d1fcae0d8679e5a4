#include "PluginProcessor.h"

// Placeholder layout: ids, kinds, ranges and defaults only.
juce::AudioProcessorValueTreeState::ParameterLayout MoonforgeProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    auto pid = [] (const juce::String& id) { return juce::ParameterID { id, 1 }; };
    auto addFloat = [&] (const juce::String& id, float lo, float hi, float def)
    { layout.add (std::make_unique<juce::AudioParameterFloat> (pid (id), id, juce::NormalisableRange<float> (lo, hi), def)); };
    auto addInt = [&] (const juce::String& id, int lo, int hi, int def)
    { layout.add (std::make_unique<juce::AudioParameterInt> (pid (id), id, lo, hi, def)); };
    auto addChoice = [&] (const juce::String& id, juce::StringArray choices, int def)
    { layout.add (std::make_unique<juce::AudioParameterChoice> (pid (id), id, choices, def)); };

    for (int n = 1; n <= kNumSlots; ++n)
    {
        addInt ("s" + juce::String (n) + "_type", 0, 31, 0);
        for (int k = 1; k <= 8; ++k)
            addFloat ("s" + juce::String (n) + "_k" + juce::String (k), 0.0f, 1.0f, 0.5f);
    }
    for (int n = 1; n <= kNumRoutes; ++n)
    {
        addInt ("r" + juce::String (n) + "_src", 0, 9, 0);
        addInt ("r" + juce::String (n) + "_dst", 0, 98, 0);
        addFloat ("r" + juce::String (n) + "_amt", -1.0f, 1.0f, 0.0f);
    }
    addFloat ("input", -24.0f, 12.0f, 0.0f);
    addFloat ("output", -60.0f, 6.0f, 0.0f);
    addChoice ("mode", { "Poly", "Mono", "Legato" }, 0);
    addInt ("voices", 1, 16, 8);
    addFloat ("glide", 0.0f, 2000.0f, 0.0f);
    addInt ("bend", 0, 24, 2);
    addChoice ("filter_routing", { "Serial", "Parallel" }, 0);
    addFloat ("amp_a", 0.5f, 10000.0f, 5.0f);
    addFloat ("amp_d", 1.0f, 20000.0f, 300.0f);
    addFloat ("amp_s", 0.0f, 1.0f, 0.8f);
    addFloat ("amp_r", 1.0f, 20000.0f, 250.0f);
    addFloat ("amp_vel", 0.0f, 1.0f, 0.5f);
    addChoice ("seq_on", { "Off", "On" }, 0);
    addChoice ("seq_rate", { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" }, 3);
    addInt ("seq_steps", 1, 16, 16);
    addFloat ("seq_swing", 0.0f, 1.0f, 0.0f);
    addFloat ("seq_gate", 0.05f, 1.0f, 0.5f);
    addChoice ("seq_latch", { "Off", "On" }, 0);
    for (int n = 1; n <= kNumSteps; ++n)
    {
        addChoice ("q" + juce::String (n) + "_on", { "Off", "On" }, 1);
        addInt ("q" + juce::String (n) + "_pitch", -24, 24, 0);
        addChoice ("q" + juce::String (n) + "_acc", { "Off", "On" }, 0);
        addChoice ("q" + juce::String (n) + "_slide", { "Off", "On" }, 0);
    }
    for (int n = 1; n <= kNumSlots; ++n)
        addChoice ("s" + juce::String (n) + "_in", { "Off", "On" }, n <= 3 ? 1 : 0);
    addChoice ("seq_arp", { "Off", "Played", "Up", "Down", "Up-Down", "Random" }, 0);
    return layout;
}

juce::String MoonforgeProcessor::getKnobValueText (int, int, float) const { return "-"; }

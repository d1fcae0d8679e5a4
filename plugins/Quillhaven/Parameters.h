#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MoonforgeProcessor;

// Parameter ids. Slots and knobs count from 0 here and from 1 in the ids; the
// arguments are not limited.
juce::String getTypeParameterId (int slot);
juce::String getKnobParameterId (int slot, int knob);

// A range whose value is min * (max / min)^p at position p: equal travel gives equal
// ratios, as a time or frequency control should.
juce::NormalisableRange<float> logRange (float minimum, float maximum);

// Appends a switch: a choice parameter "Off", "On".
void addOnOffParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                        const juce::String& name, int defaultIndex);

// Value texts: each takes the value in the parameter's own units.
juce::String millisecondsToText (float milliseconds);
juce::String decibelsToText (float decibels);
juce::String outputGainToText (float decibels);
juce::String fractionToPercentText (float fraction);
juce::String routeDepthToText (float depth);
juce::String routeSourceToText (int source);
juce::String bendRangeToText (int semitones);
juce::String stepPitchToText (int semitones);

// Typed texts back to values in the parameter's own units; the parameter then
// clamps and snaps them into its range.
float textToMilliseconds (const juce::String& text);
float percentTextToFraction (const juce::String& text);
float textToOutputGain (const juce::String& text);
int textToStepPitch (const juce::String& text);
int textToModuleIndex (int slot, const juce::String& text);
float textToKnobValue (const MoonforgeProcessor& processor, int slot, int knob, const juce::String& text);

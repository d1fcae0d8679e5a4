#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

struct ModuleSpec;

// What the parameter texts ask of the rack: a slot knob's unit, and the name of a
// route's destination, depend on the module the slot holds at the time.
struct RackTexts
{
    std::function<juce::String (int slot, int knob, float value)> knobText;
    std::function<float (int slot, int knob, const juce::String& text)> knobValue;
    std::function<juce::String (int destination)> destinationName;
};

// The parameter layout in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const RackTexts& rack);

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
// A slot knob's text for the module in the slot (null for none: "-").
juce::String knobValueToText (const ModuleSpec* module, int knob, float value, double sampleRate);

// Typed texts back to values in the parameter's own units; the parameter then
// clamps and snaps them into its range.
float textToMilliseconds (const juce::String& text);
float percentTextToFraction (const juce::String& text);
float textToOutputGain (const juce::String& text);
int textToStepPitch (const juce::String& text);
int textToModuleIndex (int slot, const juce::String& text);
// A typed slot knob text to its normalised position; without a module (or past its
// knobs) the number is taken as the position itself.
float textToKnobValue (const ModuleSpec* module, int knob, const juce::String& text, double sampleRate);

#pragma once

#include "RawParameters.h"
#include "Rack.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The rack model written on the parameters: which module each slot holds, with the
// knob memory that brings a module's knobs back when it returns to its slot, and the
// sixteen routes. Queries read the atomic raw values; every edit goes through
// setParameterValue, so each change reaches the host as one complete gesture and the
// audio thread takes it at its next block. Edits run on the message thread (or
// wherever the host restores a preset); the knob memory is touched only under the
// state lock, which a host's state calls on another thread also take.
class RackModel
{
public:
    // Only references are kept: the parameter tree may still be under construction
    // (its parameter texts already ask for slot modules then, and get the home modules).
    RackModel (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
                const RawParameters& raw, juce::CriticalSection& stateLock);

    // Queries.
    int getSlotModule (int slot) const;
    Route getRoute (int index) const;
    int findRoute (int source, int destination) const;
    bool isDestinationValid (int destination) const;
    bool isRouteValid (int source, int destination) const;
    bool isRouteLoose (int index) const;
    juce::Array<int> getValidDestinations (int source) const;
    juce::String getDestinationName (int destination) const;
    juce::String describeRoute (int index) const;
    // The value text of a slot knob for the module the slot holds now; "-" where it has
    // no such knob.
    juce::String getKnobValueText (int slot, int knob, float value) const;
    // A typed knob text back to a normalised position, in the knob's own unit.
    float knobValueFromText (int slot, int knob, const juce::String& text) const;

    // Edits.
    void setParameterValue (const juce::String& id, float value);
    void setSlotModule (int slot, int module);
    void swapSlots (int a, int b);
    int addRoute (int source, int destination, float depth);
    void setRoute (int index, int source, int destination, float depth);
    void setRouteDestination (int index, int destination);
    void setRouteDepth (int index, float depth);
    void clearRoute (int index);
    // Sets a knob of the slot's current module from a value in the knob's own unit.
    void setKnobRealValue (int slot, int knob, double value);

private:
    const ModuleSpec* currentModule (int slot) const;

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    const RawParameters& raw;
    juce::CriticalSection& stateLock;
};

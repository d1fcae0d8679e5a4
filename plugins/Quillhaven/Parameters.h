#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// TEMPORARY stand-in until the parameter layout lands: the two id helpers only.
juce::String getTypeParameterId (int slot);
juce::String getKnobParameterId (int slot, int knob);

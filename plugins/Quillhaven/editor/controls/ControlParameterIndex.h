#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Tells the host which parameter a control edits: the control keeps the parameter's index
// in the property the editor base answers the host from. Nothing for a missing parameter
// or one without an index.
void setControlParameterIndex (juce::Component& control, const juce::RangedAudioParameter* parameter);

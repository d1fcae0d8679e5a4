/*
 * Builds the ids of the slot, route and step parameters and the keys of the knob memory, with one
 * helper doing the shift from counting at 0 to counting at 1.
 */
#include "ParameterIds.h"

namespace
{
    juce::String numbered (const char* prefix, int index, const char* suffix)
    {
        return prefix + juce::String (index + 1) + suffix;
    }
}

juce::String getTypeParameterId (int slot) { return numbered ("s", slot, "_type"); }
juce::String getInParameterId (int slot) { return numbered ("s", slot, "_in"); }
// The helper shifts only the slot, so the knob is shifted here: slot 2, knob 0 gives "s3_k1".
juce::String getKnobParameterId (int slot, int knob) { return numbered ("s", slot, "_k") + juce::String (knob + 1); }

juce::String getRouteSourceParameterId (int route) { return numbered ("r", route, "_src"); }
juce::String getRouteDestinationParameterId (int route) { return numbered ("r", route, "_dst"); }
juce::String getRouteDepthParameterId (int route) { return numbered ("r", route, "_amt"); }

juce::String getStepGateParameterId (int step) { return numbered ("q", step, "_on"); }
juce::String getStepPitchParameterId (int step) { return numbered ("q", step, "_pitch"); }
juce::String getStepAccentParameterId (int step) { return numbered ("q", step, "_acc"); }
juce::String getStepSlideParameterId (int step) { return numbered ("q", step, "_slide"); }

// Unlike the slot, the module index goes in unshifted: slot 0, module 3 gives "s1_t3".
juce::String getKnobMemoryKey (int slot, int module) { return numbered ("s", slot, "_t") + juce::String (module); }

#include "PluginProcessor.h"

int MoonforgeProcessor::getSlotModule (int) const { return 0; }

juce::String MoonforgeProcessor::getModuleDisplayName (int, int) const { return "Blank plate"; }

juce::String MoonforgeProcessor::getDestinationName (int) const { return "None"; }

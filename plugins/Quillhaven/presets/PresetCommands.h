#pragma once

#include <juce_core/juce_core.h>

class MoonforgeProcessor;

// Performs one command line of the factory preset language, given as its tokens,
// or ignores the line when it names no command, has the wrong number of tokens or
// names no valid target.
void runPresetCommand (MoonforgeProcessor& processor, const juce::StringArray& tokens);

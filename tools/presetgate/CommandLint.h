#pragma once

#include <juce_core/juce_core.h>

class MoonforgeProcessor;

// Runs a factory preset's command text line by line on a processor, as the command
// runner does, and before each line reports whether the runner would skip it as
// malformed or have to clamp its values: an unknown command, a wrong token count, a
// slot, knob, route or step out of range, a module key of another family, a knob
// the slot's module does not have, a route the rack cannot carry, a parameter id
// that names nothing, a value outside its range. The rack each line sees is the one
// the lines before it built.
juce::StringArray lintPresetText (MoonforgeProcessor& processor, const char* text, int length);

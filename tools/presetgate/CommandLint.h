#pragma once

#include <juce_core/juce_core.h>

class MoonforgeProcessor;

// Reads a factory preset's command text as the command runner will, line by line,
// and reports every command line the runner would skip as malformed or whose
// values it would have to clamp: an unknown command, a wrong token count, a slot,
// knob, route or step out of range, a module key of another family, a knob the
// slot's module does not have, a route to a knob that is not there or that its
// source may not reach, a parameter id that names nothing, a value outside its
// range. The rack is followed through the "put" lines, as the runner follows it.
juce::StringArray lintPresetText (const MoonforgeProcessor& processor, const char* text, int length);

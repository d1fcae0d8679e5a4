#pragma once

#include <juce_core/juce_core.h>

class RackModel;

// Performs one command line of the factory preset language, given as its tokens,
// or ignores the line when it names no command, has the wrong number of tokens or
// names no valid target.
void runPresetCommand (RackModel& rack, const juce::StringArray& tokens);

// The words of a command line, as the runner reads them; the library's generator and
// quality gate read them the same way.
// The module a "put" key names for a slot: 0 for "blank", -1 when the key names no
// module of the slot's family.
int moduleForKey (int slot, const juce::String& key);

// The route source 1..9 a "route" key names, or 0 when it names none.
int routeSourceForKey (const juce::String& key);

// The destination a "route" token names: 97 for "pitch", 98 for "volume", 1..96 for
// slot "." knob, 0 when it names none.
int routeDestinationFor (const juce::String& token);

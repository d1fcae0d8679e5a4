#pragma once

#include "engine/ModuleCatalogue.h"

#include <juce_core/juce_core.h>

#include <vector>

// The words the face names its slots, families, modules and their art with. Slot names
// and families are the core's (Rack.h); module names, knob names and choice labels are
// the catalogue's. Art keys are built from these words; a key without art draws nothing.
// Constant data and functions without state; the art generator reads the same words.

// The layout key of a slot's plate rectangle: "slot" + its name in camel case
// ("slotSource1", "slotShaper", "slotFx3"); empty outside 0..11.
juce::String slotLayoutKey (int slot);

// By ModuleFamily code; "" (or an empty key) for any other value.
const char* familyName (int family);        // "source", "shaper", ...
const char* familyTitle (int family);       // "SOURCES", "SHAPERS", ...
const char* plateSizeWord (int family);     // "Wide", "Standard", "Standard", "Narrow", "Effect"
juce::String blankPlateArt (int family);    // "moduleBlank" + size word
juce::String partMissingArt (int family);   // "modulePartMissing" + size word
// What bypassing a module of the family does, for the help text of its In key.
const char* familyBypassPhrase (int family);

// The catalogue names of a family's modules in the parts drawer's order, which is not
// always the catalogue's (look a module's number up by name). Any family outside 1..4
// gives the sources.
const std::vector<const char*>& familyModules (int family);

// The words of a text run together, each capitalised: tokens split at spaces and
// slashes, empty ones skipped ("Step 1" gives "Step1", "  a//b " gives "AB").
juce::String camelCaseWords (const juce::String& text);

// The word a module's art is named after: its catalogue name in camel case, except for
// three modules whose art keeps an older name (an exact, case-sensitive match).
juce::String moduleArtWord (const juce::String& moduleName);

// "module" + the module's art word: the plate's art key ("moduleGrubwell").
juce::String moduleArtKey (const ModuleSpec& module);

// The word a choice label's lamp art is named after: the sync lengths have words of their
// own ("1/4T" gives "QuarterT"), every other label its camel case ("LP" gives "Lp").
juce::String labelArtWord (const juce::String& label);

// Appended to the help text of every knob that a double-click returns to its default.
inline constexpr const char* kDoubleClickResetHelp = " Double-click to reset.";

#pragma once

#include "engine/ModuleCatalogue.h"
#include "engine/EngineSnapshot.h"

#include <juce_core/juce_core.h>

// The rack's fixed vocabulary: what each of the twelve slots is called, which family
// of modules it takes and which module it holds in a fresh instrument, and the names
// of modules and route sources. Slots count from 0 here and from 1 in parameter ids.

// The ModuleFamily code of a slot's family; -1 for a slot outside 0..11, which
// findModule then answers with no module.
int getSlotFamily (int slot) noexcept;

// "Source 1" .. "FX 3"; an empty text for a slot outside 0..11.
const char* getSlotName (int slot) noexcept;

// The module a slot holds by default (0 is the blank plate).
int getHomeModule (int slot) noexcept;

bool isSourceSlot (int slot) noexcept;

// The catalogue record of a module as it would sit in this slot, or nullptr for the
// blank plate and for a module number the slot's family does not have.
const ModuleSpec* findSlotModule (int slot, int module) noexcept;

// A slot's type parameter holds 0..31, more than any family has modules; a number
// the family does not know is an unknown part and sounds like a blank plate.
constexpr int kMaxModuleIndex = 31;

// "Blank plate" for module 0, the catalogue name and title ("GRUBWELL Saw Pit") for a
// module of the slot's family, "Unknown part N" otherwise.
juce::String getModuleDisplayName (int slot, int module);

// "None", "Mod 1" .. "Random" for the route sources 0..9; "None" past them.
juce::String getRouteSourceName (int source);

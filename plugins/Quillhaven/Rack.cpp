/*
 * Answers questions about slots, modules and route sources from two constant tables and the module
 * catalogue. Nothing here changes after start-up, and a number out of range gets a neutral answer
 * instead of an array access. Module lookups first turn the slot into its family through
 * getSlotFamily, then ask the catalogue for the number within that family.
 */
#include "Rack.h"

#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"

namespace
{
    struct SlotInfo
    {
        const char* name;
        int homeModule;
    };

    // A fresh rack plays: one saw into the filter, with an LFO and a chorus ready.
    constexpr SlotInfo kSlots[kNumSlots] = {
        { "Source 1", modules::kGrubwell },
        { "Source 2", modules::kBlank },
        { "Source 3", modules::kBlank },
        { "Shaper", modules::kBlank },
        { "Filter 1", modules::kSlurridge },
        { "Filter 2", modules::kBlank },
        { "Mod 1", modules::kTickleback },
        { "Mod 2", modules::kBlank },
        { "Mod 3", modules::kBlank },
        { "FX 1", modules::kPaddlewake },
        { "FX 2", modules::kBlank },
        { "FX 3", modules::kBlank },
    };

    constexpr const char* kSourceNames[kNumRouteSources] = {
        "None", "Mod 1", "Mod 2", "Mod 3", "Amp Env", "Velocity", "Key", "Mod Wheel", "Aftertouch", "Random"
    };

    bool isSlot (int slot) noexcept { return slot >= 0 && slot < kNumSlots; }
}

//==============================================================================
// Rack vocabulary

int getSlotFamily (int slot) noexcept
{
    // An int rather than a ModuleFamily, because -1 has to stand for no family.
    return isSlot (slot) ? (int) modules::familyOfSlot (slot) : -1;
}

const char* getSlotName (int slot) noexcept
{
    return isSlot (slot) ? kSlots[slot].name : "";
}

int getHomeModule (int slot) noexcept
{
    return isSlot (slot) ? kSlots[slot].homeModule : 0;
}

bool isSourceSlot (int slot) noexcept
{
    return getSlotFamily (slot) == (int) ModuleFamily::source;
}

const ModuleSpec* findSlotModule (int slot, int module) noexcept
{
    // A module number counts within a family, so the slot decides which module it means.
    return findModule (getSlotFamily (slot), module);
}

juce::String getModuleDisplayName (int slot, int module)
{
    // Tested before the slot is looked at, so module 0 reads as blank even for a slot out of
    // range.
    if (module == 0)
        return "Blank plate";

    if (const auto* spec = findSlotModule (slot, module))
        return juce::String (spec->name) + " " + spec->title;

    return "Unknown part " + juce::String (module);
}

juce::String getRouteSourceName (int source)
{
    return source >= 0 && source < kNumRouteSources ? kSourceNames[source] : kSourceNames[0];
}

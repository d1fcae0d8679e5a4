#include "Rack.h"

namespace
{
    struct SlotInfo
    {
        const char* name;
        ModuleFamily family;
        int homeModule;
    };

    // A fresh rack plays: one saw into the filter, with an LFO and a chorus ready.
    constexpr SlotInfo kSlots[kNumSlots] = {
        { "Source 1", ModuleFamily::source, 1 },    // GRUBWELL
        { "Source 2", ModuleFamily::source, 0 },
        { "Source 3", ModuleFamily::source, 0 },
        { "Shaper", ModuleFamily::shaper, 0 },
        { "Filter 1", ModuleFamily::filter, 1 },    // SLURRIDGE
        { "Filter 2", ModuleFamily::filter, 0 },
        { "Mod 1", ModuleFamily::modulator, 1 },    // TICKLEBACK
        { "Mod 2", ModuleFamily::modulator, 0 },
        { "Mod 3", ModuleFamily::modulator, 0 },
        { "FX 1", ModuleFamily::effect, 1 },        // PADDLEWAKE
        { "FX 2", ModuleFamily::effect, 0 },
        { "FX 3", ModuleFamily::effect, 0 },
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
    return isSlot (slot) ? (int) kSlots[slot].family : -1;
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
    return findModule (getSlotFamily (slot), module);
}

juce::String getModuleDisplayName (int slot, int module)
{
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

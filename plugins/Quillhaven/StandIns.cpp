// TEMPORARY stand-ins for the module catalogue and the rack vocabulary, until they
// land from the parameter layout work. Generic knobs: linear 0..1, default 0.5.
#include "ModuleCatalogue.h"
#include "Parameters.h"
#include "Rack.h"

#include <algorithm>

namespace
{
    constexpr int kFamilyOfSlot[kNumSlots] = { 0, 0, 0, 1, 2, 2, 3, 3, 3, 4, 4, 4 };
    constexpr int kHomeOfSlot[kNumSlots] = { 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0 };
    const char* const kNamesOfSlots[kNumSlots] = { "Source 1", "Source 2", "Source 3", "Shaper", "Filter 1", "Filter 2",
                                                   "Mod 1", "Mod 2", "Mod 3", "FX 1", "FX 2", "FX 3" };
    // Rows are families and columns are modules. Shorter rows are filled up with zeros, which are
    // not read because kModuleCounts limits each row: family 1 stops after its two entries.
    constexpr int kKnobCounts[5][5] = { { 8, 8, 7, 7, 5 }, { 4, 4 }, { 5, 5, 4, 5 }, { 6, 5, 4, 6 }, { 5, 6, 4 } };
    constexpr int kModuleCounts[5] = { 5, 2, 4, 4, 3 };

    struct StandInTable
    {
        ModuleSpec specs[5][5];

        StandInTable()
        {
            for (int f = 0; f < 5; ++f)
                for (int i = 0; i < kModuleCounts[f]; ++i)
                {
                    auto& spec = specs[f][i];
                    // Module numbers start at 1, since 0 stands for an empty slot; findModule()
                    // takes the 1 off again.
                    spec.index = i + 1;
                    spec.name = "MODULE";
                    spec.title = "Stand-in";
                    spec.knobCount = kKnobCounts[f][i];

                    for (int k = 0; k < spec.knobCount; ++k)
                        spec.knobs[k] = KnobSpec { "Knob", KnobUnit::percent, KnobCurve::linear, 0.0, 1.0, 0.5, nullptr, 0, "" };
                }
        }
    };

    const StandInTable& table()
    {
        // Built on the first call. C++ guards a local static against two threads building it at
        // once, and the table is const and lives until exit, so pointers from findModule() stay
        // valid.
        static const StandInTable instance;
        return instance;
    }
}

const ModuleSpec* findModule (int family, int index) noexcept
{
    // Family 1 has two modules, so indices 1 and 2 are found while 0 and 3 give null. The -1 that
    // getSlotFamily() returns for a bad slot ends here too.
    if (family < 0 || family > 4 || index <= 0 || index > kModuleCounts[family])
        return nullptr;

    return &table().specs[family][index - 1];
}

const ModuleSpec* findModule (ModuleFamily family, int index) noexcept { return findModule ((int) family, index); }

double unmapKnob (const KnobSpec& knob, double real) noexcept
{
    // On a range of 20 to 220 a real value of 70 gives 0.25. The test is written as p > 0.0 so
    // that a NaN fails it and gives 0.
    const double p = (real - knob.minimum) / (knob.maximum - knob.minimum);
    return p > 0.0 ? std::min (p, 1.0) : 0.0;
}

int getSlotFamily (int slot) noexcept { return slot >= 0 && slot < kNumSlots ? kFamilyOfSlot[slot] : -1; }
const char* getSlotName (int slot) noexcept { return slot >= 0 && slot < kNumSlots ? kNamesOfSlots[slot] : ""; }
int getHomeModule (int slot) noexcept { return slot >= 0 && slot < kNumSlots ? kHomeOfSlot[slot] : 0; }
bool isSourceSlot (int slot) noexcept { return getSlotFamily (slot) == 0; }
const ModuleSpec* findSlotModule (int slot, int module) noexcept { return findModule (getSlotFamily (slot), module); }

// Ids count from 1 while slots and knobs count from 0: slot 0 has "s1_type", and its knob 2 has
// "s1_k3".
juce::String getTypeParameterId (int slot) { return "s" + juce::String (slot + 1) + "_type"; }
juce::String getKnobParameterId (int slot, int knob) { return "s" + juce::String (slot + 1) + "_k" + juce::String (knob + 1); }

#pragma once

// The words of the factory preset command language that the generator writes and
// the quality gate checks: the "put" module keys, the route source keys and the
// rack's slot families and home modules.
namespace presetwords
{
    constexpr int kNumSlots = 12;
    constexpr int kSlotFamilies[kNumSlots] = { 0, 0, 0, 1, 2, 2, 3, 3, 3, 4, 4, 4 };
    constexpr int kHomeModules[kNumSlots] = { 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0 };

    struct ModuleKey
    {
        const char* key;
        int family;
        int index;
    };

    // One key per module; the runner also takes "stairpot" for STOOPHOP, which the
    // library never writes.
    constexpr ModuleKey kModuleKeys[] = {
        { "grubwell", 0, 1 }, { "mothpane", 0, 2 }, { "sprockle", 0, 3 }, { "twangery", 0, 4 }, { "sootbin", 0, 5 },
        { "kettlebane", 1, 1 }, { "creasemonger", 1, 2 },
        { "slurridge", 2, 1 }, { "sogbottom", 2, 2 }, { "gobmouth", 2, 3 }, { "combwallop", 2, 4 },
        { "tickleback", 3, 1 }, { "slumpworks", 3, 2 }, { "dicemold", 3, 3 }, { "stoophop", 3, 4 },
        { "wobblejar", 4, 1 }, { "dripple", 4, 2 }, { "cavepudding", 4, 3 },
    };

    // Route sources 1..9 in order.
    constexpr const char* kRouteSources[] = { "mod1", "mod2", "mod3", "ampenv", "velocity", "key", "wheel", "aftertouch", "random" };
    constexpr int kModWheelSource = 7;
    constexpr int kAftertouchSource = 8;
    constexpr int kFirstEffectSlot = 9;
}

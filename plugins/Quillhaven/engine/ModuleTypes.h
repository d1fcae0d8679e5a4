#pragma once

#include "EngineSnapshot.h"
#include "ModuleCatalogue.h"

// The module numbers within each family, as the slot type parameters hold them (0 is
// the blank plate), and the family of each slot.
namespace modules
{
    constexpr int kBlank = 0;

    // Sources
    constexpr int kGrubwell = 1;
    constexpr int kMothpane = 2;
    constexpr int kSprockle = 3;
    constexpr int kTwangery = 4;
    constexpr int kSootbin = 5;

    // Shapers
    constexpr int kMallardent = 1;
    constexpr int kCreasemonger = 2;

    // Filters
    constexpr int kSlurridge = 1;
    constexpr int kSogbottom = 2;
    constexpr int kGobmouth = 3;
    constexpr int kCombwallop = 4;

    // Modulators
    constexpr int kTickleback = 1;
    constexpr int kEidersag = 2;
    constexpr int kDicemold = 3;
    constexpr int kStoophop = 4;

    // Effects
    constexpr int kPaddlewake = 1;
    constexpr int kDripple = 2;
    constexpr int kCavepudding = 3;

    constexpr int kNumSourceSlots = 3;
    constexpr int kNumFilterSlots = 2;
    constexpr int kNumModSlots = 3;
    constexpr int kNumEffectSlots = 3;

    // The family of a slot 0..11.
    constexpr ModuleFamily familyOfSlot (int slot)
    {
        return slot < kShaperSlot        ? ModuleFamily::source
             : slot < kFirstFilterSlot   ? ModuleFamily::shaper
             : slot < kFirstModSlot      ? ModuleFamily::filter
             : slot < kFirstEffectSlot   ? ModuleFamily::modulator
                                         : ModuleFamily::effect;
    }
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Beats per cycle of a tempo-synced rate, by the Sync knob's index (0 is Off):
// 4 bars, 2 bars, 1 bar, 1/2, 1/4, 1/8, 1/16, 1/32, 1/4T, 1/8T, 1/16T.
constexpr int kNumSyncChoices = 12;
constexpr double kSyncBeats[kNumSyncChoices] { 0.0, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125,
                                               2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0 };

#pragma once

#include "EngineSnapshot.h"

// The constant catalogue of the eighteen rack modules and the conversions between a
// knob's stored position (normalised 0..1) and its real value in the knob's unit.
// Everything here reads constant data only: it allocates nothing, takes no lock and
// may run on any thread, the audio thread included (findModule, mapKnob).

// The family of a slot; a module is known by (family, index within the family).
enum class ModuleFamily : int
{
    source = 0,
    shaper = 1,
    filter = 2,
    modulator = 3,
    effect = 4
};

constexpr int kNumModuleFamilies = 5;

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

// Beats per cycle of a tempo-synced rate, by the Sync knob's index (0 is Off):
// 4 bars, 2 bars, 1 bar, 1/2, 1/4, 1/8, 1/16, 1/32, 1/4T, 1/8T, 1/16T.
constexpr int kNumSyncChoices = 12;
constexpr double kSyncBeats[kNumSyncChoices] { 0.0, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125,
                                               2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0 };

// How a knob's real value is written as text.
enum class KnobUnit : int
{
    percent = 0,
    signedPercent = 1,
    hertz = 2,
    rate = 3,
    time = 4, // milliseconds
    octaves = 5,
    cents = 6,
    count = 7,
    decibels = 8,
    degrees = 9,
    choice = 10,
    semitones = 11,
    vowelMorph = 12
};

// How a knob's normalised position maps to its real value.
enum class KnobCurve : int
{
    linear = 0,
    exponential = 1,
    squared = 2,
    stepped = 3
};

struct KnobSpec
{
    const char* name = "";
    KnobUnit unit = KnobUnit::percent;
    KnobCurve curve = KnobCurve::linear;
    double minimum = 0.0;      // real value at position 0
    double maximum = 1.0;      // real value at position 1
    double defaultValue = 0.0; // normalised 0..1
    // Choice knobs only: one label per integer real value from 0 up to maximum.
    const char* const* labels = nullptr;
    int numLabels = 0;
    const char* description = "";
};

constexpr int kMaxKnobsPerModule = 8;

struct ModuleSpec
{
    int index = 0; // 1..n within the family; 0 is the blank plate, which has no record
    const char* name = "";
    const char* title = "";
    const char* blurb = "";
    int knobCount = 0;
    // Entries past knobCount are filler: every reader compares with knobCount first.
    KnobSpec knobs[kMaxKnobsPerModule] {};
};

// Each module's knobs by name, in the order of its catalogue entry (and of the slot's
// knob parameters): module code reads a slot's knobs as knobs[grubwell::level].
// ModuleCatalogue.cpp checks every list against its entry's knob count.

// Sources
namespace grubwell { enum Knob : int { shape, width, octave, fine, unison, detune, sub, level }; }
namespace mothpane { enum Knob : int { table, position, warp, amount, octave, fine, unison, level }; }
namespace sprockle { enum Knob : int { ratio, index, feedback, decay, octave, fine, level }; }
namespace twangery { enum Knob : int { excite, damping, brightness, body, decay, octave, level }; }
namespace sootbin { enum Knob : int { colour, dust, tune, resonance, level }; }

// Shapers
namespace mallardent { enum Knob : int { drive, bias, tone, mix }; }
namespace creasemonger { enum Knob : int { fold, symmetry, smooth, mix }; }

// Filters
namespace slurridge { enum Knob : int { cutoff, resonance, mode, key, drive }; }
namespace sogbottom { enum Knob : int { cutoff, resonance, drive, key, slope }; }
namespace gobmouth { enum Knob : int { vowel, size, resonance, mix }; }
namespace combwallop { enum Knob : int { tune, feedback, damping, key, mix }; }

// Modulators
namespace tickleback { enum Knob : int { shape, rate, sync, retrig, fade, phase }; }
namespace eidersag { enum Knob : int { attack, decay, sustain, release, curve }; }
namespace dicemold { enum Knob : int { rate, smooth, sync, spread }; }
namespace stoophop { enum Knob : int { step1, step2, step3, step4, rate, glide }; }

// Effects
namespace paddlewake { enum Knob : int { rate, depth, width, tone, mix }; }
namespace dripple { enum Knob : int { time, sync, feedback, tone, wobble, mix }; }
namespace cavepudding { enum Knob : int { size, decay, damping, mix }; }

// The module at (family, index), or nullptr for the blank plate and any pair that
// names no module. A plain table lookup, safe on the audio thread.
const ModuleSpec* findModule (int family, int index) noexcept;
const ModuleSpec* findModule (ModuleFamily family, int index) noexcept;

// Number of modules in a family (0 for a family outside 0..4).
int getModuleCount (int family) noexcept;

// Normalised position (clamped to 0..1, NaN reading as 0) to real value.
double mapKnob (const KnobSpec& knob, double normalised) noexcept;

// Real value to normalised position, clamped to 0..1.
double unmapKnob (const KnobSpec& knob, double real) noexcept;

// Writes the knob's text into buffer (at most bufferSize - 1 characters and a
// terminator). A realValue >= 0 is shown as it is; a negative one (or NaN) means
// "none" and the value shown is mapKnob (knob, normalised). Callers give 64 bytes.
void formatKnobValue (const KnobSpec& knob, double normalised, char* buffer, int bufferSize, double realValue) noexcept;

// True for the two Tone knobs whose one-pole filter cannot reach the requested
// corner near the top of the band (MALLARDENT's and PADDLEWAKE's),
// so they show the corner really reached rather than the one asked for.
bool isCappedToneKnob (const ModuleSpec& module, int knob) noexcept;

// The real value to show for a knob at a normalised position.
double knobDisplayValue (const ModuleSpec& module, int knob, double normalised, double sampleRate) noexcept;

// The normalised position to store for a real value the user typed.
double knobValueFromDisplay (const ModuleSpec& module, int knob, double real, double sampleRate) noexcept;

// The half-power frequency that the one-pole low-pass y += a (x - y), set to a
// requested cutoff, really has; averaged adds the two-sample average after it.
double onePoleCornerFrequency (double requestedHz, double sampleRate, bool averaged) noexcept;

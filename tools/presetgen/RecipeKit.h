#pragma once

#include "Recipes.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The sound designer's bench: what every recipe uses to build a rack, set its knobs
// in their own units, route its modulation and finish it for its category.

// Slots.
constexpr int S1 = kFirstSourceSlot, S2 = S1 + 1, S3 = S1 + 2, SH = kShaperSlot, F1 = kFirstFilterSlot, F2 = F1 + 1,
              M1 = kFirstModSlot, M2 = M1 + 1, M3 = M1 + 2, X1 = kFirstEffectSlot, X2 = X1 + 1, X3 = X1 + 2;

// Choice values by name.
namespace choice
{
    // Voice modes.
    constexpr int kPoly = 0, kMono = 1, kLegato = 2;
    // Sequencer step rates and arpeggiator modes.
    constexpr int kQuarter = 0, kEighth = 1, kEighthTriplet = 2, kSixteenth = 3, kSixteenthTriplet = 4, kThirtySecond = 5;
    constexpr int kArpPlayed = 1, kArpUp = 2, kArpDown = 3, kArpUpDown = 4, kArpRandom = 5;
    // Modulator and delay sync: Off, 4 bars, 2 bars, 1 bar, 1/2, 1/4, 1/8, 1/16, 1/32, 1/4T, 1/8T, 1/16T.
    constexpr int kSyncOff = 0, kSyncFourBars = 1, kSyncTwoBars = 2, kSyncBar = 3, kSyncHalf = 4, kSyncQuarter = 5,
                  kSyncEighth = 6, kSyncSixteenth = 7, kSyncThirtySecond = 8, kSyncQuarterTriplet = 9,
                  kSyncEighthTriplet = 10, kSyncSixteenthTriplet = 11;
    // STOOPHOP's rates: 4 bars, 2 bars, 1 bar, 1/2, 1/4, 1/8, 1/16, 1/32, 1/4T, 1/8T, 1/16T.
    constexpr int kStepBar = 2, kStepHalf = 3, kStepQuarter = 4, kStepEighth = 5, kStepSixteenth = 6,
                  kStepThirtySecond = 7, kStepEighthTriplet = 9, kStepSixteenthTriplet = 10;
    // SPROCKLE ratios by index: 0.5, 1, 1.41, 1.5, 2, 2.5, 2.76, 3, 3.5, 4, 5, 6, 7, 8, 9, 11.
    constexpr int kRatioHalf = 0, kRatioOne = 1, kRatio141 = 2, kRatio15 = 3, kRatioTwo = 4, kRatio25 = 5,
                  kRatio276 = 6, kRatioThree = 7, kRatio35 = 8, kRatioFour = 9, kRatioFive = 10, kRatioSix = 11,
                  kRatioSeven = 12, kRatioEight = 13, kRatioNine = 14, kRatioEleven = 15;
    // MOTHPANE tables and warps.
    constexpr int kGlass = 0, kThroat = 1, kPulse = 2, kSaw = 3, kOrgan = 4, kHollow = 5, kBell = 6, kGrowl = 7;
    constexpr int kBend = 0, kMirror = 1, kSync = 2;
    // TWANGERY excitation, SLURRIDGE modes, SOGBOTTOM slopes, TICKLEBACK shapes.
    constexpr int kPluck = 0, kBow = 1, kBlow = 2;
    constexpr int kLowPass = 0, kBandPass = 1, kHighPass = 2, kNotch = 3;
    constexpr int kSlope12 = 0, kSlope24 = 1;
    constexpr int kSine = 0, kTriangle = 1, kRamp = 2, kSquare = 3, kRandom = 4;
    // TICKLEBACK retrigger.
    constexpr int kFree = 0, kNote = 1;
}

// Route sources by their command keys.
namespace from
{
    inline constexpr const char* mod1 = "mod1";
    inline constexpr const char* mod2 = "mod2";
    inline constexpr const char* mod3 = "mod3";
    inline constexpr const char* ampEnv = "ampenv";
    inline constexpr const char* velocity = "velocity";
    inline constexpr const char* key = "key";
    inline constexpr const char* wheel = "wheel";
    inline constexpr const char* aftertouch = "aftertouch";
    inline constexpr const char* random = "random";
}

// A sequencer pattern: one character per step (. rest, n note, a accent, s slide,
// b accent and slide) and a pitch per step in semitones from the held key.
struct Line
{
    std::string steps;
    std::vector<int> pitches;
};

// One preset being built: the writer, the family's design, the preset's own seeded
// generator and style, and which of the family's presets it is.
class Voice
{
public:
    // combination: which of the family's variations this preset takes (see vary).
    Voice (PresetWriter& preset, Design& design, Rng& generator, const RecipeStyle& batchStyle, int presetIndex,
           int familySize, int combination);

    PresetWriter& p;
    Design& d;
    Rng& rng;
    const RecipeStyle& style;
    const int index;
    const int count;

    const std::string& category() const { return p.getCategory(); }
    bool big() const { return style.bigRack; }

    // The family's next way of varying, 0..n-1. Every preset of a family takes its own
    // combination of these, the family's presets spread evenly over all of them, so
    // each way of varying is heard across the family.
    int vary (int n);
    // A value somewhere in lo..hi, different for every preset (a player's touch, not
    // a variation of the family).
    double around (double lo, double hi) { return rng.uniform (lo, hi); }
    template <typename T>
    T oneOf (std::initializer_list<T> items) { return *(items.begin() + rng.range (0, (int) items.size() - 1)); }
    // How many combinations the recipe's ways of varying make.
    int variations() const { return radix; }

    // Naming and describing.
    void nouns (std::initializer_list<const char*> words);
    void adjectives (std::initializer_list<const char*> words);
    void about (const std::string& text) { d.about = text; }
    void audition (const std::string& text) { p.audition (text); }

    // The rack: each slot named gets its module; the home modules of the slots not
    // named are taken out.
    void rack (std::initializer_list<std::pair<int, const char*>> modules);
    // A module put into a slot after the rack was built.
    void add (int slot, const char* key) { p.put (slot, key); }
    bool has (int slot) const { return p.moduleIn (slot) != modules::kBlank; }
    // The first of the slots that is empty, or -1.
    int freeSlot (std::initializer_list<int> slots) const;

    // Knobs in their own units, any number of (knob, value) pairs; values are tidied
    // to the knob's unit (whole percents, hertz to the hertz above 100 ...).
    template <typename Knob, typename... Rest>
    void set (int slot, Knob knob, double value, Rest... rest)
    {
        p.knob (slot, knob, tidy (slot, (int) knob, value));
        if constexpr (sizeof... (Rest) > 0)
            set (slot, rest...);
    }

    // Routes; depths in the destination knob's travel (0.1 of a cutoff is an octave),
    // or for the pitch in octaves (0.01 is 12 cents).
    template <typename Knob>
    void route (const char* source, int slot, Knob knob, double depth) { p.route (source, slot, knob, round2 (depth)); }
    // A route into a knob that the modules the slot may hold each name their own way
    // (a low-pass's cutoff): the name of the module the slot holds is taken.
    template <typename Knob, typename... Others>
    void routeAny (const char* source, int slot, double depth, Knob knob, Others... others)
    {
        if constexpr (sizeof... (Others) > 0)
            if (p.moduleIn (slot) != KnobOwner<Knob>::module)
                return routeAny (source, slot, depth, others...);
        route (source, slot, knob, depth);
    }
    void pitch (const char* source, double depth) { p.routePitch (source, round3 (depth)); }
    void volume (const char* source, double depth) { p.routeVolume (source, round2 (depth)); }

    // The mod wheel and aftertouch, with what they do in words for the about text.
    template <typename Knob>
    void wheel (int slot, Knob knob, double depth, const std::string& what) { route (from::wheel, slot, knob, depth); describeWheel (what); }
    template <typename... Knobs>
    void wheelAny (int slot, double depth, const std::string& what, Knobs... knobs) { routeAny (from::wheel, slot, depth, knobs...); describeWheel (what); }
    template <typename... Knobs>
    void touchAny (int slot, double depth, const std::string& what, Knobs... knobs) { routeAny (from::aftertouch, slot, depth, knobs...); describeTouch (what); }
    void wheelPitch (double depth, const std::string& what) { pitch (from::wheel, depth); describeWheel (what); }
    void wheelVolume (double depth, const std::string& what) { volume (from::wheel, depth); describeWheel (what); }
    template <typename Knob>
    void touch (int slot, Knob knob, double depth, const std::string& what) { route (from::aftertouch, slot, knob, depth); describeTouch (what); }
    void touchPitch (double depth, const std::string& what) { pitch (from::aftertouch, depth); describeTouch (what); }
    void touchVolume (double depth, const std::string& what) { volume (from::aftertouch, depth); describeTouch (what); }

    // Globals.
    void amp (double attackMs, double decayMs, double sustain, double releaseMs);
    void velocity (double weight) { p.param ("amp_vel", round2 (weight)); }
    void mono (double glideMs = 0.0);
    void legato (double glideMs);
    void voices (int n) { p.param ("voices", n); }
    void bend (int semitones) { p.param ("bend", semitones); }
    void parallelFilters() { p.param ("filter_routing", 1); }
    void organ() { d.organ = true; p.param ("amp_vel", 0.0); }

    // Modulation building blocks. Each sets the modulator in the slot (which the rack
    // must hold) and routes it.
    // Vibrato that grows in over fadeMs.
    void vibrato (int modSlot, double rateHz, double depthOctaves, double fadeMs);
    // An LFO crawling at its slowest, so it barely moves until the wheel (or
    // aftertouch) speeds it to rateHz: the controller brings vibrato or tremolo in.
    void crawlingLfo (int modSlot, int shape);
    // The controller fully up takes the LFO from the rate it stands at to rateHz.
    void speedUp (const char* controller, int modSlot, double rateHz, const std::string& what);
    // The controller fully up locks an LFO synced to the tempo that many divisions of
    // the sync list on: a quarter to an eighth, an eighth to a sixteenth.
    void quicken (const char* controller, int modSlot, int divisions, const std::string& what);
    // An envelope (EIDERSAG) with its times in ms and sustain in percent.
    void envelope (int modSlot, double attack, double decay, double sustain, double release, double curve = 0.0);

    // Effects, each into an effect slot the rack holds.
    void chorus (int slot, double rateHz, double depth, double mix, double width = 80.0);
    void echo (int slot, int sync, double feedback, double tone, double mix, double wobble = 25.0);
    void echoMs (int slot, double timeMs, double feedback, double tone, double mix, double wobble = 25.0);
    void room (int slot, double size, double decayMs, double damping, double mix);

    // The sequencer: a pattern, its rate and length; the arpeggiator over held chords.
    void pattern (const Line& line, double gate, double swing, int rate, bool latch);
    void arpeggio (int mode, int rate, double gate, bool latch, const Line* line = nullptr);
    // A pattern of n steps in a minor or major key: accents on the strong beats, a few
    // rests and slides.
    Line line (int n, bool minor, double restChance, double slideChance, bool octaves = false);

private:
    double tidy (int slot, int knob, double value) const;
    static double round2 (double v);
    static double round3 (double v);
    void describeWheel (const std::string& what);
    void describe (const char* controller, const std::string& what);
    void describeTouch (const std::string& what);

    int digits = 0; // the combination not yet spent by vary
    int radix = 1;
};

// Rounding as the batch texts write numbers.
double r0 (double v);
double r1 (double v);
double r2 (double v);

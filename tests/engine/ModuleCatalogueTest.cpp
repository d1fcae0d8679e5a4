/*
 * Holds the module catalogue to a written-out table of its modules and knobs, and checks the
 * functions that turn knob positions into real values, real values into positions, and both into
 * text. The table drives two tests: one compares names, ranges, defaults and texts entry by entry,
 * the other sends positions through mapKnob and back through unmapKnob. The remaining tests use
 * short case lists for edges such as NaN, values out of range, unknown enum values and small
 * buffers. Two Tone knobs take a separate path, because their text shows a filter corner that
 * depends on the sample rate. A deliberate change to the catalogue needs the same change in the
 * table.
 */
#include "engine/ModuleCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using F = ModuleFamily;
    using U = KnobUnit;
    using C = KnobCurve;

    // The texts expected for the capped Tone knobs hold at this rate only; at another rate the
    // same position reaches another corner.
    constexpr double kTestRate = 48000.0;

    // What the parameter text shows for a knob: capped Tone knobs pass the corner
    // really reached, the others let the formatter map the position.
    std::string shownText (const ModuleSpec& module, int knob, double normalised, double sampleRate = kTestRate)
    {
        char text[64] = {};
        // A real value of -1 means there is none, and formatKnobValue then works from the
        // position. Only the capped knobs use the sample rate.
        const double real = isCappedToneKnob (module, knob) ? knobDisplayValue (module, knob, normalised, sampleRate) : -1.0;
        formatKnobValue (module.knobs[knob], normalised, text, (int) sizeof (text), real);
        return text;
    }

    // Formats a bare KnobSpec, without the module that shownText needs to recognise a capped Tone
    // knob. It therefore also works on altered copies of a spec.
    std::string formatted (const KnobSpec& knob, double normalised, double real = -1.0)
    {
        char text[64] = {};
        formatKnobValue (knob, normalised, text, (int) sizeof (text), real);
        return text;
    }

    // Looks a module up for tests that need a reference. GoogleTest's ASSERT macros work only in
    // functions returning void, so a missing module is reported with EXPECT and the first source
    // stands in for it. The test is then marked as failed but does not dereference null.
    const ModuleSpec& module (F family, int index)
    {
        const auto* spec = findModule (family, index);
        EXPECT_NE (spec, nullptr);
        return spec != nullptr ? *spec : *findModule (F::source, 1);
    }

    // The knob index is not checked against knobCount: an index between that count and
    // kMaxKnobsPerModule gives a filler knob, not a failure.
    const KnobSpec& knobOf (F family, int index, int knob) { return module (family, index).knobs[knob]; }

    // One expected knob. The range is in real units, but defaultValue is a position from 0 to 1:
    // Fine runs from -100 to 100 cents, and its default of 0.5 shows as "+0 ct".
    struct KnobRow
    {
        const char* name;
        KnobUnit unit;
        KnobCurve curve;
        double minimum, maximum, defaultValue;
        const char* shownAtDefault;
        // Empty for a knob that has no labels, which is also what joinedLabels returns for it.
        const char* labels; // joined with '|'
    };

    // One expected module. knobCount is written down separately from the knob rows, so a row left
    // out of the table is noticed instead of quietly shortening the check.
    struct ModuleRow
    {
        ModuleFamily family;
        int index;
        const char* name;
        const char* title;
        int knobCount;
        std::vector<KnobRow> knobs;
    };

    // Returns the expected catalogue, one row per module, by reference to a single table that
    // lives for the whole run. The rows are built on the first call and shared by the tests that
    // walk them.
    const std::vector<ModuleRow>& catalogueTable()
    {
        // Defaults are positions, so some look odd until mapped. EIDERSAG's Attack of 0.0316 is
        // squared and multiplied by 10000 ms to give 10 ms. SPROCKLE's Ratio of 0.0667 times 15 is
        // step 1, the second label, "1". DRIPPLE's Time is 20 ms times 100 to the power 0.699,
        // which is 500 ms. MALLARDENT's Tone stands at the top of its 20 kHz range yet shows 10.89
        // kHz, because its text gives the corner reached.
        static const std::vector<ModuleRow> rows {
        { F::source, 1, "GRUBWELL", "Saw Pit", 8, {
            { "Shape", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
            { "Width", U::percent, C::linear, 5.0, 95.0, 0.5, "50%", "" },
            { "Octave", U::octaves, C::stepped, -3.0, 3.0, 0.5, "+0 oct", "" },
            { "Fine", U::cents, C::linear, -100.0, 100.0, 0.5, "+0 ct", "" },
            { "Unison", U::count, C::stepped, 1.0, 7.0, 0.0, "1", "" },
            { "Detune", U::cents, C::squared, 0.0, 50.0, 0.55, "+15 ct", "" },
            { "Sub", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
            { "Level", U::percent, C::linear, 0.0, 100.0, 0.8, "80%", "" },
        } },
        { F::source, 2, "MOTHPANE", "Glass Table", 8, {
            { "Table", U::choice, C::stepped, 0.0, 7.0, 0.0, "Glass", "Glass|Throat|Pulse|Saw|Organ|Hollow|Bell|Growl" },
            { "Position", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
            { "Warp", U::choice, C::stepped, 0.0, 2.0, 0.0, "Bend", "Bend|Mirror|Sync" },
            { "Amount", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
            { "Octave", U::octaves, C::stepped, -3.0, 3.0, 0.5, "+0 oct", "" },
            { "Fine", U::cents, C::linear, -100.0, 100.0, 0.5, "+0 ct", "" },
            { "Unison", U::count, C::stepped, 1.0, 7.0, 0.0, "1", "" },
            { "Level", U::percent, C::linear, 0.0, 100.0, 0.8, "80%", "" },
        } },
        { F::source, 3, "SPROCKLE", "Two-Cog", 7, {
            { "Ratio", U::choice, C::stepped, 0.0, 15.0, 0.0666666666666667, "1", "0.5|1|1.41|1.5|2|2.5|2.76|3|3.5|4|5|6|7|8|9|11" },
            { "Index", U::percent, C::linear, 0.0, 100.0, 0.3, "30%", "" },
            { "Feedback", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
            { "Decay", U::time, C::exponential, 10.0, 10000.0, 1.0, "10.00 s", "" },
            { "Octave", U::octaves, C::stepped, -3.0, 3.0, 0.5, "+0 oct", "" },
            { "Fine", U::cents, C::linear, -100.0, 100.0, 0.5, "+0 ct", "" },
            { "Level", U::percent, C::linear, 0.0, 100.0, 0.8, "80%", "" },
        } },
        { F::source, 4, "TWANGERY", "Wire Pit", 7, {
            { "Excite", U::choice, C::stepped, 0.0, 2.0, 0.0, "Pluck", "Pluck|Bow|Blow" },
            { "Damping", U::percent, C::linear, 0.0, 100.0, 0.35, "35%", "" },
            { "Brightness", U::percent, C::linear, 0.0, 100.0, 0.6, "60%", "" },
            { "Body", U::percent, C::linear, 0.0, 100.0, 0.3, "30%", "" },
            { "Decay", U::time, C::exponential, 100.0, 20000.0, 0.5654, "2.00 s", "" },
            { "Octave", U::octaves, C::stepped, -3.0, 3.0, 0.5, "+0 oct", "" },
            { "Level", U::percent, C::linear, 0.0, 100.0, 0.8, "80%", "" },
        } },
        { F::source, 5, "SOOTBIN", "Hiss Box", 5, {
            { "Colour", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Dust", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
            { "Tune", U::semitones, C::linear, -24.0, 24.0, 0.5, "+0 st", "" },
            { "Resonance", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
            { "Level", U::percent, C::linear, 0.0, 100.0, 0.8, "80%", "" },
        } },
        { F::shaper, 1, "MALLARDENT", "Kettle Drive", 4, {
            { "Drive", U::decibels, C::linear, 0.0, 36.0, 0.25, "+9.0 dB", "" },
            { "Bias", U::signedPercent, C::linear, -100.0, 100.0, 0.5, "+0%", "" },
            { "Tone", U::hertz, C::exponential, 800.0, 20000.0, 1.0, "10.89 kHz", "" },
            { "Mix", U::percent, C::linear, 0.0, 100.0, 1.0, "100%", "" },
        } },
        { F::shaper, 2, "CREASEMONGER", "Folder", 4, {
            { "Fold", U::percent, C::linear, 0.0, 100.0, 0.35, "35%", "" },
            { "Symmetry", U::signedPercent, C::linear, -100.0, 100.0, 0.5, "+0%", "" },
            { "Smooth", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Mix", U::percent, C::linear, 0.0, 100.0, 1.0, "100%", "" },
        } },
        { F::filter, 1, "SLURRIDGE", "Slop Valve", 5, {
            { "Cutoff", U::hertz, C::exponential, 20.0, 20000.0, 0.7, "2.52 kHz", "" },
            { "Resonance", U::percent, C::linear, 0.0, 100.0, 0.15, "15%", "" },
            { "Mode", U::choice, C::stepped, 0.0, 3.0, 0.0, "LP", "LP|BP|HP|Notch" },
            { "Key", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Drive", U::decibels, C::linear, 0.0, 24.0, 0.0, "+0.0 dB", "" },
        } },
        { F::filter, 2, "SOGBOTTOM", "Ladder", 5, {
            { "Cutoff", U::hertz, C::exponential, 20.0, 20000.0, 0.6, "1.26 kHz", "" },
            { "Resonance", U::percent, C::linear, 0.0, 100.0, 0.2, "20%", "" },
            { "Drive", U::decibels, C::linear, 0.0, 24.0, 0.0, "+0.0 dB", "" },
            { "Key", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Slope", U::choice, C::stepped, 0.0, 1.0, 1.0, "24", "12|24" },
        } },
        { F::filter, 3, "GOBMOUTH", "Vowel Throat", 4, {
            { "Vowel", U::vowelMorph, C::linear, 0.0, 4.0, 0.0, "A", "" },
            { "Size", U::percent, C::exponential, 50.0, 200.0, 0.5, "100%", "" },
            { "Resonance", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Mix", U::percent, C::linear, 0.0, 100.0, 1.0, "100%", "" },
        } },
        { F::filter, 4, "COMBWALLOP", "Comb", 5, {
            { "Tune", U::semitones, C::linear, -24.0, 24.0, 0.5, "+0 st", "" },
            { "Feedback", U::signedPercent, C::linear, -100.0, 100.0, 0.8, "+60%", "" },
            { "Damping", U::percent, C::linear, 0.0, 100.0, 0.3, "30%", "" },
            { "Key", U::percent, C::linear, 0.0, 100.0, 1.0, "100%", "" },
            { "Mix", U::percent, C::linear, 0.0, 100.0, 1.0, "100%", "" },
        } },
        { F::modulator, 1, "TICKLEBACK", "Swing Arm", 6, {
            { "Shape", U::choice, C::stepped, 0.0, 4.0, 0.0, "Sine", "Sine|Triangle|Saw|Square|Random" },
            { "Rate", U::rate, C::exponential, 0.02, 40.0, 0.606, "2.00 Hz", "" },
            { "Sync", U::choice, C::stepped, 0.0, 11.0, 0.0, "Off", "Off|4 bars|2 bars|1 bar|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T" },
            { "Retrig", U::choice, C::stepped, 0.0, 1.0, 1.0, "Note", "Free|Note" },
            { "Fade", U::time, C::squared, 0.0, 5000.0, 0.0, "0.0 ms", "" },
            { "Phase", U::degrees, C::linear, 0.0, 360.0, 0.0, "0 deg", "" },
        } },
        { F::modulator, 2, "EIDERSAG", "Sag Envelope", 5, {
            { "Attack", U::time, C::squared, 0.0, 10000.0, 0.0316227766016838, "10 ms", "" },
            { "Decay", U::time, C::squared, 0.0, 10000.0, 0.173205080756888, "300 ms", "" },
            { "Sustain", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Release", U::time, C::squared, 0.0, 10000.0, 0.173205080756888, "300 ms", "" },
            { "Curve", U::signedPercent, C::linear, -100.0, 100.0, 0.75, "+50%", "" },
        } },
        { F::modulator, 3, "DICEMOLD", "Wobble Box", 4, {
            { "Rate", U::rate, C::exponential, 0.02, 40.0, 0.606, "2.00 Hz", "" },
            { "Smooth", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Sync", U::choice, C::stepped, 0.0, 11.0, 0.0, "Off", "Off|4 bars|2 bars|1 bar|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T" },
            { "Spread", U::percent, C::linear, 0.0, 100.0, 1.0, "100%", "" },
        } },
        { F::modulator, 4, "STOOPHOP", "Four Step", 6, {
            { "Step 1", U::signedPercent, C::linear, -100.0, 100.0, 1.0, "+100%", "" },
            { "Step 2", U::signedPercent, C::linear, -100.0, 100.0, 0.5, "+0%", "" },
            { "Step 3", U::signedPercent, C::linear, -100.0, 100.0, 0.75, "+50%", "" },
            { "Step 4", U::signedPercent, C::linear, -100.0, 100.0, 0.25, "-50%", "" },
            { "Rate", U::choice, C::stepped, 0.0, 10.0, 0.6, "1/16", "4 bars|2 bars|1 bar|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T" },
            { "Glide", U::percent, C::linear, 0.0, 100.0, 0.0, "0%", "" },
        } },
        { F::effect, 1, "PADDLEWAKE", "Tin Chorus", 5, {
            { "Rate", U::rate, C::exponential, 0.05, 5.0, 0.5, "0.50 Hz", "" },
            { "Depth", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Width", U::percent, C::linear, 0.0, 100.0, 0.8, "80%", "" },
            { "Tone", U::hertz, C::exponential, 1000.0, 20000.0, 0.7, "9.05 kHz", "" },
            { "Mix", U::percent, C::linear, 0.0, 100.0, 0.35, "35%", "" },
        } },
        { F::effect, 2, "DRIPPLE", "Drip Delay", 6, {
            { "Time", U::time, C::exponential, 20.0, 2000.0, 0.6989700043360187, "500 ms", "" },
            { "Sync", U::choice, C::stepped, 0.0, 11.0, 0.0, "Off", "Off|4 bars|2 bars|1 bar|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T" },
            { "Feedback", U::percent, C::linear, 0.0, 100.0, 0.4, "40%", "" },
            { "Tone", U::percent, C::linear, 0.0, 100.0, 0.6, "60%", "" },
            { "Wobble", U::percent, C::linear, 0.0, 100.0, 0.25, "25%", "" },
            { "Mix", U::percent, C::linear, 0.0, 100.0, 0.3, "30%", "" },
        } },
        { F::effect, 3, "CAVEPUDDING", "Cave", 4, {
            { "Size", U::percent, C::linear, 0.0, 100.0, 0.5, "50%", "" },
            { "Decay", U::time, C::exponential, 200.0, 20000.0, 0.5, "2.00 s", "" },
            { "Damping", U::percent, C::linear, 0.0, 100.0, 0.4, "40%", "" },
            { "Mix", U::percent, C::linear, 0.0, 100.0, 0.25, "25%", "" },
        } },
        };
        return rows;
    }

    // Joins the labels the way the table writes them, so one string comparison covers their count,
    // order and spelling. With numLabels at 0 the loop never touches the labels pointer, which may
    // be null.
    std::string joinedLabels (const KnobSpec& knob)
    {
        std::string joined;

        for (int i = 0; i < knob.numLabels; ++i)
            joined += (i > 0 ? "|" : "") + std::string (knob.labels[i]);

        return joined;
    }
}

// Every module and knob of the catalogue, and the text each knob shows at its
// default (at 48 kHz for the capped Tone knobs).
TEST (ModuleCatalogue, EveryKnobMatchesTheTableAndShowsItsDefault)
{
    int modules = 0;

    for (const auto& row : catalogueTable())
    {
        // Adds the module name to any failure below; without it a failed comparison inside the
        // loop would not say which row it came from.
        SCOPED_TRACE (row.name);
        const auto* spec = findModule (row.family, row.index);
        // Has to stop the test, since the lines below dereference spec.
        ASSERT_NE (spec, nullptr);
        ++modules;

        EXPECT_EQ (spec->index, row.index);
        EXPECT_STREQ (spec->name, row.name);
        EXPECT_STREQ (spec->title, row.title);
        EXPECT_GT (std::strlen (spec->blurb), 0u);
        // These two counts also have to stop the test: the loop below indexes the table row by
        // knobCount, and a mismatch would read past the end of the row's knobs.
        ASSERT_EQ (spec->knobCount, row.knobCount);
        ASSERT_EQ ((int) row.knobs.size(), row.knobCount);

        for (int k = 0; k < row.knobCount; ++k)
        {
            const auto& expected = row.knobs[(size_t) k];
            const auto& knob = spec->knobs[k];
            SCOPED_TRACE (expected.name);

            EXPECT_STREQ (knob.name, expected.name);
            EXPECT_EQ (knob.unit, expected.unit);
            EXPECT_EQ (knob.curve, expected.curve);
            EXPECT_DOUBLE_EQ (knob.minimum, expected.minimum);
            EXPECT_DOUBLE_EQ (knob.maximum, expected.maximum);
            // Compares positions, not real values; the text check further down covers what the
            // position maps to.
            EXPECT_DOUBLE_EQ (knob.defaultValue, expected.defaultValue);
            EXPECT_EQ (joinedLabels (knob), expected.labels);
            EXPECT_GT (std::strlen (knob.description), 0u);
            // Ties three things together at the default position: the curve, the unit's format
            // and, for a choice, the label picked.
            EXPECT_EQ (shownText (*spec, k, knob.defaultValue), expected.shownAtDefault);

            // A choice knob has one label for every whole value of its range.
            if (knob.unit == KnobUnit::choice)
            {
                // Choices count from 0, so a maximum of 7 needs 8 labels. One label fewer would
                // leave the last step without a text of its own.
                EXPECT_EQ (knob.numLabels, (int) knob.maximum + 1);
            }
        }

        // The knob array has a fixed length, so slots past a module's own knobs must hold a
        // neutral entry: empty texts, no labels and a plain 0 to 1 range. For a module with 4
        // knobs this starts at slot 4.
        for (int k = row.knobCount; k < kMaxKnobsPerModule; ++k)
        {
            const auto& filler = spec->knobs[k];
            EXPECT_STREQ (filler.name, "");
            EXPECT_EQ (filler.unit, KnobUnit::percent);
            EXPECT_EQ (filler.curve, KnobCurve::linear);
            EXPECT_EQ (filler.minimum, 0.0);
            EXPECT_EQ (filler.maximum, 1.0);
            EXPECT_EQ (filler.defaultValue, 0.0);
            EXPECT_EQ (filler.labels, nullptr);
            EXPECT_STREQ (filler.description, "");
        }
    }

    // 5 sources, 2 shapers, 4 filters, 4 modulators and 3 effects. This counts table rows, so it
    // catches a row that was dropped; a module added to the catalogue alone shows up in the
    // getModuleCount check of the next test.
    EXPECT_EQ (modules, 18);
}

TEST (ModuleCatalogue, FindModuleAnswersOnlyTheCataloguedPairs)
{
    // The family is a plain int here, so numbers outside the enum, such as -1 and 5, can be asked
    // for. A null name means that no module is expected.
    struct Case { int family, index; const char* name; };
    // Module indexes start at 1, so index 0 finds nothing. The lists end at 5, 2, 4, 4 and 3, and
    // the first index past each end is tried: 0/6, 1/3, 2/5, 3/5 and 4/4.
    const Case cases[] {
        { 0, 0, nullptr }, { 0, 6, nullptr }, { 4, 4, nullptr }, { 5, 1, nullptr }, { -1, 1, nullptr },
        { 0, -1, nullptr }, { 1, 3, nullptr }, { 2, 5, nullptr }, { 3, 5, nullptr },
        { 0, 1, "GRUBWELL" }, { 0, 5, "SOOTBIN" }, { 1, 2, "CREASEMONGER" }, { 2, 4, "COMBWALLOP" },
        { 3, 4, "STOOPHOP" }, { 4, 1, "PADDLEWAKE" }, { 4, 3, "CAVEPUDDING" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.family) + "/" + std::to_string (c.index));
        const auto* spec = findModule (c.family, c.index);

        if (c.name == nullptr)
            EXPECT_EQ (spec, nullptr);
        else
        {
            // Guards the name comparison, which reads through the pointer.
            ASSERT_NE (spec, nullptr);
            EXPECT_STREQ (spec->name, c.name);
        }
    }

    // In family order: source, shaper, filter, modulator, effect. Adding a module to the catalogue
    // means raising its number here.
    const int counts[] { 5, 2, 4, 4, 3 };

    for (int family = 0; family < kNumModuleFamilies; ++family)
        EXPECT_EQ (getModuleCount (family), counts[family]);

    // The first number past the last family counts as empty.
    EXPECT_EQ (getModuleCount (5), 0);
}

TEST (ModuleCatalogue, MapKnobFollowsEachCurveAndClampsItsInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto& octave = knobOf (F::source, 1, 2);   // stepped -3..3
    const auto& unison = knobOf (F::source, 1, 4);   // stepped 1..7
    const auto& detune = knobOf (F::source, 1, 5);   // squared 0..50
    const auto& cutoff = knobOf (F::filter, 1, 0);   // exponential 20..20000
    const auto& fine = knobOf (F::source, 1, 3);     // linear -100..100

    struct Case { const KnobSpec* knob; double normalised, real; };
    // The curves in numbers: squared Detune at 0.55 is 50 times 0.3025, or 15.125 cents;
    // exponential Cutoff at 0.7 is 20 times 1000 to the power 0.7, about 2518 Hz; stepped Unison
    // at 0.25 is 1 + 1.5 = 2.5, which becomes 3. The clamp comes before the curve, so infinity
    // gives the maximum exactly.
    const Case cases[] {
        { &octave, 0.58, 0.0 },   // -3 + 3.48 = 0.48 rounds to 0
        { &octave, 0.59, 1.0 },   // 0.54 rounds to 1
        { &octave, 1.0 / 12.0, -3.0 }, // -2.5 rounds away from zero
        { &unison, 0.25, 3.0 },   // 2.5: half a step rounds away from zero
        { &detune, 0.55, 50.0 * 0.55 * 0.55 },
        { &cutoff, 0.7, 20.0 * std::pow (1000.0, 0.7) },
        { &cutoff, 0.0, 20.0 },
        { &fine, 0.25, -50.0 },
        // Out-of-range and NaN positions clamp; NaN reads as 0.
        { &fine, -0.5, -100.0 }, { &fine, 1.5, 100.0 }, { &fine, nan, -100.0 }, { &cutoff, nan, 20.0 },
        { &cutoff, std::numeric_limits<double>::infinity(), 20000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.knob->name) + " at " + std::to_string (c.normalised));
        // The tolerance grows with the value: 1e-9 for results up to 1 in size, but 2e-5 at 20000,
        // where double rounding in the power function is larger too.
        EXPECT_NEAR (mapKnob (*c.knob, c.normalised), c.real, 1e-9 * std::max (1.0, std::abs (c.real)));
    }

    // An unknown curve code gives the minimum and unmaps to 0.
    KnobSpec odd = fine;
    // A value outside the named curves, set on a copy so that the catalogue entry stays as it is
    // for the other tests.
    odd.curve = static_cast<KnobCurve> (7);
    EXPECT_EQ (mapKnob (odd, 0.8), -100.0);
    EXPECT_EQ (unmapKnob (odd, 50.0), 0.0);
}

TEST (ModuleCatalogue, KnobTextsFollowTheirUnits)
{
    const auto& unison = knobOf (F::source, 1, 4);
    const auto& octave = knobOf (F::source, 1, 2);
    const auto& shape = knobOf (F::source, 1, 0);
    const auto& cutoff = knobOf (F::filter, 1, 0);
    const auto& lfoRate = knobOf (F::modulator, 1, 1);
    const auto& attack = knobOf (F::modulator, 2, 0);
    const auto& vowel = knobOf (F::filter, 3, 0);
    const auto& table = knobOf (F::source, 2, 0);
    const auto& bias = knobOf (F::shaper, 1, 1);
    const auto& drive = knobOf (F::shaper, 1, 0);
    const auto& phase = knobOf (F::modulator, 1, 5);
    const auto& tune = knobOf (F::source, 5, 2);
    const auto& delayTime = knobOf (F::effect, 2, 0);

    // With a real value of 0 or more, that value is printed and the position is ignored; with -1
    // the position is mapped first. This lets a case hit a rounding edge exactly, without
    // searching for a position that maps to it.
    struct Case { const KnobSpec* knob; double normalised, real; const char* text; };
    // Some cases traced: Cutoff at 0.3 is 20 times 1000 to the power 0.3, about 158.9, so "159
    // Hz". 999.6 is still below the switch to kHz and rounds up to "1000 Hz". Vowel at 0.3125 of a
    // range of 4 is 1.25, a quarter of the way from E to I. At 0.994 the morph still shows 99%,
    // while 0.997 would round to 100% and shows the single letter E.
    const Case cases[] {
        { &unison, 1.0, -1.0, "7" },
        { &unison, 0.0, 6.9, "6" },          // counts truncate
        { &shape, 0.0, 49.5, "50%" },        // percentages round halves away from zero
        { &octave, 0.58, -1.0, "+0 oct" },
        { &octave, 0.59, -1.0, "+1 oct" },
        { &octave, 0.0, -1.0, "-3 oct" },
        { &cutoff, 0.7, -1.0, "2.52 kHz" },
        { &cutoff, 0.3, -1.0, "159 Hz" },
        { &cutoff, 0.0, 999.6, "1000 Hz" },
        { &lfoRate, 0.606, -1.0, "2.00 Hz" },
        { &lfoRate, 1.0, -1.0, "40.0 Hz" },
        { &attack, attack.defaultValue, -1.0, "10 ms" }, // a hair above 10
        { &attack, 0.0, -1.0, "0.0 ms" },
        { &delayTime, 1.0, -1.0, "2.00 s" },
        { &bias, 0.25, -1.0, "-50%" },
        { &drive, 0.5, -1.0, "+18.0 dB" },
        { &phase, 0.5, -1.0, "180 deg" },
        { &tune, 0.0, -1.0, "-24 st" },
        { &table, 0.0, 3.0, "Saw" },
        { &table, 1.0, -1.0, "Growl" },
        { &table, 0.0, 20.0, "Growl" },      // a label index never leaves the list
        // Vowels: the morph between two letters, or one letter when close to it.
        { &vowel, 0.5, -1.0, "I" },
        { &vowel, 0.3125, -1.0, "E-I 25%" },
        { &vowel, 0.0, 0.5, "A-E 50%" },
        { &vowel, 0.0, 2.25, "I-O 25%" },
        { &vowel, 0.0, 0.994, "A-E 99%" },
        { &vowel, 0.0, 0.997, "E" },
        { &vowel, 0.0, 3.999, "U" },
        { &vowel, 0.0, 4.0, "U" },
        { &vowel, 0.0, 9.0, "U" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.knob->name) + " " + std::to_string (c.normalised) + " / " + std::to_string (c.real));
        // Compares whole strings, so sign, number of decimals, spacing and unit are all fixed by
        // the case.
        EXPECT_EQ (formatted (*c.knob, c.normalised, c.real), c.text);
    }

    // A NaN real value means none, like a negative one.
    EXPECT_EQ (formatted (shape, 0.5, std::numeric_limits<double>::quiet_NaN()), "50%");

    // A choice knob without a list still has to print something, and that is "?". The pointer and
    // the count are cleared together, because the count is what bounds reads through the pointer.
    KnobSpec unlabelled = table;
    unlabelled.labels = nullptr;
    unlabelled.numLabels = 0;
    EXPECT_EQ (formatted (unlabelled, 0.5), "?");

    // An unknown unit writes nothing: the caller's buffer keeps what it held.
    KnobSpec oddUnit = shape;
    oddUnit.unit = static_cast<KnobUnit> (13);
    // Filled beforehand, so that writing even an empty string would be noticed.
    char text[64] = "untouched";
    formatKnobValue (oddUnit, 0.5, text, (int) sizeof (text), -1.0);
    EXPECT_STREQ (text, "untouched");

    // The text is cut to the buffer, terminator included.
    char small[4] = "xyz";
    // The full text would be "2.52 kHz". Four bytes leave room for three characters and the
    // terminator, so the cut is made by length alone and can fall inside the number.
    formatKnobValue (cutoff, 0.7, small, (int) sizeof (small), -1.0);
    EXPECT_STREQ (small, "2.5");
}

TEST (ModuleCatalogue, UnmapKnobInvertsEveryKnobsCurve)
{
    for (const auto& row : catalogueTable())
    {
        const auto& spec = module (row.family, row.index);

        for (int k = 0; k < spec.knobCount; ++k)
        {
            const auto& knob = spec.knobs[k];
            SCOPED_TRACE (std::string (spec.name) + " " + knob.name);

            // 1/64 is exact in binary, so the sum picks up no rounding error and the loop really
            // reaches 1.0: 65 positions with both ends included.
            for (double p = 0.0; p <= 1.0; p += 1.0 / 64.0)
            {
                const double real = mapKnob (knob, p);

                // A stepped knob lands on its step: that step maps back to itself.
                if (knob.curve == KnobCurve::stepped)
                {
                    // Compared as real values because many positions share one step. Octave at
                    // 0.58 maps to 0, and 0 unmaps to 0.5, not to 0.58, yet 0.5 maps to 0 again.
                    EXPECT_DOUBLE_EQ (mapKnob (knob, unmapKnob (knob, real)), real);
                }
                else
                {
                    // The other curves rise steadily, so the position itself must come back.
                    EXPECT_NEAR (unmapKnob (knob, real), p, 1e-12);
                }
            }

            // Real values beyond the range store the range's ends.
            const double span = knob.maximum - knob.minimum;
            // Going a whole span past each end is clearly outside for any range. On an exponential
            // knob the low side even turns negative, 20 - 19980 = -19960 for a cutoff, where a
            // logarithm has no value, and the answer must still be 0.
            EXPECT_EQ (unmapKnob (knob, knob.maximum + span), 1.0);
            EXPECT_EQ (unmapKnob (knob, knob.minimum - span), 0.0);
        }
    }

    // The range spans a factor of 4, so 100, twice the minimum, lies exactly halfway.
    const auto& size = knobOf (F::filter, 3, 1); // exponential 50..200
    EXPECT_NEAR (unmapKnob (size, 100.0), 0.5, 1e-12);
    // Zero, negative numbers and NaN have no usable logarithm, so they must end up at position 0
    // and not as a NaN stored in a parameter.
    EXPECT_EQ (unmapKnob (size, 0.0), 0.0);
    EXPECT_EQ (unmapKnob (size, -5.0), 0.0);
    EXPECT_EQ (unmapKnob (size, std::numeric_limits<double>::quiet_NaN()), 0.0);
    // 1200 Hz is 60 times the minimum of a range that spans a factor of 1000, which gives a
    // position of about 0.593.
    EXPECT_NEAR (unmapKnob (knobOf (F::filter, 1, 0), 1200.0), std::log (60.0) / std::log (1000.0), 1e-12);
}

// The two Tone knobs show the corner their one-pole filter really reaches, and a
// typed corner is found back by bisection.
TEST (ModuleCatalogue, CappedToneKnobsShowAndTakeTheCornerReached)
{
    // MALLARDENT has its Tone at knob 2 and PADDLEWAKE at knob 3; the calls below use these
    // positions.
    const auto& kettle = module (F::shaper, 1);
    const auto& chorus = module (F::effect, 1);

    EXPECT_TRUE (isCappedToneKnob (kettle, 2));
    EXPECT_TRUE (isCappedToneKnob (chorus, 3));
    // Knob 3 of the shaper is its Mix. The answer depends on module and knob together, so neither
    // the index nor the name "Tone" is enough by itself.
    EXPECT_FALSE (isCappedToneKnob (kettle, 3));
    EXPECT_FALSE (isCappedToneKnob (module (F::effect, 2), 3)); // DRIPPLE's Tone is a percentage

    EXPECT_EQ (shownText (kettle, 2, 1.0), "10.89 kHz");
    // The knob asks for 800 Hz here and for 20 kHz at the top, and reads 799 Hz and 10.89 kHz: the
    // gap is tiny at the low end and large at the high end.
    EXPECT_EQ (shownText (kettle, 2, 0.0), "799 Hz");
    // Here the corner lies above the request: 1000 times 20 to the power 0.7 asks for about 8.14
    // kHz and 9.05 kHz is shown.
    EXPECT_EQ (shownText (chorus, 3, 0.7), "9.05 kHz");
    // The position asks for only about 13.1 kHz, but the shown corner is already at 20 kHz, and it
    // stays there for the rest of the knob's travel.
    EXPECT_EQ (shownText (chorus, 3, 0.86), "20.00 kHz");
    EXPECT_EQ (shownText (chorus, 3, 1.0), "20.00 kHz");
    EXPECT_EQ (shownText (chorus, 3, 0.85), shownText (chorus, 3, 0.85, 0.0)); // no rate yet: 48 kHz
    // The text depends on the sample rate, so a caller that leaves out the real rate would show
    // the 48 kHz corner.
    EXPECT_NE (shownText (chorus, 3, 0.7, 96000.0), "9.05 kHz");

    // An uncapped knob shows and takes its plain mapping.
    EXPECT_DOUBLE_EQ (knobDisplayValue (kettle, 0, 0.5, kTestRate), 18.0);
    // 9 dB of a linear 36 dB range is a quarter of the way.
    EXPECT_DOUBLE_EQ (knobValueFromDisplay (kettle, 0, 9.0, kTestRate), 0.25);

    // A typed corner the filter cannot reach goes to the nearest end of the knob and is not
    // refused.
    EXPECT_EQ (knobValueFromDisplay (kettle, 2, 500.0, kTestRate), 0.0);   // below the lowest corner, ~799 Hz
    EXPECT_EQ (knobValueFromDisplay (kettle, 2, 15000.0, kTestRate), 1.0); // above the highest, ~10.89 kHz

    const double position = knobValueFromDisplay (kettle, 2, 5000.0, kTestRate);
    // About 9.1e-13 of the knob's travel. It is the distance within which the search must have
    // closed in on the position.
    const double step = std::ldexp (1.0, -40);
    // The found position reaches the typed 5000 Hz, and one step lower falls short of it. Together
    // the two checks fix both the accuracy and the side of the result: at or just above the
    // request, never below.
    EXPECT_GE (knobDisplayValue (kettle, 2, position, kTestRate), 5000.0);
    EXPECT_LT (knobDisplayValue (kettle, 2, position - step, kTestRate), 5000.0);
}

// Covers the function behind the two kinds of Tone reading above: a plain one-pole lands above the
// frequency asked for, the averaged form below it. Both requests sit at 10 kHz with a 44.1 kHz
// rate, high enough in the band for the difference to be plain; at 100 Hz the corner stays within
// half a hertz of the request. When the response never falls to half power, the result is the
// Nyquist frequency, 24000 Hz at a rate of 48000.
TEST (ModuleCatalogue, OnePoleCornerSitsAboveTheRequestUnlessAveraged)
{
    EXPECT_GT (onePoleCornerFrequency (10000.0, 44100.0, false), 10000.0);
    // The same request with only the last argument changed, so the drop below 10 kHz comes from
    // the averaging alone.
    EXPECT_LT (onePoleCornerFrequency (10000.0, 44100.0, true), 10000.0);

    // Far below the band's top the one-pole corner is the requested one.
    EXPECT_NEAR (onePoleCornerFrequency (100.0, 48000.0, false), 100.0, 0.5);

    // Still above half power at Nyquist: the filter never reaches a corner.
    EXPECT_EQ (onePoleCornerFrequency (20000.0, 48000.0, false), 24000.0);
}

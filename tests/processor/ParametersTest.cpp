/*
 * Compares the processor's parameter layout, its value texts and its reading of typed texts with
 * tables kept here, so an intended change to any of them has to be made in these tables too. The
 * row helpers fill one Row per parameter, and the layout test walks those rows in step with the
 * host's parameter list. The other tests go through small helpers that convert between a
 * parameter's own units and the host's 0 to 1 range. Knob and destination texts depend on the
 * module in a slot, so the rack tests change modules before they ask for texts.
 */
#include "ParameterIds.h"
#include "Parameters.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Selects the parameter class and the range checks in the layout test. Floating and
    // logarithmic are both float parameters, but the curve of the second is checked by its middle
    // point instead of a skew value.
    enum class Kind { floating, logarithmic, integer, choice };

    // One parameter as the host must see it. For floats start, end, interval and skew
    // are the range; for logarithmic floats start and end are its ends; for integers
    // start and end are the inclusive bounds. defaultValue is in the parameter's own
    // units (the index for a choice).
    struct Row
    {
        juce::String id, name;
        Kind kind;
        float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f;
        juce::StringArray choices;
        float defaultValue = 0.0f;
        juce::String label;
        bool automatable = true;
    };

    Row floatRow (juce::String id, juce::String name, float start, float end, float interval, float skew, float def,
                  juce::String label = {})
    {
        // The values follow the order of the fields in Row, here and in the other helpers, so a
        // field added to Row must be added at the same place in each of these lists.
        return { std::move (id), std::move (name), Kind::floating, start, end, interval, skew, {}, def, std::move (label), true };
    }

    Row logRow (juce::String id, juce::String name, float start, float end, float def)
    {
        // The logarithmic rows are all times, hence the fixed label. The skew of 1 only fills its
        // field and is not compared.
        return { std::move (id), std::move (name), Kind::logarithmic, start, end, 0.0f, 1.0f, {}, def, "ms", true };
    }

    Row intRow (juce::String id, juce::String name, int minimum, int maximum, int def, bool automatable = true)
    {
        return { std::move (id), std::move (name), Kind::integer, (float) minimum, (float) maximum, 1.0f, 1.0f, {},
                 (float) def, {}, automatable };
    }

    Row choiceRow (juce::String id, juce::String name, juce::StringArray choices, int def)
    {
        // The bounds, interval and skew are fillers. For a choice the layout test compares the
        // list of choices and the default index.
        return { std::move (id), std::move (name), Kind::choice, 0.0f, 1.0f, 0.0f, 1.0f, std::move (choices), (float) def,
                 {}, true };
    }

    Row onOffRow (juce::String id, juce::String name, int def)
    {
        return choiceRow (std::move (id), std::move (name), { "Off", "On" }, def);
    }

    // The whole layout in host order, written out from the instrument's design.
    std::vector<Row> expectedLayout()
    {
        const char* slotNames[] { "Source 1", "Source 2", "Source 3", "Shaper", "Filter 1", "Filter 2",
                                  "Mod 1", "Mod 2", "Mod 3", "FX 1", "FX 2", "FX 3" };
        // The module each slot holds at the start, with 0 for a blank plate. A number has a
        // meaning only within its kind of slot: 1 is GRUBWELL in a source slot but SLURRIDGE in a
        // filter slot.
        const int homeModules[] { 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0 };
        // One row per slot and one column per knob. Blank slots have 0.5 throughout, and so do the
        // knobs a module does not use, such as the last three of SLURRIDGE.
        const float knobDefaults[12][8] {
            { 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.55f, 0.0f, 0.8f },     // GRUBWELL
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
            { 0.7f, 0.15f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f },     // SLURRIDGE
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
            { 0.0f, 0.606f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f },    // TICKLEBACK
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
            { 0.5f, 0.5f, 0.8f, 0.7f, 0.35f, 0.5f, 0.5f, 0.5f },     // PADDLEWAKE
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
            { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
        };

        // Rows must be pushed in host order, because the layout test pairs them with the
        // parameters by index. One row out of place makes all rows from there to its proper place
        // fail.
        std::vector<Row> rows;

        for (int n = 1; n <= 12; ++n)
        {
            const juce::String s = "s" + juce::String (n), name = slotNames[n - 1];
            // These twelve are the only parameters a host cannot automate.
            rows.push_back (intRow (s + "_type", name + " Module", 0, 31, homeModules[n - 1], false));

            for (int k = 1; k <= 8; ++k)
                rows.push_back (floatRow (s + "_k" + juce::String (k), name + " Knob " + juce::String (k),
                                          0.0f, 1.0f, 0.0f, 1.0f, knobDefaults[n - 1][k - 1]));
        }

        for (int n = 1; n <= 16; ++n)
        {
            const juce::String r = "r" + juce::String (n), name = "Route " + juce::String (n);
            rows.push_back (intRow (r + "_src", name + " Source", 0, 9, 0));
            // 0 is no destination, 1 to 96 are the knobs of twelve slots with eight each, 97 is
            // pitch and 98 is volume. For 33, (33 - 1) / 8 is 4 with remainder 0, which is the
            // fifth slot, Filter 1, and its first knob.
            rows.push_back (intRow (r + "_dst", name + " Destination", 0, 98, 0));
            rows.push_back (floatRow (r + "_amt", name + " Depth", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f));
        }

        rows.push_back (floatRow ("input", "Input", -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB"));
        // The skew of 2.5 gives the upper part of the range more travel: the middle of the control
        // is at 0.5 ^ (1 / 2.5), or 0.758 of the range, which is about -10 dB.
        rows.push_back (floatRow ("output", "Output", -60.0f, 6.0f, 0.1f, 2.5f, 0.0f, "dB"));
        rows.push_back (choiceRow ("mode", "Voice Mode", { "Poly", "Mono", "Legato" }, 0));
        rows.push_back (intRow ("voices", "Voices", 1, 16, 8));
        // Glide must reach 0, where a logarithmic range cannot start, so it uses a skew instead.
        // With 0.4 the middle of the control is 0.5 ^ 2.5 of the range, about 354 ms.
        rows.push_back (floatRow ("glide", "Glide", 0.0f, 2000.0f, 0.0f, 0.4f, 0.0f, "ms"));
        rows.push_back (intRow ("bend", "Bend Range", 0, 24, 2));
        rows.push_back (choiceRow ("filter_routing", "Filter Routing", { "Serial", "Parallel" }, 0));
        rows.push_back (logRow ("amp_a", "Amp Attack", 0.5f, 10000.0f, 5.0f));
        rows.push_back (logRow ("amp_d", "Amp Decay", 1.0f, 20000.0f, 300.0f));
        rows.push_back (floatRow ("amp_s", "Amp Sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.8f));
        rows.push_back (logRow ("amp_r", "Amp Release", 1.0f, 20000.0f, 250.0f));
        rows.push_back (floatRow ("amp_vel", "Amp Velocity", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f));
        rows.push_back (onOffRow ("seq_on", "Sequencer On", 0));
        rows.push_back (choiceRow ("seq_rate", "Sequencer Rate", { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" }, 3));
        rows.push_back (intRow ("seq_steps", "Sequencer Steps", 1, 16, 16));
        rows.push_back (floatRow ("seq_swing", "Sequencer Swing", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f));
        // The gate cannot close fully. Lower values are raised to 0.05, as the typed text "1",
        // meaning 1%, shows further down.
        rows.push_back (floatRow ("seq_gate", "Sequencer Gate", 0.05f, 1.0f, 0.0f, 1.0f, 0.5f));
        rows.push_back (onOffRow ("seq_latch", "Sequencer Latch", 0));

        for (int n = 1; n <= 16; ++n)
        {
            const juce::String q = "q" + juce::String (n), name = "Step " + juce::String (n);
            rows.push_back (onOffRow (q + "_on", name + " Gate", 1));
            rows.push_back (intRow (q + "_pitch", name + " Pitch", -24, 24, 0));
            rows.push_back (onOffRow (q + "_acc", name + " Accent", 0));
            rows.push_back (onOffRow (q + "_slide", name + " Slide", 0));
        }

        // The In switches stand after the steps and not beside their slots. Only the three sources
        // start switched on.
        for (int n = 1; n <= 12; ++n)
            rows.push_back (onOffRow ("s" + juce::String (n) + "_in", juce::String (slotNames[n - 1]) + " In", n <= 3 ? 1 : 0));

        rows.push_back (choiceRow ("seq_arp", "Sequencer Arp", { "Off", "Played", "Up", "Down", "Up-Down", "Random" }, 0));
        return rows;
    }

    juce::RangedAudioParameter& parameter (MoonforgeProcessor& processor, const juce::String& id)
    {
        auto* found = processor.parameters.getParameter (id);
        // A function that returns a reference cannot use an ASSERT macro, which returns without a
        // value. An unknown id is therefore reported as a failure and the input parameter stands
        // in for it, so that the test does not follow a null pointer.
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr ? *found : *processor.parameters.getParameter ("input");
    }

    // The text the host shows for a value in the parameter's own units.
    juce::String textAt (MoonforgeProcessor& processor, const juce::String& id, float value)
    {
        auto& p = parameter (processor, id);
        // The value passes through the 0 to 1 range first, as a host's value would, so a
        // parameter's limits and interval act on it before the text is made.
        return p.getText (p.convertTo0to1 (value), 64);
    }

    // The value, in the parameter's own units, that typing a text stores.
    float typed (MoonforgeProcessor& processor, const juce::String& id, const juce::String& text)
    {
        auto& p = parameter (processor, id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }

    void setValue (MoonforgeProcessor& processor, const juce::String& id, float value)
    {
        auto& p = parameter (processor, id);
        // The notifying setter also tells the parameter's listeners, so code that follows the
        // parameter has seen the change before the next text is asked for.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }
}

TEST (Parameters, LayoutMatchesTheDesignInHostOrder)
{
    MoonforgeProcessor processor;
    const auto& parameters = processor.getParameters();
    const auto expected = expectedLayout();

    // 12 slots with 9 parameters make 108, 16 routes with 3 make 48, then come 18 single ones, 16
    // steps with 4 make 64, 12 In switches and the arp choice: 251. Both sizes are asserted first
    // because the loop indexes the two lists together.
    ASSERT_EQ (expected.size(), 251u);
    ASSERT_EQ (parameters.size(), 251);

    int automatable = 0;

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = expected[(size_t) i];
        SCOPED_TRACE (row.id);

        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), row.id);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_EQ (withId->getName (100), row.name);
        EXPECT_EQ (withId->getLabel(), row.label);
        EXPECT_EQ (withId->isAutomatable(), row.automatable);
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        automatable += withId->isAutomatable() ? 1 : 0;

        const auto& range = withId->getNormalisableRange();
        // The default is stored as 0 to 1, so it is converted back to the parameter's own units
        // before it is compared.
        const float def = withId->convertFrom0to1 (withId->getDefaultValue());

        switch (row.kind)
        {
            case Kind::floating:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (withId), nullptr);
                EXPECT_EQ (range.start, row.start);
                EXPECT_EQ (range.end, row.end);
                EXPECT_FLOAT_EQ (range.interval, row.interval);
                EXPECT_FLOAT_EQ (range.skew, row.skew);
                // The trip through 0 to 1 costs some float precision. The tolerance grows with the
                // default but stays at least 1e-5, because a purely relative one would be nothing
                // for a default of 0.
                EXPECT_NEAR (def, row.defaultValue, 1e-5f * std::max (1.0f, std::abs (row.defaultValue)));
                break;

            case Kind::logarithmic:
            {
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (withId), nullptr);
                EXPECT_EQ (range.start, row.start);
                EXPECT_EQ (range.end, row.end);
                EXPECT_EQ (range.interval, 0.0f);
                // Half the travel is the geometric middle of the range, and back.
                const float middle = std::sqrt (row.start * row.end);
                // For the amp attack the middle is the square root of 0.5 * 10000, about 70.7 ms.
                // A linear range would give about 5000 ms there.
                EXPECT_NEAR (range.convertFrom0to1 (0.5f), middle, middle * 1e-5f);
                EXPECT_NEAR (range.convertTo0to1 (middle), 0.5f, 1e-5f);
                EXPECT_NEAR (def, row.defaultValue, row.defaultValue * 1e-5f);
                break;
            }

            case Kind::integer:
                ASSERT_NE (dynamic_cast<juce::AudioParameterInt*> (withId), nullptr);
                EXPECT_EQ (range.start, row.start);
                EXPECT_EQ (range.end, row.end);
                EXPECT_EQ (def, row.defaultValue);
                break;

            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (withId);
                ASSERT_NE (choice, nullptr);
                EXPECT_EQ (choice->choices, row.choices);
                // The index is rounded because the conversion from 0 to 1 may land just beside a
                // whole number.
                EXPECT_EQ (juce::roundToInt (def), (int) row.defaultValue);
                break;
            }
        }
    }

    // All 251 parameters except the 12 module types.
    EXPECT_EQ (automatable, 239);

    // The knob defaults are the catalogue's, to the bit.
    EXPECT_EQ (processor.parameters.getParameter ("s1_k6")->convertFrom0to1 (
                   processor.parameters.getParameter ("s1_k6")->getDefaultValue()), 0.55f);
}

// What the host shows for values in each parameter's own units.
TEST (Parameters, ValueTextsReadAsDesigned)
{
    MoonforgeProcessor processor;

    struct Case { const char* id; float value; const char* text; };
    // Knobs take 0 to 1 and show the unit of the module in their slot. Knob 6 of GRUBWELL squares
    // its travel, so 50 * 0.55 * 0.55 is 15.1, shown as +15 ct. The cutoff of SLURRIDGE is 20 *
    // 1000 ^ value in Hz, so 0.7 gives about 2518 Hz, shown as 2.52 kHz.
    const Case cases[] {
        { "s1_type", 1, "GRUBWELL Saw Pit" }, { "s1_type", 0, "Blank plate" }, { "s1_type", 6, "Unknown part 6" },
        { "s5_type", 4, "COMBWALLOP Comb" }, { "s10_type", 3, "CAVEPUDDING Cave" },
        { "s1_k6", 0.55f, "+15 ct" }, { "s1_k1", 0.0f, "0%" }, { "s1_k3", 0.59f, "+1 oct" },
        { "s2_k1", 0.5f, "-" }, { "s5_k1", 0.7f, "2.52 kHz" }, { "s5_k3", 1.0f, "Notch" },
        { "s5_k6", 0.5f, "-" },                          // SLURRIDGE has five knobs
        { "s10_k4", 0.7f, "9.05 kHz" },                  // capped Tone, 48 kHz before the host sets a rate
        { "r1_src", 0, "None" }, { "r1_src", 7, "Mod Wheel" }, { "r1_src", 9, "Random" },
        { "r1_dst", 0, "None" }, { "r1_dst", 33, "Filter 1 > Cutoff" }, { "r1_dst", 13, "Source 2 > knob 5" },
        { "r1_dst", 54, "Mod 1 > Phase" }, { "r1_dst", 55, "Mod 1 > knob 7" }, { "r1_dst", 97, "Pitch" },
        { "r1_dst", 98, "Volume" },
        { "r1_amt", 0.004f, "0%" }, { "r1_amt", -0.35f, "-35%" }, { "r1_amt", 0.35f, "+35%" }, { "r1_amt", 1.0f, "+100%" },
        { "input", 0.0f, "0.0 dB" }, { "input", 6.0f, "+6.0 dB" }, { "input", -3.5f, "-3.5 dB" },
        { "output", -60.0f, "-inf dB" }, { "output", 0.0f, "0.0 dB" }, { "output", -12.0f, "-12.0 dB" },
        { "mode", 1, "Mono" }, { "voices", 8, "8" },
        { "glide", 1500.0f, "1.50 s" }, { "glide", 5.0f, "5.0 ms" }, { "glide", 300.0f, "300 ms" },
        { "glide", 999.6f, "1000 ms" },
        { "bend", 2, "2 st" }, { "filter_routing", 1, "Parallel" },
        { "amp_a", 5.0f, "5.0 ms" }, { "amp_d", 300.0f, "300 ms" }, { "amp_r", 20000.0f, "20.00 s" },
        { "amp_s", 0.8f, "80%" }, { "amp_vel", 0.5f, "50%" },
        { "seq_on", 0, "Off" }, { "seq_rate", 3, "1/16" }, { "seq_steps", 16, "16" }, { "seq_swing", 0.0f, "0%" },
        { "seq_gate", 0.5f, "50%" }, { "seq_latch", 1, "On" },
        { "q1_on", 1, "On" }, { "q1_pitch", 5, "+5" }, { "q1_pitch", 0, "0" }, { "q16_pitch", -12, "-12" },
        { "q1_acc", 0, "Off" }, { "s1_in", 1, "On" }, { "seq_arp", 4, "Up-Down" },
    };

    // Glide is tried on both sides of its change of unit: 999.6 is below 1000 and stays in
    // milliseconds although it rounds to 1000, while 1500 turns into seconds.
    for (const auto& c : cases)
        EXPECT_EQ (textAt (processor, c.id, c.value), c.text) << c.id << " at " << c.value;

    // Values that a parameter's interval or skew would move before its text is asked for.
    EXPECT_EQ (millisecondsToText (12.5f), "12 ms");  // halves to even
    EXPECT_EQ (millisecondsToText (13.5f), "14 ms");
    // A gain that rounds to zero shows no sign, neither a plus for 0.03 nor a minus for -0.04.
    EXPECT_EQ (outputGainToText (0.03f), "0.0 dB");
    EXPECT_EQ (decibelsToText (-0.04f), "0.0 dB");
    EXPECT_EQ (fractionToPercentText (0.125f), "12%");
    EXPECT_EQ (routeSourceToText (12), "Random");     // clamped into the list
    EXPECT_EQ (routeSourceToText (-3), "None");
}

// What typing a text stores, in each parameter's own units.
TEST (Parameters, TypedTextsStoreAsDesigned)
{
    MoonforgeProcessor processor;

    struct Case { const char* id; const char* text; float value; };
    // Names match without regard to case or outer spaces, then a leading number is tried, and
    // out-of-range values are clamped: "40" gives module 31. A name from another kind of slot is
    // no match and gives 0. On percentage parameters a bare number is a percentage, so "-20" is
    // -0.2. For times, "s" means seconds in either case, but "sec" is not a known unit, so "2 sec"
    // is 2 ms.
    const Case cases[] {
        { "s1_type", "mothpane glass table", 2 }, { "s1_type", "  GRUBWELL saw pit  ", 1 },
        { "s1_type", "blank PLATE", 0 }, { "s1_type", "unknown part 6", 6 }, { "s1_type", "40", 31 },
        { "s1_type", "3 cogs", 3 }, { "s1_type", "-3", 0 }, { "s1_type", "nonsense", 0 },
        { "s5_type", "sogbottom ladder", 2 }, { "s5_type", "GRUBWELL Saw Pit", 0 }, // not a filter
        { "s1_k6", "12.5", 0.5f },                                         // squared: sqrt (12.5 / 50)
        { "s5_k1", "1.2k", 0.592680f },                                    // ln 60 / ln 1000
        { "s5_k1", "2.5 kHz", (float) (std::log (125.0) / std::log (1000.0)) },
        { "s5_k1", "5", 0.0f },
        { "s5_k3", "notch", 1.0f }, { "s5_k3", " bp ", 1.0f / 3.0f }, { "s5_k3", "2", 2.0f / 3.0f },
        { "s7_k1", "SQUARE", 0.75f },
        { "s7_k5", "1.25 s", 0.5f }, { "s7_k5", "1250ms", 0.5f }, { "s7_k5", "1250", 0.5f },
        { "s1_k3", "+1", 4.0f / 6.0f },
        { "s2_k1", "0.3", 0.3f }, { "s2_k1", "7", 1.0f }, { "s5_k7", "0.25", 0.25f },  // no knob there
        { "r1_src", "7", 7 }, { "r1_dst", "33", 33 },
        { "r1_amt", "+35%", 0.35f }, { "r1_amt", "-20", -0.2f }, { "r1_amt", "500%", 1.0f },
        { "input", "+3.5 dB", 3.5f }, { "input", "abc", 0.0f },
        { "output", "-INF", -60.0f }, { "output", "-inf dB", -60.0f }, { "output", "-12", -12.0f },
        { "glide", "1.5 s", 1500.0f }, { "glide", "250ms", 250.0f }, { "glide", "2 sec", 2.0f },
        { "amp_a", "250ms", 250.0f }, { "amp_a", "0", 0.5f }, { "amp_d", "2S", 2000.0f },
        { "amp_s", "+35%", 0.35f }, { "seq_gate", "1", 0.05f },
        { "mode", "Legato", 2 }, { "seq_rate", "1/16T", 4 }, { "voices", "12", 12 }, { "voices", "40", 16 },
        { "bend", "7 st", 7 },
        { "q1_pitch", "+5", 5 }, { "q1_pitch", "-12", -12 }, { "q1_pitch", "3", 3 },
    };

    // The tolerance is relative for large values and 1e-4 for those below 1, which covers the
    // rounding of the conversion both ways.
    for (const auto& c : cases)
        EXPECT_NEAR (typed (processor, c.id, c.text), c.value, 1e-4f * std::max (1.0f, std::abs (c.value)))
            << c.id << " typed " << c.text;
}

// The knob, type and destination texts follow what the rack holds at the moment.
TEST (Parameters, RackTextsFollowTheSlotsModule)
{
    MoonforgeProcessor processor;

    EXPECT_EQ (textAt (processor, "s2_k1", 0.5f), "-");
    // Destination 9 is the first knob of the second slot. A slot with a blank plate has no knob
    // names to show, so the knob's number is used.
    EXPECT_EQ (textAt (processor, "r1_dst", 9), "Source 2 > knob 1");

    setValue (processor, "s2_type", 1);
    EXPECT_EQ (textAt (processor, "s2_k1", 0.5f), "50%");               // GRUBWELL Shape
    EXPECT_EQ (textAt (processor, "r1_dst", 9), "Source 2 > Shape");
    EXPECT_NEAR (typed (processor, "s2_k1", "25%"), 0.25f, 1e-6f);

    setValue (processor, "s5_type", 0);
    EXPECT_EQ (textAt (processor, "s5_k1", 0.7f), "-");
    EXPECT_EQ (textAt (processor, "r1_dst", 33), "Filter 1 > knob 1");
    // Without a module the k is not understood, so the text reads as 1.2 and is clamped to 1.
    EXPECT_NEAR (typed (processor, "s5_k1", "1.2k"), 1.0f, 1e-6f);       // no unit now: clamped number

    // The capped Tone shows the corner reached at the host's rate.
    const auto at48k = textAt (processor, "s10_k4", 0.7f);
    // Only the stored rate changes and nothing is prepared for playing, so the text has to look up
    // the rate each time it is asked for.
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    EXPECT_NE (textAt (processor, "s10_k4", 0.7f), at48k);
}

// While the layout is built the raw parameter cache is still empty: the texts must
// then treat every slot as holding its home module.
TEST (Parameters, TextsWorkBeforeTheRawValuesAreFetched)
{
    MoonforgeProcessor processor;
    EXPECT_TRUE (processor.rawParameters.isReady());

    // Both slots are moved away from their home modules, 1 and 0, so that falling back to the home
    // modules can be told apart from reading the parameters.
    setValue (processor, "s1_type", 0);
    setValue (processor, "s2_type", 2);
    EXPECT_EQ (textAt (processor, "s1_k6", 0.55f), "-");

    // Copied before the cache is emptied, so that the processor can be given it back at the end.
    const auto fetched = processor.rawParameters;
    processor.rawParameters = {};
    ASSERT_FALSE (processor.rawParameters.isReady());

    // Slots count from 0 here, so index 9 below is the tenth slot, FX 1, whose home module is 1.
    EXPECT_EQ (processor.getSlotModule (0), 1);
    EXPECT_EQ (processor.getSlotModule (1), 0);
    EXPECT_EQ (processor.getSlotModule (9), 1);
    EXPECT_EQ (textAt (processor, "s1_k6", 0.55f), "+15 ct");
    EXPECT_EQ (textAt (processor, "s2_k1", 0.5f), "-");
    EXPECT_EQ (textAt (processor, "r1_dst", 33), "Filter 1 > Cutoff");
    EXPECT_NEAR (typed (processor, "s1_k6", "12.5"), 0.5f, 1e-6f);

    processor.rawParameters = fetched;
    // The parameters kept their values while the cache was empty, so slot 2 reads as module 2
    // again and not as its home module.
    EXPECT_EQ (processor.getSlotModule (1), 2);
}

// The functions take indices from 0 while the ids count from 1, so slot 11 with knob 7 is s12_k8.
// Saved states and hosts find parameters by these ids.
TEST (Parameters, IdsCountFromOne)
{
    EXPECT_EQ (getTypeParameterId (0), "s1_type");
    EXPECT_EQ (getTypeParameterId (11), "s12_type");
    EXPECT_EQ (getKnobParameterId (0, 0), "s1_k1");
    EXPECT_EQ (getKnobParameterId (11, 7), "s12_k8");
}

/*
 * Runs preset text against a MoonforgeProcessor and checks which parameters it changes and to
 * what. Single lines go through run() to runPresetCommand, multi-line texts through
 * FactoryPreset::runText, and whole factory presets through loadFactoryPreset or
 * selectFactoryPreset. Most tests take a snapshot with allValues and compare it by parameter id,
 * so an unwanted change shows up as well as a missing one. Commands count slots, knobs, routes and
 * steps from 0 while the ids count from 1: "knob 0 0" writes s1_k1 and "step 12" writes the q13
 * parameters.
 */
#include "engine/ModuleCatalogue.h"
#include "ProcessorProbe.h"
#include "presets/FactoryLibrary.h"
#include "presets/PresetCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace probe;

namespace
{
    // Every parameter's raw value, by id.
    std::map<juce::String, float> allValues (MoonforgeProcessor& processor)
    {
        // Keyed by id, so snapshots of two processors, or of one processor at two moments, can be
        // compared entry by entry.
        std::map<juce::String, float> values;

        // The cast passes over parameters that carry no id, since neither the map nor value()
        // could name them.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->paramID] = value (processor, ranged->paramID);

        return values;
    }

    void run (MoonforgeProcessor& processor, const juce::String& line)
    {
        juce::StringArray tokens;
        // The third argument lists quote characters. It is empty, so a quoted phrase would still
        // be split at its spaces.
        tokens.addTokens (line, " ", {});
        // Several spaces in a row give empty tokens, which would shift the arguments that follow
        // them.
        tokens.removeEmptyStrings();
        runPresetCommand (processor.rack, tokens);
    }

    float unmapped (int family, int module, int knob, double real)
    {
        // Turns a value in real units into the position the parameter stores, and narrows it to
        // float because parameters hold floats.
        return (float) unmapKnob (findModule (family, module)->knobs[knob], real);
    }
}

TEST (PresetCommands, GoodAndMalformedLines)
{
    // One row of the table. Expected values are the stored ones, so a knob row gives the knob's
    // position and not its real units.
    struct Case
    {
        const char* setup;     // run first, may be empty
        const char* line;
        std::map<juce::String, float> expected; // changed parameters; empty: the line does nothing
    };

    // The cutoff after a put is the module's own default, read from the catalogue so that the row
    // stays right if that default is changed.
    const float sogCutoff = (float) findModule (2, 2)->knobs[0].defaultValue;
    // Knob 1 is the second knob, hence s6_k2 in the row that uses this. That row needs its setup
    // line, because the module in the slot decides how 100 is turned into a position.
    const float gobSize = unmapped (2, 3, 1, 100.0);

    // A row lists a parameter only if it ends up different from its default. Route destinations
    // are numbered 1 + slot * 8 + knob, so 10.2 gives 1 + 80 + 2 = 83; the twelve slots end at 96,
    // which puts pitch at 97 and volume at 98. A pattern writes as many steps as the shorter of
    // its letters and its pitches, at most 16: seven letters with the pitches 5 and 6 write two
    // steps. Numbers are not read alike everywhere: "put 4x" is refused, while "knob 0 7x 10"
    // writes knob 7.
    const std::vector<Case> cases = {
        // put
        { "", "put 4 sogbottom", { { "s5_type", 2 }, { "s5_k1", sogCutoff } } },
        { "", "put 0 sogbottom", {} },
        { "", "put 12 sogbottom", {} },
        { "", "put -4 sogbottom", {} },
        { "", "put 4x sogbottom", {} },
        { "", "put 4 Sogbottom", {} },
        { "", "put 4 sogbottom extra", {} },
        { "", "put 9 blank", { { "s10_type", 0 } } },
        { "", "put 6 stairpot", { { "s7_type", 4 } } },
        // knob
        { "", "knob 1 0 50", {} },
        { "put 5 gobmouth", "knob 5 1 100", { { "s6_k2", gobSize } } },
        { "", "knob 0 8 1", {} },
        { "", "knob 0 7x 10", { { "s1_k8", 0.1f } } },
        { "", "knob 0 0 30.0", { { "s1_k1", 0.3f } } },
        { "", "knob 0 0 1e999", {} },   // no number: the default, which it already holds
        // route
        { "", "route 1 wheel 10.2 0.5", { { "r2_src", 7 }, { "r2_dst", 83 }, { "r2_amt", 0.5f } } },
        { "", "route 0 mod1 pitch 0.02", { { "r1_src", 1 }, { "r1_dst", 97 }, { "r1_amt", 0.02f } } },
        { "", "route 15 random volume -1", { { "r16_src", 9 }, { "r16_dst", 98 }, { "r16_amt", -1 } } },
        { "", "route 0 mod4 pitch 0.5", {} },
        { "", "route 16 mod1 pitch 0.5", {} },
        { "", "route 0 mod1 12.0 0.5", {} },
        { "", "route 0 mod1 1.8 0.5", {} },
        { "", "route 0 mod1 1 0.5", {} },
        { "", "route 0 mod1 pitch", {} },
        // param
        { "", "param mode 2.0", { { "mode", 2 } } },
        { "", "param nothing 2.0", {} },
        { "", "param voices nan", {} },  // no number reads as 0, clamped to the lowest count
        // pattern: four steps only; "seq_steps" untouched
        { "", "pattern 0.7 0.1 a.sb 1 2 3 4", { { "seq_on", 1 }, { "seq_gate", 0.7f }, { "seq_swing", 0.1f },
                                               { "q1_pitch", 1 }, { "q1_acc", 1 },
                                               { "q2_on", 0 }, { "q2_pitch", 2 },
                                               { "q3_pitch", 3 }, { "q3_slide", 1 },
                                               { "q4_pitch", 4 }, { "q4_acc", 1 }, { "q4_slide", 1 } } },
        { "", "pattern 0.5 0 ....... 5 6", { { "seq_on", 1 }, { "q1_on", 0 }, { "q1_pitch", 5 }, { "q2_on", 0 }, { "q2_pitch", 6 } } },
        { "", "pattern 0.5 0 .", {} },
        { "", "pattern 0.5 0 ................. 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
          { { "seq_on", 1 }, { "q1_on", 0 }, { "q2_on", 0 }, { "q3_on", 0 }, { "q4_on", 0 }, { "q5_on", 0 },
            { "q6_on", 0 }, { "q7_on", 0 }, { "q8_on", 0 }, { "q9_on", 0 }, { "q10_on", 0 }, { "q11_on", 0 },
            { "q12_on", 0 }, { "q13_on", 0 }, { "q14_on", 0 }, { "q15_on", 0 }, { "q16_on", 0 },
            { "q1_pitch", 1 }, { "q2_pitch", 1 }, { "q3_pitch", 1 }, { "q4_pitch", 1 }, { "q5_pitch", 1 },
            { "q6_pitch", 1 }, { "q7_pitch", 1 }, { "q8_pitch", 1 }, { "q9_pitch", 1 }, { "q10_pitch", 1 },
            { "q11_pitch", 1 }, { "q12_pitch", 1 }, { "q13_pitch", 1 }, { "q14_pitch", 1 }, { "q15_pitch", 1 },
            { "q16_pitch", 1 } } },
        // seq
        { "", "seq 3 8 0", { { "seq_rate", 3 }, { "seq_steps", 8 } } },
        { "", "seq 3 8 1", { { "seq_rate", 3 }, { "seq_steps", 8 }, { "seq_latch", 1 } } },
        { "", "seq 3 8 -7", { { "seq_rate", 3 }, { "seq_steps", 8 }, { "seq_latch", 1 } } },
        { "", "seq 3 8", {} },
        // step
        { "", "step 12 1 3 0 0", { { "q13_pitch", 3 } } },
        { "", "step 12 0 -3 1 1", { { "q13_on", 0 }, { "q13_pitch", -3 }, { "q13_acc", 1 }, { "q13_slide", 1 } } },
        { "", "step 16 1 3 0 0", {} },
        { "", "step -1 1 3 0 0", {} },
        // not commands
        { "", "PUT 4 sogbottom", {} },
        { "", "Param mode 2", {} },
        { "", "unknown 1 2", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.setup) + " | " + c.line);
        // Made anew for each row, so no row depends on what an earlier one left behind.
        MoonforgeProcessor processor;

        // The setup runs before the first snapshot, so its own changes are not counted as changes
        // made by the line.
        if (*c.setup != 0)
            run (processor, c.setup);

        const auto before = allValues (processor);
        run (processor, c.line);
        const auto after = allValues (processor);

        // Walks through all parameters and not just the expected ones, which is how a side effect
        // on an unlisted parameter is caught.
        for (const auto& [id, was] : before)
        {
            const auto expected = c.expected.find (id);

            if (expected != c.expected.end())
            {
                EXPECT_NEAR (after.at (id), expected->second, 1e-6f) << id;
            }
            else if (id == "voices" && juce::String (c.line).contains ("nan"))
            {
                // The nan row has an empty map, so voices is pinned here: 0 is clamped up to 1.
                EXPECT_EQ (after.at (id), 1.0f);
            }
            else if (! (juce::String (c.line).startsWith ("put") && id.startsWith ("s") && id.contains ("_k")))
            {
                // Whatever the row does not list must be exactly as before. Slot knobs are left
                // out after a put, which writes the module's defaults to them; the next test looks
                // at those.
                EXPECT_EQ (after.at (id), was) << id;
            }
        }
    }
}

TEST (PresetCommands, PutWritesTheModulesDefaultsAndLeavesOtherKnobsAlone)
{
    MoonforgeProcessor processor;
    // Knobs 5 and 8 lie beyond the four that gobmouth has, and s5_in is no knob at all. All three
    // are moved first, so that a put that reset them would be noticed.
    processor.setParameterValue ("s5_k5", 0.9f);
    processor.setParameterValue ("s5_k8", 0.9f);
    processor.setParameterValue ("s5_in", 0.0f);
    run (processor, "put 4 gobmouth");

    const auto* gobmouth = findModule (2, 3);
    // The loop below and the choice of s5_k5 as a knob outside the module both rest on this count.
    ASSERT_EQ (gobmouth->knobCount, 4);

    for (int knob = 0; knob < 4; ++knob)
        EXPECT_EQ (value (processor, knobId (4, knob)), (float) gobmouth->knobs[knob].defaultValue);

    EXPECT_EQ (value (processor, "s5_k5"), 0.9f);
    EXPECT_EQ (value (processor, "s5_k8"), 0.9f);
    EXPECT_EQ (value (processor, "s5_in"), 0.0f);
    // A put stores no knob memory, unlike setSlotModule, which leaves one behind in the GrubBass
    // test.
    EXPECT_FALSE (processor.parameters.state.getChildWithName ("MEMORY").isValid());

    // "put 9 blank" keeps the knob values of the emptied slot.
    const auto fxKnob = value (processor, "s10_k1");
    run (processor, "put 9 blank");
    EXPECT_EQ (value (processor, "s10_k1"), fxKnob);
}

TEST (PresetCommands, TextRunsLineByLineSkippingKeysAndComments)
{
    // Each line tests one reading rule: a key with a colon, a whole-line comment, a trailing
    // comment, tabs between words, and a key whose value looks like a command. The last line has
    // no line ending and must still run.
    const char* text = "category: Bass\r\n"
                       "# put 4 sogbottom\r\n"
                       "knob 0 0 30.0   # shape\r\n"
                       "\t param  mode\t2 \r\n"
                       "put 3 kettlebane\r\n"
                       "knob 3 0 9.0\r\n"
                       "tags: knob 0 0 90\r\n"
                       "param glide 100";
    FactoryPreset preset;
    preset.text = text;
    // The text goes on past this length, so a reader that ran to the terminator would set glide
    // from 100 instead of 1.
    preset.textLength = (int) std::strlen (text) - 2;  // the last line is cut to "param glide 1"

    MoonforgeProcessor processor;
    preset.runText (processor.rack);
    // 30 is stored as 0.3. Had the "tags:" line been run as a command, this would be 0.9.
    EXPECT_FLOAT_EQ (value (processor, "s1_k1"), 0.3f);
    EXPECT_EQ (value (processor, "mode"), 2.0f);
    EXPECT_EQ (value (processor, "s4_type"), 1.0f);
    EXPECT_FLOAT_EQ (value (processor, "s4_k1"), 0.25f);   // the knob line sees the module put before it
    // The commented-out put would have made this 2, the number of sogbottom.
    EXPECT_EQ (value (processor, "s5_type"), 1.0f);
    EXPECT_NEAR (value (processor, "glide"), 1.0f, 1e-3f);
}

TEST (FactoryPresets, InitLeavesEveryParameterAtItsDefault)
{
    MoonforgeProcessor fresh;
    MoonforgeProcessor processor;
    // Three kinds of change, a module, a plain parameter and a slot's in switch, give preset 0
    // something to undo.
    processor.setSlotModule (1, 2);
    processor.setParameterValue ("output", -12.0f);
    processor.setParameterValue ("s1_in", 0.0f);
    processor.loadFactoryPreset (0);

    // The tolerance grows with the value: an output of -12 could be off by 0.000012, but a value
    // of 0 has to match exactly.
    const auto expected = allValues (fresh);

    // Exact, up to the rounding of the log ranges' normalisation.
    for (const auto& [id, v] : allValues (processor))
        EXPECT_NEAR (v, expected.at (id), std::abs (v) * 1e-6f) << id;
}

TEST (FactoryPresets, GrubBassLoadsToItsValues)
{
    MoonforgeProcessor processor;
    processor.setSlotModule (2, 4);           // leaves a knob memory behind
    // The preset does not mention this slot's type, so loading has to bring it back to the
    // default.
    processor.setParameterValue ("s12_type", 2.0f);
    probe::setPresetName (processor, "Mine");
    probe::setPackName (processor, "Pack");
    // A ValueTree is a reference to shared data. Without createCopy the later check would compare
    // the tree with itself and could not fail.
    const auto memory = processor.parameters.state.getChildWithName ("MEMORY").createCopy();
    // Read after the set-up, so that only the load itself is counted.
    const int counter = processor.stateCounter.load();

    processor.loadFactoryPreset (1);

    EXPECT_EQ (processor.getPresetBookkeeping().factoryIndex, 1);
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "");
    EXPECT_EQ (processor.getPresetBookkeeping().packName, "");
    // The whole load counts as one change, however many lines the preset runs.
    EXPECT_EQ (processor.stateCounter.load(), counter + 1);
    EXPECT_TRUE (processor.parameters.state.getChildWithName ("MEMORY").isEquivalentTo (memory));

    MoonforgeProcessor fresh;
    // Starts from the defaults and is overwritten with the changes further down, so any parameter
    // the preset does not set must be back at its default.
    auto expected = allValues (fresh);

    const auto* paddlewake = findModule (4, 1);
    const auto* mallardent = findModule (1, 1);

    // The fractions are positions within a range. For s5_k1, 380 on a logarithmic scale from 20 to
    // 20000 lies at log(380 / 20) / log(20000 / 20), which is log(19) / log(1000). Destination 33
    // is slot 4, knob 0: 1 + 4 * 8 + 0, the same knob as s5_k1.
    std::map<juce::String, float> changes = {
        { "s4_type", 1 }, { "s10_type", 0 },
        { "s1_k1", 0.3f }, { "s1_k3", (float) (2.0 / 6.0) }, { "s1_k7", 0.6f },
        { "s4_k1", 0.25f }, { "s4_k2", (float) mallardent->knobs[1].defaultValue },
        { "s4_k3", (float) mallardent->knobs[2].defaultValue }, { "s4_k4", (float) mallardent->knobs[3].defaultValue },
        { "s5_k1", (float) (std::log (19.0) / std::log (1000.0)) }, { "s5_k2", 0.3f },
        { "r1_src", 4 }, { "r1_dst", 33 }, { "r1_amt", 0.35f },
        { "r2_src", 5 }, { "r2_dst", 33 }, { "r2_amt", 0.15f },
        { "mode", 2 }, { "glide", 0 }, { "amp_a", 1 }, { "amp_d", 400 }, { "amp_s", 0.6f }, { "amp_r", 120 },
        { "seq_on", 1 }, { "seq_gate", 0.55f }, { "seq_swing", 0 }, { "output", 4.5f },
        { "s1_in", 1 }, { "s2_in", 0 }, { "s3_in", 0 }, { "s4_in", 1 }, { "s5_in", 1 }, { "s6_in", 0 },
        { "s7_in", 1 }, { "s8_in", 0 }, { "s9_in", 0 }, { "s10_in", 0 }, { "s11_in", 0 }, { "s12_in", 0 },
    };

    // FX 1 is emptied but keeps PADDLEWAKE's knob values.
    for (int knob = 0; knob < paddlewake->knobCount; ++knob)
        EXPECT_EQ (expected.at (knobId (9, knob)), (float) paddlewake->knobs[knob].defaultValue);

    // One letter and one pitch for each of the 16 steps. Rests have pitches too: step 2 is a dot,
    // yet its pitch of 12 is stored.
    const char* steps = "an.sn.bnan.sa.ns";
    const int pitches[] = { 0, 0, 12, 0, 0, 3, 0, -2, 0, 0, 7, 0, 10, 0, 12, 7 };

    for (int step = 0; step < 16; ++step)
    {
        const char c = steps[step];
        // A dot switches the step off, and any other letter switches it on. The letters are
        // decoded here separately from the command code, so the two check each other.
        changes[getStepGateParameterId (step)] = c == '.' ? 0.0f : 1.0f;
        changes[getStepPitchParameterId (step)] = (float) pitches[step];
        // The conditional binds more loosely than ||, so this reads as (a or b) ? 1 : 0. A 'b'
        // sets both accent and slide.
        changes[getStepAccentParameterId (step)] = c == 'a' || c == 'b' ? 1.0f : 0.0f;
        changes[getStepSlideParameterId (step)] = c == 's' || c == 'b' ? 1.0f : 0.0f;
    }

    for (const auto& [id, v] : changes)
        expected[id] = v;

    const auto actual = allValues (processor);

    for (const auto& [id, v] : expected)
    {
        SCOPED_TRACE (id);

        // These values pick up more rounding on their way through the parameter's range. The added
        // 1e-6 leaves some room when the expected value is 0, as it is for glide.
        if (id.startsWith ("amp_") || id == "output" || id == "glide")
            EXPECT_NEAR (actual.at (id), v, std::abs (v) * 1e-5f + 1e-6f);
        else
            EXPECT_FLOAT_EQ (actual.at (id), v);
    }

    // Real units, through the catalogue, as the preset text gives them.
    EXPECT_NEAR (mapKnob (findModule (2, 1)->knobs[0], value (processor, "s5_k1")), 380.0, 1e-3);
    // Position 2/6 stands for -1 in real units, and the next line ties 0.25 to 9 in the same way.
    EXPECT_NEAR (mapKnob (findModule (0, 1)->knobs[2], value (processor, "s1_k3")), -1.0, 1e-9);
    EXPECT_NEAR (mapKnob (mallardent->knobs[0], value (processor, "s4_k1")), 9.0, 1e-9);
}

TEST (FactoryPresets, LoadAndSelectCheckTheirIndex)
{
    MoonforgeProcessor processor;
    probe::setPresetName (processor, "Mine");
    const int counter = processor.stateCounter.load();

    // The nearest invalid index on either side: one below the first preset and one past the last.
    for (int index : { -1, getFactoryLibrary().presets.size() })
    {
        processor.loadFactoryPreset (index);
        processor.selectFactoryPreset (index);
    }

    EXPECT_EQ (processor.stateCounter.load(), counter);
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "Mine");

    processor.selectFactoryPreset (0);   // already the current index
    EXPECT_EQ (processor.stateCounter.load(), counter);
    // A different index does load, with the same effects as loadFactoryPreset: one count, the new
    // index and a cleared name.
    processor.selectFactoryPreset (1);
    EXPECT_EQ (processor.stateCounter.load(), counter + 1);
    EXPECT_EQ (processor.getPresetBookkeeping().factoryIndex, 1);
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "");
}

TEST (PresetCommands, ArbitraryTextNeverLeavesAValueOutsideItsRange)
{
    // Mixes command words, valid arguments, numbers out of range, things that are no number, and
    // separators, so that some lines get far into a command before they fail.
    const char* const words[] = { "put", "knob", "route", "param", "pattern", "seq", "step", "blank", "sogbottom",
                                  "mod1", "wheel", "pitch", "volume", "4.0", "11.7", "12.0", "-1", "0", "1e999",
                                  "nan", "inf", "an.sb", "#", "category:", "\t", "99999999999", "output", "s1_k1" };
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    juce::Random random (77);
    // One processor serves all rounds, so later texts also meet the unusual states that earlier
    // ones left.
    MoonforgeProcessor processor;

    for (int round = 0; round < 200; ++round)
    {
        juce::String text;

        for (int line = 0; line < 8; ++line)
        {
            // Counting down to 0 inclusive gives one to eight words per line.
            for (int word = random.nextInt (8); word >= 0; --word)
                text << words[random.nextInt ((int) std::size (words))] << " ";

            text << (random.nextBool() ? "\r\n" : "\n");
        }

        FactoryPreset preset;
        // The preset points into the string's own buffer, so text must stay alive and unchanged
        // until runText returns.
        preset.text = text.toRawUTF8();
        preset.textLength = (int) text.getNumBytesAsUTF8();
        preset.runText (processor.rack);
    }

    for (auto* parameter : processor.getParameters())
    {
        const float v = parameter->getValue();
        // A NaN fails both comparisons, so this catches it as well as a value beyond either end.
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << parameter->getName (50);
    }
}

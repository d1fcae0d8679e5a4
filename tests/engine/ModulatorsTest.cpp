/*
 * Runs the four modulators one block at a time and compares what they return with closed formulas
 * or exact expected levels. Knobs builds the array of normalised positions a modulator reads,
 * starting from the catalogue defaults, and the tests pass that array again on each call, so a
 * setting can change while the modulator runs. State such as phase, stage and target stays inside
 * the modulator between calls, which makes the order of calls part of each check. The block size
 * and sample rate are fixed, so elapsed time is simply the number of calls made.
 */
#include "engine/ModuleCatalogue.h"
#include "engine/DspConstants.h"
#include "engine/Modulators.h"
#include "engine/SynthEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // At this rate one second is exactly 1500 blocks of kBlock samples. A 1 Hz cycle or a
    // half-second step therefore ends on a block boundary, and the block counts below rely on
    // that.
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 32;

    // Knob positions for a modulator: its catalogue defaults, then the given overrides
    // as normalised values found from real ones.
    struct Knobs
    {
        // Positions from 0 to 1, not real units. Slots past the module's knob count hold 0.5.
        float values[8] {};
        int module;

        explicit Knobs (int moduleIndex) : module (moduleIndex)
        {
            // The result is dereferenced at once, so the index has to be one the catalogue holds
            // for modulators.
            const auto& spec = *findModule (ModuleFamily::modulator, module);
            for (int k = 0; k < 8; ++k)
                values[k] = k < spec.knobCount ? (float) spec.knobs[k].defaultValue : 0.5f;
        }

        // Takes the value in the knob's own unit and stores the position its curve maps to it: 50
        // on a linear 0 to 100 knob becomes 0.5. Narrowing to float loses a little, so a rate set
        // to 1 Hz comes back only close to 1, and the tests compare it with a tolerance.
        Knobs& set (int knob, double real)
        {
            values[knob] = (float) unmapKnob (findModule (ModuleFamily::modulator, module)->knobs[knob], real);
            return *this;
        }

        // Stores the position as given, without going through the curve, for tests that need
        // exactly 0, 0.5 or 1.
        Knobs& setNormalised (int knob, float value)
        {
            values[knob] = value;
            return *this;
        }
    };

    using modules::kTickleback, modules::kEidersag, modules::kDicemold, modules::kStoophop;
}

TEST (Modulators, SyncTableAt120Bpm)
{
    const auto& lfo = *findModule (ModuleFamily::modulator, kTickleback);
    const auto& rateSpec = lfo.knobs[tickleback::rate];
    const auto& syncSpec = lfo.knobs[tickleback::sync];
    // Cycles per second by Sync index. At 120 BPM a beat lasts half a second, so 4 bars of four
    // beats take 8 s, giving 0.125 Hz at index 1, and 1/4 gives 2 Hz at index 5. The last three
    // are triplets, half as fast again: 1/4T is 3 Hz. Entry 0 belongs to Off and is a placeholder,
    // since the loop starts at 1.
    const double expected[] { 0.0, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0, 3.0, 6.0, 12.0 };

    for (int index = 1; index < 12; ++index)
    {
        // The Rate position stays at 0.606, about 2 Hz, throughout, so a synced rate that still
        // listened to the Rate knob would miss the expected value at all indexes but 5.
        const auto sync = (float) unmapKnob (syncSpec, index);
        EXPECT_NEAR (modulators::syncedRate (rateSpec, 0.606f, syncSpec, sync, 120.0), expected[index], 1e-12) << index;
    }

    EXPECT_NEAR (modulators::syncedRate (rateSpec, 0.606f, syncSpec, 0.0f, 120.0), 2.0, 0.01) << "Off uses the Rate knob";
}

TEST (Modulators, TicklebackShapesInNoteMode)
{
    // 1 Hz with the note's own phase: sampled every block, each shape follows its formula.
    struct Case { int shape; double (*expected) (double); };
    const Case cases[] {
        { 0, [] (double p) { return std::sin (kTwoPi * p); } },
        { 1, [] (double p) { return p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0); } },
        { 2, [] (double p) { return 1.0 - 2.0 * p; } },
        { 3, [] (double p) { return p < 0.5 ? 1.0 : -1.0; } },
    };

    for (const auto& c : cases)
    {
        Knobs knobs (kTickleback);
        knobs.set (tickleback::shape, c.shape).set (tickleback::rate, 1.0).set (tickleback::retrig, 1); // Note mode
        TicklebackLfo lfo;
        uint32_t generator = engine_random::kDefaultSeed;
        lfo.restart (knobs.values, generator);

        // 1600 blocks run past the 1500 of one cycle, so the wrap back to phase 0 is covered too.
        for (int block = 0; block < 1600; ++block)
        {
            const double value = lfo.next (knobs.values, kRate, 120.0, kBlock, generator, nullptr);
            // The value belongs to the end of the block, hence block + 1: the first call already
            // reports the phase 32 samples in. The LFO's own rate is used instead of 1.0 because
            // float rounding of the knob would otherwise add up over the run.
            const double phase = std::fmod ((block + 1) * kBlock * lfo.rate / kRate, 1.0);
            ASSERT_NEAR (value, c.expected (phase), 1e-6) << "shape " << c.shape << " block " << block;
        }
        // The expected phase above is built from lfo.rate, so a wrong rate would cancel out there;
        // this pins it to the 1 Hz asked for.
        EXPECT_NEAR (lfo.rate, 1.0, 1e-6);
    }
}

TEST (Modulators, TicklebackPhaseFadeAndRandomSteps)
{
    Knobs knobs (kTickleback);
    knobs.set (tickleback::rate, 1.0).set (tickleback::retrig, 1).set (tickleback::phase, 180.0)
        .set (tickleback::fade, 1000.0);
    TicklebackLfo lfo;
    uint32_t generator = engine_random::kDefaultSeed;
    lfo.restart (knobs.values, generator);
    EXPECT_DOUBLE_EQ (lfo.phase, 0.5);

    // Phase 180: the sine starts at 0 going down. Fade 1000 ms: it rises linearly over a second.
    const double first = lfo.next (knobs.values, kRate, 120.0, kBlock, generator, nullptr);
    EXPECT_LT (first, 0.0);
    // One block of a one-second fade: 32 / 48000, about 0.00067 of full level.
    const double expectedGain = kBlock / kRate / 1.0;
    EXPECT_NEAR (first, std::sin (kTwoPi * lfo.phase) * expectedGain, 1e-9);

    // Random in Note mode takes a new value at each wrap; in Free mode it holds.
    knobs.set (tickleback::shape, 4).set (tickleback::fade, 0.0);
    // Baseline for counting. The phase is now just past 0.5, so the 4500 blocks that follow, three
    // full cycles, end just past the middle of a cycle and rounding cannot add or drop a wrap.
    double held = lfo.next (knobs.values, kRate, 120.0, kBlock, generator, nullptr);
    int changes = 0;
    for (int block = 0; block < 48000 * 3 / kBlock; ++block)
    {
        const double value = lfo.next (knobs.values, kRate, 120.0, kBlock, generator, nullptr);
        changes += value != held ? 1 : 0;
        held = value;
    }
    EXPECT_EQ (changes, 3) << "one new value per wrap at 1 Hz over three seconds";

    knobs.set (tickleback::retrig, 0); // Free
    SharedLfo shared;
    shared.phase = 0.25;
    const double frozen = lfo.next (knobs.values, kRate, 120.0, kBlock, generator, &shared);
    for (int block = 0; block < 4000; ++block)
    {
        // The shared phase wraps about 40 times in this loop, and none of those wraps may draw a
        // new random value.
        shared.phase = std::fmod (shared.phase + 0.01, 1.0);
        ASSERT_EQ (lfo.next (knobs.values, kRate, 120.0, kBlock, generator, &shared), frozen);
    }

    knobs.set (tickleback::shape, 0);
    EXPECT_NEAR (lfo.next (knobs.values, kRate, 120.0, kBlock, generator, &shared), std::sin (kTwoPi * shared.phase), 1e-12)
        << "Free mode follows the slot's shared phase";
}

TEST (Modulators, EidersagStages)
{
    // Attack 0 reaches the top in the first block and moves on to the decay.
    {
        Knobs knobs (kEidersag);
        knobs.set (eidersag::attack, 0.0);
        EidersagEnvelope envelope;
        envelope.startNote();
        // The stage has already moved on when the call returns, though the value is still the
        // exact top.
        EXPECT_EQ (envelope.next (knobs.values, kRate, kBlock, true), 1.0);
        EXPECT_EQ (envelope.stage, EidersagEnvelope::decay);
    }

    // Curve 0: straight segments. Attack 100 ms from 0 is a line; sustain follows the knob.
    {
        Knobs knobs (kEidersag);
        knobs.set (eidersag::attack, 100.0).set (eidersag::decay, 100.0).set (eidersag::sustain, 40.0)
            .set (eidersag::curve, 0.0);
        EidersagEnvelope envelope;
        envelope.startNote();
        // 4800 samples make 150 blocks. The loop below stops at 149, one short of the block that
        // reaches the top; block 75 should read 0.5.
        const int attackBlocks = (int) std::ceil (0.1 * kRate / kBlock);
        for (int block = 1; block < attackBlocks; ++block)
            ASSERT_NEAR (envelope.next (knobs.values, kRate, kBlock, true), block * kBlock / (0.1 * kRate), 1e-3);

        // 302 blocks cover the rest of the attack and the 150 blocks of decay with room to spare,
        // so the envelope must be resting on the sustain level.
        for (int block = 0; block < 2 * attackBlocks + 2; ++block)
            envelope.next (knobs.values, kRate, kBlock, true);
        EXPECT_EQ (envelope.stage, EidersagEnvelope::sustain);
        EXPECT_NEAR (envelope.value, 0.4, 1e-6);
    }

    // Curve +100 shapes the progress as expm1(6x)/expm1(6); a key released during the
    // attack releases from the level reached.
    {
        Knobs knobs (kEidersag);
        knobs.set (eidersag::attack, 1000.0).set (eidersag::release, 1000.0).set (eidersag::curve, 100.0);
        EidersagEnvelope envelope;
        envelope.startNote();
        double value = 0.0;
        for (int block = 0; block < 750; ++block)
            value = envelope.next (knobs.values, kRate, kBlock, true);
        // Half a second into a one-second attack, so x is 0.5 and the level is only about 0.047:
        // the curve stays low for long and rises late.
        const double x = 750.0 * kBlock / kRate;
        EXPECT_NEAR (value, std::expm1 (6.0 * x) / std::expm1 (6.0), 1e-6);

        const double released = envelope.next (knobs.values, kRate, kBlock, false);
        EXPECT_EQ (envelope.stage, EidersagEnvelope::release);
        // The release starts from the level held at key up, not from 1, so there is no jump.
        EXPECT_NEAR (envelope.stageStart, value, 1e-12);
        EXPECT_LT (released, value);
        EXPECT_GT (released, 0.0);
    }
}

TEST (Modulators, DicemoldSmoothingAndSpread)
{
    // Smooth 0: hard steps, the value is always the target.
    DicemoldRandom hard;
    hard.startNote (1234u);
    // 3000 blocks are two seconds, or four periods at 2 Hz, so the target changes during the run.
    for (int block = 0; block < 3000; ++block)
        ASSERT_EQ (hard.advance (2.0, 0.0, kRate, kBlock), hard.target);

    // Smooth 1: a continuous raised-cosine glide over the whole period, no jumps.
    DicemoldRandom smooth;
    smooth.startNote (1234u);
    double last = smooth.advance (2.0, 1.0, kRate, kBlock);
    double largestJump = 0.0;
    for (int block = 0; block < 30000; ++block)
    {
        const double value = smooth.advance (2.0, 1.0, kRate, kBlock);
        largestJump = std::max (largestJump, std::abs (value - last));
        last = value;
    }
    // A full swing of 2 over a 24000-sample period moves at most pi/24000*... per 32 samples.
    EXPECT_LT (largestJump, kPi * kBlock / (kRate / 2.0) + 1e-6);

    Knobs knobs (kDicemold);
    knobs.setNormalised (dicemold::spread, 0.0f);
    EXPECT_EQ (DicemoldRandom::mix (knobs.values, 0.3, -0.9), 0.3) << "Spread 0 follows the shared value";
    knobs.setNormalised (dicemold::spread, 1.0f);
    EXPECT_EQ (DicemoldRandom::mix (knobs.values, 0.3, -0.9), -0.9) << "Spread 100 is the voice's own";

    knobs.set (dicemold::sync, 5); // 1/4 at 120 BPM: 2 Hz
    DicemoldRandom synced;
    EXPECT_NEAR (synced.rate (knobs.values, 120.0), 2.0, 1e-12);
}

TEST (Modulators, StoophopStepsAndGlide)
{
    // "1/4" at 120 BPM: every step lasts half a second; Glide 50 %: a half-step move, then still.
    Knobs knobs (kStoophop);
    // The four levels differ, so a skipped or swapped step shows up. This Rate list has no Off
    // entry, so 1/4 is index 4 here, while it is index 5 in the Sync lists.
    knobs.set (stoophop::step1, 100.0).set (stoophop::step2, 0.0).set (stoophop::step3, 50.0).set (stoophop::step4, -50.0)
        .set (stoophop::rate, 4).setNormalised (stoophop::glide, 0.5f);
    StoophopSteps steps;
    const int blocksPerStep = 24000 / kBlock;
    std::vector<double> values;
    for (int block = 0; block < 5 * blocksPerStep; ++block)
        values.push_back (steps.next (knobs.values, kRate, 120.0, kBlock));

    EXPECT_NEAR (values[blocksPerStep / 2], 1.0, 1e-12) << "the first step never glides";
    // A step is 750 blocks and its glide 375, so a quarter step is the middle of the move from 1
    // to 0. Integer division gives 187 blocks, not 187.5, hence the wide tolerance.
    EXPECT_NEAR (values[blocksPerStep + blocksPerStep / 4 - 1], 0.5, 0.01) << "halfway through the glide";
    EXPECT_NEAR (values[blocksPerStep + blocksPerStep * 3 / 4], 0.0, 1e-12) << "then it holds";
    EXPECT_NEAR (values[2 * blocksPerStep + blocksPerStep * 3 / 4], 0.5, 1e-12);
    EXPECT_NEAR (values[3 * blocksPerStep + blocksPerStep * 3 / 4], -0.5, 1e-12);
    // This is the first block of the fifth step, which has barely left the level of step 4.
    EXPECT_NEAR (values[4 * blocksPerStep], -0.5, 0.01) << "the pattern wraps, gliding from step 4";
    EXPECT_NEAR (values[4 * blocksPerStep + blocksPerStep * 3 / 4], 1.0, 1e-12);
}

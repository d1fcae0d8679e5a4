#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace enginetest;

namespace
{
    struct ControlFixture : ::testing::Test
    {
        std::unique_ptr<MoonforgeProcessor> processor = makeProcessor();
        SynthEngine& engine = processor->engine;

        void set (const juce::String& id, float value)
        {
            setParameter (*processor, id, value);
            applyParameters (*processor);
        }

        void run (int samples, float* left = nullptr, float* right = nullptr) { renderEngine (*processor, samples, left, right); }
    };
}

TEST (EngineState, FreshEngineAndReset)
{
    SynthEngine engine;
    EXPECT_EQ (engine.sampleRate, 48000.0);
    EXPECT_EQ (engine.controlCounter, SynthEngine::kControlBlock);
    EXPECT_EQ (engine.dcPole, 0.0);
    EXPECT_TRUE (engine.snapshotPending);

    // The restart points of the shared random sequences are the generator's own
    // outputs for those states.
    engine.reset();
    for (const auto& random : engine.sharedRandom)
        EXPECT_EQ ((float) random.target, engine_random::toBipolar (random.state));

    engine.sharedLfo[1].phase = 0.25;
    engine.sustain = true;
    engine.voices[3].active = true;
    engine.reset();
    EXPECT_EQ (engine.sharedLfo[1].phase, 0.25);
    EXPECT_FALSE (engine.sustain);
    EXPECT_FALSE (engine.voices[3].active);
    EXPECT_EQ ((float) engine.liveSources[RouteSource::none], 0.0f);
}

// A module change fades the old module out over 5 ms (8 control blocks at 48 kHz),
// resets the slot while it is silent, and fades the new one in over 5 ms.
TEST_F (ControlFixture, ModuleChangeCrossfadesThroughAReset)
{
    engine.noteOn (60, 0.8f);
    run (4800);
    ASSERT_EQ (engine.fade[0], 1.0);

    set ("s1_in", 0.0f);
    std::vector<double> fades;
    for (int b = 0; b < 10; ++b)
    {
        run (32);
        fades.push_back (engine.fade[0]);
    }

    EXPECT_NEAR (fades[0], 1.0 - 32.0 / 240.0, 1e-12);
    EXPECT_EQ (fades[7], 0.0);
    EXPECT_EQ (engine.activeType[0], 0);
    EXPECT_EQ (engine.voices[0].grubwell[0].phases[0], 0.0);   // reset while silent

    set ("s1_in", 1.0f);
    run (32);
    EXPECT_EQ (engine.activeType[0], 1);
    EXPECT_EQ (engine.blockGainStart[0], 0.0f);
    EXPECT_NEAR (engine.fade[0], 32.0 / 240.0, 1e-12);
}

// A module brought into a slot while a note sounds starts clean, whatever an earlier
// note left in its state: a rack whose slot held the module for an earlier note sounds,
// when the module comes back mid-note, as one whose slot never held it.
TEST (EngineState, ModuleBroughtInMidNoteStartsCleanAfterEarlierNotes)
{
    struct Case
    {
        int slot;
        int module;
    };

    const Case cases[] {
        { 1, modules::kTwangery },                    { 1, modules::kSootbin },
        { kShaperSlot, modules::kMallardent },         { kShaperSlot, modules::kCreasemonger },
        { kFirstFilterSlot, modules::kSlurridge },     { kFirstFilterSlot, modules::kSogbottom },
        { kFirstFilterSlot + 1, modules::kGobmouth },  { kFirstFilterSlot + 1, modules::kCombwallop },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("slot " + std::to_string (c.slot) + ", module " + std::to_string (c.module));
        juce::AudioBuffer<float> comeback[2];

        for (int heldBefore = 0; heldBefore < 2; ++heldBefore)
        {
            auto processor = makeProcessor();
            setParameter (*processor, "amp_r", 0.0f);

            if (heldBefore == 1)
                setSlotModule (*processor, c.slot, c.module);

            render (*processor, { { 0, noteOn (48) }, { 4800, noteOff (48) } }, 9600, 256);

            // The slot empties and the output settles to silence; a new note starts and
            // the module comes back under it.
            setParameter (*processor, getTypeParameterId (c.slot), 0.0f);
            const auto settled = render (*processor, {}, 96000, 512);
            ASSERT_EQ (settled.getMagnitude (0, 95000, 1000), 0.0f);
            ASSERT_FALSE (processor->engine.voices[0].active);
            ASSERT_EQ (processor->engine.activeType[c.slot], 0);

            comeback[heldBefore].setSize (2, 14400);
            const auto start = render (*processor, { { 0, noteOn (52) } }, 2400, 256);
            setSlotModule (*processor, c.slot, c.module);
            const auto rest = render (*processor, {}, 12000, 256);
            for (int ch = 0; ch < 2; ++ch)
            {
                comeback[heldBefore].copyFrom (ch, 0, start, ch, 0, 2400);
                comeback[heldBefore].copyFrom (ch, 2400, rest, ch, 0, 12000);
            }
        }

        ASSERT_GT (comeback[0].getMagnitude (0, 2400, 12000), 0.0f);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (comeback[0].getReadPointer (ch), comeback[1].getReadPointer (ch), 14400 * sizeof (float)), 0);
    }
}

TEST_F (ControlFixture, UnknownTypesRunAsEmptySlots)
{
    set ("s4_type", 5);
    set ("s4_in", 1);
    EXPECT_EQ (engine.snapshot.slotType[3], 0);
    set ("s5_type", 4);
    set ("s5_in", 1);
    EXPECT_EQ (engine.snapshot.slotType[4], 4);
}

// Measured: the peak output of a held note once the output, lowered to -60 dB, has
// glided to its target (about 14 time constants of 20 ms), below 1e-6; the glide
// itself falls to 1/e of the way within 20 ms.
TEST_F (ControlFixture, OutputAtMinusSixtyIsSilence)
{
    engine.noteOn (60, 0.8f);
    run (4800);
    set ("output", -60.0f);
    run (960);
    EXPECT_NEAR (engine.outputGain, std::exp (-1.0), 0.02);
    run (14400);
    std::vector<float> left (480), right (480);
    run (480, left.data(), right.data());

    // The DC blocker's tail settles to zero once its input is silent.
    float peak = 0.0f;
    for (float v : left)
        peak = std::max (peak, std::abs (v));
    EXPECT_EQ (engine.outputGain, 0.0);
    EXPECT_LT (peak, 1e-6f);
}

// An attack of A ms reaches full level after A ms: measured, the sample on which the
// envelope leaves its attack, within one sample of rounding.
TEST_F (ControlFixture, AttackReachesFullLevelInItsTime)
{
    set ("amp_s", 0.0f);
    set ("amp_d", 5.0f);
    engine.snapshot.ampAttack = 10.0f;
    engine.noteOn (60, 0.8f);
    run (479);
    EXPECT_EQ (engine.voices[0].ampStage, 1);
    run (2);
    EXPECT_EQ (engine.voices[0].ampStage, 2);

    // With sustain 0 the voice ends in its decay.
    run (4800);
    EXPECT_FALSE (engine.voices[0].active);
}

TEST_F (ControlFixture, OnlyControllersReachEffectKnobs)
{
    set ("s10_type", 2);
    set ("s10_in", 1);
    set ("s10_k3", 0.5f);
    set ("r1_src", 7);      // mod wheel into FX 1 knob 3
    set ("r1_dst", 9 * 8 + 2 + 1);
    set ("r1_amt", 0.25f);
    set ("r2_src", 5);      // velocity into the same knob: no effect
    set ("r2_dst", 9 * 8 + 2 + 1);
    set ("r2_amt", 1.0f);
    run (32);

    float knobs[8];
    engine.wheel = 1.0f;
    engine.sharedSlotKnobs (kFirstEffectSlot, knobs);
    EXPECT_FLOAT_EQ (knobs[2], 0.75f);
    engine.wheel = 0.0f;
    engine.sharedSlotKnobs (kFirstEffectSlot, knobs);
    EXPECT_FLOAT_EQ (knobs[2], 0.5f);
}

// A free-running LFO keeps one phase for every voice; the wheel and aftertouch, common
// to every voice, speed it as far as their route's depth says (a tremolo brought in
// by the wheel), while a voice's own source (velocity) leaves the shared rate alone.
// Measured: the shared phase's advance over 0.25 s against the rate the routed knob maps to.
TEST_F (ControlFixture, ControllersSpeedAFreeRunningLfo)
{
    const auto& rate = findModule (ModuleFamily::modulator, modules::kTickleback)->knobs[tickleback::rate];
    const float crawl = (float) unmapKnob (rate, 0.02);
    const float depth = (float) unmapKnob (rate, 5.0) - crawl;
    const juce::String rateId = "s7_k" + juce::String (tickleback::rate + 1);
    const int rateDestination = knobDestination (kFirstModSlot, tickleback::rate);

    struct Case
    {
        int source;
        float wheel, aftertouch;
        double expectedHz;
    };
    const Case cases[] = {
        { RouteSource::modWheel, 0.0f, 0.0f, 0.02 },
        { RouteSource::modWheel, 1.0f, 0.0f, 5.0 },
        { RouteSource::aftertouch, 0.0f, 1.0f, 5.0 },
        { RouteSource::velocity, 1.0f, 1.0f, 0.02 },
    };

    set ("s7_type", (float) modules::kTickleback);
    set (rateId, crawl);
    set ("s7_k" + juce::String (tickleback::retrig + 1), 0.0f); // Free
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        set ("r1_src", (float) c.source);
        set ("r1_dst", (float) rateDestination);
        set ("r1_amt", depth);
        engine.noteOn (60, 1.0f);
        engine.wheel = c.wheel;
        engine.aftertouch = c.aftertouch;
        run (480); // the smoothing settles
        const double before = engine.sharedLfo[0].phase;
        run (12000);
        const double advance = engine.sharedLfo[0].phase - before;
        EXPECT_NEAR (std::fmod (advance + 1.0, 1.0), std::fmod (c.expectedHz * 0.25, 1.0), 0.01);
        engine.noteOff (60);
        engine.wheel = engine.aftertouch = 0.0f;
    }
}

// Routes sum before the clamp; a Volume route at -1 from a full wheel silences the
// voice and +1 doubles its gain; Amp Velocity 0 gives 0.3 for every velocity.
TEST_F (ControlFixture, RoutesAndVoiceGain)
{
    set ("s1_k1", 0.5f);
    set ("r1_src", 7);
    set ("r1_dst", 1);
    set ("r1_amt", 1.0f);
    set ("r2_src", 7);
    set ("r2_dst", 1);
    set ("r2_amt", 1.0f);
    set ("amp_vel", 0.0f);
    engine.wheel = 1.0f;

    float knobs[8];
    engine.noteOn (60, 0.3f);
    run (64);
    engine.modulatedKnobs (engine.voices[0], 0, knobs);
    EXPECT_EQ (knobs[0], 1.0f);
    EXPECT_DOUBLE_EQ (engine.voices[0].gainEnd, 0.3);

    for (const auto& [depth, gain] : { std::pair { -1.0f, 0.0 }, std::pair { 1.0f, 0.6 } })
    {
        set ("r3_src", 7);
        set ("r3_dst", 98);
        set ("r3_amt", depth);
        run (32);
        EXPECT_NEAR (engine.voices[0].gainEnd, gain, 1e-6) << depth;
    }
}

// A 1-sample run at offset 31 applies the control block's final output gain, and a
// voice started at offset 20 contributes nothing before its event.
TEST_F (ControlFixture, RunsInsideAControlBlock)
{
    set ("s1_k1", 1.0f);   // a triangle: its first sample is not at a zero crossing
    run (4800);
    std::vector<float> left (64), right (64);
    run (20, left.data(), right.data());
    engine.noteOn (60, 0.8f);
    EXPECT_TRUE (engine.voices[0].midBlockStart);
    run (12, left.data(), right.data());
    EXPECT_EQ (engine.voices[0].renderStart, 20);
    EXPECT_EQ (engine.voices[0].renderCount, 12);
    EXPECT_NE (left[0], 0.0f);
    run (32, left.data(), right.data());
    EXPECT_EQ (engine.voices[0].renderStart, 0);
    EXPECT_EQ (engine.voices[0].renderCount, 32);
}

TEST_F (ControlFixture, PitchRoutesMoveTheSourcesOnly)
{
    set ("r1_src", 5);      // velocity
    set ("r1_dst", 97);     // pitch
    set ("r1_amt", 1.0f);
    engine.noteOn (60, 1.0f);
    run (32);
    const auto& voice = engine.voices[0];
    EXPECT_NEAR (voice.grubwell[0].cachedPitch - voice.drift, 72.0, 1e-9);
    EXPECT_EQ ((float) engine.liveSources[RouteSource::velocity], 1.0f);
}

// A whole-state change asks the effect slots for a reset; one whose module and knobs
// are exactly as before keeps its tail, one knob moved by the smallest step does not.
TEST_F (ControlFixture, StateChangesResetOnlyChangedEffects)
{
    set ("s10_type", 2);
    set ("s10_in", 1);
    set ("s10_k1", 0.25f);
    set ("s11_type", 3);
    set ("s11_in", 1);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // Right after a reset no request is made at all.
    processor->prepareToPlay (kRate, 64);
    processor->stateCounter.fetch_add (1);
    processor->processBlock (buffer, midi);
    EXPECT_FALSE (engine.resetRequest[9]);
    EXPECT_FALSE (engine.resetRequest[10]);

    const float k1 = processor->rawParameters.knob[9 * 8]->load();
    processor->rawParameters.knob[9 * 8]->store (std::nextafter (k1, 1.0f));
    processor->stateCounter.fetch_add (1);
    processor->processBlock (buffer, midi);
    EXPECT_FALSE (engine.resetRequest[10]);        // unchanged: tail kept
    EXPECT_LT (engine.fade[9], 1.0);              // changed: fading out for its reset
    EXPECT_EQ (engine.fade[10], 1.0);
}

TEST_F (ControlFixture, ModeChangeReleasesOnceButNotAfterAReset)
{
    engine.noteOn (60, 0.5f);
    run (64);
    engine.reset();
    engine.noteOn (62, 0.5f);
    auto snapshot = processor->makeEngineSnapshot();
    snapshot.mode = 1;
    engine.applySnapshot (snapshot);              // the first snapshot after a reset
    EXPECT_TRUE (engine.voices[0].gate);

    snapshot.mode = 2;
    engine.applySnapshot (snapshot);
    EXPECT_FALSE (engine.voices[0].gate);
    EXPECT_EQ (engine.voices[0].ampStage, 3);
}

/*
 * Pins the timing and the note choice of the step sequencer. The timing tests start from a running
 * sequencer, render it through process into a SynthEngine, and watch stepCounter, the number of
 * the next step to play, and the sounding notes. The note tests leave the clock out and call
 * playStep with a step number. Positions are in beats, and a step normally plays on the first
 * sample at or after its start. Many tests write fields such as held, latched and position
 * directly to set up a state, so a change in what these fields mean has to be followed here.
 */
#include "engine/StepSequencer.h"
#include "engine/SynthEngine.h"
#include "engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct Timeline
    {
        std::vector<int> stepStarts;
        // Holds the releases that come before the next step's start; the gate of the last step
        // found is not looked for.
        std::vector<int> gateEnds;
    };

    struct Probe
    {
        // Steps played since the start state, not the sequencer's own step number.
        int64_t steps;
        bool sounding;
    };

    // What a fresh copy of the sequencer has done after rendering n samples in one call.
    Probe after (const StepSequencer& start, int n)
    {
        // Working on a copy leaves the start state as it was, so each probe replays the same play
        // from its beginning.
        auto sequencer = start;
        SynthEngine engine;
        std::vector<float> left ((size_t) n + 1), right ((size_t) n + 1);
        sequencer.process (engine, left.data(), right.data(), n);
        return { sequencer.stepCounter - start.stepCounter, sequencer.sounding.count > 0 };
    }

    // Finds, by bisection over single renders, the sample on which each step plays and
    // each gate releases. What the sequencer does on a sample it does before rendering
    // that sample, once that sample's events are in: so the sample is one less than
    // the smallest n for which rendering n samples has done it.
    Timeline runSequencer (const StepSequencer& start, int samples)
    {
        Timeline timeline;
        // Returns the smallest n in lo..hi for which done holds, or hi if it holds for none below
        // hi. This needs done to stay true once it has become true; hi itself is not tested.
        auto firstWhere = [&] (int lo, int hi, auto&& done)
        {
            while (lo < hi)
            {
                const int mid = lo + (hi - lo) / 2;
                if (done (after (start, mid)))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };

        int previous = -1;

        for (int64_t k = 1;; ++k)
        {
            // A step on sample 6000 has first happened after rendering 6001 samples, hence the -
            // 1. If step k doesn't come, the search ends at samples + 1 and played equals samples,
            // which ends the loop.
            const int played = firstWhere (1, samples + 1, [k] (Probe p) { return p.steps >= k; }) - 1;
            if (played >= samples)
                break;

            if (previous >= 0)
            {
                // From previous + 1 to played samples the step count stays at k - 1, so the
                // condition turns true once, at the release. With a full gate it stays false over
                // that range, the search returns played + 1, and nothing is recorded.
                const int released = firstWhere (previous + 1, played + 1, [k] (Probe p) { return p.steps == k - 1 && ! p.sounding; }) - 1;
                if (released < played)
                    timeline.gateEnds.push_back (released);
            }

            timeline.stepStarts.push_back (played);
            previous = played;
        }

        return timeline;
    }

    StepSequencer makeRunning (double tempo, double rate, int rateIndex, float gate, float swing)
    {
        // The key goes down last, so the sequencer starts with its tempo and settings in place.
        // Key 60 stays in held; tests that want other keys clear it first.
        StepSequencer sequencer;
        sequencer.prepare (rate);
        sequencer.setTempo (tempo);
        sequencer.settings.on = true;
        sequencer.settings.rate = rateIndex;
        sequencer.settings.gate = gate;
        sequencer.settings.swing = swing;
        sequencer.keyDown (60); // the first key starts the free-running sequencer
        return sequencer;
    }
}

TEST (StepSequencer, StepsAndGatesLandOnTheirSamples)
{
    struct Case
    {
        const char* name;
        double tempo, rate;
        int rateIndex;
        float gate, swing;
        int samples;
        std::vector<int> stepStarts, gateEnds;
    };

    // At 120 BPM and 48 kHz a beat is 24000 samples and a 1/16 step 6000. The triplet step at 133
    // BPM is 3315.79 samples: step 3 starts at 9947.37 and plays on 9948, so starts are rounded
    // up, not to the nearest. The gate is a share of the unswung step, counted from the swung
    // start: 8000 + 3000 = 11000. Each sample count is one past the last step, to include it.
    const Case cases[] {
        { "1/16 at 120 BPM, 48 kHz, gate 0.5", 120.0, 48000.0, 3, 0.5f, 0.0f, 12001,
          { 0, 6000, 12000 }, { 3000, 9000 } },
        { "1/16T at 133 BPM, 44.1 kHz", 133.0, 44100.0, 4, 0.5f, 0.0f, 9949,
          { 0, 3316, 6632, 9948 }, { 1658, 4974, 8290 } },
        // Swing 1 delays odd steps by a third of a step: 6000 + 2000.
        { "1/16 swing 1", 120.0, 48000.0, 3, 0.5f, 1.0f, 12001,
          { 0, 8000, 12000 }, { 3000, 11000 } },
        // A full gate releases on the next step's start, where the next step plays at once.
        { "gate 1", 120.0, 48000.0, 3, 1.0f, 0.0f, 12001, { 0, 6000, 12000 }, {} },
        { "1/4 at 60 BPM, 96 kHz, quarter gate", 60.0, 96000.0, 0, 0.25f, 0.0f, 96001,
          { 0, 96000 }, { 24000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto sequencer = makeRunning (c.tempo, c.rate, c.rateIndex, c.gate, c.swing);
        const auto timeline = runSequencer (sequencer, c.samples);
        EXPECT_EQ (timeline.stepStarts, c.stepStarts);
        EXPECT_EQ (timeline.gateEnds, c.gateEnds);
    }
}

TEST (StepSequencer, BlockSizeDoesNotMoveTheSteps)
{
    SynthEngine engine;
    // Both sequencers are copies of one state; tempo, gate and swing are chosen so that steps and
    // releases fall at fractional samples.
    auto whole = makeRunning (133.0, 44100.0, 4, 0.3f, 0.4f);
    auto pieces = whole;
    std::vector<float> left (50000), right (50000);

    whole.process (engine, left.data(), right.data(), 50000);

    // 77 doesn't divide 50000, so the last piece has 27 samples, and the steps fall at changing
    // places within the pieces.
    for (int done = 0; done < 50000; done += 77)
        pieces.process (engine, left.data() + done, right.data() + done, std::min (77, 50000 - done));

    EXPECT_EQ (whole.stepCounter, pieces.stepCounter);
    // The rounding of the position can depend on how the time was split, so it gets a tolerance,
    // while the step numbers must agree exactly.
    EXPECT_NEAR (whole.position, pieces.position, 1e-9);
    EXPECT_EQ (whole.currentStep, pieces.currentStep);
}

// Keys pressed on a step's own sample are in that step: the piece of audio that ends on
// the sample leaves the step for after the sample's events, and a step starting within
// half a sample of the keys counts as starting on their sample. Offsets are where the
// step starts, in samples from the keys' sample.
TEST (StepSequencer, KeysOnAStepsSamplePlayInThatStep)
{
    struct Case
    {
        double offset;
        bool keysChange;
        // If false, the step plays on the sample after the keys' sample.
        bool playsOnTheKeysSample;
    };

    const Case cases[] {
        { 0.0, true, true },
        { -0.3, true, true },
        { -0.9, true, true },     // first sample at or after its start: the keys' sample
        { 0.3, true, true },      // within half a sample after: counts as the keys' sample
        { 0.49, true, true },
        { 0.7, true, false },     // the next sample, after the keys as well
        { 0.0, false, true },
        { 0.3, false, false },    // without keys on the sample, the first sample after it
    };

    constexpr int kBefore = 100;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "step " << c.offset << " samples from the keys, keys " << c.keysChange);
        SynthEngine engine;
        auto sequencer = makeRunning (120.0, 48000.0, 3, 0.5f, 0.0f);
        // Places the song position so that step 4, at beat 1, starts 100 + offset samples ahead.
        // With offset -0.9 that is 99.1 samples, and the first sample at or after it is still
        // number 100.
        sequencer.followHost (sequencer.stepStart (4) - (kBefore + c.offset) * sequencer.beatsPerSample);
        ASSERT_EQ (sequencer.stepCounter, 4);
        std::vector<float> left (kBefore + 2), right (kBefore + 2);

        // Renders samples 0 to 99. The step belongs to sample 100, whose keys haven't arrived yet,
        // so playing it at the end of this piece would miss them.
        sequencer.process (engine, left.data(), right.data(), kBefore);
        EXPECT_EQ (sequencer.stepCounter, 4) << "the step waits for the events of its sample";

        // The key change is what widens the match to half a sample: a step at 100.3 plays on
        // sample 100 with it and on 101 without it.
        if (c.keysChange)
            sequencer.keyDown (64);

        sequencer.process (engine, left.data() + kBefore, right.data() + kBefore, 1);
        EXPECT_EQ (sequencer.stepCounter == 5, c.playsOnTheKeysSample);

        // One more sample settles the late cases too: by then the step has played in each case,
        // with key 64 if it was pressed.
        sequencer.process (engine, left.data() + kBefore + 1, right.data() + kBefore + 1, 1);
        ASSERT_EQ (sequencer.stepCounter, 5) << "the step has played by the next sample";
        EXPECT_EQ (sequencer.sounding.contains (64), c.keysChange) << "the step plays the keys of its sample";
    }
}

// A transport that starts a hair past a step's start (a host's position rounded on its
// way) plays that step on the block's first sample; half a sample past, the next step
// is the first.
TEST (StepSequencer, AHostStartWithinHalfASamplePastAStepPlaysIt)
{
    // The second number is the step that should be next after followHost; no audio is rendered.
    for (const auto& [past, first] : { std::pair { 0.0, 4 }, std::pair { 1.0e-6, 4 }, std::pair { 0.3, 4 },
                                       std::pair { -0.3, 4 }, std::pair { 0.7, 5 } })
    {
        SCOPED_TRACE (testing::Message() << past << " samples past step 4");
        StepSequencer sequencer;
        sequencer.prepare (48000.0);
        sequencer.setTempo (120.0);
        sequencer.settings.on = true;
        sequencer.settings.rate = 3;
        sequencer.keyDown (60);
        sequencer.followHost (sequencer.stepStart (4) + past * sequencer.beatsPerSample);
        EXPECT_EQ (sequencer.stepCounter, first);
    }
}

TEST (StepSequencer, StepAtPositionFindsTheFirstStepNotBefore)
{
    struct Case { int rateIndex; float swing; double beats; int64_t step; };
    // A 1/16 step is 0.25 beats, so 3.3 beats is 13.2 steps and the answer is 14. At full swing
    // step -1 moves from -0.25 to -0.1667, which is why -0.2 gives -1 and not 0. In C++ the
    // remainder of a negative odd number by 2 is -1, so a test for 1 would miss these steps.
    const Case cases[] {
        { 3, 0.0f, 0.0, 0 },
        { 3, 0.0f, 0.25, 1 },
        { 3, 0.0f, 0.2500000001, 1 },   // within the tolerance of step 1
        { 3, 0.0f, 0.26, 2 },
        { 3, 0.0f, 3.3, 14 },
        { 3, 1.0f, 0.26, 1 },           // swung step 1 starts at 0.333
        { 3, 1.0f, 0.34, 2 },
        { 3, 0.0f, -0.3, -1 },          // before the song start
        { 3, 1.0f, -0.2, -1 },          // odd negative steps swing too
        { 0, 0.0f, 7.0, 7 },
    };

    for (const auto& c : cases)
    {
        // No prepare or tempo is needed, since the search works in beats alone.
        StepSequencer sequencer;
        sequencer.settings.rate = c.rateIndex;
        sequencer.settings.swing = c.swing;
        EXPECT_EQ (sequencer.stepAtPosition (c.beats), c.step) << c.beats << " swing " << c.swing;
    }
}

TEST (StepSequencer, PatternLengthWrapsTheCurrentStepEvenBeforeTheSongStart)
{
    SynthEngine engine;
    auto sequencer = makeRunning (120.0, 48000.0, 3, 0.5f, 0.0f);
    sequencer.settings.steps = 3;

    std::vector<int> shown;
    // The C++ remainder of -1 by 3 is -1, which is no step of the pattern; the wrap has to count
    // down from the end, so -1 shows step 2 and -4 also shows 2.
    for (int64_t step : { 0, 1, 2, 3, 4, -1, -2, -4 })
    {
        sequencer.playStep (engine, step);
        shown.push_back (sequencer.currentStep);
    }

    EXPECT_EQ (shown, (std::vector<int> { 0, 1, 2, 0, 1, 2, 1, 2 }));
}

TEST (StepSequencer, ArpeggioOrders)
{
    struct Case { const char* name; int arp; std::vector<int> keys; std::vector<int> expected; };
    // Up-down plays the top and bottom keys once per turn, a cycle of 2 * 3 - 2 = 4 notes. That
    // formula gives 0 for one key, so the single-key case guards against an empty cycle. Random
    // avoids the key it played last when there is another; with two keys that means strict
    // alternation, but the first pick is left open, so no list is given.
    const Case cases[] {
        { "played", 1, { 64, 60, 67 }, { 64, 60, 67, 64, 60 } },
        { "up", 2, { 64, 60, 67 }, { 60, 64, 67, 60, 64 } },
        { "down", 3, { 64, 60, 67 }, { 67, 64, 60, 67, 64 } },
        { "up-down", 4, { 64, 60, 67 }, { 60, 64, 67, 64, 60, 64 } },
        { "up-down with one key", 4, { 62 }, { 62, 62, 62 } },
        { "random with one key", 5, { 62 }, { 62, 62, 62 } },
        { "random with two keys alternates", 5, { 62, 70 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SynthEngine engine;
        auto sequencer = makeRunning (120.0, 48000.0, 3, 0.5f, 0.0f);
        sequencer.settings.arp = c.arp;
        // Drops the key from makeRunning without a key-up, so the sequencer keeps running. The
        // keys are then appended in the order they count as played.
        sequencer.held.clear();
        for (int key : c.keys)
            sequencer.held.append (key);

        std::vector<int> played;
        for (int step = 0; step < (c.expected.empty() ? 8 : (int) c.expected.size()); ++step)
        {
            sequencer.playStep (engine, step);
            // With an arpeggio the note of the step before must be gone by the time the new one
            // sounds.
            ASSERT_EQ (sequencer.sounding.count, 1);
            played.push_back (sequencer.sounding.notes[0]);
        }

        if (! c.expected.empty())
            EXPECT_EQ (played, c.expected);
        else
            for (size_t i = 1; i < played.size(); ++i)
                EXPECT_NE (played[i], played[i - 1]);
    }
}

TEST (StepSequencer, StepPitchAccentOffStepsAndChords)
{
    SynthEngine engine;
    auto sequencer = makeRunning (120.0, 48000.0, 3, 0.5f, 0.0f);
    sequencer.held.clear();
    for (int key : { 60, 64, 120 })
        sequencer.held.append (key);
    // Lifts the chord by an octave: 60 becomes 72, and 120 would become 132, which is held at 127.
    sequencer.settings.step[0].pitch = 12;
    sequencer.settings.step[1].on = false;

    sequencer.playStep (engine, 0);
    ASSERT_EQ (sequencer.sounding.count, 3) << "Poly without arpeggio plays the chord";
    EXPECT_EQ (sequencer.sounding.notes[0], 72);
    EXPECT_EQ (sequencer.sounding.notes[2], 127) << "transposed notes stay in MIDI range";

    sequencer.playStep (engine, 1);
    EXPECT_EQ (sequencer.sounding.count, 0) << "a step that is off releases at its start";
    // A silent step leaves no release pending, so no later gate end can act on notes that aren't
    // there.
    EXPECT_EQ (sequencer.gateEnd, StepSequencer::kNoGate);
}

TEST (StepSequencer, SettingsChangesRetimeReleaseAndStop)
{
    SynthEngine engine;
    auto sequencer = makeRunning (120.0, 48000.0, 3, 0.5f, 0.0f);
    // One working copy is changed bit by bit. applySettings has to compare it with the sequencer's
    // own settings to see what changed, so each stage builds on the one before.
    auto settings = sequencer.settings;
    sequencer.position = 1.0;
    sequencer.stepCounter = 4;

    // Beat 1 was step 4 in quarter-beat steps; in half-beat steps it is step 2.
    settings.rate = 1; // 1/8: beat 1 is step 2
    sequencer.applySettings (engine, settings);
    EXPECT_EQ (sequencer.stepCounter, 2) << "a new rate continues at the step for the current beat";

    // Latch must first be on in the sequencer, or the later call would see no change from on to
    // off.
    settings.latch = true;
    sequencer.applySettings (engine, settings);
    // Key 60 is now kept by the latch alone, as after the player has let go of it.
    sequencer.held.clear();
    sequencer.latched.append (60);
    settings.latch = false;
    sequencer.applySettings (engine, settings);
    EXPECT_EQ (sequencer.latched.count, 0);
    EXPECT_FALSE (sequencer.running) << "latch off with no key held stops a free-running sequencer";

    // The last stage stopped the sequencer, so running is set again by hand to see that switching
    // off stops it even with a key held.
    sequencer.running = true;
    sequencer.held.append (60);
    settings.on = false;
    sequencer.applySettings (engine, settings);
    EXPECT_FALSE (sequencer.running);
    EXPECT_EQ (sequencer.held.count, 0);

    // Values out of range are held at the nearest end when they are stored; the local copy keeps
    // 40, -3 and 9.
    settings.steps = 40;
    settings.rate = -3;
    settings.arp = 9;
    sequencer.applySettings (engine, settings);
    EXPECT_EQ (sequencer.settings.steps, 16);
    EXPECT_EQ (sequencer.settings.rate, 0);
    EXPECT_EQ (sequencer.settings.arp, 5);
}

TEST (StepSequencer, AlwaysProgressesWithDegenerateTiming)
{
    SynthEngine engine;
    // 999 BPM in 1/32 steps at 8 kHz: a step every 60 samples, a gate of 3.
    auto sequencer = makeRunning (999.0, 8000.0, 5, 0.05f, 1.0f);
    std::vector<float> left (4096), right (4096);
    sequencer.process (engine, left.data(), right.data(), 4096);
    // A step is 60.06 samples. Step 68, which is even and so not swung, starts at 4084.1, within
    // the 4096 samples, and step 69 doesn't: steps 0 to 68 make 69.
    EXPECT_EQ (sequencer.stepCounter, 69);

    // Comparisons with NaN are false, so a loop that waits for the position to pass an event could
    // run for ever. The check is that process returns at all.
    sequencer.position = std::numeric_limits<double>::quiet_NaN();
    sequencer.process (engine, left.data(), right.data(), 4096);
    sequencer.settings.swing = std::numeric_limits<float>::quiet_NaN();
    // Back to a finite position, so that the swing is the one bad value in the last call.
    sequencer.position = 0.0;
    sequencer.process (engine, left.data(), right.data(), 4096);
    SUCCEED() << "a non-finite position or swing renders the block and returns";
}

TEST (StepSequencer, SlideHandsNotesOverWithoutANewAttack)
{
    // This test looks into the voices, so it takes the engine of a processor with its parameters
    // applied. The engine is a reference into the processor, which has to stay alive.
    auto processor = enginetest::makeProcessor();
    auto& engine = processor->engine;
    enginetest::applyParameters (*processor);

    auto sequencer = makeRunning (120.0, 48000.0, 3, 0.5f, 0.0f);
    sequencer.held.clear();
    for (int key : { 48, 52, 55 })
        sequencer.held.append (key);
    // Slide is set on the step that is left, not on the one that is entered: step 0 hands its
    // notes to step 1.
    sequencer.settings.step[0].slide = true;
    sequencer.settings.step[1].pitch = 12;

    sequencer.playStep (engine, 0);
    std::vector<float> left (2000), right (2000);
    // Renders the engine alone, so the sequencer's gate doesn't run out and the notes are still
    // held when step 1 comes. It also gives the envelopes time to move from their start, or a
    // restarted attack might go unseen.
    engine.render (left.data(), right.data(), 2000);

    auto voiceOn = [&] (int note) -> const EngineVoice*
    {
        // A released voice can still be active while it rings out, so the gate is checked as well.
        // The pointer identifies the voice, which the test uses to see whether the same one goes
        // on.
        for (const auto& voice : engine.voices)
            if (voice.active && voice.gate && voice.note == note)
                return &voice;
        return nullptr;
    };

    const EngineVoice* low = voiceOn (48);
    ASSERT_NE (low, nullptr);
    const double levelBefore = low->ampValue;

    // A chord of three slides into a chord of two: two voices glide on, the third releases.
    sequencer.held.remove (55);
    // Notes are handed over in order, 48 to 60 and 52 to 64, each an octave up from step 1's
    // pitch. Note 55 has no partner left.
    sequencer.playStep (engine, 1);

    EXPECT_EQ (voiceOn (48), nullptr);
    const EngineVoice* slid = voiceOn (60);
    ASSERT_NE (slid, nullptr);
    EXPECT_EQ (slid, low) << "the same voice takes the new note";
    EXPECT_EQ (slid->glideOverrideMs, 60.0);
    // Nothing is rendered between the two steps, so the level must be equal to the bit.
    EXPECT_EQ (slid->ampValue, levelBefore) << "no new attack";
    EXPECT_NE (voiceOn (64), nullptr);
    EXPECT_EQ (voiceOn (55), nullptr) << "the third note is released";
    EXPECT_EQ (sequencer.sounding.count, 2);
}

TEST (StepSequencer, PrepareForgetsThePlayButKeepsTheSettingsAndTempo)
{
    SynthEngine engine;
    auto sequencer = makeRunning (133.0, 44100.0, 3, 0.5f, 0.0f);
    // Settings and play are moved away from their defaults first; otherwise a prepare that did
    // nothing could pass the comparisons below.
    sequencer.settings.arp = StepSequencer::arpRandom;
    sequencer.settings.latch = true;
    sequencer.keyDown (64);
    sequencer.followHost (3.3);
    std::vector<float> left (20000), right (20000);
    // Ends inside a gate: 20000 samples take the position from 3.3 to about 4.305 beats, and step
    // 17 sounds from 4.25 to 4.375.
    sequencer.process (engine, left.data(), right.data(), 20000);
    ASSERT_GT (sequencer.arpCounter, 0u);
    ASSERT_GT (sequencer.sounding.count, 0);
    const auto settings = sequencer.settings;
    const double beatsPerSample = sequencer.beatsPerSample;

    sequencer.prepare (96000.0);

    // A default-built sequencer gives the expected values, so the test still holds if a default
    // changes.
    const StepSequencer fresh;
    EXPECT_EQ (sequencer.sampleRate, 96000.0);
    EXPECT_EQ (sequencer.beatsPerSample, beatsPerSample) << "the next block sets the tempo";
    EXPECT_EQ (sequencer.settings.arp, settings.arp);
    EXPECT_EQ (sequencer.settings.latch, settings.latch);
    EXPECT_EQ (sequencer.position, fresh.position);
    EXPECT_EQ (sequencer.gateEnd, fresh.gateEnd);
    EXPECT_EQ (sequencer.stepCounter, fresh.stepCounter);
    EXPECT_EQ (sequencer.currentStep, fresh.currentStep);
    EXPECT_EQ (sequencer.sounding.count, 0);
    EXPECT_EQ (sequencer.slideHold, fresh.slideHold);
    EXPECT_EQ (sequencer.running, fresh.running);
    EXPECT_EQ (sequencer.hostPlaying, fresh.hostPlaying);
    EXPECT_EQ (sequencer.held.count + sequencer.latched.count, 0);
    EXPECT_EQ (sequencer.arpRandomState, fresh.arpRandomState);
    EXPECT_EQ (sequencer.arpCounter, fresh.arpCounter);
    EXPECT_EQ (sequencer.lastPick, fresh.lastPick);
    EXPECT_EQ (sequencer.shownStep(), -1);
}

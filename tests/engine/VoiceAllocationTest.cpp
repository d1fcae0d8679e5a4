/*
 * Plays notes, pedal messages and pitch bend into the synth engine and checks which voice takes
 * each note, which envelope stage it is in and where its glide starts. Settings are applied before
 * a note is played, and rendering an exact number of samples then moves fades, envelopes and
 * glides on, so each check depends on what has been rendered before it. Some tests call the engine
 * or write its state directly; the pedal and panic tests send MIDI through processBlock. Envelope
 * stages appear as numbers: 1 attack, 2 decay and sustain, 3 release.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
    struct VoiceFixture : ::testing::Test
    {
        std::unique_ptr<MoonforgeProcessor> processor = makeProcessor();
        // Must stay below processor: members are initialised in declaration order, and this
        // reference binds to the engine inside it.
        SynthEngine& engine = processor->engine;

        void set (const juce::String& id, float value)
        {
            setParameter (*processor, id, value);
            applyParameters (*processor);
        }

        void run (int samples) { renderEngine (*processor, samples); }
        // A releasing voice is still active until its envelope ends, so it counts here too.
        int activeCount() const
        {
            int n = 0;
            for (const auto& voice : engine.voices)
                n += voice.active ? 1 : 0;
            return n;
        }
    };
}

TEST_F (VoiceFixture, PolyStealsThroughAThreeMillisecondFade)
{
    set ("voices", 1);
    engine.noteOn (60, 0.8f);
    run (256);
    const auto firstStamp = engine.voices[0].stamp;

    engine.noteOn (64, 0.5f);
    EXPECT_TRUE (engine.voices[0].stealPending);
    EXPECT_EQ (engine.voices[0].pendingNote, 64);
    EXPECT_EQ (engine.voices[0].note, 60);

    // 3 ms at 48 kHz is 144 samples of fade (one more for the rounding of the
    // steps); the new note starts at the control block after the fade has ended.
    run (143);
    // After 143 of 144 steps the fade is at about 1/144, so the old note must still own the voice.
    EXPECT_GT (engine.voices[0].stealFade, 0.0);
    EXPECT_EQ (engine.voices[0].note, 60);
    run (2);
    EXPECT_EQ (engine.voices[0].stealFade, 0.0);
    // The fade ends 145 samples after the steal, inside a 32-sample control block; 64 more samples
    // are sure to cross the next block's start.
    run (64);
    EXPECT_EQ (engine.voices[0].note, 64);
    EXPECT_FALSE (engine.voices[0].stealPending);
    EXPECT_GT (engine.voices[0].stamp, firstStamp);
    EXPECT_EQ (engine.voices[0].ampStage, 1);
}

TEST_F (VoiceFixture, ReleasingAStolenVoicesPendingNoteLeavesItSilent)
{
    set ("voices", 1);
    engine.noteOn (60, 0.8f);
    run (64);
    engine.noteOn (64, 0.8f);
    engine.noteOff (64);
    // Long enough for the 145-sample fade and the block start after it, where the released note
    // would otherwise have begun.
    run (512);
    EXPECT_FALSE (engine.voices[0].active);
    EXPECT_EQ (engine.voices[0].renderCount, 0);
}

TEST_F (VoiceFixture, VoiceCountIsClampedAndSameKeyRetriggersItsVoice)
{
    for (const auto& [requested, usable] : { std::pair { 0, 1 }, std::pair { 3, 3 }, std::pair { 40, 16 } })
    {
        engine.reset();
        applyParameters (*processor);
        // Written straight into the snapshot, not through set, so that 0 and 40 reach the engine
        // as they are.
        engine.snapshot.voices = requested;

        // Two notes more than there are voices: with 3 usable, keys 40 to 44 leave two notes that
        // have to steal. Nothing is rendered in between, so no steal can finish.
        for (int note = 40; note < 40 + usable + 2; ++note)
            engine.noteOn (note, 0.5f);

        int started = 0, stealing = 0;
        for (const auto& voice : engine.voices)
        {
            started += voice.active ? 1 : 0;
            stealing += voice.stealPending ? 1 : 0;
        }

        EXPECT_EQ (started, usable) << requested;
        // Not an exact count, since one voice can be stolen twice: with 1 usable, three notes
        // leave a single pending steal.
        EXPECT_GT (stealing, 0) << requested;
    }

    engine.reset();
    applyParameters (*processor);
    engine.noteOn (60, 0.5f);
    run (4800);
    engine.noteOff (60);
    run (480);
    // The release must still be running here, or the retrigger below would start from an ended
    // voice.
    ASSERT_EQ (engine.voices[0].ampStage, 3);
    const double level = engine.voices[0].ampValue;
    engine.noteOn (60, 0.5f);
    EXPECT_EQ (activeCount(), 1);
    EXPECT_EQ (engine.voices[0].ampStage, 1);
    EXPECT_EQ (engine.voices[0].ampValue, level);   // attack from where the release stood
}

TEST_F (VoiceFixture, MonoReturnsToTheHeldKeyAndLegatoNeverRestarts)
{
    // Mode 0 is Poly, 1 Mono and 2 Legato.
    set ("mode", 1);
    engine.noteOn (60, 0.5f);
    run (4800);
    engine.noteOn (64, 0.5f);
    EXPECT_EQ (engine.voices[0].ampStage, 1);   // Mono restarts the envelope
    run (4800);
    engine.noteOff (64);
    EXPECT_EQ (engine.voices[0].note, 60);
    EXPECT_EQ (engine.voices[0].ampStage, 2);   // back to C without a new attack
    EXPECT_TRUE (engine.voices[0].gate);
    engine.noteOff (60);
    EXPECT_EQ (engine.voices[0].ampStage, 3);

    set ("mode", 2);   // a mode change releases every voice
    // One second at 48 kHz lets the release die away, so the next note starts afresh.
    run (48000);
    engine.noteOn (60, 0.5f);
    run (4800);
    ASSERT_EQ (engine.voices[0].ampStage, 2);
    engine.noteOn (67, 0.5f);
    EXPECT_EQ (engine.voices[0].ampStage, 2);
    EXPECT_EQ (engine.voices[0].note, 67);
    engine.noteOff (67);
    engine.noteOff (60);
    run (48000);
    engine.noteOn (62, 0.5f);
    EXPECT_EQ (engine.voices[0].ampStage, 1);   // after all keys were up, a new attack
}

TEST_F (VoiceFixture, MonoStackKeepsSixteenNotes)
{
    set ("mode", 1);

    // Seventeen notes, 40 to 56, go into sixteen places: the oldest, 40, drops out, which leaves
    // 41 at the bottom and 56 on top.
    for (int note = 40; note < 57; ++note)
        engine.pushMonoNote (note);

    EXPECT_EQ (engine.monoCount, 16);
    EXPECT_EQ (engine.monoStack[0], 41);
    EXPECT_EQ (engine.monoStack[15], 56);
    // 45 is already on the stack; pushing it again must bring it to the top without raising the
    // count.
    engine.pushMonoNote (45);
    EXPECT_EQ (engine.monoCount, 16);
    EXPECT_EQ (engine.monoStack[15], 45);
}

TEST_F (VoiceFixture, GlideCoversNinetyNinePercentInItsTime)
{
    set ("mode", 1);
    set ("glide", 100.0f);
    engine.noteOn (48, 0.5f);
    EXPECT_EQ (engine.voices[0].glidePitch, 48.0);   // the first note has no origin
    run (4800);
    engine.noteOn (60, 0.5f);
    // noteOn only sets the target; the pitch moves when samples are rendered.
    EXPECT_EQ (engine.voices[0].glidePitch, 48.0);
    run (32);
    const double early = engine.voices[0].glidePitch;
    // Completes 4800 samples, which is 100 ms at 48 kHz. With 99 % of the octave covered the pitch
    // is near 59.88.
    run (4800 - 32);
    const double covered = (engine.voices[0].glidePitch - 48.0) / 12.0;
    EXPECT_GT (early, 48.0);
    EXPECT_NEAR (covered, 0.99, 0.002);
}

TEST_F (VoiceFixture, SustainPedalHoldsReleasedVoices)
{
    engine.noteOn (60, 0.5f);
    engine.noteOn (64, 0.5f);
    run (480);
    juce::MidiBuffer midi;
    // Controller 64 is the sustain pedal. It comes at sample 0, ahead of both note-offs, so they
    // find the pedal down and only mark their voices as sustained.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    midi.addEvent (noteOff (60), 1);
    midi.addEvent (noteOff (64), 2);
    juce::AudioBuffer<float> buffer (2, 64);
    processor->processBlock (buffer, midi);

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (engine.voices[i].sustained);
        EXPECT_TRUE (engine.voices[i].gate);
    }

    midi.clear();
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    processor->processBlock (buffer, midi);

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE (engine.voices[i].gate);
        EXPECT_EQ (engine.voices[i].ampStage, 3);
    }
}

TEST_F (VoiceFixture, PitchBendMovesTheSourcesByTheBendRange)
{
    set ("bend", 7);
    engine.noteOn (60, 0.5f);
    engine.bend = 1.0f;
    // The cached pitch follows the bend only once a block has been rendered.
    run (64);
    const auto& voice = engine.voices[0];
    // Full bend over a range of 7 gives 60 + 7 = 67; the voice's own drift is part of the cached
    // pitch and is taken off first.
    EXPECT_NEAR (voice.grubwell[0].cachedPitch - voice.drift, 67.0, 1e-9);
}

TEST_F (VoiceFixture, PanicReleasesEverythingButKeepsThePedal)
{
    engine.sustain = true;
    engine.noteOn (60, 0.5f);
    engine.noteOn (64, 0.5f);
    run (64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    juce::AudioBuffer<float> buffer (2, 64);
    processor->processBlock (buffer, midi);

    EXPECT_TRUE (engine.sustain);
    for (int i = 0; i < 2; ++i)
    {
        // The gates must close although the pedal is down, unlike after an ordinary note-off.
        EXPECT_FALSE (engine.voices[i].gate);
        EXPECT_EQ (engine.voices[i].ampStage, 3);
    }
}

// Mono glides from the previous note (not from where its glide had got to); Poly
// glides each voice from the pitch it last had, and a fresh voice starts on its note.
TEST_F (VoiceFixture, GlideOrigins)
{
    set ("mode", 1);
    set ("glide", 200.0f);
    engine.noteOn (48, 0.5f);
    run (64);
    engine.noteOn (60, 0.5f);
    run (640);
    // The glide is still short of 60, so the exact 60 expected below can only come from the
    // previous note, not from the glide's position.
    ASSERT_LT (engine.voices[0].glidePitch, 59.0);
    engine.noteOn (64, 0.5f);
    EXPECT_EQ (engine.voices[0].glidePitch, 60.0);

    set ("mode", 0);
    run (48000);
    // Clears the pitch voice 0 kept from the Mono part, so that the next note counts as a fresh
    // voice.
    engine.reset();
    applyParameters (*processor);
    engine.noteOn (50, 0.5f);
    EXPECT_EQ (engine.voices[0].glidePitch, 50.0);
    run (9600);
    engine.noteOff (50);
    run (48000);
    // The voice has to have ended, to show that its last pitch outlives it.
    ASSERT_FALSE (engine.voices[0].active);
    engine.noteOn (62, 0.5f);
    EXPECT_NEAR (engine.voices[0].glidePitch, 50.0, 1e-3);
}

/*
 * Drives the MIDI block walk with a recording engine and sequencer and checks which calls it
 * makes, in what order and for which samples. A Player owns both recorders and the keyboard state,
 * so keys, counters and logged calls carry over from one play call to the next within a test.
 * Rendered stretches and note calls land in one list, which shows where an event fell between
 * them. The last test calls the host sync directly, without a MIDI block.
 */
#include "MidiWalk.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Stand-ins that record what the processor's player asks of the engine and the
    // sequencer, so the walk can be checked without any sound.
    struct RecordingEngine : SynthEngine
    {
        std::vector<std::string> calls;

        void noteOn (int note, float velocity)
        {
            // The velocity arrives as a fraction of 127 and is logged in MIDI steps again, so 64 /
            // 127 reads as 64. The base class is not called, so a note-on here starts no voice.
            calls.push_back ("on " + std::to_string (note) + " " + std::to_string (juce::roundToInt (velocity * 127.0f)));
        }

        void noteOff (int note) { calls.push_back ("off " + std::to_string (note)); }

        void releaseAllVoices()
        {
            calls.push_back ("release all");
            SynthEngine::releaseAllVoices();
        }
    };

    struct RecordingSequencer : StepSequencer
    {
        std::vector<std::pair<int, int>> spans; // (first sample, count)
        // Must point at the start of the block before process runs, because spans are measured
        // from it. A left pointer 10 samples further on is logged as first sample 10.
        const float* blockStart = nullptr;
        int releases = 0;

        void process (RecordingEngine& engine, float* left, float*, int count)
        {
            spans.emplace_back ((int) (left - blockStart), count);
            // Logged with the engine's calls, not in a list of its own, so that the order of
            // rendering and note events can be compared.
            engine.calls.push_back ("render " + std::to_string (count));
        }

        void releaseNotes (RecordingEngine&) { ++releases; }
    };

    struct Player
    {
        RecordingEngine engine;
        RecordingSequencer sequencer;
        int stamps[128] {};
        int presses = 0;
        // -1 stands for no key held, both before the first press and after the last release.
        std::atomic<int> lastHeld { -1 };
        std::atomic<int> noteCounter { 0 };
        // Bounds the block size a test may ask for. The recorder compares pointers into it and
        // leaves the samples alone.
        std::vector<float> left = std::vector<float> (1024, 0.0f);

        // The atomics cannot be copied, so the keyboard refers to this Player's own members and
        // must not outlive it.
        midiwalk::Keyboard keyboard() { return { stamps, presses, lastHeld, noteCounter }; }

        void play (const juce::MidiBuffer& midi, int numSamples, bool sequencerOn = false)
        {
            sequencer.blockStart = left.data();
            midiwalk::renderBlock (midi, numSamples, left.data(), nullptr, engine, sequencer, sequencerOn, keyboard());
        }
    };

    // The buffer sorts events by position and keeps those at the same position in the order they
    // were added, so the order of the list matters for simultaneous events.
    juce::MidiBuffer events (std::initializer_list<std::pair<juce::MidiMessage, int>> list)
    {
        juce::MidiBuffer buffer;
        for (const auto& [message, position] : list)
            buffer.addEvent (message, position);
        return buffer;
    }
}

TEST (MidiWalk, RendersBetweenEventsSoEachActsOnItsOwnSample)
{
    struct Case
    {
        const char* name;
        std::vector<int> positions;
        int blockSize;
        std::vector<std::pair<int, int>> spans;
    };

    // Events at 10, 10 and 40 cut 64 samples into 0 to 9, 10 to 39 and 40 to 63. The two at sample
    // 10 act one after the other with no empty span between them, and an event at 0 adds no empty
    // span before it.
    const Case cases[] {
        { "no events", {}, 64, { { 0, 64 } } },
        { "event at the start", { 0 }, 64, { { 0, 64 } } },
        { "events inside", { 10, 10, 40 }, 64, { { 0, 10 }, { 10, 30 }, { 40, 24 } } },
        { "negative position acts at sample 0", { -5 }, 32, { { 0, 32 } } },
        { "past the end acts after the block", { 100 }, 32, { { 0, 32 } } },
        { "zero-length block renders nothing", { 0 }, 0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Player player;
        juce::MidiBuffer midi;
        for (int position : c.positions)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), position);

        player.play (midi, c.blockSize);
        EXPECT_EQ (player.sequencer.spans, c.spans);
        // Each event is a note-on, so the counter proves that events before the block, past its
        // end or in an empty block were acted on and not dropped.
        EXPECT_EQ (player.noteCounter.load(), (int) c.positions.size());
    }
}

TEST (MidiWalk, EventsOfAZeroLengthBlockStillAct)
{
    Player player;
    player.play (events ({ { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0 } }), 32);
    player.play (events ({ { juce::MidiMessage::noteOff (1, 64), 0 } }), 0);
    // The note-off is the last entry because a block of no samples logs no render call after it.
    EXPECT_EQ (player.engine.calls.back(), "off 64");
    EXPECT_EQ (player.lastHeld.load(), -1);
}

TEST (MidiWalk, NoteMessagesOnEveryChannelAndVelocityZero)
{
    Player player;
    player.play (events ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0 },
                           { juce::MidiMessage::noteOn (16, 62, (juce::uint8) 64), 1 },
                           { juce::MidiMessage::noteOn (7, 60, (juce::uint8) 0), 2 },
                           { juce::MidiMessage::noteOff (3, 62, (juce::uint8) 20), 3 } }),
                 8);

    // A note-on with velocity 0 counts as a note-off in MIDI, so the third message logs "off 60"
    // and leaves the note counter at 2. The last event sits at sample 3, which leaves 5 of the 8
    // samples to render.
    const std::vector<std::string> expected { "on 60 127", "render 1", "on 62 64", "render 1",
                                              "off 60", "render 1", "off 62", "render 5" };
    EXPECT_EQ (player.engine.calls, expected);
    EXPECT_EQ (player.noteCounter.load(), 2);
}

TEST (MidiWalk, ControllersWheelPressureAndPanic)
{
    Player player;
    auto& engine = player.engine;
    // Voice 0 sounds and is held by the pedal, while voice 1 is off but still flagged as
    // sustained. Lifting the pedal must move the first to stage 3 and must not wake the second.
    engine.voices[0].ampStage = 2;
    engine.voices[0].sustained = true;
    engine.voices[0].gate = true;
    engine.voices[1].ampStage = 0;
    engine.voices[1].sustained = true;

    player.play (events ({ { juce::MidiMessage::pitchWheel (1, 16383), 0 },
                           { juce::MidiMessage::controllerEvent (2, 1, 127), 0 },
                           { juce::MidiMessage::channelPressureChange (3, 64), 0 },
                           { juce::MidiMessage::controllerEvent (1, 64, 0), 0 } }),
                 4);

    // The wheel is centred on 8192 and divided by 8192, so the top value 16383 gives 8191 / 8192,
    // just short of 1, while the bottom value 0 gives exactly -1.
    EXPECT_NEAR (engine.bend, 8191.0f / 8192.0f, 1e-6f);
    EXPECT_FLOAT_EQ (engine.wheel, 1.0f);
    EXPECT_FLOAT_EQ (engine.liveSources[RouteSource::modWheel], 1.0f);
    EXPECT_FLOAT_EQ (engine.aftertouch, 64.0f / 127.0f);
    EXPECT_FLOAT_EQ (engine.liveSources[RouteSource::aftertouch], 64.0f / 127.0f);
    EXPECT_FALSE (engine.voices[0].gate);
    EXPECT_FALSE (engine.voices[0].sustained);
    EXPECT_EQ (engine.voices[0].ampStage, 3);
    EXPECT_EQ (engine.voices[1].ampStage, 0) << "a voice that is off stays off";

    // Pressure on a single key sets the same aftertouch value as channel pressure does.
    player.play (events ({ { juce::MidiMessage::pitchWheel (1, 0), 0 },
                           { juce::MidiMessage::aftertouchChange (1, 60, 127), 0 } }),
                 4);
    EXPECT_FLOAT_EQ (engine.bend, -1.0f);
    EXPECT_FLOAT_EQ (engine.aftertouch, 1.0f);

    // All-notes-off keeps the sustain pedal as it was.
    player.play (events ({ { juce::MidiMessage::controllerEvent (1, 64, 100), 0 },
                           { juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0 },
                           { juce::MidiMessage::allNotesOff (5), 1 } }),
                 4);
    EXPECT_TRUE (engine.sustain);
    // The panic acts at sample 1 of 4, so the remaining 3 samples are rendered after it. That is
    // why the release is searched for in the list and not expected at its end.
    EXPECT_EQ (engine.calls.back(), "render 3");
    EXPECT_NE (std::find (engine.calls.begin(), engine.calls.end(), "release all"), engine.calls.end());
    EXPECT_EQ (player.lastHeld.load(), -1);
    EXPECT_EQ (player.noteCounter.load(), 1) << "panic does not rewind the note counter";

    player.play (events ({ { juce::MidiMessage::allSoundOff (1), 0 } }), 1);
    // The list covers the whole test, so the count of 2 is one for all-notes-off above and one for
    // all-sound-off here.
    EXPECT_EQ (std::count (engine.calls.begin(), engine.calls.end(), "release all"), 2);
}

TEST (MidiWalk, LastHeldNoteFallsBackToTheNewestKeyStillHeld)
{
    Player player;
    auto on = [] (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); };
    auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };

    player.play (events ({ { on (60), 0 }, { on (64), 1 }, { on (67), 2 } }), 4);
    EXPECT_EQ (player.lastHeld.load(), 67);
    player.play (events ({ { off (67), 0 } }), 4);
    EXPECT_EQ (player.lastHeld.load(), 64);
    player.play (events ({ { off (60), 0 } }), 4);
    EXPECT_EQ (player.lastHeld.load(), 64);
    // Pressing 60 again makes it newer than 64, although it was first pressed before it. Without a
    // new stamp for the second press, 60 would keep its old place in the order.
    player.play (events ({ { on (60), 0 }, { off (64), 1 } }), 4);
    EXPECT_EQ (player.lastHeld.load(), 60);
    player.play (events ({ { off (60), 0 } }), 4);
    EXPECT_EQ (player.lastHeld.load(), -1);
    EXPECT_EQ (player.noteCounter.load(), 4) << "note-offs do not count";
}

TEST (MidiWalk, SequencerKeysGoToTheHeldAndLatchedLists)
{
    Player player;
    auto& sequencer = player.sequencer;
    sequencer.settings.on = true;
    // Leftover values, so that the return to step 0 and position 0 on the first key can be seen.
    sequencer.position = 7.5;
    sequencer.stepCounter = 30;

    // Keys 40 to 56 are 17 presses for 16 places, so 56 is dropped. Pressing 40 again then moves
    // it behind 55, which leaves 41 first and 40 last, and makes 18 presses in all.
    juce::MidiBuffer chord;
    for (int i = 0; i < 17; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 100), 0);
    // A key pressed again moves to the end of the list instead of doubling.
    chord.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);

    player.play (chord, 16, true);
    EXPECT_EQ (sequencer.held.count, 16) << "a 17th key is dropped";
    EXPECT_EQ (sequencer.held.notes[15], 40);
    EXPECT_EQ (sequencer.held.notes[0], 41);
    EXPECT_EQ (player.lastHeld.load(), 40);
    EXPECT_EQ (player.noteCounter.load(), 18) << "the dropped key still moves the display";
    EXPECT_TRUE (sequencer.running);
    EXPECT_EQ (sequencer.stepCounter, 0) << "the free-running sequencer starts from step 1";
    EXPECT_EQ (sequencer.position, 0.0);
    // Searching backwards from position 0 can match only at the start of the text, so this counts
    // the calls that begin with "on ".
    EXPECT_EQ (std::count_if (player.engine.calls.begin(), player.engine.calls.end(),
                              [] (const std::string& call) { return call.rfind ("on ", 0) == 0; }), 0)
        << "the engine is not told of keys while the sequencer plays";

    juce::MidiBuffer release;
    for (int i = 0; i < 17; ++i)
        release.addEvent (juce::MidiMessage::noteOff (1, 40 + i), 0);
    player.play (release, 16, true);
    EXPECT_EQ (sequencer.held.count, 0);
    // Once when the sixteenth held key goes up, once more for the dropped key's release.
    EXPECT_EQ (sequencer.releases, 2);
    EXPECT_FALSE (sequencer.running);

    // With latch on, releasing every key keeps the chord; the next first key starts a new one.
    sequencer.settings.latch = true;
    player.play (events ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                           { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0 },
                           { juce::MidiMessage::noteOff (1, 60), 1 },
                           { juce::MidiMessage::noteOff (1, 64), 1 } }),
                 8, true);
    EXPECT_EQ (sequencer.latched.count, 2);
    EXPECT_TRUE (sequencer.running);
    player.play (events ({ { juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 0 } }), 8, true);
    // Key 72 arrives while nothing is held, so it replaces 60 and 64. Key 64 above came while 60
    // was still down and was added to the chord instead. The assertion stops the test before an
    // empty list is read.
    ASSERT_EQ (sequencer.latched.count, 1);
    EXPECT_EQ (sequencer.latched.notes[0], 72);
}

TEST (MidiWalk, HostSyncFollowsDriftAndRestartsOnJumps)
{
    Player player;
    auto& sequencer = player.sequencer;
    sequencer.settings.rate = 3; // 1/16: a quarter beat per step
    sequencer.setTempo (120.0);

    midiwalk::syncToHost (player.engine, sequencer, { true, 2.0 });
    EXPECT_TRUE (sequencer.running);
    EXPECT_TRUE (sequencer.hostPlaying);
    EXPECT_EQ (sequencer.releases, 1) << "starting the transport restarts the sequencer";
    // A step lasts 0.25 beats, so 2.0 beats is exactly step 8.
    EXPECT_EQ (sequencer.stepCounter, 8);

    // Off by 0.005 beats, within the tolerance: the position is set to the host's without
    // releasing any notes.
    sequencer.position = 2.005;
    midiwalk::syncToHost (player.engine, sequencer, { true, 2.0 });
    EXPECT_EQ (sequencer.releases, 1) << "drift within 0.01 beats keeps the notes";
    EXPECT_EQ (sequencer.position, 2.0);

    sequencer.stepCounter = 9;
    midiwalk::syncToHost (player.engine, sequencer, { true, 3.3 });
    EXPECT_EQ (sequencer.releases, 2) << "a locate restarts";
    // 3.3 beats is 13.2 steps, and the counter takes the next whole step, 14. It was set to 9
    // beforehand, so the result must come from the host position.
    EXPECT_EQ (sequencer.stepCounter, 14);

    sequencer.held.append (60);
    sequencer.latched.append (60);
    midiwalk::syncToHost (player.engine, sequencer, { false, 0.0 });
    EXPECT_EQ (sequencer.releases, 3);
    EXPECT_FALSE (sequencer.running);
    EXPECT_FALSE (sequencer.hostPlaying);
    EXPECT_EQ (sequencer.held.count + sequencer.latched.count, 0) << "stopping forgets held and latched keys";

    // The first stop already cleared hostPlaying, so this call finds no change of transport to act
    // on.
    midiwalk::syncToHost (player.engine, sequencer, { false, 0.0 });
    EXPECT_EQ (sequencer.releases, 3) << "staying stopped does nothing";
}

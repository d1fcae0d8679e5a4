/*
 * Puts a processor through crowded MIDI, non-finite values and repeated preparation, then reads
 * the results from the output and from the engine's own fields. Each test builds its own processor
 * with makeProcessor, which has already prepared it at 48 kHz, so no state passes between tests.
 * Faults are planted directly in a voice or in the raw parameter values, and the sound that
 * follows has to be finite, which shows that the engine recovered.
 */
#include "EngineTestSupport.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

using namespace enginetest;

// The whole audio callback, MIDI walk included, must not touch the heap: blocks with
// notes starting, stealing, bending and releasing across many voices.
TEST (EngineSafety, AudioCallbackNeverAllocates)
{
    auto processor = makeProcessor();
    setParameter (*processor, "s1_k5", 1.0f);     // seven unison copies
    setParameter (*processor, "s1_k7", 0.5f);     // with the sub sine
    setParameter (*processor, "voices", 4);       // and stealing
    processor->prepareToPlay (kRate, 512);

    // The audio buffer and all MIDI events are built before any guard opens, so their own heap use
    // is not counted against the callback.
    juce::AudioBuffer<float> buffer (2, 256);
    std::vector<juce::MidiBuffer> blocks (40);

    for (int b = 0; b < 40; ++b)
    {
        // Each note is released five blocks after it starts, so about six keys are held against
        // four voices and stealing must happen. The multipliers scatter the offsets within the
        // block: b = 7 puts its note at 259 % 256 = 3.
        blocks[(size_t) b].addEvent (noteOn (40 + b % 24, 30 + b), (b * 37) % 256);
        blocks[(size_t) b].addEvent (juce::MidiMessage::pitchWheel (1, 8192 + b * 50), (b * 11) % 256);
        if (b > 5)
            blocks[(size_t) b].addEvent (noteOff (40 + (b - 5) % 24), (b * 53) % 256);
        if (b == 30)
            blocks[(size_t) b].addEvent (juce::MidiMessage::allNotesOff (1), 100);
    }

    // The guard itself sees both kinds of allocation.
    {
        // The volatile pointers keep the optimiser from removing the unused new/delete and
        // malloc/free pairs. A count of 2 means that releases are not counted.
        allocguard::Scope guard;
        int* volatile object = new int (3);
        delete object;
        void* volatile block = std::malloc (16);
        std::free (block);
        EXPECT_EQ (allocguard::count(), 2);
    }

    int allocations = 0;

    for (auto& midi : blocks)
    {
        allocguard::Scope guard;
        processor->processBlock (buffer, midi);
        allocations += allocguard::count();
    }

    EXPECT_EQ (allocations, 0);
    // Sound must have come out, otherwise zero allocations could simply mean that the callback did
    // nothing.
    EXPECT_GT (processor->outputPeak.load(), 0.0f);
}

// A NaN inside a voice silences that run and resets the engine, instead of ringing
// on through the DC blocker; the next note plays normally.
TEST (EngineSafety, NonFiniteOutputResetsTheEngine)
{
    auto processor = makeProcessor();
    auto& engine = processor->engine;
    engine.noteOn (60, 0.8f);
    engine.noteOn (67, 0.8f);
    std::vector<float> left (4096), right (4096);
    renderEngine (*processor, 1024, left.data(), right.data());
    ASSERT_GT (std::abs (left[1000]), 0.0f);

    // Only the second note's voice is poisoned, yet the checks below expect the healthy voice to
    // be stopped too.
    engine.voices[1].grubwell[0].phases[0] = std::nan ("");
    renderEngine (*processor, 64, left.data(), right.data());

    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE (left[(size_t) i] == 0.0f || std::isfinite (left[(size_t) i]));

    for (const auto& voice : engine.voices)
        EXPECT_FALSE (voice.active);

    EXPECT_TRUE (engine.snapshotPending);
    EXPECT_EQ (engine.dcState[2], 0.0);

    // The reset leaves snapshotPending set, so the parameters are applied again before the engine
    // is asked to render.
    applyParameters (*processor);
    renderEngine (*processor, 1024, left.data(), right.data());
    // The loop covers all 4096 samples although only 1024 were just rendered; the rest still hold
    // the zeros the vector was created with.
    for (float v : left)
        ASSERT_EQ (v, 0.0f);

    engine.noteOn (60, 0.8f);
    renderEngine (*processor, 2048, left.data(), right.data());
    bool sounding = false;
    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_TRUE (std::isfinite (left[(size_t) i]));
        sounding = sounding || left[(size_t) i] != 0.0f;
    }
    EXPECT_TRUE (sounding);
}

// A parameter holding NaN (a host fault) never reaches the engine: the snapshot reads
// it as the field's default.
TEST (EngineSafety, SnapshotSanitisesNonFiniteParameters)
{
    auto processor = makeProcessor();
    auto& raw = processor->rawParameters;
    const float nan = std::nanf ("");
    // Storing into the raw atomics skips the conversion to 0..1 in setParameter, so the bad values
    // stay exactly as written.
    raw.knob[3]->store (nan);
    raw.routeDepth[0]->store (nan);
    raw.output->store (std::numeric_limits<float>::infinity());
    raw.mode->store (nan);
    raw.ampAttack->store (nan);
    raw.voices->store (nan);

    const auto snapshot = processor->makeEngineSnapshot();
    EXPECT_EQ (snapshot.knob[3], 0.0f);
    EXPECT_EQ (snapshot.routes[0].depth, 0.0f);
    // Infinity also falls back to the default of 0 dB and is not clamped to the top of the range.
    EXPECT_EQ (snapshot.outputDb, 0.0f);
    EXPECT_EQ (snapshot.mode, 0);
    EXPECT_EQ (snapshot.ampAttack, 5.0f);
    EXPECT_EQ (snapshot.voices, 8);

    const auto out = render (*processor, { { 0, noteOn (60) } }, 2048, 256);
    for (int i = 0; i < 2048; ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
    EXPECT_GT (out.getMagnitude (0, 0, 2048), 0.0f);
}

TEST (EngineSafety, PrepareAtTheSameRateReusesThePools)
{
    auto processor = makeProcessor();
    const float* strings = processor->engine.stringPool.data();
    const float* combs = processor->engine.combPool.data();
    // A marker in the pool: after the second prepare the address must be unchanged but this value
    // gone, so the memory is reused and cleared.
    processor->engine.stringPool[5] = 1.0f;

    processor->prepareToPlay (kRate, 256);
    EXPECT_EQ (processor->engine.stringPool.data(), strings);
    EXPECT_EQ (processor->engine.combPool.data(), combs);
    EXPECT_EQ (processor->engine.stringPool[5], 0.0f);
    // The length fits rate / 20 + 8: 2400 + 8 here and 4800 + 8 at 96 kHz, where the pool has to
    // grow to 48 such lines.
    EXPECT_EQ (processor->engine.stringLineLength, 2408);

    processor->prepareToPlay (96000.0, 256);
    EXPECT_EQ (processor->engine.stringLineLength, 4808);
    EXPECT_EQ (processor->engine.stringPool.size(), (size_t) 4808 * 48);
}

// DRIPPLE: tempo sync, echo placement and level, the feedback limiter, wobble and the
// glide of a changed time.

#include "EffectsTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;

namespace
{
    Driver<DrippleDelay> delayAt (float timeOrSync, bool synced, float feedback, float wobble, float mix)
    {
        Driver<DrippleDelay> d;
        d.knobs = {};
        d.knobs[synced ? dripple::sync : dripple::time] = timeOrSync;
        d.knobs[dripple::feedback] = feedback;
        d.knobs[dripple::tone] = 1.0f;
        d.knobs[dripple::wobble] = wobble;
        d.knobs[dripple::mix] = mix;
        return d;
    }
}

TEST (DrippleDelay, SyncedTimesFollowTheTempoAndFitTheLine)
{
    struct Case
    {
        int sync;
        double tempo, ms;
    };

    const Case cases[] {
        { 5, 120.0, 500.0 },           // 1/4
        { 1, 120.0, 2000.0 },          // 4 bars = 8000 ms, halved twice
        { 3, 60.0, 2000.0 },           // 1 bar = 4000 ms, halved once
        { 1, 60.0, 2000.0 },           // 4 bars = 16000 ms, halved three times
        { 6, 120.0, 250.0 },           // 1/8
        { 9, 90.0, 2.0 / 3.0 * 60000.0 / 90.0 }, // 1/4T
        { 11, 120.0, 500.0 / 6.0 },    // 1/16T
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "sync " << c.sync << " at " << c.tempo << " bpm");
        float knobs[8] { 0.3f, syncKnob (c.sync) };
        EXPECT_NEAR (DrippleDelay::makeParams (knobs, c.tempo).time, c.ms, 1e-9);
    }

    // Off uses the Time knob: its default position reads 500 ms.
    float knobs[8] { (float) 0.6989700043360187, 0.0f };
    EXPECT_NEAR (DrippleDelay::makeParams (knobs, 133.0).time, 500.0, 1e-3);
}

// Measures the first echo of an impulse: sample position (exact) and level (1e-6).
// 1/4 at 120 bpm is 500 ms = 24000 samples; Mix 0.5 gives 0.707 dry and 0.707 wet, the
// echo being the impulse as the line's soft limiter let it in (1 becomes 28 / 36).
TEST (DrippleDelay, SyncedEchoLandsOnTheBeatAtEqualPower)
{
    auto d = delayAt (syncKnob (5), true, 0.0f, 0.0f, 0.5f);
    Stereo s (48000);
    s.left[0] = s.right[0] = 1.0f;
    d.render (s);

    const float half = std::sqrt (0.5f);
    EXPECT_NEAR (s.left[0], half, 1e-6);
    EXPECT_NEAR (s.left[24000], half * 28.0f / 36.0f, 1e-6);
    EXPECT_NEAR (s.right[24000], half * 28.0f / 36.0f, 1e-6);
    s.left[0] = s.left[24000] = 0.0f;
    EXPECT_EQ (peak (s.left), 0.0f) << "nothing but the dry impulse and one echo";
}

TEST (DrippleDelay, FirstBlockAfterAResetStartsOnTheTargetDelay)
{
    auto d = delayAt (syncKnob (5), true, 0.4f, 0.0f, 0.5f);
    Stereo s (4800);
    d.render (s);
    d.fx.reset();
    d.update();

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (d.fx.blockStartDelay[c], 24000.0);
        EXPECT_EQ (d.fx.blockDelayStep[c], 0.0);
    }
}

// A synced time shorter than the wobble's depth (1/16T at 6000 bpm is 1.7 ms against
// 2.75 ms of wobble) must still read only the past: an impulse with no feedback gives
// its echo within a few ms and nothing at all afterwards, in particular not when the
// line comes round again two seconds later. The impulse is placed so that the wow
// pulls the delay below zero both when it arrives and when the line comes round.
TEST (DrippleDelay, ShortSyncedTimeUnderWobbleNeverReadsOutsideTheHistory)
{
    auto d = delayAt (syncKnob (11), true, 0.0f, 1.0f, 1.0f);
    d.tempo = 6000.0;
    const size_t impulse = 56640; // 1.18 s: the wow is near its trough
    Stereo s (168000);
    s.left[impulse] = s.right[impulse] = 1.0f;
    d.render (s);

    EXPECT_GT (peak (s.left, impulse, impulse + 480), 0.1f) << "the echo is heard";
    EXPECT_EQ (peak (s.left, impulse + 480), 0.0f);
    EXPECT_EQ (peak (s.right, impulse + 480), 0.0f);
}

// Full feedback with loud input: every value that reaches the line stays within -1..1,
// and the limiter is really working (values reach its ceiling).
TEST (DrippleDelay, LimiterHoldsTheLineWithinUnityAtFullFeedback)
{
    auto d = delayAt (exponentialKnob (20.0, 20.0, 2000.0), false, 1.0f, 0.3f, 1.0f);
    auto s = noise (48000, 4.0f);
    Stereo quiet (3 * 48000);
    float largest = 0.0f;

    for (auto* signal : { &s, &quiet })
    {
        for (size_t block = 0; block < signal->size(); block += 4800)
        {
            d.render (*signal, block, block + 4800);
            largest = std::max ({ largest, peak (d.fx.leftLine), peak (d.fx.rightLine) });
        }
    }

    EXPECT_LE (largest, 1.0f);
    EXPECT_GT (largest, 0.99f);
    EXPECT_TRUE (allFinite (quiet));
}

TEST (DrippleDelay, WobbleZeroGivesBothSidesTheSameDelay)
{
    auto steady = delayAt (exponentialKnob (120.0, 20.0, 2000.0), false, 0.5f, 0.0f, 0.6f);
    auto wobbly = delayAt (exponentialKnob (120.0, 20.0, 2000.0), false, 0.5f, 0.5f, 0.6f);
    EXPECT_TRUE (keepsSidesEqual (steady));
    EXPECT_FALSE (keepsSidesEqual (wobbly));
}

// Turning Time from 100 to 1000 ms while echoes sound: the delay glides at most half a
// sample per sample (16 per control block), so it bends for about two seconds instead
// of jumping, and then settles on the new time.
TEST (DrippleDelay, ChangedTimeGlidesNoFasterThanHalfASamplePerSample)
{
    auto d = delayAt (exponentialKnob (100.0, 20.0, 2000.0), false, 0.6f, 0.0f, 0.5f);
    auto s = noise (5 * 48000);
    d.render (s, 0, 9600);
    ASSERT_NEAR (d.fx.currentDelay, 4800.0, 0.01);

    d.knobs[dripple::time] = exponentialKnob (1000.0, 20.0, 2000.0);
    double previous = d.fx.currentDelay, largestStep = 0.0;
    double atOneSecond = 0.0;

    for (size_t block = 9600; block < s.size(); block += kBlock)
    {
        d.render (s, block, block + kBlock);
        largestStep = std::max (largestStep, std::abs (d.fx.currentDelay - previous));
        previous = d.fx.currentDelay;

        if (block == 9600 + 48000)
            atOneSecond = d.fx.currentDelay;
    }

    EXPECT_LE (largestStep, 16.0 + 1e-9);
    EXPECT_LT (atOneSecond, 30000.0) << "still bending after a second";
    EXPECT_NEAR (d.fx.currentDelay, 48000.0, 1.0);
    EXPECT_TRUE (allFinite (s));
}

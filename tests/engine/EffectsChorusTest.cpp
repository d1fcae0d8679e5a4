// PADDLEWAKE: the wet copy's fade-in after a reset, its delay, width, tone cap and the
// Mix ramp.

#include "EffectsTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;

namespace
{
    Driver<PaddlewakeChorus> chorusAt (float depth, float width, float mix, double rate = 48000.0)
    {
        Driver<PaddlewakeChorus> d (rate);
        d.knobs = { 0.5f, depth, width, 1.0f, mix };
        return d;
    }
}

// After a reset the lines hold 11 ms of fresh input before the wet copy fades in over
// 5 ms: up to sample 528 (48 kHz) the output is the input bit for bit, from sample 768
// on it is the full wet signal.
TEST (PaddlewakeChorus, WetCopyWaitsElevenMillisecondsThenFadesIn)
{
    auto d = chorusAt (0.5f, 0.8f, 1.0f);
    const auto input = noise (4800);
    auto s = input;
    d.render (s);

    for (size_t i = 0; i <= 528; ++i)
        ASSERT_EQ (s.left[i], input.left[i]) << "sample " << i;

    auto full = d;
    full.fx.reset();
    Stereo reference = input;
    full.fx.filledCount = full.fx.lineLength; // as if the lines were long filled
    full.render (reference);

    EXPECT_NE (s.left[600], input.left[600]);
    EXPECT_NE (s.left[600], reference.left[600]) << "halfway through the fade";

    for (size_t i = 768; i < s.size(); ++i)
        ASSERT_EQ (s.left[i], reference.left[i]) << "sample " << i;
}

// Measures the wet impulse response's peak sample: Depth 0 is a fixed 7 ms delay
// (336 samples at 48 kHz), exact to the sample; Width 0 gives both sides the same
// delay, Width 1 opposite sweeps.
TEST (PaddlewakeChorus, DepthZeroIsASevenMillisecondDelayAndWidthSplitsTheSides)
{
    {
        auto d = chorusAt (0.0f, 1.0f, 1.0f);
        Stereo s (9600);
        s.left[4800] = s.right[4800] = 1.0f;
        d.render (s);

        const auto at = [&] (const std::vector<float>& v)
        { return std::max_element (v.begin(), v.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - v.begin(); };
        EXPECT_EQ (at (s.left), 4800 + 336);
        EXPECT_EQ (at (s.right), 4800 + 336);
    }

    auto narrow = chorusAt (1.0f, 0.0f, 0.5f), wide = chorusAt (1.0f, 1.0f, 0.5f);
    EXPECT_TRUE (keepsSidesEqual (narrow));
    EXPECT_FALSE (keepsSidesEqual (wide));
}

TEST (PaddlewakeChorus, ToneIsCappedBelowNyquist)
{
    // 20 kHz fits under 0.45 x 48 kHz, but not under 0.45 x 44.1 kHz.
    struct Case
    {
        double rate, hz;
    };

    for (const Case c : { Case { 48000.0, 20000.0 }, Case { 44100.0, 0.45 * 44100.0 } })
    {
        auto d = chorusAt (0.5f, 0.5f, 0.5f, c.rate);
        d.update();
        EXPECT_DOUBLE_EQ (d.fx.toneCoefficient, 1.0 - std::exp (-kTwoPi * c.hz / c.rate));
    }
}

// Mix turned from 0 to 1 between two blocks ramps linearly across the next block:
// measured against the same chorus heard fully wet, within 1e-6.
TEST (PaddlewakeChorus, MixChangeRampsAcrossOneBlock)
{
    const auto input = noise (4800 + kBlock);
    auto ramped = chorusAt (0.5f, 0.8f, 0.0f);
    auto wet = chorusAt (0.5f, 0.8f, 1.0f);
    auto a = input, b = input;
    ramped.render (a, 0, 4800);
    wet.render (b, 0, 4800);

    ramped.knobs[paddlewake::mix] = 1.0f;
    ramped.render (a, 4800);
    wet.render (b, 4800);

    for (int u = 0; u < kBlock; ++u)
    {
        const size_t i = 4800 + (size_t) u;
        const double expected = input.left[i] + (u + 1) / 32.0 * (b.left[i] - input.left[i]);
        EXPECT_NEAR (a.left[i], expected, 1e-6) << "sample " << u;
    }
}

// CAVEPUDDING: decay time, stability at the longest decay, line scaling by Size, and
// the damping filters at 48 kHz and at other rates.

#include "EffectsTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;

namespace
{
    Driver<CavepuddingReverb> reverbAt (float size, double decayMs, float damping, double rate = 48000.0)
    {
        Driver<CavepuddingReverb> d (rate);
        d.knobs = { size, exponentialKnob (decayMs, 200.0, 20000.0), damping, 1.0f };
        return d;
    }

    double onePolePower (double c, double w)
    {
        return (1.0 - c) * (1.0 - c) / (1.0 - 2.0 * c * std::cos (w) + c * c);
    }

    double decibels (double ratio) { return 20.0 * std::log10 (ratio); }
}

// Measures the RMS of the undamped tail in two windows: it falls by 60 dB per decay
// time, within 4 dB, and stays finite; at the longest decay (20 s) it neither grows nor
// runs away.
TEST (CavepuddingReverb, TailFallsSixtyDecibelsPerDecayTime)
{
    struct Case
    {
        double decayMs, windowA, windowB; // seconds
    };

    for (const Case c : { Case { 1000.0, 0.3, 0.8 }, Case { 20000.0, 1.0, 11.0 } })
    {
        SCOPED_TRACE (c.decayMs);
        auto d = reverbAt (1.0f, c.decayMs, 0.0f);
        auto s = noise (9600);
        const size_t total = (size_t) (c.windowB + 0.25) * 48000 / kBlock * kBlock + 48000;
        s.left.resize (total, 0.0f);
        s.right.resize (total, 0.0f);
        d.render (s);

        ASSERT_TRUE (allFinite (s));
        const auto window = [&] (double at) { return rms (s.left, (size_t) (at * 48000), (size_t) ((at + 0.1) * 48000)); };
        const double drop = decibels (window (c.windowA) / window (c.windowB));
        const double expected = 60.0 * (c.windowB - c.windowA) / (c.decayMs / 1000.0);
        EXPECT_NEAR (drop, expected, 4.0);
        EXPECT_GT (window (c.windowB), 0.0);
    }
}

TEST (CavepuddingReverb, SizeScalesTheLinesFromAFifthToWhole)
{
    const double base[8] { 41.3, 47.9, 53.7, 61.1, 67.9, 73.3, 83.9, 91.7 };

    for (const float size : { 0.0f, 1.0f })
    {
        auto d = reverbAt (size, 2000.0, 0.4f);
        d.update();
        const double scale = size == 0.0f ? 0.2 : 1.0;

        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR (d.fx.lineLengths[i], base[i] * scale * 48.0, 1e-9);
    }
}

// At 48 kHz Damping 0 leaves the lines undamped and Damping 1 makes the top of the band
// (24 kHz) decay in 0.08 of the decay time: the loop gain there is the one that loses
// 60 dB in 0.08 x decay.
TEST (CavepuddingReverb, DampingShortensTheDecayAtTheTopOfTheBand)
{
    EXPECT_EQ (reverbAt (0.5f, 2000.0, 0.0f).fx.interpolationRatio, 1.0);

    for (const float damping : { 0.0f, 1.0f })
    {
        auto d = reverbAt (0.5f, 2000.0, damping);
        d.update();

        for (int i = 0; i < 8; ++i)
        {
            const double c = d.fx.dampingCoefficients[i];
            const double end = d.fx.blockStartDelay[i] + kBlock * d.fx.blockDelayStep[i];
            const double topDecay = 2.0 * (damping == 0.0f ? 1.0 : 0.08);

            if (damping == 0.0f)
            {
                EXPECT_EQ (c, 0.0);
            }

            const double loopAtTop = d.fx.lineGains[i] * (1.0 - c) / (1.0 + c);
            EXPECT_NEAR (decibels (loopAtTop), -60.0 * end / 48000.0 / topDecay, 1e-6);
        }
    }
}

// Away from 48 kHz each damping filter is matched to its 48 kHz design at 8 kHz, with
// the cubic read's own loss at each rate taken into account: the filter's power at
// 8 kHz times the read's power there equals the design's power times the read's power
// at 48 kHz, to 1e-9. So even Damping 0 gets a small coefficient at 96 kHz.
TEST (CavepuddingReverb, DampingAtOtherRatesMatchesTheDesignAtEightKilohertz)
{
    const double decay = 3.0;

    for (const float damping : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (damping);
        auto d = reverbAt (0.5f, decay * 1000.0, damping, 96000.0);
        d.update();

        const double w48 = kTwoPi * 8000.0 / 48000.0, w96 = kTwoPi * 8000.0 / 96000.0;
        const double factor = 1.0 - 0.92 * damping;

        for (int i = 0; i < 8; ++i)
        {
            // The 48 kHz design for this line's delay: gain I at 24 kHz.
            const double end = d.fx.blockStartDelay[i] + kBlock * d.fx.blockDelayStep[i];
            const double loss = std::pow (10.0, -3.0 * (end / 96000.0) / d.fx.decaySeconds * (1.0 / factor - 1.0));
            const double designed = (1.0 - loss) / (1.0 + loss);
            const double c = d.fx.dampingCoefficients[i];

            EXPECT_NEAR (onePolePower (c, w96) * CavepuddingReverb::interpolatorPower (w96),
                         onePolePower (designed, w48) * CavepuddingReverb::interpolatorPower (w48), 1e-9);

            if (damping == 0.0f)
            {
                EXPECT_GT (c, 0.0);
                EXPECT_LT (c, 0.1);
            }
        }
    }
}

// Decay turned from 0.3 s to 20 s in one step: inside the block of the change the line
// gains glide from the old values to the new, so the tail's level does not jump.
TEST (CavepuddingReverb, DecayChangeIsCrossfadedWithinItsBlock)
{
    auto d = reverbAt (0.6f, 300.0, 0.3f);
    auto s = noise (9600 + 2 * kBlock);
    d.render (s, 0, 9600);

    double oldGains[8];
    std::copy (std::begin (d.fx.lineGains), std::end (d.fx.lineGains), oldGains);
    d.knobs[cavepudding::decay] = 1.0f;
    d.render (s, 9600, 9600 + kBlock);

    EXPECT_TRUE (d.fx.decayOrDampingChanged);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (d.fx.previousLineGains[i], oldGains[i], 0.01);
        EXPECT_GT (d.fx.lineGains[i], d.fx.previousLineGains[i]);
    }

    d.render (s, 9600 + kBlock);
    EXPECT_FALSE (d.fx.decayOrDampingChanged) << "only the block of the change crossfades";
}

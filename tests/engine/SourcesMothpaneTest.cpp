#include "SourceTestSupport.h"

#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"
#include "engine/Sources.h"
#include "engine/Wavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    using namespace sourcetest;

    using modules::kMothpane;

    Knobs mothpaneKnobs (int tableIndex, double positionPercent, int unisonCount)
    {
        Knobs k (kMothpane);
        k.set (mothpane::table, tableIndex).set (mothpane::position, positionPercent).set (mothpane::unison, unisonCount).setNormalised (mothpane::level, 1.0f);
        return k;
    }

    // The plain reading of one bank wave at a phase, as the oscillator reads it.
    float readBank (int wave, int bankLevel, double phi)
    {
        const auto& bank = wavetableBank();
        const float* w = bank.wave (wave, bankLevel);
        const float size = (float) bank.levelSizes[bankLevel];
        const float x = std::min ((float) phi * size, size - 0.001f);
        const int j = (int) x;
        return w[j] + (x - (float) j) * (w[j + 1] - w[j]);
    }
}

TEST (Mothpane, FourCopyLoopsEqualTheOneCopyForm)
{
    // Every path: each warp, one frame or a morph, the same level or a level
    // crossfade, every copy count, and blocks shorter than 32.
    // Warp is the knob's choice: 0 Bend, 1 Mirror, 2 Sync; with no amount it reads plainly.
    struct Case { int warpMode; double amountFrom, amountTo; double posFrom, posTo; int copies; double pitchFrom, pitchTo; };
    const Case cases[] {
        { 0, 0.0, 0.0, 0.0, 0.0, 1, 60.0, 60.0 },
        { 1, 0.0, 0.0, 20.0, 61.0, 7, 48.0, 96.0 },
        { 0, 0.3, 0.3, 50.0, 50.0, 5, 72.0, 72.0 },
        { 0, 0.0, 0.8, 10.0, 90.0, 3, 60.0, 60.0 },
        { 0, 0.5, 1.0, 100.0, 100.0, 4, 40.0, 100.0 },
        { 1, 0.7, 0.0, 30.0, 35.0, 6, 60.0, 84.0 },
        { 1, 0.5, 0.5, 0.0, 100.0, 7, 90.0, 30.0 },
        { 2, 0.0, 1.0, 42.0, 43.0, 2, 55.0, 55.0 },
        { 2, 1.0, 0.2, 0.0, 14.2857, 7, 36.0, 108.0 },
    };
    const int lengths[] { 32, 32, 7, 32, 1, 32, 19, 32 };

    for (const auto& c : cases)
    {
        for (double rate : { 44100.0, 96000.0 })
        {
            MothpaneOsc fast, plain;
            uint32_t seedA = 12345, seedB = 12345;
            Knobs knobs = mothpaneKnobs (c.copies % 8, c.posFrom, c.copies);
            knobs.set (mothpane::warp, c.warpMode);
            fast.resetForVoiceStart (seedA, knobs.values[mothpane::unison]);
            plain.resetForVoiceStart (seedB, knobs.values[mothpane::unison]);

            for (int block = 0; block < 8; ++block)
            {
                const double t = block / 7.0;
                knobs.setNormalised (mothpane::amount, (float) (c.amountFrom + (c.amountTo - c.amountFrom) * t));
                knobs.set (mothpane::position, c.posFrom + (c.posTo - c.posFrom) * t);
                const double pitch = c.pitchFrom + (c.pitchTo - c.pitchFrom) * t;
                const int n = lengths[block];
                float l1[32] {}, r1[32] {}, l2[32] {}, r2[32] {};
                const bool s1 = fast.render (knobs.values, pitch, rate, l1, r1, n, 0.25f, 0.75f);
                const bool s2 = plain.renderOneCopyAtATime (knobs.values, pitch, rate, l2, r2, n, 0.25f, 0.75f);
                ASSERT_EQ (s1, s2);
                ASSERT_EQ (0, std::memcmp (l1, l2, sizeof (l1))) << "warp " << c.warpMode << " copies " << c.copies << " block " << block;
                ASSERT_EQ (0, std::memcmp (r1, r2, sizeof (r1)));
                ASSERT_EQ (0, std::memcmp (fast.phases, plain.phases, sizeof (fast.phases)));
                ASSERT_EQ (fast.bankLevel, plain.bankLevel);
            }
        }
    }
}

TEST (Mothpane, OneCopyReadsTheFrameAtItsPhaseWithUnitGain)
{
    // Unison 1 at Level 100 % and full slot gain: each sample is the bank wave read
    // at the copy's phase, the same on both sides. Position 0, 100 % and a frame's
    // own position each play one frame alone.
    struct Case { double positionPercent; int frame; float tolerance; };
    const Case cases[] { { 0.0, 0, 0.0f }, { 100.0, 7, 0.0f }, { 300.0 / 7.0, 3, 2e-5f } };
    const double rate = 48000.0, pitch = pitchOf (1000.0);

    for (const auto& c : cases)
    {
        MothpaneOsc osc;
        const Knobs knobs = mothpaneKnobs (5, c.positionPercent, 1);
        float left[32] {}, right[32] {};
        EXPECT_FALSE (osc.render (knobs.values, pitch, rate, left, right, 32, 1.0f, 1.0f));
        EXPECT_EQ (osc.bankLevel, 4); // 1000 Hz x 32 harmonics = 32000 Hz, the limit at 48 kHz

        double phi = 0.0;
        const double increment = 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0) / rate;

        for (int k = 0; k < 32; ++k)
        {
            EXPECT_NEAR (left[k], readBank (5 * 8 + c.frame, 4, phi), c.tolerance) << c.positionPercent << " sample " << k;
            EXPECT_EQ (left[k], right[k]);
            phi += increment;
        }

        EXPECT_DOUBLE_EQ (osc.meanSquare, 1.0 / 3.0);
    }
}

TEST (Mothpane, BankLevelFollowsTheLimitForPitchWarpAndUnison)
{
    struct Case { double rate; double hz; int copies; int warpMode; float amountValue; int expected; };
    const Case cases[] {
        { 48000.0, 1000.0, 1, 0, 0.0f, 4 },   // limit 32000: 32 harmonics fit exactly
        { 48000.0, 1000.0, 3, 0, 0.0f, 5 },   // the sharpest copy no longer fits 32
        { 30000.0, 1000.0, 1, 0, 0.0f, 6 },   // below 32 kHz the limit is half the rate
        { 48000.0, 1000.0, 1, 1, 0.5f, 5 },   // Mirror doubles the reading speed
        { 48000.0, 1000.0, 1, 2, 1.0f, 7 },   // Sync at full amount reads 8 times faster
        { 48000.0, 1000.0, 1, 2, 0.0f, 4 },   // no amount, no speed-up
        { 48000.0, 1000.0, 1, 0, 1.0f, 5 },   // Bend at full amount: 1.95 times
        { 48000.0, 17000.0, 1, 0, 0.0f, 9 },  // even two harmonics pass the limit
    };

    for (const auto& c : cases)
    {
        MothpaneOsc osc;
        Knobs knobs = mothpaneKnobs (3, 0.0, c.copies);
        knobs.set (mothpane::warp, c.warpMode).setNormalised (mothpane::amount, c.amountValue);
        float left[32] {}, right[32] {};
        osc.render (knobs.values, pitchOf (c.hz), c.rate, left, right, 32, 1.0f, 1.0f);
        EXPECT_EQ (osc.bankLevel, c.expected) << c.rate << " " << c.hz << " " << c.copies << " " << c.warpMode;
    }
}

TEST (Mothpane, ALevelChangeCrossfadesOverExactlyOneBlock)
{
    // With a level change, the block starts on the previous level and ends on the
    // new one; the next block reads the new level alone.
    const double rate = 48000.0;
    MothpaneOsc osc;
    const Knobs knobs = mothpaneKnobs (3, 0.0, 1);
    float left[32] {}, right[32] {};
    osc.render (knobs.values, pitchOf (1000.0), rate, left, right, 32, 1.0f, 1.0f);
    ASSERT_EQ (osc.bankLevel, 4);

    // The pitch rises to 1000.5 Hz: level 5 from here on.
    const double before = osc.phases[0];
    const double increment = 1000.5 / rate;
    std::fill (std::begin (left), std::end (left), 0.0f);
    osc.render (knobs.values, pitchOf (1000.5), rate, left, right, 32, 1.0f, 1.0f);
    ASSERT_EQ (osc.bankLevel, 5);

    double phi = before;

    for (int k = 0; k < 32; ++k)
    {
        const float share = (float) (k + 1) / 32.0f;
        const float expected = readBank (24, 5, phi) * share + readBank (24, 4, phi) * (1.0f - share);
        EXPECT_NEAR (left[k], expected, 1e-6f) << k;
        phi += increment;
        phi = phi >= 1.0 ? phi - 1.0 : phi;
    }

    std::fill (std::begin (left), std::end (left), 0.0f);
    osc.render (knobs.values, pitchOf (1000.5), rate, left, right, 32, 1.0f, 1.0f);

    for (int k = 0; k < 32; ++k)
    {
        EXPECT_NEAR (left[k], readBank (24, 5, phi), 1e-6f) << k;
        phi += increment;
        phi = phi >= 1.0 ? phi - 1.0 : phi;
    }
}

TEST (Mothpane, WarpNormalisersAndPlainReadingAtZeroAmount)
{
    float left[32] {}, right[32] {};
    {
        MothpaneOsc osc;
        Knobs knobs = mothpaneKnobs (3, 0.0, 1);
        knobs.set (mothpane::warp, 1).setNormalised (mothpane::amount, 0.5f);
        osc.render (knobs.values, 60.0, 48000.0, left, right, 32, 1.0f, 1.0f);
        EXPECT_NEAR (osc.previousNormaliser, std::sqrt (2.0), 1e-6);
    }
    {
        MothpaneOsc osc;
        Knobs knobs = mothpaneKnobs (3, 0.0, 1);
        knobs.set (mothpane::warp, 2).setNormalised (mothpane::amount, 1.0f);
        osc.render (knobs.values, 60.0, 48000.0, left, right, 32, 1.0f, 1.0f);
        EXPECT_NEAR (osc.previousNormaliser, 1.1487, 1e-4);
    }

    // Amount 0 in this block and the last reads plainly, whatever Warp says.
    for (int warpMode : { 1, 2 })
    {
        MothpaneOsc plain, warped;
        Knobs a = mothpaneKnobs (6, 40.0, 1), b = mothpaneKnobs (6, 40.0, 1);
        b.set (mothpane::warp, warpMode);
        float l1[32] {}, r1[32] {}, l2[32] {}, r2[32] {};

        for (int block = 0; block < 3; ++block)
        {
            plain.render (a.values, 64.0, 48000.0, l1, r1, 32, 1.0f, 1.0f);
            warped.render (b.values, 64.0, 48000.0, l2, r2, 32, 1.0f, 1.0f);
        }

        EXPECT_EQ (0, std::memcmp (l1, l2, sizeof (l1)));
    }
}

TEST (Mothpane, UnisonSpreadsAcrossTheFieldAtTheCopiesPitches)
{
    MothpaneOsc osc;
    const Knobs knobs = mothpaneKnobs (3, 0.0, 7);
    float left[32] {}, right[32] {};
    EXPECT_TRUE (osc.render (knobs.values, 60.0, 48000.0, left, right, 32, 1.0f, 1.0f));
    EXPECT_NEAR (osc.ratios[0], std::pow (2.0, -12.0 / 1200.0), 1e-12);
    EXPECT_NEAR (osc.ratios[6], std::pow (2.0, 12.0 / 1200.0), 1e-12);
    EXPECT_DOUBLE_EQ (osc.ratios[3], 1.0);

    double power = 0.0;

    for (int i = 0; i < 7; ++i)
        power += (double) osc.leftGains[i] * osc.leftGains[i] + (double) osc.rightGains[i] * osc.rightGains[i];

    EXPECT_NEAR (power, 2.0, 1e-5); // the copies together as loud as one at gain 1 on both sides
    EXPECT_GT (osc.leftGains[0], osc.rightGains[0]);
    EXPECT_NEAR (osc.leftGains[3], osc.rightGains[3], 1e-7);
}

TEST (Mothpane, ResetsClearWhatTheyShould)
{
    MothpaneOsc osc;
    Knobs knobs = mothpaneKnobs (3, 50.0, 5);
    float left[32] {}, right[32] {};
    osc.render (knobs.values, 60.0, 48000.0, left, right, 32, 1.0f, 1.0f);

    uint32_t seed = 99;
    osc.resetForVoiceStart (seed, knobs.values[mothpane::unison]);
    EXPECT_EQ (osc.bankLevel, -1);
    EXPECT_EQ (osc.previousPosition, -1.0f);
    EXPECT_NE (osc.phases[0], osc.phases[1]);
    EXPECT_EQ (osc.cachedUnison, 5); // caches stay

    knobs.set (mothpane::unison, 1);
    osc.resetForVoiceStart (seed, knobs.values[mothpane::unison]);
    EXPECT_EQ (osc.phases[0], 0.0);

    osc.phases[2] = 0.5;
    osc.resetForSlot();
    EXPECT_EQ (osc.phases[2], 0.0);
    EXPECT_EQ (osc.previousAmount, -1.0f);
}

TEST (Mothpane, NothingFoldsBelowSixteenKilohertzAcrossTheKeyboard)
{
    // A saw at one copy, from the bottom of the keyboard to the top, at every rate:
    // the power between the harmonics below 15 kHz (the linear reading's error and
    // nothing folded) is 70 dB under the tone's.
    constexpr int size = 8192;

    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (double nearHz : { 30.0, 262.0, 2093.0, 7040.0, 12000.0 })
        {
            const BinExactTone tone (nearHz, rate, size);
            MothpaneOsc osc;
            const Knobs knobs = mothpaneKnobs (3, 0.0, 1);
            const auto out = renderBlocks (size + 1024, [&] (float* l, float* r, int n)
                                           { osc.render (knobs.values, pitchOf (tone.hz), rate, l, r, n, 1.0f, 1.0f); });
            ASSERT_TRUE (allFinite (out.left));
            EXPECT_GT (meanSquare (out.left), 0.01) << rate << " " << nearHz;
            const auto power = powerSpectrum (out.left, 1024, size);
            EXPECT_LT (10.0 * std::log10 (inharmonicShare (power, tone.cycles, rate, size, 15000.0) + 1e-30), -70.0)
                << rate << " " << nearHz;
        }
    }
}

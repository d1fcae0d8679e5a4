#include "SourceTestSupport.h"

#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"
#include "engine/Sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
    using namespace sourcetest;

    using modules::kSprockle;

    Knobs sprockleKnobs (int ratioIndex, float indexValue, float feedbackValue, double decayMs)
    {
        Knobs k (kSprockle);
        k.set (sprockle::ratio, ratioIndex).setNormalised (sprockle::index, indexValue).setNormalised (sprockle::feedback, feedbackValue)
         .set (sprockle::decay, decayMs).setNormalised (sprockle::level, 1.0f);
        return k;
    }

    // The f solving f - tanh f = target, by Newton's method from a safe start.
    double solveHeadroom (double target)
    {
        double f = target < 1.0 ? std::cbrt (3.0 * target) : target + 1.0;

        for (int i = 0; i < 100; ++i)
        {
            const double t = std::tanh (f);
            f -= (f - t - target) / (t * t);
        }

        return f;
    }

    Stereo render (SprockleOsc& osc, const Knobs& knobs, double pitch, double rate, int samples)
    {
        return renderBlocks (samples, [&] (float* l, float* r, int n)
                             { EXPECT_FALSE (osc.render (knobs.values, pitch, rate, l, r, n, 1.0f, 1.0f)); });
    }
}

TEST (Sprockle, TablesHoldTheSineAndTheFeedbackLimitEnds)
{
    const auto& tables = fmTables();
    EXPECT_EQ (tables.sine[0], 0.0f);
    EXPECT_EQ (tables.sine[4096], tables.sine[0]);
    EXPECT_FLOAT_EQ (tables.sine[1024], 1.0f);

    EXPECT_NEAR (tables.feedbackLimit[0], 1.0 / std::cosh (solveHeadroom (1e-4)), 1e-12);
    EXPECT_NEAR (tables.feedbackLimit[511], 1.0 / std::cosh (solveHeadroom (10.0)), 1e-12);
    EXPECT_NEAR (tables.feedbackLimit[0], 0.99776, 1e-5);
    EXPECT_NEAR (tables.feedbackLimit[511], 3.3e-5, 0.3e-5);

    for (int i = 1; i < 512; ++i)
        ASSERT_LT (tables.feedbackLimit[i], tables.feedbackLimit[i - 1]);
}

TEST (Sprockle, IndexZeroIsAPlainSineAtTheNote)
{
    // Peak 0.8164966 x Level, at the note's frequency (counted by upward zero
    // crossings over one second), the same on both channels.
    SprockleOsc osc;
    const auto out = render (osc, sprockleKnobs (4, 0.0f, 1.0f, 500.0), pitchOf (441.0), 48000.0, 48000);
    float peak = 0.0f;
    int crossings = 0;

    for (size_t i = 1; i < out.left.size(); ++i)
    {
        peak = std::max (peak, std::abs (out.left[i]));
        crossings += out.left[i - 1] < 0.0f && out.left[i] >= 0.0f;
        ASSERT_EQ (out.left[i], out.right[i]);
    }

    EXPECT_NEAR (peak, 0.8164966f, 1e-4f);
    EXPECT_NEAR (crossings, 441, 1);
    EXPECT_NEAR (osc.levelEstimate, 1.0 / 3.0, 1e-9);
}

TEST (Sprockle, SidebandCeilingTakesTheIndexAwayFromHighNotes)
{
    // (ceiling - fc) / fm below 5 clamps the index to 0: the same samples as Index 0.
    // Ceilings: 28100 Hz at 44.1 kHz, 32000 Hz at 48 kHz, 80000 Hz at 96 kHz.
    struct Case { double rate; double ceiling; };

    for (const auto& c : { Case { 44100.0, 28100.0 }, Case { 48000.0, 32000.0 }, Case { 96000.0, 80000.0 } })
    {
        // Ratio 11: the edge is at fc = ceiling / (1 + 5 x 11).
        const double edge = c.ceiling / 56.0;
        const double pitch = pitchOf (edge * 1.001);
        SprockleOsc full, none;
        const auto a = render (full, sprockleKnobs (15, 1.0f, 0.0f, 10000.0), pitch, c.rate, 256);
        const auto b = render (none, sprockleKnobs (15, 0.0f, 0.0f, 10000.0), pitch, c.rate, 256);
        EXPECT_EQ (full.prevIndex, 0.0) << c.rate;
        EXPECT_EQ (0, std::memcmp (a.left.data(), b.left.data(), a.left.size() * sizeof (float))) << c.rate;

        // Just inside the edge the index is back.
        SprockleOsc inside;
        render (inside, sprockleKnobs (15, 1.0f, 0.0f, 10000.0), pitchOf (edge * 0.98), c.rate, 64);
        EXPECT_GT (inside.prevIndex, 0.0) << c.rate;
    }
}

TEST (Sprockle, DecayFallsSixtyDecibelsAndHoldsAtItsMaximum)
{
    {
        // Decay 10 ms: after 10 ms the index envelope is down 60 dB.
        SprockleOsc osc;
        render (osc, sprockleKnobs (4, 1.0f, 0.0f, 10.0), 60.0, 48000.0, 480);
        EXPECT_NEAR (osc.indexEnv, 1e-3, 1e-6);
    }
    {
        // The first block already runs one block into the decay; no ramp from it.
        SprockleOsc osc;
        render (osc, sprockleKnobs (4, 1.0f, 0.0f, 100.0), 60.0, 48000.0, 32);
        const double oneBlock = std::pow (10.0, -3.0 * 32 / (0.1 * 48000.0));
        EXPECT_NEAR (osc.indexEnv, oneBlock, 1e-7); // the knob holds 100 ms to float precision
        EXPECT_DOUBLE_EQ (osc.prevIndex, 8.0 * osc.indexEnv);
    }
    {
        // Turning Decay fully up mid-note freezes the envelope where it stands.
        SprockleOsc osc;
        render (osc, sprockleKnobs (4, 1.0f, 0.0f, 100.0), 60.0, 48000.0, 320);
        const double held = osc.indexEnv;
        render (osc, sprockleKnobs (4, 1.0f, 0.0f, 10000.0), 60.0, 48000.0, 4800);
        EXPECT_EQ (osc.indexEnv, held);
        osc.restartIndex();
        EXPECT_EQ (osc.indexEnv, 1.0);
    }
    {
        // A short block recomputes the factor for its own length.
        SprockleOsc osc;
        float l[32] {}, r[32] {};
        osc.render (sprockleKnobs (4, 1.0f, 0.0f, 100.0).values, 60.0, 48000.0, l, r, 7, 1.0f, 1.0f);
        EXPECT_EQ (osc.cachedCount, 7);
        EXPECT_NEAR (osc.indexEnv, std::pow (10.0, -3.0 * 7 / (0.1 * 48000.0)), 1e-7);
    }
}

TEST (Sprockle, FeedbackIsLimitedByTheSidebandHeadroom)
{
    // A strong index at a high ratio leaves little room: the feedback is held to
    // the table's limit, below the knob.
    SprockleOsc osc;
    render (osc, sprockleKnobs (15, 1.0f, 1.0f, 10000.0), 60.0, 48000.0, 32);
    const double fm = 440.0 * std::pow (2.0, (60.0 - 69.0) / 12.0) * 11.0;
    const double headroom = std::log (1000.0 * 8.0) * fm / 24000.0;
    const double limit = 1.0 / std::cosh (solveHeadroom (headroom));
    EXPECT_NEAR (osc.prevFeedback, limit, 2e-3);
    EXPECT_LT (osc.prevFeedback, 1.0);

    // A tiny index lets the knob through.
    SprockleOsc quiet;
    render (quiet, sprockleKnobs (15, 0.01f, 0.7f, 10000.0), 60.0, 48000.0, 32);
    EXPECT_FLOAT_EQ ((float) quiet.prevFeedback, 0.7f);
}

TEST (Sprockle, ResetsFromSilenceClearPhasesAndRamps)
{
    SprockleOsc osc;
    render (osc, sprockleKnobs (6, 0.8f, 0.5f, 300.0), 57.0, 48000.0, 320);
    osc.resetForSilence();
    EXPECT_EQ (osc.carrierPhase, 0.0);
    EXPECT_EQ (osc.modPhase, 0.0);
    EXPECT_EQ (osc.modOut1, 0.0f);
    EXPECT_EQ (osc.indexEnv, 1.0);
    EXPECT_LT (osc.prevIndex, 0.0);
    EXPECT_NE (osc.cachedPitch, -1e9); // caches survive

    // Restarted, it plays exactly what a fresh one plays.
    SprockleOsc fresh;
    const auto a = render (osc, sprockleKnobs (6, 0.8f, 0.5f, 300.0), 57.0, 48000.0, 256);
    const auto b = render (fresh, sprockleKnobs (6, 0.8f, 0.5f, 300.0), 57.0, 48000.0, 256);
    EXPECT_EQ (0, std::memcmp (a.left.data(), b.left.data(), a.left.size() * sizeof (float)));
}

TEST (Sprockle, SidebandsFoldNoLowerThanTheCeilingAllowsAcrossTheKeyboard)
{
    // Ratio 1 at a strong index, every rate, bottom to top of the keyboard: the
    // power between the harmonics below 15 kHz is 60 dB under the tone's.
    constexpr int size = 8192;

    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (double nearHz : { 30.0, 262.0, 2093.0, 3520.0, 7040.0, 12000.0 })
        {
            const BinExactTone tone (nearHz, rate, size);
            SprockleOsc osc;
            const auto out = render (osc, sprockleKnobs (1, 0.6f, 0.0f, 10000.0), pitchOf (tone.hz), rate, size + 1024);
            ASSERT_TRUE (allFinite (out.left));
            EXPECT_GT (meanSquare (out.left), 0.01) << rate << " " << nearHz;
            const auto power = powerSpectrum (out.left, 1024, size);
            EXPECT_LT (10.0 * std::log10 (inharmonicShare (power, tone.cycles, rate, size, 15000.0) + 1e-30), -60.0)
                << rate << " " << nearHz;
        }
    }
}

TEST (Sprockle, LoopWithoutFeedbackMatchesTheFeedbackLoopToTheBit)
{
    // The loop a block without feedback takes lays its phases out and reads four samples
    // at a time; the feedback loop at zero feedback is its plain form. Blocks of every
    // length are split into runs at odd places, over output that already holds signal,
    // with the index, level and slot gain moving, and the feedback switched on for a
    // while so that the modulator's memory must carry across both loops.
    struct Case { int ratio; float index; double decayMs; double pitch; double rate; };
    const Case cases[] = {
        { 1, 0.6f, 10000.0, 60.0, 48000.0 },
        { 6, 1.0f, 30.0, 33.0, 44100.0 },
        { 15, 0.8f, 300.0, 96.0, 96000.0 },
        { 0, 0.3f, 2000.0, 120.0, 48000.0 },   // high enough for the sideband ceiling
    };
    const int counts[] = { 32, 7, 1, 13, 32, 4, 5, 32, 31, 2, 32, 16, 3, 32 };

    for (const auto& c : cases)
    {
        SprockleOsc fast, plain;
        float fastLeft[kBlock], fastRight[kBlock], plainLeft[kBlock], plainRight[kBlock];

        for (int b = 0; b < 60; ++b)
        {
            const int n = counts[b % (int) std::size (counts)];
            const float feedback = b >= 20 && b < 26 ? 0.4f : 0.0f;
            auto knobs = sprockleKnobs (c.ratio, c.index * (1.0f - 0.01f * (float) b), feedback, c.decayMs);
            knobs.setNormalised (sprockle::level, 0.2f + 0.013f * (float) b);
            const float gainStart = std::min (1.0f, 0.1f * (float) b), gainEnd = std::min (1.0f, 0.1f * (float) (b + 1));

            for (int i = 0; i < kBlock; ++i)
            {
                fastLeft[i] = plainLeft[i] = 0.25f * std::sin (0.3f * (float) i);
                fastRight[i] = plainRight[i] = -0.5f + 0.01f * (float) i;
            }

            fast.beginBlock (knobs.values, c.pitch, c.rate, n, gainStart, gainEnd);
            const int split = (b * 5) % (n + 1);
            fast.run (fastLeft, fastRight, 0, split);
            fast.run (fastLeft, fastRight, split, n);
            plain.renderThroughFeedbackLoop (knobs.values, c.pitch, c.rate, plainLeft, plainRight, n, gainStart, gainEnd);

            ASSERT_EQ (0, std::memcmp (fastLeft, plainLeft, sizeof fastLeft)) << c.ratio << " block " << b;
            ASSERT_EQ (0, std::memcmp (fastRight, plainRight, sizeof fastRight)) << c.ratio << " block " << b;
            ASSERT_EQ (fast.modPhase, plain.modPhase);
            ASSERT_EQ (fast.carrierPhase, plain.carrierPhase);
        }
    }
}

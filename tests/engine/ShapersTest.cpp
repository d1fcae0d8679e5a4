#include "engine/DspTables.h"
#include "engine/Shapers.h"

#include "ShaperFilterSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace testsignals;

namespace
{
    constexpr double kRate = 48000.0;

    float mallardentKnob (int knob, double real) { return knobAt (ModuleFamily::shaper, 1, knob, real); }

    std::array<float, 8> mallardentKnobs (double driveDb, double biasPercent, double toneHz, double mix)
    {
        return { mallardentKnob (0, driveDb), mallardentKnob (1, biasPercent), mallardentKnob (2, toneHz), (float) mix };
    }

    // Fold, Symmetry, Smooth and Mix are read as fractions (Symmetry as -100..100 %).
    std::array<float, 8> creasemongerKnobs (double fold, double symmetryPercent, double smooth, double mix)
    {
        return { (float) fold, knobAt (ModuleFamily::shaper, 2, 1, symmetryPercent), (float) smooth, (float) mix };
    }

    template <typename Shaper>
    std::vector<float> shapeMono (Shaper& shaper, const std::array<float, 8>& knobs, const std::vector<float>& input,
                                  double level, float gainStart = 1.0f, float gainEnd = 1.0f)
    {
        return renderInBlocks (input, [&] (float* l, float* r, int n)
                               { shaper.process (knobs.data(), kRate, l, r, n, gainStart, gainEnd, 1, level); });
    }
}

//==============================================================================
TEST (DspTables, LnCoshThroughTheTableMatchesTheLibrary)
{
    const double* table = dsp::logCoshTable();
    double worst = 0.0;
    for (double x = -20.0; x <= 20.0; x += 0.001237)
        worst = std::max (worst, std::fabs (dsp::lnCosh (table, x) - std::log (std::cosh (x))));
    EXPECT_LT (worst, 1e-9);

    // From |x| = 16 the correction term is dropped: ln cosh x = |x| - ln 2.
    EXPECT_DOUBLE_EQ (dsp::lnCosh (table, 16.0), 16.0 - dsp::kLn2);
    EXPECT_DOUBLE_EQ (dsp::lnCosh (table, -30.0), 30.0 - dsp::kLn2);
}

TEST (DspTables, TanhTableHoldsItsPoints)
{
    const double* table = dsp::tanhTable();
    EXPECT_EQ (table[0], 0.0);
    EXPECT_DOUBLE_EQ (table[128], std::tanh (1.0));
    EXPECT_DOUBLE_EQ (table[1025], std::tanh (1025.0 / 128.0));
}

// The makeup brings the mean square of tanh(a v), v uniform over +-sqrt(3) b, back to b^2.
TEST (DspTables, DriveMakeupGainRestoresTheLevelOfAUniformInput)
{
    struct Case
    {
        double driveGain, level;
    };
    const Case cases[] = { { 1.0, 0.1 }, { std::pow (10.0, 9.0 / 20.0), 0.3 }, { std::pow (10.0, 36.0 / 20.0), 0.5 },
                           { 0.3, 0.05 }, { 1.0, 1e-4 }, { 2.0, 2.5e-4 } };
    for (const auto& c : cases)
    {
        constexpr int points = 200000;
        const double span = std::sqrt (3.0) * c.level;
        double sum = 0.0;
        for (int k = 0; k < points; ++k)
        {
            const double v = -span + (k + 0.5) * 2.0 * span / points;
            const double y = std::tanh (c.driveGain * v);
            sum += y * y;
        }
        const double makeup = dsp::driveMakeupGain (c.driveGain, c.level);
        EXPECT_NEAR (makeup * makeup * sum / points, c.level * c.level, 1e-6 * c.level * c.level)
            << "drive " << c.driveGain << " level " << c.level;
    }

    // Silent sources: the makeup only undoes the drive gain.
    EXPECT_DOUBLE_EQ (dsp::driveMakeupGain (4.0, 5e-10), 0.25);
    EXPECT_DOUBLE_EQ (dsp::driveMakeupGain (4.0, 0.0), 0.25);
}

//==============================================================================
// Output RMS against input RMS for a 1 kHz sine, measured over the last half second of one
// second; the makeup models the input as uniform noise, so a sine lands near, not on, it.
TEST (Mallardent, MakeupHoldsTheOutputNearTheInputLevel)
{
    struct Case
    {
        double driveDb, amplitude, toleranceDb;
    };
    const Case cases[] = { { 0.0, 0.01, 0.05 }, { 9.0, 0.2, 1.0 }, { 36.0, 0.42, 1.0 } };
    for (const auto& c : cases)
    {
        MallardentShaper shaper;
        const auto input = sine (1000.0, c.amplitude, kRate, 48000);
        const auto output = shapeMono (shaper, mallardentKnobs (c.driveDb, 0.0, 20000.0, 1.0), input, c.amplitude / std::sqrt (2.0));
        EXPECT_NEAR (db (rms (output, 24000) / rms (input, 24000)), 0.0, c.toleranceDb) << "drive " << c.driveDb;
    }
}

TEST (Mallardent, BiasOffsetIsTakenOutSoSilenceStaysSilent)
{
    for (double bias : { -100.0, 100.0 })
    {
        MallardentShaper shaper;
        const auto output = shapeMono (shaper, mallardentKnobs (18.0, bias, 20000.0, 1.0), std::vector<float> (4800, 0.0f), 0.0);
        // The first sample's difference quotient starts from a zero history; after 10 ms
        // the tone filter and the DC blocker have let that go.
        EXPECT_LT (peak (output, 480), 1e-3) << "bias " << bias;
        for (float v : output)
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (Mallardent, DcBlockerRemovesAConstantInput)
{
    MallardentShaper shaper;
    const auto output = shapeMono (shaper, mallardentKnobs (6.0, 40.0, 20000.0, 1.0), std::vector<float> (48000, 0.5f), 0.5);
    // 5 Hz blocker: after half a second the remainder is below -60 dB of the input.
    EXPECT_LT (peak (output, 24000), 0.5e-3);
}

TEST (Shapers, MixZeroOrSlotGainZeroLeavesTheBufferUnchanged)
{
    struct Case
    {
        double mix;
        float gainStart, gainEnd;
    };
    const Case cases[] = { { 0.0, 1.0f, 1.0f }, { 1.0, 0.0f, 0.0f } };
    const auto input = noise (0.7, 4096);
    for (const auto& c : cases)
    {
        MallardentShaper mallardent;
        CreasemongerFolder creasemonger;
        EXPECT_EQ (shapeMono (mallardent, mallardentKnobs (30.0, 50.0, 5000.0, c.mix), input, 0.4, c.gainStart, c.gainEnd), input);
        EXPECT_EQ (shapeMono (creasemonger, creasemongerKnobs (0.9, 30.0, 0.5, c.mix), input, 0.4, c.gainStart, c.gainEnd), input);
    }
}

// After mono blocks the right channel continues from the left's state: a stereo block with
// the same signal on both sides gives identical channels.
TEST (Shapers, RightChannelContinuesFromTheLeftAfterMonoBlocks)
{
    const auto input = noise (0.5, 64 * 32);
    const auto mallardentSettings = mallardentKnobs (20.0, 30.0, 3000.0, 0.8);
    const auto creasemongerSettings = creasemongerKnobs (0.7, -40.0, 0.3, 0.9);

    MallardentShaper mallardent;
    CreasemongerFolder creasemonger;
    std::vector<float> left = input, right = input;
    for (int block = 0; block < 64; ++block)
    {
        float* l = left.data() + block * 32;
        float* r = right.data() + block * 32;
        const int channels = block < 40 ? 1 : 2;
        mallardent.process (mallardentSettings.data(), kRate, l, r, 32, 1.0f, 1.0f, channels, 0.3);
        creasemonger.process (creasemongerSettings.data(), kRate, l, r, 32, 1.0f, 1.0f, channels, 0.3);
    }
    EXPECT_TRUE (std::equal (left.begin() + 40 * 32, left.end(), right.begin() + 40 * 32));
    EXPECT_EQ (mallardent.toneState[1], mallardent.toneState[0]);
    EXPECT_EQ (creasemonger.prevAntideriv[1], creasemonger.prevAntideriv[0]);
}

TEST (Shapers, EqualSuccessiveArgumentsFallBackWithoutDividingByZero)
{
    MallardentShaper mallardent;
    CreasemongerFolder creasemonger;
    const std::vector<float> constant (256, 0.25f);
    for (float v : shapeMono (mallardent, mallardentKnobs (12.0, 0.0, 20000.0, 1.0), constant, 0.25))
        ASSERT_TRUE (std::isfinite (v));
    for (float v : shapeMono (creasemonger, creasemongerKnobs (0.5, 0.0, 0.5, 1.0), constant, 0.25))
        ASSERT_TRUE (std::isfinite (v));
}

//==============================================================================
TEST (Creasemonger, FoldCurveAndItsAntiderivative)
{
    for (double s : { 0.0, 0.25, 0.5, 1.0 })
    {
        // Every shape passes +-1 at the same points, and the fold never leaves +-1.
        EXPECT_NEAR (CreasemongerFolder::fold (1.0, s), 1.0, 1e-12);
        EXPECT_NEAR (CreasemongerFolder::fold (-1.0, s), -1.0, 1e-12);
        double worst = 0.0;
        for (double x = -9.0; x <= 9.0; x += 0.00731)
        {
            const double y = CreasemongerFolder::fold (x, s);
            ASSERT_LE (std::fabs (y), 1.0 + 1e-12);
            ASSERT_NEAR (y, CreasemongerFolder::fold (x + 4.0, s), 1e-9);
            // The antiderivative's slope is the fold (central difference).
            constexpr double h = 1e-6;
            const double slope = (CreasemongerFolder::foldAntideriv (x + h, s) - CreasemongerFolder::foldAntideriv (x - h, s)) / (2 * h);
            worst = std::max (worst, std::fabs (slope - y));
        }
        EXPECT_LT (worst, 1e-6) << "smooth " << s;
    }
    // The sine shape is sin(pi x / 2) through the cosine polynomial.
    for (double x = -5.0; x <= 5.0; x += 0.0917)
        EXPECT_NEAR (CreasemongerFolder::fold (x, 1.0), std::sin (kPi * x / 2.0), 1e-12);
}

// Folding starts where the peak times the fold gain first exceeds 1: a sine peaking at
// -18 dBFS folds from Fold 75 %, at -9 dBFS from 37.5 %, at -3 dBFS from 12.5 %. Measured
// as the third harmonic against the fundamental over the last 100 periods, with Smooth 0
// (the triangle is the identity below the fold) two points either side of the threshold.
// The automatic gain is held at unity: its 50 ms detectors ripple at twice the signal
// frequency and would put their own sidebands on the third harmonic.
TEST (Creasemonger, FoldingStartsAtTheThreshold)
{
    struct Case
    {
        double peakDb, threshold;
    };
    const Case cases[] = { { -18.0, 0.75 }, { -9.0, 0.375 }, { -3.0, 0.125 } };
    const double frequency = kRate / 256.0;
    for (const auto& c : cases)
    {
        const double amplitude = std::pow (10.0, c.peakDb / 20.0);
        EXPECT_NEAR (std::pow (10.0, c.threshold * 24.0 / 20.0) * amplitude, 1.0, 1e-12);
        const auto input = sine (frequency, amplitude, kRate, 48000);
        double harmonicRatio[2];
        for (int side = 0; side < 2; ++side)
        {
            CreasemongerFolder folder;
            const double fold = c.threshold + (side == 0 ? -0.02 : 0.02);
            const auto knobs = creasemongerKnobs (fold, 0.0, 0.0, 1.0);
            const auto output = renderInBlocks (input, [&] (float* l, float* r, int n)
            {
                folder.msDry = folder.msWet = 1.0;
                folder.process (knobs.data(), kRate, l, r, n, 1.0f, 1.0f, 1, amplitude / std::sqrt (2.0));
            });
            // The last 100 whole periods.
            harmonicRatio[side] = toneAmplitude (output, 3.0 * frequency, kRate, 22400) / toneAmplitude (output, frequency, kRate, 22400);
        }
        EXPECT_LT (harmonicRatio[0], 1e-5) << c.peakDb << " dBFS below the threshold";
        EXPECT_GT (harmonicRatio[1], 1e-2) << c.peakDb << " dBFS above the threshold";
    }
}

TEST (Creasemonger, AutomaticGainStaysWithinTwelveDecibels)
{
    struct Case
    {
        double amplitude, fold, symmetry;
    };
    const Case cases[] = { { 4.0, 1.0, 100.0 }, { 1e-4, 0.0, 0.0 }, { 0.8, 1.0, -100.0 }, { 0.0, 0.5, 0.0 } };
    for (const auto& c : cases)
    {
        CreasemongerFolder folder;
        auto signal = noise (c.amplitude, 48000);
        const auto knobs = creasemongerKnobs (c.fold, c.symmetry, 0.2, 1.0);
        for (size_t start = 0; start < signal.size(); start += 32)
        {
            folder.process (knobs.data(), kRate, signal.data() + start, nullptr, 32, 1.0f, 1.0f, 1, 0.01);
            ASSERT_GE (folder.autoGain, 0.25);
            ASSERT_LE (folder.autoGain, 4.0);
        }
        for (float v : signal)
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (Creasemonger, QuietLevelEstimateUsesTheDefaultLevel)
{
    CreasemongerFolder silent, defaultLevel;
    std::vector<float> a (32, 0.0f), b (32, 0.0f);
    const auto knobs = creasemongerKnobs (0.4, 20.0, 0.5, 1.0);
    silent.process (knobs.data(), kRate, a.data(), nullptr, 32, 1.0f, 1.0f, 1, 0.0);
    defaultLevel.process (knobs.data(), kRate, b.data(), nullptr, 32, 1.0f, 1.0f, 1, 0.8 / std::sqrt (3.0));
    EXPECT_EQ (silent.makeup, defaultLevel.makeup);
    EXPECT_EQ (silent.foldMean, defaultLevel.foldMean);
}

// Paired samples against the sample-by-sample form: odd and even block lengths, Smooth
// steady in some blocks and moving in others, Fold and Symmetry moving, mono then
// stereo. Bit for bit.
TEST (Creasemonger, PairedSamplesEqualSampleBySample)
{
    CreasemongerFolder paired, plain;
    for (int block = 0; block < 120; ++block)
    {
        const double smooth = block % 3 == 0 ? 0.2 + 0.005 * block : 0.6;
        const auto knobs = creasemongerKnobs (0.3 + 0.004 * block, -50.0 + block, smooth, 0.8);
        const int channels = block < 60 ? 1 : 2;
        const int count = 1 + (block * 5) % 32;
        auto la = noise (0.6, 32, 300u + (uint32_t) block), ra = noise (0.6, 32, 900u + (uint32_t) block);
        auto lb = la, rb = ra;
        paired.process (knobs.data(), kRate, la.data(), ra.data(), count, 0.4f, 0.9f, channels, 0.3);
        plain.processSampleBySample (knobs.data(), kRate, lb.data(), rb.data(), count, 0.4f, 0.9f, channels, 0.3);
        ASSERT_EQ (la, lb) << "block " << block;
        ASSERT_EQ (ra, rb) << "block " << block;
    }
}

#include "engine/DspTables.h"
#include "engine/Shapers.h"

#include "ShaperFilterSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

TEST (DspTables, HeldTanhAnswersAsTheLibraryDoesToTheBit)
{
    // A held value is handed back only for the very same argument: repeats, the two zeros
    // (whose tanh differ in sign), neighbours one step apart, NaN and the infinities.
    const double next = std::nextafter (0.3, 1.0);
    const double arguments[] = { 0.0, 0.0, -0.0, -0.0, 0.0, 0.3, 0.3, next, 0.3, -0.3, 5e-324, -5e-324,
                                 std::nan (""), std::nan (""), 0.3, INFINITY, INFINITY, -INFINITY, 20.0, 20.0 };
    dsp::HeldTanh held;

    for (const double x : arguments)
    {
        const double expected = std::tanh (x), got = held (x);
        EXPECT_EQ (0, std::memcmp (&expected, &got, sizeof got)) << x;
    }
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

// Voices whose folders share their level terms render, block by block, what each renders
// on its own: voices with the same knobs and level (the terms found), voices apart from
// them (not found), more distinct inputs at once than the cache keeps (the oldest given
// up), a level that differs in its last bit, and knobs moving on some voices only.
TEST (Creasemonger, VoicesSharingLevelTermsRenderAsAlone)
{
    constexpr int kVoices = 7;
    FoldLevelCache shared;
    CreasemongerFolder together[kVoices], alone[kVoices];

    for (int block = 0; block < 80; ++block)
    {
        for (int v = 0; v < kVoices; ++v)
        {
            // Voices 0-2 play alike; 3 and 4 step to their own level every few blocks; 5
            // sits one bit above voice 0's level; 6 moves its fold every block.
            double level = 0.2 + 0.01 * (block / 10);
            double fold = 0.45;
            if (v >= 3 && v <= 4 && block % 3 != 0)
                level += 0.003 * v + 0.001 * block;
            if (v == 5)
                level = std::nextafter (level, 1.0);
            if (v == 6)
                fold = 0.3 + 0.005 * block;
            const auto knobs = creasemongerKnobs (fold, 15.0, 0.6, 0.9);
            const int channels = (block + v) % 2 + 1;
            auto left = noise (0.5, 32, 10u + (uint32_t) (block * kVoices + v)), right = noise (0.5, 32, 5000u + (uint32_t) v);
            auto plainLeft = left, plainRight = right;

            together[v].beginBlock (knobs.data(), kRate, 32, 1.0f, 1.0f, channels, level, true, &shared);
            together[v].run (left.data(), right.data(), 0, 32);
            together[v].finishBlock();
            alone[v].process (knobs.data(), kRate, plainLeft.data(), plainRight.data(), 32, 1.0f, 1.0f, channels, level);

            ASSERT_EQ (std::memcmp (left.data(), plainLeft.data(), sizeof (float) * 32), 0) << "block " << block << ", voice " << v;
            ASSERT_EQ (std::memcmp (right.data(), plainRight.data(), sizeof (float) * 32), 0) << "block " << block << ", voice " << v;
            ASSERT_EQ (together[v].makeup, alone[v].makeup) << "block " << block << ", voice " << v;
            ASSERT_EQ (together[v].foldMean, alone[v].foldMean) << "block " << block << ", voice " << v;
        }
    }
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

//==============================================================================
// The shapers against their plain forms: every ramp evaluated where it is used, one
// channel after the other, every curve value one sample at a time. Moving knobs, level
// estimates that change every block (and a silent one), mono and stereo blocks, short
// blocks and crossfades; the outputs and states must agree bit for bit.
namespace
{

    double shaperValue (int module, int knob, float normalised)
    {
        return mapKnob (findModule (ModuleFamily::shaper, module)->knobs[knob], normalised);
    }

    double rampAt (double from, double to, int p, int count) { return from + (to - from) / count * p; }
    double slotAt (float gainStart, float gainEnd, int i, int count) { return gainStart + (double) (gainEnd - gainStart) * i / count; }
    double startOf (double& previous, double current)
    {
        const double start = previous < 0.0 ? current : previous;
        previous = current;
        return start;
    }

    void plainMallardent (MallardentShaper& m, const float* knobs, double rate, float* left, float* right, int count,
                          float gainStart, float gainEnd, int channels, double level)
    {
        if (! (m.cachedDrive == knobs[0] && m.cachedBias == knobs[1] && m.cachedTone == knobs[2] && m.cachedRate == rate
               && m.cachedLevel == level))
        {
            m.driveGain = std::pow (10.0, shaperValue (1, 0, knobs[0]) / 20.0);
            m.bias = shaperValue (1, 1, knobs[1]) / 100.0 * 0.5;
            m.makeup = dsp::driveMakeupGain (m.driveGain, level);
            m.toneCoef = 1.0 - std::exp (-2.0 * kPi * std::min (0.45 * rate, shaperValue (1, 2, knobs[2])) / rate);
            m.dcPole = std::exp (-2.0 * kPi * 5.0 / rate);
            m.biasOffset = std::tanh (m.bias);
            m.cachedDrive = knobs[0], m.cachedBias = knobs[1], m.cachedTone = knobs[2], m.cachedRate = rate, m.cachedLevel = level;
        }
        const double mix = knobs[3];
        if (! m.hasPrevBias)
            m.prevBias = m.bias, m.prevBiasOffset = m.biasOffset;
        const double drive0 = startOf (m.prevDrive, m.driveGain), makeup0 = startOf (m.prevMakeup, m.makeup);
        const double mix0 = startOf (m.prevMix, mix), bias0 = m.prevBias, offset0 = m.prevBiasOffset;
        m.prevBias = m.bias, m.prevBiasOffset = m.biasOffset, m.hasPrevBias = true;

        const double* table = dsp::logCoshTable();
        float* buffers[2] = { left, right };
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < count; ++i)
            {
                const int p = i + 1;
                const double s = buffers[c][i];
                const double x = rampAt (drive0, m.driveGain, p, count) * s + rampAt (bias0, m.bias, p, count);
                const double F = dsp::lnCosh (table, x);
                const double y = std::fabs (x - m.prevInput[c]) > 1e-6 ? (F - m.prevAntideriv[c]) / (x - m.prevInput[c])
                                                                        : std::tanh ((x + m.prevInput[c]) * 0.5);
                m.prevInput[c] = x, m.prevAntideriv[c] = F;
                m.toneState[c] += (y - rampAt (offset0, m.biasOffset, p, count) - m.toneState[c]) * m.toneCoef;
                const double d = m.toneState[c] - m.dcIn[c] + m.dcPole * m.dcOut[c];
                m.dcIn[c] = m.toneState[c], m.dcOut[c] = d;
                const double wet = rampAt (makeup0, m.makeup, p, count) * d;
                buffers[c][i] = (float) (s + slotAt (gainStart, gainEnd, i, count) * rampAt (mix0, mix, p, count) * (wet - s));
            }
        if (channels == 1)
        {
            m.prevInput[1] = m.prevInput[0], m.prevAntideriv[1] = m.prevAntideriv[0], m.toneState[1] = m.toneState[0];
            m.dcIn[1] = m.dcIn[0], m.dcOut[1] = m.dcOut[0];
        }
    }

    void plainCreasemonger (CreasemongerFolder& m, const float* knobs, double rate, float* left, float* right, int count,
                            float gainStart, float gainEnd, int channels, double level)
    {
        if (! (level > 1e-9))
            level = 0.46188021535170065;
        const double sigma = shaperValue (2, 1, knobs[1]) / 100.0, smooth = knobs[2], mix = knobs[3];
        if (! (m.cachedFold == knobs[0] && m.cachedSymmetry == knobs[1] && m.cachedSmooth == knobs[2] && m.cachedLevel == level))
        {
            m.foldGain = std::pow (10.0, knobs[0] * 24.0 / 20.0);
            const double C = std::max (std::sqrt (3.0) * level * m.foldGain, 1e-6);
            m.foldMean = (CreasemongerFolder::foldAntideriv (sigma + C, smooth) - CreasemongerFolder::foldAntideriv (sigma - C, smooth)) / (2.0 * C);
            double sum = 0.0;
            for (int k = 0; k < 64; ++k)
            {
                const double y = CreasemongerFolder::fold (sigma - C + (k + 0.5) * 2.0 * C / 64, smooth);
                sum += y * y;
            }
            m.makeup = level / std::sqrt (std::max (sum / 64 - m.foldMean * m.foldMean, 1e-12));
            m.cachedFold = knobs[0], m.cachedSymmetry = knobs[1], m.cachedSmooth = knobs[2], m.cachedLevel = level;
        }
        if (! (m.cachedRate == rate) || m.cachedChannels != channels)
        {
            m.dcPole = std::exp (-2.0 * kPi * 5.0 / rate);
            m.msCoef = 1.0 - std::exp (-1.0 / (0.05 * rate * channels));
            m.lowCoef = 1.0 - std::exp (-2.0 * kPi * 1500.0 / rate);
            m.shelf = std::pow (10.0, 0.2) - 1.0;
            m.cachedRate = rate, m.cachedChannels = channels;
        }
        if (m.prevFoldGain < 0.0)
        {
            m.prevFoldGain = m.foldGain, m.prevSymmetry = sigma, m.prevSmooth = smooth, m.prevMean = m.foldMean;
            for (int c = 0; c < 2; ++c)
                m.prevAntideriv[c] = CreasemongerFolder::foldAntideriv (m.prevInput[c], smooth);
        }
        const double target = std::clamp (std::sqrt ((m.msDry + 1e-12) / (m.msWet + 1e-12)), 0.25, 4.0);
        const double auto0 = startOf (m.autoGain, target), makeup0 = startOf (m.prevMakeup, m.makeup), mix0 = startOf (m.prevMix, mix);
        const double gain0 = m.prevFoldGain, sigma0 = m.prevSymmetry, smooth0 = m.prevSmooth, mean0 = m.prevMean;
        const bool smoothMoves = smooth != smooth0;
        m.prevFoldGain = m.foldGain, m.prevSymmetry = sigma, m.prevSmooth = smooth, m.prevMean = m.foldMean;

        float* buffers[2] = { left, right };
        for (int c = 0; c < channels; ++c)
        {
            double folded[32];
            for (int i = 0; i < count; ++i)
            {
                const int p = i + 1;
                const double x = rampAt (gain0, m.foldGain, p, count) * buffers[c][i] + rampAt (sigma0, sigma, p, count);
                const double s = rampAt (smooth0, smooth, p, count);
                if (smoothMoves)
                    m.prevAntideriv[c] = CreasemongerFolder::foldAntideriv (m.prevInput[c], s);
                const double F = CreasemongerFolder::foldAntideriv (x, s);
                const double dx = x - m.prevInput[c];
                const double y = std::fabs (dx) > 1e-6 ? (F - m.prevAntideriv[c]) / dx
                                                       : CreasemongerFolder::fold ((x + m.prevInput[c]) * 0.5, s);
                folded[i] = (y - rampAt (mean0, m.foldMean, p, count)) * rampAt (makeup0, m.makeup, p, count);
                m.prevInput[c] = x, m.prevAntideriv[c] = F;
            }
            for (int i = 0; i < count; ++i)
            {
                const int p = i + 1;
                const double d = buffers[c][i];
                const double o = folded[i] - m.dcIn[c] + m.dcPole * m.dcOut[c];
                m.dcIn[c] = folded[i], m.dcOut[c] = o;
                const double b = d + rampAt (mix0, mix, p, count) * (o - d);
                m.dryLow[c] += (d - m.dryLow[c]) * m.lowCoef;
                const double dw = d + (d - m.dryLow[c]) * m.shelf;
                m.msDry += (dw * dw - m.msDry) * m.msCoef;
                m.wetLow[c] += (b - m.wetLow[c]) * m.lowCoef;
                const double bw = b + (b - m.wetLow[c]) * m.shelf;
                m.msWet += (bw * bw - m.msWet) * m.msCoef;
                buffers[c][i] = (float) (d + slotAt (gainStart, gainEnd, i, count) * (rampAt (auto0, target, p, count) * b - d));
            }
        }
        if (channels == 1)
            m.prevInput[1] = m.prevInput[0], m.prevAntideriv[1] = m.prevAntideriv[0], m.dcIn[1] = m.dcIn[0], m.dcOut[1] = m.dcOut[0];
    }

    // Blocks with the knobs swept, held (Smooth steady) and jumping.
    // plainForm (shaper, knobs, rate, left, right, count, gainStart, gainEnd, channels, level)
    // renders the plain form; statesAgree (fast, plain) compares the two shapers' states.
    template <typename Shaper, typename PlainForm, typename States>
    void expectSameShaping (const std::array<float, 4>& base, PlainForm&& plainForm, States&& statesAgree)
    {
        Shaper fast, plain;

        for (int n = 0; n < 300; ++n)
        {
            std::array<float, 8> knobs {};
            for (int k = 0; k < 4; ++k)
            {
                double v = base[(size_t) k];
                if ((n / 30) % 3 != 1)
                    v += 0.3 * std::sin (n * 0.07 * (k + 1));
                if (n % 41 == 9)
                    v = std::fmod (0.29 * n + 0.13 * k, 1.0);
                knobs[(size_t) k] = (float) std::clamp (v, 0.0, 1.0);
            }
            const int count = n % 4 == 1 ? 1 + (n * 11) % 32 : 32;
            const int channels = (n / 20) % 2 ? 2 : 1;
            const float gainStart = n % 25 < 2 ? (float) (n % 25) / 2.0f : 1.0f;
            const float gainEnd = n % 25 < 2 ? (float) (n % 25 + 1) / 2.0f : 1.0f;
            const double level = n % 37 == 5 ? 0.0 : 0.1 + 0.05 * std::sin (n * 0.3);
            auto left = noise (0.7, 32, 40u + (uint32_t) n), right = noise (0.5, 32, 7000u + (uint32_t) n);
            if (n % 43 == 20)
                std::fill (left.begin(), left.end(), 0.25f); // a constant: equal successive curve arguments
            auto plainLeft = left, plainRight = right;
            fast.process (knobs.data(), kRate, left.data(), right.data(), count, gainStart, gainEnd, channels, level);
            plainForm (plain, knobs.data(), kRate, plainLeft.data(), plainRight.data(), count, gainStart, gainEnd, channels,
                       level);
            ASSERT_EQ (std::memcmp (left.data(), plainLeft.data(), sizeof (float) * 32), 0) << "block " << n;
            ASSERT_EQ (std::memcmp (right.data(), plainRight.data(), sizeof (float) * 32), 0) << "block " << n;
            ASSERT_TRUE (statesAgree (fast, plain)) << "block " << n;
        }
    }
}

TEST (ShapersPlainForm, MallardentEqualsThePlainForm)
{
    expectSameShaping<MallardentShaper> (
        { 0.6f, 0.6f, 0.7f, 0.8f }, plainMallardent,
        [] (const MallardentShaper& fast, const MallardentShaper& plain)
        {
            return std::memcmp (fast.prevAntideriv, plain.prevAntideriv, sizeof fast.prevAntideriv) == 0
                && std::memcmp (fast.toneState, plain.toneState, sizeof fast.toneState) == 0
                && std::memcmp (fast.dcOut, plain.dcOut, sizeof fast.dcOut) == 0;
        });
}

TEST (ShapersPlainForm, CreasemongerEqualsThePlainForm)
{
    expectSameShaping<CreasemongerFolder> (
        { 0.5f, 0.6f, 0.5f, 0.8f }, plainCreasemonger,
        [] (const CreasemongerFolder& fast, const CreasemongerFolder& plain)
        {
            return std::memcmp (fast.prevAntideriv, plain.prevAntideriv, sizeof fast.prevAntideriv) == 0
                && fast.makeup == plain.makeup && fast.foldMean == plain.foldMean && fast.msWet == plain.msWet
                && std::memcmp (fast.dcOut, plain.dcOut, sizeof fast.dcOut) == 0;
        });
}

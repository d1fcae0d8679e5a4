#include "SourceTestSupport.h"

#include "engine/EngineRandom.h"
#include "engine/Loudness.h"
#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"
#include "engine/Sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
    using namespace sourcetest;

    using modules::kSootbin;

    Knobs sootbinKnobs (float colourValue, float resonanceValue, float dustValue = 0.0f)
    {
        Knobs k (kSootbin);
        k.setNormalised (sootbin::colour, colourValue).setNormalised (sootbin::resonance, resonanceValue).setNormalised (sootbin::dust, dustValue)
         .set (sootbin::tune, 0.0).setNormalised (sootbin::level, 1.0f);
        return k;
    }

    // The process's tables of a rate, as the engines share them.
    const SootbinTables& tablesAt (double rate) { return SootbinTables::forRate (rate); }

    // Every table and term of two builds, bit for bit.
    void expectIdentical (const SootbinTables& a, const SootbinTables& b, double rate)
    {
        const auto sameBits = [] (const double* x, const double* y, size_t count)
        { return std::memcmp (x, y, count * sizeof (double)) == 0; };

        EXPECT_TRUE (sameBits (a.colourGain, b.colourGain, std::size (a.colourGain))) << rate;
        EXPECT_TRUE (sameBits (a.weightCurve, b.weightCurve, std::size (a.weightCurve))) << rate;
        EXPECT_TRUE (sameBits (a.antiAliasA1, b.antiAliasA1, std::size (a.antiAliasA1))) << rate;
        EXPECT_TRUE (sameBits (a.antiAliasA2, b.antiAliasA2, std::size (a.antiAliasA2))) << rate;
        EXPECT_TRUE (sameBits (a.antiAliasA3, b.antiAliasA3, std::size (a.antiAliasA3))) << rate;
        const double scalarsA[] { a.sampleRate, a.colourLeak, a.brownGain, a.antiAliasWarp, a.baseOctave };
        const double scalarsB[] { b.sampleRate, b.colourLeak, b.brownGain, b.antiAliasWarp, b.baseOctave };
        EXPECT_TRUE (sameBits (scalarsA, scalarsB, std::size (scalarsA))) << rate;
        EXPECT_EQ (a.rateFactor, b.rateFactor);
        EXPECT_EQ (a.highRate, b.highRate);
        EXPECT_EQ (a.resonanceRows, b.resonanceRows);
        ASSERT_EQ (a.resonanceGrid.size(), b.resonanceGrid.size()) << rate;
        EXPECT_TRUE (sameBits (a.resonanceGrid.data(), b.resonanceGrid.data(), a.resonanceGrid.size())) << rate;
    }

    Stereo play (SootbinNoise& noise, const Knobs& knobs, double pitch, double rate, int samples)
    {
        const auto& tables = tablesAt (rate);
        return renderBlocks (samples, [&] (float* l, float* r, int n)
                             { EXPECT_FALSE (noise.render (knobs.values, pitch, rate, tables, l, r, n, 1.0f, 1.0f)); });
    }

    // K-weighted power of a signal, from its averaged spectrum.
    double weightedPower (const std::vector<float>& x, double rate)
    {
        constexpr int size = 8192;
        const auto spectrum = averagedSpectrum (x, size);
        double sum = 0.0;

        for (int k = 1; k <= size / 2; ++k)
            sum += spectrum[(size_t) k] * dsp::kWeightingPower (k * rate / size, rate);

        return sum;
    }
}

TEST (Sootbin, KWeightingAtFortyEightKilohertz)
{
    const auto db = [] (double hz) { return 10.0 * std::log10 (dsp::kWeightingPower (hz, 48000.0)); };
    EXPECT_NEAR (db (1000.0), 0.44, 0.05);
    EXPECT_NEAR (db (20.0), -13.3, 0.05);
    EXPECT_NEAR (db (10000.0), 4.0, 0.05);
}

TEST (Sootbin, TablesFollowTheRate)
{
    struct Case { double rate; int rows; int lag; bool highRate; };

    for (const auto& c : { Case { 44100.0, 63, 1, false }, Case { 48000.0, 64, 1, false },
                           Case { 96000.0, 70, 2, true }, Case { 192000.0, 76, 4, true } })
    {
        const auto& t = tablesAt (c.rate);
        EXPECT_EQ (t.resonanceRows, c.rows) << c.rate;
        EXPECT_EQ (t.rateFactor, c.lag) << c.rate;
        EXPECT_EQ (t.highRate, c.highRate) << c.rate;
        EXPECT_EQ (t.resonanceGrid.size(), (size_t) c.rows * 65 * 5);
        EXPECT_EQ (t.baseOctave, 4.0);
    }

    EXPECT_NEAR (tablesAt (96000.0).antiAliasWarp, 1.0, 1e-12); // a 24 kHz corner at 96 kHz

    // At 48 kHz the colour gains are the build's own, with no rescaling.
    SootbinTables plain;
    plain.build (48000.0);

    for (int j = 0; j <= 128; ++j)
        EXPECT_EQ (tablesAt (48000.0).colourGain[j], plain.colourGain[j]);

    // Elsewhere each colour is as loud below 22050 Hz as at 48 kHz.
    for (double rate : { 44100.0, 96000.0 })
        for (int j : { 0, 40, 64, 100, 128 })
        {
            const double m = j / 128.0;
            const auto& here = tablesAt (rate);
            const auto& reference = tablesAt (48000.0);
            EXPECT_NEAR (here.colourLoudness (m) * here.colourGain[j] * here.colourGain[j],
                         reference.colourLoudness (m) * reference.colourGain[j] * reference.colourGain[j], 1e-9) << rate << " " << j;
        }
}

// The build that works each point of the spectrum out once gives the tables of the
// build that follows the formulas point by point, to the bit, at every rate class:
// below, at and above the reference rate, and above both anti-alias thresholds.
TEST (Sootbin, SharedPointBuildMatchesThePointByPointBuild)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SootbinTables plain;
        plain.preparePointByPoint (rate);
        SootbinTables shared;
        shared.prepare (rate);
        expectIdentical (shared, plain, rate);
    }
}

// Engines preparing on several threads at once, at two rates, get one set of tables
// per rate, built once and shared, equal to a build of their own.
TEST (SootbinConcurrency, EnginesPreparingTogetherShareOneBuildPerRate)
{
    constexpr int kThreads = 6;
    const double rates[] { 32000.0, 64000.0 };
    const SootbinTables* seen[kThreads] {};
    std::vector<std::thread> threads;

    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back ([&, t] { seen[t] = &SootbinTables::forRate (rates[t % 2]); });

    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ (seen[t], seen[t % 2]) << "one build per rate";
        EXPECT_EQ (seen[t]->sampleRate, rates[t % 2]);
    }

    EXPECT_NE (seen[0], seen[1]);

    for (int r = 0; r < 2; ++r)
    {
        SootbinTables own;
        own.prepare (rates[r]);
        expectIdentical (*seen[r], own, rates[r]);
    }
}

TEST (Sootbin, HalfColourIsWhiteNoiseTimesItsGain)
{
    // Colour 50 %, no resonance, no dust: sqrt 3 x the generator's draw x colourGain[64].
    SootbinNoise noise;
    noise.seed (777);
    const auto out = play (noise, sootbinKnobs (0.5f, 0.0f), 60.0, 48000.0, 256);
    const double gain = tablesAt (48000.0).colourGain[64];
    uint32_t state = 777;

    for (size_t i = 0; i < out.left.size(); ++i)
    {
        const double n = (double) (float) ((double) engine_random::step (state) * (1.0 / 2147483648.0) - 1.0) * std::sqrt (3.0);
        ASSERT_NEAR (out.left[i], (float) (n * gain), 1e-6f) << i;
        ASSERT_EQ (out.left[i], out.right[i]);
    }
}

TEST (Sootbin, EveryColourAndResonanceHasTheSameWeightedLoudness)
{
    // The K-weighted power of the output against that of plain noise at the colour
    // gain's target, 1 / 3: within 1 dB for every setting. A narrow resonance is
    // measured at a higher note and for longer, past its build-up, so that enough
    // of its slow fluctuation is averaged.
    struct Setting { float resonance; double pitch; double seconds; };

    for (double rate : { 48000.0, 96000.0 })
    {
        for (float c : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            for (const auto& setting : { Setting { 0.0f, 57.0, 2.0 }, Setting { 0.5f, 57.0, 2.0 }, Setting { 1.0f, 93.0, 8.0 } })
            {
                SootbinNoise noise;
                noise.seed (4242);
                const auto out = play (noise, sootbinKnobs (c, setting.resonance), setting.pitch, rate, (int) (setting.seconds * rate));
                ASSERT_TRUE (allFinite (out.left));
                const std::vector<float> settled (out.left.begin() + (std::ptrdiff_t) (0.25 * rate), out.left.end());
                const double db = 10.0 * std::log10 (weightedPower (settled, rate) / (1.0 / 3.0));
                EXPECT_NEAR (db, 0.0, 1.0) << "rate " << rate << " colour " << c << " resonance " << setting.resonance;
            }
        }
    }
}

TEST (Sootbin, CompensationTendsToZeroWithTheResonanceAngle)
{
    const double power = 0.2;

    // Where the angle is clear of 0 it is the root of the loudness equation.
    for (double theta : { 0.3, 0.9, 1.5707963267948966 })
    {
        const double c = std::cos (theta), s = std::sin (theta);
        const double y = SootbinNoise::compensation (c, s, power);
        EXPECT_NEAR (s * s * power * y * y + 2.0 * s * c * power * y, s * s / 3.0, 1e-12) << theta;
        EXPECT_NEAR (y, (std::sqrt (c * c * power * power + s * s * power / 3.0) - power * c) / (power * s), 1e-12);
    }

    // Towards 0 it falls smoothly to 0, as sin / (6 cos P).
    EXPECT_EQ (SootbinNoise::compensation (1.0, 0.0, power), 0.0);
    EXPECT_NEAR (SootbinNoise::compensation (std::cos (1e-10), std::sin (1e-10), power), 1e-10 / (6.0 * power), 1e-16);
}

TEST (Sootbin, UnpreparedOrTinyTablesStayQuiet)
{
    // No grid: the lookup gives 0 and the render adds silence, never a NaN.
    const SootbinTables empty;
    EXPECT_EQ (empty.lookup (0.5, 440.0, 0.5), 0.0);
    SootbinNoise noise;
    float left[32] {}, right[32] {};
    noise.render (sootbinKnobs (0.5f, 1.0f).values, 60.0, 48000.0, empty, left, right, 32, 1.0f, 1.0f);

    for (float v : left)
        ASSERT_EQ (v, 0.0f);

    // A grid of one row reads that row.
    SootbinTables one = tablesAt (48000.0);
    one.resonanceRows = 1;
    one.resonanceGrid.resize (65 * 5);
    EXPECT_EQ (one.lookup (0.5, 16.0, 0.0), tablesAt (48000.0).lookup (0.5, 16.0, 0.0));
    EXPECT_EQ (one.lookup (0.5, 5000.0, 0.0), tablesAt (48000.0).lookup (0.5, 16.0, 0.0));
}

TEST (Sootbin, DustClicksDecayAndResonanceFollowsTheNote)
{
    {
        // Dust 0: no new clicks, one already started keeps decaying by 0.6 a sample.
        SootbinNoise noise;
        play (noise, sootbinKnobs (0.5f, 0.0f, 0.0f), 60.0, 48000.0, 32);
        noise.click = 1.0;
        play (noise, sootbinKnobs (0.5f, 0.0f, 0.0f), 60.0, 48000.0, 32);
        EXPECT_NEAR (noise.click, std::pow (0.6, 32), 1e-15);
    }
    {
        // Resonance 100 puts a sharp peak at the note: the spectrum's strongest bin
        // within a semitone of 440 Hz holds far more power than the white floor.
        SootbinNoise noise;
        noise.seed (99);
        const auto out = play (noise, sootbinKnobs (0.5f, 1.0f), 69.0, 48000.0, 96000);
        const auto spectrum = averagedSpectrum (out.left, 8192);
        const auto peak = std::max_element (spectrum.begin() + 10, spectrum.end()) - spectrum.begin();
        EXPECT_NEAR ((double) peak * 48000.0 / 8192.0, 440.0, 12.0);
    }
    {
        // Below 16 Hz the resonance stays at 16 Hz; above 0.45 x the rate it stays there.
        SootbinNoise low, high;
        play (low, sootbinKnobs (0.5f, 0.5f), 0.0, 48000.0, 32);
        play (high, sootbinKnobs (0.5f, 0.5f), 140.0, 48000.0, 32);
        const double gLow = std::tan (kPi * 16.0 / 48000.0), gHigh = std::tan (kPi * 0.45);
        const double k = std::pow (2.0, -4.0);
        EXPECT_NEAR (low.a1, 1.0 / ((gLow + k) * gLow + 1.0), 1e-12);
        EXPECT_NEAR (high.a1, 1.0 / ((gHigh + k) * gHigh + 1.0), 1e-12);
    }
}

TEST (Sootbin, HighRatesCutAboveTwentyFourKilohertz)
{
    // White noise through the 8th-order low-pass at 24 kHz: its power above 40 kHz
    // is 40 dB below its power under 20 kHz.
    for (double rate : { 96000.0, 192000.0 })
    {
        SootbinNoise noise;
        noise.seed (3);
        const auto out = play (noise, sootbinKnobs (0.5f, 0.0f), 60.0, rate, 65536);
        const auto spectrum = averagedSpectrum (out.left, 4096);
        double below = 0.0, above = 0.0;

        for (size_t k = 1; k < spectrum.size(); ++k)
        {
            const double hz = (double) k * rate / 4096.0;

            if (hz < 20000.0)
                below += spectrum[k];
            else if (hz > 40000.0)
                above += spectrum[k];
        }

        EXPECT_LT (10.0 * std::log10 (above / below), -40.0) << rate;
    }
}

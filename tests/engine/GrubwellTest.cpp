#include "SourceTestSupport.h"

#include "engine/Sources.h"
#include "engine/EngineRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <complex>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;

    //                            Shape Width Oct  Fine Unison Detune Sub  Level
    constexpr float kSaw[8]     { 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.55f, 0.0f, 1.0f };

    double tableAt (const double* table, double t) { return BlepTables::read (table, t); }

    // Renders a single voice's oscillator in control blocks.
    std::vector<float> renderOsc (GrubwellOsc& osc, const float* knobs, double pitch, int length,
                                  std::vector<float>* right = nullptr)
    {
        std::vector<float> left ((size_t) length, 0.0f), other ((size_t) length, 0.0f);

        for (int start = 0; start < length; start += kMaxRenderSamples)
        {
            const int n = std::min (kMaxRenderSamples, length - start);
            osc.render (knobs, pitch, kRate, left.data() + start, other.data() + start, n, 1.0f, 1.0f);
        }

        if (right != nullptr)
            *right = other;

        return left;
    }

    void fft (std::vector<std::complex<double>>& a)
    {
        const size_t n = a.size();

        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (a[i], a[j]);
        }

        for (size_t len = 2; len <= n; len <<= 1)
        {
            const std::complex<double> w = std::polar (1.0, -2.0 * kPi / (double) len);

            for (size_t i = 0; i < n; i += len)
            {
                std::complex<double> wn (1.0);
                for (size_t j = 0; j < len / 2; ++j, wn *= w)
                {
                    const auto u = a[i + j], v = a[i + j + len / 2] * wn;
                    a[i + j] = u + v;
                    a[i + j + len / 2] = u - v;
                }
            }
        }
    }
}

TEST (Grubwell, BlepTablesHoldTheirWorkedValues)
{
    const auto& tables = blepTables();
    EXPECT_NEAR (tableAt (tables.step, -1.0), -0.07725, 5e-6);
    EXPECT_NEAR (tableAt (tables.step, 1.0), 1.07725, 5e-6);
    EXPECT_NEAR (tableAt (tables.ramp, 0.0), 0.11448, 5e-6);
    EXPECT_EQ (tables.step[0], 0.0);
    EXPECT_EQ (tables.step[BlepTables::kSpan / 2], 0.5);
    EXPECT_EQ (tables.step[BlepTables::kSpan], 1.0);
    EXPECT_NEAR (tables.ramp[BlepTables::kSpan], 8.0, 1e-9);
    EXPECT_EQ (tables.step[BlepTables::kSpan + 1], tables.step[BlepTables::kSpan]);

    // Odd symmetry, exact: each later entry is one minus its mirror.
    for (int i = 0; i <= BlepTables::kSpan / 2; ++i)
        ASSERT_EQ (tables.step[BlepTables::kSpan - i], 1.0 - tables.step[i]) << i;
}

// Pan gains: copy 0 furthest left, the copies spanning 80 % of the field with a
// constant total power of 2 (a single copy has gain 1 on both sides).
TEST (Grubwell, UnisonPanGainsKeepConstantPower)
{
    for (int copies = 1; copies <= kMaxUnison; ++copies)
    {
        GrubwellOsc osc;
        float knobs[8];
        std::copy (std::begin (kSaw), std::end (kSaw), knobs);
        knobs[4] = (float) (copies - 1) / 6.0f;
        osc.render (knobs, 60.0, kRate, std::vector<float> (32).data(), std::vector<float> (32).data(), 32, 1.0f, 1.0f);

        ASSERT_EQ (osc.cachedUnison, copies);
        double power = 0.0;

        for (int i = 0; i < copies; ++i)
            power += (double) osc.leftGains[i] * osc.leftGains[i] + (double) osc.rightGains[i] * osc.rightGains[i];

        EXPECT_NEAR (power, 2.0, 1e-6) << copies;

        if (copies == 1)
        {
            EXPECT_NEAR (osc.leftGains[0], 1.0f, 1e-6f);
            EXPECT_NEAR (osc.rightGains[0], 1.0f, 1e-6f);
        }
        else
        {
            const double norm = std::sqrt (2.0 / copies);
            EXPECT_NEAR (osc.leftGains[0], std::cos (0.2 * kPi / 4.0) * norm, 1e-6);
            EXPECT_NEAR (osc.rightGains[0], std::sin (0.2 * kPi / 4.0) * norm, 1e-6);
            EXPECT_NEAR (osc.leftGains[copies - 1], std::cos (1.8 * kPi / 4.0) * norm, 1e-6);
        }
    }
}

// Measured: mean square over 2 s of a steady tone at Level 100 %. Every shape is
// normalised to a plain saw's 1/3, within 1 %.
TEST (Grubwell, ShapesShareTheLoudnessOfASaw)
{
    for (const float shape : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        GrubwellOsc osc;
        float knobs[8];
        std::copy (std::begin (kSaw), std::end (kSaw), knobs);
        knobs[0] = shape;
        const auto out = renderOsc (osc, knobs, 45.0, 96000);
        double ms = 0.0;

        for (float v : out)
            ms += (double) v * v;

        EXPECT_NEAR (ms / out.size(), 1.0 / 3.0, 0.0034) << shape;
    }
}

// Aliasing: a tone at 2343.75 Hz (exactly 200 bins of a 4096-point FFT at 48 kHz)
// has its harmonics on multiples of bin 200; everything else is aliasing (or window
// leakage). Measured: the energy more than 3 bins away from every harmonic, below
// 0.9 x Nyquist, against the total energy, Blackman-Harris windowed, in dB.
namespace
{
    constexpr double kAliasTestHz = 2343.75;
    constexpr int kHarmonicSpacing = 200;

    double aliasEnergyDb (const std::vector<float>& signal)
    {
        constexpr int n = 4096;
        std::vector<std::complex<double>> bins (n);

        for (int i = 0; i < n; ++i)
        {
            const double x = 2.0 * kPi * i / n;
            const double window = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
            bins[(size_t) i] = signal[signal.size() - n + (size_t) i] * window;
        }

        fft (bins);
        double total = 0.0, alias = 0.0;

        for (int k = 1; k < n / 2; ++k)
        {
            const double e = std::norm (bins[(size_t) k]);
            total += e;
            const int nearest = ((k + kHarmonicSpacing / 2) / kHarmonicSpacing) * kHarmonicSpacing;

            if (std::abs (k - nearest) > 3 && k < (int) (0.9 * n / 2))
                alias += e;
        }

        return 10.0 * std::log10 (alias / total);
    }
}

// Bound: -70 dB for every shape (measured about -73 dB for the saw, far lower for
// pulse and triangle). A naive saw of the same pitch measures far above it, so the
// measure does see aliasing.
TEST (Grubwell, HighNotesStayBandLimited)
{
    const double pitch = 69.0 + 12.0 * std::log2 (kAliasTestHz / 440.0);

    for (const float shape : { 0.0f, 0.5f, 1.0f })
    {
        GrubwellOsc osc;
        float knobs[8];
        std::copy (std::begin (kSaw), std::end (kSaw), knobs);
        knobs[0] = shape;
        EXPECT_LT (aliasEnergyDb (renderOsc (osc, knobs, pitch, 8192)), -70.0) << "shape " << shape;
    }

    std::vector<float> naive (8192);
    for (size_t i = 0; i < naive.size(); ++i)
    {
        const double phase = std::fmod ((double) i * kAliasTestHz / kRate, 1.0);
        naive[i] = (float) (2.0 * phase - 1.0);
    }

    EXPECT_GT (aliasEnergyDb (naive), -40.0);
}

TEST (Grubwell, UnisonOneIsASingleCentredCopy)
{
    GrubwellOsc osc;
    std::vector<float> right;
    float detuned[8];
    std::copy (std::begin (kSaw), std::end (kSaw), detuned);
    detuned[5] = 1.0f;
    const auto left = renderOsc (osc, detuned, 60.0, 256, &right);

    EXPECT_EQ (left, right);
    EXPECT_DOUBLE_EQ (osc.increments[0], 440.0 * std::pow (2.0, -9.0 / 12.0) / kRate);
    EXPECT_FALSE (osc.render (detuned, 60.0, kRate, std::vector<float> (32).data(), std::vector<float> (32).data(), 32, 1, 1));
}

// A start phase from a draw that rounds to 1.0 in single precision must wrap to 0,
// or the first sample carries the wrap's step twice (a spike of 2).
TEST (Grubwell, StartPhasesStayBelowOneCycle)
{
    EXPECT_EQ (GrubwellOsc::startPhaseFromDraw (0xffffffffu), 0.0);
    EXPECT_EQ (GrubwellOsc::startPhaseFromDraw (0x80000000u), 0.5);

    uint32_t state = 1;
    for (int i = 0; i < 100000; ++i)
    {
        const double phase = GrubwellOsc::startPhaseFromDraw (engine_random::step (state));
        ASSERT_GE (phase, 0.0);
        ASSERT_LT (phase, 1.0);
    }
}

// Extreme pitches: a period far beyond int range, and a frequency capped at
// 0.49 x sampleRate, both render finite output.
TEST (Grubwell, ExtremePitchesRenderFiniteSamples)
{
    for (const double pitch : { -1000.0, -300.0, 200.0, 1000.0 })
    {
        GrubwellOsc osc;
        const auto out = renderOsc (osc, kSaw, pitch, 1024);

        for (float v : out)
            ASSERT_TRUE (std::isfinite (v)) << pitch;

        EXPECT_LE (osc.increments[0], 0.49);
    }
}

TEST (Grubwell, FirstBlockStartsAtTheCurrentLevel)
{
    GrubwellOsc osc;
    float knobs[8];
    std::copy (std::begin (kSaw), std::end (kSaw), knobs);
    knobs[6] = 0.5f;
    renderOsc (osc, knobs, 60.0, 32);
    EXPECT_FLOAT_EQ (osc.previousLevel, 1.0f);
    EXPECT_FLOAT_EQ (osc.previousSub, 0.35f);
    EXPECT_NEAR (osc.meanSquare, 0.35 * 0.35 / 2.0 + 1.0 / 3.0, 1e-7);
}

TEST (Grubwell, RenderedBitsArePinned)
{
    // Every mix of the three shapes (each shape's own loop), the pulse's width, one
    // centred copy and spread unisons, pitches from long line runs to corners on
    // every sample, a sub, blocks of uneven length and knobs that move between them.
    // The bits are those of the plain sample-by-sample form; the value pinned is a
    // hash of both channels and the copies' phases after every block.
    struct Case { float shapeFrom, shapeTo, width; float unison; float sub; double pitch; uint64_t expected; };
    const Case cases[] {
        { 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 48.0, 0x8b7e34d5a075c1baull },
        { 0.2f, 0.2f, 0.3f, 0.5f, 0.4f, 60.0, 0x420747e4d6e33572ull },
        { 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 72.0, 0x4326d4a435539a51ull },
        { 0.8f, 0.8f, 0.7f, 1.0f, 0.0f, 36.0, 0x423e5ecc91e03906ull },
        { 1.0f, 1.0f, 0.5f, 0.3f, 0.8f, 96.0, 0xccff4460d6645053ull },
        { 0.0f, 1.0f, 0.2f, 1.0f, 0.5f, 84.0, 0x054f0316a334ae85ull },
        { 0.3f, 0.6f, 0.9f, 0.0f, 0.0f, 120.0, 0x2ce23b917e0cc4ffull },
    };
    const int lengths[] { 32, 7, 32, 1, 19, 32, 32, 25 };

    for (const auto& c : cases)
    {
        GrubwellOsc osc;
        uint32_t seed = 777;
        osc.resetPhases (seed, c.unison > 0.0f);
        float knobs[8] { c.shapeFrom, c.width, 0.5f, 0.5f, c.unison, 0.55f, c.sub, 1.0f };
        uint64_t h = 0xcbf29ce484222325ull;

        for (int round = 0; round < 6; ++round)
        {
            for (int b = 0; b < 8; ++b)
            {
                const float t = (float) (round * 8 + b) / 47.0f;
                knobs[0] = c.shapeFrom + (c.shapeTo - c.shapeFrom) * t;
                const int n = lengths[b];
                float left[32] {}, right[32] {};
                osc.render (knobs, c.pitch + 0.01 * b, kRate, left, right, n, 0.5f, 0.9f);
                h = sourcetest::hashBits (h, left, 32);
                h = sourcetest::hashBits (h, right, 32);
                h = sourcetest::hashBits (h, osc.phases, kMaxUnison);
            }
        }

        EXPECT_EQ (h, c.expected) << "shape " << c.shapeFrom << " to " << c.shapeTo << " pitch " << c.pitch;
    }
}

/*
 * Checks the wavetable bank from the transform up: the fft against a direct sum, the memory layout
 * of the levels, the spectra the recipes produce, and then the finished samples. The tests of
 * stored waves read the shared bank through wavetableBank() and turn a cycle back into harmonic
 * amplitudes, so recipe, loudness gain, band limiting and inverse transform are judged together by
 * what they leave in memory. The recipe tests work on cosine and sine arrays indexed by harmonic
 * number, without the bank.
 */
#include "SourceTestSupport.h"

#include "engine/Loudness.h"
#include "engine/Wavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <complex>
#include <vector>

namespace
{
    using namespace sourcetest;

    // Amplitude of each harmonic 0..size/2 of one stored level.
    std::vector<double> harmonicAmplitudes (const WavetableBank& bank, int wave, int level)
    {
        // The guard sample after the cycle is left out: with exactly one period in the window,
        // harmonic k falls on bin k without leakage.
        const int size = bank.levelSizes[level];
        const float* w = bank.wave (wave, level);
        std::vector<float> cycle (w, w + size);
        auto power = powerSpectrum (cycle, 0, size);
        std::vector<double> amplitude (power.size());

        // A sine of amplitude A leaves A * A / 4 in its bin, the other half being at the mirrored
        // frequency, so twice the root gives A back. Bins 0 and size / 2 have no mirror and read
        // double; the tests use the last one for upper bounds at most.
        for (size_t k = 0; k < power.size(); ++k)
            amplitude[k] = 2.0 * std::sqrt (power[k]);

        return amplitude;
    }

    constexpr int waveOf (int table, int frame) { return table * WavetableBank::kFramesPerTable + frame; }
}

TEST (Wavetables, TransformMatchesADirectSumAndInvertsWithoutScaling)
{
    constexpr int size = 64;
    double re[size], im[size], re0[size], im0[size];

    for (int n = 0; n < size; ++n)
    {
        // With real input, bins k and size - k would be conjugates; complex input makes bins 1 and
        // 63 separate checks.
        re0[n] = re[n] = std::sin (0.37 * n * n) + 0.1 * n;
        im0[n] = im[n] = std::cos (1.3 * n);
    }

    // The transform overwrites its arrays, hence the untouched copies in re0 and im0.
    fft (re, im, size, false);

    for (int k : { 0, 1, 7, 31, 63 })
    {
        std::complex<double> sum;

        for (int n = 0; n < size; ++n)
            sum += std::complex<double> (re0[n], im0[n]) * std::polar (1.0, -2.0 * kPi * k * n / size);

        EXPECT_NEAR (re[k], sum.real(), 1e-9);
        EXPECT_NEAR (im[k], sum.imag(), 1e-9);
    }

    // Run on the forward result, the inverse returns 64 times the input, since neither direction
    // divides by the size.
    fft (re, im, size, true);

    for (int n = 0; n < size; ++n)
    {
        EXPECT_NEAR (re[n], size * re0[n], 1e-9);
        EXPECT_NEAR (im[n], size * im0[n], 1e-9);
    }
}

// The transform with its twiddle tables against the one that works each factor out,
// bit for bit, at every size the bank uses and past the tables' end, both ways.
TEST (Wavetables, TabledTransformMatchesThePlainOneToTheBit)
{
    for (int size = 1; size <= 16384; size <<= 1)
        for (bool inverse : { false, true })
        {
            std::vector<double> re ((size_t) size), im ((size_t) size);

            for (int n = 0; n < size; ++n)
            {
                re[(size_t) n] = std::sin (0.37 * n * n) + 0.1 * n;
                im[(size_t) n] = n % 3 == 0 ? 0.0 : std::cos (1.3 * n);
            }

            auto plainRe = re, plainIm = im;
            fft (re.data(), im.data(), size, inverse);
            fftComputingTwiddles (plainRe.data(), plainIm.data(), size, inverse);
            // Comparing bytes also tells 0.0 from -0.0, which a floating-point comparison would
            // call equal.
            EXPECT_EQ (std::memcmp (re.data(), plainRe.data(), re.size() * sizeof (double)), 0) << size << " " << inverse;
            EXPECT_EQ (std::memcmp (im.data(), plainIm.data(), im.size() * sizeof (double)), 0) << size << " " << inverse;
        }
}

TEST (Wavetables, LayoutHasTheLevelSizesOffsetsAndGuards)
{
    const auto& bank = wavetableBank();
    const int sizes[] { 8192, 8192, 4096, 2048, 1024, 512, 256, 256, 256, 256 };
    // Each offset is the one before plus that level's size plus one guard sample: 8193 + 8193 =
    // 16386, then + 4097 = 20483. The last, 24841 + 257, gives the stride of 25098.
    const int offsets[] { 0, 8193, 16386, 20483, 22532, 23557, 24070, 24327, 24584, 24841 };

    for (int level = 0; level < WavetableBank::kLevels; ++level)
    {
        EXPECT_EQ (bank.levelSizes[level], sizes[level]);
        EXPECT_EQ (bank.levelOffsets[level], offsets[level]);
    }

    EXPECT_EQ (bank.waveStride, 25098);
    EXPECT_EQ (bank.samples.size(), (size_t) 64 * 25098);
    // Half a sine cycle over 1024 intervals with both ends stored, so the peak is at 512 and the
    // closing zero at 1024.
    ASSERT_EQ (bank.halfSine.size(), (size_t) 1025);
    EXPECT_FLOAT_EQ (bank.halfSine[512], 1.0f);
    EXPECT_NEAR (bank.halfSine[1024], 0.0f, 1e-7);

    // The guard repeats the cycle's first sample, so a read between the last sample and the next
    // cycle needs no wrap.
    for (int wave = 0; wave < WavetableBank::kWaves; ++wave)
        for (int level = 0; level < WavetableBank::kLevels; ++level)
            EXPECT_EQ (bank.wave (wave, level)[bank.levelSizes[level]], bank.wave (wave, level)[0]) << wave << " " << level;
}

TEST (Wavetables, APureSineGetsTheReferenceGain)
{
    double cosines[WavetableBank::kSpectrumSize], sines[WavetableBank::kSpectrumSize];
    makeWaveFrame (0, 0.0, cosines, sines);
    EXPECT_NEAR (waveLoudnessGain (cosines, sines), 0.8675, 5e-5);

    // A silent spectrum has no loudness to match; its gain must be 0, not a division by zero.
    std::fill (std::begin (sines), std::end (sines), 0.0);
    EXPECT_EQ (waveLoudnessGain (cosines, sines), 0.0);
}

TEST (Wavetables, RecipesGiveTheirSpectra)
{
    double a[WavetableBank::kSpectrumSize], b[WavetableBank::kSpectrumSize];

    makeWaveFrame (3, 0.0, a, b); // saw
    for (int k : { 1, 2, 3, 100, 512 })
        EXPECT_DOUBLE_EQ (b[k], 1.0 / k);

    // The arrays still hold the saw here, so the zero even harmonics also show that the frame
    // overwrites old values.
    makeWaveFrame (3, 1.0, a, b); // square
    for (int k : { 1, 3, 511 })
        EXPECT_DOUBLE_EQ (b[k], 2.0 / k);
    for (int k : { 2, 4, 512 })
        EXPECT_DOUBLE_EQ (b[k], 0.0);

    makeWaveFrame (2, 0.0, a, b); // pulse at half the cycle: a square
    // Even harmonics of a half-cycle pulse depend on the sine of a multiple of pi, which rounding
    // keeps from being exactly 0, hence the tolerance.
    for (int k : { 2, 4, 6, 100 })
        EXPECT_NEAR (a[k], 0.0, 1e-15);
    EXPECT_NEAR (a[1], 2.0 / kPi, 1e-15);

    // Throat at position 1 lands on the last vowel's formants: its peaks sit at
    // 270 / 110 and 2290 / 110 harmonics.
    makeWaveFrame (1, 1.0, a, b);
    const double f1 = 270.0 / 110.0, f2 = 2290.0 / 110.0, w1 = 0.08 * f1 + 0.9, w2 = 0.06 * f2 + 1.2;
    // Harmonic 2 lies near the first peak, 21 near the second and 40 beyond both. At 21 the second
    // peak gives 0.696, the first 0.003 and the floor 0.08; divided by 21 that is about 0.0371.
    for (int k : { 2, 21, 40 })
        EXPECT_DOUBLE_EQ (b[k], (0.7 / (1.0 + std::pow ((k - f2) / w2, 2.0)) + 1.0 / (1.0 + std::pow ((k - f1) / w1, 2.0)) + 0.08) / k);

    // The drawn recipes: Bell at index 0 is its two plain sines.
    bellSpectrum (0.0, a, b);
    EXPECT_NEAR (b[1], 0.4, 1e-12);
    EXPECT_NEAR (b[2], 0.6, 1e-12);
    EXPECT_NEAR (b[3], 0.0, 1e-12);
    EXPECT_EQ (a[0], 0.0);
    EXPECT_EQ (b[0], 0.0);
}

TEST (Wavetables, GlassAtPositionZeroIsAPureSineAndLevelNineHoldsOnlyTheFundamental)
{
    const auto& bank = wavetableBank();

    for (int level = 0; level < WavetableBank::kLevels; ++level)
    {
        const auto amplitude = harmonicAmplitudes (bank, waveOf (0, 0), level);
        // The recipe's sine has amplitude 1, so what is stored is the loudness gain itself, the
        // same at every level.
        EXPECT_NEAR (amplitude[1], 0.8675, 1e-4);

        for (size_t k = 2; k < amplitude.size(); ++k)
            ASSERT_LT (amplitude[k], 1e-6) << "level " << level << " harmonic " << k;
    }

    for (int wave = 0; wave < WavetableBank::kWaves; ++wave)
    {
        const auto amplitude = harmonicAmplitudes (bank, wave, 9);
        // Without this lower bound a silent wave would pass the check below.
        EXPECT_GT (amplitude[1], 0.1);

        for (size_t k = 2; k < amplitude.size(); ++k)
            ASSERT_LT (amplitude[k], 1e-5) << "wave " << wave << " harmonic " << k;
    }
}

TEST (Wavetables, EachLevelKeepsItsHarmonicsAndNothingAbove)
{
    const auto& bank = wavetableBank();
    const int saw = waveOf (3, 0);

    for (int level = 0; level < WavetableBank::kLevels; ++level)
    {
        const int size = bank.levelSizes[level];
        // The bin at size / 2 can't hold a sine, whose samples there are all zero, so a small
        // level keeps at most size / 2 - 1 harmonics.
        const int kept = std::min (WavetableBank::harmonicsAtLevel (level), size / 2 - 1);
        const auto amplitude = harmonicAmplitudes (bank, saw, level);
        const double gain = amplitude[1]; // the saw's loudness gain times 1 / 1

        for (int k = 1; k <= kept; ++k)
            ASSERT_NEAR (amplitude[(size_t) k], gain / k, 2e-5) << "level " << level << " harmonic " << k;

        for (int k = kept + 1; k <= size / 2; ++k)
            ASSERT_LT (amplitude[(size_t) k], 2e-5) << "level " << level << " harmonic " << k;
    }
}

TEST (Wavetables, EveryWaveHasTheKWeightedPowerOfASaw)
{
    // Measured on the stored samples of level 0: the K-weighted power of a 220 Hz
    // fundamental's harmonics below 20 kHz at 48 kHz, against a saw from -1 to 1.
    const auto& bank = wavetableBank();
    double reference = 0.0;

    // A saw from -1 to 1 has harmonics of amplitude 2 / (k * pi), and a sine of amplitude A has
    // power A * A / 2. At 220 Hz the sum runs to harmonic 90, at 19800 Hz.
    for (int k = 1; 220.0 * k < 20000.0; ++k)
        reference += 0.5 * std::pow (2.0 / (k * kPi), 2.0) * dsp::kWeightingPower (220.0 * k, 48000.0);

    for (int wave = 0; wave < WavetableBank::kWaves; ++wave)
    {
        const auto amplitude = harmonicAmplitudes (bank, wave, 0);
        double power = 0.0;

        for (int k = 1; 220.0 * k < 20000.0; ++k)
            power += 0.5 * amplitude[(size_t) k] * amplitude[(size_t) k] * dsp::kWeightingPower (220.0 * k, 48000.0);

        EXPECT_NEAR (power / reference, 1.0, 1e-4) << "wave " << wave;
    }
}

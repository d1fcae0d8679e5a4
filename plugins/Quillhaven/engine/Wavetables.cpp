#include "Wavetables.h"

#include "Loudness.h"
#include "DspConstants.h"
#include "ModuleCatalogue.h"
#include "Simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr int32_t kLevelSizes[WavetableBank::kLevels] { 8192, 8192, 4096, 2048, 1024, 512, 256, 256, 256, 256 };

    // The drawn recipes are sampled at this many points per cycle and analysed.
    constexpr int kDrawPoints = 8192;

    // Loudness is measured for this fundamental at this rate, over the harmonics
    // below the top of hearing.
    constexpr double kLoudnessFundamental = 220.0;
    constexpr double kLoudnessRate = 48000.0;
    constexpr double kLoudnessTop = 20000.0;

    // Formants of the vowels u, o, a, e, i, for "Throat", and the pitch they are
    // counted in harmonics of.
    constexpr double kThroatF1[5] { 300.0, 570.0, 730.0, 530.0, 270.0 };
    constexpr double kThroatF2[5] { 870.0, 840.0, 1090.0, 1840.0, 2290.0 };
    constexpr double kThroatFundamental = 110.0;

    void clearSpectrum (double* cosines, double* sines)
    {
        std::fill (cosines, cosines + WavetableBank::kSpectrumSize, 0.0);
        std::fill (sines, sines + WavetableBank::kSpectrumSize, 0.0);
    }

    // One cycle drawn in the time domain, analysed into harmonics 1..512.
    template <typename Cycle>
    void drawnSpectrum (Cycle cycle, double* cosines, double* sines)
    {
        std::vector<double> re ((size_t) kDrawPoints), im ((size_t) kDrawPoints, 0.0);

        for (int n = 0; n < kDrawPoints; ++n)
            re[(size_t) n] = cycle ((double) n / kDrawPoints);

        fft (re.data(), im.data(), kDrawPoints, false);
        clearSpectrum (cosines, sines);

        for (int k = 1; k <= WavetableBank::kMaxHarmonics; ++k)
        {
            cosines[k] = 2.0 * re[(size_t) k] / kDrawPoints;
            sines[k] = -2.0 * im[(size_t) k] / kDrawPoints;
        }
    }

    // The K-weighting at each harmonic of the loudness fundamental, with the
    // reference power of a saw from -1 to 1; computed once.
    struct LoudnessWeights
    {
        static constexpr int kCount = 90; // 220 Hz x 90 = 19800 Hz, the last below 20 kHz
        double weight[kCount + 1] {};
        double sawPower = 0.0;

        LoudnessWeights()
        {
            static_assert (kLoudnessFundamental * kCount < kLoudnessTop
                           && kLoudnessFundamental * (kCount + 1) >= kLoudnessTop, "harmonic count");

            for (int k = 1; k <= kCount; ++k)
            {
                weight[k] = dsp::kWeightingPower (kLoudnessFundamental * k, kLoudnessRate);
                const double saw = 2.0 / (k * kPi);
                sawPower += 0.5 * saw * saw * weight[k];
            }
        }
    };

    const LoudnessWeights& loudnessWeights()
    {
        static const LoudnessWeights weights;
        return weights;
    }
}

namespace
{
    // Puts the samples in bit-reversed order, the transform's first step.
    void bitReverse (double* real, double* imaginary, int size)
    {
        for (int i = 1, j = 0; i < size; ++i)
        {
            int bit = size >> 1;

            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;

            j ^= bit;

            if (i < j)
            {
                std::swap (real[i], real[j]);
                std::swap (imaginary[i], imaginary[j]);
            }
        }
    }

    // The twiddle factor of butterfly k of a stage of the given length: the angle is
    // worked out exactly so in both transforms, which is what makes them agree.
    double twiddleAngle (double sign, int k, int length) { return sign * 2.0 * kPi * k / length; }

    // One butterfly on samples a and b with the twiddle factor (wr, wi).
    inline void butterfly (double* real, double* imaginary, int a, int b, double wr, double wi)
    {
        const double tr = real[b] * wr - imaginary[b] * wi;
        const double ti = real[b] * wi + imaginary[b] * wr;
        real[b] = real[a] - tr;
        imaginary[b] = imaginary[a] - ti;
        real[a] += tr;
        imaginary[a] += ti;
    }

    // The twiddle factors of every stage up to the largest transform the bank makes,
    // for both directions, each stage's run after the last (the stage of length L
    // starts at L / 2 - 1), built once per process.
    struct TwiddleTables
    {
        static constexpr int kLargest = 8192;
        std::vector<double> cosines[2], sines[2];

        TwiddleTables()
        {
            for (int direction = 0; direction < 2; ++direction)
            {
                const double sign = direction == 1 ? 1.0 : -1.0;

                for (int length = 2; length <= kLargest; length <<= 1)
                    for (int k = 0; k < length / 2; ++k)
                    {
                        const double angle = twiddleAngle (sign, k, length);
                        cosines[direction].push_back (std::cos (angle));
                        sines[direction].push_back (std::sin (angle));
                    }
            }
        }
    };

    const TwiddleTables& twiddleTables()
    {
        static const TwiddleTables tables;
        return tables;
    }
}

void fftComputingTwiddles (double* real, double* imaginary, int size, bool inverse)
{
    bitReverse (real, imaginary, size);
    const double sign = inverse ? 1.0 : -1.0;

    for (int length = 2; length <= size; length <<= 1)
    {
        const int half = length / 2;

        for (int k = 0; k < half; ++k)
        {
            const double angle = twiddleAngle (sign, k, length);
            const double wr = std::cos (angle), wi = std::sin (angle);

            for (int start = 0; start < size; start += length)
                butterfly (real, imaginary, start + k, start + k + half, wr, wi);
        }
    }
}

void fft (double* real, double* imaginary, int size, bool inverse)
{
    if (size > TwiddleTables::kLargest)
        return fftComputingTwiddles (real, imaginary, size, inverse);

    bitReverse (real, imaginary, size);
    const auto& tables = twiddleTables();
    const double* const cosines = tables.cosines[inverse ? 1 : 0].data();
    const double* const sines = tables.sines[inverse ? 1 : 0].data();

    // The butterflies of a stage touch disjoint pairs, so they may run in any order:
    // here a group's run of consecutive k, whose samples and factors lie side by side.
    for (int length = 2; length <= size; length <<= 1)
    {
        const int half = length / 2;
        const double* wr = cosines + half - 1;
        const double* wi = sines + half - 1;

        for (int start = 0; start < size; start += length)
        {
            double* const re = real + start;
            double* const im = imaginary + start;
            int k = 0;

            // Two butterflies at once, lane by lane the arithmetic of butterfly.
            for (; k + 2 <= half; k += 2)
            {
                using simd::Double2;
                const auto load = [] (const double* p) { Double2 v; std::memcpy (&v, p, sizeof (v)); return v; };
                const auto store = [] (double* p, Double2 v) { std::memcpy (p, &v, sizeof (v)); };
                const Double2 c = load (wr + k), sn = load (wi + k);
                const Double2 ar = load (re + k), ai = load (im + k);
                const Double2 br = load (re + k + half), bi = load (im + k + half);
                const Double2 tr = br * c - bi * sn;
                const Double2 ti = br * sn + bi * c;
                store (re + k + half, ar - tr);
                store (im + k + half, ai - ti);
                store (re + k, ar + tr);
                store (im + k, ai + ti);
            }

            for (; k < half; ++k)
                butterfly (re, im, k, k + half, wr[k], wi[k]);
        }
    }
}

void bellSpectrum (double index, double* cosines, double* sines)
{
    // The second harmonic phase-modulated by the seventh, over a sine fundamental.
    drawnSpectrum ([index] (double t)
                   {
                       return 0.6 * std::sin (index * std::sin (14.0 * kPi * t) + 4.0 * kPi * t)
                            + 0.4 * std::sin (2.0 * kPi * t);
                   },
                   cosines, sines);
}

void growlSpectrum (double drive, double* cosines, double* sines)
{
    // A saw with half a second harmonic, driven into tanh.
    const double norm = std::tanh (drive);
    drawnSpectrum ([drive, norm] (double t)
                   { return std::tanh (drive * (2.0 * t - 1.0 + 0.5 * std::sin (4.0 * kPi * t))) / norm; },
                   cosines, sines);
}

void makeWaveFrame (int table, double x, double* cosines, double* sines)
{
    constexpr int top = WavetableBank::kMaxHarmonics;
    clearSpectrum (cosines, sines);

    switch (table)
    {
        case 0: // Glass: a sine gaining a sparse, bell-like series of partials
        {
            const double s = x * (0.4 + 0.6 * x);
            constexpr int partials[] { 3, 5, 8, 12, 17, 23 };
            double amplitude = s;
            sines[1] = 1.0;

            for (int k : partials)
            {
                sines[k] = amplitude;
                amplitude *= 0.72;
            }
            break;
        }

        case 1: // Throat: two vowel formants over a 1/k series
        {
            const double u = 4.0 * x;
            const int row = std::min ((int) u, 3);
            const double fraction = u - row;
            const double f1 = (kThroatF1[row] + (kThroatF1[row + 1] - kThroatF1[row]) * fraction) / kThroatFundamental;
            const double f2 = (kThroatF2[row] + (kThroatF2[row + 1] - kThroatF2[row]) * fraction) / kThroatFundamental;
            const double w1 = 0.08 * f1 + 0.9;
            const double w2 = 0.06 * f2 + 1.2;

            for (int k = 1; k <= top; ++k)
            {
                const double d1 = (k - f1) / w1, d2 = (k - f2) / w2;
                sines[k] = (0.7 / (1.0 + d2 * d2) + 1.0 / (1.0 + d1 * d1) + 0.08) / k;
            }
            break;
        }

        case 2: // Pulse: centred, from half the cycle down to 5 %
            for (int k = 1; k <= top; ++k)
                cosines[k] = 2.0 / (k * kPi) * std::sin (k * kPi * (0.5 - 0.45 * x));
            break;

        case 3: // Saw to square
            for (int k = 1; k <= top; ++k)
                sines[k] = (1.0 - x) / k + ((k & 1) != 0 ? 2.0 * x / k : 0.0);
            break;

        case 4: // Organ: drawbars pulled out one by one
            sines[1] = 1.0;
            sines[2] = 0.9 * x;
            sines[3] = 0.5 + 0.3 * x;
            sines[4] = 0.7 * x;
            sines[6] = 0.6 * x;
            sines[8] = 0.6 * x;
            sines[10] = 0.5 * x;
            sines[12] = 0.45 * x;
            sines[16] = 0.4 * x;
            break;

        case 5: // Hollow: a comb of notches moving down the series
            for (int k = 1; k <= top; ++k)
                sines[k] = (std::abs (std::sin (k * kPi / (8.0 - 6.0 * x))) + 0.15) / k;
            break;

        case 6:
            bellSpectrum (4.5 * x + 0.2, cosines, sines);
            break;

        case 7:
            growlSpectrum (14.0 * x * x + 1.0, cosines, sines);
            break;

        default:
            break;
    }
}

double waveLoudnessGain (const double* cosines, const double* sines)
{
    const auto& weights = loudnessWeights();
    double power = 0.0;

    for (int k = 1; k <= LoudnessWeights::kCount; ++k)
        power += 0.5 * (cosines[k] * cosines[k] + sines[k] * sines[k]) * weights.weight[k];

    return power > 0.0 ? std::sqrt (weights.sawPower / power) : 0.0;
}

void buildWavetableBank (WavetableBank& bank)
{
    int32_t offset = 0;

    for (int level = 0; level < WavetableBank::kLevels; ++level)
    {
        bank.levelSizes[level] = kLevelSizes[level];
        bank.levelOffsets[level] = offset;
        offset += kLevelSizes[level] + 1;
    }

    bank.waveStride = offset;
    bank.samples.assign ((size_t) WavetableBank::kWaves * (size_t) bank.waveStride, 0.0f);

    std::vector<double> cosines (WavetableBank::kSpectrumSize), sines (WavetableBank::kSpectrumSize);
    std::vector<double> re ((size_t) kLevelSizes[0]), im ((size_t) kLevelSizes[0]);

    for (int table = 0; table < WavetableBank::kTables; ++table)
    {
        for (int frame = 0; frame < WavetableBank::kFramesPerTable; ++frame)
        {
            makeWaveFrame (table, frame / (double) (WavetableBank::kFramesPerTable - 1), cosines.data(), sines.data());
            const double gain = waveLoudnessGain (cosines.data(), sines.data());
            const int waveIndex = table * WavetableBank::kFramesPerTable + frame;

            for (int level = 0; level < WavetableBank::kLevels; ++level)
            {
                const int size = bank.levelSizes[level];
                const int harmonics = WavetableBank::harmonicsAtLevel (level);
                std::fill (re.begin(), re.begin() + size, 0.0);
                std::fill (im.begin(), im.begin() + size, 0.0);

                for (int k = 1; k < size / 2 && k <= harmonics; ++k)
                {
                    re[(size_t) k] = 0.5 * gain * cosines[(size_t) k];
                    im[(size_t) k] = -0.5 * gain * sines[(size_t) k];
                    re[(size_t) (size - k)] = 0.5 * gain * cosines[(size_t) k];
                    im[(size_t) (size - k)] = 0.5 * gain * sines[(size_t) k];
                }

                fft (re.data(), im.data(), size, true);

                float* out = bank.samples.data() + (size_t) waveIndex * (size_t) bank.waveStride
                           + (size_t) bank.levelOffsets[level];

                for (int n = 0; n < size; ++n)
                    out[n] = (float) re[(size_t) n];

                out[size] = out[0];
            }
        }
    }

    bank.halfSine.resize ((size_t) WavetableBank::kHalfSineSteps + 1);

    for (int j = 0; j <= WavetableBank::kHalfSineSteps; ++j)
        bank.halfSine[(size_t) j] = (float) std::sin (kPi * j / WavetableBank::kHalfSineSteps);
}

const WavetableBank& wavetableBank()
{
    static const WavetableBank bank = []
    {
        WavetableBank b;
        buildWavetableBank (b);
        return b;
    }();
    return bank;
}

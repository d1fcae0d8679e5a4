#pragma once

#include "engine/ModuleCatalogue.h"
#include "engine/DspConstants.h"
#include "engine/Wavetables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sourcetest
{
    constexpr int kBlock = 32;

    // A source's eight knobs, set in the knobs' own units.
    struct Knobs
    {
        int module;
        float values[8] {};

        explicit Knobs (int moduleIndex) : module (moduleIndex)
        {
            const auto& spec = *findModule (ModuleFamily::source, module);

            for (int k = 0; k < spec.knobCount; ++k)
                values[k] = (float) spec.knobs[k].defaultValue;
        }

        Knobs& set (int knob, double real)
        {
            values[knob] = (float) unmapKnob (findModule (ModuleFamily::source, module)->knobs[knob], real);
            return *this;
        }

        Knobs& setNormalised (int knob, float value)
        {
            values[knob] = value;
            return *this;
        }
    };

    // The note whose frequency is exactly `hz`.
    inline double pitchOf (double hz) { return 69.0 + 12.0 * std::log2 (hz / 440.0); }

    struct Stereo
    {
        std::vector<float> left, right;
    };

    // Renders `samples` samples in control blocks of 32 with the slot fully in, by
    // a call (knobs, left, right, count) -> stereo flag.
    template <typename Render>
    Stereo renderBlocks (int samples, Render render)
    {
        Stereo out { std::vector<float> ((size_t) samples, 0.0f), std::vector<float> ((size_t) samples, 0.0f) };

        for (int start = 0; start < samples; start += kBlock)
        {
            const int n = std::min (kBlock, samples - start);
            render (out.left.data() + start, out.right.data() + start, n);
        }

        return out;
    }

    inline double meanSquare (const std::vector<float>& x, size_t from = 0, size_t to = 0)
    {
        if (to == 0)
            to = x.size();

        double sum = 0.0;

        for (size_t i = from; i < to; ++i)
            sum += (double) x[i] * x[i];

        return sum / (double) (to - from);
    }

    inline bool allFinite (const std::vector<float>& x)
    {
        return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
    }

    // Power per bin (0..size/2) of `size` samples from `from`, rectangular window.
    inline std::vector<double> powerSpectrum (const std::vector<float>& x, size_t from, int size)
    {
        std::vector<double> re ((size_t) size), im ((size_t) size, 0.0);

        for (int n = 0; n < size; ++n)
            re[(size_t) n] = x[from + (size_t) n];

        fft (re.data(), im.data(), size, false);
        std::vector<double> power ((size_t) size / 2 + 1);

        for (int k = 0; k <= size / 2; ++k)
            power[(size_t) k] = (re[(size_t) k] * re[(size_t) k] + im[(size_t) k] * im[(size_t) k]) / ((double) size * size);

        return power;
    }

    // Averaged power per bin over consecutive Hann-windowed segments.
    inline std::vector<double> averagedSpectrum (const std::vector<float>& x, int size)
    {
        std::vector<double> sum ((size_t) size / 2 + 1, 0.0);
        std::vector<double> re ((size_t) size), im ((size_t) size);
        double windowPower = 0.0;

        for (int n = 0; n < size; ++n)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * kPi * n / size);
            windowPower += w * w;
        }

        int segments = 0;

        for (size_t from = 0; from + (size_t) size <= x.size(); from += (size_t) size / 2, ++segments)
        {
            for (int n = 0; n < size; ++n)
            {
                re[(size_t) n] = x[from + (size_t) n] * (0.5 - 0.5 * std::cos (2.0 * kPi * n / size));
                im[(size_t) n] = 0.0;
            }

            fft (re.data(), im.data(), size, false);

            for (int k = 0; k <= size / 2; ++k)
                sum[(size_t) k] += (re[(size_t) k] * re[(size_t) k] + im[(size_t) k] * im[(size_t) k]) / (windowPower * size);
        }

        // One-sided: bins between DC and Nyquist stand for both signs of frequency.
        for (int k = 1; k < size / 2; ++k)
            sum[(size_t) k] *= 2.0;

        for (auto& s : sum)
            s /= segments;

        return sum;
    }
}

namespace sourcetest
{
    // A tone at a whole odd number of cycles in `size` samples, so that its
    // harmonics fall on the bins that are multiples of that number and anything
    // folded back from above half the rate falls between them.
    struct BinExactTone
    {
        int cycles;
        double hz;

        BinExactTone (double nearHz, double rate, int size)
        {
            cycles = std::max (1, (int) std::lround (nearHz * size / rate)) | 1;
            hz = cycles * rate / size;
        }
    };

    // Power in the bins below `topHz` that are not harmonics, over all the power.
    inline double inharmonicShare (const std::vector<double>& power, int cycles, double rate, int size, double topHz)
    {
        double total = 0.0, stray = 0.0;

        for (size_t k = 1; k < power.size(); ++k)
        {
            total += power[k];

            if ((int) k % cycles != 0 && (double) k * rate / size < topHz)
                stray += power[k];
        }

        return stray / total;
    }

    // FNV-1a over the bits of a run of values: pins rendered output bit for bit.
    template <typename T>
    uint64_t hashBits (uint64_t h, const T* values, size_t count)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (values);

        for (size_t i = 0; i < count * sizeof (T); ++i)
            h = (h ^ bytes[i]) * 0x100000001b3ull;

        return h;
    }
}

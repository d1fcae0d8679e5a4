#pragma once

// Signals, measurements and a block driver shared by the shaper and filter tests.

#include "engine/EngineRandom.h"
#include "engine/ModuleCatalogue.h"
#include "engine/DspConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace testsignals
{
    inline std::vector<float> sine (double frequency, double amplitude, double sampleRate, int samples)
    {
        std::vector<float> out ((size_t) samples);
        for (int i = 0; i < samples; ++i)
            out[(size_t) i] = (float) (amplitude * std::sin (2.0 * kPi * frequency * i / sampleRate));
        return out;
    }

    // Uniform white noise in [-amplitude, amplitude) from a fixed xorshift sequence.
    inline std::vector<float> noise (double amplitude, int samples, uint32_t seed = engine_random::kDefaultSeed)
    {
        std::vector<float> out ((size_t) samples);
        for (auto& v : out)
        {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            v = (float) (amplitude * (seed * (1.0 / 2147483648.0) - 1.0));
        }
        return out;
    }

    inline std::vector<float> impulse (int samples)
    {
        std::vector<float> out ((size_t) samples, 0.0f);
        out[0] = 1.0f;
        return out;
    }

    inline double rms (const std::vector<float>& x, size_t from = 0)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) std::max<size_t> (1, x.size() - from));
    }

    inline double peak (const std::vector<float>& x, size_t from = 0)
    {
        double m = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            m = std::max (m, (double) std::fabs (x[i]));
        return m;
    }

    // Magnitude of the discrete-time Fourier transform of x[from..] at a frequency, scaled
    // so that a sine of amplitude A over whole periods reads A. On an impulse response
    // (unscaled) it is the frequency response.
    inline double toneAmplitude (const std::vector<float>& x, double frequency, double sampleRate, size_t from = 0,
                                 bool scale = true)
    {
        // A unit phasor turned by one sample's angle per step.
        const double w = 2.0 * kPi * frequency / sampleRate;
        const double stepRe = std::cos (w), stepIm = -std::sin (w);
        double re = 0.0, im = 0.0, pRe = 1.0, pIm = 0.0;
        for (size_t i = from; i < x.size(); ++i)
        {
            re += x[i] * pRe;
            im += x[i] * pIm;
            const double nextRe = pRe * stepRe - pIm * stepIm;
            pIm = pRe * stepIm + pIm * stepRe;
            pRe = nextRe;
        }
        const double magnitude = std::sqrt (re * re + im * im);
        return scale ? 2.0 * magnitude / (double) (x.size() - from) : magnitude;
    }

    inline double db (double gain) { return 20.0 * std::log10 (gain); }

    // The stored position of a module knob for a real value.
    inline float knobAt (ModuleFamily family, int module, int knob, double real)
    {
        return (float) unmapKnob (findModule (family, module)->knobs[knob], real);
    }

    // Runs process (left, right, count) over a whole signal in control blocks of up to 32
    // samples; the right channel gets a copy of the input and is returned in right.
    template <typename Process>
    std::vector<float> renderInBlocks (std::vector<float> left, Process&& process, std::vector<float>* right = nullptr,
                                       int blockSize = 32)
    {
        std::vector<float> other = left;
        for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
        {
            const int count = (int) std::min<size_t> ((size_t) blockSize, left.size() - start);
            process (left.data() + start, other.data() + start, count);
        }
        if (right != nullptr)
            *right = other;
        return left;
    }
}

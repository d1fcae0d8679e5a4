#pragma once

#include "engine/Effects.h"
#include "engine/ModuleCatalogue.h"
#include "engine/DspConstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace effects_test
{
    constexpr int kBlock = 32;

    // A stereo signal of n samples.
    struct Stereo
    {
        std::vector<float> left, right;

        explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
        size_t size() const { return left.size(); }
    };

    // Deterministic white noise in -amplitude .. amplitude, different on the two sides.
    inline Stereo noise (size_t n, float amplitude = 0.5f, uint32_t seed = 0x1234567u)
    {
        Stereo s (n);

        for (size_t i = 0; i < n; ++i)
        {
            for (auto* side : { &s.left, &s.right })
            {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                (*side)[i] = amplitude * (float) ((double) seed / 2147483648.0 - 1.0);
            }
        }

        return s;
    }

    inline float peak (const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
    {
        float p = 0.0f;

        for (size_t i = from; i < std::min (to, v.size()); ++i)
            p = std::max (p, std::abs (v[i]));

        return p;
    }

    inline double rms (const std::vector<float>& v, size_t from, size_t to)
    {
        double sum = 0.0;

        for (size_t i = from; i < to; ++i)
            sum += (double) v[i] * v[i];

        return std::sqrt (sum / (double) (to - from));
    }

    inline bool allFinite (const Stereo& s)
    {
        for (size_t i = 0; i < s.size(); ++i)
            if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
                return false;

        return true;
    }

    // Drives one effect instance as the engine's control block and render runs do: an
    // update at the start of every 32-sample block, then the block processed in place in
    // runs of at most `run` samples, with a constant slot gain.
    template <typename Effect>
    struct Driver
    {
        Effect fx;
        std::array<float, 8> knobs {};
        double sampleRate = 48000.0;
        double tempo = 120.0;
        float gain = 1.0f;
        int run = kBlock;

        explicit Driver (double rate = 48000.0) : sampleRate (rate) { fx.prepare (rate); }

        void update()
        {
            if constexpr (std::is_same_v<Effect, PaddlewakeChorus>)
                fx.update (knobs.data(), sampleRate, kBlock);
            else if constexpr (std::is_same_v<Effect, DrippleDelay>)
                fx.update (DrippleDelay::makeParams (knobs.data(), tempo), kBlock);
            else
                fx.update (fx.makeParams (knobs.data()), kBlock);
        }

        // Renders whole control blocks; the signal's length is a multiple of 32.
        void render (Stereo& s, size_t from = 0, size_t to = SIZE_MAX)
        {
            to = std::min (to, s.size());

            for (size_t block = from; block < to; block += kBlock)
            {
                update();

                for (int offset = 0; offset < kBlock; offset += run)
                {
                    const int count = std::min (run, kBlock - offset);
                    fx.process (s.left.data() + block + (size_t) offset, s.right.data() + block + (size_t) offset,
                                offset, count, gain, gain);
                }
            }
        }
    };

    // Whether the effect, fed the same noise on both sides, keeps the two sides equal.
    template <typename Effect>
    bool keepsSidesEqual (Driver<Effect>& driver)
    {
        auto s = noise (48000);
        s.right = s.left;
        driver.render (s);
        return s.left == s.right;
    }

    // Knob positions for the real values wanted, on the knobs' exponential curves.
    inline float exponentialKnob (double value, double minimum, double maximum)
    {
        return (float) (std::log (value / minimum) / std::log (maximum / minimum));
    }

    // The Sync knob position of choice index (0 Off .. 11 "1/16T").
    inline float syncKnob (int index) { return (float) index / 11.0f; }
}

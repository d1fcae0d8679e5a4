#pragma once

#include <cstdint>

// The engine's and the sequencer's random numbers: xorshift32, stepped before use.
namespace engine_random
{
    constexpr uint32_t kDefaultSeed = 0x2545f491u;

    inline uint32_t step (uint32_t& state)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // A generator output as a value in [-1, 1): formed in double, rounded to float.
    inline float toBipolar (uint32_t x)
    {
        return (float) ((double) x * (1.0 / 2147483648.0) - 1.0);
    }

    inline float nextBipolar (uint32_t& state)
    {
        return toBipolar (step (state));
    }
}

// The module kinds whose per-voice states are seeded from the voice's start order.
enum class SeededKind
{
    twangery = 0,
    sootbin = 1,
    dicemold = 2
};

// A per-voice seed: the voice's start stamp and the slot are mixed by the SplitMix64
// finaliser, so voices and slots draw unrelated sequences.
inline uint32_t voiceSeed (uint64_t stamp, SeededKind kind, int slot)
{
    const auto lane = static_cast<uint64_t> (16 * static_cast<int> (kind) + slot + 1);
    uint64_t z = stamp * UINT64_C (0x9E3779B97F4A7C15) + UINT64_C (0xBF58476D1CE4E5B9) * lane;
    z ^= z >> 30;
    z *= UINT64_C (0xBF58476D1CE4E5B9);
    z ^= z >> 27;
    z *= UINT64_C (0x94D049BB133111EB);
    z ^= z >> 31;

    const auto seed = (uint32_t) (z >> 32) ^ (uint32_t) z;
    return seed != 0 ? seed : engine_random::kDefaultSeed;
}

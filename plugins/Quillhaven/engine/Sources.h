#pragma once

#include <cstdint>

// The source modules: each renders one voice's control block of a source slot and
// adds it into the voice's two buffers.

constexpr int kMaxRenderSamples = 32;   // one control block
constexpr int kMaxUnison = 7;

// Band-limited step (A) and ramp (B) residual tables. Entry i stands for the time
// i / 256 - 8 samples around a discontinuity; the last entry is a guard.
struct BlepTables
{
    static constexpr int kPointsPerSample = 256;
    static constexpr int kHalfWidth = 8;                              // samples either side
    static constexpr int kSpan = 2 * kHalfWidth * kPointsPerSample;   // 4096 intervals
    static constexpr int kSize = kSpan + 2;                           // plus the guard

    double step[kSize] {};
    double ramp[kSize] {};

    // Linear interpolation of a table at time t, -8 < t < 8.
    static double read (const double* table, double t)
    {
        const double x = (t + kHalfWidth) * kPointsPerSample;
        const int i = (int) x;
        return table[i] + (x - i) * (table[i + 1] - table[i]);
    }

    double stepResidual (double t) const { return read (step, t) - (t >= 0.0 ? 1.0 : 0.0); }
    double rampResidual (double t) const { return read (ramp, t) - (t > 0.0 ? t : 0.0); }
};

void buildBlepTables (BlepTables& tables);
const BlepTables& blepTables();

// 0, 1, 2, ... 31: the sample offsets of a straight-line segment.
const float* sampleIndexRamp();

// GRUBWELL: saw, pulse and triangle morph with unison copies and a sub sine. The
// waveform is straight lines between its corners; band-limited residuals are added
// only within eight samples of a corner. Per-copy state is kept as parallel arrays.
struct GrubwellOsc
{
    double phases[kMaxUnison] {};
    double subPhase = 0.0;
    double cachedPitch = -1e9;
    double cachedDetune = -1.0;
    double cachedSampleRate = 0.0;
    int32_t cachedUnison = 0;
    double increments[kMaxUnison] {};
    double periods[kMaxUnison] {};
    float leftGains[kMaxUnison] {};
    float rightGains[kMaxUnison] {};
    double subIncrement = 0.0;
    float previousLevel = -1.0f;
    float previousSub = -1.0f;
    float previousNormaliser = -1.0f;
    double meanSquare = 0.0;
    // The sub sine's rotation per sample, kept with the increment it belongs to.
    double subStepCos = 1.0;
    double subStepSin = 0.0;

    // Adds count samples (1..32) into left and right; true when the copies spread the
    // signal across the two channels.
    bool render (const float* knobs, double pitch, double sampleRate,
                 float* left, float* right, int count, float gainStart, float gainEnd);

    // A voice starting from silence: random copy phases when it plays more than one
    // copy, else all in phase.
    void resetPhases (uint32_t& rngState, bool spread);

    // A module entering the slot: every copy in phase, no block ramp carried over.
    void resetForSlot();

    // A unison start phase from a generator output, in [0, 1).
    static double startPhaseFromDraw (uint32_t draw);

    // The copy count the Unison knob (normalised) asks for.
    static int unisonCount (float unisonKnob);
};

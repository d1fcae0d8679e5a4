#pragma once

// The shaper slot's modules: MALLARDENT (anti-aliased tanh saturator) and CREASEMONGER
// (anti-aliased wavefolder). Each voice holds one of each; the voice render runs the one
// the shaper slot holds, in place on the voice buffers, after the sources and the input
// gain. The slot's crossfade gain fades between the dry signal and the shaped one, so an
// emptied or changing slot passes the signal through.

#include "DspTables.h"
#include "Simd.h"

#include <cstdint>

struct MallardentShaper
{
    double prevInput[2] {};     // the curve's previous argument
    double prevAntideriv[2] {}; // ln cosh of that argument
    dsp::HeldTanh midpointTanh[2];
    double toneState[2] {};
    double dcIn[2] {};
    double dcOut[2] {};
    float cachedDrive = -1.0f, cachedBias = -1.0f, cachedTone = -1.0f;
    double cachedRate = 0.0;
    double driveGain = 1.0;
    double makeup = 1.0;
    double bias = 0.0;       // -0.5..0.5
    double biasOffset = 0.0; // tanh(bias), the static offset the bias causes
    double toneCoef = 1.0;
    double dcPole = 1.0;
    double cachedLevel = -1.0;
    double prevDrive = -1.0, prevMakeup = -1.0, prevMix = -1.0;
    double prevBias = 0.0, prevBiasOffset = 0.0;
    bool hasPrevBias = false;

    // The block being shaped: its ramps, for every run of it.
    struct Block
    {
        int count = 0, channels = 1;
        float gainStart = 1.0f, gainEnd = 1.0f;
        dsp::Ramp drive, makeup, mix, bias, offset;
    };
    Block block;

    // A note start from silence and a slot reset: histories cleared, no ramps.
    void reset();

    // A block of count samples: the same as beginBlock, then run over the block.
    void process (const float* knobs, double sampleRate, float* left, float* right, int count,
                  float gainStart, float gainEnd, int channels, double level);

    // A block of count samples in parts: beginBlock works the block out, then each run
    // shapes samples first..end - 1 of it in place, the runs in order and together
    // covering the block: the result is process's, to the bit.
    void beginBlock (const float* knobs, double sampleRate, int count, float gainStart, float gainEnd, int channels,
                     double level);
    void run (float* left, float* right, int first, int end);
};

// The fold's level terms for one Fold, Symmetry and Smooth and one input level: the
// fold gain, the folded signal's mean and the makeup gain. They depend on nothing else.
struct FoldLevelTerms
{
    float fold = -1.0f, symmetry = -1.0f, smooth = -1.0f;
    double level = -1.0;
    double foldGain = 1.0, foldMean = 0.0, makeup = 1.0;
};

// The last few level terms an engine's folders worked out, shared by its voices: voices
// that play the same knobs at the same level (a chord struck together, a free-running
// modulator, an unmodulated fold) work them out once per block rather than once each.
struct FoldLevelCache
{
    static constexpr int kEntries = 4;
    FoldLevelTerms entries[kEntries];
    int used = 0, next = 0;

    // The terms kept for inputs with these very bits, or null.
    const FoldLevelTerms* find (float fold, float symmetry, float smooth, double level) const;
    // Keeps terms in place of the oldest.
    void keep (const FoldLevelTerms& terms);
};

struct CreasemongerFolder
{
    double prevInput[2] {};     // the fold's previous argument
    double prevAntideriv[2] {}; // foldAntideriv of that argument
    double dcIn[2] {};
    double dcOut[2] {};
    double msDry = 0.0; // weighted mean squares of the dry input and the blend, both channels
    double msWet = 0.0;
    double autoGain = -1.0;
    double dryLow[2] {};
    double wetLow[2] {};
    double prevFoldGain = -1.0;
    double prevSymmetry = 0.0, prevSmooth = 0.0;
    double prevMakeup = -1.0;
    double prevMean = 0.0;
    double prevMix = -1.0;
    float cachedFold = -1.0f, cachedSymmetry = -1.0f, cachedSmooth = -1.0f;
    double cachedLevel = -1.0;
    double foldGain = 1.0;
    double makeup = 1.0;
    double foldMean = 0.0;
    double cachedRate = 0.0;
    double dcPole = 0.0;
    double msCoef = 0.0;
    double lowCoef = 0.0;
    double shelf = 0.0;
    int32_t cachedChannels = 0;

    // The fold curve, period 4: a blend of triangle folds (smooth 0) and sine folds
    // (smooth 1). Both shapes pass +-1 at the same points.
    static double fold (double x, double smooth);
    // An antiderivative of fold, continuous and periodic.
    static double foldAntideriv (double x, double smooth);

    // The block being folded: its ramps, and each channel's dry and blended samples,
    // which the loudness detectors read once the block is done.
    struct Block
    {
        int count = 0, channels = 1;
        float gainStart = 1.0f, gainEnd = 1.0f;
        bool samplePairs = true, smoothMoves = false;
        double smooth = 0.0;
        dsp::Ramp autoGain, foldGain, symmetry, smoothing, makeup, mean, mix;
        // Each sample's dry and blended values side by side, as the detectors read them.
        simd::Double2 dryAndBlend[2][32] {};
    };
    Block block;

    void reset();

    // A block of count samples: the same as beginBlock, run over the block and finishBlock.
    void process (const float* knobs, double sampleRate, float* left, float* right, int count,
                  float gainStart, float gainEnd, int channels, double level);

    // The same with the first pass worked one sample at a time: the plain form that the
    // paired samples of process must match.
    void processSampleBySample (const float* knobs, double sampleRate, float* left, float* right, int count,
                                float gainStart, float gainEnd, int channels, double level);

    // A block in parts, as MallardentShaper's; finishBlock, once the runs have covered
    // the block, feeds its samples to the loudness detectors. New level terms are looked
    // up in shared first, when it is given, and kept there.
    void beginBlock (const float* knobs, double sampleRate, int count, float gainStart, float gainEnd, int channels,
                     double level, bool samplePairs = true, FoldLevelCache* shared = nullptr);
    void run (float* left, float* right, int first, int end);
    void finishBlock();

private:
    void updateLevelTerms (float foldKnob, float symmetryKnob, float smoothKnob, double level, FoldLevelCache* shared);
    static FoldLevelTerms levelTerms (float foldKnob, float symmetryKnob, float smoothKnob, double level);
    void updateFilterCoefficients (double sampleRate, int channels);
};

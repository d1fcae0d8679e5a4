#pragma once

// The filter slots' modules: SLURRIDGE (state-variable filter with drive), SOGBOTTOM
// (zero-delay ladder), GOBMOUTH (formant filter) and COMBWALLOP (tuned feedback comb).
// Each of the two filter slots of every voice holds one of each; the voice render runs
// the one the slot holds, in series (in place, crossfaded with the voice signal by the
// slot gain) or in parallel (on its own copy, writing only the filtered signal).

#include "DspTables.h"
#include "Loudness.h"

#include <cstdint>

//==============================================================================
// The loop parameters of one SLURRIDGE block: filter coefficients and drive values as
// start values with per-sample increments.
struct SvfRamp
{
    double a1 = 0, a2 = 0, a3 = 0;
    double da1 = 0, da2 = 0, da3 = 0;
    double k = 2;
    double drive = 1, dDrive = 0;
    double makeup = 1, dMakeup = 0;
    double blend = 0, dBlend = 0;
    float gainStart = 1.0f, gainEnd = 1.0f;
};

struct SlurridgeFilter
{
    enum Response { lowPass, bandPass, highPass, notch };

    double ic1[2] {};
    double ic2[2] {};
    double prevG = -1.0;
    double prevDriveGain = -1.0;
    double prevMakeup = -1.0;
    double prevBlend = -1.0;
    float cachedDrive = -1.0f;
    double cachedRate = 0.0;
    double driveGain = 1.0;
    double makeup = 1.0;
    double blend = 0.0;
    double cachedLevel = -1.0;
    double xPrev[2] {};
    double antiPrev[2] {};
    double lastInput[2] {};
    bool driveWasOn = false;
    // The cutoff coefficient and what it was worked out from.
    double cachedCutoff = -1.0;
    double cachedKey = -1.0;
    double cachedPitch = -1e9;
    double cachedCutoffRate = 0.0;
    double cutoffGain = 0.0;

    // The block being filtered: its ramps and loop, for every run of it.
    struct Block
    {
        SvfRamp ramp;
        int count = 0, channels = 1, response = lowPass;
        bool parallel = false, driveOn = false;
    };
    Block block;

    // A slot reset and a note start from silence: memories cleared, no ramps; the drive
    // caches keep their values.
    void reset();

    // A block of count samples: the same as beginBlock, then run over the block.
    void process (const float* knobs, double keyPitch, double sampleRate, float* left, float* right, int count,
                  float gainStart, float gainEnd, bool parallel, int channels, double inputLevel);

    // A block of count samples in parts: beginBlock works the block out, then each run
    // filters samples first..end - 1 of it in place, the runs in order and together
    // covering the block: the result is process's, to the bit.
    void beginBlock (const float* knobs, double keyPitch, double sampleRate, int count, float gainStart, float gainEnd,
                     bool parallel, int channels, double inputLevel);
    void run (float* left, float* right, int first, int end);

    // The cutoff coefficient g for a cutoff in Hz at a sample rate.
    static double cutoffCoefficient (double fc, double sampleRate);

    // One of the sixteen sample loops, chosen per block by response, drive and routing,
    // over samples first..end - 1 of a block of count.
    template <int response, bool drive, bool parallel>
    static void runLoop (const SvfRamp& ramp, float* buffer, int first, int end, int count, double& ic1, double& ic2,
                         double& xPrev, double& antiPrev);

    // The same loop over both channels of a stereo voice at once, each channel in its own
    // lane with its own states: lane for lane the result of runLoop on each channel.
    template <int response, bool drive, bool parallel>
    static void runLoopPair (const SvfRamp& ramp, float* left, float* right, int first, int end, int count,
                             double (&ic1)[2], double (&ic2)[2], double (&xPrev)[2], double (&antiPrev)[2]);

    // The loops over a whole block of count samples.
    template <int response, bool drive, bool parallel>
    static void runLoop (const SvfRamp& ramp, float* buffer, int count, double& ic1, double& ic2, double& xPrev,
                         double& antiPrev)
    {
        runLoop<response, drive, parallel> (ramp, buffer, 0, count, count, ic1, ic2, xPrev, antiPrev);
    }

    template <int response, bool drive, bool parallel>
    static void runLoopPair (const SvfRamp& ramp, float* left, float* right, int count, double (&ic1)[2],
                             double (&ic2)[2], double (&xPrev)[2], double (&antiPrev)[2])
    {
        runLoopPair<response, drive, parallel> (ramp, left, right, 0, count, count, ic1, ic2, xPrev, antiPrev);
    }
};

//==============================================================================
// The loop parameters of one SOGBOTTOM block: each quantity a start value and a per-sample
// increment. The powers of G and P move on their own straight lines.
struct LadderRamp
{
    double g2 = 0, dG2 = 0, g3 = 0, dG3 = 0, g4 = 0, dG4 = 0;
    double p = 1, dP = 0;
    double inputFactor = 1, dInputFactor = 0;
    double k = 0, dK = 0;
    double drive = 1, dDrive = 0;
    double recipDrive = 1, dRecipDrive = 0;
    double output = 1, dOutput = 0;
    double g = 0, dG = 0;
};

struct SogbottomLadder
{
    double stageState[2][4] {};
    double prevStageGain = -1.0;
    double prevFeedback = -1.0;
    double prevDriveGain = -1.0;
    double prevOutputGain = -1.0;
    float cachedResonance = -1.0f;
    float cachedDrive = -1.0f;
    double cachedRate = 0.0;
    double cachedLevel = -1.0;
    double driveGain = 1.0;
    double outputGain = 1.0;
    float cachedCutoff = -1.0f;
    float cachedKey = -1.0f;
    double cachedPitch = -1e9;
    double cachedCutoffRate = 0.0;
    double stageGain = 0.0;

    // The block being filtered: its ramps, for every run of it.
    struct Block
    {
        LadderRamp ramp;
        int count = 0, channels = 1;
        bool parallel = false, slope24 = false;
        float gainStart = 1.0f, gainEnd = 1.0f;
    };
    Block block;

    void reset();

    // A block of count samples: the same as beginBlock, then run over the block.
    void process (const float* knobs, double keyPitch, double sampleRate, float* left, float* right, int count,
                  float gainStart, float gainEnd, bool parallel, int channels, double inputLevel);

    // A block in parts, as SlurridgeFilter's.
    void beginBlock (const float* knobs, double keyPitch, double sampleRate, int count, float gainStart, float gainEnd,
                     bool parallel, int channels, double inputLevel);
    void run (float* left, float* right, int first, int end);

    // Samples first..end - 1 of a block of count, of one channel or of both side by side.
    static void runMono (double (&state)[2][4], const LadderRamp& ramp, const double* table, float* left, int first,
                         int end, int count, float gainStart, float gainEnd, bool parallel, bool slope24);
    static void runStereo (double (&state)[2][4], const LadderRamp& ramp, const double* table, float* left,
                           float* right, int first, int end, int count, float gainStart, float gainEnd, bool parallel,
                           bool slope24);

    // The same over a whole block of count samples.
    static void runMono (double (&state)[2][4], const LadderRamp& ramp, const double* table, float* left, int count,
                         float gainStart, float gainEnd, bool parallel, bool slope24)
    {
        runMono (state, ramp, table, left, 0, count, count, gainStart, gainEnd, parallel, slope24);
    }
    static void runStereo (double (&state)[2][4], const LadderRamp& ramp, const double* table, float* left,
                           float* right, int count, float gainStart, float gainEnd, bool parallel, bool slope24)
    {
        runStereo (state, ramp, table, left, right, 0, count, count, gainStart, gainEnd, parallel, slope24);
    }
};

//==============================================================================
// Automatic level match: follows the loudness of the dry input and of the module's output
// (both weighted with a +4 dB lift above 1500 Hz) and ramps a gain, once per block, that
// brings the output to the input's loudness, within a factor of 4 either way.
struct LevelMatch
{
    double msDry = 0.0;
    double msWet = 0.0;
    double gain = -1.0;
    double gainBlockStart = 1.0;
    double gainBlockEnd = 1.0;
    double msCoef = 0.0;
    double lowCoef = 0.0;
    double shelf = 0.0;
    double dryLow[2] {};
    double wetLow[2] {};
    int32_t holdBlocks = 0; // blocks left in the fast phase; negative: start one at the next update
    double fastCoef = 0.0;
    double cachedRate = 0.0;
    double slowCoef = 0.0;
    int32_t cachedChannels = 0;
    int32_t cachedCount = 0;
    // The block's dry inputs and wet outputs, held for the detectors until the block is
    // done: they read one channel's whole block before the other's.
    float heldDry[2][32] {};
    double heldWet[2][32] {};

    void reset();
    // A new note without a restart: measure afresh and follow quickly for 80 ms.
    void restartMeasurement();
    void update (double sampleRate, int channels, int count);
    // The held block through the detectors, channel after channel.
    void detectHeld (int channels, int count);

    // The match gain at ramp position p of a block of count samples.
    double gainAt (int p, int count) const { return gainBlockStart + (gainBlockEnd - gainBlockStart) * p / count; }

    // A block of one channel: dry inputs and wet outputs before the match gain, sample by
    // sample as detect does, with the dry and the wet detector side by side.
    void detectBlock (int channel, const float* dry, const double* wet, int count);

    // One channel sample: dry input x, wet output s before the match gain.
    void detect (int channel, double x, double s)
    {
        dryLow[channel] += (x - dryLow[channel]) * lowCoef;
        const double wd = x + shelf * (x - dryLow[channel]);
        msDry += (wd * wd - msDry) * msCoef;
        wetLow[channel] += (s - wetLow[channel]) * lowCoef;
        const double ww = s + shelf * (s - wetLow[channel]);
        msWet += (ww * ww - msWet) * msCoef;
    }
};

//==============================================================================
struct GobmouthFormant
{
    static constexpr int kFormants = 3;

    double ic1[2][kFormants] {};
    double ic2[2][kFormants] {};
    double prevA1[kFormants] {}, prevA2[kFormants] {}, prevA3[kFormants] {};
    double prevDamping[kFormants] {};
    double prevFormantGain[kFormants] {};
    double prevNorm = 0.0;
    double prevMix = 0.0;
    bool havePrev = false;
    float cachedVowel = -1.0f;
    float cachedSize = -1.0f;
    float cachedResonance = -1.0f;
    double cachedRate = 0.0;
    double a1[kFormants] {}, a2[kFormants] {}, a3[kFormants] {};
    double damping[kFormants] {};
    double formantGain[kFormants] {};
    double norm = 1.0;
    LevelMatch levelMatch;
    double lowIc1[2] {}, lowIc2[2] {};
    double lowA1 = 1.0, lowA2 = 0.0, lowA3 = 0.0;
    bool highRate = false;
    dsp::KWeighting weighting; // the loudness curve at cachedRate, for the normalisation

    // Centre frequency, level (dB) and bandwidth of each formant for a Vowel value 0..4
    // and a Size factor, before the sample rate's clamp.
    struct Formant
    {
        double frequency, levelDb, bandwidth;
    };
    static Formant formantAt (double vowel, int formant);

    // The block being filtered: its ramps, for every run of it.
    struct Block
    {
        int count = 0, channels = 1;
        bool parallel = false;
        float gainStart = 1.0f, gainEnd = 1.0f;
        dsp::Ramp a1[kFormants], a2[kFormants], a3[kFormants], damping[kFormants], level[kFormants];
        dsp::Ramp norm, mix;
    };
    Block block;

    void reset();

    // A block of count samples: the same as beginBlock, run over the block and finishBlock.
    void process (const float* knobs, double keyPitch, double sampleRate, float* left, float* right, int count,
                  float gainStart, float gainEnd, bool parallel, int channels);

    // A block in parts, as SlurridgeFilter's; finishBlock, once the runs have covered the
    // block, feeds it to the level match's detectors.
    void beginBlock (const float* knobs, double keyPitch, double sampleRate, int count, float gainStart, float gainEnd,
                     bool parallel, int channels);
    void run (float* left, float* right, int first, int end);
    void finishBlock();

private:
    // Makes the current design the start of the next block's ramps.
    void holdDesign (double mix);
    void design (float vowelKnob, float sizeKnob, float resonanceKnob, double sampleRate);
};

//==============================================================================
// The delay solver's record: the target angular frequency, the loop gain fb x H of the
// loop low-pass at it, and P = H'/H.
struct CombTuning
{
    double omega = 0.0;
    double gainRe = 0.0, gainIm = 0.0;
    double pRe = 0.0, pIm = 0.0;

    // The derivative of |1 - G|^2 with respect to frequency, at omega, for a delay x: zero
    // where the comb's response peaks exactly on omega.
    double peakSlope (double x) const;
};

// Computes the Catmull-Rom interpolated delayed samples of block samples first..end-1
// into out, for a delay ramping from delayStart (position 0) by (delayEnd - delayStart)
// x invCount per sample; writeIndex is the write position at sample first. Every sample
// read must have been written before sample first.
void readDelayRun (const float* line, int lineLength, int writeIndex, int first, int end, double delayStart,
                   double delayEnd, double invCount, float* out);

struct CombwallopComb
{
    int32_t writeIndex = 0;
    // Samples written into the lines since they were last forgotten, at most their
    // length: an older sample reads as zero, as it would from a cleared line.
    int32_t written = 0;
    double loopLow[2] {};
    double prevDelay = -1.0;
    double prevFeedback = 0.0;
    double prevLoopCoef = 1.0;
    double prevNorm = 1.0;
    double prevMix = 0.0;
    float cachedTune = -1.0f;
    float cachedFeedback = -1.0f;
    float cachedDamping = -1.0f;
    float cachedKey = -1.0f;
    double cachedPitch = -1e9;
    double cachedRate = 0.0;
    double delay = 4.0;
    double feedback = 0.0;
    double loopCoef = 1.0;
    double norm = 1.0;
    double dampingFactor = 1.0;
    float cachedDampingKnob = -1.0f;
    LevelMatch levelMatch;

    // The block being filtered: its delay line reads and ramps, for every run of it.
    struct Block
    {
        int count = 0, channels = 1, lineLength = 0;
        bool parallel = false, batchReads = true;
        // Whether every read of the block lies within what the lines hold since they
        // were forgotten, and what they held at the block's start.
        bool covered = true;
        int wroteBefore = 0;
        float gainStart = 1.0f, gainEnd = 1.0f;
        double delayStart = 0.0, delayEnd = 0.0, delayStep = 0.0, invCount = 1.0;
        dsp::Ramp feedback, loopCoef, norm, mix;
    };
    Block block;

    // The design of the comb for a tuned frequency f, a feedback fb and a damping factor.
    struct Design
    {
        double a, b;      // loop low-pass pole and gain
        double omega;     // 2 pi f / sampleRate
        double firstEstimate;
        double delay;     // solved, at least the minimum delay
        double norm;      // input gain for unity gain at the peak
    };
    static Design designFor (double f, double fb, double dampingFactor, double sampleRate);

    static double solveDelay (double d0, double omega, double fb, double a, double b);

    // A note start from silence and a slot reset: every state back to rest and the lines
    // forgotten rather than zeroed, so a reset costs the same at any line length.
    void reset();

    void process (const float* knobs, double keyPitch, double sampleRate, float* leftLine, float* rightLine,
                  int lineLength, float* left, float* right, int count, float gainStart, float gainEnd,
                  bool parallel, int channels);

    // The same with every delayed sample read inline, one at a time: the plain form that
    // the batch reads of process must match.
    void processSampleBySample (const float* knobs, double keyPitch, double sampleRate, float* leftLine,
                                float* rightLine, int lineLength, float* left, float* right, int count,
                                float gainStart, float gainEnd, bool parallel, int channels);

    // A block in parts, as GobmouthFormant's; every run is given the block's lines.
    void beginBlock (const float* knobs, double keyPitch, double sampleRate, int lineLength, int count, float gainStart,
                     float gainEnd, bool parallel, int channels, bool batchReads = true);
    void run (float* leftLine, float* rightLine, float* left, float* right, int first, int end);
    void finishBlock();
};

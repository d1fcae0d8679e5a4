#pragma once

#include "DspTables.h"
#include "EngineRandom.h"

#include <complex>
#include <cstdint>
#include <vector>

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

// The unison copies' places in the stereo field, for each copy count 1..kMaxUnison:
// spread evenly over 80 % of the field, with an equal-power pan and a gain that keeps
// the sum of the copies at one copy's loudness. Built once per process.
struct UnisonPan
{
    float left[kMaxUnison] {};
    float right[kMaxUnison] {};
};
const UnisonPan& unisonPan (int copies);

// GRUBWELL's copies' frequency ratios for a copy count and a detune in cents, kept for
// the last pair asked for: the voices of a slot ask for the same pair (unless a route
// moves the detune per voice) and read the ratios rather than work them out again.
struct UnisonDetune
{
    int copies = 0;
    double cents = -1.0;
    double ratios[kMaxUnison] {};

    const double* ratiosFor (int copyCount, double detuneCents);
};

// A mono source's level and slot gain over a block: the level knob ramps from where the
// last block left it, or from the knob itself after a reset (when last is negative).
struct MonoLevelRamp
{
    float from = 0.0f, now = 0.0f, gainStart = 1.0f, gainEnd = 1.0f;

    // Starts a block at the knob's level and moves last on to it. Returns the source's
    // level estimate: the mean square at the block's end of a signal spread evenly
    // between plus and minus the level.
    double begin (float knob, float& last, float slotGainStart, float slotGainEnd)
    {
        now = knob;
        from = last < 0.0f ? knob : last;
        last = knob;
        gainStart = slotGainStart;
        gainEnd = slotGainEnd;
        const double levelAtEnd = (double) now * gainEnd;
        return levelAtEnd * levelAtEnd / 3.0;
    }
};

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
    // The tuning and spread knobs' real values, mapped again only when a position
    // moves: most blocks play with them at rest.
    bool knobsMapped = false;
    float mappedPositions[5] {};
    double mappedWidth = 0.0;
    int mappedCopies = 1;
    double mappedDetune = 0.0;
    double mappedOctave = 0.0;
    double mappedFine = 0.0;

    // The block being rendered: what beginBlock worked out, for every run of it.
    struct Block
    {
        int count = 0;
        int copies = 1;
        double pulseWidth = 0.0, pulseOffset = 0.0;
        double sawWeight = 0.0, pulseWeight = 0.0, triWeight = 0.0;
        bool centred = false;
        bool withSub = false;
        float sub = 0.0f, subFrom = 0.0f;
        float outputLevel = 0.0f, levelFrom = 0.0f;
        float normaliser = 1.0f, normFrom = 1.0f;
        float gainStart = 1.0f, gainEnd = 1.0f, inverseCount = 1.0f;
        double subSine = 0.0, subCosine = 1.0;
    };
    Block block;

    // A copy's straight-line span that a run stopped inside: samples left, samples
    // drawn, its length, start value and slope, so the next run draws on exactly.
    struct OpenSpan
    {
        int left = 0, drawn = 0, length = 0;
        float start = 0.0f, slope = 0.0f;
    };
    OpenSpan openSpans[kMaxUnison] {};
    alignas (16) float scratchLeft[kMaxRenderSamples] {};
    alignas (16) float scratchRight[kMaxRenderSamples] {};

    // Adds count samples (1..32) into left and right; true when the copies spread the
    // signal across the two channels. The same as beginBlock, then run over the block.
    bool render (const float* knobs, double pitch, double sampleRate,
                 float* left, float* right, int count, float gainStart, float gainEnd);

    // A block of count samples in parts: beginBlock works out the block (true when the
    // copies spread the signal), then each run adds samples first..end - 1 of it, the
    // runs in order and together covering the block: the result is render's, to the bit.
    // detune holds the slot's detune ratios, shared by its voices.
    bool beginBlock (const float* knobs, double pitch, double sampleRate, int count, float gainStart, float gainEnd,
                     UnisonDetune& detune);
    void run (float* left, float* right, int first, int end);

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

//==============================================================================
// MOTHPANE: a wavetable oscillator over the process-wide bank, with up to seven
// unison copies, a morph through the table's frames, three warps of the reading and
// a one-block crossfade whenever the band-limited level changes.
struct MothpaneOsc
{
    static constexpr int kCopies = kMaxUnison;

    double phases[kCopies] {};
    int32_t bankLevel = -1;
    float previousNormaliser = -1.0f;
    float previousPosition = -1.0f;
    float previousAmount = -1.0f;
    float previousLevelGain = -1.0f;
    double meanSquare = 0.0;
    double cachedPitch = -1e9;
    double cachedSampleRate = 0.0;
    double frequency = 0.0;
    int32_t cachedUnison = 0;
    double increments[kCopies] {};
    double ratios[kCopies] {};
    float leftGains[kCopies] {};
    float rightGains[kCopies] {};

    enum class Warp { none, bend, mirror, sync };

    // The block being rendered: what beginBlock worked out, for every run of it.
    struct Block
    {
        int count = 0;
        int copies = 1;
        Warp readMode = Warp::none;
        bool twoFrames = false;
        bool fourCopyLoops = true;
        int levelNext = 0, levelPrevious = 0;
        int waveA = 0, waveB = 0;
        float morphFrom = 0.0f, morphTo = 0.0f;
        float amountFrom = 0.0f, amountNow = 0.0f;
        float normFrom = 1.0f, normaliser = 1.0f;
        float levelFrom = 0.0f, levelNow = 0.0f;
        float gainStart = 1.0f, gainEnd = 1.0f;
    };
    Block block;
    // In a block that crossfades levels, where each copy's reading of the previous
    // level has got to.
    double fadingPhases[kCopies] {};

    // Adds count samples (1..32) into left and right; true when more than one copy
    // spreads the signal across the channels. The same as beginBlock, then run over
    // the block.
    bool render (const float* knobs, double pitch, double sampleRate,
                 float* left, float* right, int count, float gainStart, float gainEnd);

    // The same block with every copy read on its own: the form the four-copy loops
    // of render must reproduce exactly.
    bool renderOneCopyAtATime (const float* knobs, double pitch, double sampleRate,
                               float* left, float* right, int count, float gainStart, float gainEnd);

    // A block of count samples in parts, as GrubwellOsc's: the runs in order and
    // together covering the block give render's samples to the bit.
    bool beginBlock (const float* knobs, double pitch, double sampleRate, int count, float gainStart, float gainEnd,
                     bool fourCopyLoops = true);
    void run (float* left, float* right, int first, int end);

    // A voice starting from silence: copies at random phases drawn from the note
    // generator when the Unison knob asks for more than one, else all at 0.
    void resetForVoiceStart (uint32_t& noteRandomState, float unisonKnob);

    // A module entering the slot: every copy at phase 0, nothing carried over.
    void resetForSlot();

    static int unisonCount (float unisonKnob);
};

//==============================================================================
// SPROCKLE: a sine carrier phase-modulated by a sine at a fixed ratio, with
// modulator self-feedback and a decaying index, both held below a sideband ceiling.
struct FmTables
{
    static constexpr int kSineSize = 4096;
    static constexpr int kFeedbackLimitSize = 512;

    float sine[kSineSize + 1] {};                 // one cycle; the last entry repeats the first
    double feedbackLimit[kFeedbackLimitSize] {};  // feedback gain limit by sideband headroom
};

const FmTables& fmTables();

struct SprockleOsc
{
    static constexpr int kRatioCount = 16;
    static const double kRatios[kRatioCount];

    double carrierPhase = 0.0;
    double modPhase = 0.0;
    float modOut1 = 0.0f;
    float modOut2 = 0.0f;
    double indexEnv = 1.0;
    double prevIndex = -1.0;
    double prevFeedback = -1.0;
    float prevLevel = -1.0f;
    double cachedPitch = -1e9;
    double cachedFreq = 0.0;
    double cachedDecayMs = -1.0;
    double cachedRate = 0.0;
    double decayFactor = 1.0;
    int32_t cachedCount = 0;
    double levelEstimate = 0.0;

    // The block being rendered: its length, increments and ramps, for every run of it.
    struct Block
    {
        int count = 0;
        double incC = 0.0, incM = 0.0;
        double indexFrom = 0.0, indexTo = 0.0, feedbackFrom = 0.0, feedbackTo = 0.0;
        MonoLevelRamp level;
    };
    Block block;

    // Adds the same count samples (1..32) into both buffers; always false (mono). The
    // same as beginBlock, then run over the block.
    bool render (const float* knobs, double pitch, double sampleRate,
                 float* left, float* right, int count, float gainStart, float gainEnd);

    // A block of count samples in parts, as GrubwellOsc's.
    bool beginBlock (const float* knobs, double pitch, double sampleRate, int count, float gainStart, float gainEnd);
    void run (float* left, float* right, int first, int end);

    // The same block as render through the loop that feeds the modulator back, whatever
    // the Feedback: the form run's loop for blocks without feedback must reproduce exactly.
    bool renderThroughFeedbackLoop (const float* knobs, double pitch, double sampleRate,
                                    float* left, float* right, int count, float gainStart, float gainEnd);

    // Every note start, a retrigger included: the index decays afresh.
    void restartIndex() { indexEnv = 1.0; }

    // A start from silence or a module entering the slot: phases and the
    // modulator's memory cleared, no block ramp carried over.
    void resetForSilence();

private:
    // The run's samples, with the modulator's feedback or, when the block has none,
    // without it.
    template <bool feedback>
    void runSamples (float* left, float* right, int first, int end);
};

//==============================================================================
// TWANGERY: a waveguide string one period long, closed by a damping low-pass, a
// fractional-delay allpass and a loop gain from the decay time; plucked with one
// period of noise whose lowest harmonics take their expected strength, or bowed or
// blown while the gate is held; a three-resonance wooden body blended in.
struct TwangeryString
{
    static constexpr int kCorrectedHarmonics = 6;
    static constexpr int kBodyFilters = 3;

    int32_t writeIndex = 0;
    // Samples written into the line since it was last forgotten, at most its length: an
    // older sample reads as zero, as it would from a cleared line.
    int32_t written = 0;
    int32_t delayInt = 0;
    double prevAllpassCoef = 0.0;
    double prevLoopGain = 0.0;
    bool hasPrev = false;
    double lowpassState = 0.0;
    double allpassIn = 0.0;
    double allpassOut = 0.0;
    double noiseLowpass = 0.0;
    double exciteEnv = 0.0;
    int32_t burstLeft = 0;
    int32_t harmonicCount = 0;
    bool pluckPending = false;
    double burstCorrRe[kCorrectedHarmonics] {};
    double burstCorrIm[kCorrectedHarmonics] {};
    double harmonicCos[kCorrectedHarmonics] {};
    double harmonicSin[kCorrectedHarmonics] {};
    double phasorRe[kCorrectedHarmonics] {};
    double phasorIm[kCorrectedHarmonics] {};
    double bodyIc1[kBodyFilters] {};
    double bodyIc2[kBodyFilters] {};
    uint32_t noiseState = engine_random::kDefaultSeed;
    double cachedPitch = -1e9;
    double period = 0.0;
    double allpassCoef = 0.0;
    double loopGain = 0.0;
    double bowLoopGain = 0.0;
    double prevBowLoopGain = 0.0;
    double loopPole = 0.0;
    double exciteCoef = 1.0;
    double noiseGain = 1.0;
    double bowInject = 0.0;
    // The design's knob and rate inputs as last seen, and the parts of the design that
    // depend only on them, kept while they stay bit for bit as they are: a pitch that moves
    // every block (vibrato, drift) then redesigns without them.
    struct KnobTerms
    {
        float damping = -1.0f, brightness = -1.0f, decay = -1.0f;
        double rate = 0.0;
        double dampingOctaves = 0.0, brightOctaves = 0.0, t60 = 0.0, bandTop = 0.0;
    } knobTerms;
    double bodyA1[kBodyFilters] { 1.0, 1.0, 1.0 };
    double bodyA2[kBodyFilters] {};
    double bodyA3[kBodyFilters] {};
    double bodyDamp[kBodyFilters] {};
    double bodyRate = 0.0;
    float prevLevel = -1.0f;
    float prevBody = -1.0f;
    // The Body angle last turned into its sine and cosine, and the excitation
    // envelope's coefficients with the rate they are for: kept, as most blocks repeat them.
    double bodyAngle = 0.0, bodySin = 0.0, bodyCos = 1.0;
    double envelopeRate = 0.0, attackCoef = 0.0, releaseCoef = 0.0;
    double levelEstimate = 0.0;

    // The block being rendered: what beginBlock worked out, for every run of it (a
    // count of 0: a block with no line, which renders nothing).
    struct Block
    {
        int count = 0;
        int lineLength = 0;
        int unwrittenReads = 0;
        double allpassFrom = 0.0, loopFrom = 0.0, bowFrom = 0.0;
        double envCoef = 0.0, envTarget = 0.0, inject = 0.0, breath = 0.0;
        bool sustained = false;
        bool bodySounds = false, bodyMoves = false;
        double sinFrom = 0.0, sinTo = 0.0, cosFrom = 1.0, cosTo = 1.0;
        MonoLevelRamp level;
    };
    Block block;
    int32_t readIndex = 0;

    // Adds the same count samples (1..32) into both buffers; always false (mono).
    // line is this voice's and slot's delay line of lineLength samples, or null
    // while the engine has none, when nothing is rendered. The same as beginBlock,
    // then run over the block.
    bool render (const float* knobs, double pitch, double sampleRate, float* line, int lineLength, bool gate,
                 float* left, float* right, int count, float gainStart, float gainEnd);

    // A block of count samples in parts, as GrubwellOsc's; every run is given the
    // block's line.
    bool beginBlock (const float* knobs, double pitch, double sampleRate, const float* line, int lineLength, bool gate,
                     int count, float gainStart, float gainEnd);
    void run (float* line, float* left, float* right, int first, int end);

    // Prepares the harmonic correction of a burst of burstLeft samples.
    void preparePluckBurst (double exciteCoefficient, double rawNoiseGain);

    // A start from silence or a module entering the slot: the line forgotten (rather
    // than zeroed, so a chord of strings starts without clearing their lines) and the
    // string at rest, every coefficient recomputed at the next block.
    void resetForSilence();

    // Every note start: a fresh noise sequence and a pluck at the next block.
    void seed (uint32_t seedValue);
};

//==============================================================================
// SOOTBIN: noise coloured from brown through white to violet, blended over a quarter
// circle into a band-pass resonance at the note, with a compensation that keeps
// every Colour and Resonance at the same K-weighted loudness, and crackle on top.
struct SootbinTables
{
    static constexpr int kColourSteps = 128;       // colourGain holds kColourSteps + 1 entries
    static constexpr int kCurveSteps = 2048;       // weightCurve spans 0..pi in this many steps
    static constexpr int kResonanceColumns = 65;   // Q = 2^(j / 8), 1 to 256
    static constexpr int kGridValues = 5;          // per grid point: Sb, Sw, Sv, Xb, Xv
    static constexpr int kAntiAliasSections = 4;

    double colourGain[kColourSteps + 1] {};
    double weightCurve[kCurveSteps + 1] {};
    double sampleRate = 0.0;
    double colourLeak = 0.0;
    double brownGain = 1.0;
    int32_t rateFactor = 1;
    bool highRate = false;
    double antiAliasWarp = 1.0;
    double antiAliasA1[kAntiAliasSections] { 1.0, 1.0, 1.0, 1.0 };
    double antiAliasA2[kAntiAliasSections] {};
    double antiAliasA3[kAntiAliasSections] {};
    std::vector<double> resonanceGrid;
    int32_t resonanceRows = 0;
    double baseOctave = 0.0;

    // The tables of a rate, built once per process and rate on first use (prepare
    // calls it, never the audio thread; engines preparing on several threads at once
    // wait for one build) and shared by every engine at that rate. They live as long
    // as the process.
    static const SootbinTables& forRate (double rate);

    // The empty tables of an engine not yet prepared: silence.
    static const SootbinTables& unprepared();

    // Rebuilds every table for a rate (allocates: prepareToPlay only). Each point
    // of the spectrum is worked out once and used by every colour and grid column
    // that reads it; the results are those of preparePointByPoint to the bit.
    void prepare (double rate);

    // The same tables built as the formulas read, every colour and grid entry
    // evaluating its own points: the plain form that prepare reproduces.
    void preparePointByPoint (double rate);

    // Weighted power of the colour-filtered noise through the resonance band-pass
    // at frequency Hz, from the grid; 0 while the grid is not built.
    double lookup (double colour, double frequency, double resonance) const;

    // The colour filter's squared magnitude at an angular frequency of this rate,
    // and its brown and violet parts there.
    double colourResponse (double colour, double omega) const;
    std::complex<double> brownPart (double omega) const;
    std::complex<double> violetPart (double omega) const;

    // The weighted power of the colour's filter below 22050 Hz; for every colour step
    // at once (j / kColourSteps), with each point worked out once.
    double colourLoudness (double colour) const;
    void colourLoudnessSharingPoints (double* loudness) const;

    // The rate's terms and the colour gains, point by point (build) or with each
    // point worked out once (buildSharingPoints).
    void build (double rate);
    void buildSharingPoints (double rate);
    double weightAt (double omega) const;
    // The five loudness integrals of one grid point, added into out.
    void integrateEntry (double omega0, double q, double* out) const;
    void integrateTail (double from, double to, double b, double q, double* out) const;

    // What one point of the spectrum adds to the five integrals, per unit weight:
    // |brown|^2, 1, |violet|^2, Re brown, Re violet.
    struct GridTerms
    {
        double brownPower, violetPower, brownReal, violetReal;
    };
    GridTerms gridTermsAt (double omega) const;
    static void addGridTerms (const GridTerms& terms, double weight, double* out);
    void addGridTerms (double omega, double weight, double* out) const;

private:
    void setRateTerms (double rate);
    void setAntiAlias (double rate);
    // The colour gains matched to the reference rate's loudness, from that rate's
    // gains and loudness per colour step.
    void matchReferenceLoudness (const double* referenceGain, const double* referenceLoudness,
                                 const double* loudnessHere);
    void sizeGrid (double rate);
    void fillGridSharingPoints (double rate);
};

struct SootbinNoise
{
    static constexpr int kHistory = 4;
    static constexpr int kAntiAliasSections = SootbinTables::kAntiAliasSections;

    uint32_t whiteState = engine_random::kDefaultSeed;
    uint32_t crackleState = engine_random::kDefaultSeed;
    double brownState = 0.0;
    double history[kHistory] {};
    double bandIc1 = 0.0;
    double bandIc2 = 0.0;
    double click = 0.0;
    double antiAliasIc1[kAntiAliasSections] {};
    double antiAliasIc2[kAntiAliasSections] {};
    double prevGain = -1.0;
    double prevCos = 0.0;
    double prevSin = 0.0;
    double prevComp = 0.0;
    double prevA1 = 1.0;
    double prevA2 = 0.0;
    double prevA3 = 0.0;
    double prevDamp = 1.0;
    float cachedColour = -1.0f;
    float cachedTune = -1.0f;
    float cachedResonance = -1.0f;
    double cachedPitch = -1e9;
    double cachedRate = 0.0;
    double gain = 1.0;
    double blendCos = 1.0;
    double blendSin = 0.0;
    double comp = 0.0;
    double damp = 1.0;
    double a1 = 1.0;
    double a2 = 0.0;
    double a3 = 0.0;
    float prevLevel = -1.0f;
    double levelEstimate = 0.0;

    // The block being rendered: its straight lines and weights, for every run of it.
    struct Block
    {
        int count = 0;
        dsp::Ramp gain, cos, sin, comp, damp, a1, a2, a3;
        double brownWeight = 0.0, flatWeight = 0.0, violetWeight = 0.0, leak = 0.0, density = 0.0;
        int lag = 1;
        bool resonant = false;
        MonoLevelRamp level;
        const SootbinTables* tables = nullptr;
    };
    Block block;

    // Adds the same count samples (1..32) into both buffers; always false (mono). The
    // same as beginBlock, then run over the block.
    bool render (const float* knobs, double pitch, double sampleRate, const SootbinTables& tables,
                 float* left, float* right, int count, float gainStart, float gainEnd);

    // A block of count samples in parts, as GrubwellOsc's; the tables stay those of the block.
    bool beginBlock (const float* knobs, double pitch, double sampleRate, const SootbinTables& tables, int count,
                     float gainStart, float gainEnd);
    void run (float* left, float* right, int first, int end);

    // A start from silence or a module entering the slot: filters and histories
    // cleared, coefficients recomputed, no ramp at the next block.
    void resetForSilence();

    // Every note start: both generators from the voice's seed.
    void seed (uint32_t seedValue);

    // The compensation gain that keeps cos t x noise + sin t x y x band-pass(noise)
    // at the power of the plain noise, for a band-passed power P.
    static double compensation (double cosTheta, double sinTheta, double power);
};

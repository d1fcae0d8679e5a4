#pragma once

#include <cstdint>
#include <vector>

// The effect family: PADDLEWAKE chorus, DRIPPLE delay and CAVEPUDDING reverb. The engine
// holds one instance of each per effect slot; prepareToPlay sizes their lines (the
// delay's only where its slot holds the delay: see DelayLineExchange), the control
// block updates the running one once per 32-sample block and every render run
// processes the mix buses through it in place, crossfaded by the slot gain.
//
// Everything here runs on the audio thread except the prepares, the only places that
// allocate or free.

//==============================================================================
// Delay line reads

// Four-point Catmull-Rom interpolation between b and c at fraction f, a and d being the
// samples before b and after c. Computed in double, rounded to the lines' float.
inline float catmullRom (double a, double b, double c, double d, double f) noexcept
{
    return (float) (b + f * ((c - a) * 0.5
                             + f * ((a - 2.5 * b + 2.0 * c - d * 0.5)
                                    + f * (1.5 * (b - c) + (d - a) * 0.5))));
}

// The four samples a cubic read at a position in 0 .. length of a circular line uses,
// indices wrapped, and the fraction between the middle two.
struct CubicTaps
{
    int before, at, next, afterNext;
    double fraction;

    CubicTaps (int length, double position) noexcept
    {
        at = (int) position;
        fraction = position - at;

        if (at >= length) // a position a rounding error below 0 that wrapped onto length
            at -= length;

        before = (at == 0 ? length : at) - 1;
        next = at + 1 < length ? at + 1 : at + 1 - length;
        afterNext = at + 2 < length ? at + 2 : at + 2 - length;
    }
};

inline float readCubic (const float* line, int length, double position) noexcept
{
    const CubicTaps t (length, position);
    return catmullRom (line[t.before], line[t.at], line[t.next], line[t.afterNext], t.fraction);
}

// The same read of a line that has been cleared only lazily: of the samples before the
// write position, only the `recent` newest were written since the last clear, and all
// older ones read as zero. A select, not a multiply, so stale NaNs stay unseen.
inline float readCubicRecent (const float* line, int length, double position,
                              int writePosition, int recent) noexcept
{
    const CubicTaps t (length, position);

    // The four taps are age + 1 down to age - 2 samples old.
    int age = writePosition - t.at;
    if (age <= 0)
        age += length;

    if (age - 2 > recent)
        return 0.0f;

    auto tap = [&] (int index, int tapAge) { return tapAge <= recent ? (double) line[index] : 0.0; };
    return catmullRom (tap (t.before, age + 1), tap (t.at, age), tap (t.next, age - 1), tap (t.afterNext, age - 2),
                       t.fraction);
}

// Samples written into a set of equal circular lines since they were last cleared.
// Clearing only forgets: until a line has been written all round again, its older
// samples read as zero (readCubicRecent), so a slot reset never zeroes megabytes of
// line inside one audio block, and the audio is the same as after a real clear.
struct LineHistory
{
    int length = 0;
    int written = 0; // at most length

    bool isWhole() const noexcept { return written >= length; }
    // Whether a read at up to this many samples of delay (before the write position)
    // reaches only samples written since the last clear.
    bool covers (double deepestDelay) const noexcept { return isWhole() || deepestDelay + 1.0 <= written; }
    void forget() noexcept { written = 0; }
    void wrote (int count) noexcept { written = written + count < length ? written + count : length; }

    // The write position passes count samples without writing them (a silent run): they
    // must read as zero, so while the lines are not yet whole they are zeroed for real.
    void passSilently (float* const* lines, int numLines, int& writePosition, int count) noexcept;
};

// How a run reads its lines. In most runs every read lands far from both ends of its
// line after one and the same wrap, so the four taps of each read sit side by side
// (sameWrap); runs that cross an end wrap each read and each tap on its own (wrapping);
// runs after a lazy clear also hide the forgotten samples (partlyCleared). Where they
// apply, all three read the same values and give the same bits.
enum class LineReads { sameWrap, wrapping, partlyCleared };

// One read of a line, `position` samples into it and at most one length before its
// start, as a run of the given kind reads it. `wraps` holds the run's one wrap per line
// (read only in sameWrap runs); writePosition and recent are the lazy clear's.
template <LineReads reads>
inline float readLine (const float* line, int length, double position, const double* wraps, int lineIndex,
                       int writePosition, int recent) noexcept
{
    if constexpr (reads == LineReads::sameWrap)
    {
        position += wraps[lineIndex];
        const int at = (int) position;
        const float* taps = line + at;
        return catmullRom (taps[-1], taps[0], taps[1], taps[2], position - at);
    }
    else
    {
        if (position < 0.0)
            position += length;

        if constexpr (reads == LineReads::partlyCleared)
            return readCubicRecent (line, length, position, writePosition, recent);
        else
            return readCubic (line, length, position);
    }
}

// Whether all reads of a run take the same wrap, and which: the read positions (before
// wrapping) ramp linearly from first to last, and each must land, after adding wrap
// (the line length, 0 or minus the line length), a sample clear of the line's ends
// beyond the cubic read's reach; that sample of margin covers the rounding of the ramp
// and keeps every unwrapped position clear of the points where the wrap would change.
// The write position must not wrap inside the run either.
inline bool readsShareOneWrap (double first, double last, int writeStart, int count, int length, double& wrap) noexcept
{
    if (writeStart + count > length)
        return false;

    wrap = first < 0.0 ? (double) length : (first >= length ? -(double) length : 0.0);
    const double a = first + wrap, b = last + wrap;
    return (a < b ? a : b) >= 2.0 && (a < b ? b : a) < length - 4.0;
}

// An equal-power crossfade across one block between the dry signal (cosine law) and the
// wet one (sine law, scaled).
struct EqualPowerRamp
{
    double dryStart = 1.0, dryEnd = 1.0;
    double wetStart = 0.0, wetEnd = 0.0;
};

// The ramp from the previous Mix (or from this one when there is none yet, -1) to this
// one; previousMix takes the new value.
EqualPowerRamp equalPowerRamp (double& previousMix, double mix, double wetScale) noexcept;

//==============================================================================
// PADDLEWAKE (effect 1): two short modulated delay lines, one per channel, swept by one
// sine LFO between 7 and 11 ms, the right LFO shifted by Width, a low-pass on the wet
// copy and a dry/wet mix.
struct PaddlewakeChorus
{
    std::vector<float> leftLine, rightLine;
    int lineLength = 0;
    int writePosition = 0;
    int silentCount = 0;
    int filledCount = 0;
    double lfoPhase = 0.0;
    double toneState[2] {};
    double previousMix = -1.0;
    float cachedTone = -1.0f, cachedRate = -1.0f;
    double toneSampleRate = 0.0;
    double toneCoefficient = 1.0;
    double rate = 0.0;
    double lastPhase = -1.0;
    double lastWidth = 0.0;
    double endSine[2] {};
    double endDelay[2] { -1.0, -1.0 };
    double blockStartDelay[2] {};
    double blockDelayStep[2] {};
    double blockMixStart = 0.0, blockMixEnd = 0.0;
    double blockToneCoefficient = 1.0;
    double fadeStart = 0.0, fadeLength = 1.0;
    double blockReciprocal = 1.0;
    int blockWritePosition = 0;
    int blockFilledCount = 0;

    void prepare (double sampleRate);
    void reset() noexcept;
    // knobs: the slot's Rate, Depth, Width, Tone and Mix, normalised and clamped.
    void update (const float* knobs, double sampleRate, int n) noexcept;
    void process (float* left, float* right, int offset, int count, float gainStart, float gainEnd) noexcept;

private:
    // The wet copy of channel c mixed into io; filled when the lines have been written
    // all round, so the fade-in is 1 throughout.
    template <LineReads reads, bool filled>
    void wetChannel (int c, float* io, int offset, int count, float gainStart, float gainEnd, double wrap) noexcept;
};

//==============================================================================
// DRIPPLE (effect 2): a stereo tape delay of up to 2 s, free or synced, whose time glides
// when changed, wobbled by wow and flutter, with a feedback path through a darkening
// low-pass, a low cut and a soft limiter, and an equal-power dry/wet mix.
struct DrippleParams
{
    double time = 500.0;         // ms
    double feedback = 0.0;       // loop gain before filtering
    double tone = 18000.0;       // Hz
    double lowCut = 90.0;        // Hz
    double wowDepth = 0.0;       // ms
    double flutterDepth = 0.0;   // ms
    double wowRate = 0.55;       // Hz
    double flutterRate = 6.3;    // Hz
    double rightOffset = 0.25;   // cycle by which the right channel's wobble leads
    double mix = 0.0;
};

struct DrippleDelay
{
    std::vector<float> leftLine, rightLine;
    int lineLength = 0;
    int writePosition = 0;
    double sampleRate = 48000.0;
    double currentDelay = -1.0;
    double wowPhase = 0.0, flutterPhase = 0.0;
    double toneState[2] {};
    double lowCutInput[2] {};
    double lowCutOutput[2] {};
    int64_t silentCount = 0;
    bool clean = true;
    double blockStartDelay[2] {};
    double blockDelayStep[2] {};
    double feedbackStart = 0.0, feedbackEnd = 0.0;
    double toneStart = 0.0, toneEnd = 0.0;
    double lowCutCoefficient = 0.0;
    EqualPowerRamp mixRamp;
    double blockReciprocal = 1.0;
    double previousFeedback = -1.0, previousTone = -1.0, previousMix = -1.0;
    LineHistory history;
    // The wow and flutter phases at the end of the last update (before their wrap; -1
    // none), with the right channel's offset then, and the sines taken there per
    // channel: a block that starts on such a phase starts on that sine.
    double wowEndPhase = -1.0, flutterEndPhase = -1.0, wobbleOffset = 0.0;
    double wowEndSines[2] {}, flutterEndSines[2] {};
    // Coefficients kept with the values they were computed from (cleared by prepare):
    // the glide factor for a block length, the tone and low-cut poles for their corners.
    int glideBlockLength = 0;
    double glideFactor = 0.0;
    double toneCornerHz = -1.0, toneCoefficient = 0.0;
    double lowCutCornerHz = -1.0;

    // The parameters for one update from the slot's six knobs (normalised, clamped) and
    // the tempo in beats per minute.
    static DrippleParams makeParams (const float* knobs, double tempo) noexcept;
    // The delay time in ms of Sync choice 1..11 at a tempo above 0, halved until it fits
    // the line's 2 s.
    static double syncedTime (int syncIndex, double tempo) noexcept;

    // The length of each of the two lines at a sample rate.
    static int lineLengthFor (double sampleRate) noexcept;
    // The delay's lines at a rate, zeroed: the left line, then the right.
    static constexpr int kNumBuffers = 2;
    static void makeLines (double sampleRate, std::vector<float>* buffers);

    // Prepared with lines of its own, zeroed.
    void prepare (double sampleRate);
    // Prepared for a rate without lines: it passes the signal dry until it takes some.
    // Frees any lines it holds, so not on the audio thread.
    void prepareWithoutLines (double sampleRate);
    // Swaps zeroed lines made for the prepared rate in (makeLines' buffers), leaving the
    // empty ones in their place, or swaps them out again: neither allocates nor frees, so
    // the audio thread may do both. The delay starts afresh, as after prepare.
    void swapLines (std::vector<float>* buffers) noexcept;

    void reset() noexcept;
    void update (const DrippleParams& params, int n) noexcept;
    void process (float* left, float* right, int offset, int count, float gainStart, float gainEnd) noexcept;

private:
    // wraps: the wrap each channel's reads share, for sameWrap runs.
    template <LineReads reads>
    void processSamples (float* left, float* right, int offset, int count, float gainStart, float gainEnd,
                         const double* wraps) noexcept;
};

//==============================================================================
// CAVEPUDDING (effect 3): two allpass diffusers per channel into an eight-line feedback
// delay network, its lines slowly modulated, mixed by a Hadamard matrix, scaled for a
// T60 decay and low-passed for damping, with an equal-power dry/wet mix.
struct CavepuddingParams
{
    double size = 0.5;     // 0..1
    double decay = 2.0;    // T60 in seconds
    double damping = 0.4;  // 0..1
    double mix = 0.0;      // 0..1
};

struct CavepuddingReverb
{
    static constexpr int kNumLines = 8;
    static constexpr int kNumDiffusers = 4;

    std::vector<float> lines[kNumLines];
    std::vector<float> diffusers[kNumDiffusers];
    int lineCapacity = 0;
    int writePosition = 0;
    int diffuserLengths[kNumDiffusers] {};
    int diffuserPositions[kNumDiffusers] {};
    double dampingStates[kNumLines] {};
    double modulationPhases[kNumLines] {};
    double sampleRate = 48000.0;
    int64_t silentCount = 0;
    bool clean = true;
    double blockStartDelay[kNumLines] {};
    double blockDelayStep[kNumLines] {};
    double lineGains[kNumLines] {};
    EqualPowerRamp mixRamp;
    double blockReciprocal = 1.0;
    double previousSizeScale = -1.0, previousMix = -1.0;
    double lineLengths[kNumLines] { -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0 };
    double dampingCoefficients[kNumLines] {};
    double previousLineGains[kNumLines] {};
    double previousDampingCoefficients[kNumLines] {};
    bool decayOrDampingChanged = false;
    double cachedDecay = -1.0, cachedDampingFactor = -1.0;
    double lineLengthTargets[kNumLines] {};
    double interpolationRatio = 1.0;
    LineHistory history;
    // The Decay knob the decay time below was mapped from; kept across resets, since it
    // only saves recomputing a pure function of the knob.
    float cachedDecayKnob = -1.0f;
    double decaySeconds = 2.0;
    // Each line's modulation phase at the end of the last update (before its wrap; -1
    // none) and its sine: the next block starts on that phase unless it wrapped, and
    // then its starting sine is that one.
    double modulationEndPhases[kNumLines] { -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0 };
    double modulationEndSines[kNumLines] {};

    // The parameters for one update from the slot's four knobs (normalised, clamped).
    CavepuddingParams makeParams (const float* knobs) noexcept;

    // The lengths of the lines and of diffuser d at a rate.
    static int lineCapacityFor (double rate) noexcept;
    static int diffuserLengthFor (double rate, int d) noexcept;
    // The reverb's lines at a rate, zeroed: kNumLines lines, then kNumDiffusers diffusers.
    static constexpr int kNumBuffers = kNumLines + kNumDiffusers;
    static void makeLines (double rate, std::vector<float>* buffers);

    // Prepares with lines of its own (a reverb used alone).
    void prepare (double sampleRate);
    // Prepares without lines: until swapLines gives it some the reverb passes its input
    // untouched.
    void prepareWithoutLines (double sampleRate);
    // Swaps zeroed lines made for the prepared rate in (makeLines' buffers), leaving the
    // empty ones in their place, or swaps them out again; the reverb is reset. Never
    // allocates.
    void swapLines (std::vector<float>* buffers) noexcept;
    void reset() noexcept;
    void update (const CavepuddingParams& params, int n) noexcept;
    void process (float* left, float* right, int offset, int count, float gainStart, float gainEnd) noexcept;

    // Mean power response of the cubic read over the fractions at w radians per sample.
    static double interpolatorPower (double w) noexcept;

private:
    double dampingCoefficient (double endDelay, double decay, double dampingFactor) const noexcept;
    void clearLines() noexcept;

    // wraps: the wrap each line's reads share, for sameWrap runs.
    template <LineReads reads, bool decayOrDampingFades>
    void processSamples (float* left, float* right, int offset, int count, float gainStart, float gainEnd,
                         const double* wraps) noexcept;
};

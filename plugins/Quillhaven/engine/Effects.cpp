#include "Effects.h"

#include "ModuleCatalogue.h"
#include "DspConstants.h"
#include "Simd.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    constexpr double kHalfPi = 0.5 * kPi;

    // A one-pole tone filter cannot be set above this fraction of the sample rate: past
    // it the coefficient saturates and the corner stops moving.
    constexpr double kToneCeiling = 0.45;

    // The three effects' catalogue entries, looked up once when the library loads (the
    // catalogue is a constant table), never on the audio thread.
    const ModuleSpec* const kSpecs[] { findModule (ModuleFamily::effect, modules::kPaddlewake),
                                       findModule (ModuleFamily::effect, modules::kDripple),
                                       findModule (ModuleFamily::effect, modules::kCavepudding) };

    const KnobSpec& effectKnob (int module, int knob) noexcept
    {
        return kSpecs[module - modules::kPaddlewake]->knobs[knob];
    }

    // Exact comparison for caches: a NaN on either side counts as a change.
    bool differs (double a, double b) noexcept { return ! (a == b); }

    double wrapPhase (double phase) noexcept { return phase - std::floor (phase); }

    double samplesFromMs (double ms, double sampleRate) noexcept { return ms * 0.001 * sampleRate; }

    // Every line is longer than its longest delay by this much: the cubic read's reach.
    constexpr int kLinePadding = 4;

    int lineLengthFor (double sampleRate, double ms)
    {
        return (int) std::ceil (sampleRate * ms / 1000.0) + kLinePadding;
    }

    bool isSilent (const float* left, const float* right, int count) noexcept
    {
        bool silent = true;

        for (int i = 0; i < count; ++i)
            silent = silent && left[i] == 0.0f && right[i] == 0.0f;

        return silent;
    }

    // The longest delay any of the lines reads at in a run, their delays ramping from
    // start + (u + 1) x step across the run's samples u.
    double deepestRead (const double* start, const double* step, int numLines, int offset, int count) noexcept
    {
        double deepest = 0.0;

        for (int l = 0; l < numLines; ++l)
            deepest = std::max ({ deepest, start[l] + (offset + 1) * step[l], start[l] + (offset + count) * step[l] });

        return deepest;
    }

    // Echoes and reverb tails below this count as gone.
    constexpr double kSilenceThreshold = 1e-7;

    // A cubic read at a delay of d samples reaches samples written from d + 1 to d - 2
    // samples ago, so 3 is the shortest delay that reads only what is already written;
    // the longest keeps one cubic reach short of wrapping round the line.
    constexpr double kShortestReadDelay = 3.0;

    // A block's read delay held inside the line. Valid settings never reach either bound;
    // a NaN from a NaN knob lands on the shortest, so a bad value can spoil the sound
    // (the engine silences and resets on that) but never send a read outside the line.
    double readableDelay (double delay, int lineLength) noexcept
    {
        const double longest = lineLength - kLinePadding;
        return delay >= kShortestReadDelay ? (delay <= longest ? delay : longest) : kShortestReadDelay;
    }
}

EqualPowerRamp equalPowerRamp (double& previousMix, double mix, double wetScale) noexcept
{
    const double startAngle = (previousMix < 0.0 ? mix : previousMix) * kHalfPi;
    const double endAngle = mix * kHalfPi;
    previousMix = mix;
    return { std::cos (startAngle), std::cos (endAngle),
             wetScale * std::sin (startAngle), wetScale * std::sin (endAngle) };
}

void LineHistory::passSilently (float* const* lines, int numLines, int& writePosition, int count) noexcept
{
    if (! isWhole())
    {
        const int first = std::min (count, length - writePosition);

        for (int l = 0; l < numLines; ++l)
        {
            std::fill (lines[l] + writePosition, lines[l] + writePosition + first, 0.0f);
            std::fill (lines[l], lines[l] + (count - first), 0.0f);
        }

        wrote (count);
    }

    writePosition = (writePosition + count) % length;
}

//==============================================================================
namespace
{
    // The chorus lines hold 40 ms, well past the deepest sweep (11 ms).
    constexpr double kChorusLineMs = 40.0;
    constexpr double kChorusBaseDelayMs = 7.0;
    constexpr double kChorusDepthMs = 4.0;
    // After a reset the wet copy waits until the lines hold the deepest delay of fresh
    // input, then fades in, so it never plays the silence the lines were cleared to.
    constexpr double kChorusFadeStartMs = 11.0;
    constexpr double kChorusFadeLengthMs = 5.0;
}

void PaddlewakeChorus::prepare (double sampleRate)
{
    lineLength = lineLengthFor (sampleRate, kChorusLineMs);
    leftLine.assign ((size_t) lineLength, 0.0f);
    rightLine.assign ((size_t) lineLength, 0.0f);
    reset();
}

void PaddlewakeChorus::reset() noexcept
{
    std::fill (leftLine.begin(), leftLine.end(), 0.0f);
    std::fill (rightLine.begin(), rightLine.end(), 0.0f);
    silentCount = lineLength;
    writePosition = 0;
    filledCount = 0;
    lfoPhase = 0.0;
    toneState[0] = toneState[1] = 0.0;
    previousMix = -1.0;
    lastPhase = -1.0;
    endDelay[0] = endDelay[1] = -1.0;
}

void PaddlewakeChorus::update (const float* knobs, double sampleRate, int n) noexcept
{
    if (lineLength == 0)
        return;

    if (differs (knobs[paddlewake::rate], cachedRate))
    {
        rate = mapKnob (effectKnob (modules::kPaddlewake, paddlewake::rate), knobs[paddlewake::rate]);
        cachedRate = knobs[paddlewake::rate];
    }

    if (differs (knobs[paddlewake::tone], cachedTone) || differs (sampleRate, toneSampleRate))
    {
        const double tone = std::min (kToneCeiling * sampleRate,
                                      mapKnob (effectKnob (modules::kPaddlewake, paddlewake::tone), knobs[paddlewake::tone]));
        toneCoefficient = 1.0 - std::exp (-kTwoPi * tone / sampleRate);
        cachedTone = knobs[paddlewake::tone];
        toneSampleRate = sampleRate;
    }

    const double depth = knobs[paddlewake::depth] * kChorusDepthMs;
    const double width = knobs[paddlewake::width];
    const double offsetAngle = width * kPi;

    // A block that follows the last one on the same LFO phase picks up where it ended,
    // so the sweep has no seam at block boundaries.
    const bool continuing = lfoPhase == lastPhase;
    double startSine[2];

    if (continuing && width == lastWidth)
    {
        startSine[0] = endSine[0];
        startSine[1] = endSine[1];
    }
    else
    {
        startSine[0] = std::sin (kTwoPi * lfoPhase);
        startSine[1] = std::sin (kTwoPi * lfoPhase + offsetAngle);
    }

    const double increment = n * rate / sampleRate;
    const double endAngle = kTwoPi * (lfoPhase + increment);
    endSine[0] = std::sin (endAngle);
    endSine[1] = std::sin (endAngle + offsetAngle);
    lastWidth = width;

    auto delayFor = [&] (double sine)
    {
        return readableDelay (((0.5 * sine + 0.5) * depth + kChorusBaseDelayMs) * sampleRate / 1000.0, lineLength);
    };

    for (int c = 0; c < 2; ++c)
    {
        const double start = continuing && endDelay[c] >= 0.0 ? endDelay[c] : delayFor (startSine[c]);
        endDelay[c] = delayFor (endSine[c]);
        blockStartDelay[c] = start;
        blockDelayStep[c] = (endDelay[c] - start) / n;
    }

    const double mix = knobs[paddlewake::mix];
    blockMixStart = previousMix < 0.0 ? mix : previousMix;
    blockMixEnd = mix;
    previousMix = mix;

    fadeStart = kChorusFadeStartMs * sampleRate / 1000.0;
    fadeLength = kChorusFadeLengthMs * sampleRate / 1000.0;
    blockToneCoefficient = toneCoefficient;
    blockReciprocal = 1.0 / n;
    blockWritePosition = writePosition;
    blockFilledCount = filledCount;

    lfoPhase = wrapPhase (lfoPhase + increment);
    lastPhase = lfoPhase;
}

void PaddlewakeChorus::process (float* left, float* right, int offset, int count,
                                float gainStart, float gainEnd) noexcept
{
    if (lineLength == 0)
        return;

    // Once the lines hold nothing but silence, silent input gives silent output.
    const bool silent = isSilent (left, right, count);

    if (silent && silentCount >= lineLength)
    {
        filledCount = std::min (filledCount + count, lineLength);
        writePosition = (writePosition + count) % lineLength;
        return;
    }

    silentCount = silent ? silentCount + count : 0;

    float* const lines[2] { leftLine.data(), rightLine.data() };
    float* const channels[2] { left, right };

    for (int k = 0, w = writePosition; k < count; ++k)
    {
        lines[0][w] = left[k];
        lines[1][w] = right[k];

        if (++w == lineLength)
            w = 0;
    }

    writePosition = (writePosition + count) % lineLength;
    filledCount = std::min (filledCount + count, lineLength);

    // Once the lines have been filled all round, the fade-in stands at 1 for the whole
    // run and drops out of the product.
    const bool filled = blockFilledCount + offset >= lineLength;

    for (int c = 0; c < 2; ++c)
    {
        const double first = blockWritePosition + offset - (blockStartDelay[c] + offset * blockDelayStep[c]);
        const double last = blockWritePosition + offset + count - 1
                            - (blockStartDelay[c] + (offset + count - 1) * blockDelayStep[c]);
        // The reads ramp from the block's write position, which the run's writes never
        // pass, so only the read positions decide.
        double wrap = 0.0;
        const bool oneWrap = readsShareOneWrap (first, last, 0, count, lineLength, wrap);

        if (oneWrap && filled)
            wetChannel<LineReads::sameWrap, true> (c, channels[c], offset, count, gainStart, gainEnd, wrap);
        else if (oneWrap)
            wetChannel<LineReads::sameWrap, false> (c, channels[c], offset, count, gainStart, gainEnd, wrap);
        else if (filled)
            wetChannel<LineReads::wrapping, true> (c, channels[c], offset, count, gainStart, gainEnd, wrap);
        else
            wetChannel<LineReads::wrapping, false> (c, channels[c], offset, count, gainStart, gainEnd, wrap);
    }
}

template <LineReads reads, bool filled>
void PaddlewakeChorus::wetChannel (int c, float* io, int offset, int count, float gainStart, float gainEnd,
                                   double wrap) noexcept
{
    const float* line = c == 0 ? leftLine.data() : rightLine.data();
    const double mixSlope = blockMixEnd - blockMixStart;
    const double gainSlope = (double) gainEnd - (double) gainStart;
    double state = toneState[c];

    for (int k = 0; k < count; ++k)
    {
        const int u = offset + k;
        const double delay = blockStartDelay[c] + u * blockDelayStep[c];
        double position = blockWritePosition + u - delay;
        float wet;

        if constexpr (reads == LineReads::sameWrap)
        {
            position += wrap;
            const int at = (int) position;
            const float* taps = line + at;
            wet = catmullRom (taps[-1], taps[0], taps[1], taps[2], position - at);
        }
        else
        {
            if (position < 0.0)
                position += lineLength;
            else if (position >= lineLength)
                position -= lineLength;

            wet = readCubic (line, lineLength, position);
        }

        state += (wet - state) * blockToneCoefficient;

        const double mix = blockMixStart + mixSlope * (u + 1) * blockReciprocal;
        const double gain = gainStart + gainSlope * u * blockReciprocal;
        const double dry = io[k];

        if constexpr (filled)
        {
            io[k] = (float) (dry + gain * mix * (state - dry));
        }
        else
        {
            const double filledSamples = (double) (blockFilledCount + u);
            const double fadeIn = filledSamples >= lineLength
                                      ? 1.0
                                      : std::clamp ((filledSamples - fadeStart) / fadeLength, 0.0, 1.0);
            io[k] = (float) (dry + gain * mix * fadeIn * (state - dry));
        }
    }

    toneState[c] = state;
}

//==============================================================================
namespace
{
    constexpr double kDrippleMaxTimeMs = 2000.0;
    // Room past the longest time for the deepest wobble (2.75 ms).
    constexpr double kDrippleLineMs = 2004.75;
    // Delay changes glide with this time constant (tape speed catching up)...
    constexpr double kDrippleGlideSeconds = 0.08;
    // ...but never faster than half a sample per sample, so repeats bend rather than jump.
    constexpr double kDrippleMaxGlidePerSample = 0.5;
    constexpr double kDrippleFeedbackScale = 0.95;
    constexpr double kDrippleToneLowest = 800.0;  // Hz at Tone 0
    constexpr double kDrippleToneRange = 22.5;    // 800 Hz .. 18 kHz
    constexpr double kDrippleLowCutHz = 90.0;
    constexpr double kDrippleWowDepthMs = 2.5;
    constexpr double kDrippleFlutterDepthMs = 0.25;
    constexpr double kDrippleWowHz = 0.55;
    constexpr double kDrippleFlutterHz = 6.3;
    constexpr double kDrippleRightOffset = 0.25;

    using simd::Double2;

    // catmullRom of two reads side by side, lane for lane the same steps, each rounded to
    // the lines' float.
    inline Double2 catmullRomPair (Double2 a, Double2 b, Double2 c, Double2 d, Double2 f) noexcept
    {
        return simd::roundToFloat (b + f * ((c - a) * 0.5
                                            + f * ((a - 2.5 * b + 2.0 * c - d * 0.5)
                                                   + f * (1.5 * (b - c) + (d - a) * 0.5))));
    }

    // Two lines' reads of a run whose reads share one wrap (readLine's sameWrap case),
    // side by side: the positions, wrapped, and the reads.
    inline Double2 readLinePair (const float* first, const float* second, Double2 position) noexcept
    {
        const int at0 = (int) position[0], at1 = (int) position[1];
        const float* p = first + at0;
        const float* q = second + at1;
        const Double2 fraction = position - simd::pair ((double) at0, (double) at1);
        return catmullRomPair (simd::pair (p[-1], q[-1]), simd::pair (p[0], q[0]), simd::pair (p[1], q[1]),
                               simd::pair (p[2], q[2]), fraction);
    }

    // The feedback path's soft limiter: a rational tanh-like curve that reaches exactly
    // +-1 at +-3 with zero slope, so any build-up stays within -1..1 in the line.
    float limitFeedback (double v) noexcept
    {
        if (v > 3.0)
            return 1.0f;
        if (v < -3.0)
            return -1.0f;
        return (float) (v * (27.0 + v * v) / (27.0 + 9.0 * v * v));
    }
}

double DrippleDelay::syncedTime (int syncIndex, double tempo) noexcept
{
    double time = kSyncBeats[std::clamp (syncIndex, 1, kNumSyncChoices - 1)] * 60000.0 / tempo;

    if (! std::isfinite (time))
        return kDrippleMaxTimeMs;

    while (time > kDrippleMaxTimeMs)
        time *= 0.5;

    return time;
}

DrippleParams DrippleDelay::makeParams (const float* knobs, double tempo) noexcept
{
    DrippleParams params;
    const int sync = std::clamp ((int) mapKnob (effectKnob (modules::kDripple, dripple::sync), knobs[dripple::sync]),
                                 0, kNumSyncChoices - 1);

    params.time = sync != 0 && tempo > 0.0 ? syncedTime (sync, tempo)
                                           : mapKnob (effectKnob (modules::kDripple, dripple::time), knobs[dripple::time]);
    params.feedback = knobs[dripple::feedback] * kDrippleFeedbackScale;
    params.tone = kDrippleToneLowest * std::pow (kDrippleToneRange, (double) knobs[dripple::tone]);
    params.lowCut = kDrippleLowCutHz;
    params.wowDepth = knobs[dripple::wobble] * kDrippleWowDepthMs;
    params.flutterDepth = knobs[dripple::wobble] * kDrippleFlutterDepthMs;
    params.wowRate = kDrippleWowHz;
    params.flutterRate = kDrippleFlutterHz;
    params.rightOffset = kDrippleRightOffset;
    params.mix = knobs[dripple::mix];
    return params;
}

int DrippleDelay::lineLengthFor (double rate) noexcept
{
    return ::lineLengthFor (rate, kDrippleLineMs);
}

void DrippleDelay::makeLines (double rate, std::vector<float>* buffers)
{
    for (int c = 0; c < kNumBuffers; ++c)
        buffers[c].assign ((size_t) lineLengthFor (rate), 0.0f);
}

void DrippleDelay::prepare (double rate)
{
    prepareWithoutLines (rate);
    std::vector<float> buffers[kNumBuffers];
    makeLines (rate, buffers);
    swapLines (buffers);
}

void DrippleDelay::prepareWithoutLines (double rate)
{
    sampleRate = rate;
    leftLine = {};
    rightLine = {};
    lineLength = history.length = 0;
    glideBlockLength = 0;
    toneCornerHz = lowCutCornerHz = -1.0;
    reset();
}

void DrippleDelay::swapLines (std::vector<float>* buffers) noexcept
{
    leftLine.swap (buffers[0]);
    rightLine.swap (buffers[1]);
    lineLength = history.length = (int) leftLine.size();
    reset();
    history.written = lineLength; // the lines swapped in really are zero
}

void DrippleDelay::reset() noexcept
{
    history.forget();
    writePosition = 0;
    currentDelay = -1.0;
    wowPhase = flutterPhase = 0.0;
    wowEndPhase = flutterEndPhase = -1.0;

    for (int c = 0; c < 2; ++c)
        toneState[c] = lowCutInput[c] = lowCutOutput[c] = 0.0;

    silentCount = 0;
    clean = true;
    previousFeedback = previousTone = previousMix = -1.0;
}

void DrippleDelay::update (const DrippleParams& params, int n) noexcept
{
    if (lineLength == 0)
        return;

    // Input and echoes have been silent for a whole line: start again from clean lines
    // so that silent runs can be skipped.
    if (! clean && silentCount >= lineLength)
    {
        history.forget();
        clean = true;

        for (int c = 0; c < 2; ++c)
            toneState[c] = lowCutInput[c] = lowCutOutput[c] = 0.0;
    }

    const double target = samplesFromMs (params.time, sampleRate);

    // The first block after a reset starts on the target, not on the "none" marker.
    if (currentDelay < 0.0)
        currentDelay = target;

    const double startDelay = currentDelay;
    const double maxStep = kDrippleMaxGlidePerSample * n;

    if (n != glideBlockLength)
    {
        glideFactor = 1.0 - std::exp (-n / (sampleRate * kDrippleGlideSeconds));
        glideBlockLength = n;
    }

    const double glide = glideFactor * (target - currentDelay);
    currentDelay += std::clamp (glide, -maxStep, maxStep);

    const double wowStart = wowPhase, flutterStart = flutterPhase;
    const double wowIncrement = n * params.wowRate / sampleRate;
    const double flutterIncrement = n * params.flutterRate / sampleRate;
    wowPhase = wrapPhase (wowStart + wowIncrement);
    flutterPhase = wrapPhase (flutterStart + flutterIncrement);

    const double wowDepth = samplesFromMs (params.wowDepth, sampleRate);
    const double flutterDepth = samplesFromMs (params.flutterDepth, sampleRate);

    // A phase that did not wrap is exactly the last block's end phase, whose sines are
    // known.
    const bool sameOffset = params.rightOffset == wobbleOffset;
    const bool wowContinues = sameOffset && wowStart == wowEndPhase;
    const bool flutterContinues = sameOffset && flutterStart == flutterEndPhase;
    wowEndPhase = wowStart + wowIncrement;
    flutterEndPhase = flutterStart + flutterIncrement;
    wobbleOffset = params.rightOffset;

    for (int c = 0; c < 2; ++c)
    {
        const double o = c * params.rightOffset;
        const double wowStartSine = wowContinues ? wowEndSines[c] : std::sin (kTwoPi * (wowStart + o));
        const double flutterStartSine = flutterContinues ? flutterEndSines[c] : std::sin (kTwoPi * (flutterStart + o));
        wowEndSines[c] = std::sin (kTwoPi * (wowStart + wowIncrement + o));
        flutterEndSines[c] = std::sin (kTwoPi * (flutterStart + flutterIncrement + o));

        const double start = startDelay + wowStartSine * wowDepth + flutterStartSine * flutterDepth;
        const double end = currentDelay + wowEndSines[c] * wowDepth + flutterEndSines[c] * flutterDepth;
        // A synced time shorter than the wobble's depth would swing the read below zero
        // delay, into the oldest samples of the line; it stops at the shortest instead.
        blockStartDelay[c] = readableDelay (start, lineLength);
        blockDelayStep[c] = (readableDelay (end, lineLength) - blockStartDelay[c]) / n;
    }

    feedbackStart = previousFeedback < 0.0 ? params.feedback : previousFeedback;
    feedbackEnd = params.feedback;
    previousFeedback = params.feedback;

    if (differs (params.tone, toneCornerHz))
    {
        toneCoefficient = std::exp (-kTwoPi * std::min (kToneCeiling * sampleRate, params.tone) / sampleRate);
        toneCornerHz = params.tone;
    }

    toneStart = previousTone < 0.0 ? toneCoefficient : previousTone;
    toneEnd = toneCoefficient;
    previousTone = toneCoefficient;

    if (differs (params.lowCut, lowCutCornerHz))
    {
        lowCutCoefficient = std::exp (-kTwoPi * params.lowCut / sampleRate);
        lowCutCornerHz = params.lowCut;
    }

    mixRamp = equalPowerRamp (previousMix, params.mix, 1.0);

    blockReciprocal = 1.0 / n;
}

void DrippleDelay::process (float* left, float* right, int offset, int count,
                            float gainStart, float gainEnd) noexcept
{
    if (lineLength == 0)
        return;

    if (clean && isSilent (left, right, count))
    {
        float* const lines[2] { leftLine.data(), rightLine.data() };
        history.passSilently (lines, 2, writePosition, count);
        silentCount += count;
        return;
    }

    clean = false;

    if (! history.covers (deepestRead (blockStartDelay, blockDelayStep, 2, offset, count)))
    {
        processSamples<LineReads::partlyCleared> (left, right, offset, count, gainStart, gainEnd, nullptr);
        return;
    }

    bool oneWrap = true;
    double wraps[2] {};

    for (int c = 0; c < 2; ++c)
        oneWrap = oneWrap && readsShareOneWrap (writePosition - (blockStartDelay[c] + (offset + 1) * blockDelayStep[c]),
                                                writePosition + count - 1 - (blockStartDelay[c] + (offset + count) * blockDelayStep[c]),
                                                writePosition, count, lineLength, wraps[c]);

    if (oneWrap)
        processSamples<LineReads::sameWrap> (left, right, offset, count, gainStart, gainEnd, wraps);
    else
        processSamples<LineReads::wrapping> (left, right, offset, count, gainStart, gainEnd, wraps);
}

template <LineReads reads>
void DrippleDelay::processSamples (float* left, float* right, int offset, int count,
                                   float gainStart, float gainEnd, const double* wraps) noexcept
{
    float* const lines[2] { leftLine.data(), rightLine.data() };
    float* const channels[2] { left, right };
    const int length = lineLength;
    int w = writePosition;
    int written = history.written;
    int64_t silent = silentCount;
    double tone[2] { toneState[0], toneState[1] };
    double cutInput[2] { lowCutInput[0], lowCutInput[1] };
    double cutOutput[2] { lowCutOutput[0], lowCutOutput[1] };
    Double2 tonePair = simd::pair (tone[0], tone[1]);
    Double2 cutInputPair = simd::pair (cutInput[0], cutInput[1]);
    Double2 cutOutputPair = simd::pair (cutOutput[0], cutOutput[1]);

    for (int j = 0; j < count; ++j)
    {
        const int u = offset + j;
        const double r = (u + 1) * blockReciprocal;
        const double t = toneStart + (toneEnd - toneStart) * r;
        const double feedback = feedbackStart + (feedbackEnd - feedbackStart) * r;
        const double dry = mixRamp.dryStart + (mixRamp.dryEnd - mixRamp.dryStart) * r;
        const double wet = mixRamp.wetStart + (mixRamp.wetEnd - mixRamp.wetStart) * r;
        const double gain = gainStart + ((double) gainEnd - (double) gainStart) * u * blockReciprocal;
        bool quiet = true;

        if constexpr (reads == LineReads::sameWrap)
        {
            // Every read lands clear of its line's ends: both channels step side by side,
            // each lane the steps of one.
            const Double2 position = (double) w - (simd::pair (blockStartDelay[0], blockStartDelay[1])
                                                  + (double) (u + 1) * simd::pair (blockDelayStep[0], blockDelayStep[1]))
                                   + simd::pair (wraps[0], wraps[1]);
            const Double2 echo = readLinePair (lines[0], lines[1], position);

            tonePair = echo * (1.0 - t) + t * tonePair;
            const Double2 cut = lowCutCoefficient * (cutOutputPair + tonePair - cutInputPair);
            cutInputPair = tonePair;
            cutOutputPair = cut;

            const Double2 x = simd::pair (left[j], right[j]);
            const Double2 fed = cut * feedback + x;
            lines[0][w] = limitFeedback (fed[0]);
            lines[1][w] = limitFeedback (fed[1]);
            const Double2 out = x + gain * (dry * x + wet * echo - x);
            left[j] = (float) out[0];
            right[j] = (float) out[1];

            for (int c = 0; c < 2; ++c)
                quiet = quiet && x[c] == 0.0 && std::abs (echo[c]) < kSilenceThreshold;
        }
        else
        {
            for (int c = 0; c < 2; ++c)
            {
                const double position = w - (blockStartDelay[c] + (u + 1) * blockDelayStep[c]);
                const float echo = readLine<reads> (lines[c], length, position, wraps, c, w, written);

                tone[c] = echo * (1.0 - t) + t * tone[c];
                const double cut = lowCutCoefficient * (cutOutput[c] + tone[c] - cutInput[c]);
                cutInput[c] = tone[c];
                cutOutput[c] = cut;

                const double x = channels[c][j];
                lines[c][w] = limitFeedback (cut * feedback + x);
                channels[c][j] = (float) (x + gain * (dry * x + wet * echo - x));
                quiet = quiet && x == 0.0 && std::abs (echo) < kSilenceThreshold;
            }
        }

        if (++w == length)
            w = 0;

        if constexpr (reads == LineReads::partlyCleared)
            written += written < length ? 1 : 0;

        silent = quiet ? silent + 1 : 0;
    }

    for (int c = 0; c < 2; ++c)
    {
        const bool paired = reads == LineReads::sameWrap;
        toneState[c] = paired ? tonePair[c] : tone[c];
        lowCutInput[c] = paired ? cutInputPair[c] : cutInput[c];
        lowCutOutput[c] = paired ? cutOutputPair[c] : cutOutput[c];
    }

    writePosition = w;
    // A run that could read as if the lines were whole has written its samples all the
    // same: later, deeper reads must find them.
    if constexpr (reads == LineReads::partlyCleared)
        history.written = written;
    else
        history.wrote (count);
    silentCount = silent;
}

//==============================================================================
namespace
{
    // Mutually prime-ish line lengths spread from 41 to 92 ms, scaled by Size.
    constexpr double kReverbBaseLineMs[CavepuddingReverb::kNumLines] { 41.3, 47.9, 53.7, 61.1,
                                                                       67.9, 73.3, 83.9, 91.7 };
    constexpr double kReverbDiffuserMs[CavepuddingReverb::kNumDiffusers] { 4.77, 3.59, 5.31, 3.13 };
    // The longest line plus its modulation and a little room.
    constexpr double kReverbLineMs = 94.05;
    constexpr double kReverbDiffusion = 0.62;
    constexpr double kReverbModulationMs = 0.35;
    // Line i's modulation rate is kSlowestHz x kRateSpread^(i / 7): 0.21 .. 0.83 Hz.
    constexpr double kReverbSlowestModulationHz = 0.21;
    constexpr double kReverbModulationSpread = 3.9523809523809526;
    constexpr double kReverbSmallestSize = 0.2;
    constexpr double kReverbMostDamping = 0.92;
    constexpr double kReverbWetScale = 0.53;
    constexpr double kReverbDesignRate = 48000.0;
    // The damping filters are designed at 48 kHz; at other rates they are matched to the
    // design's power response at this frequency.
    constexpr double kReverbMatchHz = 8000.0;
    constexpr int kInterpolatorFractions = 32;

    // Line i's modulation rate in Hz, built once.
    const double* reverbModulationRates()
    {
        static const auto rates = []
        {
            std::array<double, CavepuddingReverb::kNumLines> r {};

            for (int i = 0; i < CavepuddingReverb::kNumLines; ++i)
                r[(size_t) i] = kReverbSlowestModulationHz * std::pow (kReverbModulationSpread, i / 7.0);

            return r;
        }();

        return rates.data();
    }

    // One stage of the unnormalised Hadamard transform of the eight line outputs: each
    // pair span apart becomes its sum and difference.
    template <int span>
    void hadamardButterflies (double* t) noexcept
    {
        for (int i = 0; i < CavepuddingReverb::kNumLines; i += 2 * span)
            for (int k = i; k < i + span; ++k)
            {
                const double a = t[k], b = t[k + span];
                t[k] = a + b;
                t[k + span] = a - b;
            }
    }

    // Power response of the one-pole low-pass y = (1 - c) x + c y' at w radians per sample.
    double onePolePower (double c, double w) noexcept
    {
        return (1.0 - c) * (1.0 - c) / (2.0 * (1.0 - std::cos (w)) * c + (1.0 - c) * (1.0 - c));
    }
}

double CavepuddingReverb::interpolatorPower (double w) noexcept
{
    double sum = 0.0;

    for (int i = 0; i < kInterpolatorFractions; ++i)
    {
        const double f = (i + 0.5) / kInterpolatorFractions;
        const double f2 = f * f, f3 = f2 * f;
        const double weights[4] { -0.5 * f + f2 - 0.5 * f3,
                                  1.0 - 2.5 * f2 + 1.5 * f3,
                                  0.5 * f + 2.0 * f2 - 1.5 * f3,
                                  -0.5 * f2 + 0.5 * f3 };
        double re = 0.0, im = 0.0;

        for (int k = -1; k <= 2; ++k)
        {
            re += weights[k + 1] * std::cos (w * k);
            im -= weights[k + 1] * std::sin (w * k);
        }

        sum += re * re + im * im;
    }

    return sum / kInterpolatorFractions;
}

CavepuddingParams CavepuddingReverb::makeParams (const float* knobs) noexcept
{
    if (differs (knobs[cavepudding::decay], cachedDecayKnob))
    {
        decaySeconds = mapKnob (effectKnob (modules::kCavepudding, cavepudding::decay), knobs[cavepudding::decay])
                     / 1000.0;
        cachedDecayKnob = knobs[cavepudding::decay];
    }

    return { knobs[cavepudding::size], decaySeconds, knobs[cavepudding::damping], knobs[cavepudding::mix] };
}

int CavepuddingReverb::lineCapacityFor (double rate) noexcept
{
    return lineLengthFor (rate, kReverbLineMs);
}

int CavepuddingReverb::diffuserLengthFor (double rate, int d) noexcept
{
    const int length = (int) std::round (rate * kReverbDiffuserMs[d] / 1000.0);
    return length < 2 ? 1 : length;
}

void CavepuddingReverb::makeLines (double rate, std::vector<float>* buffers)
{
    for (int i = 0; i < kNumLines; ++i)
        buffers[i].assign ((size_t) lineCapacityFor (rate), 0.0f);

    for (int d = 0; d < kNumDiffusers; ++d)
        buffers[kNumLines + d].assign ((size_t) diffuserLengthFor (rate, d), 0.0f);
}

void CavepuddingReverb::prepare (double rate)
{
    prepareWithoutLines (rate);
    std::vector<float> buffers[kNumBuffers];
    makeLines (rate, buffers);
    swapLines (buffers);
}

void CavepuddingReverb::prepareWithoutLines (double rate)
{
    reverbModulationRates();
    sampleRate = rate;
    const double matchAngle = kTwoPi * kReverbMatchHz / rate;
    interpolationRatio = interpolatorPower (kTwoPi * kReverbMatchHz / kReverbDesignRate) / interpolatorPower (matchAngle);

    for (auto& line : lines)
        line = {};

    for (int d = 0; d < kNumDiffusers; ++d)
    {
        diffuserLengths[d] = diffuserLengthFor (rate, d);
        diffusers[d] = {};
    }

    lineCapacity = history.length = 0;
    reset();
}

void CavepuddingReverb::swapLines (std::vector<float>* buffers) noexcept
{
    for (int i = 0; i < kNumLines; ++i)
        lines[i].swap (buffers[i]);

    for (int d = 0; d < kNumDiffusers; ++d)
        diffusers[d].swap (buffers[kNumLines + d]);

    lineCapacity = history.length = (int) lines[0].size();
    reset();
    history.written = lineCapacity; // the lines swapped in really are zero
}

void CavepuddingReverb::clearLines() noexcept
{
    history.forget();

    for (auto& diffuser : diffusers)
        std::fill (diffuser.begin(), diffuser.end(), 0.0f);

    std::fill (std::begin (dampingStates), std::end (dampingStates), 0.0);
}

void CavepuddingReverb::reset() noexcept
{
    clearLines();
    writePosition = 0;
    std::fill (std::begin (diffuserPositions), std::end (diffuserPositions), 0);
    silentCount = 0;
    clean = true;

    // Spread evenly round the cycle, so the lines never sweep together.
    for (int i = 0; i < kNumLines; ++i)
        modulationPhases[i] = i / (double) kNumLines;

    previousSizeScale = previousMix = -1.0;
    std::fill (std::begin (lineLengths), std::end (lineLengths), -1.0);
    std::fill (std::begin (modulationEndPhases), std::end (modulationEndPhases), -1.0);
    cachedDecay = cachedDampingFactor = -1.0;
    decayOrDampingChanged = false;
}

double CavepuddingReverb::dampingCoefficient (double endDelay, double decay, double dampingFactor) const noexcept
{
    // The one-pole whose gain at 24 kHz is I makes that frequency decay in
    // decay x dampingFactor seconds.
    const double loss = std::pow (10.0, -3.0 * (endDelay / sampleRate) / decay * (1.0 / dampingFactor - 1.0));
    const double designed = (1.0 - loss) / (1.0 + loss);

    if (sampleRate == kReverbDesignRate)
        return designed;

    // At another rate: the one-pole with the design's power at 8 kHz, the design's power
    // taken through the cubic read's loss there, relative to its loss at 48 kHz.
    const double c = std::max (designed, 0.0);
    const double power = onePolePower (c, kTwoPi * kReverbMatchHz / kReverbDesignRate) * interpolationRatio;

    if (power >= 1.0)
        return 0.0;

    const double g = (1.0 - std::cos (kTwoPi * kReverbMatchHz / sampleRate)) * 2.0 * power / (1.0 - power) + 2.0;
    return 2.0 / (g + std::sqrt (g * g - 4.0));
}

void CavepuddingReverb::update (const CavepuddingParams& params, int n) noexcept
{
    if (lineCapacity == 0)
        return;

    // The tail has fallen below hearing for a whole line: start from clean buffers so
    // that silent runs can be skipped.
    if (! clean && silentCount >= lineCapacity)
    {
        clearLines();
        clean = true;
    }

    const double sizeScale = kReverbSmallestSize + (1.0 - kReverbSmallestSize) * params.size;
    previousSizeScale = sizeScale;
    const double dampingFactor = 1.0 - kReverbMostDamping * params.damping;

    if (cachedDecay < 0.0)
    {
        cachedDecay = params.decay;
        cachedDampingFactor = dampingFactor;
    }

    decayOrDampingChanged = differs (params.decay, cachedDecay) || differs (dampingFactor, cachedDampingFactor);

    const double* modulationRates = reverbModulationRates();
    const double modulationDepth = samplesFromMs (kReverbModulationMs, sampleRate);
    const double maxLengthStep = 0.5 * n;

    for (int i = 0; i < kNumLines; ++i)
    {
        const double phaseIncrement = modulationRates[i] * n / sampleRate;
        const double phase = modulationPhases[i];
        modulationPhases[i] = wrapPhase (phase + phaseIncrement);

        const double target = kReverbBaseLineMs[i] * sizeScale * sampleRate / 1000.0;

        if (lineLengths[i] < 0.0)
            lineLengths[i] = target;

        // Size changes glide at most half a sample per sample, so they never click.
        lineLengthTargets[i] = target;
        const double before = lineLengths[i];
        lineLengths[i] = before + std::clamp (target - before, -maxLengthStep, maxLengthStep);

        // A phase that did not wrap is exactly the last block's end phase, whose sine is
        // known.
        const double startSine = phase == modulationEndPhases[i] ? modulationEndSines[i] : std::sin (kTwoPi * phase);
        modulationEndPhases[i] = phase + phaseIncrement;
        modulationEndSines[i] = std::sin (kTwoPi * modulationEndPhases[i]);

        const double start = readableDelay (before + modulationDepth * startSine, lineCapacity);
        const double end = readableDelay (lineLengths[i] + modulationDepth * modulationEndSines[i], lineCapacity);
        blockStartDelay[i] = start;
        blockDelayStep[i] = (end - start) / n;

        // A trip round this line loses 60 dB in `decay` seconds.
        lineGains[i] = std::pow (10.0, -3.0 * end / (params.decay * sampleRate));
        dampingCoefficients[i] = dampingCoefficient (end, params.decay, dampingFactor);

        if (decayOrDampingChanged)
        {
            previousLineGains[i] = std::pow (10.0, -3.0 * end / (sampleRate * cachedDecay));
            previousDampingCoefficients[i] = dampingCoefficient (end, cachedDecay, cachedDampingFactor);
        }
    }

    cachedDecay = params.decay;
    cachedDampingFactor = dampingFactor;

    mixRamp = equalPowerRamp (previousMix, params.mix, kReverbWetScale);

    blockReciprocal = 1.0 / n;
}

void CavepuddingReverb::process (float* left, float* right, int offset, int count,
                                 float gainStart, float gainEnd) noexcept
{
    if (lineCapacity == 0)
        return;

    if (clean && isSilent (left, right, count))
    {
        float* lineData[kNumLines];

        for (int i = 0; i < kNumLines; ++i)
            lineData[i] = lines[i].data();

        history.passSilently (lineData, kNumLines, writePosition, count);

        for (int d = 0; d < kNumDiffusers; ++d)
            diffuserPositions[d] = (diffuserPositions[d] + count) % diffuserLengths[d];

        silentCount += count;
        return;
    }

    clean = false;

    // Decay or damping fade across their block only in the block where they changed.
    double wraps[kNumLines] {};
    const auto run = [&] (auto reads)
    {
        if (decayOrDampingChanged)
            processSamples<decltype (reads)::value, true> (left, right, offset, count, gainStart, gainEnd, wraps);
        else
            processSamples<decltype (reads)::value, false> (left, right, offset, count, gainStart, gainEnd, wraps);
    };

    if (! history.covers (deepestRead (blockStartDelay, blockDelayStep, kNumLines, offset, count)))
    {
        run (std::integral_constant<LineReads, LineReads::partlyCleared> {});
        return;
    }

    bool oneWrap = true;

    for (int i = 0; i < kNumLines; ++i)
        oneWrap = oneWrap && readsShareOneWrap (writePosition - (blockStartDelay[i] + (offset + 1) * blockDelayStep[i]),
                                                writePosition + count - 1 - (blockStartDelay[i] + (offset + count) * blockDelayStep[i]),
                                                writePosition, count, lineCapacity, wraps[i]);

    if (oneWrap)
        run (std::integral_constant<LineReads, LineReads::sameWrap> {});
    else
        run (std::integral_constant<LineReads, LineReads::wrapping> {});
}

template <LineReads reads, bool decayOrDampingFades>
void CavepuddingReverb::processSamples (float* left, float* right, int offset, int count,
                                        float gainStart, float gainEnd, const double* wraps) noexcept
{
    float* lineData[kNumLines];

    for (int i = 0; i < kNumLines; ++i)
        lineData[i] = lines[i].data();

    float* diffuserData[kNumDiffusers];
    int positions[kNumDiffusers];

    for (int d = 0; d < kNumDiffusers; ++d)
    {
        diffuserData[d] = diffusers[d].data();
        positions[d] = diffuserPositions[d];
    }

    auto diffuse = [&] (int d, double x)
    {
        float* buffer = diffuserData[d];
        int& position = positions[d];
        const double delayed = buffer[position];
        const double v = x - kReverbDiffusion * delayed;
        buffer[position] = (float) v;

        if (++position == diffuserLengths[d])
            position = 0;

        return delayed + kReverbDiffusion * v;
    };

    const double hadamardScale = 1.0 / std::sqrt ((double) kNumLines);
    const int capacity = lineCapacity;
    int w = writePosition;
    int written = history.written;
    int64_t silent = silentCount;
    double states[kNumLines], gains[kNumLines], damping[kNumLines], undamped[kNumLines];

    for (int i = 0; i < kNumLines; ++i)
    {
        states[i] = dampingStates[i];
        gains[i] = lineGains[i];
        damping[i] = dampingCoefficients[i];
        undamped[i] = 1.0 - damping[i];
    }

    // The damping states of line pairs in registers for the runs that read two lines at
    // a time, and the coefficients that hold for the block.
    constexpr int kPairs = kNumLines / 2;
    Double2 statePairs[kPairs], gainPairs[kPairs], dampingPairs[kPairs], undampedPairs[kPairs];

    for (int k = 0; k < kPairs; ++k)
    {
        statePairs[k] = simd::pair (states[2 * k], states[2 * k + 1]);
        gainPairs[k] = simd::pair (gains[2 * k], gains[2 * k + 1]);
        dampingPairs[k] = simd::pair (damping[2 * k], damping[2 * k + 1]);
        undampedPairs[k] = simd::pair (undamped[2 * k], undamped[2 * k + 1]);
    }

    for (int j = 0; j < count; ++j)
    {
        const int u = offset + j;
        const double r = (u + 1) * blockReciprocal;
        const double dryLeft = left[j], dryRight = right[j];
        const double diffusedLeft = diffuse (1, diffuse (0, dryLeft));
        const double diffusedRight = diffuse (3, diffuse (2, dryRight));

        // In the block where decay or damping changed, the old values fade into the new.
        if constexpr (decayOrDampingFades)
        {
            const double back = 1.0 - r;

            for (int i = 0; i < kNumLines; ++i)
            {
                gains[i] = lineGains[i] + (previousLineGains[i] - lineGains[i]) * back;
                damping[i] = dampingCoefficients[i] + (previousDampingCoefficients[i] - dampingCoefficients[i]) * back;
                undamped[i] = 1.0 - damping[i];
            }
        }

        double t[kNumLines];

        if constexpr (reads == LineReads::sameWrap)
        {
            // Every read lands clear of its line's ends: two lines are read and damped at
            // once, with the same steps as one at a time.
            static_assert (kNumLines % 2 == 0, "the lines are read in pairs");

            for (int k = 0; k < kPairs; ++k)
            {
                const int i = 2 * k;
                const auto pairOf = [i] (const double* values) { return simd::pair (values[i], values[i + 1]); };

                if constexpr (decayOrDampingFades)
                {
                    gainPairs[k] = pairOf (gains);
                    dampingPairs[k] = pairOf (damping);
                    undampedPairs[k] = pairOf (undamped);
                }

                const Double2 position = (double) w - (pairOf (blockStartDelay) + (double) (u + 1) * pairOf (blockDelayStep))
                                       + pairOf (wraps);
                const Double2 y = readLinePair (lineData[i], lineData[i + 1], position);
                statePairs[k] = y * undampedPairs[k] + statePairs[k] * dampingPairs[k];
                const Double2 tap = statePairs[k] * gainPairs[k];
                t[i] = tap[0];
                t[i + 1] = tap[1];
            }
        }
        else
        {
            for (int i = 0; i < kNumLines; ++i)
            {
                const double position = w - (blockStartDelay[i] + (u + 1) * blockDelayStep[i]);
                const float y = readLine<reads> (lineData[i], capacity, position, wraps, i, w, written);

                states[i] = y * undamped[i] + states[i] * damping[i];
                t[i] = states[i] * gains[i];
            }
        }

        const double tapLeft = (t[0] - t[2] + t[4] - t[6]) * 0.5;
        const double tapRight = (t[1] - t[3] + t[5] - t[7]) * 0.5;

        // Unnormalised Hadamard transform: butterflies of span 1, 2 and 4.
        hadamardButterflies<1> (t);
        hadamardButterflies<2> (t);
        hadamardButterflies<4> (t);

        for (int i = 0; i < kNumLines; ++i)
            lineData[i][w] = (float) (t[i] * hadamardScale + ((i & 1) == 0 ? diffusedLeft : diffusedRight));

        if (++w == capacity)
            w = 0;

        if constexpr (reads == LineReads::partlyCleared)
            written += written < capacity ? 1 : 0;

        const double dry = mixRamp.dryStart + (mixRamp.dryEnd - mixRamp.dryStart) * r;
        const double wet = mixRamp.wetStart + (mixRamp.wetEnd - mixRamp.wetStart) * r;
        const double gain = gainStart + ((double) gainEnd - (double) gainStart) * u * blockReciprocal;
        left[j] = (float) (dryLeft + gain * (dry * dryLeft + wet * tapLeft - dryLeft));
        right[j] = (float) (dryRight + gain * (dry * dryRight + wet * tapRight - dryRight));

        const bool quiet = dryLeft == 0.0 && dryRight == 0.0
                           && std::abs (tapLeft) < kSilenceThreshold && std::abs (tapRight) < kSilenceThreshold;
        silent = quiet ? silent + 1 : 0;
    }

    if constexpr (reads == LineReads::sameWrap)
        for (int k = 0; k < kPairs; ++k)
        {
            states[2 * k] = statePairs[k][0];
            states[2 * k + 1] = statePairs[k][1];
        }

    for (int i = 0; i < kNumLines; ++i)
        dampingStates[i] = states[i];

    for (int d = 0; d < kNumDiffusers; ++d)
        diffuserPositions[d] = positions[d];

    writePosition = w;
    // A run that could read as if the lines were whole has written its samples all the
    // same: later, deeper reads must find them.
    if constexpr (reads == LineReads::partlyCleared)
        history.written = written;
    else
        history.wrote (count);
    silentCount = silent;
}

#include "Sources.h"

#include "EngineRandom.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"
#include "Simd.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int kBlock = kMaxRenderSamples;

    constexpr double kLowestString = 20.0;       // Hz; the delay line holds this period
    constexpr int kLineGuard = 4;                // samples of the line beyond the longest period
    constexpr double kMaxLoopGain = 0.99999;
    constexpr double kBowT60 = 0.8;              // seconds: the longest ring while bowing
    constexpr double kDampingTopHz = 18000.0;
    constexpr double kBurstLevel = 0.2;          // of the filtered noise
    constexpr double kBlowInject = 0.8;          // Blow drives the string softer than Bow
    constexpr double kBreath = 0.1;              // Blow's noise heard directly
    constexpr double kSoftLimit = 2.0;           // line values bend above this magnitude
    constexpr double kOutputGain = 2.8867513459481287; // 5 / sqrt (3)
    constexpr double kAttackSeconds = 0.06;
    constexpr double kReleaseSeconds = 0.04;
    constexpr double kMinFraction = 0.3;         // the allpass's delay is kept in 0.3 .. 1.8
    constexpr double kMaxFraction = 1.8;

    constexpr double kBodyFrequency[TwangeryString::kBodyFilters] { 140.0, 420.0, 1250.0 };
    constexpr double kBodyQ[TwangeryString::kBodyFilters] { 4.0, 5.0, 6.0 };
    constexpr double kBodyMix[TwangeryString::kBodyFilters] { 1.0, 0.8, 0.6 };
    constexpr double kBodyGain = 5.0;

    enum Excite { pluck, bow, blow };

    // TWANGERY's catalogue entry, looked up when the library loads (the catalogue is a
    // constant table), never on the audio thread.
    const ModuleSpec& kTwangerySpec = *findModule (ModuleFamily::source, modules::kTwangery);

    // One step of the excitation noise: white in [-1, 1) through the one-pole low-pass.
    inline void stepNoise (uint32_t& state, double& lowpass, double coefficient, double rawGain)
    {
        const double n = (double) engine_random::nextBipolar (state);
        lowpass += coefficient * (rawGain * n - lowpass);
    }
}

void TwangeryString::seed (uint32_t seedValue)
{
    noiseState = seedValue;
    pluckPending = true;
}

void TwangeryString::resetForSilence()
{
    writeIndex = delayInt = written = 0;
    hasPrev = false;
    lowpassState = allpassIn = allpassOut = 0.0;
    noiseLowpass = exciteEnv = 0.0;
    burstLeft = harmonicCount = 0;
    std::fill (std::begin (bodyIc1), std::end (bodyIc1), 0.0);
    std::fill (std::begin (bodyIc2), std::end (bodyIc2), 0.0);
    cachedPitch = -1e9;
    prevLevel = prevBody = -1.0f;
}

void TwangeryString::preparePluckBurst (double exciteCoefficient, double rawNoiseGain)
{
    harmonicCount = 0;
    const int length = burstLeft;

    if (length < 3)
        return;

    const int harmonics = std::min ((length - 1) / 2, kCorrectedHarmonics);

    // The burst's lowest harmonics, from a run of the generator on copies of its
    // state: one Goertzel recursion per harmonic gives sum e_n e^(-j w n). At the
    // 20 Hz floor a period is thousands of samples and a chord runs dozens of these
    // inside one block, so the six recursions run as three pairs, two harmonics to a
    // register, each lane ordered to wait on one multiply and one add a sample; the
    // low-pass in its pole form differs from the render's only in the last bits.
    struct GoertzelPair
    {
        simd::Double2 coefficient {}, s1 {}, s2 {};

        void push (double e)
        {
            const simd::Double2 s = (e - s2) + coefficient * s1;
            s2 = s1;
            s1 = s;
        }
    };

    static_assert (kCorrectedHarmonics == 6, "the harmonics are analysed in three pairs");
    auto bins = [this] (int harmonic)
    {
        return GoertzelPair { simd::pair (2.0 * std::cos (harmonic * kTwoPi / period),
                                          2.0 * std::cos ((harmonic + 1) * kTwoPi / period)) };
    };
    GoertzelPair g0 = bins (1), g1 = bins (3), g2 = bins (5);

    uint32_t state = noiseState;
    double lowpass = noiseLowpass;
    const double pole = 1.0 - exciteCoefficient;
    const double drive = exciteCoefficient * rawNoiseGain;

    for (int n = 0; n < length; ++n)
    {
        const double white = (double) engine_random::nextBipolar (state);
        lowpass = pole * lowpass + drive * white;
        const double e = kBurstLevel * lowpass;
        g0.push (e);
        g1.push (e);
        g2.push (e);
    }

    const double s1[kCorrectedHarmonics] { g0.s1[0], g0.s1[1], g1.s1[0], g1.s1[1], g2.s1[0], g2.s1[1] };
    const double s2[kCorrectedHarmonics] { g0.s2[0], g0.s2[1], g1.s2[0], g1.s2[1], g2.s2[0], g2.s2[1] };

    for (int k = 0; k < harmonics; ++k)
    {
        const double w = (k + 1) * kTwoPi / period;
        // X = e^(-j w (L - 1)) (s1 - e^(-j w) s2)
        const double yr = s1[k] - std::cos (w) * s2[k];
        const double yi = std::sin (w) * s2[k];
        const double cr = std::cos (w * (length - 1)), ci = -std::sin (w * (length - 1));
        const double xr = yr * cr - yi * ci;
        const double xi = yr * ci + yi * cr;

        const double expected = exciteCoefficient * exciteCoefficient / (1.0 - 2.0 * pole * std::cos (w) + pole * pole)
                              * length * kBurstLevel * kBurstLevel * rawNoiseGain * rawNoiseGain / 3.0;
        const double h = std::sqrt (expected);
        const double r = std::sqrt (xr * xr + xi * xi);
        const double ur = r > 1e-12 ? xr / r : 1.0;
        const double ui = r > 1e-12 ? xi / r : 0.0;

        burstCorrRe[k] = 2.0 / length * (h * ur - xr);
        burstCorrIm[k] = 2.0 / length * (h * ui - xi);
        harmonicCos[k] = std::cos (w);
        harmonicSin[k] = std::sin (w);
        phasorRe[k] = 1.0;
        phasorIm[k] = 0.0;
    }

    harmonicCount = harmonics;
}

bool TwangeryString::render (const float* knobs, double pitch, double sampleRate, float* line, int lineLength, bool gate,
                             float* left, float* right, int count, float gainStart, float gainEnd)
{
    const bool stereo = beginBlock (knobs, pitch, sampleRate, line, lineLength, gate, count, gainStart, gainEnd);
    run (line, left, right, 0, count);
    return stereo;
}

bool TwangeryString::beginBlock (const float* knobs, double pitch, double sampleRate, const float* line, int lineLength,
                                 bool gate, int count, float gainStart, float gainEnd)
{
    // Without a line (an engine not yet prepared) the string cannot sound.
    block.count = 0;

    if (line == nullptr || lineLength <= 2 * kLineGuard)
    {
        levelEstimate = 0.0;
        return false;
    }

    const int mode = std::clamp ((int) mapKnob (kTwangerySpec.knobs[twangery::excite], knobs[twangery::excite]), 0, 2);
    const float dampingKnob = knobs[twangery::damping];
    const float brightnessKnob = knobs[twangery::brightness];
    const float decayKnob = knobs[twangery::decay];
    const double p = pitch + 12.0 * mapKnob (kTwangerySpec.knobs[twangery::octave], knobs[twangery::octave]);

    auto& terms = knobTerms;
    const bool knobsMoved = ! dsp::sameBits (dampingKnob, terms.damping) || ! dsp::sameBits (brightnessKnob, terms.brightness)
                         || ! dsp::sameBits (decayKnob, terms.decay) || ! dsp::sameBits (sampleRate, terms.rate);

    if (knobsMoved || ! (p == cachedPitch))
    {
        if (knobsMoved)
        {
            terms.dampingOctaves = std::pow (2.0, (1.0 - dampingKnob) * 7.0 + 1.0);
            terms.brightOctaves = std::pow (2.0, 7.0 * brightnessKnob + 1.0);
            terms.t60 = mapKnob (kTwangerySpec.knobs[twangery::decay], decayKnob) / 1000.0;
            terms.bandTop = std::tan (kPi * std::min (0.4999 * sampleRate, 20000.0) / sampleRate);
            terms.damping = dampingKnob;
            terms.brightness = brightnessKnob;
            terms.decay = decayKnob;
            terms.rate = sampleRate;
        }

        const double f = 440.0 * std::pow (2.0, (p - 69.0) / 12.0);
        const double stringHz = f > sampleRate / 4.0 ? sampleRate / 4.0 : std::max (f, kLowestString);
        period = std::min ((double) (lineLength - kLineGuard), sampleRate / stringHz);
        const double w = kTwoPi / period;
        const double cosW = std::cos (w);
        const double perPeriod = std::pow (10.0, -3.0 * period / (terms.t60 * sampleRate));

        // The damping low-pass, never so strong that the fundamental dies faster
        // than the Decay time asks.
        const double dampingHz = std::min ({ terms.dampingOctaves * stringHz, kDampingTopHz, 0.49 * sampleRate });
        const double dampingPole = std::exp (-kTwoPi * dampingHz / sampleRate);
        const double e = std::pow (std::min (perPeriod / kMaxLoopGain, 1.0), 2.0);
        double pole = 0.0;

        if (e < 1.0)
        {
            const double mm = 1.0 - e * cosW;
            const double decayPole = (1.0 - e) / (mm + std::sqrt (std::max (mm * mm - (1.0 - e) * (1.0 - e), 0.0)));
            pole = std::min (decayPole, dampingPole);
        }

        loopPole = pole;
        const double lowpassGain = (1.0 - pole) / std::sqrt (1.0 - 2.0 * pole * cosW + pole * pole);

        // The line and the allpass make up the period less the low-pass's delay.
        const double lowpassDelay = std::atan2 (pole * std::sin (w), 1.0 - pole * cosW) / w;
        const double total = period - lowpassDelay;
        double fraction = total - delayInt;

        if (delayInt == 0 || fraction < kMinFraction || fraction > kMaxFraction)
        {
            delayInt = std::max ((int) std::floor (total - 0.5), 1);
            fraction = total - delayInt;
        }

        allpassCoef = std::sin ((1.0 - fraction) * w / 2.0) / std::sin ((1.0 + fraction) * w / 2.0);
        loopGain = std::min (kMaxLoopGain, perPeriod / lowpassGain);
        bowLoopGain = std::min (kMaxLoopGain, std::pow (10.0, -3.0 * period / (std::min (kBowT60, terms.t60) * sampleRate)) / lowpassGain);
        bowInject = 0.5 * std::sqrt (std::max (1.0 - (lowpassGain * bowLoopGain) * (lowpassGain * bowLoopGain), 0.0));

        const double brightHz = std::min ({ 0.45 * sampleRate, kDampingTopHz, terms.brightOctaves * stringHz });
        const double u = std::exp (-kTwoPi * brightHz / sampleRate);
        exciteCoef = 1.0 - u;

        // Unit noise power below 20 kHz as it would be at 48 kHz, at every rate.
        const double u48 = std::exp (-kTwoPi * std::min (brightHz, 21600.0) / 48000.0);
        const double share = std::atan (std::tan (5.0 * kPi / 12.0) * (1.0 + u48) / (1.0 - u48))
                           / std::atan (terms.bandTop * (1.0 + u) / (1.0 - u));
        noiseGain = std::sqrt (3.0) * std::sqrt ((2.0 - exciteCoef) / exciteCoef) * std::sqrt (share);

        cachedPitch = p;
    }

    if (sampleRate != bodyRate)
    {
        for (int k = 0; k < kBodyFilters; ++k)
        {
            const double g = std::tan (kPi * std::min (0.45 * sampleRate, kBodyFrequency[k]) / sampleRate);
            bodyDamp[k] = 1.0 / kBodyQ[k];
            bodyA1[k] = 1.0 / (1.0 + g * (g + bodyDamp[k]));
            bodyA2[k] = g * bodyA1[k];
            bodyA3[k] = g * bodyA2[k];
        }

        bodyRate = sampleRate;
    }

    auto& b = block;
    b.count = count;
    b.lineLength = lineLength;
    b.allpassFrom = hasPrev ? prevAllpassCoef : allpassCoef;
    b.loopFrom = hasPrev ? prevLoopGain : loopGain;
    b.bowFrom = hasPrev ? prevBowLoopGain : bowLoopGain;
    prevAllpassCoef = allpassCoef;
    prevLoopGain = loopGain;
    prevBowLoopGain = bowLoopGain;
    hasPrev = true;

    if (pluckPending)
    {
        burstLeft = mode == pluck ? (int) std::round (period) : 0;
        pluckPending = false;
        preparePluckBurst (exciteCoef, noiseGain);
    }

    if (dsp::differs (envelopeRate, sampleRate))
    {
        attackCoef = 1.0 - std::exp (-1.0 / (kAttackSeconds * sampleRate));
        releaseCoef = 1.0 - std::exp (-1.0 / (kReleaseSeconds * sampleRate));
        envelopeRate = sampleRate;
    }

    b.envCoef = gate ? attackCoef : releaseCoef;
    b.envTarget = gate ? 1.0 : 0.0;
    b.sustained = mode != pluck;
    b.inject = mode == blow ? kBlowInject * bowInject : bowInject;
    b.breath = mode == blow ? kBreath : 0.0;

    readIndex = writeIndex - delayInt;

    if (readIndex < 0)
        readIndex += lineLength;

    // The sample read was written delayInt samples before: until that many have been
    // written since the line was forgotten, it reads as zero.
    b.unwrittenReads = std::clamp (delayInt - written, 0, count);
    written = std::min (written + count, lineLength);

    const float bodyNow = knobs[twangery::body];
    const double angleFrom = (prevBody < 0.0f ? bodyNow : prevBody) * kPi / 2.0;
    const double angleTo = bodyNow * kPi / 2.0;
    prevBody = bodyNow;
    b.bodySounds = angleFrom != 0.0 || angleTo != 0.0;
    b.bodyMoves = angleFrom != angleTo;
    // The block starts on the angle the last one ended on, so one angle kept serves both
    // ends while the knob rests and the start of the block after it moves.
    const auto turn = [this] (double angle, double& sine, double& cosine)
    {
        if (! dsp::sameBits (angle, bodyAngle))
        {
            bodyAngle = angle;
            bodySin = std::sin (angle);
            bodyCos = std::cos (angle);
        }

        sine = bodySin;
        cosine = bodyCos;
    };

    turn (angleFrom, b.sinFrom, b.cosFrom);
    turn (angleTo, b.sinTo, b.cosTo);

    levelEstimate = b.level.begin (knobs[twangery::level], prevLevel, gainStart, gainEnd);
    return false;
}

void TwangeryString::run (float* line, float* left, float* right, int first, int end)
{
    const auto& b = block;

    if (b.count == 0)
        return;

    const int count = b.count;
    const int lineLength = b.lineLength;
    const double allpassFrom = b.allpassFrom, loopFrom = b.loopFrom, bowFrom = b.bowFrom;
    const double envCoef = b.envCoef, envTarget = b.envTarget;
    const bool sustained = b.sustained;
    const double inject = b.inject, breath = b.breath;
    const double pole = loopPole;
    int read = readIndex;
    double out[kBlock];

    // The string's running states live in locals for the loop: as members, the soft
    // limit's call to tanh (which could read them) kept them in memory, so each sample
    // stored and reloaded them.
    uint32_t noise = noiseState;
    double noiseLow = noiseLowpass, envelope = exciteEnv;
    double lowpass = lowpassState, apIn = allpassIn, apOut = allpassOut;
    int burst = burstLeft, write = writeIndex;
    const double excite = exciteCoef, noiseScale = noiseGain, loopTo = loopGain, bowTo = bowLoopGain, allpassTo = allpassCoef;
    const int harmonics = harmonicCount;

    for (int i = first; i < end; ++i)
    {
        const double t = (i + 1) / (double) count;
        stepNoise (noise, noiseLow, excite, noiseScale);
        double exc = 0.0;

        if (burst > 0)
        {
            exc = kBurstLevel * noiseLow;

            for (int k = 0; k < harmonics; ++k)
            {
                exc += phasorRe[k] * burstCorrRe[k] - phasorIm[k] * burstCorrIm[k];
                const double re = phasorRe[k] * harmonicCos[k] - phasorIm[k] * harmonicSin[k];
                phasorIm[k] = phasorRe[k] * harmonicSin[k] + phasorIm[k] * harmonicCos[k];
                phasorRe[k] = re;
            }

            --burst;
        }

        double direct = 0.0;
        double gainNow = loopFrom + (loopTo - loopFrom) * t;

        if (sustained)
        {
            envelope += envCoef * (envTarget - envelope);
            const double breathNoise = envelope * kBurstLevel * noiseLow;
            exc += inject * breathNoise;
            direct = breath * breathNoise;
            gainNow += envelope * (bowFrom + (bowTo - bowFrom) * t - gainNow);
        }

        const double x = i < b.unwrittenReads ? 0.0f : line[read];

        if (++read == lineLength)
            read = 0;

        lowpass = x + pole * (lowpass - x);
        const double eta = allpassFrom + (allpassTo - allpassFrom) * t;
        const double y = eta * lowpass + apIn - eta * apOut;
        apIn = lowpass;
        apOut = y;

        double v = gainNow * y + exc;

        if (std::abs (v) > kSoftLimit)
            v = std::copysign (kSoftLimit + std::tanh (std::abs (v) - kSoftLimit), v);

        line[write] = (float) v;

        if (++write == lineLength)
            write = 0;

        out[i] = (v + direct) * kOutputGain;
    }

    readIndex = read;
    noiseState = noise;
    noiseLowpass = noiseLow;
    exciteEnv = envelope;
    lowpassState = lowpass;
    allpassIn = apIn;
    allpassOut = apOut;
    burstLeft = burst;
    writeIndex = write;

    if (b.bodySounds)
    {
        const double sinFrom = b.sinFrom, sinTo = b.sinTo, cosFrom = b.cosFrom, cosTo = b.cosTo;
        double ic1[kBodyFilters], ic2[kBodyFilters];
        std::copy (std::begin (bodyIc1), std::end (bodyIc1), ic1);
        std::copy (std::begin (bodyIc2), std::end (bodyIc2), ic2);

        // The three resonances' band-pass outputs, mixed, for one sample.
        const auto resonate = [&] (double s)
        {
            double resonance = 0.0;

            for (int k = 0; k < kBodyFilters; ++k)
            {
                const double hp = s - ic2[k];
                const double band = bodyA1[k] * ic1[k] + bodyA2[k] * hp;
                const double low = ic2[k] + bodyA2[k] * ic1[k] + bodyA3[k] * hp;
                ic1[k] = 2.0 * band - ic1[k];
                ic2[k] = 2.0 * low - ic2[k];
                resonance += kBodyMix[k] * band * bodyDamp[k];
            }

            return resonance;
        };

        if (! b.bodyMoves)
        {
            // A Body at rest: the blend and its loudness correction hold for the block.
            const double wet = kBodyGain * sinFrom;
            const double norm = std::sqrt (1.0 + sinFrom * cosFrom);

            for (int i = first; i < end; ++i)
            {
                const double s = out[i];
                out[i] = (cosFrom * s + wet * resonate (s)) / norm;
            }
        }
        else
        {
            for (int i = first; i < end; ++i)
            {
                const double t = (i + 1) / (double) count;
                const double s = out[i];
                const double resonance = resonate (s);
                const double sigma = sinFrom + (sinTo - sinFrom) * t;
                const double kappa = cosFrom + (cosTo - cosFrom) * t;
                out[i] = (kappa * s + kBodyGain * sigma * resonance) / std::sqrt (1.0 + sigma * kappa);
            }
        }

        std::copy (std::begin (ic1), std::end (ic1), bodyIc1);
        std::copy (std::begin (ic2), std::end (ic2), bodyIc2);
    }

    const float levelNow = b.level.now, levelFrom = b.level.from, gainStart = b.level.gainStart, gainEnd = b.level.gainEnd;
    const float inverseCount = 1.0f / (float) count;

    for (int i = first; i < end; ++i)
    {
        const float lv = levelFrom + (levelNow - levelFrom) * ((float) (i + 1) * inverseCount);
        const float gain = gainStart + (gainEnd - gainStart) * ((float) i * inverseCount);
        const float sample = (float) out[i] * lv * gain;
        left[i] += sample;
        right[i] += sample;
    }
}

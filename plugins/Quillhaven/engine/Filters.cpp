#include "Filters.h"

#include "DspTables.h"
#include "Loudness.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"
#include "Simd.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <type_traits>

namespace
{
    using modules::kSlurridge;
    using modules::kSogbottom;
    using modules::kGobmouth;
    using modules::kCombwallop;

    using dsp::slotGain;
    constexpr double kMiddleC = 261.6255653005986;
    constexpr double kLowestCutoff = 16.0;
    constexpr double kCornerCeiling = 0.45;     // of the sample rate: keeps every tangent finite
    constexpr double kSlopeFallback = 1e-6;     // closer curve arguments use the midpoint value

    // The four filters' catalogue entries, looked up once when the library loads (the
    // catalogue is a constant table), never on the audio thread.
    const ModuleSpec* const kSpecs[] { findModule (ModuleFamily::filter, kSlurridge),
                                       findModule (ModuleFamily::filter, kSogbottom),
                                       findModule (ModuleFamily::filter, kGobmouth),
                                       findModule (ModuleFamily::filter, kCombwallop) };

    double knobValue (int module, int knob, float normalised)
    {
        return mapKnob (kSpecs[module - kSlurridge]->knobs[knob], normalised);
    }

    inline float seriesOrParallel (bool parallel, double x, double y, float gainStart, float gainEnd, int i, int count)
    {
        return (float) (parallel ? y : x + slotGain (gainStart, gainEnd, i, count) * (y - x));
    }

    // Writes a level-matched block: each channel's output is its wet sample times the match
    // gain, in series crossfaded with the dry input by the slot gain. The two gains are
    // worked out once per sample for both channels.
    void writeMatched (const LevelMatch& match, float* const (&buffers)[2], const double (&wet)[2][32], int channels,
                       int first, int end, int count, bool parallel, float gainStart, float gainEnd)
    {
        double matchAt[32], slotAt[32];
        for (int i = first; i < end; ++i)
        {
            matchAt[i] = match.gainAt (i + 1, count);
            slotAt[i] = slotGain (gainStart, gainEnd, i, count);
        }
        for (int c = 0; c < channels; ++c)
        {
            float* buffer = buffers[c];
            if (parallel)
                for (int i = first; i < end; ++i)
                    buffer[i] = (float) (wet[c][i] * matchAt[i]);
            else
                for (int i = first; i < end; ++i)
                {
                    const double x = buffer[i];
                    buffer[i] = (float) (x + slotAt[i] * (wet[c][i] * matchAt[i] - x));
                }
        }
    }

    // One trapezoidal state-variable step; returns the band output and leaves the low output.
    // Value is a double for one channel or a simd::Double2 for both channels of a voice.
    template <typename Value>
    inline Value svfStep (Value input, double a1, double a2, double a3, Value& ic1, Value& ic2, Value& low)
    {
        const Value e = input - ic2;
        const Value band = a1 * ic1 + a2 * e;
        low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        return band;
    }
}

//==============================================================================
// SLURRIDGE
namespace
{
    constexpr double kSlurridgeMaxCutoff = 21600.0;      // 0.45 x 48000
    constexpr double kDesignRate = 48000.0;              // the response above 10 kHz is voiced at this rate
    constexpr double kPrewarpReference = 10000.0;
    constexpr double kMaxCoefficient = 6.313751514675041; // tan(0.45 pi)
    constexpr double kDriveFadeDb = 6.0;                  // the drive fades in over the first 6 dB

    // The chosen response from one state-variable step, for one channel or a pair.
    template <int response, typename Value>
    inline Value svfResponse (Value input, Value band, Value low, double k)
    {
        if constexpr (response == SlurridgeFilter::bandPass)
            return k * band;
        else if constexpr (response == SlurridgeFilter::highPass)
            return input - k * band - low;
        else if constexpr (response == SlurridgeFilter::notch)
            return input - k * band;
        else
            return low;
    }

    using SvfLoop = void (*) (const SvfRamp&, float*, int, int, int, double&, double&, double&, double&);
    using SvfPairLoop = void (*) (const SvfRamp&, float*, float*, int, int, int, double (&)[2], double (&)[2],
                                  double (&)[2], double (&)[2]);

    template <int response>
    constexpr SvfLoop svfLoopsOf[2][2] = {
        { &SlurridgeFilter::runLoop<response, false, false>, &SlurridgeFilter::runLoop<response, false, true> },
        { &SlurridgeFilter::runLoop<response, true, false>, &SlurridgeFilter::runLoop<response, true, true> }
    };

    template <int response>
    constexpr SvfPairLoop svfPairLoopsOf[2][2] = {
        { &SlurridgeFilter::runLoopPair<response, false, false>, &SlurridgeFilter::runLoopPair<response, false, true> },
        { &SlurridgeFilter::runLoopPair<response, true, false>, &SlurridgeFilter::runLoopPair<response, true, true> }
    };

    // Indexed by response, drive on and parallel routing.
    SvfLoop svfLoop (int response, bool drive, bool parallel)
    {
        const SvfLoop (*loops)[2] = response == 1 ? svfLoopsOf<1> : response == 2 ? svfLoopsOf<2>
                                  : response == 3 ? svfLoopsOf<3> : svfLoopsOf<0>;
        return loops[drive ? 1 : 0][parallel ? 1 : 0];
    }

    SvfPairLoop svfPairLoop (int response, bool drive, bool parallel)
    {
        const SvfPairLoop (*loops)[2] = response == 1 ? svfPairLoopsOf<1> : response == 2 ? svfPairLoopsOf<2>
                                      : response == 3 ? svfPairLoopsOf<3> : svfPairLoopsOf<0>;
        return loops[drive ? 1 : 0][parallel ? 1 : 0];
    }

    // The anti-aliased drive of one sample x at drive gain G, blend B and makeup M; the
    // curve's previous argument and antiderivative move on to this sample's.
    inline double driveSample (const double* table, double x, double G, double B, double M, double& xPrev,
                               double& antiPrev)
    {
        const double v = G * x;
        const double F = dsp::lnCosh (table, v);
        const double dv = v - xPrev;
        const double q = std::fabs (dv) > kSlopeFallback ? (F - antiPrev) / dv : std::tanh ((v + xPrev) * 0.5);
        xPrev = v;
        antiPrev = F;
        return x + B * (M * q - x);
    }
}

void SlurridgeFilter::reset()
{
    for (int c = 0; c < 2; ++c)
        ic1[c] = ic2[c] = xPrev[c] = antiPrev[c] = lastInput[c] = 0.0;
    prevG = prevDriveGain = prevMakeup = prevBlend = -1.0;
    driveWasOn = false;
}

double SlurridgeFilter::cutoffCoefficient (double fc, double sampleRate)
{
    // Up to the reference frequency this is the exact prewarp tan(pi fc / rate); above it the
    // 48 kHz response is kept, scaled by the ratio that holds at the reference. The reference
    // stays below 0.45 x rate so that its tangent never passes pi / 2 at low rates.
    const double reference = std::min ({ fc, kPrewarpReference, kCornerCeiling * sampleRate });
    const double g = std::tan (kPi * fc / kDesignRate) * std::tan (kPi * reference / sampleRate)
                   / std::tan (kPi * reference / kDesignRate);
    return std::min (g, kMaxCoefficient);
}

template <int response, bool drive, bool parallel>
void SlurridgeFilter::runLoop (const SvfRamp& r, float* buffer, int first, int end, int count, double& ic1, double& ic2,
                               double& xPrev, double& antiPrev)
{
    const double* table = dsp::logCoshTable();
    double s1 = ic1, s2 = ic2, xp = xPrev, ap = antiPrev;

    for (int i = first; i < end; ++i)
    {
        const int p = i + 1;
        const double a1 = r.a1 + p * r.da1, a2 = r.a2 + p * r.da2, a3 = r.a3 + p * r.da3;
        const double x = buffer[i];
        double u = x;

        if constexpr (drive)
            u = driveSample (table, x, r.drive + p * r.dDrive, r.blend + p * r.dBlend, r.makeup + p * r.dMakeup, xp, ap);

        double low;
        const double band = svfStep (u, a1, a2, a3, s1, s2, low);
        const double y = svfResponse<response> (u, band, low, r.k);

        if constexpr (parallel)
            buffer[i] = (float) y;
        else
            buffer[i] = (float) (x + slotGain (r.gainStart, r.gainEnd, i, count) * (y - x));
    }

    ic1 = s1;
    ic2 = s2;
    xPrev = xp;
    antiPrev = ap;
}

template <int response, bool drive, bool parallel>
void SlurridgeFilter::runLoopPair (const SvfRamp& r, float* left, float* right, int first, int end, int count,
                                   double (&ic1)[2], double (&ic2)[2], double (&xPrev)[2], double (&antiPrev)[2])
{
    using simd::Double2;
    const double* table = dsp::logCoshTable();
    Double2 s1 = simd::pair (ic1[0], ic1[1]), s2 = simd::pair (ic2[0], ic2[1]);
    double xp[2] = { xPrev[0], xPrev[1] }, ap[2] = { antiPrev[0], antiPrev[1] };

    for (int i = first; i < end; ++i)
    {
        const int p = i + 1;
        const double a1 = r.a1 + p * r.da1, a2 = r.a2 + p * r.da2, a3 = r.a3 + p * r.da3;
        const double xl = left[i], xr = right[i];
        const Double2 x = simd::pair (xl, xr);
        Double2 u = x;

        if constexpr (drive)
        {
            const double G = r.drive + p * r.dDrive, B = r.blend + p * r.dBlend, M = r.makeup + p * r.dMakeup;
            const double ul = driveSample (table, xl, G, B, M, xp[0], ap[0]);
            const double ur = driveSample (table, xr, G, B, M, xp[1], ap[1]);
            u = simd::pair (ul, ur);
        }

        Double2 low;
        const Double2 band = svfStep (u, a1, a2, a3, s1, s2, low);
        Double2 y = svfResponse<response> (u, band, low, r.k);

        if constexpr (! parallel)
            y = x + slotGain (r.gainStart, r.gainEnd, i, count) * (y - x);
        left[i] = (float) y[0];
        right[i] = (float) y[1];
    }

    ic1[0] = s1[0];
    ic1[1] = s1[1];
    ic2[0] = s2[0];
    ic2[1] = s2[1];
    for (int c = 0; c < 2; ++c)
    {
        xPrev[c] = xp[c];
        antiPrev[c] = ap[c];
    }
}

void SlurridgeFilter::process (const float* knobs, double keyPitch, double sampleRate, float* left, float* right,
                               int count, float gainStart, float gainEnd, bool parallel, int channels,
                               double inputLevel)
{
    beginBlock (knobs, keyPitch, sampleRate, count, gainStart, gainEnd, parallel, channels, inputLevel);
    run (left, right, 0, count);
}

void SlurridgeFilter::beginBlock (const float* knobs, double keyPitch, double sampleRate, int count, float gainStart,
                                  float gainEnd, bool parallel, int channels, double inputLevel)
{
    const double resonance = knobs[slurridge::resonance];
    const int mode = (int) knobValue (kSlurridge, slurridge::mode, knobs[slurridge::mode]);
    const double key = knobs[slurridge::key];

    if (dsp::differs (cachedDrive, knobs[slurridge::drive]) || dsp::differs (cachedRate, sampleRate)
        || dsp::differs (cachedLevel, inputLevel))
    {
        const double db = knobValue (kSlurridge, slurridge::drive, knobs[slurridge::drive]);
        driveGain = std::pow (10.0, db / 20.0);
        makeup = dsp::driveMakeupGain (driveGain, inputLevel);
        blend = std::clamp (db / kDriveFadeDb, 0.0, 1.0);
        cachedDrive = knobs[slurridge::drive];
        cachedRate = sampleRate;
        cachedLevel = inputLevel;
    }

    const double driveStart = dsp::rampStart (prevDriveGain, driveGain);
    const double makeupStart = dsp::rampStart (prevMakeup, makeup);
    const double blendStart = dsp::rampStart (prevBlend, blend);

    // The coefficient follows the cutoff, its key tracking, the pitch and the rate, and is
    // worked out again only when one of them moves: most blocks play with all at rest.
    if (dsp::differs (cachedCutoff, knobs[slurridge::cutoff]) || dsp::differs (cachedKey, key)
        || dsp::differs (cachedPitch, keyPitch) || dsp::differs (cachedCutoffRate, sampleRate))
    {
        const double fc0 = knobValue (kSlurridge, slurridge::cutoff, knobs[slurridge::cutoff]);
        const double fc = std::clamp (fc0 * std::pow (2.0, (keyPitch - 60.0) / 12.0 * key), kLowestCutoff, kSlurridgeMaxCutoff);
        cutoffGain = cutoffCoefficient (fc, sampleRate);
        cachedCutoff = knobs[slurridge::cutoff];
        cachedKey = key;
        cachedPitch = keyPitch;
        cachedCutoffRate = sampleRate;
    }

    const double g = cutoffGain;
    const double g0 = dsp::rampStart (prevG, g);

    // The damping changes at the block start; only g moves across the block.
    const double k = 2.0 - 1.96 * resonance;
    const double a1Start = 1.0 / (1.0 + g0 * (g0 + k)), a2Start = g0 * a1Start, a3Start = g0 * a2Start;
    const double a1End = 1.0 / (1.0 + g * (g + k)), a2End = g * a1End, a3End = g * a2End;

    auto& b = block;
    SvfRamp& ramp = b.ramp;
    ramp.a1 = a1Start;
    ramp.a2 = a2Start;
    ramp.a3 = a3Start;
    ramp.da1 = (a1End - a1Start) / count;
    ramp.da2 = (a2End - a2Start) / count;
    ramp.da3 = (a3End - a3Start) / count;
    ramp.k = k;
    ramp.drive = driveStart;
    ramp.dDrive = (driveGain - driveStart) / count;
    ramp.makeup = makeupStart;
    ramp.dMakeup = (makeup - makeupStart) / count;
    ramp.blend = blendStart;
    ramp.dBlend = (blend - blendStart) / count;
    ramp.gainStart = gainStart;
    ramp.gainEnd = gainEnd;

    b.count = count;
    b.channels = channels;
    b.parallel = parallel;
    b.driveOn = blendStart > 0.0 || blend > 0.0;
    b.response = mode >= 1 && mode <= 3 ? mode : (int) lowPass;

    if (b.driveOn && ! driveWasOn)
    {
        // The first driven sample continues from the previous block's signal.
        for (int c = 0; c < channels; ++c)
        {
            xPrev[c] = driveStart * lastInput[c];
            antiPrev[c] = dsp::lnCosh (dsp::logCoshTable(), xPrev[c]);
        }
    }

    driveWasOn = b.driveOn;
}

void SlurridgeFilter::run (float* left, float* right, int first, int end)
{
    const auto& b = block;
    float* buffers[2] = { left, right };

    // The block's last input, which the next block's first driven sample continues from.
    if (end == b.count)
        for (int c = 0; c < b.channels; ++c)
            lastInput[c] = buffers[c][b.count - 1];

    if (b.channels == 2)
        svfPairLoop (b.response, b.driveOn, b.parallel) (b.ramp, left, right, first, end, b.count, ic1, ic2, xPrev, antiPrev);
    else
        svfLoop (b.response, b.driveOn, b.parallel) (b.ramp, left, first, end, b.count, ic1[0], ic2[0], xPrev[0], antiPrev[0]);

    if (b.channels == 1)
    {
        ic1[1] = ic1[0];
        ic2[1] = ic2[0];
        xPrev[1] = xPrev[0];
        antiPrev[1] = antiPrev[0];
        lastInput[1] = lastInput[0];
    }
}

//==============================================================================
// SOGBOTTOM
namespace
{
    constexpr double kMaxFeedback = 4.6;     // the linear ladder oscillates from 4
    constexpr double kDriveFloor = 0.3;      // the curve sees 0.3 x the loop signal at 0 dB

    // The ramped values of one sample of a block, shared by both channels.
    struct LadderSample
    {
        double G, G2, G3, G4, h, c, k, DP, R, O;
    };

    // The ramp at position p.
    inline LadderSample ladderSampleAt (const LadderRamp& r, int p)
    {
        LadderSample v;
        v.G = r.g + p * r.dG;
        v.G2 = r.g2 + p * r.dG2;
        v.G3 = r.g3 + p * r.dG3;
        v.G4 = r.g4 + p * r.dG4;
        v.h = 1.0 - v.G;
        v.c = r.inputFactor + p * r.dInputFactor;
        v.k = r.k + p * r.dK;
        v.DP = (r.drive + p * r.dDrive) * (r.p + p * r.dP);
        v.R = r.recipDrive + p * r.dRecipDrive;
        v.O = r.output + p * r.dOutput;
        return v;
    }

    // The curve at the first stage's input, through the table: sign(a) x T(|a|) x R.
    inline double ladderCurve (const double* table, double a, double R)
    {
        const double m = std::min (std::fabs (a) * dsp::kTanhSteps, (double) dsp::kTanhLastPoint);
        const int j = (int) m;
        const double t = m - j;
        const double T = table[j] + t * (table[j + 1] - table[j]);
        return (a < 0.0 ? -T : T) * R;
    }

    // One sample of the ladder for one channel (T a double) or for both channels side by
    // side (T a pair); returns the output before the slot gain.
    template <typename T>
    inline T ladderStep (T (&s)[4], const LadderSample& v, const double* table, T x, bool slope24)
    {
        // The feedback loop solved linearly around the curve at the first stage's input.
        const T S = v.h * (v.G3 * s[0] + v.G2 * s[1] + v.G * s[2] + s[3]);
        const T a = v.DP * (v.c * x - v.k * S);
        T u;
        if constexpr (std::is_same_v<T, double>)
            u = ladderCurve (table, a, v.R);
        else
            u = simd::pair (ladderCurve (table, a[0], v.R), ladderCurve (table, a[1], v.R));

        const T y1 = v.G * u + v.h * s[0];
        const T y2 = v.G2 * u + v.h * (v.G * s[0] + s[1]);
        const T y3 = v.G3 * u + v.h * (v.G2 * s[0] + v.G * s[1] + s[2]);
        const T y4 = v.G4 * u + S;
        s[0] = 2.0 * y1 - s[0];
        s[1] = 2.0 * y2 - s[1];
        s[2] = 2.0 * y3 - s[2];
        s[3] = 2.0 * y4 - s[3];
        return (slope24 ? y4 : y2) * v.O;
    }
}

void SogbottomLadder::reset()
{
    for (auto& channel : stageState)
        for (auto& s : channel)
            s = 0.0;
    prevStageGain = prevFeedback = prevDriveGain = prevOutputGain = -1.0;
}

void SogbottomLadder::runMono (double (&state)[2][4], const LadderRamp& ramp, const double* table, float* left,
                               int first, int end, int count, float gainStart, float gainEnd, bool parallel, bool slope24)
{
    for (int i = first; i < end; ++i)
    {
        const double x = left[i];
        const double y = ladderStep (state[0], ladderSampleAt (ramp, i + 1), table, x, slope24);
        left[i] = seriesOrParallel (parallel, x, y, gainStart, gainEnd, i, count);
    }
}

void SogbottomLadder::runStereo (double (&state)[2][4], const LadderRamp& ramp, const double* table, float* left,
                                 float* right, int first, int end, int count, float gainStart, float gainEnd,
                                 bool parallel, bool slope24)
{
    using simd::Double2;
    Double2 s[4];
    for (int n = 0; n < 4; ++n)
        s[n] = simd::pair (state[0][n], state[1][n]);

    for (int i = first; i < end; ++i)
    {
        const Double2 x = simd::pair (left[i], right[i]);
        Double2 y = ladderStep (s, ladderSampleAt (ramp, i + 1), table, x, slope24);
        if (! parallel)
            y = x + slotGain (gainStart, gainEnd, i, count) * (y - x);
        left[i] = (float) y[0];
        right[i] = (float) y[1];
    }

    for (int n = 0; n < 4; ++n)
    {
        state[0][n] = s[n][0];
        state[1][n] = s[n][1];
    }
}

void SogbottomLadder::process (const float* knobs, double keyPitch, double sampleRate, float* left, float* right,
                               int count, float gainStart, float gainEnd, bool parallel, int channels,
                               double inputLevel)
{
    beginBlock (knobs, keyPitch, sampleRate, count, gainStart, gainEnd, parallel, channels, inputLevel);
    run (left, right, 0, count);
}

void SogbottomLadder::beginBlock (const float* knobs, double keyPitch, double sampleRate, int count, float gainStart,
                                  float gainEnd, bool parallel, int channels, double inputLevel)
{
    const bool slope24 = knobValue (kSogbottom, sogbottom::slope, knobs[sogbottom::slope]) > 0.5;

    if (dsp::differs (cachedResonance, knobs[sogbottom::resonance]) || dsp::differs (cachedDrive, knobs[sogbottom::drive])
        || dsp::differs (cachedRate, sampleRate) || dsp::differs (cachedLevel, inputLevel))
    {
        driveGain = kDriveFloor * std::pow (10.0, knobValue (kSogbottom, sogbottom::drive, knobs[sogbottom::drive]) / 20.0);
        // The feedback lifts the level the curve sees by (1 + k/2) / (1 + k).
        const double kEstimate = kMaxFeedback * knobs[sogbottom::resonance];
        const double curveLevel = inputLevel * (1.0 + kEstimate / 2.0) / (1.0 + kEstimate);
        outputGain = dsp::driveMakeupGain (driveGain, curveLevel) * driveGain;
        cachedResonance = knobs[sogbottom::resonance];
        cachedDrive = knobs[sogbottom::drive];
        cachedRate = sampleRate;
        cachedLevel = inputLevel;
    }

    if (dsp::differs (cachedCutoff, knobs[sogbottom::cutoff]) || dsp::differs (cachedKey, knobs[sogbottom::key])
        || dsp::differs (cachedPitch, keyPitch) || dsp::differs (cachedCutoffRate, sampleRate))
    {
        const double fc = std::clamp (knobValue (kSogbottom, sogbottom::cutoff, knobs[sogbottom::cutoff])
                                          * std::pow (2.0, (keyPitch - 60.0) / 12.0 * knobs[sogbottom::key]),
                                      kLowestCutoff, kCornerCeiling * sampleRate);
        const double g = std::tan (kPi * fc / sampleRate);
        stageGain = g / (1.0 + g);
        cachedCutoff = knobs[sogbottom::cutoff];
        cachedKey = knobs[sogbottom::key];
        cachedPitch = keyPitch;
        cachedCutoffRate = sampleRate;
    }

    const double k = kMaxFeedback * knobs[sogbottom::resonance];
    const double G0 = dsp::rampStart (prevStageGain, stageGain);
    const double k0 = dsp::rampStart (prevFeedback, k);
    const double D0 = dsp::rampStart (prevDriveGain, driveGain);
    const double O0 = dsp::rampStart (prevOutputGain, outputGain);

    const double G = stageGain;
    const auto line = [count] (double from, double to, double& start, double& step)
    {
        start = from;
        step = (to - from) / count;
    };
    auto& b = block;
    b.count = count;
    b.channels = channels;
    b.parallel = parallel;
    b.slope24 = slope24;
    b.gainStart = gainStart;
    b.gainEnd = gainEnd;
    LadderRamp& ramp = b.ramp;
    line (G0, G, ramp.g, ramp.dG);
    line (G0 * G0, G * G, ramp.g2, ramp.dG2);
    line (G0 * G0 * G0, G * G * G, ramp.g3, ramp.dG3);
    line (G0 * G0 * G0 * G0, G * G * G * G, ramp.g4, ramp.dG4);
    line (1.0 / (1.0 + k0 * G0 * G0 * G0 * G0), 1.0 / (1.0 + k * G * G * G * G), ramp.p, ramp.dP);
    line (1.0 + k0 / 2.0, 1.0 + k / 2.0, ramp.inputFactor, ramp.dInputFactor);
    line (k0, k, ramp.k, ramp.dK);
    line (D0, driveGain, ramp.drive, ramp.dDrive);
    line (1.0 / D0, 1.0 / driveGain, ramp.recipDrive, ramp.dRecipDrive);
    line (O0, outputGain, ramp.output, ramp.dOutput);
}

void SogbottomLadder::run (float* left, float* right, int first, int end)
{
    const auto& b = block;
    const double* table = dsp::tanhTable();
    if (b.channels == 2)
    {
        runStereo (stageState, b.ramp, table, left, right, first, end, b.count, b.gainStart, b.gainEnd, b.parallel, b.slope24);
    }
    else
    {
        runMono (stageState, b.ramp, table, left, first, end, b.count, b.gainStart, b.gainEnd, b.parallel, b.slope24);
        for (int n = 0; n < 4; ++n)
            stageState[1][n] = stageState[0][n];
    }
}

//==============================================================================
// LevelMatch
namespace
{
    constexpr double kMatchSeconds = 0.05;
    constexpr double kFastSeconds = 0.008;
    constexpr double kFastPhaseSeconds = 0.08;
    constexpr double kDetectorCornerHz = 1500.0;
    constexpr double kMatchMin = 0.25, kMatchMax = 4.0;
}

void LevelMatch::reset()
{
    msDry = msWet = 0.0;
    gain = -1.0;
    dryLow[0] = dryLow[1] = wetLow[0] = wetLow[1] = 0.0;
    holdBlocks = 0;
}

void LevelMatch::restartMeasurement()
{
    msDry = msWet = 0.0;
    holdBlocks = -1;
}

void LevelMatch::detectBlock (int channel, const float* dry, const double* wet, int count)
{
    using simd::Double2;
    Double2 low = simd::pair (dryLow[channel], wetLow[channel]);
    Double2 meanSquare = simd::pair (msDry, msWet);
    for (int i = 0; i < count; ++i)
    {
        const Double2 v = simd::pair (dry[i], wet[i]);
        low += (v - low) * lowCoef;
        const Double2 weighted = v + shelf * (v - low); // the part above about 1500 Hz raised by 4 dB
        meanSquare += (weighted * weighted - meanSquare) * msCoef;
    }
    dryLow[channel] = low[0];
    wetLow[channel] = low[1];
    msDry = meanSquare[0];
    msWet = meanSquare[1];
}

void LevelMatch::detectHeld (int channels, int count)
{
    for (int c = 0; c < channels; ++c)
        detectBlock (c, heldDry[c], heldWet[c], count);
}

void LevelMatch::update (double sampleRate, int channels, int count)
{
    if (dsp::differs (cachedRate, sampleRate) || cachedChannels != channels || cachedCount != count)
    {
        const double T = kMatchSeconds * sampleRate;
        slowCoef = 1.0 - std::exp (-count / T);
        // Built on channels x T, the mean squares keep 50 ms of signal in mono and stereo.
        msCoef = 1.0 - std::exp (-1.0 / (channels * T));
        lowCoef = 1.0 - std::exp (-2.0 * kPi * kDetectorCornerHz / sampleRate);
        shelf = std::pow (10.0, 0.2) - 1.0;
        fastCoef = 1.0 - std::exp (-count / (kFastSeconds * sampleRate));
        cachedRate = sampleRate;
        cachedChannels = channels;
        cachedCount = count;
    }

    if (holdBlocks < 0)
        holdBlocks = (int32_t) std::ceil (kFastPhaseSeconds * sampleRate / count);

    // The mean squares gathered up to the end of the previous block: the match lags a block.
    const double ratio = std::clamp (std::sqrt ((msDry + 1e-12) / (msWet + 1e-12)), kMatchMin, kMatchMax);
    gainBlockStart = gain < 0.0 ? 1.0 : gain;
    gainBlockEnd = gainBlockStart + (ratio - gainBlockStart) * (holdBlocks > 0 ? fastCoef : slowCoef);
    gain = gainBlockEnd;
    if (holdBlocks > 0)
        --holdBlocks;
}

//==============================================================================
// GOBMOUTH
namespace
{
    // Rows A, E, I, O, U; one column per formant.
    constexpr double kVowelFrequency[5][3] = {
        { 600, 1040, 2250 }, { 400, 1620, 2400 }, { 250, 1750, 2600 }, { 400, 750, 2400 }, { 350, 600, 2400 } };
    constexpr double kVowelLevelDb[5][3] = {
        { 0, -7, -9 }, { 0, -12, -9 }, { 0, -30, -16 }, { 0, -11, -21 }, { 0, -20, -32 } };
    constexpr double kVowelBandwidth[5][3] = {
        { 60, 70, 110 }, { 40, 80, 100 }, { 60, 90, 100 }, { 40, 80, 100 }, { 40, 80, 100 } };

    // pi / 2 x the frequency of C3: the weighted power of a unit band-pass bank is measured
    // against that of a band at C3.
    constexpr double kNormReference = 205.48023848490934;
    constexpr double kHighRateThreshold = 60000.0;
    constexpr double kHighRateCornerAt96k = 15500.0;
    constexpr double kHighRateDamping = 40.0 / 27.0;
    constexpr int kMaxBlock = 32;

    // The natural logarithms of the frequency and bandwidth tables, taken once: the
    // morph interpolates in them whenever the vowel moves.
    struct VowelLogs
    {
        double frequency[5][3];
        double bandwidth[5][3];
    };

    const VowelLogs& vowelLogs()
    {
        static const VowelLogs logs = []
        {
            VowelLogs l {};
            for (int row = 0; row < 5; ++row)
                for (int j = 0; j < 3; ++j)
                {
                    l.frequency[row][j] = std::log (kVowelFrequency[row][j]);
                    l.bandwidth[row][j] = std::log (kVowelBandwidth[row][j]);
                }
            return l;
        }();
        return logs;
    }

    inline double lerpLog (double logA, double logB, double t) { return std::exp (logA + t * (logB - logA)); }
}

GobmouthFormant::Formant GobmouthFormant::formantAt (double vowel, int j)
{
    const auto& logs = vowelLogs();
    const double v = std::clamp (vowel, 0.0, 4.0);
    const int i0 = std::min ((int) v, 3);
    const double t = v - i0;
    return { lerpLog (logs.frequency[i0][j], logs.frequency[i0 + 1][j], t),
             kVowelLevelDb[i0][j] + t * (kVowelLevelDb[i0 + 1][j] - kVowelLevelDb[i0][j]),
             lerpLog (logs.bandwidth[i0][j], logs.bandwidth[i0 + 1][j], t) };
}

void GobmouthFormant::reset()
{
    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < kFormants; ++j)
            ic1[c][j] = ic2[c][j] = 0.0;
        lowIc1[c] = lowIc2[c] = 0.0;
    }
    havePrev = false;
    levelMatch.reset();
}

void GobmouthFormant::design (float vowelKnob, float sizeKnob, float resonanceKnob, double sampleRate)
{
    const double vowel = knobValue (kGobmouth, gobmouth::vowel, vowelKnob);
    const double size = knobValue (kGobmouth, gobmouth::size, sizeKnob) / 100.0;
    const double widthFactor = std::pow (2.0, (0.5 - resonanceKnob) * 4.0); // 4 at Resonance 0, 1/4 at 100 %
    if (dsp::differs (cachedRate, sampleRate))
        weighting = dsp::KWeighting (sampleRate);

    double sum = 0.0;
    for (int j = 0; j < kFormants; ++j)
    {
        const auto formant = formantAt (vowel, j);
        formantGain[j] = std::pow (10.0, formant.levelDb / 20.0);
        const double fc = std::clamp (formant.frequency * size, kLowestCutoff, kCornerCeiling * sampleRate);
        const double k = std::min (2.0, std::max (1.0, formant.bandwidth * size * widthFactor) / fc);
        const double g = std::tan (kPi * fc / sampleRate);
        a1[j] = 1.0 / (1.0 + g * (g + k));
        a2[j] = g * a1[j];
        a3[j] = g * a2[j];
        damping[j] = k;
        sum += weighting.power (fc) * k * formantGain[j] * formantGain[j] / fc;
    }
    norm = 1.0 / std::sqrt (kNormReference * std::max (1e-30, sum));

    highRate = sampleRate > kHighRateThreshold;
    if (highRate)
    {
        const double corner = kHighRateCornerAt96k - 1000.0 * std::log2 (sampleRate / 96000.0);
        const double w = std::tan (kPi * corner / sampleRate);
        lowA1 = 1.0 / (1.0 + w * (w + kHighRateDamping));
        lowA2 = w * lowA1;
        lowA3 = w * lowA2;
    }

    cachedVowel = vowelKnob;
    cachedSize = sizeKnob;
    cachedResonance = resonanceKnob;
    cachedRate = sampleRate;
}

void GobmouthFormant::process (const float* knobs, double keyPitch, double sampleRate, float* left, float* right,
                               int count, float gainStart, float gainEnd, bool parallel, int channels)
{
    beginBlock (knobs, keyPitch, sampleRate, count, gainStart, gainEnd, parallel, channels);
    run (left, right, 0, count);
    finishBlock();
}

void GobmouthFormant::beginBlock (const float* knobs, double /*keyPitch*/, double sampleRate, int count,
                                  float gainStart, float gainEnd, bool parallel, int channels)
{
    if (dsp::differs (cachedVowel, knobs[gobmouth::vowel]) || dsp::differs (cachedSize, knobs[gobmouth::size])
        || dsp::differs (cachedResonance, knobs[gobmouth::resonance]) || dsp::differs (cachedRate, sampleRate))
        design (knobs[gobmouth::vowel], knobs[gobmouth::size], knobs[gobmouth::resonance], sampleRate);

    const double mix = knobs[gobmouth::mix];
    if (! havePrev)
    {
        holdDesign (mix); // the first block after a reset has no ramp
        havePrev = true;
    }

    auto& b = block;
    b.count = count;
    b.channels = channels;
    b.parallel = parallel;
    b.gainStart = gainStart;
    b.gainEnd = gainEnd;
    for (int j = 0; j < kFormants; ++j)
    {
        b.a1[j] = dsp::Ramp::between (prevA1[j], a1[j], count);
        b.a2[j] = dsp::Ramp::between (prevA2[j], a2[j], count);
        b.a3[j] = dsp::Ramp::between (prevA3[j], a3[j], count);
        b.damping[j] = dsp::Ramp::between (prevDamping[j], damping[j], count);
        b.level[j] = dsp::Ramp::between (prevFormantGain[j], formantGain[j], count);
    }
    b.norm = dsp::Ramp::between (prevNorm, norm, count);
    b.mix = dsp::Ramp::between (prevMix, mix, count);

    levelMatch.update (sampleRate, channels, count);
    holdDesign (mix);
}

void GobmouthFormant::run (float* left, float* right, int first, int end)
{
    const auto& b = block;
    const int channels = b.channels;

    // Both channels side by side (a mono voice runs its left signal in both lanes); each
    // lane does exactly the work of its own channel.
    using simd::Double2;
    const int second = channels == 2 ? 1 : 0;
    const float* inputs[2] = { left, channels == 2 ? right : left };
    Double2 s1[kFormants], s2[kFormants];
    for (int j = 0; j < kFormants; ++j)
    {
        s1[j] = simd::pair (ic1[0][j], ic1[second][j]);
        s2[j] = simd::pair (ic2[0][j], ic2[second][j]);
    }
    Double2 low1 = simd::pair (lowIc1[0], lowIc1[second]), low2 = simd::pair (lowIc2[0], lowIc2[second]);
    auto& wet = levelMatch.heldWet;

    // The ramped values of the run, worked out once for both channels.
    struct Ramped
    {
        double a1[kFormants][kMaxBlock], a2[kFormants][kMaxBlock], a3[kFormants][kMaxBlock];
        double weight[kFormants][kMaxBlock]; // level x damping: unity gain at the centre, times the level
        double norm[kMaxBlock], mix[kMaxBlock];
    } ramp;
    for (int i = first; i < end; ++i)
    {
        const int p = i + 1;
        for (int j = 0; j < kFormants; ++j)
        {
            ramp.a1[j][i] = b.a1[j].at (p);
            ramp.a2[j][i] = b.a2[j].at (p);
            ramp.a3[j][i] = b.a3[j].at (p);
            ramp.weight[j][i] = b.level[j].at (p) * b.damping[j].at (p);
        }
        ramp.norm[i] = b.norm.at (p);
        ramp.mix[i] = b.mix.at (p);
    }

    for (int i = first; i < end; ++i)
    {
        const Double2 x = simd::pair (inputs[0][i], inputs[1][i]);
        Double2 y = simd::splat (0.0);
        for (int j = 0; j < kFormants; ++j)
        {
            const Double2 e = x - s2[j];
            const Double2 band = ramp.a1[j][i] * s1[j] + ramp.a2[j][i] * e;
            const Double2 low = s2[j] + ramp.a2[j][i] * s1[j] + ramp.a3[j][i] * e;
            s1[j] = 2.0 * band - s1[j];
            s2[j] = 2.0 * low - s2[j];
            y += ramp.weight[j][i] * band;
        }
        if (highRate)
        {
            const Double2 e = y - low2;
            const Double2 band = lowA1 * low1 + lowA2 * e;
            y = low2 + lowA2 * low1 + lowA3 * e;
            low1 = 2.0 * band - low1;
            low2 = 2.0 * y - low2;
        }
        const Double2 s = x + ramp.mix[i] * (ramp.norm[i] * y - x);
        wet[0][i] = s[0];
        wet[1][i] = s[1];
    }

    for (int j = 0; j < kFormants; ++j)
    {
        ic1[0][j] = s1[j][0];
        ic2[0][j] = s2[j][0];
        ic1[second][j] = s1[j][second];
        ic2[second][j] = s2[j][second];
    }
    lowIc1[0] = low1[0];
    lowIc2[0] = low2[0];
    lowIc1[second] = low1[second];
    lowIc2[second] = low2[second];

    // The detectors read the block once it is done; the dry inputs are kept for them.
    float* const buffers[2] = { left, right };
    for (int c = 0; c < channels; ++c)
        std::copy (buffers[c] + first, buffers[c] + end, levelMatch.heldDry[c] + first);

    writeMatched (levelMatch, buffers, wet, channels, first, end, b.count, b.parallel, b.gainStart, b.gainEnd);

    if (channels == 1)
    {
        for (int j = 0; j < kFormants; ++j)
        {
            ic1[1][j] = ic1[0][j];
            ic2[1][j] = ic2[0][j];
        }
        lowIc1[1] = lowIc1[0];
        lowIc2[1] = lowIc2[0];
    }
}

void GobmouthFormant::finishBlock()
{
    // The detectors share their mean squares: the left channel's samples first, then the right's.
    levelMatch.detectHeld (block.channels, block.count);
}

void GobmouthFormant::holdDesign (double mix)
{
    for (int j = 0; j < kFormants; ++j)
    {
        prevA1[j] = a1[j];
        prevA2[j] = a2[j];
        prevA3[j] = a3[j];
        prevDamping[j] = damping[j];
        prevFormantGain[j] = formantGain[j];
    }
    prevNorm = norm;
    prevMix = mix;
}

//==============================================================================
// COMBWALLOP
namespace
{
    constexpr double kLowestCombHz = 20.0;
    constexpr double kHighestCombRatio = 1.0 / 8.0;  // of the sample rate
    constexpr double kMaxCombFeedback = 0.99;
    constexpr double kDampingOctaves = 8.0;         // the loop corner sits up to 256 x f
    constexpr double kMinDelay = 3.0;               // every read lies at or before the newest sample
    constexpr int kReadMargin = 4;                  // samples kept free at the line's far end
    constexpr double kJumpFraction = 0.25;          // larger delay changes jump rather than sweep
    constexpr double kSoftLimit = 2.0;
    constexpr int kSecantSteps = 8;

    constexpr int kMaxCombBlock = 32;

    inline int wrapIndex (int i, int length) { return i < 0 ? i + length : (i >= length ? i - length : i); }

    // The four samples around read index j, wrapped into the line where they pass an end.
    struct ReadIndices
    {
        int m1, i0, p1, p2;
    };

    inline ReadIndices readIndices (int j, int length)
    {
        if (j >= 1 && j + 2 < length)
            return { j - 1, j, j + 1, j + 2 };
        return { wrapIndex (j - 1, length), j, wrapIndex (j + 1, length), wrapIndex (j + 2, length) };
    }

    // Catmull-Rom through four samples at fraction t past y0.
    template <typename T>
    inline T catmullRom (T ym1, T y0, T y1, T y2, double t)
    {
        return y0 + t * (0.5 * (y1 - ym1)
                         + t * ((ym1 - 2.5 * y0 + 2.0 * y1 - 0.5 * y2) + t * (1.5 * (y0 - y1) + 0.5 * (y2 - ym1))));
    }

    // Four-point Catmull-Rom read at a position in [0, length).
    inline float readInterpolated (const float* line, int length, double pos)
    {
        const int j = (int) pos;
        const double t = pos - j;
        const auto n = readIndices (j, length);
        return (float) catmullRom<double> (line[n.m1], line[n.i0], line[n.p1], line[n.p2], t);
    }

    // The same read in two lines at one position, each rounded to single precision.
    inline simd::Double2 readInterpolatedPair (const float* const (&lines)[2], int length, double pos)
    {
        const int j = (int) pos;
        const double t = pos - j;
        const auto n = readIndices (j, length);
        const float* a = lines[0];
        const float* b = lines[1];
        return simd::roundToFloat (catmullRom (simd::pair (a[n.m1], b[n.m1]), simd::pair (a[n.i0], b[n.i0]),
                                               simd::pair (a[n.p1], b[n.p1]), simd::pair (a[n.p2], b[n.p2]), t));
    }

    // The same read of lines of which only the `recent` newest samples before the write
    // position were written since they were forgotten: every older tap reads as zero, as
    // from cleared lines. A select, so whatever the forgotten samples hold stays unseen.
    inline simd::Double2 readInterpolatedPairRecent (const float* const (&lines)[2], int length, double pos,
                                                     int writeIndex, int recent)
    {
        const int j = (int) pos;
        const double t = pos - j;
        const auto n = readIndices (j, length);
        const auto tap = [&lines, length, writeIndex, recent] (int index)
        {
            const int age = writeIndex - index > 0 ? writeIndex - index : writeIndex - index + length;
            return age <= recent ? simd::pair (lines[0][index], lines[1][index]) : simd::splat (0.0);
        };
        return simd::roundToFloat (catmullRom (tap (n.m1), tap (n.i0), tap (n.p1), tap (n.p2), t));
    }

    inline double readPosition (int writeIndex, double delay, int length)
    {
        const double pos = writeIndex - delay;
        return pos < 0.0 ? pos + length : pos;
    }

    // The delay at ramp position p; the batch and the inline reads share this arithmetic.
    inline double delayAt (double delayStart, double delayStep, int p) { return delayStart + delayStep * p; }

    // readDelayRun for both lines of a voice at once: they share every read position.
    void readDelayRunPair (const float* const (&lines)[2], int lineLength, int writeIndex, int first, int end,
                           double delayStart, double delayEnd, double invCount, float (&out)[2][kMaxCombBlock])
    {
        const double step = (delayEnd - delayStart) * invCount;
        for (int i = first; i < end; ++i)
        {
            int w = writeIndex + (i - first);
            if (w >= lineLength)
                w -= lineLength;
            const auto d = readInterpolatedPair (lines, lineLength, readPosition (w, delayAt (delayStart, step, i + 1), lineLength));
            out[0][i - first] = (float) d[0];
            out[1][i - first] = (float) d[1];
        }
    }

    // Bounds the loop above kSoftLimit: 2 + tanh of the excess.
    inline double softLimit (double v)
    {
        const double magnitude = std::fabs (v);
        return magnitude > kSoftLimit ? std::copysign (kSoftLimit + std::tanh (magnitude - kSoftLimit), v) : v;
    }
}

double CombTuning::peakSlope (double x) const
{
    using C = std::complex<double>;
    const C G = C (gainRe, gainIm) * std::polar (1.0, -omega * x);
    const C P (pRe, pIm);
    return 2.0 * std::real ((P - C (0.0, x)) * G * std::conj (G - 1.0));
}

void readDelayRun (const float* line, int lineLength, int writeIndex, int first, int end, double delayStart,
                   double delayEnd, double invCount, float* out)
{
    const double step = (delayEnd - delayStart) * invCount;
    for (int i = first; i < end; ++i)
    {
        int w = writeIndex + (i - first);
        if (w >= lineLength)
            w -= lineLength;
        out[i - first] = readInterpolated (line, lineLength, readPosition (w, delayAt (delayStart, step, i + 1), lineLength));
    }
}

double CombwallopComb::solveDelay (double d0, double omega, double fb, double a, double b)
{
    using C = std::complex<double>;
    const C E = std::polar (1.0, -omega);
    const C H = b / (1.0 - a * E);
    const C P = C (0.0, -1.0) * a * E / (1.0 - a * E);
    const C loopGain = fb * H;
    const CombTuning tuning { omega, loopGain.real(), loopGain.imag(), P.real(), P.imag() };

    double x0 = d0, x1 = d0 - 0.05;
    double f0 = tuning.peakSlope (x0), f1 = tuning.peakSlope (x1);
    for (int step = 0; step < kSecantSteps; ++step)
    {
        if (f1 == f0)
            break;
        const double x2 = x1 - (x1 - x0) * f1 / (f1 - f0);
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = tuning.peakSlope (x2);
        if (std::fabs (x1 - x0) < 1e-7)
            break;
    }
    return std::isfinite (x1) && std::fabs (x1 - d0) < kJumpFraction * d0 ? x1 : d0;
}

CombwallopComb::Design CombwallopComb::designFor (double f, double fb, double dampingFactor, double sampleRate)
{
    Design d {};
    d.a = std::exp (-2.0 * kPi * f * dampingFactor / sampleRate);
    d.b = 1.0 - d.a;
    d.omega = 2.0 * kPi * f / sampleRate;
    // The loop low-pass delays the signal by its phase lag; the delay line makes up the rest.
    const double lag = std::atan2 (d.a * std::sin (d.omega), 1.0 - d.a * std::cos (d.omega));
    const double period = fb >= 0.0 ? sampleRate : sampleRate / 2.0; // negative feedback rings odd harmonics
    d.firstEstimate = period / f - lag / d.omega;
    d.delay = std::max (kMinDelay, solveDelay (d.firstEstimate, d.omega, fb, d.a, d.b));
    d.norm = 1.0 - std::fabs (fb) * d.b / std::sqrt (1.0 - 2.0 * d.a * std::cos (d.omega) + d.a * d.a);
    return d;
}

void CombwallopComb::reset()
{
    written = 0;
    writeIndex = 0;
    loopLow[0] = loopLow[1] = 0.0;
    prevDelay = -1.0;
    cachedTune = -1.0f;
    cachedPitch = -1e9;
    levelMatch.reset();
}

void CombwallopComb::process (const float* knobs, double keyPitch, double sampleRate, float* leftLine,
                              float* rightLine, int lineLength, float* left, float* right, int count,
                              float gainStart, float gainEnd, bool parallel, int channels)
{
    beginBlock (knobs, keyPitch, sampleRate, lineLength, count, gainStart, gainEnd, parallel, channels, true);
    run (leftLine, rightLine, left, right, 0, count);
    finishBlock();
}

void CombwallopComb::processSampleBySample (const float* knobs, double keyPitch, double sampleRate, float* leftLine,
                                            float* rightLine, int lineLength, float* left, float* right, int count,
                                            float gainStart, float gainEnd, bool parallel, int channels)
{
    beginBlock (knobs, keyPitch, sampleRate, lineLength, count, gainStart, gainEnd, parallel, channels, false);
    run (leftLine, rightLine, left, right, 0, count);
    finishBlock();
}

void CombwallopComb::beginBlock (const float* knobs, double keyPitch, double sampleRate, int lineLength, int count,
                                 float gainStart, float gainEnd, bool parallel, int channels, bool batchReads)
{
    if (dsp::differs (cachedTune, knobs[combwallop::tune]) || dsp::differs (cachedFeedback, knobs[combwallop::feedback])
        || dsp::differs (cachedDamping, knobs[combwallop::damping]) || dsp::differs (cachedKey, knobs[combwallop::key])
        || dsp::differs (cachedPitch, keyPitch) || dsp::differs (cachedRate, sampleRate))
    {
        const double tune = knobValue (kCombwallop, combwallop::tune, knobs[combwallop::tune]);
        const double f = std::clamp (kMiddleC * std::pow (2.0, ((keyPitch - 60.0) * knobs[combwallop::key] + tune) / 12.0),
                                     kLowestCombHz, sampleRate * kHighestCombRatio);
        const double fb = knobValue (kCombwallop, combwallop::feedback, knobs[combwallop::feedback]) / 100.0 * kMaxCombFeedback;
        if (dsp::differs (cachedDampingKnob, knobs[combwallop::damping]))
        {
            dampingFactor = std::pow (2.0, (1.0 - knobs[combwallop::damping]) * kDampingOctaves);
            cachedDampingKnob = knobs[combwallop::damping];
        }
        const auto design = designFor (f, fb, dampingFactor, sampleRate);
        delay = design.delay;
        feedback = fb;
        loopCoef = design.b;
        norm = design.norm;
        cachedTune = knobs[combwallop::tune];
        cachedFeedback = knobs[combwallop::feedback];
        cachedDamping = knobs[combwallop::damping];
        cachedKey = knobs[combwallop::key];
        cachedPitch = keyPitch;
        cachedRate = sampleRate;
    }

    // Whatever the solver returned, the four samples read stay inside the line.
    const double delayEnd = std::min (delay, (double) (lineLength - kReadMargin));
    const double mix = knobs[combwallop::mix];

    double delayStart = prevDelay, fbStart = prevFeedback, coefStart = prevLoopCoef, normStart = prevNorm, mixStart = prevMix;
    if (prevDelay < 0.0)
    {
        delayStart = delayEnd;
        fbStart = feedback;
        coefStart = loopCoef;
        normStart = norm;
        mixStart = mix;
    }
    else if (std::fabs (delayEnd - prevDelay) > kJumpFraction * delayEnd)
    {
        delayStart = delayEnd;
    }
    prevDelay = delayEnd;
    prevFeedback = feedback;
    prevLoopCoef = loopCoef;
    prevNorm = norm;
    prevMix = mix;

    levelMatch.update (sampleRate, channels, count);

    auto& b = block;
    b.count = count;
    b.channels = channels;
    b.lineLength = lineLength;
    b.parallel = parallel;
    b.batchReads = batchReads;
    b.gainStart = gainStart;
    b.gainEnd = gainEnd;
    b.delayStart = delayStart;
    b.delayEnd = delayEnd;
    b.invCount = 1.0 / count;
    b.delayStep = (delayEnd - delayStart) * b.invCount;
    b.feedback = dsp::Ramp::between (fbStart, feedback, count);
    b.loopCoef = dsp::Ramp::between (coefStart, loopCoef, count);
    b.norm = dsp::Ramp::between (normStart, norm, count);
    b.mix = dsp::Ramp::between (mixStart, mix, count);

    // Until the lines have been written all round since they were forgotten, a read that
    // may reach past what was written (its oldest tap lies up to the delay plus two
    // samples back) hides the forgotten samples, one sample at a time; once every read
    // of the block lies within what was written, the reads are the plain ones.
    b.covered = written >= lineLength || std::max (delayStart, delayEnd) + 2.0 <= written;
    b.wroteBefore = written;
    written = (int) std::min ((int64_t) written + count, (int64_t) lineLength);
}

void CombwallopComb::run (float* leftLine, float* rightLine, float* left, float* right, int first, int end)
{
    const auto& b = block;
    const int lineLength = b.lineLength;
    const double delayStart = b.delayStart, delayEnd = b.delayEnd, delayStep = b.delayStep;

    // Both channels side by side. A mono voice runs its left line and signal in both
    // lanes, so the right lane computes the left's values and the right line mirrors the
    // left one.
    using simd::Double2;
    const bool stereo = b.channels == 2;
    const float* readLines[2] = { leftLine, stereo ? rightLine : leftLine };
    const float* inputs[2] = { left, stereo ? right : left };
    Double2 low = simd::pair (loopLow[0], loopLow[stereo ? 1 : 0]);
    double kept[2][kMaxCombBlock];

    // The ramped values of the run, worked out once for both channels.
    double fbAt[kMaxCombBlock], coefAt[kMaxCombBlock], normAt[kMaxCombBlock];
    for (int i = first; i < end; ++i)
    {
        fbAt[i] = b.feedback.at (i + 1);
        coefAt[i] = b.loopCoef.at (i + 1);
        normAt[i] = b.norm.at (i + 1);
    }

    const auto loopSample = [&] (int i, Double2 delayed)
    {
        low += (delayed - low) * coefAt[i];
        const Double2 v = normAt[i] * simd::pair (inputs[0][i], inputs[1][i]) + fbAt[i] * low;
        const double vl = softLimit (v[0]), vr = softLimit (v[1]);
        leftLine[writeIndex] = (float) vl;
        rightLine[writeIndex] = (float) vr;
        kept[0][i] = vl;
        kept[1][i] = vr;
        if (++writeIndex == lineLength)
            writeIndex = 0;
    };

    // Every sample a run of w samples reads was written before the run began, so the
    // interpolated reads of a whole run can be computed ahead of its loop.
    const int span = (int) std::min (delayStart, delayEnd) - (int) kMinDelay;
    if (! b.covered)
    {
        for (int i = first; i < end; ++i)
        {
            const double pos = readPosition (writeIndex, delayAt (delayStart, delayStep, i + 1), lineLength);
            loopSample (i, readInterpolatedPairRecent (readLines, lineLength, pos, writeIndex, std::min (b.wroteBefore + i, lineLength)));
        }
    }
    else if (b.batchReads && span >= 2)
    {
        float delayed[2][kMaxCombBlock];
        for (int from = first; from < end; from += span)
        {
            const int to = std::min (from + span, end);
            readDelayRunPair (readLines, lineLength, writeIndex, from, to, delayStart, delayEnd, b.invCount, delayed);
            for (int i = from; i < to; ++i)
                loopSample (i, simd::pair (delayed[0][i - from], delayed[1][i - from]));
        }
    }
    else
    {
        for (int i = first; i < end; ++i)
        {
            const double pos = readPosition (writeIndex, delayAt (delayStart, delayStep, i + 1), lineLength);
            loopSample (i, readInterpolatedPair (readLines, lineLength, pos));
        }
    }
    loopLow[0] = low[0];
    if (stereo)
        loopLow[1] = low[1];

    float* const buffers[2] = { left, right };
    auto& wet = levelMatch.heldWet;
    for (int i = first; i < end; ++i)
    {
        const double m = b.mix.at (i + 1);
        for (int c = 0; c < b.channels; ++c)
        {
            const double x = buffers[c][i];
            wet[c][i] = x + m * (kept[c][i] - x);
        }
    }

    // The detectors read the block once it is done; the dry inputs are kept for them.
    for (int c = 0; c < b.channels; ++c)
        std::copy (buffers[c] + first, buffers[c] + end, levelMatch.heldDry[c] + first);

    writeMatched (levelMatch, buffers, wet, b.channels, first, end, b.count, b.parallel, b.gainStart, b.gainEnd);

    if (! stereo)
        loopLow[1] = loopLow[0];
}

void CombwallopComb::finishBlock()
{
    // The detectors share their mean squares: the left channel's samples first, then the right's.
    levelMatch.detectHeld (block.channels, block.count);
}

/*
 * Shapes a voice's samples in place, block by block, with a saturator or a wavefolder. In both,
 * beginBlock turns the knobs and the input level into gains and ramps, and run applies them to
 * part of the block and carries the filter and curve histories onward. Aliasing is reduced by
 * dividing the change in the curve's antiderivative by the change in its argument, so each sample
 * needs the one before it and runs must go in order. The folder also needs finishBlock after its
 * last run, because the loudness measured there sets the next block's automatic gain.
 */
#include "Shapers.h"

#include "DspTables.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"
#include "Simd.h"

#include <algorithm>
#include <cmath>

namespace
{
    using modules::kMallardent;
    using modules::kCreasemonger;

    using dsp::slotGain;

    constexpr double kToneCeiling = 0.45;        // of the sample rate
    // The difference quotient subtracts two nearly equal antiderivatives, so rounding error grows
    // as the arguments close up, and equal arguments would give 0/0. Below this distance the curve
    // is almost constant over the step, and its midpoint value stands for the mean.
    constexpr double kSlopeFallback = 1e-6;      // closer arguments use the midpoint value
    constexpr double kFoldMaxDb = 24.0;
    constexpr double kSilentLevel = 1e-9;
    // The level terms assume an input uniform over +-sqrt(3) times the level, so this value stands
    // for a signal spread over +-0.8.
    constexpr double kQuietInputLevel = 0.46188021535170065; // 0.8 / sqrt(3)
    constexpr int kLevelAnalysisPoints = 64;
    constexpr double kDetectorSeconds = 0.05;
    constexpr double kDetectorCornerHz = 1500.0;
    constexpr double kAutoGainMin = 0.25, kAutoGainMax = 4.0; // +-12 dB
    // The run methods index their local arrays by position in the block, not in the run, so a
    // block's count must not exceed this even when it is split into short runs. The folder's
    // dryAndBlend has the same length and must grow with it.
    constexpr int kMaxBlock = 32;

    // The two shapers' catalogue entries, looked up once when the library loads (the
    // catalogue is a constant table), never on the audio thread.
    const ModuleSpec* const kSpecs[] { findModule (ModuleFamily::shaper, kMallardent),
                                       findModule (ModuleFamily::shaper, kCreasemonger) };

    // Module numbers start at 1 and the two shapers are adjacent, so Mallardent finds entry 0 and
    // Creasemonger entry 1. A new shaper needs its entry in kSpecs at the matching place.
    double knobValue (int module, int knob, float normalised)
    {
        return mapKnob (kSpecs[module - kMallardent]->knobs[knob], normalised);
    }

    // The Taylor coefficients of cos in y = t^2, (-1)^n / (2n)!, up to y^11 / 22!.
    constexpr int kCosTerms = 12;
    struct CosCoefficients
    {
        double c[kCosTerms] {};
        constexpr CosCoefficients()
        {
            double term = 1.0;
            for (int n = 0; n < kCosTerms; ++n)
            {
                // Each coefficient follows from the last without forming a factorial: 1, then -1 /
                // (1 * 2) = -1/2, then (1/2) / (3 * 4) = 1/24.
                c[n] = term;
                term = -term / ((2 * n + 1) * (2 * n + 2));
            }
        }
    };
    constexpr CosCoefficients kCos;

    // cos(pi u / 2) for |u| <= 1 as its Taylor polynomial in y = (pi u / 2)^2 (Horner form).
    double cosPolynomial (double u)
    {
        // At the edge |u| = 1, y is about 2.47 and the first term left out, y^12 / 24!, is below
        // 1e-19, under the rounding of a double. Beyond that range the error grows quickly, so
        // callers reduce the argument first.
        const double t = kPi * 0.5 * u;
        const double y = t * t;
        double sum = kCos.c[kCosTerms - 1];
        for (int n = kCosTerms - 2; n >= 0; --n)
            sum = sum * y + kCos.c[n];
        return sum;
    }

    // cos(pi u / 2) for any u: u is brought into [-1, 3) by the period 4, and the upper
    // half into [-1, 1) by a shift of 2 and a change of sign.
    double fastCos (double u)
    {
        // For u = 6 the floor term is 1, so c = 2 and the result is -cosPolynomial (0) = -1, which
        // is cos(3 pi).
        const double c = u - 4.0 * std::floor ((u + 1.0) * 0.25);
        return c < 1.0 ? cosPolynomial (c) : -cosPolynomial (c - 2.0);
    }

    // x moved by a multiple of 4 into [-1, 3).
    inline double wrapFold (double x) { return x - 4.0 * std::floor ((x + 1.0) * 0.25); }
}

namespace
{
    // The anti-aliased fold between two successive arguments, from their antiderivatives;
    // arguments closer than the fallback distance take the fold at their midpoint.
    inline double foldSlope (double x, double xPrev, double F, double fPrev, double smooth)
    {
        // The quotient is the mean of the fold between the two arguments. On the triangle curve,
        // going from 0.2 to 0.6 gives (0.18 - 0.02) / 0.4 = 0.4. F and fPrev must come from the
        // same smooth value, or the difference between the curves leaks into the result.
        const double dx = x - xPrev;
        return std::fabs (dx) > kSlopeFallback ? (F - fPrev) / dx : CreasemongerFolder::fold ((x + xPrev) * 0.5, smooth);
    }
}

namespace
{
    using simd::Double2;

#if QUILLHAVEN_SIMD
    // One rounding instruction for both lanes: the one std::floor gives each.
    inline Double2 floorPair (Double2 v) { return (Double2) _mm_floor_pd ((__m128d) v); }
#else
    inline Double2 floorPair (Double2 v) { return simd::pair (std::floor (v[0]), std::floor (v[1])); }
#endif

    // The steps and their order are those of cosPolynomial, so that a sample gets the same value
    // whether it is worked in a pair or alone. A change to one form must be made in the other.
    inline Double2 cosPolynomialPair (Double2 u)
    {
        const Double2 t = kPi * 0.5 * u;
        const Double2 y = t * t;
        Double2 sum = simd::splat (kCos.c[kCosTerms - 1]);
        for (int n = kCosTerms - 2; n >= 0; --n)
            sum = sum * y + kCos.c[n];
        return sum;
    }

    inline Double2 wrapFoldPair (Double2 x) { return x - 4.0 * floorPair ((x + 1.0) * 0.25); }

    // fastCos of two arguments.
    inline Double2 fastCosPair (Double2 u)
    {
        const Double2 c = wrapFoldPair (u);
        // The argument is chosen per lane before the polynomial and the sign after it, so a single
        // evaluation serves two lanes that may lie in different halves of the period.
        const Double2 poly = cosPolynomialPair (simd::whereLess (c, 1.0, c, c - 2.0));
        return simd::whereLess (c, 1.0, poly, -poly);
    }

    // fold and foldAntideriv of two arguments on one curve, lane for lane the scalar forms.
    inline Double2 foldPair (Double2 x, double smooth)
    {
        const Double2 c = wrapFoldPair (x);
        const Double2 triangle = simd::whereLess (c, 1.0, c, 2.0 - c);
        return (1.0 - smooth) * triangle + smooth * fastCosPair (c - 1.0);
    }

    inline Double2 foldAntiderivPair (Double2 x, double smooth)
    {
        const Double2 c = wrapFoldPair (x);
        const Double2 triangle = simd::whereLess (c, 1.0, 0.5 * c * c, 2.0 * c - 0.5 * c * c - 1.0);
        return (1.0 - smooth) * triangle - smooth * (2.0 / kPi) * fastCosPair (c);
    }
}

namespace
{
    // The anti-aliased tanh between two successive arguments, from their ln cosh values;
    // arguments closer than the fallback distance take tanh at their midpoint.
    inline double curveSlope (double x, double xPrev, double F, double fPrev, dsp::HeldTanh& midpointTanh)
    {
        // Since ln cosh is the antiderivative of tanh, the quotient is the mean of tanh between
        // the two arguments.
        const double dx = x - xPrev;
        return std::fabs (dx) > kSlopeFallback ? (F - fPrev) / dx : midpointTanh ((x + xPrev) * 0.5);
    }

    // dsp::lnCosh of two arguments, lane for lane the scalar form.
    inline Double2 lnCoshPair (const double* table, Double2 x)
    {
        // ln cosh is even, so the table covers magnitudes only. The test is written as a negated
        // "less than" so that a NaN in either lane also takes the scalar path and is not turned
        // into a table index here.
        const double a0 = std::fabs (x[0]), a1 = std::fabs (x[1]);
        if (! (a0 < dsp::kLogCoshRange && a1 < dsp::kLogCoshRange))
            return simd::pair (dsp::lnCosh (table, x[0]), dsp::lnCosh (table, x[1]));

        const Double2 a = simd::pair (a0, a1);
        const Double2 u = a * (double) dsp::kLogCoshSteps;
        // j is the table step holding the argument and f the fraction of the way through it.
        // Entries j and j + 1 are both read.
        const int j0 = (int) u[0], j1 = (int) u[1];
        const Double2 f = u - simd::pair (j0, j1);
        const Double2 f2 = f * f, f3 = f2 * f;
        const double* value = table;
        const double* slope = table + dsp::kLogCoshEntries;
        // A cubic Hermite interpolation over one table step: the end values and end slopes are
        // weighted by the four basis polynomials in f. No step length appears, so the slopes have
        // to be stored per table step, not per unit of x.
        const Double2 correction = (2.0 * f3 - 3.0 * f2 + 1.0) * simd::pair (value[j0], value[j1])
                                 + (f3 - 2.0 * f2 + f) * simd::pair (slope[j0], slope[j1])
                                 + (3.0 * f2 - 2.0 * f3) * simd::pair (value[j0 + 1], value[j1 + 1])
                                 + (f3 - f2) * simd::pair (slope[j0 + 1], slope[j1 + 1]);
        // ln cosh a = a + ln(1 + exp(-2a)) - ln 2. The table supplies the middle term, which falls
        // from ln 2 at a = 0 towards zero, so the result starts at 0 and approaches a straight
        // line.
        return a + correction - dsp::kLn2;
    }
}

//==============================================================================
void MallardentShaper::reset()
{
    // Zero is a matching pair for the curve's history, as ln cosh 0 = 0.
    for (int c = 0; c < 2; ++c)
        prevInput[c] = prevAntideriv[c] = toneState[c] = dcIn[c] = dcOut[c] = 0.0;
    // -1 marks a value with no predecessor, which works because gains and mix are not negative.
    // Bias can have either sign, so it has a flag of its own.
    prevDrive = prevMakeup = prevMix = -1.0;
    hasPrevBias = false;
}

void MallardentShaper::process (const float* knobs, double sampleRate, float* left, float* right, int count,
                                float gainStart, float gainEnd, int channels, double level)
{
    beginBlock (knobs, sampleRate, count, gainStart, gainEnd, channels, level);
    run (left, right, 0, count);
}

void MallardentShaper::beginBlock (const float* knobs, double sampleRate, int count, float gainStart, float gainEnd,
                                   int channels, double level)
{
    // The pow, exp and tanh calls are repeated only when one of their inputs changes. Every input
    // used inside this branch must be part of the test and be stored at its end, or a stale
    // coefficient would survive a change. Mix is read afresh below and needs no entry.
    if (dsp::differs (cachedDrive, knobs[mallardent::drive]) || dsp::differs (cachedBias, knobs[mallardent::bias])
        || dsp::differs (cachedTone, knobs[mallardent::tone]) || dsp::differs (cachedRate, sampleRate)
        || dsp::differs (cachedLevel, level))
    {
        driveGain = std::pow (10.0, knobValue (kMallardent, mallardent::drive, knobs[mallardent::drive]) / 20.0);
        // The knob's percentage becomes half its fraction: 50 gives a bias of 0.25 and 100 gives
        // 0.5.
        bias = knobValue (kMallardent, mallardent::bias, knobs[mallardent::bias]) / 100.0 * 0.5;
        makeup = dsp::driveMakeupGain (driveGain, level);
        // The cutoff is held below half the sample rate: at 44100 Hz it stops at 19845 Hz, however
        // high the knob is set.
        const double tone = std::min (kToneCeiling * sampleRate, knobValue (kMallardent, mallardent::tone, knobs[mallardent::tone]));
        toneCoef = 1.0 - std::exp (-2.0 * kPi * tone / sampleRate);
        dcPole = std::exp (-2.0 * kPi * kDcBlockerHz / sampleRate);
        // With silence at the input the curve's argument rests at the bias, and its output at
        // tanh(bias). Subtracting that before the filters spares the DC blocker a slow decay
        // whenever the bias is set.
        biasOffset = std::tanh (bias);
        cachedDrive = knobs[mallardent::drive];
        cachedBias = knobs[mallardent::bias];
        cachedTone = knobs[mallardent::tone];
        cachedRate = sampleRate;
        cachedLevel = level;
    }

    const double mix = knobs[mallardent::mix];
    // The first block after a reset starts its bias ramps at their targets, so a new note does not
    // glide in from an earlier setting.
    if (! hasPrevBias)
    {
        prevBias = bias;
        prevBiasOffset = biasOffset;
    }

    auto& b = block;
    b.count = count;
    b.channels = channels;
    b.gainStart = gainStart;
    b.gainEnd = gainEnd;
    // The ramps span the whole block, not a run, which is why count is needed here and why a split
    // block gets the same values as an undivided one.
    b.drive = dsp::Ramp::between (dsp::rampStart (prevDrive, driveGain), driveGain, count);
    b.makeup = dsp::Ramp::between (dsp::rampStart (prevMakeup, makeup), makeup, count);
    b.mix = dsp::Ramp::between (dsp::rampStart (prevMix, mix), mix, count);
    b.bias = dsp::Ramp::between (prevBias, bias, count);
    b.offset = dsp::Ramp::between (prevBiasOffset, biasOffset, count);
    prevBias = bias;
    prevBiasOffset = biasOffset;
    hasPrevBias = true;
}

void MallardentShaper::run (float* left, float* right, int first, int end)
{
    const auto& b = block;
    const int count = b.count, channels = b.channels;

    // The ramped values of the run, worked out once for both channels.
    double driveAt[kMaxBlock], biasAt[kMaxBlock], offsetAt[kMaxBlock], makeupAt[kMaxBlock], blendAt[kMaxBlock];
    for (int i = first; i < end; ++i)
    {
        // Positions run from 1 to count, so the block's last sample sits at the end of the ramp
        // and the next block can start from the stored target without repeating a value.
        const int p = i + 1;
        driveAt[i] = b.drive.at (p);
        biasAt[i] = b.bias.at (p);
        offsetAt[i] = b.offset.at (p);
        makeupAt[i] = b.makeup.at (p);
        // The slot crossfade and the mix both fade between dry and shaped, so one product does for
        // both: a slot gain of 0.5 with a mix of 0.5 adds a quarter of the difference.
        blendAt[i] = slotGain (b.gainStart, b.gainEnd, i, count) * b.mix.at (p);
    }

    // First the anti-aliased curve of each sample: it depends only on this and the previous
    // argument, so no state runs through it and the samples are worked independently.
    const double* table = dsp::logCoshTable();
    float* buffers[2] = { left, right };
    double curve[2][kMaxBlock];
    for (int c = 0; c < channels; ++c)
    {
        const float* buffer = buffers[c];
        double xPrev = prevInput[c], fPrev = prevAntideriv[c];
        int i = first;
        for (; i + 1 < end; i += 2)
        {
            const Double2 x = simd::pair (driveAt[i], driveAt[i + 1]) * simd::pair (buffer[i], buffer[i + 1])
                            + simd::pair (biasAt[i], biasAt[i + 1]);
            const Double2 F = lnCoshPair (table, x);
            // Each lane needs the argument just before its own: the first takes it from the
            // previous pair or run, the second from the first lane.
            const Double2 before = simd::pair (xPrev, x[0]);
            const Double2 dx = x - before;
            // One close pair of arguments sends both samples down the scalar path, so the paired
            // division never meets a near-zero divisor.
            if (std::fabs (dx[0]) > kSlopeFallback && std::fabs (dx[1]) > kSlopeFallback)
            {
                const Double2 y = (F - simd::pair (fPrev, F[0])) / dx;
                curve[c][i] = y[0];
                curve[c][i + 1] = y[1];
            }
            else
            {
                curve[c][i] = curveSlope (x[0], xPrev, F[0], fPrev, midpointTanh[c]);
                curve[c][i + 1] = curveSlope (x[1], x[0], F[1], F[0], midpointTanh[c]);
            }
            xPrev = x[1];
            fPrev = F[1];
        }
        // Takes the sample left over when the run's length is odd: a run from 3 to 8 works 3-4 and
        // 5-6 in pairs and sample 7 here.
        for (; i < end; ++i)
        {
            const double x = driveAt[i] * buffer[i] + biasAt[i];
            const double F = dsp::lnCosh (table, x);
            curve[c][i] = curveSlope (x, xPrev, F, fPrev, midpointTanh[c]);
            xPrev = x;
            fPrev = F;
        }
        prevInput[c] = xPrev;
        prevAntideriv[c] = fPrev;
    }

    // Then the tone low-pass and the DC blocker, both channels side by side (a mono voice
    // runs its left channel in both lanes).
    using simd::Double2;
    // In mono the second lane repeats the first and is not written back, so the right buffer is
    // neither read nor written.
    const int second = channels == 2 ? 1 : 0;
    Double2 tone = simd::pair (toneState[0], toneState[second]);
    Double2 dcX = simd::pair (dcIn[0], dcIn[second]), dcY = simd::pair (dcOut[0], dcOut[second]);
    for (int i = first; i < end; ++i)
    {
        const Double2 y = simd::pair (curve[0][i], curve[second][i]);
        // A one-pole low-pass: the state moves by the fraction toneCoef towards the curve's
        // output, less its static offset.
        tone += (y - offsetAt[i] - tone) * toneCoef;
        // The blocker passes changes in its input and lets a constant die away by the factor
        // dcPole per sample.
        const Double2 d = tone - dcX + dcPole * dcY;
        dcX = tone;
        dcY = d;

        const Double2 wet = makeupAt[i] * d;
        // The dry sample is read here, just before it is overwritten. The curve pass has to be
        // finished by now, because it reads the same buffers.
        const Double2 s = simd::pair (buffers[0][i], buffers[second][i]);
        const Double2 out = s + blendAt[i] * (wet - s);
        buffers[0][i] = (float) out[0];
        if (second == 1)
            buffers[1][i] = (float) out[1];
    }
    for (int c = 0; c < channels; ++c)
    {
        toneState[c] = tone[c];
        dcIn[c] = dcX[c];
        dcOut[c] = dcY[c];
    }

    if (channels == 1)
    {
        // Copying the left history to the right lets a voice that turns stereo in a later block
        // continue both channels from the same point instead of from an old state.
        prevInput[1] = prevInput[0];
        prevAntideriv[1] = prevAntideriv[0];
        toneState[1] = toneState[0];
        dcIn[1] = dcIn[0];
        dcOut[1] = dcOut[0];
    }
}

//==============================================================================
double CreasemongerFolder::fold (double x, double smooth)
{
    // Within a period the triangle rises from -1 to 1 and then falls back: x = 1.5 gives 0.5 on
    // the triangle and sin(0.75 pi), about 0.707, on the sine curve.
    const double c = wrapFold (x);
    const double triangle = c < 1.0 ? c : 2.0 - c;
    // sin(pi x / 2) = cos(pi (c - 1) / 2)
    return (1.0 - smooth) * triangle + smooth * fastCos (c - 1.0);
}

double CreasemongerFolder::foldAntideriv (double x, double smooth)
{
    const double c = wrapFold (x);
    // The constant -1 joins the two pieces: both give 0.5 at c = 1, and the value at c = 3 is
    // again the 0.5 of c = -1. Without that match, a step across a fold point or a period's end
    // would produce a false jump in the difference.
    const double triangle = c < 1.0 ? 0.5 * c * c : 2.0 * c - 0.5 * c * c - 1.0;
    return (1.0 - smooth) * triangle - smooth * (2.0 / kPi) * fastCos (c);
}

void CreasemongerFolder::reset()
{
    for (int c = 0; c < 2; ++c)
        prevInput[c] = prevAntideriv[c] = dcIn[c] = dcOut[c] = dryLow[c] = wetLow[c] = 0.0;
    // Equal zero mean squares make the first automatic gain 1. The zero antiderivative set above
    // is provisional, since the sine part is not zero at x = 0; the negative prevFoldGain makes
    // beginBlock replace it.
    msDry = msWet = 0.0;
    autoGain = prevFoldGain = prevMakeup = prevMix = -1.0;
}

const FoldLevelTerms* FoldLevelCache::find (float fold, float symmetry, float smooth, double level) const
{
    for (int e = 0; e < used; ++e)
    {
        const auto& terms = entries[e];

        // Exact bits are required, not nearness, so a hit returns what levelTerms would compute
        // for the same inputs and sharing does not alter the sound.
        if (dsp::sameBits (terms.fold, fold) && dsp::sameBits (terms.symmetry, symmetry)
            && dsp::sameBits (terms.smooth, smooth) && dsp::sameBits (terms.level, level))
            return &terms;
    }

    return nullptr;
}

void FoldLevelCache::keep (const FoldLevelTerms& terms)
{
    // Entries are filled in a ring: with four places, the fifth set of terms replaces the first.
    // Nothing checks for duplicates here, so a lookup should have failed first. A pointer from an
    // earlier find may then show other terms.
    entries[next] = terms;
    next = (next + 1) % kEntries;
    used = std::min (used + 1, kEntries);
}

FoldLevelTerms CreasemongerFolder::levelTerms (float foldKnob, float symmetryKnob, float smoothKnob, double level)
{
    FoldLevelTerms terms;
    terms.fold = foldKnob;
    terms.symmetry = symmetryKnob;
    terms.smooth = smoothKnob;
    terms.level = level;
    // The knob spans 0 to 24 dB: 0.5 gives 12 dB, a gain of about 3.98, and 1 gives about 15.8.
    terms.foldGain = std::pow (10.0, foldKnob * kFoldMaxDb / 20.0);
    const double sigma = knobValue (kCreasemonger, creasemonger::symmetry, symmetryKnob) / 100.0;
    const double s = smoothKnob;

    // The expected input is uniform over +-sqrt(3) level, the uniform signal of that RMS;
    // after the gain and the offset it spans sigma +- C.
    const double C = std::max (std::sqrt (3.0) * level * terms.foldGain, 1e-6);
    const Double2 ends = foldAntiderivPair (simd::pair (sigma + C, sigma - C), s);
    // The mean over the interval is exact, being the antiderivative's rise divided by the width.
    // The lower limit on C keeps that width above zero.
    terms.foldMean = (ends[0] - ends[1]) / (2.0 * C);

    // The points are folded two at a time and summed in order.
    static_assert (kLevelAnalysisPoints % 2 == 0, "the analysis points are folded in pairs");
    double sumSquares = 0.0;
    for (int k = 0; k < kLevelAnalysisPoints; k += 2)
    {
        // The points are the midpoints of 64 equal strips from sigma - C to sigma + C, the first
        // lying C / 64 inside the lower end and the last as far inside the upper.
        const double v0 = sigma - C + (k + 0.5) * 2.0 * C / kLevelAnalysisPoints;
        const double v1 = sigma - C + (k + 1.5) * 2.0 * C / kLevelAnalysisPoints;
        const Double2 y = foldPair (simd::pair (v0, v1), s);
        sumSquares += y[0] * y[0];
        sumSquares += y[1] * y[1];
    }
    const double meanSquare = sumSquares / kLevelAnalysisPoints;
    // The makeup brings the folded signal's deviation about its mean back to the input level. With
    // level 0.46, unit gain, no symmetry and the triangle curve, nothing folds and the result is
    // about 1. The floor bounds the gain when the folded signal is almost constant.
    terms.makeup = level / std::sqrt (std::max (meanSquare - terms.foldMean * terms.foldMean, 1e-12));
    return terms;
}

void CreasemongerFolder::updateLevelTerms (float foldKnob, float symmetryKnob, float smoothKnob, double level,
                                           FoldLevelCache* shared)
{
    const FoldLevelTerms* found = shared != nullptr ? shared->find (foldKnob, symmetryKnob, smoothKnob, level) : nullptr;
    FoldLevelTerms terms;

    if (found != nullptr)
    {
        // Copied by value, because a later keep may overwrite the cache entry while this folder
        // goes on using its terms.
        terms = *found;
    }
    else
    {
        terms = levelTerms (foldKnob, symmetryKnob, smoothKnob, level);

        if (shared != nullptr)
            shared->keep (terms);
    }

    foldGain = terms.foldGain;
    foldMean = terms.foldMean;
    makeup = terms.makeup;
    // The inputs are stored after either path, so beginBlock skips both the lookup and the
    // calculation while they stay the same.
    cachedFold = foldKnob;
    cachedSymmetry = symmetryKnob;
    cachedSmooth = smoothKnob;
    cachedLevel = level;
}

void CreasemongerFolder::updateFilterCoefficients (double sampleRate, int channels)
{
    dcPole = std::exp (-2.0 * kPi * kDcBlockerHz / sampleRate);
    // The detectors step once per sample and channel; the channel count stretches their
    // time constant back to 50 ms.
    msCoef = 1.0 - std::exp (-1.0 / (kDetectorSeconds * sampleRate * channels));
    lowCoef = 1.0 - std::exp (-2.0 * kPi * kDetectorCornerHz / sampleRate);
    // Works out at about 0.585, the extra weight finishBlock gives to the part of the signal above
    // the corner.
    shelf = std::pow (10.0, 0.2) - 1.0; // +4 dB above the detector corner
    cachedRate = sampleRate;
    cachedChannels = channels;
}

void CreasemongerFolder::process (const float* knobs, double sampleRate, float* left, float* right, int count,
                                  float gainStart, float gainEnd, int channels, double level)
{
    beginBlock (knobs, sampleRate, count, gainStart, gainEnd, channels, level, true);
    run (left, right, 0, count);
    finishBlock();
}

void CreasemongerFolder::processSampleBySample (const float* knobs, double sampleRate, float* left, float* right,
                                                int count, float gainStart, float gainEnd, int channels, double level)
{
    // Goes through the same stages as process, so a difference between their outputs can come only
    // from the paired work of the first pass.
    beginBlock (knobs, sampleRate, count, gainStart, gainEnd, channels, level, false);
    run (left, right, 0, count);
    finishBlock();
}

void CreasemongerFolder::beginBlock (const float* knobs, double sampleRate, int count, float gainStart, float gainEnd,
                                     int channels, double level, bool samplePairs, FoldLevelCache* shared)
{
    // A silent or NaN level is replaced before the cache test, so cachedLevel holds the
    // replacement and silent blocks do not recompute the terms each time. It also keeps the makeup
    // from being worked out for a zero level.
    if (! (level > kSilentLevel))
        level = kQuietInputLevel;

    if (dsp::differs (cachedFold, knobs[creasemonger::fold]) || dsp::differs (cachedSymmetry, knobs[creasemonger::symmetry])
        || dsp::differs (cachedSmooth, knobs[creasemonger::smooth]) || dsp::differs (cachedLevel, level))
        updateLevelTerms (knobs[creasemonger::fold], knobs[creasemonger::symmetry], knobs[creasemonger::smooth], level,
                          shared);

    if (dsp::differs (cachedRate, sampleRate) || cachedChannels != channels)
        updateFilterCoefficients (sampleRate, channels);

    const double sigma = knobValue (kCreasemonger, creasemonger::symmetry, knobs[creasemonger::symmetry]) / 100.0;
    const double smooth = knobs[creasemonger::smooth];
    const double mix = knobs[creasemonger::mix];

    // The first block after a reset has no earlier settings, so its ramps start at their targets.
    // The antiderivative of the previous input is worked out here because it depends on the smooth
    // value, which reset does not know.
    if (prevFoldGain < 0.0)
    {
        prevFoldGain = foldGain;
        prevSymmetry = sigma;
        prevSmooth = smooth;
        prevMean = foldMean;
        for (int c = 0; c < 2; ++c)
            prevAntideriv[c] = foldAntideriv (prevInput[c], smooth);
    }

    auto& b = block;
    b.count = count;
    b.channels = channels;
    b.gainStart = gainStart;
    b.gainEnd = gainEnd;
    b.samplePairs = samplePairs;
    b.smooth = smooth;
    // The detectors hold the loudness up to the end of the previous block, so this gain follows
    // the signal one block late. Mean squares of 0.04 dry and 0.16 blended give sqrt(0.25) = 0.5.
    // The small terms turn silence into a gain of 1 instead of 0/0.
    const double target = std::clamp (std::sqrt ((msDry + 1e-12) / (msWet + 1e-12)), kAutoGainMin, kAutoGainMax);
    b.autoGain = dsp::Ramp::between (dsp::rampStart (autoGain, target), target, count);

    // Has to be compared before prevSmooth takes the new value below.
    b.smoothMoves = smooth != prevSmooth;
    b.foldGain = dsp::Ramp::between (prevFoldGain, foldGain, count);
    b.symmetry = dsp::Ramp::between (prevSymmetry, sigma, count);
    b.smoothing = dsp::Ramp::between (prevSmooth, smooth, count);
    b.makeup = dsp::Ramp::between (dsp::rampStart (prevMakeup, makeup), makeup, count);
    b.mean = dsp::Ramp::between (prevMean, foldMean, count);
    b.mix = dsp::Ramp::between (dsp::rampStart (prevMix, mix), mix, count);
    prevFoldGain = foldGain;
    prevSymmetry = sigma;
    prevSmooth = smooth;
    prevMean = foldMean;
}

void CreasemongerFolder::run (float* left, float* right, int first, int end)
{
    auto& b = block;
    const int count = b.count;
    const double smooth = b.smooth;

    // The ramped values of the run, worked out once for both channels.
    double gainAt[kMaxBlock], symmetryAt[kMaxBlock], meanAt[kMaxBlock], makeupAt[kMaxBlock];
    double mixAt[kMaxBlock], autoAt[kMaxBlock], slotAt[kMaxBlock];
    for (int i = first; i < end; ++i)
    {
        const int p = i + 1;
        gainAt[i] = b.foldGain.at (p);
        symmetryAt[i] = b.symmetry.at (p);
        meanAt[i] = b.mean.at (p);
        makeupAt[i] = b.makeup.at (p);
        mixAt[i] = b.mix.at (p);
        autoAt[i] = b.autoGain.at (p);
        slotAt[i] = slotGain (b.gainStart, b.gainEnd, i, count);
    }

    float* buffers[2] = { left, right };
    double folded[2][kMaxBlock];

    for (int c = 0; c < b.channels; ++c)
    {
        float* buffer = buffers[c];
        double* out = folded[c];

        // First pass: the anti-aliased fold, centred and brought to the input's level.
        double xPrev = prevInput[c], fPrev = prevAntideriv[c];
        // With Smooth steady the antiderivatives of a pair do not depend on each other, so
        // two samples are worked side by side, and their slopes too where neither falls
        // back to the midpoint.
        const bool pairs = b.samplePairs && ! b.smoothMoves;
        int i = first;
        for (; pairs && i + 1 < end; i += 2)
        {
            const double x0 = gainAt[i] * buffer[i] + symmetryAt[i];
            const double x1 = gainAt[i + 1] * buffer[i + 1] + symmetryAt[i + 1];
            const Double2 x = simd::pair (x0, x1);
            const Double2 F = foldAntiderivPair (x, smooth);
            const Double2 dx = x - simd::pair (xPrev, x0);
            const Double2 mean = simd::pair (meanAt[i], meanAt[i + 1]);
            const Double2 makeupPair = simd::pair (makeupAt[i], makeupAt[i + 1]);

            if (std::fabs (dx[0]) > kSlopeFallback && std::fabs (dx[1]) > kSlopeFallback)
            {
                // The mean is removed before the makeup gain, as the makeup was derived from the
                // deviation about that mean.
                const Double2 y = ((F - simd::pair (fPrev, F[0])) / dx - mean) * makeupPair;
                out[i] = y[0];
                out[i + 1] = y[1];
            }
            else
            {
                out[i] = (foldSlope (x0, xPrev, F[0], fPrev, smooth) - meanAt[i]) * makeupAt[i];
                out[i + 1] = (foldSlope (x1, x0, F[1], F[0], smooth) - meanAt[i + 1]) * makeupAt[i + 1];
            }

            xPrev = x1;
            fPrev = F[1];
        }
        for (; i < end; ++i)
        {
            const int p = i + 1;
            const double x = gainAt[i] * buffer[i] + symmetryAt[i];
            const double s = b.smoothing.at (p);
            double F;
            if (b.smoothMoves)
            {
                // Both ends of the difference on one curve.
                const Double2 both = foldAntiderivPair (simd::pair (xPrev, x), s);
                // The stored antiderivative belongs to the previous sample's curve. Moving Smooth
                // from 0 to 0.1 near x = 0 shifts it by about -0.064, which over a step of 0.01
                // would give a spike of about -6.4 where the fold is close to 0.
                fPrev = both[0];
                F = both[1];
            }
            else
                F = foldAntideriv (x, s);
            out[i] = (foldSlope (x, xPrev, F, fPrev, s) - meanAt[i]) * makeupAt[i];
            xPrev = x;
            fPrev = F;
        }
        prevInput[c] = xPrev;
        // After a block with a moving Smooth this value lies on the curve of the ramp's end, so a
        // steady block that follows can use it as it stands.
        prevAntideriv[c] = fPrev;
    }

    // Second pass: DC blocker, blend and the slot crossfade; the dry and blended samples
    // wait for the loudness detectors. The blocker is a recursion along each channel, so
    // two channels step side by side, one on each lane.
    if (b.channels == 2)
    {
        Double2 dcX = simd::pair (dcIn[0], dcIn[1]), dcY = simd::pair (dcOut[0], dcOut[1]);
        for (int i = first; i < end; ++i)
        {
            const Double2 d = simd::pair (left[i], right[i]);
            const Double2 f = simd::pair (folded[0][i], folded[1][i]);
            const Double2 o = f - dcX + dcPole * dcY;
            dcX = f;
            dcY = o;
            const Double2 blend = d + mixAt[i] * (o - d);
            // The blend is kept before the automatic gain is applied, so the detectors compare dry
            // with ungained signal and the gain does not feed back into its own measurement.
            b.dryAndBlend[0][i] = simd::pair (d[0], blend[0]);
            b.dryAndBlend[1][i] = simd::pair (d[1], blend[1]);
            // The automatic gain scales the whole blend, its dry share included, while the slot
            // crossfade starts from the untouched input, so a slot gain of 0 returns the input
            // unchanged.
            const Double2 y = d + slotAt[i] * (autoAt[i] * blend - d);
            left[i] = (float) y[0];
            right[i] = (float) y[1];
        }
        for (int c = 0; c < 2; ++c)
        {
            dcIn[c] = dcX[c];
            dcOut[c] = dcY[c];
        }
        return;
    }

    double dcX = dcIn[0], dcY = dcOut[0];
    for (int i = first; i < end; ++i)
    {
        const double d = left[i];
        const double o = folded[0][i] - dcX + dcPole * dcY;
        dcX = folded[0][i];
        dcY = o;
        const double blend = d + mixAt[i] * (o - d);
        b.dryAndBlend[0][i] = simd::pair (d, blend);
        left[i] = (float) (d + slotAt[i] * (autoAt[i] * blend - d));
    }
    // The right channel takes over the left's history, so a change to stereo starts both from the
    // same state.
    dcIn[0] = dcIn[1] = dcX;
    dcOut[0] = dcOut[1] = dcY;
    prevInput[1] = prevInput[0];
    prevAntideriv[1] = prevAntideriv[0];
}

void CreasemongerFolder::finishBlock()
{
    const auto& b = block;

    // The dry and the blend detectors step side by side: the same steps on two lanes.
    Double2 meanSquares = simd::pair (msDry, msWet);

    // The channels are taken one after the other over the full block, and a single running average
    // passes through both. Doing this inside run would change the order of the steps with each way
    // of splitting the block, and so the result.
    for (int c = 0; c < b.channels; ++c)
    {
        Double2 low = simd::pair (dryLow[c], wetLow[c]);
        for (int i = 0; i < b.count; ++i)
        {
            const Double2 x = b.dryAndBlend[c][i];
            low += (x - low) * lowCoef;
            // Below the corner x and low nearly agree and the weight is about 1; well above it low
            // is small and the weight nears 1.585.
            const Double2 weighted = x + (x - low) * shelf;
            meanSquares += (weighted * weighted - meanSquares) * msCoef;
        }
        dryLow[c] = low[0];
        wetLow[c] = low[1];
    }

    msDry = meanSquares[0];
    msWet = meanSquares[1];
}

#include "Sources.h"

#include "EngineRandom.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace
{
    constexpr double kBlepCutoff = 0.9;     // of Nyquist: the residuals' pass band
    constexpr double kKaiserBeta = 8.0;
    constexpr int kBesselTerms = 39;
    constexpr double kMaxIncrement = 0.49;  // cycles per sample, just under Nyquist
    // Below this period the corners are closer than the residuals' reach, so every
    // sample is corrected; above it the spans between corners are drawn as lines.
    constexpr double kMinLinePeriod = 18.0;
    constexpr double kResidualReach = BlepTables::kHalfWidth;
    constexpr float kSubAmplitude = 0.7f;
    constexpr double kPanSpread = 0.8;      // the copies span 80 % of the stereo field
    constexpr double kSawMeanSquare = 1.0 / 3.0;

    // The modified Bessel function of order 0, by its power series.
    double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k <= kBesselTerms; ++k)
        {
            const double factor = x / (2.0 * k);
            term *= factor * factor;
            sum += term;
        }

        return sum;
    }

    // GRUBWELL's catalogue entry, looked up when the library loads (the catalogue is a
    // constant table), never on the audio thread.
    const ModuleSpec& kGrubwellSpec = *findModule (ModuleFamily::source, modules::kGrubwell);

    double wrapUnit (double x) { return x < 0.0 ? x + 1.0 : x; }

    // The sum of one event kind's residuals over every occurrence within reach of the
    // sample: tau is the time since the latest occurrence, period the spacing.
    template <typename Residual>
    [[gnu::always_inline]] inline double residualSum (double tau, double period, Residual residual)
    {
        // With a period of two reaches or more only one occurrence can be in reach:
        // the latest one, or the next one coming.
        if (period >= 2.0 * kResidualReach)
        {
            if (tau < kResidualReach)
                return residual (tau);

            return tau > period - kResidualReach ? residual (tau - period) : 0.0;
        }

        if (tau >= kResidualReach && tau <= period - kResidualReach)
            return 0.0;

        double sum = 0.0;

        for (double t = tau - std::floor ((tau + kResidualReach) / period) * period; t < kResidualReach; t += period)
            if (t > -kResidualReach)
                sum += residual (t);

        return sum;
    }
}

void buildBlepTables (BlepTables& tables)
{
    constexpr int span = BlepTables::kSpan;
    constexpr int half = span / 2;
    constexpr double points = BlepTables::kPointsPerSample;
    constexpr double reach = BlepTables::kHalfWidth;

    std::fill (std::begin (tables.step), std::end (tables.step), 0.0);
    std::fill (std::begin (tables.ramp), std::end (tables.ramp), 0.0);

    // A windowed-sinc impulse whose integral is the band-limited step.
    std::vector<double> impulse ((size_t) span + 1);
    const double windowNorm = besselI0 (kKaiserBeta);

    for (int i = 0; i <= span; ++i)
    {
        const double t = i / points - reach;
        const double u = kBlepCutoff * t;
        const double sinc = std::abs (u) < 1e-12 ? 1.0 : std::sin (kPi * u) / (kPi * u);
        const double r = t / reach;
        const double window = besselI0 (kKaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / windowNorm;
        impulse[(size_t) i] = kBlepCutoff * sinc * window;
    }

    double* a = tables.step;
    double* b = tables.ramp;

    for (int k = 0; k < span; ++k)
        a[k + 1] = a[k] + (impulse[(size_t) k] + impulse[(size_t) k + 1]) / 2.0 / points;

    for (int k = 0; k < span; ++k)
        a[k] /= a[span];

    a[span] = 1.0;

    // Exact odd symmetry about the step's midpoint, so a residual and its mirror cancel.
    for (int j = 0; j < half; ++j)
    {
        a[j] = (1.0 + a[j] - a[span - j]) / 2.0;
        a[span - j] = 1.0 - a[j];
    }

    a[half] = 0.5;

    for (int k = 0; k < span; ++k)
        b[k + 1] = b[k] + (a[k] + a[k + 1]) / 2.0 / points;

    a[span + 1] = a[span];
    b[span + 1] = b[span];
}

const BlepTables& blepTables()
{
    static BlepTables tables;
    static const bool built = (buildBlepTables (tables), true);
    (void) built;
    return tables;
}

const float* sampleIndexRamp()
{
    static float ramp[kMaxRenderSamples];
    static const bool filled = []
    {
        for (int i = 0; i < kMaxRenderSamples; ++i)
            ramp[i] = (float) i;

        return true;
    }();
    (void) filled;
    return ramp;
}

int GrubwellOsc::unisonCount (float unisonKnob)
{
    return std::clamp ((int) mapKnob (kGrubwellSpec.knobs[grubwell::unison], unisonKnob), 1, kMaxUnison);
}

double GrubwellOsc::startPhaseFromDraw (uint32_t draw)
{
    const double phase = 0.5 + 0.5 * (double) engine_random::toBipolar (draw);
    // A draw just below 1 rounds to 1.0 in single precision; a phase of exactly one
    // cycle would put the wrap's step on the first sample twice.
    return phase >= 1.0 ? phase - 1.0 : phase;
}

void GrubwellOsc::resetPhases (uint32_t& rngState, bool spread)
{
    for (auto& phase : phases)
        phase = spread ? startPhaseFromDraw (engine_random::step (rngState)) : 0.0;

    subPhase = 0.0;
    previousLevel = -1.0f;
    previousSub = -1.0f;
    previousNormaliser = -1.0f;
}

void GrubwellOsc::resetForSlot()
{
    std::fill (std::begin (phases), std::end (phases), 0.0);
    subPhase = 0.0;
    previousLevel = -1.0f;
    previousSub = -1.0f;
    previousNormaliser = -1.0f;
}

bool GrubwellOsc::render (const float* knobs, double pitch, double sampleRate,
                          float* left, float* right, int count, float gainStart, float gainEnd)
{
    const float positions[] = { knobs[grubwell::width], knobs[grubwell::unison], knobs[grubwell::detune],
                                knobs[grubwell::octave], knobs[grubwell::fine] };

    if (! knobsMapped || ! std::equal (std::begin (positions), std::end (positions), mappedPositions))
    {
        mappedWidth = mapKnob (kGrubwellSpec.knobs[grubwell::width], knobs[grubwell::width]) / 100.0;
        mappedCopies = unisonCount (knobs[grubwell::unison]);
        mappedDetune = mapKnob (kGrubwellSpec.knobs[grubwell::detune], knobs[grubwell::detune]);
        mappedOctave = 12.0 * mapKnob (kGrubwellSpec.knobs[grubwell::octave], knobs[grubwell::octave]);
        mappedFine = mapKnob (kGrubwellSpec.knobs[grubwell::fine], knobs[grubwell::fine]) / 100.0;
        std::copy (std::begin (positions), std::end (positions), mappedPositions);
        knobsMapped = true;
    }

    const double pulseWidth = mappedWidth;
    const int copies = mappedCopies;
    const double detuneCents = mappedDetune;
    const double notePitch = pitch + mappedOctave + mappedFine;
    const float sub = kSubAmplitude * knobs[grubwell::sub];
    const float outputLevel = knobs[grubwell::level];

    if (copies != cachedUnison)
    {
        const double norm = std::sqrt (2.0) / std::sqrt ((double) copies);

        for (int i = 0; i < copies; ++i)
        {
            const double spread = copies == 1 ? 0.0 : 2.0 * i / (copies - 1) - 1.0;
            const double angle = (1.0 + kPanSpread * spread) * kPi / 4.0;
            leftGains[i] = (float) (std::cos (angle) * norm);
            rightGains[i] = (float) (std::sin (angle) * norm);
        }
    }

    if (notePitch != cachedPitch || detuneCents != cachedDetune || copies != cachedUnison || sampleRate != cachedSampleRate)
    {
        const double frequency = 440.0 * std::pow (2.0, (notePitch - 69.0) / 12.0);

        for (int i = 0; i < copies; ++i)
        {
            const double cents = copies == 1 ? 0.0 : (2.0 * i / (copies - 1) - 1.0) * detuneCents;
            increments[i] = std::min (frequency * std::pow (2.0, cents / 1200.0) / sampleRate, kMaxIncrement);
            periods[i] = 1.0 / increments[i];
        }

        subIncrement = std::min (0.5 * frequency / sampleRate, kMaxIncrement);
        subStepCos = std::cos (2.0 * kPi * subIncrement);
        subStepSin = std::sin (2.0 * kPi * subIncrement);
        cachedPitch = notePitch;
        cachedDetune = detuneCents;
        cachedUnison = copies;
        cachedSampleRate = sampleRate;
    }

    // Shape morph: saw, then pulse at the middle, then triangle.
    const double x = knobs[grubwell::shape];
    const double sawWeight = x < 0.5 ? 1.0 - 2.0 * x : 0.0;
    const double pulseWeight = x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
    const double triWeight = x < 0.5 ? 0.0 : 2.0 * x - 1.0;
    const double pulseOffset = 2.0 * pulseWidth - 1.0;   // the pulse's mean

    const auto& tables = blepTables();
    const float* ramp = sampleIndexRamp();
    auto stepResidual = [&tables] (double t) { return tables.stepResidual (t); };
    auto rampResidual = [&tables] (double t) { return tables.rampResidual (t); };

    alignas (16) float scratchLeft[kMaxRenderSamples] {};
    alignas (16) float scratchRight[kMaxRenderSamples] {};

    // One copy's samples into the scratch channels. A copy that sits in the middle of
    // the field has the same gain on both sides, so only its left channel is drawn and
    // copied across afterwards. Which of the three shapes sound is fixed for the
    // block, so each combination has its own loop with no test on the weights.
    const bool hasSaw = sawWeight > 0.0, hasPulse = pulseWeight > 0.0, hasTri = triWeight > 0.0;

    const auto renderCopy = [&] (int c, auto bothChannels, auto sawSounds, auto pulseSounds, auto triSounds)
    {
        constexpr bool stereoCopy = decltype (bothChannels)::value;
        constexpr bool saw = decltype (sawSounds)::value;
        constexpr bool pulsed = decltype (pulseSounds)::value;
        constexpr bool tri = decltype (triSounds)::value;
        double phi = phases[c];
        const double d = increments[c];
        const double period = periods[c];
        const float gainLeft = leftGains[c];
        const float gainRight = rightGains[c];
        int k = 0;

        while (k < count)
        {
            const double pulse = phi < pulseWidth ? 1.0 : -1.0;
            const double tauWrap = phi * period;
            const double tauFall = pulsed ? wrapUnit (phi - pulseWidth) * period : 0.0;
            const double tauPeak = tri ? wrapUnit (phi - 0.5) * period : 0.0;
            int run = 0;

            if (period >= kMinLinePeriod)
            {
                // Samples until the next corner comes within the residuals' reach.
                auto clearance = [period] (double tau) { return tau < kResidualReach ? -1.0 : period - kResidualReach - tau; };
                double q = clearance (tauWrap);

                if constexpr (pulsed)
                    q = std::min (q, clearance (tauFall));

                if constexpr (tri)
                    q = std::min (q, clearance (tauPeak));

                // Clamped in double: a near-zero frequency has a period far beyond int.
                if (q >= 0.0)
                    run = (int) std::min (std::floor (q) + 1.0, (double) (count - k));
            }

            if (run > 0)
            {
                double y0 = 0.0;

                if constexpr (saw)
                    y0 += sawWeight * (2.0 * phi - 1.0);

                if constexpr (pulsed)
                    y0 += pulseWeight * (pulse - pulseOffset);

                if constexpr (tri)
                    y0 += triWeight * (1.0 - 4.0 * std::abs (phi - 0.5));

                const double slope = sawWeight * 2.0 * d + triWeight * (phi < 0.5 ? 4.0 : -4.0) * d;
                const float start = (float) y0;
                const float g = (float) slope;
                float* outLeft = scratchLeft + k;
                float* outRight = scratchRight + k;

                for (int j = 0; j < run; ++j)
                {
                    const float y = start + g * ramp[j];
                    outLeft[j] += y * gainLeft;

                    if constexpr (stereoCopy)
                        outRight[j] += y * gainRight;
                }

                phi += run * d;
                k += run;
                continue;
            }

            const double wrapSteps = (saw || pulsed) ? residualSum (tauWrap, period, stepResidual) : 0.0;
            double w = 0.0;

            if constexpr (saw)
                w += sawWeight * (2.0 * phi - 1.0 - 2.0 * wrapSteps);

            if constexpr (pulsed)
                w += pulseWeight * (pulse - pulseOffset + 2.0 * wrapSteps - 2.0 * residualSum (tauFall, period, stepResidual));

            if constexpr (tri)
                w += triWeight * (1.0 - 4.0 * std::abs (phi - 0.5)
                                  + 8.0 * d * (residualSum (tauWrap, period, rampResidual) - residualSum (tauPeak, period, rampResidual)));

            scratchLeft[k] += (float) (gainLeft * w);

            if constexpr (stereoCopy)
                scratchRight[k] += (float) (gainRight * w);
            phi += d;

            if (phi >= 1.0)
                phi -= 1.0;

            ++k;
        }

        phases[c] = phi;
    };

    const auto byFlag = [] (bool flag, auto body)
    {
        if (flag)
            body (std::true_type {});
        else
            body (std::false_type {});
    };

    const bool centred = copies == 1 && leftGains[0] == rightGains[0];

    byFlag (hasSaw, [&] (auto sawSounds) { byFlag (hasPulse, [&] (auto pulseSounds) { byFlag (hasTri, [&] (auto triSounds)
    {
        if (centred)
        {
            renderCopy (0, std::false_type {}, sawSounds, pulseSounds, triSounds);
            std::copy_n (scratchLeft, count, scratchRight);
        }
        else
        {
            for (int c = 0; c < copies; ++c)
                renderCopy (c, std::true_type {}, sawSounds, pulseSounds, triSounds);
        }
    }); }); });

    // Every shape at the loudness of a plain saw: the exact mean square of the mix.
    const double cross = pulseWidth <= 0.5 ? 2.0 * pulseWidth * pulseWidth - pulseWidth
                                           : 3.0 * pulseWidth - 2.0 * pulseWidth * pulseWidth - 1.0;
    const double widthTerm = 4.0 * pulseWidth * (1.0 - pulseWidth);
    const double ms = (sawWeight * sawWeight + triWeight * triWeight) / 3.0
                    + widthTerm * pulseWeight * pulseWeight
                    - widthTerm * sawWeight * pulseWeight
                    + 4.0 * triWeight * pulseWeight * cross;
    const float normaliser = (float) (std::sqrt (kSawMeanSquare) / std::sqrt (std::max (ms, 1e-12)));

    if (previousLevel < 0.0f) previousLevel = outputLevel;
    if (previousSub < 0.0f) previousSub = sub;
    if (previousNormaliser < 0.0f) previousNormaliser = normaliser;

    const float levelFrom = previousLevel, subFrom = previousSub, normFrom = previousNormaliser;
    previousLevel = outputLevel;
    previousSub = sub;
    previousNormaliser = normaliser;

    alignas (16) float normRamp[kMaxRenderSamples];
    alignas (16) float subRamp[kMaxRenderSamples];
    alignas (16) float outRamp[kMaxRenderSamples];
    const float inverseCount = 1.0f / (float) count;

    for (int k = 0; k < count; ++k)
    {
        const float u = (float) (k + 1) * inverseCount;
        normRamp[k] = normFrom + u * (normaliser - normFrom);
        subRamp[k] = subFrom + u * (sub - subFrom);
        const float slotGain = gainStart + ((float) k * inverseCount) * (gainEnd - gainStart);
        outRamp[k] = (levelFrom + u * (outputLevel - levelFrom)) * slotGain;
    }

    if (sub > 0.0f || subFrom > 0.0f)
    {
        double sine = std::sin (2.0 * kPi * subPhase);
        double cosine = std::cos (2.0 * kPi * subPhase);

        for (int k = 0; k < count; ++k)
        {
            const float subSample = subRamp[k] * (float) sine;
            scratchLeft[k] = normRamp[k] * scratchLeft[k] + subSample;
            scratchRight[k] = normRamp[k] * scratchRight[k] + subSample;
            const double nextSine = sine * subStepCos + cosine * subStepSin;
            cosine = cosine * subStepCos - sine * subStepSin;
            sine = nextSine;
        }

        const double advanced = subPhase + count * subIncrement;
        subPhase = advanced - std::floor (advanced);

        for (int k = 0; k < count; ++k)
        {
            left[k] += scratchLeft[k] * outRamp[k];
            right[k] += scratchRight[k] * outRamp[k];
        }
    }
    else
    {
        for (int k = 0; k < count; ++k)
        {
            left[k] += (scratchLeft[k] * normRamp[k]) * outRamp[k];
            right[k] += (scratchRight[k] * normRamp[k]) * outRamp[k];
        }
    }

    const double levelAtEnd = (double) outputLevel * gainEnd;
    meanSquare = ((double) sub * sub / 2.0 + kSawMeanSquare) * levelAtEnd * levelAtEnd;
    return copies > 1;
}

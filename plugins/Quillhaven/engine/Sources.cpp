#include "Sources.h"

#include "DspTables.h"
#include "EngineRandom.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"

#include <algorithm>
#include <array>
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

const UnisonPan& unisonPan (int copies)
{
    static const auto tables = []
    {
        std::array<UnisonPan, kMaxUnison + 1> made {};

        for (int count = 1; count <= kMaxUnison; ++count)
        {
            const double norm = std::sqrt (2.0) / std::sqrt ((double) count);

            for (int i = 0; i < count; ++i)
            {
                const double spread = count == 1 ? 0.0 : 2.0 * i / (count - 1) - 1.0;
                const double angle = (1.0 + kPanSpread * spread) * kPi / 4.0;
                made[(size_t) count].left[i] = (float) (std::cos (angle) * norm);
                made[(size_t) count].right[i] = (float) (std::sin (angle) * norm);
            }
        }

        return made;
    }();

    return tables[(size_t) std::clamp (copies, 1, kMaxUnison)];
}

const double* UnisonDetune::ratiosFor (int copyCount, double detuneCents)
{
    if (copyCount != copies || dsp::differs (cents, detuneCents))
    {
        for (int i = 0; i < copyCount; ++i)
        {
            const double copyCents = copyCount == 1 ? 0.0 : (2.0 * i / (copyCount - 1) - 1.0) * detuneCents;
            ratios[i] = std::pow (2.0, copyCents / 1200.0);
        }

        copies = copyCount;
        cents = detuneCents;
    }

    return ratios;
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
    UnisonDetune detune;
    const bool stereo = beginBlock (knobs, pitch, sampleRate, count, gainStart, gainEnd, detune);
    run (left, right, 0, count);
    return stereo;
}

bool GrubwellOsc::beginBlock (const float* knobs, double pitch, double sampleRate, int count, float gainStart,
                              float gainEnd, UnisonDetune& detune)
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
        const auto& pan = unisonPan (copies);
        std::copy (pan.left, pan.left + copies, leftGains);
        std::copy (pan.right, pan.right + copies, rightGains);
    }

    if (notePitch != cachedPitch || detuneCents != cachedDetune || copies != cachedUnison || sampleRate != cachedSampleRate)
    {
        const double frequency = 440.0 * std::pow (2.0, (notePitch - 69.0) / 12.0);
        const double* ratios = detune.ratiosFor (copies, detuneCents);

        for (int i = 0; i < copies; ++i)
        {
            increments[i] = std::min (frequency * ratios[i] / sampleRate, kMaxIncrement);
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
    auto& b = block;
    b.count = count;
    b.copies = copies;
    b.pulseWidth = pulseWidth;
    b.sawWeight = x < 0.5 ? 1.0 - 2.0 * x : 0.0;
    b.pulseWeight = x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
    b.triWeight = x < 0.5 ? 0.0 : 2.0 * x - 1.0;
    b.pulseOffset = 2.0 * pulseWidth - 1.0;   // the pulse's mean
    b.centred = copies == 1 && leftGains[0] == rightGains[0];

    // Every shape at the loudness of a plain saw: the exact mean square of the mix.
    const double sawWeight = b.sawWeight, pulseWeight = b.pulseWeight, triWeight = b.triWeight;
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

    b.levelFrom = previousLevel;
    b.subFrom = previousSub;
    b.normFrom = previousNormaliser;
    b.outputLevel = outputLevel;
    b.sub = sub;
    b.normaliser = normaliser;
    previousLevel = outputLevel;
    previousSub = sub;
    previousNormaliser = normaliser;
    b.gainStart = gainStart;
    b.gainEnd = gainEnd;
    b.inverseCount = 1.0f / (float) count;

    // The sub sine starts the block where the last one ended; the phase moves on to the
    // block's end at once, the samples following the rotation.
    b.withSub = sub > 0.0f || b.subFrom > 0.0f;

    if (b.withSub)
    {
        b.subSine = std::sin (2.0 * kPi * subPhase);
        b.subCosine = std::cos (2.0 * kPi * subPhase);
        const double advanced = subPhase + count * subIncrement;
        subPhase = advanced - std::floor (advanced);
    }

    for (auto& span : openSpans)
        span = OpenSpan {};

    const double levelAtEnd = (double) outputLevel * gainEnd;
    meanSquare = ((double) sub * sub / 2.0 + kSawMeanSquare) * levelAtEnd * levelAtEnd;
    return copies > 1;
}

void GrubwellOsc::run (float* left, float* right, int first, int end)
{
    const auto& b = block;
    const int count = b.count;
    const double pulseWidth = b.pulseWidth, pulseOffset = b.pulseOffset;
    const double sawWeight = b.sawWeight, pulseWeight = b.pulseWeight, triWeight = b.triWeight;
    const auto& tables = blepTables();
    const float* ramp = sampleIndexRamp();
    auto stepResidual = [&tables] (double t) { return tables.stepResidual (t); };
    auto rampResidual = [&tables] (double t) { return tables.rampResidual (t); };

    std::fill (scratchLeft + first, scratchLeft + end, 0.0f);
    std::fill (scratchRight + first, scratchRight + end, 0.0f);

    // One copy's samples first..end - 1 into the scratch channels. A copy that sits in
    // the middle of the field has the same gain on both sides, so only its left channel
    // is drawn and copied across afterwards. Which of the three shapes sound is fixed
    // for the block, so each combination has its own loop with no test on the weights.
    // A span between corners is drawn as a line; one that runs past end is left open
    // and finished by the next run, so the split changes no sample.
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
        auto& open = openSpans[c];
        int k = first;

        const auto drawSpan = [&] (float start, float g, int from, int n)
        {
            float* outLeft = scratchLeft + k;
            float* outRight = scratchRight + k;

            for (int j = 0; j < n; ++j)
            {
                const float y = start + g * ramp[from + j];
                outLeft[j] += y * gainLeft;

                if constexpr (stereoCopy)
                    outRight[j] += y * gainRight;
            }
        };

        if (open.left > 0)
        {
            const int n = std::min (open.left, end - k);
            drawSpan (open.start, open.slope, open.drawn, n);
            open.drawn += n;
            open.left -= n;
            k += n;

            if (open.left == 0)
                phi += open.length * d;
        }

        while (k < end)
        {
            const double pulse = phi < pulseWidth ? 1.0 : -1.0;
            const double tauWrap = phi * period;
            const double tauFall = pulsed ? wrapUnit (phi - pulseWidth) * period : 0.0;
            const double tauPeak = tri ? wrapUnit (phi - 0.5) * period : 0.0;
            int span = 0;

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
                    span = (int) std::min (std::floor (q) + 1.0, (double) (count - k));
            }

            if (span > 0)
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
                const int n = std::min (span, end - k);
                drawSpan (start, g, 0, n);
                k += n;

                if (n < span)
                {
                    open = { span - n, n, span, start, g };
                    break;
                }

                phi += span * d;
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

    byFlag (sawWeight > 0.0, [&] (auto sawSounds) { byFlag (pulseWeight > 0.0, [&] (auto pulseSounds) { byFlag (triWeight > 0.0, [&] (auto triSounds)
    {
        if (b.centred)
        {
            renderCopy (0, std::false_type {}, sawSounds, pulseSounds, triSounds);
            std::copy (scratchLeft + first, scratchLeft + end, scratchRight + first);
        }
        else
        {
            for (int c = 0; c < b.copies; ++c)
                renderCopy (c, std::true_type {}, sawSounds, pulseSounds, triSounds);
        }
    }); }); });

    // The level, sub and normaliser ramps run across the whole block; the run's share of
    // them is laid out first.
    alignas (16) float normRamp[kMaxRenderSamples];
    alignas (16) float subRamp[kMaxRenderSamples];
    alignas (16) float outRamp[kMaxRenderSamples];
    const float inverseCount = b.inverseCount;

    for (int k = first; k < end; ++k)
    {
        const float u = (float) (k + 1) * inverseCount;
        normRamp[k] = b.normFrom + u * (b.normaliser - b.normFrom);
        subRamp[k] = b.subFrom + u * (b.sub - b.subFrom);
        const float slotGain = b.gainStart + ((float) k * inverseCount) * (b.gainEnd - b.gainStart);
        outRamp[k] = (b.levelFrom + u * (b.outputLevel - b.levelFrom)) * slotGain;
    }

    if (b.withSub)
    {
        double sine = block.subSine, cosine = block.subCosine;

        for (int k = first; k < end; ++k)
        {
            const float subSample = subRamp[k] * (float) sine;
            scratchLeft[k] = normRamp[k] * scratchLeft[k] + subSample;
            scratchRight[k] = normRamp[k] * scratchRight[k] + subSample;
            const double nextSine = sine * subStepCos + cosine * subStepSin;
            cosine = cosine * subStepCos - sine * subStepSin;
            sine = nextSine;
        }

        block.subSine = sine;
        block.subCosine = cosine;

        for (int k = first; k < end; ++k)
        {
            left[k] += scratchLeft[k] * outRamp[k];
            right[k] += scratchRight[k] * outRamp[k];
        }
    }
    else
    {
        for (int k = first; k < end; ++k)
        {
            left[k] += (scratchLeft[k] * normRamp[k]) * outRamp[k];
            right[k] += (scratchRight[k] * normRamp[k]) * outRamp[k];
        }
    }
}

#include "Sources.h"

#include "ModuleCatalogue.h"
#include "DspConstants.h"
#include "Simd.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double kMaxCarrierIncrement = 0.49; // cycles per sample
    constexpr double kIndexScale = 8.0;           // radians of peak deviation at full Index
    constexpr double kHoldDecayMs = 9999.0;       // Decay at or above this holds the index
    constexpr double kSidebandFloor = 16000.0;    // sidebands may fold back no lower than this
    constexpr double kSidebandsKept = 5.0;        // sidebands above the carrier below the ceiling
    constexpr double kSidebandSpread = 1.4;       // index per further sideband
    constexpr double kMinFeedbackShare = 0.02;
    constexpr float kPeak = 0.8164966f;           // sqrt (2 / 3): a sine as loud as a saw

    // The feedback limit table covers sideband headroom from 1e-4 to 10.
    constexpr double kLimitLow = 1e-4;
    constexpr double kLimitRange = 100000.0;
    constexpr int kBisectionSteps = 200;
    constexpr double kBisectionTop = 60.0;

    // SPROCKLE's catalogue entry, looked up when the library loads (the catalogue is a
    // constant table), never on the audio thread.
    const ModuleSpec& kSprockleSpec = *findModule (ModuleFamily::source, modules::kSprockle);

    inline float sineAt (const float* table, double phase)
    {
        const float x = (float) phase * (float) FmTables::kSineSize;
        const int j = std::min ((int) x, FmTables::kSineSize - 1);
        return table[j] + (x - (float) j) * (table[j + 1] - table[j]);
    }

    inline double fraction (double x) { return x - std::trunc (x); }

#if QUILLHAVEN_SIMD
    // fraction on two phases at once.
    inline __m128d fractionPair (__m128d x) { return _mm_sub_pd (x, _mm_round_pd (x, _MM_FROUND_TO_ZERO)); }

    // sineAt on four phases, lane for lane the scalar reading.
    inline __m128 sineAt4 (const float* table, __m128d phaseLow, __m128d phaseHigh)
    {
        const __m128 x = _mm_mul_ps (simd::toFloats (phaseLow, phaseHigh), _mm_set1_ps ((float) FmTables::kSineSize));
        const __m128i j = _mm_min_epi32 (_mm_cvttps_epi32 (x), _mm_set1_epi32 (FmTables::kSineSize - 1));
        __m128 lower, upper;
        simd::loadNeighbours (table, j, lower, upper);
        return _mm_add_ps (lower, _mm_mul_ps (_mm_sub_ps (x, _mm_cvtepi32_ps (j)), _mm_sub_ps (upper, lower)));
    }
#endif
}

const double SprockleOsc::kRatios[kRatioCount] { 0.5, 1.0, 1.41, 1.5, 2.0, 2.5, 2.76, 3.0,
                                                 3.5, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 11.0 };

const FmTables& fmTables()
{
    static const FmTables tables = []
    {
        FmTables t;

        for (int i = 0; i <= FmTables::kSineSize; ++i)
            t.sine[i] = (float) std::sin (kTwoPi * i / FmTables::kSineSize);

        t.sine[FmTables::kSineSize] = t.sine[0];

        // The feedback gain whose self-modulation spreads no further than the
        // headroom: solve f - tanh f = headroom, the limit is 1 / cosh f.
        for (int i = 0; i < FmTables::kFeedbackLimitSize; ++i)
        {
            const double headroom = std::pow (kLimitRange, i / (double) (FmTables::kFeedbackLimitSize - 1)) * kLimitLow;
            double lo = 0.0, hi = kBisectionTop;

            for (int step = 0; step < kBisectionSteps; ++step)
            {
                const double mid = 0.5 * (lo + hi);

                if (headroom <= mid - std::tanh (mid))
                    hi = mid;
                else
                    lo = mid;
            }

            t.feedbackLimit[i] = 1.0 / std::cosh (0.5 * (lo + hi));
        }

        return t;
    }();
    return tables;
}

void SprockleOsc::resetForSilence()
{
    carrierPhase = modPhase = 0.0;
    modOut1 = modOut2 = 0.0f;
    indexEnv = 1.0;
    prevIndex = prevFeedback = -1.0;
    prevLevel = -1.0f;
}

bool SprockleOsc::render (const float* knobs, double pitch, double sampleRate,
                          float* left, float* right, int count, float gainStart, float gainEnd)
{
    const bool stereo = beginBlock (knobs, pitch, sampleRate, count, gainStart, gainEnd);
    run (left, right, 0, count);
    return stereo;
}

bool SprockleOsc::renderThroughFeedbackLoop (const float* knobs, double pitch, double sampleRate,
                                             float* left, float* right, int count, float gainStart, float gainEnd)
{
    const bool stereo = beginBlock (knobs, pitch, sampleRate, count, gainStart, gainEnd);
    runSamples<true> (left, right, 0, count);
    return stereo;
}

bool SprockleOsc::beginBlock (const float* knobs, double pitch, double sampleRate, int count, float gainStart,
                              float gainEnd)
{
    const auto& tables = fmTables();
    const int ratioIndex = (int) mapKnob (kSprockleSpec.knobs[sprockle::ratio], knobs[sprockle::ratio]);
    const double modRatio = kRatios[std::clamp (ratioIndex, 0, kRatioCount - 1)];

    const double p = pitch + 12.0 * mapKnob (kSprockleSpec.knobs[sprockle::octave], knobs[sprockle::octave])
                   + mapKnob (kSprockleSpec.knobs[sprockle::fine], knobs[sprockle::fine]) / 100.0;

    if (! (p == cachedPitch))
    {
        cachedPitch = p;
        cachedFreq = 440.0 * std::pow (2.0, (p - 69.0) / 12.0);
    }

    const double fc = cachedFreq;
    const double incC = std::min (fc / sampleRate, kMaxCarrierIncrement);
    const double fm = fc * modRatio;
    const double incM = fm / sampleRate;

    const double decayMs = mapKnob (kSprockleSpec.knobs[sprockle::decay], knobs[sprockle::decay]);

    if (decayMs < kHoldDecayMs)
    {
        if (decayMs != cachedDecayMs || sampleRate != cachedRate || count != cachedCount)
        {
            // A fall of 60 dB over the Decay time, per block of this length.
            decayFactor = std::exp (std::log (10.0) * (-3.0 * count) / (decayMs * 0.001 * sampleRate));
            cachedDecayMs = decayMs;
            cachedRate = sampleRate;
            cachedCount = count;
        }

        indexEnv *= decayFactor;
    }

    const double x = knobs[sprockle::index];
    const double indexNow = kIndexScale * x * x * indexEnv;
    const double feedbackKnob = knobs[sprockle::feedback];
    double feedbackNow = 0.0;

    if (feedbackKnob > 0.0)
    {
        if (1000.0 * indexNow <= 1.0)
        {
            feedbackNow = std::min (1.0, feedbackKnob);
        }
        else
        {
            const double headroom = std::log (1000.0 * indexNow) * fm / (sampleRate / 2.0);
            double limit = 1.0;

            if (headroom > kLimitLow)
            {
                constexpr int last = FmTables::kFeedbackLimitSize - 1;
                const double u = std::min (1.0, std::log (headroom / kLimitLow) / std::log (kLimitRange)) * last;
                const int j = std::min ((int) u, last - 1);
                limit = tables.feedbackLimit[j] + (u - j) * (tables.feedbackLimit[j + 1] - tables.feedbackLimit[j]);
            }

            feedbackNow = std::min ({ limit, 1.0, feedbackKnob });
        }
    }

    // The index that keeps the highest strong sideband below the ceiling.
    const double ceiling = std::max (sampleRate - kSidebandFloor, sampleRate / 2.0);
    const double indexEff = std::clamp (((ceiling - fc) / fm - kSidebandsKept) / kSidebandSpread
                                            * std::max (1.0 - feedbackNow, kMinFeedbackShare),
                                        0.0, indexNow);
    if (prevIndex < 0.0) prevIndex = indexEff;
    if (prevFeedback < 0.0) prevFeedback = feedbackNow;

    block = { count, incC, incM, prevIndex, indexEff, prevFeedback, feedbackNow, {} };
    prevIndex = indexEff;
    prevFeedback = feedbackNow;
    levelEstimate = block.level.begin (knobs[sprockle::level], prevLevel, gainStart, gainEnd);
    return false;
}

void SprockleOsc::run (float* left, float* right, int first, int end)
{
    // With no feedback across the whole block the modulator's feedback term is a signed
    // zero, which the cycle added after it absorbs: each modulator sample then reads its
    // phase alone and none waits on the one before, so that loop has no chain through
    // the sine table.
    if (block.feedbackFrom == 0.0 && block.feedbackTo == 0.0)
        runSamples<false> (left, right, first, end);
    else
        runSamples<true> (left, right, first, end);
}

template <bool feedback>
void SprockleOsc::runSamples (float* left, float* right, int first, int end)
{
    const auto& b = block;
    const int count = b.count;
    const double incC = b.incC, incM = b.incM;
    const double indexFrom = b.indexFrom, indexEff = b.indexTo, feedbackFrom = b.feedbackFrom, feedbackNow = b.feedbackTo;
    const float levelFrom = b.level.from, levelNow = b.level.now, gainStart = b.level.gainStart, gainEnd = b.level.gainEnd;
    const float* sine = fmTables().sine;
    const float inverseCount = 1.0f / (float) count;
    // The running state in locals: the output stores could otherwise alias the float
    // memory and force it through memory every sample.
    float out1 = modOut1, out2 = modOut2;
    double carrier = carrierPhase, modulator = modPhase;
    int i = first;

#if QUILLHAVEN_SIMD
    if constexpr (! feedback)
    {
        // The two phases run on by themselves, so they are laid out first; then four
        // samples at a time, each lane doing what the scalar loop below does.
        double carriers[kMaxRenderSamples], modulators[kMaxRenderSamples];

        for (int n = first; n < end; ++n)
        {
            carriers[n] = carrier;
            modulators[n] = modulator;
            carrier += incC;

            if (carrier >= 1.0)
                carrier -= 1.0;

            modulator += incM;
            modulator -= std::trunc (modulator);
        }

        const __m128d countPair = _mm_set1_pd ((double) count), one = _mm_set1_pd (1.0), four = _mm_set1_pd (4.0);
        const __m128d twoPi = _mm_set1_pd (kTwoPi), indexFromPair = _mm_set1_pd (indexFrom);
        const __m128d indexSpan = _mm_set1_pd (indexEff - indexFrom);
        const __m128 inverse = _mm_set1_ps (inverseCount), peak = _mm_set1_ps (kPeak);
        const __m128 levelStart = _mm_set1_ps (levelFrom), levelSpan = _mm_set1_ps (levelNow - levelFrom);
        const __m128 gainFrom = _mm_set1_ps (gainStart), gainSpan = _mm_set1_ps (gainEnd - gainStart);

        for (; i + 4 <= end; i += 4)
        {
            const __m128i index = _mm_add_epi32 (_mm_set1_epi32 (i), _mm_setr_epi32 (0, 1, 2, 3));
            const __m128i position = _mm_add_epi32 (index, _mm_set1_epi32 (1));
            const __m128d tLow = _mm_div_pd (_mm_cvtepi32_pd (position), countPair);
            const __m128d tHigh = _mm_div_pd (_mm_cvtepi32_pd (_mm_unpackhi_epi64 (position, position)), countPair);

            const __m128 y = sineAt4 (sine, fractionPair (_mm_add_pd (_mm_loadu_pd (modulators + i), one)),
                                      fractionPair (_mm_add_pd (_mm_loadu_pd (modulators + i + 2), one)));

            const auto carrierRead = [&] (__m128d t, __m128d phase, __m128 ys)
            {
                const __m128d k = _mm_add_pd (indexFromPair, _mm_mul_pd (indexSpan, t));
                const __m128d bend = _mm_div_pd (_mm_mul_pd (k, _mm_cvtps_pd (ys)), twoPi);
                return fractionPair (_mm_add_pd (_mm_add_pd (phase, bend), four));
            };

            const __m128 c = sineAt4 (sine, carrierRead (tLow, _mm_loadu_pd (carriers + i), y),
                                      carrierRead (tHigh, _mm_loadu_pd (carriers + i + 2), _mm_movehl_ps (y, y)));

            const __m128 ft = _mm_mul_ps (_mm_cvtepi32_ps (position), inverse);
            const __m128 lv = _mm_add_ps (levelStart, _mm_mul_ps (levelSpan, ft));
            const __m128 gain = _mm_add_ps (gainFrom, _mm_mul_ps (gainSpan, _mm_mul_ps (_mm_cvtepi32_ps (index), inverse)));
            const __m128 sample = _mm_mul_ps (_mm_mul_ps (c, _mm_mul_ps (lv, peak)), gain);
            _mm_storeu_ps (left + i, _mm_add_ps (_mm_loadu_ps (left + i), sample));
            _mm_storeu_ps (right + i, _mm_add_ps (_mm_loadu_ps (right + i), sample));

            out2 = y[2];
            out1 = y[3];
        }

        // The last few samples below, from their laid-out phases.
        if (i < end)
        {
            carrier = carriers[i];
            modulator = modulators[i];
        }
    }
#endif

    for (; i < end; ++i)
    {
        const double t = (i + 1) / (double) count;
        float y;

        if constexpr (feedback)
        {
            const double g = feedbackFrom + (feedbackNow - feedbackFrom) * t;
            const float memory = out1 + out2;
            y = sineAt (sine, fraction (modulator + g * 0.5 * memory / kTwoPi + 1.0));
        }
        else
        {
            y = sineAt (sine, fraction (modulator + 1.0));
        }

        out2 = out1;
        out1 = y;

        const double k = indexFrom + (indexEff - indexFrom) * t;
        const float c = sineAt (sine, fraction (carrier + k * y / kTwoPi + 4.0));
        carrier += incC;

        if (carrier >= 1.0)
            carrier -= 1.0;

        const float ft = (float) (i + 1) * inverseCount;
        const float lv = levelFrom + (levelNow - levelFrom) * ft;
        const float gain = gainStart + (gainEnd - gainStart) * ((float) i * inverseCount);
        const float sample = c * (lv * kPeak) * gain;
        left[i] += sample;
        right[i] += sample;

        modulator += incM;
        modulator -= std::trunc (modulator);
    }

    modOut1 = out1;
    modOut2 = out2;
    carrierPhase = carrier;
    modPhase = modulator;
}

#include "Sources.h"

#include "ModuleCatalogue.h"
#include "DspConstants.h"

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
    const auto& b = block;
    const int count = b.count;
    const double incC = b.incC, incM = b.incM;
    const double indexFrom = b.indexFrom, indexEff = b.indexTo, feedbackFrom = b.feedbackFrom, feedbackNow = b.feedbackTo;
    const float levelFrom = b.level.from, levelNow = b.level.now, gainStart = b.level.gainStart, gainEnd = b.level.gainEnd;
    const float* sine = fmTables().sine;
    const float inverseCount = 1.0f / (float) count;

    for (int i = first; i < end; ++i)
    {
        const double t = (i + 1) / (double) count;
        const double g = feedbackFrom + (feedbackNow - feedbackFrom) * t;
        const float memory = modOut1 + modOut2;
        const float y = sineAt (sine, fraction (modPhase + g * 0.5 * memory / kTwoPi + 1.0));
        modOut2 = modOut1;
        modOut1 = y;

        const double k = indexFrom + (indexEff - indexFrom) * t;
        const float c = sineAt (sine, fraction (carrierPhase + k * y / kTwoPi + 4.0));
        carrierPhase += incC;

        if (carrierPhase >= 1.0)
            carrierPhase -= 1.0;

        const float ft = (float) (i + 1) * inverseCount;
        const float lv = levelFrom + (levelNow - levelFrom) * ft;
        const float gain = gainStart + (gainEnd - gainStart) * ((float) i * inverseCount);
        const float sample = c * (lv * kPeak) * gain;
        left[i] += sample;
        right[i] += sample;

        modPhase += incM;
        modPhase -= std::trunc (modPhase);
    }
}

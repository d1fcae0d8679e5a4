/*
 * Adds a block of wavetable sound to a left and right buffer, built from one or more detuned
 * copies of a wave. beginBlock turns the knobs into per-block settings in the shared block member:
 * which bank level has few enough harmonics, which two frames to morph between, and where each
 * ramp starts and ends. It must come before run, which reads those settings, renders a row of
 * samples per copy, pans the rows and applies the gains. Phases and the last knob values persist
 * between blocks, so each ramp starts where the previous block stopped.
 */
#include "Sources.h"

#include "EngineRandom.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"
#include "Simd.h"
#include "Wavetables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    constexpr int kBlock = kMaxRenderSamples;
    constexpr int kLanes = 4;                    // copies per pass of the fast loops
    // Number of gaps between neighbouring frames: position 0 is the first frame and position 1 the
    // last, with the morph running inside one gap.
    constexpr int kFrameSteps = WavetableBank::kFramesPerTable - 1;

    constexpr double kSpreadCents = 12.0;        // the outer copies sit this far either side
    // Staying under 1 is what lets the phase step wrap with a single subtraction. Higher notes are
    // held at this speed.
    constexpr double kMaxIncrement = 0.49;       // cycles per sample
    // Used with the sample rate to pick a level: at 48000 Hz a harmonic at 32000 Hz folds to 48000
    // - 32000 = 16000 Hz.
    constexpr double kFoldFloor = 16000.0;       // anything folding back lands at or above this
    // Must stay below 1: at full amount the bent phase still climbs with slope 1 - 0.95 = 0.05 at
    // the end of the cycle. At 1 or above it would stall or run backwards there.
    constexpr double kBendDepth = 0.95;
    constexpr double kSyncRatioSpan = 7.0;       // Sync reads up to 8 times per cycle
    constexpr float kReadHeadroom = 0.001f;      // keeps the read inside the level
    // The bend can round up to 1 at the end of a cycle; this holds the result below 1 while it is
    // still a double.
    constexpr double kMaxBentPhase = 0.999999999;
    constexpr double kSawMeanSquare = 1.0 / 3.0; // every bank wave is as loud as a saw

    // MOTHPANE's catalogue entry, looked up when the library loads (the catalogue is a
    // constant table), never on the audio thread.
    const ModuleSpec& kMothpaneSpec = *findModule (ModuleFamily::source, modules::kMothpane);

    int knobIndex (float normalised, int knob, int highest)
    {
        // The cast drops the fraction, and the clamp keeps the result a valid index whatever the
        // knob's mapped range gives.
        return std::clamp ((int) mapKnob (kMothpaneSpec.knobs[knob], normalised), 0, highest);
    }

    // What one block reads: the two frame waves of one level and the block's ramps.
    struct FrameRead
    {
        const float* waveA;
        const float* waveB;
        // Samples in one cycle at this level, kept as a float because it scales a phase of 0 to 1
        // into a table position.
        float size;
        float lastRead;
        // Start value and change per sample. The steps are worked out over the whole block, not
        // over the part being rendered.
        float morphStart, morphStep;
        double amountStart, amountStep;
        const float* halfSine;
    };

    inline float readWave (const float* w, float x, float lastRead)
    {
        // A phase just below 1 can become exactly 1 when narrowed to float, giving x equal to the
        // size. The limit keeps j at size - 1 or lower, so the furthest sample touched is w[size],
        // which each wave must therefore hold after its cycle.
        x = std::min (x, lastRead);
        const int j = (int) x;
        return w[j] + (x - (float) j) * (w[j + 1] - w[j]);
    }

    template <bool twoFrames>
    inline float readFrames (const FrameRead& r, float x, float morph)
    {
        const float a = readWave (r.waveA, x, r.lastRead);

        if constexpr (twoFrames)
            return a + morph * (readWave (r.waveB, x, r.lastRead) - a);
        else
            return a;
    }

    // sin (pi phi) as cos (pi (phi - 0.5)) by its series, in single precision.
    inline float windowBySeries (double phi)
    {
        const float d = (float) phi - 0.5f;
        // The constant is pi squared, so v is the squared angle. With phi in 0 to 1, d stays
        // within half a unit and v below about 2.47, where the terms up to the fifth power of v
        // are enough for a result close to 0 at both ends.
        const float v = 9.869604f * d * d;
        return 1.0f + v * (-0.5f + v * (0.041666668f + v * (-0.0013888889f + v * (2.4801588e-5f + v * -2.755732e-7f))));
    }

    // sin (pi phi) from the bank's half sine.
    inline float windowByTable (const float* halfSine, double phi)
    {
        const float x = (float) (phi * WavetableBank::kHalfSineSteps);
        // If phi narrows to 1, this stays in the last segment and interpolates fully to
        // halfSine[kHalfSineSteps], so the table needs one entry more than it has steps.
        const int j = std::min ((int) x, WavetableBank::kHalfSineSteps - 1);
        return halfSine[j] + (x - (float) j) * (halfSine[j + 1] - halfSine[j]);
    }

    // The morph and the amount at sample k of the block, shared by every copy.
    inline float morphAt (const FrameRead& r, int k) { return r.morphStart + (float) (k + 1) * r.morphStep; }
    // Counting from k + 1 puts the last sample of the block on the ramp's end value. The next
    // block starts from that value and takes its first step at once, so no value is repeated at
    // the seam.
    inline double amountAt (const FrameRead& r, int k) { return r.amountStart + (k + 1) * r.amountStep; }

    // Where one copy reads the wave at phase phi: the reading position, the second
    // position of the Mirror mix, and the Sync window's gain.
    struct ReadAt
    {
        float first, second, scale;
    };

    template <MothpaneOsc::Warp warpMode, bool seriesWindow>
    inline ReadAt readPositions (const FrameRead& r, double phi, double a)
    {
        using Warp = MothpaneOsc::Warp;

        if constexpr (warpMode == Warp::none)
        {
            return { (float) phi * r.size, 0.0f, 1.0f };
        }
        else if constexpr (warpMode == Warp::bend)
        {
            // Runs ahead of the phase in the middle of the cycle and meets it at both ends: at
            // amount 1, phase 0.5 reads at 0.5 * 1.475 = 0.7375. The speed is greatest at phase 0,
            // 1 + 0.95 * a, the factor beginBlock uses when it chooses a level.
            const double bent = std::min (phi * (1.0 + kBendDepth * a * (1.0 - phi)), kMaxBentPhase);
            return { (float) bent * r.size, 0.0f, 1.0f };
        }
        else if constexpr (warpMode == Warp::mirror)
        {
            // Goes forwards through the whole wave in the first half of the cycle and back in the
            // second: phases 0.25 and 0.75 both read at 0.5. At phase 0.5 the position is the full
            // size, which readWave limits.
            const double folded = phi < 0.5 ? 2.0 * phi : 2.0 - 2.0 * phi;
            return { (float) phi * r.size, (float) folded * r.size, 1.0f };
        }
        else
        {
            // Amount 0 gives one reading per cycle, amount 1 gives eight. At amount 0.5 the ratio
            // is 4.5, so phase 0.5 gives 2.25 and, with the whole part dropped, a position of
            // 0.25.
            const double ratio = 1.0 + kSyncRatioSpan * a;
            double read = ratio * phi;
            read -= std::trunc (read);
            // The last reading is cut short when the ratio is not whole, and the half-sine window
            // fades that jump out at the cycle's ends. The window itself is faded in with the
            // ratio: amount 0 gives closing 0 and a flat gain of 1, amount 0.01 gives 0.28, and
            // from ratio 1.25 upwards it applies in full.
            const double closing = std::min (4.0 * (ratio - 1.0), 1.0);
            const float window = seriesWindow ? windowBySeries (phi) : windowByTable (r.halfSine, phi);
            return { (float) read * r.size, 0.0f, (float) closing * window + (float) (1.0 - closing) };
        }
    }

    template <MothpaneOsc::Warp warpMode, bool twoFrames>
    inline float readValue (const FrameRead& r, const ReadAt& at, float morph, double a)
    {
        using Warp = MothpaneOsc::Warp;
        const float value = readFrames<twoFrames> (r, at.first, morph);

        if constexpr (warpMode == Warp::mirror)
        {
            // The mix is linear, so the two readings can lose loudness around the middle; the
            // normaliser from beginBlock makes up for it in run.
            const float af = (float) a;
            return value * (1.0f - af) + readFrames<twoFrames> (r, at.second, morph) * af;
        }
        else if constexpr (warpMode == Warp::sync)
        {
            return value * at.scale;
        }
        else
        {
            return value;
        }
    }

    // One sample of one copy at phase phi, with the sample's morph and amount.
    template <MothpaneOsc::Warp warpMode, bool twoFrames, bool seriesWindow>
    inline float readCopy (const FrameRead& r, double phi, float morph, double a)
    {
        return readValue<warpMode, twoFrames> (r, readPositions<warpMode, seriesWindow> (r, phi, a), morph, a);
    }

    inline double advance (double phi, double increment)
    {
        // One subtraction is enough because phi starts below 1 and the increment is at most
        // kMaxIncrement, so the sum never reaches 2.
        phi += increment;
        return phi >= 1.0 ? phi - 1.0 : phi;
    }

#if QUILLHAVEN_SIMD
    // One sample of four copies' readings at the four positions x: each lane is
    // readFrames of its own copy.
    template <bool twoFrames>
    inline __m128 readFrames4 (const FrameRead& r, __m128 x, __m128 morph, __m128 lastRead)
    {
        x = _mm_min_ps (lastRead, x);   // std::min (x, lastRead), operand for operand
        const __m128i j = _mm_cvttps_epi32 (x);
        const __m128 fraction = _mm_sub_ps (x, _mm_cvtepi32_ps (j));
        __m128 lower, upper;
        simd::loadNeighbours (r.waveA, j, lower, upper);
        const __m128 a = _mm_add_ps (lower, _mm_mul_ps (fraction, _mm_sub_ps (upper, lower)));

        if constexpr (twoFrames)
        {
            simd::loadNeighbours (r.waveB, j, lower, upper);
            const __m128 b = _mm_add_ps (lower, _mm_mul_ps (fraction, _mm_sub_ps (upper, lower)));
            return _mm_add_ps (a, _mm_mul_ps (morph, _mm_sub_ps (b, a)));
        }
        else
        {
            return a;
        }
    }

    // windowBySeries on four phases.
    inline __m128 windowBySeries4 (__m128d phiLow, __m128d phiHigh)
    {
        const __m128 d = _mm_sub_ps (simd::toFloats (phiLow, phiHigh), _mm_set1_ps (0.5f));
        const __m128 v = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (9.869604f), d), d);
        __m128 p = _mm_mul_ps (v, _mm_set1_ps (-2.755732e-7f));
        p = _mm_mul_ps (v, _mm_add_ps (_mm_set1_ps (2.4801588e-5f), p));
        p = _mm_mul_ps (v, _mm_add_ps (_mm_set1_ps (-0.0013888889f), p));
        p = _mm_mul_ps (v, _mm_add_ps (_mm_set1_ps (0.041666668f), p));
        p = _mm_mul_ps (v, _mm_add_ps (_mm_set1_ps (-0.5f), p));
        return _mm_add_ps (_mm_set1_ps (1.0f), p);
    }

    // The same-level loop over four copies at a time: each lane does, step for step,
    // what readCopy and advance do for one copy, so the samples and the phases are
    // those of the one-copy form. A short last group repeats its last copy in the
    // spare lanes, whose samples and phases are not written back. The samples are
    // gathered sample by sample and handed to the copies' rows at the end.
    template <MothpaneOsc::Warp warpMode, bool twoFrames>
    void renderFourCopies (const FrameRead& read, double* phases, const double* increments, int copies,
                           int first, int end, float (*rows)[kBlock])
    {
        using Warp = MothpaneOsc::Warp;
        const FrameRead r = read;
        const __m128 size = _mm_set1_ps (r.size);
        const __m128 lastRead = _mm_set1_ps (r.lastRead);
        const __m128d one = _mm_set1_pd (1.0);

        for (int group = 0; group < copies; group += kLanes)
        {
            alignas (16) double phi[kLanes], inc[kLanes];

            for (int lane = 0; lane < kLanes; ++lane)
            {
                // With six copies, say, the second group's lanes hold copies 4, 5, 5 and 5. The
                // repeats keep every lane on valid values without a separate loop for the
                // remainder.
                const int copy = std::min (group + lane, copies - 1);
                phi[lane] = phases[copy];
                inc[lane] = increments[copy];
            }

            // A register holds two doubles, so four phases need a low and a high half. They stay
            // in double precision for the stepping and are narrowed to four floats only for the
            // table position.
            __m128d phiLow = _mm_load_pd (phi), phiHigh = _mm_load_pd (phi + 2);
            const __m128d incLow = _mm_load_pd (inc), incHigh = _mm_load_pd (inc + 2);
            alignas (16) float samples[kBlock][kLanes];

            for (int k = first; k < end; ++k)
            {
                const __m128 morph = _mm_set1_ps (morphAt (r, k));
                const double a = amountAt (r, k);
                __m128 value;

                if constexpr (warpMode == Warp::none)
                {
                    value = readFrames4<twoFrames> (r, _mm_mul_ps (simd::toFloats (phiLow, phiHigh), size), morph, lastRead);
                }
                else if constexpr (warpMode == Warp::bend)
                {
                    // The amount is the same for all copies at a given sample, so the warp's
                    // constants are worked out once here and only the phases differ between lanes.
                    const __m128d depth = _mm_set1_pd (kBendDepth * a);
                    const __m128d limit = _mm_set1_pd (kMaxBentPhase);
                    const auto bend = [&] (__m128d p)
                    { return _mm_min_pd (limit, _mm_mul_pd (p, _mm_add_pd (one, _mm_mul_pd (depth, _mm_sub_pd (one, p))))); };
                    value = readFrames4<twoFrames> (r, _mm_mul_ps (simd::toFloats (bend (phiLow), bend (phiHigh)), size), morph, lastRead);
                }
                else if constexpr (warpMode == Warp::mirror)
                {
                    const __m128d half = _mm_set1_pd (0.5), two = _mm_set1_pd (2.0);
                    const auto fold = [&] (__m128d p)
                    {
                        const __m128d doubled = _mm_mul_pd (two, p);
                        // Both halves of the fold are computed and the comparison mask picks one
                        // per lane: doubled where the phase is below 0.5, two minus doubled
                        // elsewhere.
                        return _mm_blendv_pd (_mm_sub_pd (two, doubled), doubled, _mm_cmplt_pd (p, half));
                    };
                    const __m128 direct = _mm_mul_ps (simd::toFloats (phiLow, phiHigh), size);
                    const __m128 second = _mm_mul_ps (simd::toFloats (fold (phiLow), fold (phiHigh)), size);
                    const float af = (float) a;
                    value = _mm_add_ps (_mm_mul_ps (readFrames4<twoFrames> (r, direct, morph, lastRead), _mm_set1_ps (1.0f - af)),
                                        _mm_mul_ps (readFrames4<twoFrames> (r, second, morph, lastRead), _mm_set1_ps (af)));
                }
                else
                {
                    const double ratio = 1.0 + kSyncRatioSpan * a;
                    const double closing = std::min (4.0 * (ratio - 1.0), 1.0);
                    const __m128d ratios = _mm_set1_pd (ratio);
                    const auto wrapRead = [&] (__m128d p)
                    {
                        const __m128d x = _mm_mul_pd (ratios, p);
                        // Rounding towards zero matches std::trunc in readPositions, so each lane
                        // keeps the same fractional part as the one-copy form.
                        return _mm_sub_pd (x, _mm_round_pd (x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
                    };
                    const __m128 position = _mm_mul_ps (simd::toFloats (wrapRead (phiLow), wrapRead (phiHigh)), size);
                    const __m128 scale = _mm_add_ps (_mm_mul_ps (_mm_set1_ps ((float) closing), windowBySeries4 (phiLow, phiHigh)),
                                                     _mm_set1_ps ((float) (1.0 - closing)));
                    value = _mm_mul_ps (readFrames4<twoFrames> (r, position, morph, lastRead), scale);
                }

                // The value belongs to the phase before the step, so the phases may only move on
                // after this point.
                _mm_store_ps (samples[k], value);
                phiLow = simd::advancePhase (phiLow, incLow);
                phiHigh = simd::advancePhase (phiHigh, incHigh);
            }

            _mm_store_pd (phi, phiLow);
            _mm_store_pd (phi + 2, phiHigh);

            for (int lane = 0; lane < kLanes && group + lane < copies; ++lane)
            {
                // Written back only for lanes with a copy of their own; the bound on group + lane
                // also stops a short group from writing to rows beyond the copies in use.
                phases[group + lane] = phi[lane];

                for (int k = first; k < end; ++k)
                    rows[group + lane][k] = samples[k][lane];
            }
        }
    }
#else
    // The same-level loop over four copies at a time, in stages across the lanes: the
    // positions and the phase steps are plain arithmetic on four values at once, the
    // table reads follow. A short last group repeats its last copy in the spare
    // lanes; their samples go to scratch and their phases are not written back.
    template <MothpaneOsc::Warp warpMode, bool twoFrames>
    void renderFourCopies (const FrameRead& read, double* phases, const double* increments, int copies,
                           int first, int end, float (*rows)[kBlock])
    {
        // A local copy: the rows' float stores cannot then alias the block's ramps.
        const FrameRead r = read;
        float spare[kBlock];

        for (int group = 0; group < copies; group += kLanes)
        {
            double phi[kLanes], inc[kLanes];
            float* out[kLanes];

            for (int lane = 0; lane < kLanes; ++lane)
            {
                const int copy = std::min (group + lane, copies - 1);
                phi[lane] = phases[copy];
                inc[lane] = increments[copy];
                // Spare lanes still need somewhere to write, and sending them to scratch keeps the
                // inner loops free of a test per lane.
                out[lane] = group + lane < copies ? rows[group + lane] : spare;
            }

            for (int k = first; k < end; ++k)
            {
                const float morph = morphAt (r, k);
                const double a = amountAt (r, k);
                // Positions for all lanes are kept here because the phases step on before the
                // tables are read.
                ReadAt at[kLanes];

                for (int lane = 0; lane < kLanes; ++lane)
                    at[lane] = readPositions<warpMode, true> (r, phi[lane], a);

                for (int lane = 0; lane < kLanes; ++lane)
                    phi[lane] = advance (phi[lane], inc[lane]);

                for (int lane = 0; lane < kLanes; ++lane)
                    out[lane][k] = readValue<warpMode, twoFrames> (r, at[lane], morph, a);
            }

            for (int lane = 0; lane < kLanes && group + lane < copies; ++lane)
                phases[group + lane] = phi[lane];
        }
    }

#endif

    // The same-level reading of one copy: the plain form of the four-copy loops.
    template <MothpaneOsc::Warp warpMode, bool twoFrames>
    void renderOneCopy (const FrameRead& r, double& phase, double increment, int first, int end, float* row)
    {
        double phi = phase;

        for (int k = first; k < end; ++k)
        {
            // Takes the series window, as the four-copy loops do, so that both forms give the same
            // Sync gain. The crossfade passes use the bank's half sine instead.
            row[k] = readCopy<warpMode, twoFrames, true> (r, phi, morphAt (r, k), amountAt (r, k));
            phi = advance (phi, increment);
        }

        phase = phi;
    }

    // One pass of a level crossfade over samples first..end - 1 of a block of count: adds
    // the reading of one copy times the level's share, rising for the new level and
    // falling for the previous one.
    template <MothpaneOsc::Warp warpMode, bool rising>
    double addCrossfadePass (const FrameRead& r, double phi, double increment, int first, int end, int count, float* row)
    {
        const float inverseCount = 1.0f / (float) count;

        for (int k = first; k < end; ++k)
        {
            // The share is measured against the whole block, so a block rendered in parts fades
            // evenly across them. With a count of 64 the new level starts at 1/64 and reaches 1 on
            // the last sample, where the old one reaches 0; the two weights always add up to 1.
            const float share = (float) (k + 1) * inverseCount;
            const float weight = rising ? share : 1.0f - share;
            row[k] += readCopy<warpMode, true, false> (r, phi, morphAt (r, k), amountAt (r, k)) * weight;
            phi = advance (phi, increment);
        }

        return phi;
    }

    template <MothpaneOsc::Warp warpMode>
    void renderSameLevel (const FrameRead& r, bool twoFrames, bool fourCopyLoops, double* phases,
                          const double* increments, int copies, int first, int end, float (*rows)[kBlock])
    {
        if (fourCopyLoops)
        {
            if (twoFrames)
                renderFourCopies<warpMode, true> (r, phases, increments, copies, first, end, rows);
            else
                renderFourCopies<warpMode, false> (r, phases, increments, copies, first, end, rows);
            return;
        }

        for (int c = 0; c < copies; ++c)
        {
            if (twoFrames)
                renderOneCopy<warpMode, true> (r, phases[c], increments[c], first, end, rows[c]);
            else
                renderOneCopy<warpMode, false> (r, phases[c], increments[c], first, end, rows[c]);
        }
    }

    // Both passes of each copy start the block on the copy's phase: the new level's
    // reading carries it on, the previous level's runs on in fadingPhases.
    template <MothpaneOsc::Warp warpMode>
    void renderCrossfade (const FrameRead& next, const FrameRead& previous, double* phases, double* fadingPhases,
                          const double* increments, int copies, int first, int end, int count, float (*rows)[kBlock])
    {
        for (int c = 0; c < copies; ++c)
        {
            // The passes add to the row, which run leaves uninitialised, so the range has to be
            // cleared first.
            std::fill (rows[c] + first, rows[c] + end, 0.0f);
            phases[c] = addCrossfadePass<warpMode, true> (next, phases[c], increments[c], first, end, count, rows[c]);
            fadingPhases[c] = addCrossfadePass<warpMode, false> (previous, fadingPhases[c], increments[c], first, end, count, rows[c]);
        }
    }

    // Turns the run-time warp into a type that carries it as a constant. The body can then
    // instantiate a loop for that warp alone, and the choice is made once per call rather than for
    // every sample.
    template <typename Body>
    void byWarp (MothpaneOsc::Warp mode, Body body)
    {
        using Warp = MothpaneOsc::Warp;

        switch (mode)
        {
            case Warp::none:   body (std::integral_constant<Warp, Warp::none> {}); break;
            case Warp::bend:   body (std::integral_constant<Warp, Warp::bend> {}); break;
            case Warp::mirror: body (std::integral_constant<Warp, Warp::mirror> {}); break;
            case Warp::sync:   body (std::integral_constant<Warp, Warp::sync> {}); break;
        }
    }
}

namespace
{
    // The copies' frequency ratios, kSpreadCents apart at the outer copies, for each copy
    // count: built once per process.
    const std::array<double, MothpaneOsc::kCopies>& spreadRatios (int copies)
    {
        // A local static is built on the first call and lives until the program ends, so the
        // returned reference stays valid. Row 0 and the entries beyond a row's count stay at zero.
        static const auto tables = []
        {
            std::array<std::array<double, MothpaneOsc::kCopies>, MothpaneOsc::kCopies + 1> made {};

            for (int count = 1; count <= MothpaneOsc::kCopies; ++count)
                for (int i = 0; i < count; ++i)
                {
                    // Spaces the copies evenly from -1 to 1. Three copies get -1, 0 and 1, which
                    // are -12, 0 and 12 cents, or ratios of about 0.9931, 1 and 1.0070. A single
                    // copy is handled apart to avoid dividing by zero, and stays in tune.
                    const double s = count == 1 ? 0.0 : 2.0 * i / (count - 1) - 1.0;
                    made[(size_t) count][(size_t) i] = std::pow (2.0, s * kSpreadCents / 1200.0);
                }

            return made;
        }();

        return tables[(size_t) std::clamp (copies, 1, MothpaneOsc::kCopies)];
    }
}

int MothpaneOsc::unisonCount (float unisonKnob)
{
    return std::clamp ((int) mapKnob (kMothpaneSpec.knobs[mothpane::unison], unisonKnob), 1, kCopies);
}

void MothpaneOsc::resetForVoiceStart (uint32_t& noteRandomState, float unisonKnob)
{
    // A single copy starts at phase 0 and takes no draw, leaving the note's random state as it
    // was. With more, every entry of phases takes a draw, even those above the current count, so
    // the number of draws does not vary with the count.
    const bool spread = unisonCount (unisonKnob) > 1;

    // The same draws as GRUBWELL's, so the note sequence does not depend on the rack.
    for (auto& phase : phases)
        phase = spread ? GrubwellOsc::startPhaseFromDraw (engine_random::step (noteRandomState)) : 0.0;

    // Negative means there is no earlier block. The next beginBlock then starts each ramp at its
    // current value and skips the level crossfade, so a new voice does not glide from the settings
    // of the last one.
    bankLevel = -1;
    previousNormaliser = previousPosition = previousAmount = previousLevelGain = -1.0f;
}

void MothpaneOsc::resetForSlot()
{
    // Sets the phases without touching any random state. The cached pitch and increments can stay,
    // since beginBlock compares their inputs before reusing them.
    std::fill (std::begin (phases), std::end (phases), 0.0);
    bankLevel = -1;
    previousNormaliser = previousPosition = previousAmount = previousLevelGain = -1.0f;
}

bool MothpaneOsc::render (const float* knobs, double pitch, double sampleRate,
                          float* left, float* right, int count, float gainStart, float gainEnd)
{
    // Must run exactly once per block, as it also stores the knob values that the next block ramps
    // from. The count may not exceed kBlock, the length of the row buffers in run.
    const bool stereo = beginBlock (knobs, pitch, sampleRate, count, gainStart, gainEnd, true);
    run (left, right, 0, count);
    return stereo;
}

bool MothpaneOsc::renderOneCopyAtATime (const float* knobs, double pitch, double sampleRate,
                                        float* left, float* right, int count, float gainStart, float gainEnd)
{
    // Differs from render only in the last argument, which sends blocks without a level change
    // through the one-copy loop.
    const bool stereo = beginBlock (knobs, pitch, sampleRate, count, gainStart, gainEnd, false);
    run (left, right, 0, count);
    return stereo;
}

bool MothpaneOsc::beginBlock (const float* knobs, double pitch, double sampleRate, int count, float gainStart,
                              float gainEnd, bool fourCopyLoops)
{
    const int tableIndex = knobIndex (knobs[mothpane::table], mothpane::table, WavetableBank::kTables - 1);
    // The knob gives 0 to 2, and adding one skips Warp::none, so the cast depends on the order of
    // the enum. None is chosen further down, from the amount.
    const auto warpMode = (Warp) (1 + knobIndex (knobs[mothpane::warp], mothpane::warp, 2));
    const int copies = unisonCount (knobs[mothpane::unison]);
    const double notePitch = pitch + 12.0 * mapKnob (kMothpaneSpec.knobs[mothpane::octave], knobs[mothpane::octave])
                           + mapKnob (kMothpaneSpec.knobs[mothpane::fine], knobs[mothpane::fine]) / 100.0;
    const float m = knobs[mothpane::position];
    const float amountNow = knobs[mothpane::amount];
    const float levelNow = knobs[mothpane::level];

    // Gains and ratios depend on the copy count alone. cachedUnison is not updated until the next
    // step, so that step sees the change too and recomputes the increments from the new ratios.
    if (copies != cachedUnison)
    {
        const auto& pan = unisonPan (copies);
        const auto& spread = spreadRatios (copies);
        std::copy (pan.left, pan.left + copies, leftGains);
        std::copy (pan.right, pan.right + copies, rightGains);
        std::copy (spread.begin(), spread.begin() + copies, ratios);
        cachedPitch = -1e9;
    }

    if (notePitch != cachedPitch || copies != cachedUnison || sampleRate != cachedSampleRate)
    {
        // Note 69 is 440 Hz and twelve steps double it, so note 81 gives 880 Hz. The power is
        // taken only when pitch, count or sample rate has changed.
        frequency = 440.0 * std::pow (2.0, (notePitch - 69.0) / 12.0);

        for (int i = 0; i < copies; ++i)
            increments[i] = std::min (ratios[i] * frequency / sampleRate, kMaxIncrement);

        cachedPitch = notePitch;
        cachedUnison = copies;
        cachedSampleRate = sampleRate;
    }

    // The highest harmonic read: the warps read the wave faster than the note.
    const float amountFrom = previousAmount < 0.0f ? amountNow : previousAmount;
    // The amount moves in a straight line across the block, so its highest value is at one of the
    // two ends.
    const double amountPeak = std::max (amountFrom, amountNow);
    double speedUp = 1.0;

    // How much faster than the note the wave is read at worst. Mirror reads at double speed as
    // soon as any of the folded reading is mixed in, while Sync at amount 0.5 gives 4.5. With no
    // amount the reading is plain and the factor stays 1.
    if (amountPeak > 0.0)
        speedUp = warpMode == Warp::bend ? 1.0 + kBendDepth * amountPeak
                : warpMode == Warp::mirror ? 2.0
                                           : 1.0 + kSyncRatioSpan * amountPeak;

    // Lets harmonics pass half the sample rate as long as they fold back to kFoldFloor or higher:
    // at 44100 Hz the limit is 28100 Hz. Below 32000 Hz the subtraction would fall under half the
    // rate, so half the rate is used.
    const double limit = std::max (sampleRate - kFoldFloor, sampleRate / 2.0);
    // The ratios rise with the copy index, so the last copy is the sharpest. Testing it covers the
    // others, which all share one level.
    const double widest = copies > 1 ? spreadRatios (copies)[(size_t) copies - 1] : 1.0;
    int levelNext = WavetableBank::kLevels - 1;

    // Takes the first level whose highest harmonic stays within the limit. For a single copy at
    // 1000 Hz and a limit of 32000 Hz that allows 32 harmonics, or 16 with Mirror in use. The last
    // level is the fallback and is not tested.
    for (int l = 0; l < WavetableBank::kLevels - 1; ++l)
    {
        if (widest * frequency * speedUp * WavetableBank::harmonicsAtLevel (l) <= limit)
        {
            levelNext = l;
            break;
        }
    }

    const int levelPrevious = bankLevel < 0 ? levelNext : bankLevel;
    bankLevel = levelNext;

    // Frames: the pair the block's sweep lies in, with the morph ramped across it.
    const float m0 = previousPosition < 0.0f ? m : previousPosition;
    previousPosition = m;
    previousAmount = amountNow;

    // The middle of the sweep decides the pair, and both ends are then measured from its lower
    // frame. With 15 gaps, say, a move from 0.50 to 0.52 has its middle at 7.65, so frame 7 is
    // chosen and the morph goes from about 0.5 to 0.8. Ends outside the pair are held at 0 or 1.
    // Position 1 uses the last pair with a morph of 1.
    const int frame = std::clamp ((int) ((m0 + m) * 0.5f * (float) kFrameSteps), 0, kFrameSteps - 1);
    const float u0 = std::clamp ((float) kFrameSteps * m0 - (float) frame, 0.0f, 1.0f);
    const float u1 = std::clamp ((float) kFrameSteps * m - (float) frame, 0.0f, 1.0f);
    int frameA = frame, frameB = frame + 1;
    bool twoFrames = true;

    // If the morph rests on one frame for the whole block, only that frame is read and the second
    // table read is saved.
    if (u0 >= 1.0f && u1 >= 1.0f)
    {
        frameA = frame + 1;
        twoFrames = false;
    }
    else if (! (u0 > 0.0f || u1 > 0.0f))
    {
        twoFrames = false;
    }

    // The crossfade passes always read two frames. Making both the same wave leaves their result
    // independent of the morph.
    if (! twoFrames)
        frameB = frameA;

    float normaliser = 1.0f;

    if (warpMode == Warp::mirror)
    {
        // Treats the two readings as unrelated signals whose powers add. At amount 0.5 the mix has
        // half the power, so the gain is about 1.414; at 0 and 1 it is 1.
        normaliser = (float) (1.0 / std::sqrt ((double) amountNow * amountNow + (1.0 - amountNow) * (1.0 - amountNow)));
    }
    else if (warpMode == Warp::sync)
    {
        // s and b repeat the ratio and closing of the Sync reading. The square root is the RMS of
        // the window b * sin + (1 - b), using the half sine's mean of 2 / pi and mean square of 1
        // / 2. The power term lowers the gain slowly as the ratio grows. Amount 0 gives exactly 1,
        // amount 1 about 0.812 * 1.414 = 1.149.
        const double s = kSyncRatioSpan * amountNow + 1.0;
        const double b = std::min (4.0 * (s - 1.0), 1.0);
        normaliser = (float) (std::pow (s, -0.1)
                              / std::sqrt (2.0 * b * (1.0 - b) * (2.0 / kPi) + (1.0 - b) * (1.0 - b) + b * b / 2.0));
    }

    auto& b = block;
    b.count = count;
    b.copies = copies;
    // At amount 0 each warp reduces to the plain reading, so the cheaper loop gives the same
    // sound. Both ends must be 0, or a ramp into or out of the warp would be cut off.
    b.readMode = (amountNow <= 0.0f && amountFrom <= 0.0f) ? Warp::none : warpMode;
    b.twoFrames = twoFrames;
    b.fourCopyLoops = fourCopyLoops;
    b.levelNext = levelNext;
    b.levelPrevious = levelPrevious;
    b.waveA = tableIndex * WavetableBank::kFramesPerTable + frameA;
    b.waveB = tableIndex * WavetableBank::kFramesPerTable + frameB;
    b.morphFrom = u0;
    b.morphTo = u1;
    b.amountFrom = amountFrom;
    b.amountNow = amountNow;
    b.normFrom = previousNormaliser < 0.0f ? normaliser : previousNormaliser;
    b.normaliser = normaliser;
    previousNormaliser = normaliser;
    b.levelFrom = previousLevelGain < 0.0f ? levelNow : previousLevelGain;
    b.levelNow = levelNow;
    previousLevelGain = levelNow;
    b.gainStart = gainStart;
    b.gainEnd = gainEnd;

    // The old level carries on from the same phases as the new one, so the two readings line up
    // during the crossfade. The copy has to be made before run moves the phases.
    if (levelNext != levelPrevious)
        std::copy (std::begin (phases), std::end (phases), fadingPhases);

    // An estimate from the gains at the end of the block, not a measurement of the samples: level
    // and gain of 1 give 1/3.
    const double levelAtEnd = (double) levelNow * gainEnd;
    meanSquare = levelAtEnd * levelAtEnd * kSawMeanSquare;
    return copies > 1;
}

void MothpaneOsc::run (float* left, float* right, int first, int end)
{
    const auto& bank = wavetableBank();
    const auto& b = block;
    const int count = b.count;
    // The steps divide by the whole block's count and not by end - first, so a block may be
    // rendered in several ranges. They must follow one another in order, since the phases continue
    // from one call to the next.
    auto frameRead = [&] (int l)
    {
        const auto size = (float) bank.levelSizes[l];
        return FrameRead { bank.wave (b.waveA, l), bank.wave (b.waveB, l), size, size - kReadHeadroom,
                           b.morphFrom, (b.morphTo - b.morphFrom) / (float) count,
                           (double) b.amountFrom, ((double) b.amountNow - b.amountFrom) / count,
                           bank.halfSine.data() };
    };

    // Left uninitialised: the loops below fill first to end - 1 for the copies in use, and nothing
    // outside that is read.
    float rows[kCopies][kBlock];
    const FrameRead next = frameRead (b.levelNext);

    if (b.levelNext == b.levelPrevious)
    {
        byWarp (b.readMode, [&] (auto mode)
                { renderSameLevel<decltype (mode)::value> (next, b.twoFrames, b.fourCopyLoops, phases, increments, b.copies,
                                                           first, end, rows); });
    }
    else
    {
        const FrameRead previous = frameRead (b.levelPrevious);
        // The crossfade lasts this one block. beginBlock has already stored the new level, so the
        // next block compares against it.
        byWarp (b.readMode, [&] (auto mode)
                { renderCrossfade<decltype (mode)::value> (next, previous, phases, fadingPhases, increments, b.copies,
                                                           first, end, count, rows); });
    }

    float mixLeft[kBlock] {}, mixRight[kBlock] {};

    for (int c = 0; c < b.copies; ++c)
    {
        const float gl = leftGains[c], gr = rightGains[c];

        // Both channels sum the same rows and differ only in each copy's pan gains, so the copies
        // are rendered once.
        for (int k = first; k < end; ++k)
        {
            mixLeft[k] += rows[c][k] * gl;
            mixRight[k] += rows[c][k] * gr;
        }
    }

    const float inverseCount = 1.0f / (float) count;

    for (int k = first; k < end; ++k)
    {
        const float u = (float) (k + 1) * inverseCount;
        // The slot gain counts from k and starts exactly on gainStart, stopping one step short of
        // gainEnd; a following block that starts on that value continues the line. The level and
        // normaliser use k + 1 instead, since their start values were already reached by the
        // previous block.
        const float slotGain = b.gainStart + (float) k * inverseCount * (b.gainEnd - b.gainStart);
        const float g = slotGain * (b.levelFrom + u * (b.levelNow - b.levelFrom)) * (b.normFrom + u * (b.normaliser - b.normFrom));
        // Adds to what the buffers already hold, so the caller has to clear them before the first
        // source writes.
        left[k] += mixLeft[k] * g;
        right[k] += mixRight[k] * g;
    }
}

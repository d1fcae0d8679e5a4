// The filters' block loops against their plain forms: every module written here the
// straightforward way (one channel after the other, every ramp evaluated where it is
// used, every design quantity computed afresh), run side by side with the module on the
// same blocks. Mono and stereo blocks, series and parallel routing, crossfades, short
// blocks and moving knobs; the outputs and states must agree bit for bit.

#include "engine/DspTables.h"
#include "engine/Filters.h"
#include "engine/Loudness.h"

#include "ShaperFilterSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace testsignals;

namespace
{
    constexpr double kRateForComb = 48000.0;

    // Comparing bytes is stricter than ==: it tells -0.0 from 0.0, and it accepts two NaNs with
    // the same bits.
    bool sameBits (const float* a, const float* b, int n) { return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0; }
    bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

    // Takes the knob's range and curve from the catalogue, so a plain form sees the same real
    // value as the module. The module number must exist among the filters, because the result of
    // findModule is dereferenced directly.
    double filterValue (int module, int knob, float normalised)
    {
        return mapKnob (findModule (ModuleFamily::filter, module)->knobs[knob], normalised);
    }

    // One block of the shared drive: knobs, pitch, length, channels, gains and routing.
    struct Block
    {
        std::array<float, 8> knobs {};
        double pitch = 60.0;
        int count = 32;
        // With one channel only the left buffer is processed, and the right one must come back
        // unchanged.
        int channels = 2;
        // The slot gain at the two ends of the block: 0 passes the input and 1 the filtered
        // signal. The plain forms use it in series routing only.
        float gainStart = 1.0f, gainEnd = 1.0f;
        bool parallel = false;
    };

    // Blocks with knobs swept, held and jumping, channels switching, short blocks and
    // crossfades; base and depth set each knob's sweep.
    Block blockAt (int n, const std::array<float, 8>& base, const std::array<float, 8>& depth)
    {
        // The block depends on n, base and depth alone, so a failing block number can be
        // reproduced. The stretches have different lengths (25, 30, 40, 53, 70, 90), so the
        // conditions meet in many combinations over 400 blocks.
        Block b;
        for (int k = 0; k < 8; ++k)
        {
            double v = base[(size_t) k];
            if ((n / 40) % 3 != 1) // every third stretch of 40 blocks holds its knobs
                v += depth[(size_t) k] * std::sin (n * 0.05 * (k + 1));
            // A jump lasting one block, even inside a held stretch: at n = 60 knob 0 becomes the
            // fraction of 22.2, about 0.2, and knob 1 about 0.31.
            if (n % 53 == 7)
                v = std::fmod (0.37 * n + 0.11 * k, 1.0);
            // Sweeps may run past the ends of the range and are held there. Knobs left out of base
            // and depth are zero and move only on the jumps.
            b.knobs[(size_t) k] = (float) std::clamp (v, 0.0, 1.0);
        }
        b.pitch = 48.0 + 10.0 * std::sin (n * 0.02) + ((n / 70) % 2 ? 6.0 : 0.0);
        // Short blocks have 1 to 32 samples: n = 3 gives 1 + 21 = 22, and n = 8 gives 1 + 56 % 32
        // = 25.
        b.count = n % 5 == 3 ? 1 + (n * 7) % 32 : 32;
        b.channels = (n / 25) % 2 ? 2 : 1;
        b.parallel = (n / 90) % 2 == 1;
        // A fade in from 0 to 1 over three blocks. Each block's end is the same expression as the
        // next one's start, so the gains join exactly.
        if (! b.parallel && n % 30 < 3)
        {
            b.gainStart = (float) (n % 30) / 3.0f;
            b.gainEnd = (float) (n % 30 + 1) / 3.0f;
        }
        return b;
    }

    // Runs the module and its plain form over the same blocks and compares every output.
    template <typename Fast, typename Plain, typename States>
    void expectSameBlocks (int blocks, const std::array<float, 8>& base, const std::array<float, 8>& depth,
                           Fast&& fast, Plain&& plain, States&& statesAgree)
    {
        // The filters' states live in the callers' captures and carry over from block to block, so
        // a small error in a state has time to show in later output.
        for (int n = 0; n < blocks; ++n)
        {
            const auto b = blockAt (n, base, depth);
            // The buffers hold 32 samples even when b.count is smaller, and all 32 are compared,
            // so a write beyond the block's length would be noticed.
            auto left = noise (0.5, 32, 17u + (uint32_t) n), right = noise (0.4, 32, 5000u + (uint32_t) n);
            if (n % 61 == 40)
                std::fill (left.begin(), left.end(), 0.0f); // silence: equal successive curve arguments
            auto plainLeft = left, plainRight = right;
            fast (b, left.data(), right.data());
            plain (b, plainLeft.data(), plainRight.data());
            // Stops at the first difference, since every later block would inherit it through the
            // state.
            ASSERT_TRUE (sameBits (left.data(), plainLeft.data(), 32)) << "block " << n;
            ASSERT_TRUE (sameBits (right.data(), plainRight.data(), 32)) << "block " << n;
            ASSERT_TRUE (statesAgree()) << "block " << n;
        }
    }

    //==========================================================================
    // Plain K-weighting: both biquads designed at the rate for every frequency.
    double plainKWeightingPower (double f, double sampleRate)
    {
        // Frequencies are held between 1 Hz and just below half the rate; at 48 kHz the upper
        // limit is 23995.2 Hz.
        const double limit = 0.4999 * sampleRate;
        const double fPrime = f > limit ? limit : std::max (f, 1.0);
        const double w = 2.0 * kPi * fPrime / sampleRate;
        // The squared magnitude of a biquad at w: numerator and denominator are evaluated on the
        // unit circle as real and imaginary parts. The order of operations matters here and in the
        // other plain forms, because an algebraically equal rewrite can change the last bit and
        // fail the comparison.
        const auto powerAt = [w] (double b0, double b1, double b2, double a0, double a1, double a2)
        {
            const double c1 = std::cos (w), s1 = std::sin (w);
            const double c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
            b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
            const double nr = b0 + b1 * c1 + b2 * c2, ni = -(b1 * s1 + b2 * s2);
            const double dr = 1.0 + a1 * c1 + a2 * c2, di = -(a1 * s1 + a2 * s2);
            return (nr * nr + ni * ni) / std::max (dr * dr + di * di, 1e-30);
        };

        // The high shelf's gain at the top of the spectrum is A squared, about 1.585 or 4 dB.
        const double A = std::pow (10.0, 0.09999609634933368);
        const double w0 = 2.0 * kPi * 1681.974450955533 / sampleRate;
        const double cos0 = std::cos (w0);
        const double s = 2.0 * std::sqrt (A) * (std::sin (w0) / (2.0 * 0.7071752369554196));
        const double shelf = powerAt (A * ((A + 1.0) + (A - 1.0) * cos0 + s), -2.0 * A * ((A - 1.0) + (A + 1.0) * cos0),
                                      A * ((A + 1.0) + (A - 1.0) * cos0 - s), (A + 1.0) - (A - 1.0) * cos0 + s,
                                      2.0 * ((A - 1.0) - (A + 1.0) * cos0), (A + 1.0) - (A - 1.0) * cos0 - s);
        // The second stage is a high-pass near 38 Hz; its numerator coefficients sum to zero, so
        // it blocks DC.
        const double w1 = 2.0 * kPi * 38.13547087602444 / sampleRate;
        const double cos1 = std::cos (w1);
        const double alpha1 = std::sin (w1) / (2.0 * 0.5003270373238773);
        const double highPass = powerAt ((1.0 + cos1) / 2.0, -(1.0 + cos1), (1.0 + cos1) / 2.0, 1.0 + alpha1, -2.0 * cos1,
                                         1.0 - alpha1);
        // The stages run in series, so their powers multiply.
        return shelf * highPass;
    }

    //==========================================================================
    // Plain GOBMOUTH on a record's fields.
    constexpr double kVowelFrequency[5][3] = {
        { 600, 1040, 2250 }, { 400, 1620, 2400 }, { 250, 1750, 2600 }, { 400, 750, 2400 }, { 350, 600, 2400 } };
    // Levels in dB relative to the first formant, whose column is therefore zero. The rows must
    // stay in the order of the frequency table, as one index reads all three tables.
    constexpr double kVowelLevelDb[5][3] = {
        { 0, -7, -9 }, { 0, -12, -9 }, { 0, -30, -16 }, { 0, -11, -21 }, { 0, -20, -32 } };
    constexpr double kVowelBandwidth[5][3] = {
        { 60, 70, 110 }, { 40, 80, 100 }, { 60, 90, 100 }, { 40, 80, 100 }, { 40, 80, 100 } };

    // Interpolates along a ratio, so both ends must be positive. Halfway between 400 and 1620 lies
    // about 805, the geometric mean, and not 1010.
    double plainLerpLog (double a, double b, double t) { return std::exp (std::log (a) + t * (std::log (b) - std::log (a))); }

    // Fills the record with the targets for the block's end; the prev fields stay as they are, so
    // the caller can ramp from the old design to this one.
    void plainGobmouthDesign (GobmouthFormant& g, const float* knobs, double rate)
    {
        const double v = std::clamp (filterValue (3, 0, knobs[0]), 0.0, 4.0);
        // The cap at 3 keeps row i0 + 1 inside the five rows: the top value 4 becomes i0 = 3 with
        // t = 1.
        const int i0 = std::min ((int) v, 3);
        const double t = v - i0;
        const double size = filterValue (3, 1, knobs[1]) / 100.0;
        // The resonance knob scales the bandwidth by powers of two: 0 gives 4, 0.5 gives 1 and 1
        // gives 0.25.
        const double widthFactor = std::pow (2.0, (0.5 - knobs[2]) * 4.0);
        double sum = 0.0;
        for (int j = 0; j < 3; ++j)
        {
            // Levels are mixed linearly in dB, unlike frequency and bandwidth. Halfway between the
            // first two vowels the second formant is at -9.5 dB, a gain of about 0.335.
            const double levelDb = kVowelLevelDb[i0][j] + t * (kVowelLevelDb[i0 + 1][j] - kVowelLevelDb[i0][j]);
            g.formantGain[j] = std::pow (10.0, levelDb / 20.0);
            // The upper limit of 0.45 times the rate keeps the tangent below finite and positive.
            const double fc = std::clamp (plainLerpLog (kVowelFrequency[i0][j], kVowelFrequency[i0 + 1][j], t) * size, 16.0,
                                          0.45 * rate);
            const double bw = plainLerpLog (kVowelBandwidth[i0][j], kVowelBandwidth[i0 + 1][j], t);
            // Damping is bandwidth over centre frequency, with the bandwidth at least 1 Hz and the
            // result at most 2. The first formant of the first vowel at 100 % size and middle
            // resonance has 60 / 600 = 0.1.
            const double k = std::min (2.0, std::max (1.0, bw * size * widthFactor) / fc);
            const double gg = std::tan (kPi * fc / rate);
            g.a1[j] = 1.0 / (1.0 + gg * (gg + k));
            g.a2[j] = gg * g.a1[j];
            g.a3[j] = gg * g.a2[j];
            g.damping[j] = k;
            // Adds up each formant's share of the K-weighted power; the norm below is the inverse
            // root of this sum, so louder settings are turned down. The tiny floor there avoids a
            // division by zero.
            sum += plainKWeightingPower (fc, rate) * k * g.formantGain[j] * g.formantGain[j] / fc;
        }
        g.norm = 1.0 / std::sqrt (205.48023848490934 * std::max (1e-30, sum));
        g.highRate = rate > 60000.0;
        if (g.highRate)
        {
            // The extra low-pass exists only above 60 kHz. Its cutoff drops by 1 kHz per doubling
            // of the rate: 15.5 kHz at 96 kHz and 14.5 kHz at 192 kHz.
            const double w = std::tan (kPi * (15500.0 - 1000.0 * std::log2 (rate / 96000.0)) / rate);
            g.lowA1 = 1.0 / (1.0 + w * (w + 40.0 / 27.0));
            g.lowA2 = w * g.lowA1;
            g.lowA3 = w * g.lowA2;
        }
        // These four values are the key that lets the next block skip the design when nothing has
        // moved.
        g.cachedVowel = knobs[0];
        g.cachedSize = knobs[1];
        g.cachedResonance = knobs[2];
        g.cachedRate = rate;
    }

    void plainSvf (double x, double a1, double a2, double a3, double& ic1, double& ic2, double& band, double& low)
    {
        // Both outputs are computed from the old integrator states before either state is updated;
        // updating ic1 earlier would change low.
        const double e = x - ic2;
        band = a1 * ic1 + a2 * e;
        low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
    }

    // Here p runs from 1 to count, so the first sample has already moved one step and the last one
    // lands on the target.
    double ramped (double from, double to, int p, int count) { return from + (to - from) / count * p; }
    // The slot gain counts from i = 0 instead, so a block starts exactly on gainStart and the next
    // one picks up at gainEnd. The difference is taken in float before widening, which affects the
    // bits.
    double slotAt (float gainStart, float gainEnd, int i, int count) { return gainStart + (double) (gainEnd - gainStart) * i / count; }

    // Makes the current targets the starting points of the next block's ramps.
    void holdGobmouth (GobmouthFormant& g, double mix)
    {
        for (int j = 0; j < 3; ++j)
        {
            g.prevA1[j] = g.a1[j];
            g.prevA2[j] = g.a2[j];
            g.prevA3[j] = g.a3[j];
            g.prevDamping[j] = g.damping[j];
            g.prevFormantGain[j] = g.formantGain[j];
        }
        g.prevNorm = g.norm;
        g.prevMix = mix;
    }

    void plainGobmouth (GobmouthFormant& g, const Block& b, double rate, float* left, float* right)
    {
        const float* knobs = b.knobs.data();
        // Written as a negated equality so that a NaN in the cache would also lead to a fresh
        // design.
        if (! (g.cachedVowel == knobs[0] && g.cachedSize == knobs[1] && g.cachedResonance == knobs[2] && g.cachedRate == rate))
            plainGobmouthDesign (g, knobs, rate);
        const double mix = knobs[3];
        // On the first block the ramps start at their own targets, so nothing glides in from the
        // record's initial values.
        if (! g.havePrev)
        {
            holdGobmouth (g, mix);
            g.havePrev = true;
        }
        g.levelMatch.update (rate, b.channels, b.count);

        float* buffers[2] = { left, right };
        for (int c = 0; c < b.channels; ++c)
            for (int i = 0; i < b.count; ++i)
            {
                const int p = i + 1, n = b.count;
                const double x = buffers[c][i];
                double y = 0.0;
                for (int j = 0; j < 3; ++j)
                {
                    double band, low;
                    plainSvf (x, ramped (g.prevA1[j], g.a1[j], p, n), ramped (g.prevA2[j], g.a2[j], p, n),
                              ramped (g.prevA3[j], g.a3[j], p, n), g.ic1[c][j], g.ic2[c][j], band, low);
                    // A band output peaks at one over its damping, so multiplying by the damping
                    // brings each formant's peak to one before its level is applied.
                    y += ramped (g.prevFormantGain[j], g.formantGain[j], p, n) * ramped (g.prevDamping[j], g.damping[j], p, n) * band;
                }
                if (g.highRate)
                {
                    double band, low;
                    plainSvf (y, g.lowA1, g.lowA2, g.lowA3, g.lowIc1[c], g.lowIc2[c], band, low);
                    y = low;
                }
                // The mix blends the dry sample with the normalised formant sum; at 0 the result
                // is the input itself.
                const double s = x + ramped (g.prevMix, mix, p, n) * (ramped (g.prevNorm, g.norm, p, n) * y - x);
                // The detector sees the signal before the matching gain, so that gain does not
                // feed back into its own measurement.
                g.levelMatch.detect (c, x, s);
                const double out = s * g.levelMatch.gainAt (p, n);
                // In parallel routing the filtered signal replaces the buffer; in series the slot
                // gain fades from the input to it.
                buffers[c][i] = (float) (b.parallel ? out : x + slotAt (b.gainStart, b.gainEnd, i, n) * (out - x));
            }
        // After a mono block the right side takes over the left side's state, so a switch to
        // stereo continues with two equal sides.
        if (b.channels == 1)
        {
            for (int j = 0; j < 3; ++j)
            {
                g.ic1[1][j] = g.ic1[0][j];
                g.ic2[1][j] = g.ic2[0][j];
            }
            g.lowIc1[1] = g.lowIc1[0];
            g.lowIc2[1] = g.lowIc2[0];
        }
        // Has to wait until both channels are done, because the right channel ramps from the same
        // old values as the left.
        holdGobmouth (g, mix);
    }

    //==========================================================================
    // Plain COMBWALLOP on a record's fields: the design through designFor, every delayed
    // sample read inline, one channel after the other within each sample.
    float plainCombRead (const float* line, int length, double pos)
    {
        // One correction is enough, since the indices reach at most one below zero or two past the
        // end. With length 2408 and pos 2407.5 the four points are 2406, 2407, 0 and 1.
        const auto wrap = [length] (int i) { return i < 0 ? i + length : (i >= length ? i - length : i); };
        const int j = (int) pos;
        const double t = pos - j;
        const double ym1 = line[wrap (j - 1)], y0 = line[j], y1 = line[wrap (j + 1)], y2 = line[wrap (j + 2)];
        // A cubic through four neighbours, equal to y0 at t = 0 and approaching y1 at t = 1.
        // Halfway the weights are -1/16, 9/16, 9/16 and -1/16.
        return (float) (y0 + t * (0.5 * (y1 - ym1)
                                  + t * ((ym1 - 2.5 * y0 + 2.0 * y1 - 0.5 * y2) + t * (1.5 * (y0 - y1) + 0.5 * (y2 - ym1)))));
    }

    void plainComb (CombwallopComb& m, const Block& b, double rate, float* leftLine, float* rightLine, int length,
                    float* left, float* right)
    {
        const float* knobs = b.knobs.data();
        if (! (m.cachedTune == knobs[0] && m.cachedFeedback == knobs[1] && m.cachedDamping == knobs[2]
               && m.cachedKey == knobs[3] && m.cachedPitch == b.pitch && m.cachedRate == rate))
        {
            // Tune is in semitones and knob 3 sets how far the pitch follows the key. With full
            // tracking and no tuning, pitch 60 gives 261.63 Hz and 72 gives 523.25 Hz. At 48 kHz
            // the upper limit is 6000 Hz.
            const double f = std::clamp (261.6255653005986 * std::pow (2.0, ((b.pitch - 60.0) * knobs[3] + filterValue (4, 0, knobs[0])) / 12.0),
                                         20.0, rate / 8.0);
            // The factor 0.99 keeps the loop gain below one, so at 100 % the echoes still die
            // away.
            const double fb = filterValue (4, 1, knobs[1]) / 100.0 * 0.99;
            // The damping factor has its own key, so pitch or tune changes do not recompute the
            // power. It runs from 256 at knob 0 to 1 at knob 1.
            if (! (m.cachedDampingKnob == knobs[2]))
            {
                m.dampingFactor = std::pow (2.0, (1.0 - knobs[2]) * 8.0);
                m.cachedDampingKnob = knobs[2];
            }
            const auto design = CombwallopComb::designFor (f, fb, m.dampingFactor, rate);
            m.delay = design.delay;
            m.feedback = fb;
            m.loopCoef = design.b;
            m.norm = design.norm;
            m.cachedTune = knobs[0];
            m.cachedFeedback = knobs[1];
            m.cachedDamping = knobs[2];
            m.cachedKey = knobs[3];
            m.cachedPitch = b.pitch;
            m.cachedRate = rate;
        }

        // Leaves a margin of four samples for the neighbours that the cubic read needs.
        const double delayEnd = std::min (m.delay, (double) (length - 4));
        const double mix = knobs[4];
        double d0 = m.prevDelay, fb0 = m.prevFeedback, b0 = m.prevLoopCoef, n0 = m.prevNorm, mix0 = m.prevMix;
        // A negative prevDelay marks a comb without history, so all ramps start at their targets.
        // Otherwise a delay change of more than a quarter of the new delay jumps while the other
        // values still ramp: 200 to 300 jumps, as 100 exceeds 75, but 250 to 300 glides.
        if (m.prevDelay < 0.0)
        {
            d0 = delayEnd, fb0 = m.feedback, b0 = m.loopCoef, n0 = m.norm, mix0 = mix;
        }
        else if (std::fabs (delayEnd - m.prevDelay) > 0.25 * delayEnd)
            d0 = delayEnd;
        // The old values are already copied into locals, so the record can move on before the
        // samples are processed.
        m.prevDelay = delayEnd, m.prevFeedback = m.feedback, m.prevLoopCoef = m.loopCoef, m.prevNorm = m.norm, m.prevMix = mix;
        m.levelMatch.update (rate, b.channels, b.count);

        const int n = b.count;
        // The step is multiplied by 1 / n instead of using ramped, which rounds differently; the
        // read positions depend on this form.
        const double delayStep = (delayEnd - d0) * (1.0 / n);
        float* lines[2] = { leftLine, rightLine };
        float* buffers[2] = { left, right };
        double kept[2][32];
        // Samples form the outer loop because both channels share one write index, which may
        // advance only after both have read and written.
        for (int i = 0; i < n; ++i)
        {
            const int p = i + 1;
            // Reads behind the write position. With writeIndex 10, a delay of 100 and length 2408
            // the position is -90, which wraps to 2318.
            double pos = m.writeIndex - (d0 + delayStep * p);
            if (pos < 0.0)
                pos += length;
            for (int c = 0; c < b.channels; ++c)
            {
                const double d = plainCombRead (lines[c], length, pos);
                // A one-pole low-pass inside the loop dulls each pass; the feedback is taken from
                // its output and not from the raw delayed sample.
                m.loopLow[c] += (d - m.loopLow[c]) * ramped (b0, m.loopCoef, p, n);
                double v = ramped (n0, m.norm, p, n) * buffers[c][i] + ramped (fb0, m.feedback, p, n) * m.loopLow[c];
                // Values up to 2 pass unchanged and larger ones bend towards a limit of 3: an
                // input of 3 becomes about 2.76. This bounds what enters the line.
                if (std::fabs (v) > 2.0)
                    v = std::copysign (2.0 + std::tanh (std::fabs (v) - 2.0), v);
                lines[c][m.writeIndex] = (float) v;
                // The output is made from the double value, while the line stores it rounded to
                // float.
                kept[c][i] = v;
            }
            // In mono the right line receives the same samples, so it holds a valid history when
            // stereo returns.
            if (b.channels == 1)
                rightLine[m.writeIndex] = (float) kept[0][i];
            if (++m.writeIndex == length)
                m.writeIndex = 0;
        }
        // The mix is a second pass, one whole channel after the other; the buffers still hold the
        // dry input until this point.
        for (int c = 0; c < b.channels; ++c)
            for (int i = 0; i < n; ++i)
            {
                const int p = i + 1;
                const double x = buffers[c][i];
                const double s = x + ramped (mix0, mix, p, n) * (kept[c][i] - x);
                m.levelMatch.detect (c, x, s);
                const double out = s * m.levelMatch.gainAt (p, n);
                buffers[c][i] = (float) (b.parallel ? out : x + slotAt (b.gainStart, b.gainEnd, i, n) * (out - x));
            }
        if (b.channels == 1)
            m.loopLow[1] = m.loopLow[0];
    }

    //==========================================================================
    // The plain SOGBOTTOM step for one channel, every ramp evaluated in place.
    double plainLadderStep (double (&s)[4], const LadderRamp& r, int p, const double* table, double x, bool slope24)
    {
        // The powers of G are ramped separately, so in mid-block G2 is not exactly G squared. With
        // the ramp used in the test, at p = 29 G is 0.358, whose square is 0.128, while G2 is
        // 0.119.
        const double G = r.g + p * r.dG, G2 = r.g2 + p * r.dG2, G3 = r.g3 + p * r.dG3, G4 = r.g4 + p * r.dG4;
        const double P = r.p + p * r.dP, c = r.inputFactor + p * r.dInputFactor, k = r.k + p * r.dK;
        const double D = r.drive + p * r.dDrive, R = r.recipDrive + p * r.dRecipDrive, O = r.output + p * r.dOutput;
        // The part of the fourth stage's output that comes from the stored states alone. It
        // supplies the feedback for this sample without waiting for the new output.
        const double S = (1.0 - G) * (G3 * s[0] + G2 * s[1] + G * s[2] + s[3]);
        const double a = D * P * (c * x - k * S);
        // The curve has 128 steps per unit and is held from 8 onwards. An input of 1.505 gives
        // 192.64, so entries 192 and 193 are mixed with t = 0.64. At the cap entry 1025 is still
        // read, with weight zero, so the table must reach that far.
        const double m = std::min (std::fabs (a) * 128.0, 1024.0);
        const int j = (int) m;
        const double t = m - j;
        const double T = table[j] + t * (table[j + 1] - table[j]);
        // The table covers positive inputs only, so the sign is restored here, and R scales the
        // driven signal back.
        const double u = (a < 0.0 ? -T : T) * R;
        // All four stage outputs use the states from the previous sample, so the states may be
        // updated only after y4.
        const double y1 = G * u + (1.0 - G) * s[0];
        const double y2 = G2 * u + (1.0 - G) * (G * s[0] + s[1]);
        const double y3 = G3 * u + (1.0 - G) * (G2 * s[0] + G * s[1] + s[2]);
        const double y4 = G4 * u + S;
        s[0] = 2.0 * y1 - s[0];
        s[1] = 2.0 * y2 - s[1];
        s[2] = 2.0 * y3 - s[2];
        s[3] = 2.0 * y4 - s[3];
        // The steeper slope takes the fourth stage, the other one the second.
        return (slope24 ? y4 : y2) * O;
    }
}

//==============================================================================
TEST (FiltersPlainForm, KWeightingDesignedOncePerRateEqualsThePlainCurve)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const dsp::KWeighting curve (rate);
        // Steps by a ratio from below 1 Hz to above half the rate, so both limits of the curve are
        // covered.
        for (double f = 0.5; f < 0.6 * rate; f *= 1.37)
        {
            ASSERT_TRUE (sameBits (curve.power (f), plainKWeightingPower (f, rate))) << rate << " Hz rate, " << f << " Hz";
            // The one-off function must match as well as the curve object that is reused for every
            // frequency.
            ASSERT_TRUE (sameBits (dsp::kWeightingPower (f, rate), plainKWeightingPower (f, rate)));
        }
    }
}

TEST (FiltersPlainForm, VowelMorphEqualsTheLogarithmicInterpolation)
{
    // Starts below 0 and ends above 4, and formantAt receives the unclamped value, so its own
    // limiting is tested too.
    for (double v = -0.5; v <= 4.5; v += 0.0371)
    {
        const double c = std::clamp (v, 0.0, 4.0);
        const int i0 = std::min ((int) c, 3);
        const double t = c - i0;
        for (int j = 0; j < 3; ++j)
        {
            const auto formant = GobmouthFormant::formantAt (v, j);
            ASSERT_TRUE (sameBits (formant.frequency, plainLerpLog (kVowelFrequency[i0][j], kVowelFrequency[i0 + 1][j], t))) << v;
            ASSERT_TRUE (sameBits (formant.bandwidth, plainLerpLog (kVowelBandwidth[i0][j], kVowelBandwidth[i0 + 1][j], t))) << v;
        }
    }
}

TEST (FiltersPlainForm, GobmouthEqualsThePlainForm)
{
    // At 48 kHz the extra low-pass is skipped and at 96 kHz it runs, so the two rates cover both
    // paths.
    for (double rate : { 48000.0, 96000.0 })
    {
        GobmouthFormant fast, plain;
        expectSameBlocks (
            400, { 0.5f, 0.5f, 0.6f, 0.8f }, { 0.45f, 0.3f, 0.3f, 0.2f },
            [&] (const Block& b, float* l, float* r)
            { fast.process (b.knobs.data(), b.pitch, rate, l, r, b.count, b.gainStart, b.gainEnd, b.parallel, b.channels); },
            [&] (const Block& b, float* l, float* r) { plainGobmouth (plain, b, rate, l, r); },
            [&]
            {
                // The states are compared along with the sound, which catches a difference before
                // it becomes large enough to alter a float sample.
                return std::memcmp (fast.ic1, plain.ic1, sizeof fast.ic1) == 0 && std::memcmp (fast.ic2, plain.ic2, sizeof fast.ic2) == 0
                    && sameBits (fast.levelMatch.msDry, plain.levelMatch.msDry) && sameBits (fast.norm, plain.norm)
                    && std::memcmp (fast.lowIc2, plain.lowIc2, sizeof fast.lowIc2) == 0;
            });
    }
}

TEST (FiltersPlainForm, CombwallopEqualsThePlainForm)
{
    // Tuned in the middle of the range, and at its top (6 kHz with negative feedback, where
    // the delay falls below 5 samples and every sample reads inline), with the delay
    // sweeping and jumping.
    struct Case
    {
        float tune, feedback;
        // Semitones added to every block's pitch: 45 lifts the range of 38 to 64 to 83 to 109.
        double pitchShift;
    };
    for (const auto& tuning : { Case { 0.5f, 0.85f, 0.0 }, Case { 1.0f, 0.05f, 45.0 } })
    {
        // One period at the lowest frequency of 20 Hz plus eight samples, 2408 in all.
        const int length = (int) std::ceil (kRateForComb / 20.0) + 8;
        // The left and right lines lie one after the other in a single vector, the right one
        // starting at length.
        std::vector<float> fastLines ((size_t) (2 * length), 0.0f), plainLines = fastLines;
        CombwallopComb fast, plain;
        double shortestDelay = 1e9;
        const auto shifted = [&] (Block b)
        {
            b.pitch += tuning.pitchShift;
            return b;
        };
        expectSameBlocks (
            400, { tuning.tune, tuning.feedback, 0.3f, 1.0f, 0.7f }, { 0.3f, 0.04f, 0.3f, 0.0f, 0.3f },
            [&] (const Block& b, float* l, float* r)
            {
                const auto s = shifted (b);
                fast.process (s.knobs.data(), s.pitch, kRateForComb, fastLines.data(), fastLines.data() + length, length, l, r,
                              s.count, s.gainStart, s.gainEnd, s.parallel, s.channels);
                shortestDelay = std::min (shortestDelay, fast.delay);
            },
            [&] (const Block& b, float* l, float* r)
            { plainComb (plain, shifted (b), kRateForComb, plainLines.data(), plainLines.data() + length, length, l, r); },
            [&]
            {
                return fastLines == plainLines && fast.writeIndex == plain.writeIndex
                    && std::memcmp (fast.loopLow, plain.loopLow, sizeof fast.loopLow) == 0
                    && sameBits (fast.levelMatch.msWet, plain.levelMatch.msWet);
            });
        // Confirms that the high case really reached the short delays it is meant to cover.
        if (tuning.pitchShift > 0.0)
        {
            EXPECT_LT (shortestDelay, 5.0); // the top of the range read inline
        }
    }
}

TEST (FiltersPlainForm, SogbottomLoopsEqualThePlainStep)
{
    const double* table = dsp::tanhTable();
    // The values are set by hand and not taken from a filter design, so each ramp moves and a
    // mix-up between fields would show.
    LadderRamp ramp;
    ramp.g = 0.3, ramp.dG = 0.002;
    ramp.g2 = 0.09, ramp.dG2 = 0.001;
    ramp.g3 = 0.027, ramp.dG3 = 0.0004;
    ramp.g4 = 0.0081, ramp.dG4 = 0.0001;
    ramp.p = 0.8, ramp.dP = -0.001;
    ramp.inputFactor = 2.9, ramp.dInputFactor = 0.01;
    ramp.k = 3.8, ramp.dK = 0.02;
    ramp.drive = 2.0, ramp.dDrive = 0.1;
    ramp.recipDrive = 0.5, ramp.dRecipDrive = -0.01;
    ramp.output = 1.3, ramp.dOutput = 0.003;

    for (bool slope24 : { false, true })
        for (bool parallel : { false, true })
        {
            // Starting from different non-zero states on the two sides makes swapped or shared
            // channel states visible.
            double fast[2][4] = { { 0.1, -0.2, 0.3, 0.05 }, { -0.4, 0.1, 0.2, -0.3 } }, plain[2][4];
            std::memcpy (plain, fast, sizeof fast);
            auto left = noise (2.5, 32, 3u), right = noise (2.5, 32, 4u); // loud enough to reach the flat end of the curve
            auto plainLeft = left, plainRight = right;
            // With 29 samples the last three of the 32 must stay untouched, and the length is not
            // a multiple of two or four.
            SogbottomLadder::runStereo (fast, ramp, table, left.data(), right.data(), 29, 0.2f, 0.7f, parallel, slope24);
            float* buffers[2] = { plainLeft.data(), plainRight.data() };
            for (int i = 0; i < 29; ++i)
                for (int c = 0; c < 2; ++c)
                {
                    const double x = buffers[c][i];
                    const double y = plainLadderStep (plain[c], ramp, i + 1, table, x, slope24);
                    buffers[c][i] = (float) (parallel ? y : x + slotAt (0.2f, 0.7f, i, 29) * (y - x));
                }
            EXPECT_TRUE (sameBits (left.data(), plainLeft.data(), 32));
            EXPECT_TRUE (sameBits (right.data(), plainRight.data(), 32));
            EXPECT_EQ (std::memcmp (fast, plain, sizeof fast), 0);

            // The mono run continues from the left states that the stereo run left behind, this
            // time over a full block.
            auto mono = noise (2.5, 32, 9u), plainMono = mono;
            SogbottomLadder::runMono (fast, ramp, table, mono.data(), 32, 0.2f, 0.7f, parallel, slope24);
            for (int i = 0; i < 32; ++i)
            {
                const double x = plainMono[(size_t) i];
                const double y = plainLadderStep (plain[0], ramp, i + 1, table, x, slope24);
                plainMono[(size_t) i] = (float) (parallel ? y : x + slotAt (0.2f, 0.7f, i, 32) * (y - x));
            }
            EXPECT_TRUE (sameBits (mono.data(), plainMono.data(), 32));
            // Only the left states are compared, because the plain side advances no others here.
            EXPECT_EQ (std::memcmp (fast[0], plain[0], sizeof fast[0]), 0);
        }
}

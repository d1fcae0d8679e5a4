// The three effects against plain forms of their per-sample processing: every read
// wrapped on its own, every tap looked up by index modulo the line length, no runs
// told apart. The effects read most runs without wrapping (all reads of the run share
// one wrap); the output must be the same to the bit. The plain forms take the block
// values (delay ramps, gains, mix ramps) from the effect's own update, so what is
// compared is the processing alone, through sweeping knobs, split runs, slot gain
// ramps and several trips round every line.

#include "EffectsTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;

namespace
{
    // The cubic read of the Part's formula, each tap's index wrapped by modulo.
    float plainRead (const std::vector<float>& line, double position)
    {
        const int length = (int) line.size();
        const int i = (int) position;
        const double f = position - i;
        const auto tap = [&] (int k) { return (double) line[(size_t) (((k % length) + length) % length)]; };
        const double a = tap (i - 1), b = tap (i), c = tap (i + 1), d = tap (i + 2);
        return (float) (b + f * ((c - a) * 0.5 + f * ((a - 2.5 * b + 2.0 * c - d * 0.5) + f * (1.5 * (b - c) + (d - a) * 0.5))));
    }

    double gainAt (float gainStart, float gainEnd, int u, double reciprocal)
    {
        return gainStart + ((double) gainEnd - (double) gainStart) * u * reciprocal;
    }

    struct PlainChorus
    {
        std::vector<float> lines[2];
        int w = 0;
        double tone[2] {};

        explicit PlainChorus (const PaddlewakeChorus& fx)
        {
            for (auto& line : lines)
                line.assign ((size_t) fx.lineLength, 0.0f);
        }

        void process (const PaddlewakeChorus& fx, float* left, float* right, int offset, int count, float g0, float g1)
        {
            const int length = fx.lineLength;
            float* io[2] { left, right };

            for (int k = 0; k < count; ++k)
            {
                lines[0][(size_t) w] = left[k];
                lines[1][(size_t) w] = right[k];
                w = (w + 1) % length;
            }

            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < count; ++k)
                {
                    const int u = offset + k;
                    double position = fx.blockWritePosition + u - (fx.blockStartDelay[c] + u * fx.blockDelayStep[c]);

                    if (position < 0.0)
                        position += length;
                    else if (position >= length)
                        position -= length;

                    tone[c] += (plainRead (lines[c], position) - tone[c]) * fx.blockToneCoefficient;
                    const double filled = (double) (fx.blockFilledCount + u);
                    const double fadeIn = filled >= length ? 1.0 : std::clamp ((filled - fx.fadeStart) / fx.fadeLength, 0.0, 1.0);
                    const double mix = fx.blockMixStart + (fx.blockMixEnd - fx.blockMixStart) * (u + 1) * fx.blockReciprocal;
                    const double dry = io[c][k];
                    io[c][k] = (float) (dry + gainAt (g0, g1, u, fx.blockReciprocal) * mix * fadeIn * (tone[c] - dry));
                }
        }
    };

    struct PlainDelay
    {
        std::vector<float> lines[2];
        int w = 0;
        double tone[2] {}, cutIn[2] {}, cutOut[2] {};

        explicit PlainDelay (const DrippleDelay& fx)
        {
            for (auto& line : lines)
                line.assign ((size_t) fx.lineLength, 0.0f);
        }

        static float limit (double v)
        {
            return v > 3.0 ? 1.0f : (v < -3.0 ? -1.0f : (float) (v * (27.0 + v * v) / (27.0 + 9.0 * v * v)));
        }

        void process (const DrippleDelay& fx, float* left, float* right, int offset, int count, float g0, float g1)
        {
            const int length = fx.lineLength;
            float* io[2] { left, right };

            for (int j = 0; j < count; ++j)
            {
                const int u = offset + j;
                const double r = (u + 1) * fx.blockReciprocal;
                const double t = fx.toneStart + (fx.toneEnd - fx.toneStart) * r;
                const double feedback = fx.feedbackStart + (fx.feedbackEnd - fx.feedbackStart) * r;
                const double dry = fx.mixRamp.dryStart + (fx.mixRamp.dryEnd - fx.mixRamp.dryStart) * r;
                const double wet = fx.mixRamp.wetStart + (fx.mixRamp.wetEnd - fx.mixRamp.wetStart) * r;

                for (int c = 0; c < 2; ++c)
                {
                    double position = w - (fx.blockStartDelay[c] + (u + 1) * fx.blockDelayStep[c]);

                    if (position < 0.0)
                        position += length;

                    const float echo = plainRead (lines[c], position);
                    tone[c] = echo * (1.0 - t) + t * tone[c];
                    const double cut = fx.lowCutCoefficient * (cutOut[c] + tone[c] - cutIn[c]);
                    cutIn[c] = tone[c];
                    cutOut[c] = cut;

                    const double x = io[c][j];
                    lines[c][(size_t) w] = limit (cut * feedback + x);
                    io[c][j] = (float) (x + gainAt (g0, g1, u, fx.blockReciprocal) * (dry * x + wet * echo - x));
                }

                w = (w + 1) % length;
            }
        }
    };

    struct PlainReverb
    {
        static constexpr int kLines = CavepuddingReverb::kNumLines;
        std::vector<float> lines[kLines], diffusers[CavepuddingReverb::kNumDiffusers];
        int w = 0;
        int diffuserPositions[CavepuddingReverb::kNumDiffusers] {};
        double damping[kLines] {};

        explicit PlainReverb (const CavepuddingReverb& fx)
        {
            for (auto& line : lines)
                line.assign ((size_t) fx.lineCapacity, 0.0f);

            for (int d = 0; d < CavepuddingReverb::kNumDiffusers; ++d)
                diffusers[d].assign ((size_t) fx.diffuserLengths[d], 0.0f);
        }

        double diffuse (int d, double x)
        {
            auto& buffer = diffusers[d];
            int& position = diffuserPositions[d];
            const double delayed = buffer[(size_t) position];
            const double v = x - 0.62 * delayed;
            buffer[(size_t) position] = (float) v;
            position = (position + 1) % (int) buffer.size();
            return delayed + 0.62 * v;
        }

        void process (const CavepuddingReverb& fx, float* left, float* right, int offset, int count, float g0, float g1)
        {
            const int capacity = fx.lineCapacity;

            for (int j = 0; j < count; ++j)
            {
                const int u = offset + j;
                const double r = (u + 1) * fx.blockReciprocal;
                const double x[2] { left[j], right[j] };
                const double diffused[2] { diffuse (1, diffuse (0, x[0])), diffuse (3, diffuse (2, x[1])) };
                double t[kLines];

                for (int i = 0; i < kLines; ++i)
                {
                    double gain = fx.lineGains[i], c = fx.dampingCoefficients[i];

                    if (fx.decayOrDampingChanged)
                    {
                        gain = fx.lineGains[i] + (fx.previousLineGains[i] - fx.lineGains[i]) * (1.0 - r);
                        c = fx.dampingCoefficients[i] + (fx.previousDampingCoefficients[i] - fx.dampingCoefficients[i]) * (1.0 - r);
                    }

                    double position = w - (fx.blockStartDelay[i] + (u + 1) * fx.blockDelayStep[i]);

                    if (position < 0.0)
                        position += capacity;

                    damping[i] = plainRead (lines[i], position) * (1.0 - c) + damping[i] * c;
                    t[i] = damping[i] * gain;
                }

                const double taps[2] { (t[0] - t[2] + t[4] - t[6]) * 0.5, (t[1] - t[3] + t[5] - t[7]) * 0.5 };

                for (int span = 1; span < kLines; span *= 2)
                    for (int i = 0; i < kLines; i += 2 * span)
                        for (int k = i; k < i + span; ++k)
                        {
                            const double a = t[k], b = t[k + span];
                            t[k] = a + b;
                            t[k + span] = a - b;
                        }

                for (int i = 0; i < kLines; ++i)
                    lines[i][(size_t) w] = (float) (t[i] * (1.0 / std::sqrt (8.0)) + diffused[i & 1]);

                w = (w + 1) % capacity;

                const double dry = fx.mixRamp.dryStart + (fx.mixRamp.dryEnd - fx.mixRamp.dryStart) * r;
                const double wet = fx.mixRamp.wetStart + (fx.mixRamp.wetEnd - fx.mixRamp.wetStart) * r;
                const double gain = gainAt (g0, g1, u, fx.blockReciprocal);
                left[j] = (float) (x[0] + gain * (dry * x[0] + wet * taps[0] - x[0]));
                right[j] = (float) (x[1] + gain * (dry * x[1] + wet * taps[1] - x[1]));
            }
        }
    };

    template <typename Effect> struct PlainFormOf;
    template <> struct PlainFormOf<PaddlewakeChorus> { using type = PlainChorus; };
    template <> struct PlainFormOf<DrippleDelay> { using type = PlainDelay; };
    template <> struct PlainFormOf<CavepuddingReverb> { using type = PlainReverb; };

    // Knobs for block b: slow sweeps of the delays and the tone, and now and then a
    // step (a decay or damping change, a new delay time) that the effect fades or
    // glides across.
    template <typename Effect>
    std::array<float, 8> knobsFor (int b)
    {
        const auto sweep = [b] (double period, double phase) { return (float) (0.5 + 0.45 * std::sin (b / period + phase)); };
        const float step = (b / 200) % 2 == 0 ? 0.3f : 0.7f;

        if constexpr (std::is_same_v<Effect, PaddlewakeChorus>)
            return { sweep (40.0, 0.0), sweep (90.0, 1.0), sweep (150.0, 2.0), step, sweep (60.0, 3.0) };   // Rate Depth Width Tone Mix
        else if constexpr (std::is_same_v<Effect, DrippleDelay>)
            return { step * 0.1f, 0.0f, sweep (70.0, 0.5), sweep (50.0, 1.5), sweep (30.0, 2.5), sweep (80.0, 0.2) };   // Time Sync Feedback Tone Wobble Mix
        else
            return { sweep (120.0, 0.0), step, 1.0f - step, sweep (60.0, 2.0) };   // Size Decay Damping Mix
    }

    template <typename Effect>
    void expectPlainFormAgrees (double rate, double seconds)
    {
        Driver<Effect> driver (rate);
        typename PlainFormOf<Effect>::type plain (driver.fx);

        // Run splits of a control block, as MIDI and sequencer events cut it.
        const std::vector<std::vector<int>> splits { { 32 }, { 5, 27 }, { 1, 13, 18 }, { 31, 1 }, { 7, 7, 7, 11 } };
        const auto blocks = (int) (seconds * rate) / kBlock;
        auto input = noise ((size_t) blocks * kBlock, 0.4f, 0x2468aceu);
        auto output = input;
        int mismatches = 0;

        for (int b = 0; b < blocks; ++b)
        {
            driver.knobs = knobsFor<Effect> (b);
            driver.update();

            // The slot fades in and out now and then, as a slot crossfade does.
            const float g0 = (float) std::clamp (1.5 + std::sin (b / 45.0), 0.0, 1.0);
            const float g1 = (float) std::clamp (1.5 + std::sin ((b + 1) / 45.0), 0.0, 1.0);
            int offset = 0;

            for (const int count : splits[(size_t) b % splits.size()])
            {
                const auto at = (size_t) (b * kBlock + offset);
                driver.fx.process (output.left.data() + at, output.right.data() + at, offset, count, g0, g1);
                plain.process (driver.fx, input.left.data() + at, input.right.data() + at, offset, count, g0, g1);
                offset += count;
            }

            for (size_t i = (size_t) b * kBlock; i < (size_t) (b + 1) * kBlock; ++i)
                mismatches += output.left[i] != input.left[i] || output.right[i] != input.right[i];
        }

        EXPECT_EQ (mismatches, 0) << "samples that differ from the plain form";
        EXPECT_GT (rms (output.left, 0, output.size()), 0.01);
    }
}

// Long enough for every line to wrap several times (the delay's 2 s lines at least
// once), at the design rate and at two others.
TEST (EffectsPlainForm, ChorusMatchesItsPlainFormToTheBit)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        expectPlainFormAgrees<PaddlewakeChorus> (rate, 1.0);
    }
}

TEST (EffectsPlainForm, DelayMatchesItsPlainFormToTheBit)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        expectPlainFormAgrees<DrippleDelay> (rate, 4.5);
    }
}

TEST (EffectsPlainForm, ReverbMatchesItsPlainFormToTheBit)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        expectPlainFormAgrees<CavepuddingReverb> (rate, 2.0);
    }
}

// The reverb's delay ramps against the plain update: each line's phase advanced and
// wrapped, its length gliding towards the Size target, its sine taken at both ends of
// every block. The update reuses the last block's end sine when the phase did not
// wrap; the ramps must be the same to the bit, across wraps of the fastest lines.
TEST (EffectsPlainForm, ReverbDelayRampsMatchThePlainUpdate)
{
    constexpr int kLines = CavepuddingReverb::kNumLines;
    const double baseMs[kLines] { 41.3, 47.9, 53.7, 61.1, 67.9, 73.3, 83.9, 91.7 };

    for (const double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Driver<CavepuddingReverb> driver (rate);
        const int capacity = driver.fx.lineCapacity;
        const auto readable = [capacity] (double d) { return std::clamp (d, 3.0, (double) (capacity - 4)); };
        double phases[kLines], lengths[kLines];

        for (int i = 0; i < kLines; ++i)
        {
            phases[i] = i / 8.0;
            lengths[i] = -1.0;
        }

        int mismatches = 0, wraps = 0;

        for (int b = 0; b < (int) (6.0 * rate) / kBlock; ++b)
        {
            driver.knobs = knobsFor<CavepuddingReverb> (b);
            driver.update();
            const double scale = 0.2 + 0.8 * driver.knobs[0];

            for (int i = 0; i < kLines; ++i)
            {
                const double increment = 0.21 * std::pow (3.9523809523809526, i / 7.0) * kBlock / rate;
                const double p = phases[i];
                phases[i] = (p + increment) - std::floor (p + increment);
                wraps += phases[i] < p;

                const double target = baseMs[i] * scale * rate / 1000.0;
                const double before = lengths[i] < 0.0 ? target : lengths[i];
                lengths[i] = before + std::clamp (target - before, -0.5 * kBlock, 0.5 * kBlock);

                const double depth = 0.35 * 0.001 * rate;
                const double start = readable (before + depth * std::sin (kTwoPi * p));
                const double end = readable (lengths[i] + depth * std::sin (kTwoPi * (p + increment)));
                mismatches += driver.fx.blockStartDelay[i] != start || driver.fx.blockDelayStep[i] != (end - start) / kBlock;
            }
        }

        EXPECT_EQ (mismatches, 0) << "block delay ramps that differ from the plain update";
        EXPECT_GE (wraps, kLines) << "every line's phase wraps at least once";
    }
}

// The delay's block values against the plain update: the glide towards the delay time,
// wow and flutter sines at both ends of every block, the tone and low-cut poles. The
// update keeps its coefficients and the last block's end sines where their inputs did
// not change; the values must be the same to the bit, across wraps of both wobbles.
TEST (EffectsPlainForm, DelayRampsMatchThePlainUpdate)
{

    for (const double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Driver<DrippleDelay> driver (rate);
        const int length = driver.fx.lineLength;
        const auto readable = [length] (double d) { return std::clamp (d, 3.0, (double) (length - 4)); };
        double current = -1.0, wow = 0.0, flutter = 0.0;
        int mismatches = 0, wraps = 0;

        for (int b = 0; b < (int) (6.0 * rate) / kBlock; ++b)
        {
            driver.knobs = knobsFor<DrippleDelay> (b);
            driver.update();
            const auto params = DrippleDelay::makeParams (driver.knobs.data(), driver.tempo);

            const double target = params.time * 0.001 * rate;
            const double startDelay = current < 0.0 ? target : current;
            current = startDelay + std::clamp ((1.0 - std::exp (-kBlock / (rate * 0.08))) * (target - startDelay),
                                               -0.5 * kBlock, 0.5 * kBlock);

            const double w0 = wow, f0 = flutter;
            const double wowIncrement = kBlock * params.wowRate / rate, flutterIncrement = kBlock * params.flutterRate / rate;
            wow = (w0 + wowIncrement) - std::floor (w0 + wowIncrement);
            flutter = (f0 + flutterIncrement) - std::floor (f0 + flutterIncrement);
            wraps += (wow < w0) + (flutter < f0);

            for (int c = 0; c < 2; ++c)
            {
                const double o = c * params.rightOffset;
                const double wowDepth = params.wowDepth * 0.001 * rate, flutterDepth = params.flutterDepth * 0.001 * rate;
                const double start = readable (startDelay + std::sin (kTwoPi * (w0 + o)) * wowDepth
                                               + std::sin (kTwoPi * (f0 + o)) * flutterDepth);
                const double end = readable (current + std::sin (kTwoPi * (w0 + wowIncrement + o)) * wowDepth
                                             + std::sin (kTwoPi * (f0 + flutterIncrement + o)) * flutterDepth);
                mismatches += driver.fx.blockStartDelay[c] != start || driver.fx.blockDelayStep[c] != (end - start) / kBlock;
            }

            mismatches += driver.fx.toneEnd != std::exp (-kTwoPi * std::min (0.45 * rate, params.tone) / rate);
            mismatches += driver.fx.lowCutCoefficient != std::exp (-kTwoPi * params.lowCut / rate);
        }

        EXPECT_EQ (mismatches, 0) << "block values that differ from the plain update";
        EXPECT_GE (wraps, 4) << "both wobbles wrap";
    }
}

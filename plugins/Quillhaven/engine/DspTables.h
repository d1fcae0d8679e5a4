#pragma once

// Curve tables shared by the saturating shapers and filters, and the makeup gain that
// holds a saturated signal at its input level. The tables are built once per process
// (prepareToPlay touches them first) and are read-only afterwards.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp
{
    // ln(1 + e^(-2u)) sampled at u = i / 128 (the value run), then its slope per table
    // step (the slope run), for cubic Hermite interpolation.
    constexpr int kLogCoshSteps = 128;
    constexpr int kLogCoshEntries = 2050;
    constexpr double kLogCoshRange = 16.0; // beyond this the correction term is below 1e-13
    constexpr double kLn2 = 0.6931471805599453;

    // tanh(i / 128) for i = 0..1025, read with linear interpolation up to an argument of 8.
    constexpr int kTanhSteps = 128;
    constexpr int kTanhEntries = 1026;
    constexpr int kTanhLastPoint = 1024;

    // Both runs, value run first; builds them on the first call.
    const double* logCoshTable();
    const double* tanhTable();

    // ln cosh x through the table: |x| + ln(1 + e^(-2|x|)) - ln 2. It is the
    // antiderivative of tanh used by the anti-aliased drive curves.
    inline double lnCosh (const double* table, double x)
    {
        const double a = std::fabs (x);
        double correction = 0.0;

        if (a < kLogCoshRange)
        {
            const double u = a * kLogCoshSteps;
            const int j = (int) u;
            const double f = u - j;
            const double f2 = f * f, f3 = f2 * f;
            const double* value = table;
            const double* slope = table + kLogCoshEntries;
            correction = (2.0 * f3 - 3.0 * f2 + 1.0) * value[j] + (f3 - 2.0 * f2 + f) * slope[j]
                       + (3.0 * f2 - 2.0 * f3) * value[j + 1] + (f3 - f2) * slope[j + 1];
        }

        return a + correction - kLn2;
    }

    // The gain that brings tanh(a * v), for an input v of RMS level b, back to level b.
    // The input is modelled as uniform over +-sqrt(3) b; c is then the mean square of the
    // curve's output, 1 - tanh(x) / x with x = sqrt(3) a b.
    inline double driveMakeupGain (double driveGain, double level)
    {
        if (level < 1e-9)
            return 1.0 / driveGain;

        const double x = std::sqrt (3.0) * driveGain * level;
        const double x2 = x * x;
        const double c = x < 0.001 ? (x2 / 3.0) * (1.0 - 0.4 * x2) : 1.0 - std::tanh (x) / x;
        return level / std::sqrt (c > 1e-30 ? c : 1e-30);
    }

    // The slot's crossfade gain at sample i of a block: it moves by i / count, starting
    // exactly on gainStart (the module's own ramps end exactly on their new values instead).
    inline double slotGain (float gainStart, float gainEnd, int i, int count)
    {
        return gainStart + (double) (gainEnd - gainStart) * i / count;
    }

    // A value moving in a straight line across a block of n samples: at ramp position
    // p = i + 1 it reaches start + p x step, so it lands on its end value on the last sample.
    struct Ramp
    {
        double start = 0.0;
        double step = 0.0;

        static Ramp between (double from, double to, int count) { return { from, (to - from) / count }; }
        double at (int p) const { return start + step * p; }
    };

    // The start of a block ramp: the value the previous block ended on, or the current value
    // when there is none (negative). The current value becomes the next block's start.
    inline double rampStart (double& previous, double current)
    {
        const double start = previous < 0.0 ? current : previous;
        previous = current;
        return start;
    }

    // True when two doubles hold the same bits: +0 and -0 differ, a NaN equals itself.
    inline bool sameBits (double a, double b)
    {
        uint64_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x == y;
    }

    inline bool sameBits (float a, float b)
    {
        uint32_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x == y;
    }

    // tanh of the argument last asked for, kept with it. An anti-aliased drive curve
    // whose input holds still (a silent voice, a held level) falls back to tanh at one and
    // the same midpoint sample after sample; that is answered without the call. Arguments
    // are compared bit for bit, so +0 and -0, whose tanh differ in sign, are told apart; a
    // cache only, so it needs no reset: it starts on tanh(+0) = +0.
    struct HeldTanh
    {
        double argument = 0.0;
        double value = 0.0;

        double operator() (double x)
        {
            if (! sameBits (x, argument))
            {
                argument = x;
                value = std::tanh (x);
            }

            return value;
        }
    };

    // True when a cached input must be recomputed: any difference, and always for a NaN.
    inline bool differs (double cached, double now) { return ! (cached == now); }

    // Builds every process-wide table of the shapers and filters.
    void prepareCurveTables();
}

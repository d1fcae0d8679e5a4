#include "Loudness.h"

#include "ModuleTypes.h"

#include <algorithm>
#include <cmath>

namespace dsp
{
    namespace
    {
        // The shelf and high-pass of the K-weighting, as frequency, gain and Q.
        constexpr double kShelfFrequency = 1681.974450955533;
        constexpr double kShelfGainExponent = 0.09999609634933368; // A = 10^(dB / 40), +4 dB
        constexpr double kShelfQ = 0.7071752369554196;
        constexpr double kHighPassFrequency = 38.13547087602444;
        constexpr double kHighPassQ = 0.5003270373238773;

        struct Biquad
        {
            double b0, b1, b2, a0, a1, a2;
        };

        // |b0 + b1 e^-jw + b2 e^-2jw|^2 / |a0 + a1 e^-jw + a2 e^-2jw|^2, both normalised by a0.
        double powerAt (const Biquad& q, double w)
        {
            const double c1 = std::cos (w), s1 = std::sin (w);
            const double c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
            const double b0 = q.b0 / q.a0, b1 = q.b1 / q.a0, b2 = q.b2 / q.a0;
            const double a1 = q.a1 / q.a0, a2 = q.a2 / q.a0;
            const double nr = b0 + b1 * c1 + b2 * c2, ni = -(b1 * s1 + b2 * s2);
            const double dr = 1.0 + a1 * c1 + a2 * c2, di = -(a1 * s1 + a2 * s2);
            return (nr * nr + ni * ni) / std::max (dr * dr + di * di, 1e-30);
        }
    }

    double kWeightingPower (double f, double sampleRate)
    {
        const double limit = 0.4999 * sampleRate;
        const double fPrime = f > limit ? limit : std::max (f, 1.0);
        const double w = 2.0 * kPi * fPrime / sampleRate;

        const double A = std::pow (10.0, kShelfGainExponent);
        const double w0 = 2.0 * kPi * kShelfFrequency / sampleRate;
        const double cos0 = std::cos (w0);
        const double s = 2.0 * std::sqrt (A) * (std::sin (w0) / (2.0 * kShelfQ));
        const Biquad shelf { A * ((A + 1.0) + (A - 1.0) * cos0 + s),
                             -2.0 * A * ((A - 1.0) + (A + 1.0) * cos0),
                             A * ((A + 1.0) + (A - 1.0) * cos0 - s),
                             (A + 1.0) - (A - 1.0) * cos0 + s,
                             2.0 * ((A - 1.0) - (A + 1.0) * cos0),
                             (A + 1.0) - (A - 1.0) * cos0 - s };

        const double w1 = 2.0 * kPi * kHighPassFrequency / sampleRate;
        const double cos1 = std::cos (w1);
        const double alpha1 = std::sin (w1) / (2.0 * kHighPassQ);
        const Biquad highPass { (1.0 + cos1) / 2.0, -(1.0 + cos1), (1.0 + cos1) / 2.0,
                                1.0 + alpha1, -2.0 * cos1, 1.0 - alpha1 };

        return powerAt (shelf, w) * powerAt (highPass, w);
    }
}

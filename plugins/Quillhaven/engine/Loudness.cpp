/*
 * Designs the high-shelf and high-pass biquads of the K-weighting for one sample rate and reads
 * their combined power gain at a frequency, without filtering any audio. The constructor does the
 * work that depends on the rate alone and leaves two sets of coefficients; power() evaluates both
 * at one angle and multiplies the results. Reading changes no state, so one object can serve many
 * frequencies.
 */
#include "Loudness.h"

#include "DspConstants.h"
#include "ModuleCatalogue.h"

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
    }

    KWeighting::KWeighting (double rate) : sampleRate (rate)
    {
        const auto normalised = [] (double b0, double b1, double b2, double a0, double a1, double a2)
        {
            // Dividing by a0 lets Section leave it out: powerAt() takes the leading denominator
            // coefficient to be 1.
            Section q;
            q.b0 = b0 / a0;
            q.b1 = b1 / a0;
            q.b2 = b2 / a0;
            q.a1 = a1 / a0;
            q.a2 = a2 / a0;
            return q;
        };

        // A is the square root of the shelf's amplitude gain: about 1.259 here, and its square,
        // about 1.585, is the +4 dB.
        const double A = std::pow (10.0, kShelfGainExponent);
        const double w0 = 2.0 * kPi * kShelfFrequency / sampleRate;
        const double cos0 = std::cos (w0);
        const double s = 2.0 * std::sqrt (A) * (std::sin (w0) / (2.0 * kShelfQ));
        shelf = normalised (A * ((A + 1.0) + (A - 1.0) * cos0 + s),
                            -2.0 * A * ((A - 1.0) + (A + 1.0) * cos0),
                            A * ((A + 1.0) + (A - 1.0) * cos0 - s),
                            (A + 1.0) - (A - 1.0) * cos0 + s,
                            2.0 * ((A - 1.0) - (A + 1.0) * cos0),
                            (A + 1.0) - (A - 1.0) * cos0 - s);

        const double w1 = 2.0 * kPi * kHighPassFrequency / sampleRate;
        const double cos1 = std::cos (w1);
        const double alpha1 = std::sin (w1) / (2.0 * kHighPassQ);
        highPass = normalised ((1.0 + cos1) / 2.0, -(1.0 + cos1), (1.0 + cos1) / 2.0,
                               1.0 + alpha1, -2.0 * cos1, 1.0 - alpha1);
    }

    double KWeighting::power (double f) const
    {
        // At 48000 Hz the limit is 23995.2 Hz, just under Nyquist. The 1 Hz floor keeps off DC,
        // where the high-pass gain is zero.
        const double limit = 0.4999 * sampleRate;
        const double fPrime = f > limit ? limit : std::max (f, 1.0);
        const double w = 2.0 * kPi * fPrime / sampleRate;
        const double c1 = std::cos (w), s1 = std::sin (w);
        const double c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);

        // |b0 + b1 e^-jw + b2 e^-2jw|^2 / |1 + a1 e^-jw + a2 e^-2jw|^2
        const auto powerAt = [&] (const Section& q)
        {
            const double nr = q.b0 + q.b1 * c1 + q.b2 * c2, ni = -(q.b1 * s1 + q.b2 * s2);
            const double dr = 1.0 + q.a1 * c1 + q.a2 * c2, di = -(q.a1 * s1 + q.a2 * s2);
            return (nr * nr + ni * ni) / std::max (dr * dr + di * di, 1e-30);
        };
        return powerAt (shelf) * powerAt (highPass);
    }

    double kWeightingPower (double f, double sampleRate)
    {
        // Designs both biquads anew on each call, so a loop over frequencies at one rate costs
        // less with a KWeighting kept outside it.
        return KWeighting (sampleRate).power (f);
    }
}

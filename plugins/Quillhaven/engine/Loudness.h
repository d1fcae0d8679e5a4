#pragma once

// Loudness weighting shared by the noise source and the formant filter.

namespace dsp
{
    // The K-weighting curve designed once for a sample rate, for reading its power gain at
    // many frequencies: the two biquads depend on the rate only, and both are read through
    // one set of sines and cosines of the frequency.
    class KWeighting
    {
    public:
        KWeighting() = default;
        explicit KWeighting (double sampleRate);

        // Power gain at f Hz, f held to 1 .. 0.4999 x the sample rate.
        double power (double f) const;

    private:
        // Coefficients normalised by a0.
        struct Section
        {
            double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        };

        double sampleRate = 48000.0;
        Section shelf, highPass;
    };

    // Power gain of the K-weighting curve (its high-shelf and high-pass stages, realised as
    // two biquads designed at sampleRate) at f Hz, f held to 1 .. 0.4999 x sampleRate.
    double kWeightingPower (double f, double sampleRate);
}

#pragma once

// Loudness weighting shared by the noise source and the formant filter.

namespace dsp
{
    // Power gain of the K-weighting curve (its high-shelf and high-pass stages, realised as
    // two biquads designed at sampleRate) at f Hz, f held to 1 .. 0.4999 x sampleRate.
    double kWeightingPower (double f, double sampleRate);
}

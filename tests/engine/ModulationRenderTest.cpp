#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
    // Mod 1 holds TICKLEBACK as a square wave at 2 Hz restarting with each note, routed
    // by route 1 to the given destination.
    void routeSquareLfo (MoonforgeProcessor& processor, int destination, float depth)
    {
        setParameter (processor, "s7_type", 1.0f);
        setParameter (processor, "s7_in", 1.0f);
        setParameter (processor, "s7_k1", 0.75f);   // Shape: Square
        setParameter (processor, "s7_k2", 0.606f);  // Rate: 2 Hz
        setParameter (processor, "s7_k3", 0.0f);    // Sync: Off
        setParameter (processor, "s7_k4", 1.0f);    // Retrig: Note
        setParameter (processor, "s7_k5", 0.0f);    // no fade
        setParameter (processor, "s7_k6", 0.0f);    // phase 0
        setParameter (processor, "r1_src", 1.0f);
        setParameter (processor, "r1_dst", (float) destination);
        setParameter (processor, "r1_amt", depth);
    }

    double rms (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        return buffer.getRMSLevel (0, start, length);
    }

    // The frequency of a plain saw from its upward zero crossings in a window, each
    // placed between samples by linear interpolation.
    double crossingRate (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        const float* x = buffer.getReadPointer (0);
        double first = -1.0, last = -1.0;
        int crossings = 0;

        for (int i = start + 1; i < start + length; ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double at = (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = at;
                last = at;
                ++crossings;
            }

        return (crossings - 1) * kRate / (last - first);
    }

    juce::AudioBuffer<float> holdNote (MoonforgeProcessor& processor, int note, int length)
    {
        return render (processor, { { 0, noteOn (note) } }, length, 256);
    }
}

// The square LFO is high for the first quarter second of each half-second cycle and
// low for the second; measured over the middle of each half.
TEST (ModulationRender, VolumeRouteMovesTheLevel)
{
    const int quarter = (int) kRate / 4;
    const int window = quarter / 2;

    auto plain = makeProcessor();
    const auto still = holdNote (*plain, 57, 4 * quarter);
    const double stillRatio = rms (still, 2 * quarter + window / 2, window) / rms (still, 3 * quarter + window / 2, window);
    EXPECT_NEAR (stillRatio, 1.0, 0.02) << "without a route the level holds";

    auto routed = makeProcessor();
    routeSquareLfo (*routed, kDestinationVolume, -0.5f);
    const auto moving = holdNote (*routed, 57, 4 * quarter);
    const double high = rms (moving, 2 * quarter + window / 2, window);
    const double low = rms (moving, 3 * quarter + window / 2, window);
    EXPECT_GT (std::abs (juce::Decibels::gainToDecibels (high / low)), 3.0)
        << "a half-depth square on Volume changes the level by more than 3 dB between its halves";
}

TEST (ModulationRender, PitchRouteMovesThePitch)
{
    const int quarter = (int) kRate / 4;
    auto routed = makeProcessor();
    // Depth 1/12 of the Pitch range: the square moves the pitch a semitone up and down.
    routeSquareLfo (*routed, kDestinationPitch, 1.0f / 12.0f);
    const auto moving = holdNote (*routed, 45, 4 * quarter);

    const double up = crossingRate (moving, 2 * quarter + quarter / 8, quarter * 3 / 4);
    const double down = crossingRate (moving, 3 * quarter + quarter / 8, quarter * 3 / 4);
    EXPECT_NEAR (up / down, std::pow (2.0, 2.0 / 12.0), 0.005) << "two semitones apart, within half a percent";
}

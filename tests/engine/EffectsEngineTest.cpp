// The effects in the engine's three effect slots: tails across state reloads, and the
// controllers that reach effect knobs.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
    float peakOf (const juce::AudioBuffer<float>& audio, int from, int to)
    {
        float peak = 0.0f;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = from; i < to; ++i)
                peak = std::max (peak, std::abs (audio.getSample (c, i)));

        return peak;
    }

    // FX 1 holds DRIPPLE: 100 ms repeats, feedback 76 %, no wobble, half wet.
    void setUpEcho (MoonforgeProcessor& processor)
    {
        setParameter (processor, "s10_type", 2.0f);
        setParameter (processor, "s10_in", 1.0f);
        setParameter (processor, "s10_k1", (float) (std::log (100.0 / 20.0) / std::log (2000.0 / 20.0)));
        setParameter (processor, "s10_k2", 0.0f);
        setParameter (processor, "s10_k3", 0.8f);
        setParameter (processor, "s10_k5", 0.0f);
        setParameter (processor, "s10_k6", 0.5f);
        setParameter (processor, "amp_r", 5.0f);
        processor.prepareToPlay (kRate, 64);
    }
}

// A 100 ms note into the echo, then a state reload half a second later, in 64-sample
// host blocks (shorter than the 5 ms fade before a reset). Measures the peak output
// 30..130 ms after the reload: with the same state saved and restored the repeats carry
// on (above 0.01); with one effect knob different the slot fades out, resets and fades
// back in with empty lines, and only the output stage's settling remains (below 1e-3).
TEST (EffectsInTheEngine, ReloadingTheSameStateKeepsTheTailAndAChangedKnobClearsIt)
{
    for (const bool changed : { false, true })
    {
        SCOPED_TRACE (changed ? "one knob changed" : "same state");
        auto processor = makeProcessor();
        setUpEcho (*processor);

        render (*processor, { { 0, noteOn (60) }, { 4800, noteOff (60) } }, 24000, 64);

        juce::MemoryBlock saved;
        processor->getStateInformation (saved);

        if (changed)
        {
            setParameter (*processor, "s10_k4", 0.3f);
            render (*processor, {}, 64, 64);
        }

        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto after = render (*processor, {}, 6400, 64);
        const float peak = peakOf (after, 1440, 6240);

        if (changed)
            EXPECT_LT (peak, 1e-3f);
        else
            EXPECT_GT (peak, 0.01f);
    }
}

// Only the mod wheel and aftertouch reach an effect's knobs: a velocity route into the
// chorus's Mix leaves it at 0 and the output exactly as without the effect; the mod
// wheel routed there opens it.
TEST (EffectsInTheEngine, OnlyWheelAndAftertouchReachEffectKnobs)
{
    struct Case
    {
        const char* name;
        int effect;       // FX 1 module
        int routeSource;  // into FX 1's Mix
        bool differs;     // from the output without any effect
    };

    const Case cases[] { { "no effect", 0, 0, false },
                         { "velocity route", 1, 5, false },
                         { "mod wheel route", 1, 7, true },
                         { "aftertouch route", 1, 8, true } };

    juce::AudioBuffer<float> reference;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = makeProcessor();
        setParameter (*processor, "s10_type", (float) c.effect);
        setParameter (*processor, "s10_in", c.effect != 0 ? 1.0f : 0.0f);
        setParameter (*processor, "s10_k5", 0.0f);
        setParameter (*processor, "r1_src", (float) c.routeSource);
        setParameter (*processor, "r1_dst", (float) (9 * 8 + 4 + 1));
        setParameter (*processor, "r1_amt", 1.0f);
        processor->prepareToPlay (kRate, 64);

        const auto out = render (*processor, { { 0, juce::MidiMessage::controllerEvent (1, 1, 127) },
                                               { 0, juce::MidiMessage::channelPressureChange (1, 127) },
                                               { 0, noteOn (60, 127) } },
                                 9600, 64);

        if (c.effect == 0)
        {
            reference = out;
            continue;
        }

        bool same = true;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                same = same && out.getSample (ch, i) == reference.getSample (ch, i);

        EXPECT_EQ (! same, c.differs);
    }
}

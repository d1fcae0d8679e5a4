// Engine benchmark: renders held notes through the processor at 48 kHz in 64-sample
// host blocks and reports the mean CPU load of one core and the worst block against
// its real-time budget. It measures; it never passes or fails.

#include "ModuleCatalogue.h"
#include "PluginProcessor.h"
#include "engine/Sources.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 64;
    // Length of rendered audio, not wall time: the blocks are processed back to back, as fast as
    // the machine allows.
    constexpr double kSeconds = 10.0;

    // Takes the value in the parameter's own units and converts it to the 0 to 1 range hosts use.
    // An id that matches no ranged parameter is skipped silently, so a renamed one would leave its
    // default in the measurement.
    void setParameter (MoonforgeProcessor& processor, const juce::String& id, float value)
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (id)))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    struct Scenario
    {
        const char* name;
        int voices;
        bool threeUnisonSources;
    };

    void run (const Scenario& scenario)
    {
        // A fresh instance for each scenario, so no notes or settings carry over from the one
        // before.
        auto processor = std::make_unique<MoonforgeProcessor>();
        setParameter (*processor, "voices", (float) scenario.voices);

        if (scenario.threeUnisonSources)
            for (int slot = 1; slot <= 3; ++slot)
            {
                const auto prefix = "s" + juce::String (slot);
                setParameter (*processor, prefix + "_type", 1.0f);
                setParameter (*processor, prefix + "_in", 1.0f);
                setParameter (*processor, prefix + "_k5", 1.0f);   // seven copies
            }

        processor->prepareToPlay (kRate, kBlock);

        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;

        // Notes spread from C3 to C5.
        for (int v = 0; v < scenario.voices; ++v)
        {
            // Integer steps over 24 semitones, both ends included: 8 voices give 48, 51, 54 and so
            // on up to 72. A single voice takes 60, which also avoids dividing by zero.
            const int note = scenario.voices == 1 ? 60 : 48 + (v * 24) / (scenario.voices - 1);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        }

        // 10 s at 48 kHz in blocks of 64 makes 7500 blocks, each with a budget of about 1.333 ms.
        const int blocks = (int) (kSeconds * kRate / kBlock);
        const double budget = kBlock / kRate;
        double total = 0.0, worst = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            const auto start = std::chrono::steady_clock::now();
            processor->processBlock (buffer, midi);
            const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            // The note-ons go in with the first block only; without this they would be sent again
            // every block. No note-off follows, so the notes stay held. Clearing comes after the
            // clock is read and isn't timed.
            midi.clear();
            total += elapsed;
            worst = std::max (worst, elapsed);
        }

        // The mean is processing time over audio time: 0.5 s spent on 10 s of audio prints 5 %.
        std::printf ("%-44s mean %6.2f %% of one core, worst block %6.1f %% of its %.3f ms budget\n",
                     scenario.name, 100.0 * total / (blocks * budget), 100.0 * worst / budget, budget * 1000.0);
    }

// One GRUBWELL state rendered directly, without the voice around it: the cost of
// the oscillator per copy and sample at a few pitches and shapes.
void runOscillator()
{
    const ModuleSpec& spec = *findModule (0, 1);
    float knobs[kMaxKnobsPerModule];

    for (int k = 0; k < kMaxKnobsPerModule; ++k)
        knobs[k] = (float) spec.knobs[k].defaultValue;

    knobs[4] = 1.0f;   // seven copies
    constexpr int blocks = 20000;

    for (const float shape : { 0.0f, 0.5f, 1.0f })
        for (const double pitch : { 36.0, 60.0, 84.0 })
        {
            knobs[0] = shape;
            // A new oscillator for each shape and pitch, so no state passes between the nine
            // figures.
            GrubwellOsc osc;
            float left[kMaxRenderSamples] {}, right[kMaxRenderSamples] {};
            const auto start = std::chrono::steady_clock::now();

            for (int b = 0; b < blocks; ++b)
                osc.render (knobs, pitch, kRate, left, right, kMaxRenderSamples, 1.0f, 1.0f);

            const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            // Dividing by kMaxUnison is right only while knob 4 asks for that many copies.
            // Printing a sample uses the output, which keeps the optimiser from dropping the
            // rendering.
            std::printf ("GRUBWELL shape %.1f, note %2.0f: %5.2f ns per copy and sample (%g)\n", shape, pitch,
                         elapsed * 1e9 / ((double) blocks * kMaxRenderSamples * kMaxUnison), (double) left[0]);
        }
}
}

int main()
{
    // Must outlive every processor created below, since JUCE's message system has to exist while
    // they do.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // The last two both play 16 voices, so their difference shows what the three sources add.
    for (const auto& scenario : { Scenario { "Init, 1 voice", 1, false },
                                  Scenario { "Init, 8 voices", 8, false },
                                  Scenario { "Init, 16 voices", 16, false },
                                  Scenario { "16 voices x 3 GRUBWELL at unison 7, C3-C5", 16, true } })
        run (scenario);

    runOscillator();
    return 0;
}

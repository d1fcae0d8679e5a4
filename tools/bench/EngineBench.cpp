// Engine benchmark: renders held notes through the processor at 48 kHz in 64-sample
// host blocks and reports the mean CPU load of one core and the worst block against
// its real-time budget. It measures; it never passes or fails.

#include "PluginProcessor.h"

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
    constexpr double kSeconds = 10.0;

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
            const int note = scenario.voices == 1 ? 60 : 48 + (v * 24) / (scenario.voices - 1);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        }

        const int blocks = (int) (kSeconds * kRate / kBlock);
        const double budget = kBlock / kRate;
        double total = 0.0, worst = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            const auto start = std::chrono::steady_clock::now();
            processor->processBlock (buffer, midi);
            const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            midi.clear();
            total += elapsed;
            worst = std::max (worst, elapsed);
        }

        std::printf ("%-44s mean %6.2f %% of one core, worst block %6.1f %% of its %.3f ms budget\n",
                     scenario.name, 100.0 * total / (blocks * budget), 100.0 * worst / budget, budget * 1000.0);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (const auto& scenario : { Scenario { "Init, 1 voice", 1, false },
                                  Scenario { "Init, 8 voices", 8, false },
                                  Scenario { "Init, 16 voices", 16, false },
                                  Scenario { "16 voices x 3 GRUBWELL at unison 7, C3-C5", 16, true } })
        run (scenario);

    return 0;
}

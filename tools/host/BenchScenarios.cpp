#include "BenchScenarios.h"

#include "Phrases.h"

namespace
{
    // The instrument plays at most this many voices; more held notes make it steal.
    constexpr int kMaxVoices = 16;

    BenchScenario heldNotes (int count)
    {
        const auto voices = juce::jmin (count, kMaxVoices);

        return { "held-" + juce::String (count),
                 juce::String (count) + (count == 1 ? " held note" : " held notes") + " of the default sound, "
                     + juce::String (voices) + (voices == 1 ? " voice" : " voices"),
                 { { "voices", juce::String (voices) } },
                 [count] (double) { return phrases::heldNotes (count); } };
    }

    // The three source slots all holding one module, every other slot empty.
    std::vector<std::pair<juce::String, juce::String>> threeSources (int module)
    {
        std::vector<std::pair<juce::String, juce::String>> values { { "voices", "16" } };

        for (int slot = 1; slot <= 12; ++slot)
        {
            values.push_back ({ "s" + juce::String (slot) + "_type", slot <= 3 ? juce::String (module) : "0" });
            values.push_back ({ "s" + juce::String (slot) + "_in", slot <= 3 ? "1" : "0" });
        }

        return values;
    }

    // Sixteen strings at the 20 Hz floor struck together, every half second: each
    // strike analyses one period per string and slot inside a single block.
    BenchScenario stringChord()
    {
        constexpr int kStrikes = 20;
        auto values = threeSources (4);

        for (int slot = 1; slot <= 3; ++slot)
            values.push_back ({ "s" + juce::String (slot) + "_k7", "0.8" });   // Level

        return { "twangery-chord",
                 "16 notes below 20 Hz struck together every 0.5 s on three TWANGERY slots (Pluck)",
                 values,
                 [] (double sampleRate)
                 {
                     juce::MidiMessageSequence sequence;

                     for (int strike = 0; strike < kStrikes; ++strike)
                     {
                         const double at = strike * 0.5 * sampleRate;

                         for (int note = 0; note < kMaxVoices; ++note)
                         {
                             if (strike > 0)
                                 sequence.addEvent (juce::MidiMessage::noteOff (1, note), at);

                             sequence.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), at);
                         }
                     }

                     return sequence;
                 } };
    }

    // Sixteen held notes on three MOTHPANE slots at Unison 7 with a Bend warp.
    BenchScenario wavetableUnison()
    {
        auto values = threeSources (2);

        for (int slot = 1; slot <= 3; ++slot)
        {
            values.push_back ({ "s" + juce::String (slot) + "_k2", "0.4" });   // Position between frames
            values.push_back ({ "s" + juce::String (slot) + "_k4", "0.5" });   // Amount
            values.push_back ({ "s" + juce::String (slot) + "_k7", "1" });     // Unison 7
            values.push_back ({ "s" + juce::String (slot) + "_k8", "0.8" });   // Level
        }

        return { "mothpane-unison7", "16 held notes on three MOTHPANE slots at Unison 7, Bend at half amount",
                 values, [] (double) { return phrases::heldNotes (kMaxVoices); } };
    }

    // The three effect slots hold the chorus, the delay and the reverb under eight held
    // notes; every half second all three change module at once (each slot moving on to
    // the next effect), so each fades out and has its effects reset in the same control
    // block: the worst block shows what a slot reset costs.
    BenchScenario effectSwaps()
    {
        constexpr int kEffects = 3;
        constexpr double kSwapSeconds = 0.5;
        constexpr int kSwaps = 120;
        BenchScenario scenario { "effect-swaps",
                                 "8 held notes through all three effects, the three effect slots changing module together every 0.5 s",
                                 { { "voices", "8" } },
                                 [] (double) { return phrases::heldNotes (8); } };

        for (int fx = 0; fx < kEffects; ++fx)
        {
            const auto slot = "s" + juce::String (10 + fx);
            scenario.parameterValues.push_back ({ slot + "_type", juce::String (fx + 1) });
            scenario.parameterValues.push_back ({ slot + "_in", "1" });
        }

        for (int swap = 1; swap <= kSwaps; ++swap)
            for (int fx = 0; fx < kEffects; ++fx)
                scenario.changes.push_back ({ swap * kSwapSeconds, "s" + juce::String (10 + fx) + "_type",
                                              juce::String ((fx + swap) % kEffects + 1) });

        return scenario;
    }
}

const std::vector<BenchScenario>& benchScenarios()
{
    static const std::vector<BenchScenario> scenarios { heldNotes (1), heldNotes (8), heldNotes (16), heldNotes (32),
                                                        stringChord(), wavetableUnison(), effectSwaps() };
    return scenarios;
}

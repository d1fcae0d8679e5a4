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
                                                        effectSwaps() };
    return scenarios;
}

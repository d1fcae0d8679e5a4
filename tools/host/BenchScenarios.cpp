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
}

const std::vector<BenchScenario>& benchScenarios()
{
    static const std::vector<BenchScenario> scenarios { heldNotes (1), heldNotes (8), heldNotes (16), heldNotes (32) };
    return scenarios;
}

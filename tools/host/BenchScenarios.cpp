#include "BenchScenarios.h"

#include "Parameters.h"
#include "Phrases.h"
#include "ParameterIds.h"
#include "engine/EngineSnapshot.h"
#include "engine/ModuleCatalogue.h"
#include "presets/FactoryLibrary.h"

const char* const kPresetGroupName = "presets";

namespace
{
    // The instrument plays at most this many voices; more held notes make it steal.
    constexpr int kMaxVoices = 16;
    constexpr juce::uint8 kVelocity = 100;
    constexpr int kChannel = 1;

    BenchScenario heldNotes (int count)
    {
        const auto voices = juce::jmin (count, kMaxVoices);

        BenchScenario scenario;
        scenario.name = "held-" + juce::String (count);
        scenario.description = juce::String (count) + (count == 1 ? " held note" : " held notes") + " of the default sound, "
                             + juce::String (voices) + (voices == 1 ? " voice" : " voices");
        scenario.sharedWithPeers = true;
        scenario.voices = voices;
        scenario.parameterValues = { { paramid::voices, juce::String (voices) } };
        scenario.midi = [count] (double) { return phrases::heldNotes (count); };
        return scenario;
    }

    // count notes spread evenly from lowest to highest, struck together and held.
    juce::MidiMessageSequence spreadChord (int count, int lowest, int highest)
    {
        juce::MidiMessageSequence sequence;

        for (int i = 0; i < count; ++i)
        {
            const int note = count == 1 ? lowest : lowest + (i * (highest - lowest)) / (count - 1);
            sequence.addEvent (juce::MidiMessage::noteOn (kChannel, note, kVelocity), 0.0);
        }

        return sequence;
    }

    // The most the rack asks of a voice: sixteen voices of three unison sources, the
    // shaper, both filters in parallel with their tuning swept, and all three effects.
    juce::StringArray heavyPatch (const char* sourceKey, int unisonKnob)
    {
        juce::StringArray patch { "param voices 16" };

        for (int slot = 0; slot < 3; ++slot)
        {
            patch.add ("put " + juce::String (slot) + " " + sourceKey);
            patch.add ("knob " + juce::String (slot) + " " + juce::String (unisonKnob) + " 7");
            patch.add ("param s" + juce::String (slot + 1) + "_in 1");
        }

        patch.addArray ({ "put 3 kettlebane", "param s4_in 1",
                          "put 4 combwallop", "param s5_in 1",
                          "put 5 gobmouth", "param s6_in 1",
                          "param filter_routing 1",
                          "put 6 tickleback", "param s7_in 1",
                          "route 0 mod1 4.0 0.5",
                          "route 1 mod1 5.0 0.5",
                          "put 9 wobblejar", "param s10_in 1",
                          "put 10 dripple", "param s11_in 1",
                          "put 11 cavepudding", "param s12_in 1" });
        return patch;
    }

    BenchScenario heavy (const juce::String& name, const char* sourceKey, int unisonKnob, double sampleRate)
    {
        BenchScenario scenario;
        scenario.name = name;
        scenario.description = "the heavy patch: 16 voices C3-C5 of three " + juce::String (sourceKey).toUpperCase()
                             + " at unison 7, shaper, COMBWALLOP and GOBMOUTH in parallel swept by an LFO,"
                               " chorus, delay and reverb"
                             + (sampleRate > 0.0 ? ", at " + juce::String (sampleRate / 1000.0) + " kHz" : juce::String());
        scenario.patch = heavyPatch (sourceKey, unisonKnob);
        scenario.sampleRate = sampleRate;
        scenario.midi = [] (double) { return spreadChord (kMaxVoices, 48, 72); };
        return scenario;
    }

    // The three source slots all holding one module, every other slot empty.
    std::vector<std::pair<juce::String, juce::String>> threeSources (int module)
    {
        std::vector<std::pair<juce::String, juce::String>> values { { paramid::voices, "16" } };

        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            const bool source = slot < kShaperSlot;
            values.push_back ({ getTypeParameterId (slot), source ? juce::String (module) : "0" });
            values.push_back ({ getInParameterId (slot), source ? "1" : "0" });
        }

        return values;
    }

    // Sixteen strings at the 20 Hz floor struck together, every half second: each
    // strike analyses one period per string and slot inside a single block.
    BenchScenario stringChord()
    {
        constexpr int kStrikes = 20;

        BenchScenario scenario;
        scenario.name = "twangery-chord";
        scenario.description = "16 notes below 20 Hz struck together every 0.5 s on three TWANGERY slots (Pluck)";
        scenario.parameterValues = threeSources (4);

        for (int slot = 0; slot < kShaperSlot; ++slot)
            scenario.parameterValues.push_back ({ getKnobParameterId (slot, twangery::level), "0.8" });

        scenario.midi = [] (double sampleRate)
        {
            juce::MidiMessageSequence sequence;

            for (int strike = 0; strike < kStrikes; ++strike)
            {
                const double at = strike * 0.5 * sampleRate;

                for (int note = 0; note < kMaxVoices; ++note)
                {
                    if (strike > 0)
                        sequence.addEvent (juce::MidiMessage::noteOff (kChannel, note), at);

                    sequence.addEvent (juce::MidiMessage::noteOn (kChannel, note, kVelocity), at);
                }
            }

            return sequence;
        };
        return scenario;
    }

    // Sixteen held notes on three MOTHPANE slots at Unison 7 with a Bend warp.
    BenchScenario wavetableUnison()
    {
        BenchScenario scenario;
        scenario.name = "mothpane-unison7";
        scenario.description = "16 held notes on three MOTHPANE slots at Unison 7, Bend at half amount";
        scenario.parameterValues = threeSources (2);

        for (int slot = 0; slot < kShaperSlot; ++slot)
        {
            scenario.parameterValues.push_back ({ getKnobParameterId (slot, mothpane::position), "0.4" });   // between frames
            scenario.parameterValues.push_back ({ getKnobParameterId (slot, mothpane::amount), "0.5" });
            scenario.parameterValues.push_back ({ getKnobParameterId (slot, mothpane::unison), "1" });       // 7 copies
            scenario.parameterValues.push_back ({ getKnobParameterId (slot, mothpane::level), "0.8" });
        }

        scenario.midi = [] (double) { return phrases::heldNotes (kMaxVoices); };
        return scenario;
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
        BenchScenario scenario;
        scenario.name = "effect-swaps";
        scenario.description = "8 held notes through all three effects, the three effect slots changing module together every 0.5 s";
        scenario.parameterValues = { { paramid::voices, "8" } };
        scenario.midi = [] (double) { return phrases::heldNotes (8); };

        for (int fx = 0; fx < kEffects; ++fx)
        {
            scenario.parameterValues.push_back ({ getTypeParameterId (kFirstEffectSlot + fx), juce::String (fx + 1) });
            scenario.parameterValues.push_back ({ getInParameterId (kFirstEffectSlot + fx), "1" });
        }

        for (int swap = 1; swap <= kSwaps; ++swap)
            for (int fx = 0; fx < kEffects; ++fx)
                scenario.changes.push_back ({ swap * kSwapSeconds, getTypeParameterId (kFirstEffectSlot + fx),
                                              juce::String ((fx + swap) % kEffects + 1) });

        return scenario;
    }
}

const std::vector<BenchScenario>& benchScenarios()
{
    static const std::vector<BenchScenario> scenarios {
        heldNotes (1), heldNotes (8), heldNotes (16), heldNotes (32),
        heavy ("heavy", "grubwell", 4, 0.0),
        heavy ("heavy-96k", "grubwell", 4, 96000.0),
        heavy ("heavy-mothpane", "mothpane", 6, 0.0),
        stringChord(),
        wavetableUnison(),
        effectSwaps()
    };
    return scenarios;
}

namespace
{
    BenchScenario presetScenarioAt (int index, int voices)
    {
        const auto& preset = getFactoryLibrary().presets.getReference (index);

        BenchScenario scenario;
        scenario.name = "preset " + juce::String (index) + " " + preset.name;
        scenario.description = "factory preset \"" + preset.name + "\", " + juce::String (voices) + " held notes";
        scenario.factoryPreset = index;
        scenario.voices = voices;
        scenario.parameterValues = { { paramid::voices, juce::String (voices) } };
        scenario.midi = [voices] (double) { return phrases::heldNotes (voices); };
        return scenario;
    }

    // A whole number naming a preset of the library, or -1.
    int presetIndex (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
            return -1;

        const auto index = trimmed.getIntValue();
        return index < getFactoryLibrary().presets.size() ? index : -1;
    }
}

std::vector<BenchScenario> presetScenarios (int voices)
{
    std::vector<BenchScenario> scenarios;
    const auto count = getFactoryLibrary().presets.size();
    scenarios.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
        scenarios.push_back (presetScenarioAt (i, voices));

    return scenarios;
}

std::optional<BenchScenario> presetScenario (const juce::String& wanted, int voices)
{
    const auto& presets = getFactoryLibrary().presets;

    if (const auto index = presetIndex (wanted); index >= 0)
        return presetScenarioAt (index, voices);

    // "preset N" or "preset N Name", as the group's rows name them: the index decides,
    // and a name given after it must be that preset's.
    if (wanted.startsWith ("preset "))
    {
        const auto rest = wanted.fromFirstOccurrenceOf ("preset ", false, false);
        const auto index = presetIndex (rest.upToFirstOccurrenceOf (" ", false, false));
        const auto name = rest.fromFirstOccurrenceOf (" ", false, false);

        if (index >= 0 && (name.isEmpty() || name == presets.getReference (index).name))
            return presetScenarioAt (index, voices);
    }

    for (int i = 0; i < presets.size(); ++i)
        if (presets.getReference (i).name == wanted)
            return presetScenarioAt (i, voices);

    for (int i = 0; i < presets.size(); ++i)
        if (presets.getReference (i).name.equalsIgnoreCase (wanted))
            return presetScenarioAt (i, voices);

    return std::nullopt;
}

/*
 * Gives tests a processor with real parameters behind a value tree and an undo manager, so that
 * controls can be attached and their texts checked. The layout is built once, while the tree is
 * constructed, and tests then reach parameters by the public ids.
 */
#pragma once

#include "StubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qktest
{
    // A processor with one parameter of each kind a knob meets: a choice, a level in
    // decibels and a frequency on a logarithmic sweep, each with its own value texts.
    class StubParameterProcessor : public StubProcessor
    {
    public:
        static inline const juce::String choiceId = "shape";
        static inline const juce::String levelId = "level";
        static inline const juce::String frequencyId = "cutoff";

        StubParameterProcessor() : tree (*this, &undo, "STUB", layout()) {}

        // The id must be one of the three above: the tree returns null for an unknown one, and the
        // result is dereferenced here.
        juce::RangedAudioParameter& parameter (const juce::String& id) { return *tree.getParameter (id); }

        // The parameter's value in its own units.
        float valueOf (const juce::String& id)
        {
            // getValue() is the normalised 0 to 1 value, so it goes back through the parameter's
            // own range.
            auto& p = parameter (id);
            return p.convertFrom0to1 (p.getValue());
        }

        // Declared before the tree, which keeps a pointer to it: members are destroyed in reverse
        // order, so the undo manager outlives the tree.
        juce::UndoManager undo;
        juce::AudioProcessorValueTreeState tree;

    private:
        // Static because it runs in the constructor's initialiser list, before the tree exists.
        static juce::AudioProcessorValueTreeState::ParameterLayout layout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout layout;
            layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { choiceId, 1 }, "Shape",
                                                                      juce::StringArray { "Saw", "Square", "Noise" }, 0));

            layout.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { levelId, 1 }, "Level", juce::NormalisableRange<float> (-24.0f, 12.0f, 0.1f), 0.0f,
                juce::AudioParameterFloatAttributes()
                    .withStringFromValueFunction ([] (float dB, int) {
                        // Values that would round to zero are shown without a sign: -0.04 reads
                        // "0.0 dB" rather than "-0.0 dB", while 3 reads "+3.0 dB".
                        return (dB > 0.05f ? "+" : "") + juce::String (std::abs (dB) < 0.05f ? 0.0f : dB, 1) + " dB";
                    })
                    .withValueFromStringFunction ([] (const juce::String& text) { return text.getFloatValue(); })));

            // The two functions must stay inverses of each other. Equal steps of the proportion
            // are equal ratios: 0.5 gives 20 * sqrt (1000), about 632 Hz.
            const juce::NormalisableRange<float> sweep (
                20.0f, 20000.0f,
                [] (float start, float end, float proportion) { return start * std::pow (end / start, proportion); },
                [] (float start, float end, float hz) { return std::log (hz / start) / std::log (end / start); });
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { frequencyId, 1 }, "Cutoff", sweep, 1000.0f,
                juce::AudioParameterFloatAttributes()
                    .withStringFromValueFunction ([] (float hz, int) {
                        return hz >= 1000.0f ? juce::String (hz / 1000.0f, 2) + " kHz"
                                             : juce::String (juce::roundToInt (hz)) + " Hz";
                    })
                    .withValueFromStringFunction ([] (const juce::String& text) {
                        // The number is read up to the unit, and a "k" in either case scales it:
                        // "1.20 kHz" gives 1200 and "632 Hz" gives 632.
                        const float number = text.getFloatValue();
                        return text.containsIgnoreCase ("k") ? number * 1000.0f : number;
                    })));
            return layout;
        }
    };
}

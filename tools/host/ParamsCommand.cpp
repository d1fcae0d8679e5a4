/*
 * Prints a tab-separated table of the instrument's parameters, one row for each, below a header
 * row. runParams makes a processor through the plug-in entry point and reads the parameters as
 * they stand, with no preparation or rendering; the helpers above it find the columns that depend
 * on the parameter's concrete JUCE class.
 */
#include "Commands.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
    juce::String kindOf (const juce::AudioProcessorParameter& parameter)
    {
        if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)   return "bool";
        if (dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr) return "choice";
        if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr)    return "int";
        if (dynamic_cast<const juce::AudioParameterFloat*> (&parameter) != nullptr)  return "float";
        return "other";
    }

    // In the parameter's own units. The choice test must come first, because a choice is also a
    // RangedAudioParameter and would lose its texts: four texts give "0..3 (a|b|c|d)".
    juce::String rangeOf (const juce::AudioProcessorParameter& parameter)
    {
        // A choice lists its texts, which --set also takes.
        if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
            return "0.." + juce::String (choice->choices.size() - 1) + " (" + choice->choices.joinIntoString ("|") + ")";

        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            return juce::String (range.start) + ".." + juce::String (range.end);
        }

        // Without a range of its own a parameter is known only by its normalised value.
        return "0..1";
    }

    juce::String idOf (const juce::AudioProcessorParameter& parameter)
    {
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
            return withId->getParameterID();

        // A parameter without an id leaves its column empty, so the columns after it keep their
        // places.
        return {};
    }
}

int runParams (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, {}))
        return misuse;

    // The entry point hands over ownership of the object it makes.
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    std::cout << "index\tid\tname\tkind\trange\tdefault\tdefault text\tlabel\tautomatable\n";

    for (const auto* parameter : processor->getParameters())
    {
        // Normalised, unlike the range column: a choice of four texts with default index 1 shows
        // 0.333333, and the text beside it names the choice.
        const auto defaultValue = parameter->getDefaultValue();
        std::cout << parameter->getParameterIndex() << '\t'
                  << idOf (*parameter) << '\t'
                  << parameter->getName (1024) << '\t'
                  << kindOf (*parameter) << '\t'
                  << rangeOf (*parameter) << '\t'
                  << juce::String (defaultValue, 6) << '\t'
                  << parameter->getText (defaultValue, 1024) << '\t'
                  << parameter->getLabel() << '\t'
                  << (parameter->isAutomatable() ? "yes" : "no") << '\n';
    }

    return 0;
}

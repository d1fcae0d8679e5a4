#include "PluginProcessor.h"

#include <gtest/gtest.h>

// Texts that JUCE's number reader turns into no finite number must not push a
// parameter to the end of its range or to NaN: they give the default.
TEST (TypedValues, TextsThatAreNoFiniteNumberGiveTheDefault)
{
    MoonforgeProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (dynamic_cast<juce::AudioParameterFloat*> (parameter) == nullptr)
            continue;

        for (const char* text : { "nan", "NaN", "inf", "-inf", "1e999", "-1e999" })
        {
            // The output's "-inf" is its own text for silence.
            if (ranged->paramID == "output" && juce::String (text).containsIgnoreCase ("inf"))
                continue;

            SCOPED_TRACE (ranged->paramID + " " + text);
            EXPECT_EQ (ranged->getValueForText (text), ranged->getDefaultValue());
        }
    }

    EXPECT_NE (processor.parameters.getParameter ("amp_s")->getValueForText ("25"),
               processor.parameters.getParameter ("amp_s")->getDefaultValue());
}

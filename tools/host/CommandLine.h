#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The words after the program name: a command, then "--name value" options (a few
// of them may repeat) and "--flag" switches. Each command says which options it
// takes, so a mistyped one is reported instead of silently ignored.
class CommandLine
{
public:
    struct Option
    {
        juce::String name;    // without the leading dashes
        juce::String value;
    };

    // Fails (with a message in error) on an option without its value.
    static std::optional<CommandLine> parse (const juce::StringArray& words, const juce::StringArray& switches,
                                             juce::String& error);

    juce::String command;
    std::vector<Option> options;
    juce::StringArray arguments;  // the plain words after the command, for commands that take them

    bool has (const juce::String& name) const;
    juce::String value (const juce::String& name, const juce::String& fallback = {}) const;
    juce::StringArray values (const juce::String& name) const;

    // The first option whose name is not in known, or an empty string.
    juce::String firstUnknown (const juce::StringArray& known) const;

    // Reads a number option, leaving fallback when it is absent; false (with a
    // message in error) when it is present but not a number inside [minimum, maximum].
    bool readNumber (const juce::String& name, double minimum, double maximum, double& result, juce::String& error) const;
    bool readInteger (const juce::String& name, int minimum, int maximum, int& result, juce::String& error) const;
};

// Whole-token number parsing: "48000" reads, "48k" or "" does not.
std::optional<double> parseNumber (const juce::String& text);

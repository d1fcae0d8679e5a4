/*
 * Turns the program's words into a command, its options in the order given, and plain arguments,
 * then answers typed queries about them. parse only needs to know which names are switches;
 * unknown names are kept, for firstUnknown to report. The number readers build on value and
 * parseNumber, and write to result only once every check has passed, so a caller's default
 * survives both an absent option and a bad one.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdlib>

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const auto number = std::strtod (start, &end);

    // strtod also reads "inf" and "nan" and turns "1e999" into infinity, so the result must be
    // finite as well as use up the whole text.
    if (end == start || *end != '\0' || ! std::isfinite (number))
        return std::nullopt;

    return number;
}

std::optional<CommandLine> CommandLine::parse (const juce::StringArray& words, const juce::StringArray& switches,
                                               juce::String& error)
{
    CommandLine line;

    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];

        if (! word.startsWith ("--"))
        {
            if (line.command.isNotEmpty())
                line.arguments.add (word);
            else
                line.command = word;

            continue;
        }

        auto name = word.substring (2);
        juce::String value;

        // "--name=value" and "--name value" both work.
        if (name.containsChar ('='))
        {
            // Split at the first equals sign: "--a=b=c" gives the name "a" and the value "b=c".
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
        }
        else if (! switches.contains (name))
        {
            if (i + 1 >= words.size())
            {
                error = "--" + name + " needs a value";
                return std::nullopt;
            }

            // The next word is taken whatever it looks like, so a negative number or a word with
            // leading dashes can be a value.
            value = words[++i];
        }

        line.options.push_back ({ name, value });
    }

    return line;
}

bool CommandLine::has (const juce::String& name) const
{
    for (const auto& option : options)
        if (option.name == name)
            return true;

    return false;
}

juce::String CommandLine::value (const juce::String& name, const juce::String& fallback) const
{
    // The last one given wins, as in most command-line tools.
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->name == name)
            return it->value;

    return fallback;
}

juce::StringArray CommandLine::values (const juce::String& name) const
{
    juce::StringArray result;

    for (const auto& option : options)
        if (option.name == name)
            result.add (option.value);

    return result;
}

juce::String CommandLine::firstUnknown (const juce::StringArray& known) const
{
    for (const auto& option : options)
        if (! known.contains (option.name))
            return option.name;

    return {};
}

bool CommandLine::readNumber (const juce::String& name, double minimum, double maximum, double& result,
                              juce::String& error) const
{
    // An absent option is a success that leaves result alone.
    if (! has (name))
        return true;

    const auto number = parseNumber (value (name));

    if (! number.has_value() || *number < minimum || *number > maximum)
    {
        error = "--" + name + " takes a number from " + juce::String (minimum) + " to " + juce::String (maximum);
        return false;
    }

    result = *number;
    return true;
}

bool CommandLine::readInteger (const juce::String& name, int minimum, int maximum, int& result, juce::String& error) const
{
    // Starts from the caller's value, so an absent option passes through the checks below and
    // comes back unchanged.
    double number = result;

    if (! readNumber (name, minimum, maximum, number, error))
        return false;

    // With limits 1 and 10, "2.5" passes the range check and is refused here, while "1e1" is read
    // as 10.
    if (number != std::floor (number))
    {
        error = "--" + name + " takes a whole number";
        return false;
    }

    result = static_cast<int> (number);
    return true;
}

#include "PackDocuments.h"

#include <vector>

bool decodePackText (const juce::MemoryBlock& bytes, juce::String& text)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    if (size > 0 && ! juce::CharPointer_UTF8::isValidString (data, size))
        return false;

    text = juce::String::fromUTF8 (data, size);
    return true;
}

namespace
{
    // Moves p from just inside a string to its closing quote (or the end of the text),
    // stepping over escaped characters as the JSON parser does.
    void skipToClosingQuote (juce::String::CharPointerType& p, juce::juce_wchar quote)
    {
        while (! p.isEmpty() && *p != quote)
        {
            if (*p == '\\')
            {
                ++p;

                if (p.isEmpty())
                    break;
            }

            ++p;
        }
    }
}

bool isJsonNestingWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = *p;
        ++p;

        if (c == '"' || c == '\'')
        {
            skipToClosingQuote (p, c);

            if (p.isEmpty())
                return true; // an unterminated string: the parser stops there

            ++p;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            // The parser reads one value and ignores whatever follows it.
            if (--depth <= 0)
                return true;
        }
    }

    return true;
}

bool hasEmptyPropertyName (const juce::String& text)
{
    std::vector<bool> inObject;
    bool expectingName = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = *p;
        ++p;

        if (juce::CharacterFunctions::isWhitespace (c))
            continue;

        if (c == '"' || c == '\'')
        {
            if (expectingName && c == '"' && *p == '"')
                return true;

            expectingName = false;

            skipToClosingQuote (p, c);

            if (p.isEmpty())
                return false;

            ++p;
            continue;
        }

        expectingName = false;

        if (c == '{' || c == '[')
        {
            inObject.push_back (c == '{');
            expectingName = c == '{';
        }
        else if (c == ']' || c == '}')
        {
            if (! inObject.empty())
                inObject.pop_back();

            // The parser reads one value and ignores whatever follows it.
            if (inObject.empty())
                return false;
        }
        else if (c == ',' && ! inObject.empty() && inObject.back())
        {
            expectingName = true;
        }
    }

    return false;
}

juce::var parsePackManifest (const juce::MemoryBlock& bytes)
{
    juce::String text;

    if (! decodePackText (bytes, text) || ! isJsonNestingWithin (text, maxPackManifestNesting)
        || hasEmptyPropertyName (text))
        return {};

    return juce::JSON::parse (text);
}

#include "PackDocuments.h"

bool decodePackText (const juce::MemoryBlock& bytes, juce::String& text)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    if (size > 0 && ! juce::CharPointer_UTF8::isValidString (data, size))
        return false;

    text = juce::String::fromUTF8 (data, size);
    return true;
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
            while (! p.isEmpty() && *p != c)
            {
                if (*p == '\\')
                {
                    ++p;

                    if (p.isEmpty())
                        break;
                }

                ++p;
            }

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

juce::var parsePackManifest (const juce::MemoryBlock& bytes)
{
    juce::String text;

    if (! decodePackText (bytes, text) || ! isJsonNestingWithin (text, maxPackManifestNesting))
        return {};

    return juce::JSON::parse (text);
}

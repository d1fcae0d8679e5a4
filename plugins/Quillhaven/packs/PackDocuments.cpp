#include "PackDocuments.h"

#include <cstring>

namespace
{
using TextPointer = juce::String::CharPointerType;

bool isSpace (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace (c);
}

// The characters JUCE's XML parser takes into tag and attribute names: ASCII
// letters, digits and "_-:.", nothing from U+0080 to U+009F, and letters and digits
// above that.
bool isXmlNameChar (juce::juce_wchar c)
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';

    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

bool startsWith (TextPointer p, const char* prefix)
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

// Moves p just past the next occurrence of terminator; false when there is none.
bool skipPast (TextPointer& p, const char* terminator)
{
    const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + (int) std::strlen (terminator);
    return true;
}

// p stands on "&". Accepts "&name;", "&#digits;" and "&#xhex;" within the lengths
// JUCE's parser reads, and moves past the ";". Anything else is refused, because
// the parser's recovery from a malformed reference skips text unpredictably.
bool skipEntity (TextPointer& p)
{
    ++p;

    if (*p == '#')
    {
        ++p;
        const bool isHex = (*p == 'x' || *p == 'X');

        if (isHex)
            ++p;

        int digits = 0;

        while (isHex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9'))
        {
            ++p;
            ++digits;
        }

        if (digits == 0 || digits > (isHex ? 8 : 12) || *p != ';')
            return false;

        ++p;
        return true;
    }

    int nameLength = 0;

    while (isXmlNameChar (*p))
    {
        ++p;
        ++nameLength;
    }

    if (nameLength == 0 || *p != ';')
        return false;

    ++p;
    return true;
}

void skipSpace (TextPointer& p)
{
    while (isSpace (*p))
        ++p;
}
} // namespace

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

bool isPlainXmlWithin (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    int depth = 0;

    for (;;)
    {
        const auto c = *p;

        if (c == 0)
            return false; // no root element, or one that never closes

        if (c != '<')
        {
            if (depth == 0)
            {
                if (! isSpace (c))
                    return false; // text before the root element
                ++p;
            }
            else if (c == '&')
            {
                if (! skipEntity (p))
                    return false;
            }
            else
            {
                ++p;
            }

            continue;
        }

        if (startsWith (p, "<!--"))
        {
            p += 4;
            if (! skipPast (p, "-->"))
                return false;
            continue;
        }

        if (startsWith (p, "<?"))
        {
            p += 2;
            if (! skipPast (p, "?>"))
                return false;
            continue;
        }

        if (depth > 0 && startsWith (p, "<![CDATA["))
        {
            p += 9;
            if (! skipPast (p, "]]>"))
                return false;
            continue;
        }

        if (p[1] == '/')
        {
            if (depth == 0 || ! skipPast (p, ">"))
                return false;

            // The parser reads the root element and ignores whatever follows it.
            if (--depth == 0)
                return true;

            continue;
        }

        // A start tag, its name directly after the "<". "<!DOCTYPE" and every other
        // "<!" form end up here and are refused.
        ++p;

        if (! isXmlNameChar (*p))
            return false;

        while (isXmlNameChar (*p))
            ++p;

        if (++depth > maxDepth)
            return false;

        for (;;)
        {
            skipSpace (p);

            if (*p == '/' && p[1] == '>')
            {
                p += 2;

                if (--depth == 0)
                    return true;

                break;
            }

            if (*p == '>')
            {
                ++p;
                break;
            }

            if (! isXmlNameChar (*p))
                return false;

            while (isXmlNameChar (*p))
                ++p;

            skipSpace (p);

            if (*p != '=')
                return false;

            ++p;
            skipSpace (p);

            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            ++p;

            while (*p != quote)
            {
                if (*p == 0)
                    return false;

                if (*p == '&')
                {
                    if (! skipEntity (p))
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }
}

juce::var parsePackManifest (const juce::MemoryBlock& bytes)
{
    juce::String text;

    if (! decodePackText (bytes, text) || ! isJsonNestingWithin (text, maxPackDocumentNesting))
        return {};

    return juce::JSON::parse (text);
}

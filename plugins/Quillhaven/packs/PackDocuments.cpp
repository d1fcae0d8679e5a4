#include "PackDocuments.h"

#include "presets/FactoryLibrary.h"

#include <vector>

namespace
{
// Entries are read in pieces of this size, so a capped read overshoots its cap by
// less than one piece before it stops.
constexpr int readPieceBytes = 8192;

// The category that only the factory's own blank preset carries.
const char* const initCategory = "Init";

juce::String vocabularyForm (const juce::StringArray& vocabulary, const juce::String& text)
{
    return vocabulary[vocabulary.indexOf (text, true)];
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

bool readEntryCapped (juce::InputStream& stream, juce::int64 cap, juce::MemoryBlock& destination)
{
    char piece[readPieceBytes];

    for (;;)
    {
        const auto got = stream.read (piece, readPieceBytes);

        if (got <= 0)
            return true;

        if ((juce::int64) destination.getSize() + got > cap)
            return false;

        destination.append (piece, (size_t) got);
    }
}

juce::String packCategoryForm (const juce::String& category)
{
    const auto form = vocabularyForm (getFactoryLibrary().vocabularyCategories, category);
    return form.equalsIgnoreCase (initCategory) ? juce::String() : form;
}

juce::String packTagForm (const juce::String& tag)
{
    return vocabularyForm (getFactoryLibrary().tags, tag);
}

int compareFilesByName (const juce::File& first, const juce::File& second)
{
    return first.getFileNameWithoutExtension().compareNatural (second.getFileNameWithoutExtension(), false);
}

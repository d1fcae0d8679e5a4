#include "packs/PackDocuments.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}
} // namespace

TEST (PackDocuments, JsonNestingIsCountedOutsideStringsOnly)
{
    const std::pair<juce::String, bool> cases[] = {
        { "{}", true },
        { "{ \"presets\": { \"Pad\": { \"tags\": [\"DARK\"] } } }", true },
        { repeated ("[", 32) + repeated ("]", 32), true },
        { repeated ("[", 33) + repeated ("]", 33), false },
        // Brackets inside strings, also behind escaped quotes, are text.
        { "{ \"about\": \"" + repeated ("[", 100) + "\" }", true },
        { "{ \"about\": \"\\\"" + repeated ("{", 100) + "\" }", true },
        { "['\"', " + repeated ("[", 40) + "]", false },
        // A closed value ends what the parser reads.
        { "[] " + repeated ("[", 100), true },
        { "", true },
    };

    for (const auto& [text, within] : cases)
        EXPECT_EQ (isJsonNestingWithin (text, 32), within) << text.substring (0, 80);
}

TEST (PackDocuments, ManifestBytesMustBeUtf8Json)
{
    const auto bytes = [] (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); };

    EXPECT_TRUE (parsePackManifest (bytes ("{ \"name\": \"Caf\xc3\xa9\" }")).getDynamicObject() != nullptr);
    EXPECT_EQ (parsePackManifest (bytes ("{ \"name\": \"Caf\xc3\xa9\" }"))["name"].toString(), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_TRUE (parsePackManifest (bytes ("{ \"name\": \"Caf\xe9\" }")).isVoid());
    EXPECT_TRUE (parsePackManifest (bytes ("not json")).isVoid());
    EXPECT_TRUE (parsePackManifest ({}).isVoid());
}

TEST (PackDocuments, AMemberNamedNothingRefusesTheManifest)
{
    const std::pair<const char*, bool> cases[] = {
        { "{ \"\": 1 }", true },
        { "{ \"name\": \"x\",\n  \"\" : [] }", true },
        // As a producer's damaged manifest had it: a name cut short before its colon.
        { "{ \"presets\": [ { \"name\": \"Low One\", \"\"Ltegory\": \"Bass\" } ] }", true },
        // Empty strings as values, inside strings or in arrays are no names.
        { "{ \"about\": \"\" }", false },
        { "{ \"tags\": [ \"\", \"\" ] }", false },
        { "{ \"about\": \"{ \\\"\\\": 1 }\" }", false },
        { "[ \"\", { \"a\": [ \"\" ] } ]", false },
        // What follows the one value the parser reads is never parsed.
        { "{ \"a\": 1 } { \"\": 1 }", false },
    };

    for (const auto& [text, empty] : cases)
    {
        EXPECT_EQ (hasEmptyPropertyName (text), empty) << text;

        if (empty)
        {
            EXPECT_TRUE (parsePackManifest (juce::MemoryBlock (text, std::strlen (text))).isVoid()) << text;
        }
    }
}

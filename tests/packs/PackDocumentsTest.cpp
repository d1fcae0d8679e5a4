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

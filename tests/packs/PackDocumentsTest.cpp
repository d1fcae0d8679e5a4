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

TEST (PackDocuments, XmlIsAcceptedOnlyWhenPlainAndShallow)
{
    const std::pair<juce::String, bool> cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<STATE a=\"1\">\r\n  <PARAM id=\"x\" value=\"0.5\"/>\r\n</STATE>\r\n", true },
        { "<!-- note --><STATE><MEMORY s1_t2=\"0.1 0.2\"/><![CDATA[<a><a>]]>&amp;&#65;&#x42;&custom;</STATE> trailing", true },
        { "<STATE/>", true },
        { "<state x='&lt;/&gt;'></state>", true },
        { "<STATE>" + repeated ("<a>", 31) + repeated ("</a>", 31) + "</STATE>", true },
        { "<STATE>" + repeated ("<a>", 32) + repeated ("</a>", 32) + "</STATE>", false },
        // Markup inside quoted values neither opens nor closes anything...
        { "<STATE v=\"" + repeated ("<a>", 100) + "\"/>", true },
        // ...and cannot hide real nesting from the count.
        { "<STATE>" + repeated ("<c x=\"/>\">", 40) + "</STATE>", false },
        // Forms the walk cannot follow exactly as the parser would are refused.
        { "<!DOCTYPE STATE [<!ENTITY e \"<a/>\">]><STATE>&e;</STATE>", false },
        { "<STATE><a b\"" + repeated ("<c>", 40) + "\"/></STATE>", false },
        { "<STATE><a b=c/></STATE>", false },
        { "<STATE>& x;</STATE>", false },
        { "<STATE>&#xZ;</STATE>", false },
        { "<STATE>< a/></STATE>", false },
        { "<STATE><!-- never closed </STATE>", false },
        { "text first <STATE/>", false },
        { "<STATE><PARAM></STATE", false },
        { "", false },
    };

    for (const auto& [text, accepted] : cases)
        EXPECT_EQ (isPlainXmlWithin (text, 32), accepted) << text.substring (0, 80);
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

#include "OutsideXml.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <string>

namespace
{
    bool accepts (const juce::String& text)
    {
        return outsidexml::isAcceptable (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::String nested (int depth, const juce::String& open = "<a>", const juce::String& close = "</a>")
    {
        return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
    }
}

TEST (OutsideXml, AcceptsWhatOurOwnWriterProduces)
{
    juce::XmlElement state ("STATE");
    auto* param = state.createNewChildElement ("PARAM");
    param->setAttribute ("id", "s1_k1");
    param->setAttribute ("value", 0.5);
    state.createNewChildElement ("MEMORY")->setAttribute ("s1_t1", "0.000000 0.500000");
    state.setAttribute ("userPreset", "a <b> & \"c\" 'd'");

    EXPECT_TRUE (accepts (state.toString()));
    EXPECT_TRUE (accepts (state.toString (juce::XmlElement::TextFormat().singleLine())));
    EXPECT_TRUE (accepts ("<?xml version=\"1.0\"?>\n<!-- c --><STATE a='1'><![CDATA[<x>]]>text<b/></STATE>"));
}

TEST (OutsideXml, RefusesDeepNestingHugeTextsAndAnythingButPlainXml)
{
    EXPECT_TRUE (accepts (nested (outsidexml::kMaxDepth)));
    EXPECT_FALSE (accepts (nested (outsidexml::kMaxDepth + 1)));
    EXPECT_FALSE (accepts (nested (100000)));

    // Tricks that hide a start tag from a naive count.
    EXPECT_FALSE (accepts (nested (100, "<a x=\"/>\">")));
    EXPECT_FALSE (accepts ("<a \"x>" + nested (100)));
    EXPECT_FALSE (accepts ("<a x=1>" + nested (100)));
    EXPECT_FALSE (accepts ("<!DOCTYPE a [<!ENTITY e \"<b>\">]><a>&e;</a>"));
    EXPECT_FALSE (accepts ("< a></a>"));

    // References that the parser reads on to a distant ";", past the closing tags.
    EXPECT_FALSE (accepts ("<r>" + juce::String::repeatedString ("<a>&z </a>;", 100) + "</r>"));
    EXPECT_FALSE (accepts ("<r>" + juce::String::repeatedString ("<a x=\"&z\"></a>;", 100) + "</r>"));
    EXPECT_FALSE (accepts ("<a>&#;</a>"));
    EXPECT_FALSE (accepts ("<a>&#x123456789;</a>"));
    EXPECT_TRUE (accepts ("<a b='&amp;&#10;&#x1F600;'>&lt;&custom;&#1234567890;</a>"));

    EXPECT_FALSE (accepts ({}));
    EXPECT_FALSE (accepts ("not xml"));
    EXPECT_FALSE (accepts ("<a>"));

    juce::String huge ("<a>");
    huge << juce::String::repeatedString ("x", (int) outsidexml::kMaxBytes) << "</a>";
    EXPECT_FALSE (accepts (huge));
}

TEST (OutsideXml, BinaryBlocksAreReadLikeTheFrameworksButScreened)
{
    juce::XmlElement state ("STATE");
    state.setAttribute ("program", 3);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    auto parsed = outsidexml::parseBinaryBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getIntAttribute ("program"), 3);

    EXPECT_EQ (outsidexml::parseBinaryBlock (block.getData(), 8), nullptr);
    EXPECT_EQ (outsidexml::parseBinaryBlock (nullptr, 100), nullptr);

    juce::MemoryBlock deep;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (nested (outsidexml::kMaxDepth)), deep);
    EXPECT_NE (outsidexml::parseBinaryBlock (deep.getData(), (int) deep.getSize()), nullptr);

    // A block whose text nests too deep never reaches the parser.
    const auto text = nested (50000);
    juce::MemoryOutputStream crafted;
    crafted.writeInt (0x21324356);
    crafted.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    crafted << text;
    crafted.writeByte (0);
    EXPECT_EQ (outsidexml::parseBinaryBlock (crafted.getData(), (int) crafted.getDataSize()), nullptr);
}

TEST (OutsideXml, TextThatIsNotWholeUtf8IsRefused)
{
    // Raw bytes into a string as a host's chunk or a file's contents arrive, unchecked.
    const auto bytes = [] (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + std::strlen (text)));
    };

    const std::pair<const char*, bool> cases[] = {
        // Whole sequences of every length.
        { "<a b='Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9'/>", true },
        // The host chunk's text the fuzzer found: a lead byte whose continuation is
        // missing once carried the parser's cursor over the '>' and past the end.
        { "<S></\xd4>", false },
        { "<a>\xe2\x82</a>", false },
        { "<a/>\xf0\x9f\x8e", false },
        // Stray continuation bytes, bytes no sequence starts with, an over-long '<'
        // (the parser's '<', no tag to the scan), a surrogate, a code point past U+10FFFF.
        { "<a>\x80\xbf</a>", false },
        { "<a>\xff\xfe</a>", false },
        { "<a>\xc0\xbc" "b>\xc0\xbc/b></a>", false },
        { "<a>\xed\xa0\x80</a>", false },
        { "<a>\xf4\x90\x80\x80</a>", false },
    };

    for (const auto& [text, whole] : cases)
    {
        EXPECT_EQ (outsidexml::isAcceptable (text, std::strlen (text)), whole) << text;
        EXPECT_EQ (outsidexml::parse (bytes (text)) != nullptr, whole) << text;
    }

    // The chunk itself, as the host would hand it over.
    const juce::uint8 chunk[] { 0x56, 0x43, 0x32, 0x21, 8, 0, 0, 0, '<', 'S', '>', '<', '/', 0xd4, '>', 0 };
    EXPECT_EQ (outsidexml::parseBinaryBlock (chunk, (int) sizeof (chunk)), nullptr);
}

TEST (OutsideXml, NamesTheReasonForEachRefusal)
{
    using outsidexml::Refusal;
    const std::pair<juce::String, Refusal> cases[] = {
        { "<STATE><PARAM id=\"a\"/></STATE>", Refusal::none },
        { "<STATE>" + juce::String::repeatedString (" ", (int) outsidexml::kMaxBytes) + "</STATE>", Refusal::tooBig },
        { nested (outsidexml::kMaxDepth + 1), Refusal::nestedTooDeep },
        { "<!DOCTYPE STATE [<!ENTITY e \"x\">]><STATE>&e;</STATE>", Refusal::doctype },
        { "<?xml version=\"1.0\"?><!DOCTYPE STATE><STATE/>", Refusal::doctype },
        { "just words", Refusal::notXml },
        { "<STATE><PARAM id=\"a\"></STATE", Refusal::notXml },
        { "", Refusal::notXml },
    };

    for (const auto& [text, refusal] : cases)
    {
        EXPECT_EQ (outsidexml::screen (text.toRawUTF8(), text.getNumBytesAsUTF8()), refusal) << text.substring (0, 60);
        EXPECT_EQ (outsidexml::read (text).refusal, refusal) << text.substring (0, 60);
    }

    const char notUtf8[] = "<STATE a=\"\xc0\xbc\"/>";
    EXPECT_EQ (outsidexml::screen (notUtf8, std::strlen (notUtf8)), Refusal::notUtf8);

    // A state block: no magic number, a block cut short, a block whose text is no state.
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("STATE"), block);
    EXPECT_EQ (outsidexml::readBinaryBlock (block.getData(), (int) block.getSize()).refusal, Refusal::none);
    EXPECT_EQ (outsidexml::readBinaryBlock (block.getData(), (int) block.getSize() - 4).refusal, Refusal::cutShort);
    EXPECT_EQ (outsidexml::readBinaryBlock ("<STATE/>  ", 10).refusal, Refusal::notAState);
    EXPECT_EQ (outsidexml::readBinaryBlock (nullptr, 0).refusal, Refusal::notAState);

    for (const auto refusal : { Refusal::notRegularFile, Refusal::tooBig, Refusal::nestedTooDeep, Refusal::doctype,
                                Refusal::cutShort, Refusal::wrongRoot })
        EXPECT_TRUE (outsidexml::describe (refusal).isNotEmpty());
}

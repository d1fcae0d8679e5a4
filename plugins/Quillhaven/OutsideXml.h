#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML that comes from outside the program (the host's state chunk, preset files)
// is screened before JUCE's parser sees it: that parser recurses once per level of
// nesting, so a crafted document could exhaust the stack. Our own documents are two
// levels deep and a few tens of kilobytes.
namespace outsidexml
{
    constexpr size_t kMaxBytes = 4 * 1024 * 1024;
    constexpr int kMaxDepth = 16;

    // True when the text is within the size limit and is plain XML (declarations,
    // comments, CDATA, elements with quoted attributes, no DOCTYPE) nesting no deeper
    // than kMaxDepth, written in well-formed UTF-8 (shortest forms, no surrogates).
    bool isAcceptable (const char* utf8, size_t numBytes);

    // The screened text parsed, or null when it was refused or does not parse.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // A file's contents screened and parsed; files larger than the limit are never
    // read. The text may be UTF-8 or UTF-16 and may start with a byte order mark.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    // The framework's binary state block (magic number, text length, XML text) read
    // back as juce::AudioProcessor::getXmlFromBinary reads it, but screened first.
    std::unique_ptr<juce::XmlElement> parseBinaryBlock (const void* data, int sizeInBytes);
}

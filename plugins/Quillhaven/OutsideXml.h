#pragma once

#include "files/RegularFileReader.h"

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

    // The largest binary state block: the magic number, the text length, the text
    // and its terminating zero.
    constexpr size_t kMaxBinaryBlockBytes = kMaxBytes + 9;

    // Why a document was not taken, as the user is told it.
    enum class Refusal
    {
        none,
        notFound,         // the file
        notRegularFile,   // a folder, a pipe, a device or a link to one
        tooBig,           // over kMaxBytes (kMaxBinaryBlockBytes for a state block)
        cannotRead,
        notUtf8,
        nestedTooDeep,    // deeper than kMaxDepth
        doctype,          // a document type declaration, which may declare entities
        notXml,
        cutShort,         // a state block whose text ends before its length says
        notAState,        // no state block at all (no magic number, no length)
        wrongRoot         // XML, but not a saved state tree (decided by its reader)
    };

    // A short phrase for the refusal ("not a regular file", "nested too deep"); empty
    // for none.
    juce::String describe (Refusal refusal);

    // The refusal of a file that could not be read.
    Refusal refusalOf (FileRefusal refusal);

    // Refusal::none when the text is within the size limit and is plain XML
    // (declarations, comments, CDATA, elements with quoted attributes, no DOCTYPE)
    // nesting no deeper than kMaxDepth, written in well-formed UTF-8 (shortest forms,
    // no surrogates); otherwise the first fault found.
    Refusal screen (const char* utf8, size_t numBytes);
    bool isAcceptable (const char* utf8, size_t numBytes);

    // A parsed document, or the reason there is none.
    struct Document
    {
        std::unique_ptr<juce::XmlElement> root;
        Refusal refusal = Refusal::none;
    };

    // The screened text parsed.
    Document read (const juce::String& text);

    // A file's contents screened and parsed. Only a regular file is read, and no more
    // of it than the limit. The text may be UTF-8 or UTF-16 and may start with a byte
    // order mark.
    Document readFile (const juce::File& file);

    // The framework's binary state block (magic number, text length, XML text) read
    // back as juce::AudioProcessor::getXmlFromBinary reads it, but screened first.
    Document readBinaryBlock (const void* data, int sizeInBytes);

    // The same, null when refused.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
    std::unique_ptr<juce::XmlElement> parseBinaryBlock (const void* data, int sizeInBytes);
}

#include "OutsideXml.h"

#include <cstring>

namespace outsidexml
{
    namespace
    {
        constexpr uint32_t kBinaryXmlMagic = 0x21324356;

        // A bounded cursor over the text. Every scan checks the end, so an unterminated
        // construct simply ends the scan.
        struct Cursor
        {
            const char* p;
            const char* end;

            bool atEnd() const { return p >= end; }
            char peek (size_t ahead = 0) const { return (size_t) (end - p) > ahead ? p[ahead] : '\0'; }

            bool startsWith (const char* text) const
            {
                const auto length = std::strlen (text);
                return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
            }

            // Moves past the next occurrence of text; false when there is none.
            bool skipPast (const char* text)
            {
                const auto length = std::strlen (text);

                for (; (size_t) (end - p) >= length; ++p)
                    if (std::memcmp (p, text, length) == 0)
                    {
                        p += length;
                        return true;
                    }

                p = end;
                return false;
            }

            void skipSpace()
            {
                while (! atEnd() && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
                    ++p;
            }
        };

        // The length of the well-formed UTF-8 sequence at p (shortest form, no
        // surrogates, nothing past U+10FFFF), or 0 when p begins none.
        int wholeSequenceLength (const unsigned char* p, const unsigned char* end)
        {
            const auto lead = p[0];

            if (lead < 0x80)
                return 1;

            int length = 0;
            unsigned char secondLow = 0x80, secondHigh = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)
            {
                length = 2;
            }
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                length = 3;
                secondLow = lead == 0xe0 ? 0xa0 : 0x80;    // shorter forms are spelt shorter
                secondHigh = lead == 0xed ? 0x9f : 0xbf;   // surrogates are no characters
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                length = 4;
                secondLow = lead == 0xf0 ? 0x90 : 0x80;
                secondHigh = lead == 0xf4 ? 0x8f : 0xbf;   // U+10FFFF is the last
            }
            else
            {
                return 0;
            }

            if (end - p < length || p[1] < secondLow || p[1] > secondHigh)
                return 0;

            for (int i = 2; i < length; ++i)
                if ((p[i] & 0xc0) != 0x80)
                    return 0;

            return length;
        }

        // JUCE's parser takes a lead byte's continuation bytes on trust and steps over
        // whatever follows it (a closing '>' or the final zero, and on past the end of
        // the text), and it decodes an over-long form of '<' as '<', which this scan,
        // reading bytes, would not count. Text made of whole sequences reads the same
        // to both.
        bool isWholeUtf8 (const char* text, const char* end)
        {
            const auto* p = reinterpret_cast<const unsigned char*> (text);
            const auto* last = reinterpret_cast<const unsigned char*> (end);

            while (p < last)
            {
                const auto length = wholeSequenceLength (p, last);

                if (length == 0)
                    return false;

                p += length;
            }

            return true;
        }

        bool isNameChar (char c)
        {
            const auto u = (unsigned char) c;
            return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                   || u == '_' || u == '-' || u == ':' || u == '.' || u >= 0x80;
        }

        bool skipName (Cursor& in)
        {
            const auto* start = in.p;

            while (! in.atEnd() && isNameChar (*in.p))
                ++in.p;

            return in.p != start;
        }

        // After a "&": a name, "#" and decimal digits, or "#x" and hexadecimal digits,
        // then ";". The parser reads any other form of reference on to the next ";"
        // wherever that is, past quotes and tags (so past closing tags the scan would
        // count), so every other form is refused.
        bool skipReference (Cursor& in)
        {
            ++in.p;

            if (in.peek() == '#')
            {
                ++in.p;
                const bool isHex = in.peek() == 'x' || in.peek() == 'X';

                if (isHex)
                    ++in.p;

                int digits = 0;

                while (! in.atEnd()
                       && (isHex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *in.p) >= 0
                                 : (*in.p >= '0' && *in.p <= '9')))
                {
                    ++in.p;
                    ++digits;
                }

                // The parser's own limits on the digits of a character reference.
                if (digits == 0 || digits > (isHex ? 8 : 12))
                    return false;
            }
            else if (! skipName (in))
            {
                return false;
            }

            if (in.peek() != ';')
                return false;

            ++in.p;
            return true;
        }

        // Comments and processing instructions, wherever white space may stand.
        bool skipMisc (Cursor& in)
        {
            for (;;)
            {
                in.skipSpace();

                if (in.startsWith ("<!--"))
                {
                    in.p += 4;

                    if (! in.skipPast ("-->"))
                        return false;
                }
                else if (in.startsWith ("<?"))
                {
                    in.p += 2;

                    if (! in.skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        // After the "<" of a start tag: the name and the attributes up to ">" or "/>".
        // Sets selfClosing; false when the tag is not plain.
        bool scanStartTag (Cursor& in, bool& selfClosing)
        {
            if (! skipName (in))
                return false;

            for (;;)
            {
                const bool hadSpace = in.peek() == ' ' || in.peek() == '\t' || in.peek() == '\r' || in.peek() == '\n';
                in.skipSpace();

                if (in.startsWith ("/>"))
                {
                    in.p += 2;
                    selfClosing = true;
                    return true;
                }

                if (in.peek() == '>')
                {
                    ++in.p;
                    selfClosing = false;
                    return true;
                }

                if (! hadSpace || ! skipName (in))
                    return false;

                in.skipSpace();

                if (in.peek() != '=')
                    return false;

                ++in.p;
                in.skipSpace();
                const char quote = in.peek();

                if (quote != '"' && quote != '\'')
                    return false;

                ++in.p;

                while (! in.atEnd() && *in.p != quote)
                {
                    if (*in.p == '<')
                        return false;

                    if (*in.p == '&')
                    {
                        if (! skipReference (in))
                            return false;
                    }
                    else
                    {
                        ++in.p;
                    }
                }

                if (in.atEnd())
                    return false;

                ++in.p;
            }
        }
    }

    Refusal screen (const char* utf8, size_t numBytes)
    {
        if (utf8 == nullptr)
            return Refusal::notXml;

        if (numBytes > kMaxBytes)
            return Refusal::tooBig;

        // The parser stops at a zero byte; so does the scan.
        Cursor in { utf8, utf8 + ::strnlen (utf8, numBytes) };

        if (! isWholeUtf8 (in.p, in.end))
            return Refusal::notUtf8;

        if (! skipMisc (in) || in.peek() != '<')
            return Refusal::notXml;

        int depth = 0;

        for (;;)
        {
            if (in.atEnd())
                return Refusal::notXml;

            if (in.startsWith ("<!DOCTYPE"))
                return Refusal::doctype;

            if (in.startsWith ("<!--"))
            {
                in.p += 4;

                if (! in.skipPast ("-->"))
                    return Refusal::notXml;
            }
            else if (in.startsWith ("<![CDATA["))
            {
                in.p += 9;

                if (depth == 0 || ! in.skipPast ("]]>"))
                    return Refusal::notXml;
            }
            else if (in.startsWith ("<?"))
            {
                // Processing instructions belong before the root: JUCE's parser never
                // gets out of one inside an element, and JUCE writes none there.
                if (depth > 0)
                    return Refusal::notXml;

                in.p += 2;

                if (! in.skipPast ("?>"))
                    return Refusal::notXml;
            }
            else if (in.startsWith ("</"))
            {
                in.p += 2;

                if (depth == 0 || ! in.skipPast (">"))
                    return Refusal::notXml;

                if (--depth == 0)
                    return Refusal::none;
            }
            else if (in.peek() == '<')
            {
                ++in.p;
                bool selfClosing = false;

                if (! scanStartTag (in, selfClosing))
                    return Refusal::notXml;

                if (! selfClosing && ++depth > kMaxDepth)
                    return Refusal::nestedTooDeep;

                if (depth == 0)
                    return Refusal::none;
            }
            else
            {
                // Character data between tags. (Any "<!" but a DOCTYPE, a comment or
                // CDATA is refused by the start tag's name check above.)
                if (depth == 0)
                    return Refusal::notXml;

                while (! in.atEnd() && *in.p != '<')
                {
                    if (*in.p == '&')
                    {
                        if (! skipReference (in))
                            return Refusal::notXml;
                    }
                    else
                    {
                        ++in.p;
                    }
                }
            }
        }
    }

    bool isAcceptable (const char* utf8, size_t numBytes)
    {
        return screen (utf8, numBytes) == Refusal::none;
    }

    juce::String describe (Refusal refusal)
    {
        switch (refusal)
        {
            case Refusal::none:           return {};
            case Refusal::notFound:       return "not found";
            case Refusal::notRegularFile: return "not a regular file";
            case Refusal::tooBig:         return "too big (over " + juce::String ((int) (kMaxBytes >> 20)) + " MiB)";
            case Refusal::cannotRead:     return "cannot be read";
            case Refusal::notUtf8:        return "not UTF-8 text";
            case Refusal::nestedTooDeep:  return "nested deeper than " + juce::String (kMaxDepth) + " levels";
            case Refusal::doctype:        return "holds a DOCTYPE";
            case Refusal::notXml:         return "not XML";
            case Refusal::cutShort:       return "cut short";
            case Refusal::notAState:      return "not a saved state";
            case Refusal::wrongRoot:      return "XML, but not a saved state (its root is not STATE)";
        }

        return {};
    }

    Refusal refusalOf (FileRefusal refusal)
    {
        switch (refusal)
        {
            case FileRefusal::none:           return Refusal::none;
            case FileRefusal::notFound:       return Refusal::notFound;
            case FileRefusal::notRegularFile: return Refusal::notRegularFile;
            case FileRefusal::tooBig:         return Refusal::tooBig;
            case FileRefusal::cannotRead:     return Refusal::cannotRead;
        }

        return Refusal::cannotRead;
    }

    Document read (const juce::String& text)
    {
        // The bytes up to the first zero, where the parser stops: the string's own count
        // of its bytes decodes them, and so miscounts bytes that are no UTF-8.
        const auto* utf8 = text.toRawUTF8();
        Document document;
        document.refusal = screen (utf8, std::strlen (utf8));

        if (document.refusal != Refusal::none)
            return document;

        document.root = juce::parseXML (text);

        if (document.root == nullptr)
            document.refusal = Refusal::notXml;

        return document;
    }

    Document readFile (const juce::File& file)
    {
        juce::MemoryBlock contents;

        if (const auto refusal = readRegularFile (file, kMaxBytes, contents); refusal != FileRefusal::none)
            return { nullptr, refusalOf (refusal) };

        return read (juce::String::createStringFromData (contents.getData(), (int) contents.getSize()));
    }

    Document readBinaryBlock (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return { nullptr, Refusal::notAState };

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != kBinaryXmlMagic)
            return { nullptr, Refusal::notAState };

        const auto stringLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (stringLength <= 0)
            return { nullptr, Refusal::notAState };

        // Decoded as JUCE's own reader decodes it, bytes that are not UTF-8 included; a
        // host's chunk is outside input, so they are no programming error to assert on.
        const auto* text = bytes + 8;
        auto document = read (juce::String (juce::CharPointer_UTF8 (text),
                                            juce::CharPointer_UTF8 (text + juce::jmin (sizeInBytes - 8, stringLength))));

        // The text is parsed as far as the block holds it, as the framework does; when
        // that is not a document and the length promised more, the block was cut short.
        if (document.root == nullptr && stringLength > sizeInBytes - 8)
            document.refusal = Refusal::cutShort;

        return document;
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text) { return read (text).root; }
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file) { return readFile (file).root; }
    std::unique_ptr<juce::XmlElement> parseBinaryBlock (const void* data, int sizeInBytes) { return readBinaryBlock (data, sizeInBytes).root; }
}

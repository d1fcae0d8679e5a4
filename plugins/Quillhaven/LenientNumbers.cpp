/*
 * Each reader walks a character pointer past leading space and stops at the first character that
 * does not fit. Integers are accumulated digit by digit, while reals are first copied into a
 * string of accepted characters and converted from there. Callers cannot tell a text without a
 * number from a real zero.
 */
#include "LenientNumbers.h"

#include <cmath>
#include <limits>

namespace lenient
{
    namespace
    {
        // ASCII digits only, which the subtraction of '0' in readInt relies on.
        bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

        // The result points into the caller's text, so it is valid only as long as that text is.
        juce::String::CharPointerType skipSpace (juce::StringRef text)
        {
            auto p = text.text;
            p.incrementToEndOfWhitespace();
            return p;
        }
    }

    int readInt (juce::StringRef text)
    {
        auto p = skipSpace (text);
        bool negative = false;

        if (*p == '-' || *p == '+')
            negative = p.getAndAdvance() == '-';

        int64_t value = 0;
        constexpr int64_t limit = (int64_t) std::numeric_limits<int>::max() + 1;

        while (isDigit (*p))
        {
            // Capping at 2147483648 on each step keeps the int64 from overflowing however many
            // digits follow. The cap is one above the int maximum so that "-2147483648" still
            // reads exactly.
            value = std::min (value * 10 + (int64_t) (p.getAndAdvance() - '0'), limit);
        }

        if (negative)
            value = -value;

        return (int) juce::jlimit ((int64_t) std::numeric_limits<int>::min(),
                                   (int64_t) std::numeric_limits<int>::max(), value);
    }

    constexpr int kMaxExponentDigits = 5;

    double readReal (juce::StringRef text)
    {
        auto p = skipSpace (text);

        // Copy out the longest prefix that is a plain decimal number, then let JUCE's
        // locale-independent reader convert exactly that.
        juce::String number;
        auto take = [&] { number += juce::String::charToString (p.getAndAdvance()); };

        if (*p == '-' || *p == '+')
            take();

        int mantissaDigits = 0;

        while (isDigit (*p)) { take(); ++mantissaDigits; }

        if (*p == '.')
        {
            auto afterPoint = p + 1;

            // Accepts "5." and ".5"; a lone "." is left alone and ends as 0.
            if (isDigit (*afterPoint) || mantissaDigits > 0)
            {
                take();

                while (isDigit (*p)) { take(); ++mantissaDigits; }
            }
        }

        if (mantissaDigits == 0)
            return 0.0;

        if (*p == 'e' || *p == 'E')
        {
            // Looks ahead before taking the "e", so "2em" or "2e+" reads as 2.
            auto q = p + 1;

            if (*q == '-' || *q == '+')
                ++q;

            if (isDigit (*q))
            {
                take();

                if (*p == '-' || *p == '+')
                    take();

                // JUCE's reader keeps the exponent in an int, which overflows past nine
                // digits; an exponent of more than five digits is far outside a double's
                // range whatever it is, so it is read as 99999.
                while (*p == '0' && isDigit (*(p + 1)))
                    ++p;

                int exponentDigits = 0;

                for (auto digit = p; isDigit (*digit); ++digit)
                    ++exponentDigits;

                if (exponentDigits > kMaxExponentDigits)
                {
                    number << "99999";

                    // Steps over the replaced digits, so the copy loop below adds nothing after
                    // 99999.
                    while (isDigit (*p))
                        ++p;
                }

                while (isDigit (*p))
                    take();
            }
        }

        // readDoubleValue advances the pointer it is given, so it needs a named variable.
        auto start = number.getCharPointer();
        return juce::CharacterFunctions::readDoubleValue (start);
    }

    double readFiniteReal (juce::StringRef text)
    {
        const double value = readReal (text);
        return std::isfinite (value) ? value : 0.0;
    }
}

/*
 * Runs a table of texts through the integer, real and finite-real readers and checks that each
 * takes the number at the front, ignores what follows it and gives zero when no number starts the
 * text. A second test covers exponents too large for a double.
 */
#include "LenientNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (LenientNumbers, ReadTheLeadingNumberAndIgnoreTheRest)
{
    struct Case { const char* text; int integer; double real; };

    // The integer reader stops at the point or the exponent, so 1e3 is 1 there but 1000 as a real,
    // and integers that are too large clamp to the limits of int.
    const Case cases[] = {
        { "12", 12, 12.0 },
        { "-3", -3, -3.0 },
        { "+4", 4, 4.0 },
        { "7x", 7, 7.0 },
        { "4.0", 4, 4.0 },
        { "0.35", 0, 0.35 },
        { "-.5", 0, -0.5 },
        { "5.", 5, 5.0 },
        { "1e3", 1, 1000.0 },
        { "2.5e-1z", 2, 0.25 },
        { "3e", 3, 3.0 },
        { "3e+", 3, 3.0 },
        { "  42", 42, 42.0 },
        { "", 0, 0.0 },
        { "x1", 0, 0.0 },
        { "-", 0, 0.0 },
        { ".", 0, 0.0 },
        { "nan", 0, 0.0 },
        { "inf", 0, 0.0 },
        { "-infinity", 0, 0.0 },
        { "0x10", 0, 0.0 },
        { "99999999999999", 2147483647, 99999999999999.0 },
        { "-99999999999999", -2147483647 - 1, -99999999999999.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (lenient::readInt (c.text), c.integer);
        EXPECT_DOUBLE_EQ (lenient::readReal (c.text), c.real);
        EXPECT_DOUBLE_EQ (lenient::readFiniteReal (c.text), c.real);
    }
}

TEST (LenientNumbers, AnOverflowingExponentIsInfiniteButReadsAsZeroWhenFinitenessIsAsked)
{
    EXPECT_TRUE (std::isinf (lenient::readReal ("1e999")));
    EXPECT_EQ (lenient::readFiniteReal ("1e999"), 0.0);
    EXPECT_EQ (lenient::readFiniteReal ("-1e999"), 0.0);
    EXPECT_FALSE (std::isnan (lenient::readReal ("nan")));
}

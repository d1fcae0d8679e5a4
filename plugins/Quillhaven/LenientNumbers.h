#pragma once

#include <juce_core/juce_core.h>

// Numbers inside outside texts (preset commands, saved properties) are read
// leniently: the leading number of the text is used, the rest is ignored, and a
// text without a number reads as 0. Leading white space is skipped.
namespace lenient
{
    // An optional sign and decimal digits; saturates at the ends of the int range.
    int readInt (juce::StringRef text);

    // An optional sign, digits, a fraction and an exponent, as a decimal number. The
    // result may be infinite when the exponent overflows, never NaN. No "nan", "inf"
    // or hexadecimal forms.
    double readReal (juce::StringRef text);

    // readReal, with anything that is not finite read as 0.
    double readFiniteReal (juce::StringRef text);
}

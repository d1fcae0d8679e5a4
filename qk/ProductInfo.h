#pragma once

#include <juce_core/juce_core.h>

namespace qk
{
    // What a toolkit editor shows of the product it belongs to (title bar, logo badge,
    // About panel). The editor built on the toolkit passes it in: the toolkit names no
    // product, maker or version of its own.
    struct ProductInfo
    {
        juce::String name;
        juce::String maker;
        juce::String version;
        // The maker's web page, which the About panel's link opens.
        juce::String website;
    };
}

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace qk
{
    // Where the screen's pixel grid lies in a graphics' coordinates: a point that falls on
    // the corner of a whole screen pixel, read back finely from the clip's bounds (the
    // clip lies on whole pixels, and the framework tells nothing else of its grid). For
    // graphics that are scaled and moved but not turned; nothing when the clip is empty.
    std::optional<juce::Point<float>> pixelGridCorner (juce::Graphics& g);

    // A picture of screen pixels kept for some part of a paint: the transform from the
    // graphics' coordinates to the picture's pixels, whose pixels lie exactly on screen
    // pixels, for an area of the graphics seen through a graphics with the given pixel
    // scale and grid corner.
    struct ScreenPixels
    {
        // The pixels of area, counted from a whole screen pixel at or left of and above
        // its top-left corner.
        static ScreenPixels of (juce::Rectangle<float> area, float pixelScale, juce::Point<float> gridCorner);

        juce::AffineTransform toPixels;
        int width = 0, height = 0;
        // The area's top-left corner's place inside its first screen pixel, 0..1.
        juce::Point<float> phase;
    };
}

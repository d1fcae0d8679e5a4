#pragma once

#include <juce_graphics/juce_graphics.h>

// The fixed places of the face that the art's layout document does not carry, in design
// pixels of the 1280 x 840 face.
namespace facegeometry
{
    constexpr int designWidth = 1280;
    constexpr int designHeight = 840;

    inline juce::Rectangle<float> routesKey() { return { 16.0f, 56.0f, 236.0f, 28.0f }; }
    inline juce::Rectangle<float> routePanel() { return { 6.0f, 4.0f, 286.0f, 834.0f }; }
    inline juce::Rectangle<float> partsDrawer() { return { 6.0f, 6.0f, 286.0f, 828.0f }; }
    inline juce::Rectangle<float> presetDrawer() { return { 8.0f, 90.0f, 284.0f, 748.0f }; }
    inline juce::Rectangle<float> previousPresetKey() { return { 790.0f, 791.0f, 32.0f, 41.0f }; }
    inline juce::Rectangle<float> nextPresetKey() { return { 1089.0f, 791.0f, 32.0f, 41.0f }; }
    // The bin over the critter that a dragged plate is dropped into.
    inline juce::Rectangle<float> bin() { return { 45.0f, 355.0f, 150.0f, 150.0f }; }

    // A slot view reaches this far past its plate on every side (the plate's shadow and
    // glow), in design pixels.
    constexpr float slotMargin = 14.0f;
}

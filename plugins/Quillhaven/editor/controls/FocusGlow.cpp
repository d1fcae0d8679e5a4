#include "FocusGlow.h"

#include "editor/FacePalette.h"

namespace
{
    const juce::Colour& kHalo = FacePalette::halo;
    const juce::Colour kHaloEdge { 0xff1a140e };
    constexpr float kHaloAlpha = 0.12f;
    constexpr float kEdgeAlpha = 0.75f;
    // A control 40 pixels high draws the halo at its base width; taller ones widen it.
    constexpr float kUnitHeight = 40.0f;
    constexpr float kHaloWidth = 1.4f;
    constexpr float kEdgeWidth = 0.9f;
    constexpr float kRingInset = 1.5f;
}

void drawFocusGlow (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const float v = juce::jmax (1.0f, area.getHeight() / kUnitHeight);
    const auto ring = area.reduced (kRingInset);

    // Three translucent strokes stacked, widest first: the halo is strongest along the ring.
    g.setColour (kHalo.withAlpha (kHaloAlpha));
    for (int layer = 3; layer >= 1; --layer)
        g.drawRoundedRectangle (ring, cornerSize, (float) layer * kHaloWidth * v);

    g.setColour (kHaloEdge.withAlpha (kEdgeAlpha));
    g.drawRoundedRectangle (ring, cornerSize, kEdgeWidth * v);
}

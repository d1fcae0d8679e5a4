#pragma once

#include <juce_graphics/juce_graphics.h>

// The amber halo round the control that holds the keyboard focus. Drawn by the control
// itself, only while it has the focus; the corner size is in the control's pixels.
void drawFocusGlow (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

#pragma once

#include "qk/ArtStore.h"

#include <juce_graphics/juce_graphics.h>

// The bare bay under a slot's plate, as the face panel shows it: the panel art's piece
// under the plate (its design rectangle) drawn into an area of component pixels, with
// the bay's shading over it; unit is the area's pixels per design pixel. Nothing without
// panel art or for an empty area.
void paintBayPanel (juce::Graphics& g, const qk::ArtKit& kit, juce::Rectangle<float> plateRect,
                    juce::Rectangle<float> area, float unit);

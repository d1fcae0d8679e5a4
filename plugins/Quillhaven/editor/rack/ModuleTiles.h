#pragma once

#include "PartsDrawer.h"

#include "qk/ArtStore.h"

#include <juce_graphics/juce_graphics.h>

class MoonforgeEditor;

// The bare bay under a slot's plate, as the face panel shows it: the panel art's piece
// under the plate (its design rectangle) drawn into an area of component pixels, with
// the bay's shading over it; unit is the area's pixels per design pixel. Nothing without
// panel art or for an empty area.
void paintBayPanel (juce::Graphics& g, const qk::ArtKit& kit, juce::Rectangle<float> plateRect,
                    juce::Rectangle<float> area, float unit);

// A module tile for a slot's family, into an area of component pixels: the module's
// plate art with its knob caps at rest, the bare bay for the empty bay, or the family's
// blank plate darkened with the module's name on a cream tag; a module without sound
// carries a "NO SOUND YET" tag at its foot.
void paintModuleTile (juce::Graphics& g, MoonforgeEditor& editor, const PartsDrawer::PartEntry& entry, int slot,
                      juce::Rectangle<float> area);

// A cream tag with dark glyphs, as the drawer labels its tiles; u is the drawing's
// pixels per design pixel.
void paintTileTag (juce::Graphics& g, const qk::ArtKit& kit, juce::Rectangle<float> box, const juce::String& text, float u,
                   float drawScale);

// The "NO SOUND YET" tag's box in a tile: across the lower fifth.
juce::Rectangle<float> noSoundTagBox (juce::Rectangle<float> area, float u);

// The soft shadow under a lifted plate or tile: four rounded layers, each wider, lower
// and rounder; s is the editor scale.
void paintLiftedShadow (juce::Graphics& g, juce::Rectangle<float> area, float s);

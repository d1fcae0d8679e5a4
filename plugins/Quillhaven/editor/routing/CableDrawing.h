#pragma once

#include "qk/ArtStore.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The drawing of patch cables, plugs and jack nuts, shared by the cable layer and the
// socket card. s is the editor scale; drawScale the art kit's drawing scale, which picks
// the art's resolution.
namespace cabledraw
{
    // A sagging cable from a to b: one cubic curve whose arms hang down, leaning towards
    // the other end and turned by each end's fan angle, never below the floor's y.
    juce::Path cablePath (juce::Point<float> a, float fanA, juce::Point<float> b, float fanB, float s, float floorY);

    void drawCableShadow (juce::Graphics& g, const juce::Path& path, float s, float alpha);
    void drawCable (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float s, float alpha, bool highlight);
    // A cable hanging from its jack at a down to its unplugged end at b.
    void drawLooseCable (juce::Graphics& g, qk::ArtSet* cableEnd, juce::Point<float> a, juce::Point<float> b, float s,
                         juce::Colour colour, float alpha, float drawScale);

    // A hexagonal nut round a socket hole, from art or drawn.
    void drawJackNut (juce::Graphics& g, qk::ArtSet* nut, juce::Point<float> c, float r, float drawScale, float s);
    void drawNut (juce::Graphics& g, juce::Point<float> c, float r, float s);

    // A plug seen from above, with the cable's number when number > 0.
    void drawPlug (juce::Graphics& g, const qk::ArtKit& kit, juce::Point<float> c, float R, juce::Colour colour, int number,
                   bool highlight, float drawScale, float s);
    // One plug split into a segment per stacked cable, clockwise from twelve o'clock.
    void drawPlugStack (juce::Graphics& g, juce::Point<float> c, float R, const std::vector<juce::Colour>& colours,
                        int emphasised, bool highlight, float s);
}

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace qk { class EditorBase; }

// The shared pieces of the face's LCD panels: the bezel round a screen, dot-text labels
// and the keys under and above a screen. Stateless painters; s is the editor scale, and
// every length given with s is in design pixels.

// The bezel art round the area (or the drawn bezel where the art cannot cover it without
// stretching), the recessed LCD window inside the frame and the screen in it, which
// leaves bottomReserve design pixels of the window for keys. Returns the screen.
juce::Rectangle<float> drawMenuBezel (juce::Graphics& g, const qk::EditorBase& editor, juce::Rectangle<float> area,
                                      float frame, float bottomReserve, float s);

// The drawn bezel: a shadow, the body and the well.
void drawBezelFallback (juce::Graphics& g, juce::Rectangle<float> area, float s);

// One corner piece of the bezel art: the art pixels it takes and where it goes, in art
// pixels from the area's top-left corner.
struct BezelPiece
{
    juce::Rectangle<float> source;
    juce::Point<float> offset;
};

// The four corner pieces that cover an area of width x height art pixels from art of
// artWidth x artHeight: each takes its own corner of the art, never stretched; the left
// and top pieces are one art pixel larger, so that neighbours overlap.
std::array<BezelPiece, 4> menuBezelPieces (float width, float height, float artWidth, float artHeight);

// A dot-text label, with a soft glow when lit.
void drawLcdLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float cellSize,
                   juce::Justification justification, juce::Colour ink, bool lit, float minCellSize);

// A key of a screen's soft-key row.
void drawSoftKey (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float s, bool flagged,
                  bool enabled, bool hovered, bool pressed, bool lit);

// A lit key in a screen's header.
void drawHeaderKey (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float s, bool hovered,
                    bool pressed);

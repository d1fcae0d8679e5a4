#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's own inks, drawn over the art: the colours several views share, named
// once so a knob's ring, a socket's ring and the drawer's outline stay one amber.
// Views refer to them (a reference, not a copy: these are made at start-up in no
// set order with the views' own constants).
struct FacePalette
{
    static inline const juce::Colour ink      { 0xff1a1611 };  // discs, tracks and greyed steps
    static inline const juce::Colour amber    { 0xffffb347 };  // rings, arcs and the current part's outline
    static inline const juce::Colour cream    { 0xffeae0c8 };  // labels and key text
    static inline const juce::Colour brass    { 0xffffe9a8 };  // plate edges, socket rings, the routing edge
    static inline const juce::Colour halo     { 0xffffc46b };  // focus and hover glows
    static inline const juce::Colour hot      { 0xffff5a3c };  // the bin when a drop would remove
    static inline const juce::Colour cardFace { 0xff2a2520 };  // cards and LCD bodies
    static inline const juce::Colour cardRim  { 0xff7a6e5e };
    static inline const juce::Colour well     { 0xff15120f };  // holes and wells
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

class MoonforgeEditor;

// A dimming layer over the whole face: the drag veil (mode 0) while a plate, a part or a
// cable is dragged, which lets every click through and leaves holes over what can take
// the dragged thing, and the zoom veil (mode 1) under a zoomed slot, which a click
// closes.
class Veil : public juce::Component
{
public:
    static constexpr int dragMode = 0;
    static constexpr int zoomMode = 1;

    Veil (MoonforgeEditor& editor, int mode);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    MoonforgeEditor& editor;
    const int mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Veil)
};

// Paints a veil in the editor's coordinates: the zoom veil's even dimming, or the drag
// veil with its holes.
void paintVeil (juce::Graphics& g, MoonforgeEditor& editor, bool zoomVeil);

// A socket a dragged cable may reach, in the editor's component pixels: its centre and
// radius, and for a knob's socket (not fixed) the centre of the knob's label.
struct VeilSocket
{
    juce::Point<float> centre;
    float radius = 0.0f;
    juce::Point<float> labelCentre;
    bool fixed = true;
};

// The drag veil's shape: the whole area with holes cut by the even-odd rule, so that a
// place covered by two holes is dark again. The plate and part drag cut the slots of the
// dragged family (their plates, design pixels) and, for a plate, the bin; the cable drag
// cuts a ring round every reachable socket and a disc round the source's jack. s is the
// editor scale, fitted the fitted area's origin.
juce::Path slotVeilShape (juce::Rectangle<float> area, const std::vector<juce::Rectangle<float>>& holes, bool withBin,
                          float s, juce::Point<float> fitted);
juce::Path cableVeilShape (juce::Rectangle<float> area, const std::vector<VeilSocket>& sockets,
                           std::optional<juce::Point<float>> jack, float s);

/*
 * Dims the editor face with translucent black, either evenly under a zoomed slot or with holes
 * over the places that can take what is being dragged. The component hands its painting to the
 * editor, while the free paintVeil reads the editor's drag state and picks the even fill, the
 * cable holes or the slot holes. The two shape functions touch no editor state: they turn
 * positions into one path that is filled in a single call.
 */
#include "Veil.h"

#include "DragGeometry.h"
#include "SlotView.h"
#include "editor/PluginEditor.h"

#include "Rack.h"

namespace
{
    constexpr float kZoomVeilAlpha = 0.62f;
    constexpr float kDragVeilAlpha = 0.36f;
    constexpr float kCableVeilAlpha = 0.42f;

    // A slot's hole reaches a pixel past its plate, with rounded corners.
    constexpr float kHoleReach = 1.0f;
    constexpr float kHoleCorner = 6.0f;
    // A socket's hole is this much wider than the socket; a knob's label keeps a dim
    // middle of this diameter; the jack's disc is 2.4 times a 15-pixel jack.
    constexpr float kSocketReach = 9.0f;
    constexpr float kLabelDiameter = 26.0f;
    constexpr float kJackDiameter = 36.0f;

    void addCircle (juce::Path& path, juce::Point<float> centre, float diameter)
    {
        path.addEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    }
}

Veil::Veil (MoonforgeEditor& e, int m) : editor (e), mode (m)
{
    setInterceptsMouseClicks (mode != dragMode, false);
    setAccessible (false);
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void Veil::mouseDown (const juce::MouseEvent&)
{
    if (mode == zoomMode)
        editor.closeZoom();
}

void Veil::paint (juce::Graphics& g)
{
    editor.paintVeil (g, mode != dragMode);
}

juce::Path slotVeilShape (juce::Rectangle<float> area, const std::vector<juce::Rectangle<float>>& holes, bool withBin,
                          float s, juce::Point<float> f)
{
    juce::Path path;
    // With even-odd filling each outline over a point flips it: the area alone is dark, area plus
    // hole is clear, and a third outline is dark again.
    path.setUsingNonZeroWinding (false);
    path.addRectangle (area);
    // Plates come in design pixels and are scaled here. With s = 2, f.x = 10 and a plate at x 100
    // that is 50 wide, the hole starts at 10 + 99 * 2 = 208 and is 52 * 2 = 104 wide.
    for (const auto& r : holes)
        path.addRoundedRectangle (f.x + (r.getX() - kHoleReach) * s, f.y + (r.getY() - kHoleReach) * s,
                                  juce::jmax (0.0f, r.getWidth() + 2.0f * kHoleReach) * s,
                                  juce::jmax (0.0f, r.getHeight() + 2.0f * kHoleReach) * s, kHoleCorner * s);
    if (withBin)
    {
        const auto bin = draggeometry::binRect();
        path.addEllipse (f.x + bin.getX() * s, f.y + bin.getY() * s, bin.getWidth() * s, bin.getHeight() * s);
    }
    return path;
}

juce::Path cableVeilShape (juce::Rectangle<float> area, const std::vector<VeilSocket>& sockets,
                           std::optional<juce::Point<float>> jack, float s)
{
    juce::Path path;
    path.setUsingNonZeroWinding (false);
    path.addRectangle (area);
    for (const auto& socket : sockets)
    {
        // The socket's radius is already in component pixels, so s applies to the reach alone:
        // radius 20 at s = 2 gives 2 * (18 + 20) = 76.
        addCircle (path, socket.centre, 2.0f * (kSocketReach * s + socket.radius));
        // The label's disc lies inside the socket's hole, so its middle is dark again:
        // a knob's socket shows as a lit ring.
        if (! socket.fixed)
            addCircle (path, socket.labelCentre, kLabelDiameter * s);
    }
    if (jack.has_value())
        addCircle (path, *jack, kJackDiameter * s);
    return path;
}

void paintVeil (juce::Graphics& g, MoonforgeEditor& editor, bool zoomVeil)
{
    if (zoomVeil)
    {
        g.fillAll (juce::Colours::black.withAlpha (kZoomVeilAlpha));
        return;
    }

    const auto area = editor.getLocalBounds().toFloat();
    const float s = editor.getScale();
    // A cable drag takes precedence, so the slot state below is not read during one.
    if (editor.cableVeilSource >= 0)
    {
        g.setColour (juce::Colours::black.withAlpha (kCableVeilAlpha));
        g.fillPath (cableVeilShape (area, editor.cableVeilSockets (editor.cableVeilSource),
                                    editor.cableVeilJack (editor.cableVeilSource), s));
        return;
    }

    const int family = editor.dragFamily();
    std::vector<juce::Rectangle<float>> holes;
    // The dragged slot gets no hole of its own, and a negative family leaves the whole face dark.
    for (int i = 0; i < kNumSlots; ++i)
        if (i != editor.draggedSlot && family >= 0 && getSlotFamily (i) == family)
            holes.push_back (editor.slots[(size_t) i]->plateRect);

    g.setColour (juce::Colours::black.withAlpha (kDragVeilAlpha));
    g.fillPath (slotVeilShape (area, holes, editor.draggedSlot >= 0, s, editor.getFittedArea().getPosition().toFloat()));
}

/*
 * Draws a round plate button from shapes alone, layered as disc, ring, mark and focus glow. The
 * sizes follow the shorter side of the bounds, and the zoomed flag is read at paint time, so
 * whoever changes it has to repaint the button.
 */
#include "ZoomButton.h"

#include "../controls/FocusGlow.h"
#include "editor/FacePalette.h"

namespace
{
    const juce::Colour& kDisc = FacePalette::ink;
    const juce::Colour& kRing = FacePalette::amber;
    // Room left round the disc for the ring's stroke.
    constexpr float kDiscInset = 1.5f;
}

ZoomButton::ZoomButton() : juce::Button ({}) {}

void ZoomButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const float w = juce::jmax (0.0f, b.getWidth() - 2.0f * kDiscInset);
    const float h = juce::jmax (0.0f, b.getHeight() - 2.0f * kDiscInset);
    // The disc is the largest centred circle: bounds of 31 by 23 leave 28 by 20 inside the inset,
    // so m is 20 and the disc starts at x = 1.5 + 4 = 5.5.
    const float m = juce::jmin (w, h);
    const juce::Rectangle<float> q (b.getX() + kDiscInset + (w - m) / 2.0f, b.getY() + kDiscInset + (h - m) / 2.0f, m, m);

    g.setColour (kDisc.withAlpha (down ? 0.95f : highlighted ? 0.85f : 0.62f));
    g.fillEllipse (q);

    const auto ring = kRing.withAlpha (highlighted || down ? 1.0f : 0.82f);
    g.setColour (ring);
    g.drawEllipse (q, juce::jmax (1.0f, 0.07f * m));

    const float cx = q.getCentreX(), cy = q.getCentreY(), a = 0.24f * m;
    juce::Path mark;
    mark.startNewSubPath (cx - a, cy);
    mark.lineTo (cx + a, cy);
    // The horizontal bar is common to both marks; the upright turns the minus into a plus.
    if (! zoomed)
    {
        mark.startNewSubPath (cx, cy - a);
        mark.lineTo (cx, cy + a);
    }
    g.strokePath (mark, juce::PathStrokeType (juce::jmax (1.4f, 0.12f * m), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));

    if (hasKeyboardFocus (false))
        drawFocusGlow (g, b, m / 2.0f);
}

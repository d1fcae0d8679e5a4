/*
 * Paints the kit's logo with marks for its state on top, smaller while pressed, lightened under
 * the mouse and outlined with keyboard focus, and paints nothing at all, the focus outline
 * included, when there is no logo art.
 */
#include "LogoBadge.h"

#include "../Palette.h"

namespace qk
{
    LogoBadge::LogoBadge (const juce::String& makerName) : juce::Button (makerName)
    {
        setTitle (makerName);
    }

    void LogoBadge::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        if (kit == nullptr)
            return;

        auto* logo = kit->find ("logo");
        if (logo == nullptr)
            return;

        auto area = getLocalBounds().toFloat();
        if (down)
        {
            // The width sets the inset for both directions, so a badge of 100 by 50 shrinks to 92
            // by 42.
            const float inset = 0.04f * area.getWidth();
            area = { area.getX() + inset, area.getY() + inset,
                     juce::jmax (0.0f, area.getWidth() - 2.0f * inset),
                     juce::jmax (0.0f, area.getHeight() - 2.0f * inset) };
        }

        if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
            drawArt (logo, g, area, kit->drawScale (g), juce::RectanglePlacement::stretchToFit);

        if (highlighted && ! down)
        {
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillEllipse (area);
        }

        if (hasKeyboardFocus (false))
        {
            g.setColour (Palette::accent);
            // The line reaches 0.75 to each side of its path, so moving the path in by 1 keeps it
            // whole within the area.
            g.drawEllipse (area.getX() + 1.0f, area.getY() + 1.0f, juce::jmax (0.0f, area.getWidth() - 2.0f),
                           juce::jmax (0.0f, area.getHeight() - 2.0f), 1.5f);
        }
    }
}

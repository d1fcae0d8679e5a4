/*
 * Paints a value as a bar in a box with markers laid over it. setValue and setMarker clamp
 * positions to 0..1 before they store them, so paint turns them into lengths without checking
 * again. A marker lives in the slot of its index, and setting that slot again replaces it.
 */
#include "Lane.h"

#include "../LookAndFeel.h"

namespace qk
{
    namespace
    {
        constexpr float kCorner = 3.0f;
        constexpr float kBarInset = 0.22f;      // of the height, on every side of the bar
        constexpr float kSmallestMove = 0.002f; // below a pixel of any lane an editor draws
        constexpr float kMarkerWidth = 2.0f;
    }

    Lane::Lane (const juce::String& title)
    {
        setTitle (title);
        setInterceptsMouseClicks (true, false);
    }

    void Lane::setValue (float newValue, const juce::String& spokenText)
    {
        newValue = juce::jlimit (0.0f, 1.0f, newValue);
        // The comparison is with the stored value, not the last one offered, so a slow drift gets
        // through once it adds up to 0.002.
        if (std::abs (newValue - value) < kSmallestMove && spokenText.isEmpty())
            return;

        value = newValue;
        // Without spoken text the bar moves but the description keeps its earlier words.
        if (spokenText.isNotEmpty())
            setDescription (getTitle() + ": " + spokenText);
        repaint();
    }

    void Lane::setMarker (int index, float position, juce::Colour colour, const juce::String& label)
    {
        if (index < 0 || index >= kMarkerCount)
            return;

        markers[(size_t) index] = { juce::jlimit (0.0f, 1.0f, position), colour, label, true };
        repaint();
    }

    void Lane::clearMarkers()
    {
        markers.fill ({});
        repaint();
    }

    void Lane::paint (juce::Graphics& g)
    {
        const auto b = getLocalBounds().toFloat();
        drawReadoutBox (g, kit, b, kCorner);

        // The height sets the inset on all four sides: a lane of 200 by 20 has insets of 4.4 and a
        // bar area of 191.2 by 11.2.
        const float inset = kBarInset * b.getHeight();
        const float left = b.getX() + inset, top = b.getY() + inset;
        const float length = juce::jmax (0.0f, b.getWidth() - 2.0f * inset);
        const float height = juce::jmax (0.0f, b.getHeight() - 2.0f * inset);
        // A lane with no room for a bar shows no markers either, only its box.
        if (length <= 0.0f || height <= 0.0f)
            return;

        g.setColour (barColour);
        if (bipolar)
        {
            // With a length of 100, a value of 0.25 fills from 25 to 50 and 0.75 from 50 to 75; at
            // 0.5 the bar has no width. The smaller end is taken as the left edge because the
            // width must not be negative.
            const float centre = left + length * 0.5f;
            const float end = centre + (value - 0.5f) * length;
            g.fillRect (juce::jmin (centre, end), top, std::abs (value - 0.5f) * length, height);
        }
        else
        {
            g.fillRect (left, top, juce::jmax (0.0f, value * length), height);
        }

        for (const auto& marker : markers)
        {
            if (! marker.visible)
                continue;
            g.setColour (marker.colour);
            // The marker is centred on its position along the bar, but runs the full height of the
            // box.
            g.fillRect (left + length * marker.position - kMarkerWidth * 0.5f, b.getY(), kMarkerWidth, b.getHeight());
        }
    }

    std::unique_ptr<juce::AccessibilityHandler> Lane::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
    }
}

/*
 * Shows a status number as a frame of the lamp strip, or as a coloured disc when there is no strip
 * or its frame cannot be drawn. setState keeps the number for paint and puts the words into the
 * accessibility description, which is their only store. The next call compares against both, so
 * new words for the same number still reach a screen reader.
 */
#include "Lamp.h"

#include "../Accessibility.h"
#include "../Palette.h"

namespace qk
{
    namespace
    {
        constexpr int kLampFrames = 3;        // off, gold, green; a fourth frame is "lit"
        constexpr float kDiscInset = 0.12f;   // of the lamp's side, round the disc
        constexpr float kGlow = 0.14f;        // of the side, the glow beyond the disc
        constexpr float kGlowAlpha = 0.25f;
        constexpr float kRingAlpha = 0.6f;
        constexpr float kRingWidth = 0.06f;

        juce::Colour lampColour (int state)
        {
            switch (state)
            {
                case 0:  return Palette::outline;
                case 1:  return Palette::lampGold;
                case 2:  return Palette::lampGreen;
                // Negative states land here too, as they take the "lit" frame in paint.
                default: return Palette::accent;
            }
        }
    }

    Lamp::Lamp (const juce::String& title)
    {
        setTitle (title);
        // The same description setState builds for empty words, so a first setState (0) finds
        // nothing changed.
        setDescription (title + ": off");
        setInterceptsMouseClicks (false, false);
    }

    bool Lamp::setState (int newState, const juce::String& text)
    {
        const auto description = getTitle() + ": " + (text.isNotEmpty() ? text : juce::String ("off"));
        if (newState == state && description == getDescription())
            return false;

        state = newState;
        describeNewValue (*this, description);
        return true;
    }

    void Lamp::paint (juce::Graphics& g)
    {
        const auto b = getLocalBounds().toFloat();

        if (kit != nullptr && kit->lamp != nullptr)
        {
            const int n = kit->docs.frames ("lamp", kLampFrames);
            // States outside 0 to 2 ask for frame 3, limited to the strip's last: state 7 shows
            // frame 3 of a four-frame strip but frame 2 of a three-frame one.
            const int frame = juce::jmin (state >= 0 && state <= 2 ? state : 3, n - 1);
            if (drawArtFrame (kit->lamp, g, b, kit->drawScale (g), frame, n))
                return;
        }

        const auto colour = lampColour (state);
        const float s = juce::jmin (b.getWidth(), b.getHeight());
        // The shorter side sets the size, which keeps the disc round: a lamp of 20 by 30 gets a
        // disc 20 - 2 * 2.4 = 15.2 across.
        const auto disc = juce::Rectangle<float> (s, s).withCentre (b.getCentre()).reduced (kDiscInset * s);

        g.setColour (colour);
        g.fillEllipse (disc);

        if (state != 0)
        {
            g.setColour (colour.withAlpha (kGlowAlpha));
            g.fillEllipse (disc.expanded (kGlow * s));
        }

        g.setColour (Palette::background.withAlpha (kRingAlpha));
        // The ring stays at least 1 wide; the share alone would fall below that for a side under
        // about 17.
        g.drawEllipse (disc, juce::jmax (1.0f, kRingWidth * s));
    }

    std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
    }
}

/*
 * Keeps a value's text and its spoken description in step and paints the text centred in a
 * read-out box. setText and setDimmed compare with the stored state first, so a caller may feed
 * them the same thing repeatedly without cost on screen. paint works from that state and the kit
 * alone.
 */
#include "ValueWindow.h"

#include "../Accessibility.h"
#include "../LookAndFeel.h"

namespace qk
{
    namespace
    {
        constexpr float kCorner = 4.0f;
        constexpr float kSideInset = 0.06f;   // of the width, on each side of the text
    }

    ValueWindow::ValueWindow (const juce::String& title)
    {
        setTitle (title);
        setInterceptsMouseClicks (true, false);
    }

    bool ValueWindow::setText (const juce::String& newText, const juce::String& spokenText)
    {
        // The title is part of the description, so after a change of title the next call goes
        // through even with the same text.
        const auto description = getTitle() + ": " + (spokenText.isNotEmpty() ? spokenText : newText);
        if (newText == text && description == getDescription())
            return false;

        text = newText;
        describeNewValue (*this, description);
        return true;
    }

    void ValueWindow::setDimmed (bool shouldBeDimmed)
    {
        if (dimmed == shouldBeDimmed)
            return;

        dimmed = shouldBeDimmed;
        repaint();
    }

    void ValueWindow::paint (juce::Graphics& g)
    {
        const auto b = getLocalBounds().toFloat();
        const float scale = kit != nullptr ? kit->drawScale (g) : 1.0f;

        drawReadoutBox (g, kit, b, kCorner);

        if (text.isEmpty())
            return;

        // With textHeight at 0.62 the text starts 19 % down the box; a box 100 wide leaves 88 for
        // it between insets of 6.
        const juce::Rectangle<float> area (b.getX() + kSideInset * b.getWidth(),
                                           b.getY() + (1.0f - textHeight) * b.getHeight() * 0.5f,
                                           b.getWidth() * (1.0f - 2.0f * kSideInset),
                                           textHeight * b.getHeight());
        // drawGlyphText takes a kit by reference, so a null kit is replaced by an empty one, built
        // once and shared by all windows.
        static const ArtKit noArt;
        drawGlyphText (g, kit != nullptr ? *kit : noArt, text, area, juce::Justification::centred, scale,
                       dimmed ? Palette::textDim : Palette::text);
    }

    std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
    }
}

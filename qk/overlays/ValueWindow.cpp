#include "ValueWindow.h"

#include "../Palette.h"

namespace qk
{
    namespace
    {
        constexpr float kCorner = 4.0f;
        constexpr float kSideInset = 0.06f;   // of the width, on each side of the text
        constexpr float kBoxDarkening = 0.4f;
    }

    ValueWindow::ValueWindow (const juce::String& title)
    {
        setTitle (title);
        setInterceptsMouseClicks (true, false);
    }

    bool ValueWindow::setText (const juce::String& newText, const juce::String& spokenText)
    {
        const auto description = getTitle() + ": " + (spokenText.isNotEmpty() ? spokenText : newText);
        if (newText == text && description == getDescription())
            return false;

        text = newText;
        setDescription (description);
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        repaint();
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

        const bool bezelDrawn = kit != nullptr && kit->bezel != nullptr && ! b.isEmpty()
                                && drawArt (kit->bezel, g, b, scale, juce::RectanglePlacement::stretchToFit);

        // Over panel art without a bezel the text sits straight on the panel.
        if (! bezelDrawn && (kit == nullptr || kit->panel == nullptr))
        {
            g.setColour (Palette::background.darker (kBoxDarkening));
            g.fillRoundedRectangle (b, kCorner);
            g.setColour (Palette::outline);
            g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (0.0f, b.getWidth() - 1.0f),
                                    juce::jmax (0.0f, b.getHeight() - 1.0f), kCorner, 1.0f);
        }

        if (text.isEmpty())
            return;

        const juce::Rectangle<float> area (b.getX() + kSideInset * b.getWidth(),
                                           b.getY() + (1.0f - textHeight) * b.getHeight() * 0.5f,
                                           b.getWidth() * (1.0f - 2.0f * kSideInset),
                                           textHeight * b.getHeight());
        static const ArtKit noArt;
        drawGlyphText (g, kit != nullptr ? *kit : noArt, text, area, juce::Justification::centred, scale,
                       dimmed ? Palette::textDim : Palette::text);
    }

    std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
    }
}

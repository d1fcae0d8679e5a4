/*
 * Paints the button's frame from the kit's art and then its word on top, from a strip or as text,
 * and leaves the whole job to the base class when there is no button art.
 */
#include "ArtButton.h"

#include "../LookAndFeel.h"

namespace qk
{
    namespace
    {
        constexpr int kButtonFrames = 2;
    }

    ArtButton::ArtButton (const juce::String& name) : juce::TextButton (name)
    {
        setTitle (name);
        setDescription (name);
    }

    void ArtButton::setWord (int index, int count)
    {
        wordIndex = index;
        wordCount = count;
        repaint();
    }

    void ArtButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        if (kit == nullptr || kit->button == nullptr)
        {
            juce::TextButton::paintButton (g, highlighted, down);
            return;
        }

        const auto b = getLocalBounds().toFloat();
        const float scale = kit->drawScale (g);
        const int n = kit->docs.frames ("button", kButtonFrames);
        // A toggle that is on counts as down, so a selected radio button keeps that frame after
        // the mouse is released.
        drawArtFrame (kit->button, g, b, scale, buttonArtFrame (n, down || getToggleState(), highlighted), n);

        // A false result falls through to the text below, so a word the strip could not supply is
        // still shown.
        if (wordIndex >= 0 && wordCount > 0)
            if (drawArtFrame (kit->find ("words"), g, b, scale, wordIndex, wordCount))
                return;

        // For a button of 100 by 50 the text area is 80 by 20, starting at 10, 15.
        const juce::Rectangle<float> textArea (b.getX() + 0.1f * b.getWidth(), b.getY() + 0.3f * b.getHeight(),
                                               0.8f * b.getWidth(), 0.4f * b.getHeight());
        drawGlyphText (g, *kit, getButtonText(), textArea, juce::Justification::centred, scale,
                       getToggleState() ? Palette::background : Palette::text);
    }
}

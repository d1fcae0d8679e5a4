#pragma once

#include "../ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // The small read-out a knob lays over itself while the mouse is on it or turning it:
    // the value's text in a box, drawn from the editor's "bezel" and "glyphs" art when
    // there is some. Screen readers hear it as "<title>: <value>".
    class ValueWindow : public juce::Component
    {
    public:
        explicit ValueWindow (const juce::String& title);

        // Shows a text; the spoken text, when given, is what a screen reader hears in its
        // place. Returns false, and does nothing, when neither text nor description changed.
        bool setText (const juce::String& text, const juce::String& spokenText = {});
        void setDimmed (bool shouldBeDimmed);

        const juce::String& getText() const noexcept { return text; }
        bool isDimmed() const noexcept { return dimmed; }

        void paint (juce::Graphics&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // Given by the knob; null draws the drawn form.
        ArtKit* kit = nullptr;

    private:
        juce::String text;

    public:
        // The share of the box's height the text takes.
        float textHeight = 0.62f;

    private:
        bool dimmed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueWindow)
    };
}

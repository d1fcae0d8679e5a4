#pragma once

#include "../ArtStore.h"
#include "../Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace qk
{
    // A horizontal value bar in a box: filled from the left for a value of 0..1, or from
    // the middle for a bipolar value (0.5 is the centre), with up to four coloured
    // markers across it.
    class Lane : public juce::Component
    {
    public:
        static constexpr int kMarkerCount = 4;

        struct Marker
        {
            float position = 0.0f;
            juce::Colour colour;
            juce::String label;
            bool visible = false;
        };

        explicit Lane (const juce::String& title);

        // A value of 0..1 (clamped); the spoken text, when given, becomes what a screen
        // reader hears. A move under 0.002 without a spoken text is not worth a repaint.
        void setValue (float newValue, const juce::String& spokenText = {});
        void setMarker (int index, float position, juce::Colour colour, const juce::String& label);
        void clearMarkers();

        float getValue() const noexcept { return value; }
        const std::array<Marker, kMarkerCount>& getMarkers() const noexcept { return markers; }

        void paint (juce::Graphics&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // Set by the owner to the editor's kit, which outlives the lane; null draws the box.
        ArtKit* kit = nullptr;

    private:
        float value = 0.0f;

    public:
        bool bipolar = false;
        juce::Colour barColour = Palette::accent;

    private:
        std::array<Marker, kMarkerCount> markers {};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lane)
    };
}

#pragma once

#include "../ArtStore.h"
#include "../overlays/ValueWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qk
{
    // A parameter knob: a rotary slider bound to one parameter of the processor's tree,
    // a title above it and a read-out of its value. Drawn from knob art, it shows the
    // read-out while the mouse is on it or turning it; without art it is a plain rotary
    // slider with an editable text box below.
    //
    // Turning it: a drag right or up turns it up, left or down turns it down, by one full
    // range per kDragPixelsForFullRange pixels (the horizontal and vertical movements add);
    // the mouse wheel moves it by 0.15 of its range per unit of wheel travel, the arrow
    // keys (once its owner lets the slider take the keyboard focus) by one step of the
    // parameter, or 1 % of the range when it has none, and a double-click returns it to
    // the parameter's default.
    class Knob : public juce::Component
    {
    public:
        static constexpr int kDragPixelsForFullRange = 250;
        static constexpr int kLabelHeight = 18;
        static constexpr int kTextBoxWidth = 72;
        static constexpr int kTextBoxHeight = 18;

        Knob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& title);
        ~Knob() override;

        // Draws the knob from the named art of the kit when it has such art (the kit
        // outlives the knob); without it the knob keeps its drawn form and text box.
        void setArtKit (ArtKit* kit, const juce::String& artName);
        void setLabelVisible (bool shouldBeVisible);
        void setShowsValueOnHover (bool shouldShow);
        bool hasKnobArt() const;
        void updateValueWindow();

        ArtKit* getArtKit() const noexcept { return kit; }
        bool isValueWindowActive() const noexcept { return valueWindowActive; }
        bool isBound() const noexcept { return attachment != nullptr; }

        void resized() override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        juce::Slider slider;
        juce::Label label;
        ValueWindow valueWindow;

    private:
        ArtKit* kit = nullptr;
        bool valueWindowActive = false;
        bool showValueOnHover = true;
        // Between the slider's drag start and end: the read-out stays while the mouse
        // leaves the knob to turn it further.
        bool turning = false;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
    };
}

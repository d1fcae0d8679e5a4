#pragma once

#include "ArtButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qk
{
    // Radio buttons bound to a choice parameter, one per choice in a row (or a column
    // when set vertical or taller than wide): a click sets the parameter, and the
    // parameter's changes, from the host too, switch the matching button on.
    class ButtonGroup : public juce::Component
    {
    public:
        ButtonGroup (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& title);
        ~ButtonGroup() override;

        void setVertical (bool shouldBeVertical);
        void setArtKit (ArtKit* kit);
        void setHelpText (const juce::String& text);

        // Null, and the group empty, when the tree has no parameter of the id.
        juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
        const juce::OwnedArray<ArtButton>& getButtons() const noexcept { return buttons; }
        bool isVertical() const noexcept { return vertical; }

        void resized() override;

    private:
        juce::RangedAudioParameter* parameter = nullptr;
        juce::OwnedArray<ArtButton> buttons;
        std::unique_ptr<juce::ParameterAttachment> attachment;
        bool vertical = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGroup)
    };
}

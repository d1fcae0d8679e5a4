#pragma once

#include "../ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // A text button drawn from the kit's "button" frame strip with its word drawn from
    // the "words" strip or set in glyph text; without button art, the look's button.
    class ArtButton : public juce::TextButton
    {
    public:
        explicit ArtButton (const juce::String& name);

        // The button's word as frame index of a "words" strip of count frames; an index
        // below 0 or a count of 0 sets the button's text instead.
        void setWord (int index, int count);
        int getWordIndex() const noexcept { return wordIndex; }
        int getWordCount() const noexcept { return wordCount; }

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        // Set by the owner to the editor's kit, which outlives the button.
        ArtKit* kit = nullptr;

    private:
        int wordIndex = -1;
        int wordCount = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtButton)
    };
}

#pragma once

#include "../ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // A combo box drawn from a frame strip, one frame per item, or as JUCE's combo box
    // without the art. In menu mode a click opens the menu; in cycle mode a left click
    // steps to the next item, round to the first, and the menu opens on neither button.
    class Selector : public juce::ComboBox
    {
    public:
        enum Mode { menu = 0, cycleOnClick = 1 };

        Selector (const juce::String& title, int mode);

        // The kit outlives the selector. With the named art the frame shows the choice,
        // so the combo box's own text turns invisible.
        void setArtKit (ArtKit* kit, const juce::String& artName);
        bool hasArt() const;

        int getMode() const noexcept { return mode; }
        const juce::String& getArtName() const noexcept { return artName; }

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        ArtKit* kit = nullptr;
        juce::String artName { "selector" };
        int mode = menu;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Selector)
    };
}

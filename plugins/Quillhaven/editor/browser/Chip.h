#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MoonforgeEditor;

namespace mfbrowse
{
    // The browser's one key class: soft keys, lit keys and filter chips, drawn in LCD dot
    // text. It paints and nothing more: its owner sets its looks and reacts to onClick.
    class Chip : public juce::Button
    {
    public:
        enum Style
        {
            softKey = 0,
            filterChip = 1,
            litKey = 2
        };

        Chip (const juce::String& label, MoonforgeEditor& editor, bool toggles);

        // The text the chip shows: the caption, else the label in upper case.
        juce::String shownText() const;
        // What a filter chip writes: its text and, while on and where it fits, the badge.
        juce::String filterChipText (float areaWidth, float cellSize) const;

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        juce::String label;
        int style = softKey;
        juce::String caption;
        juce::String badge;
        int justification = juce::Justification::centredLeft;
        float cellScale = 2.0f;
        bool lit = false;
        MoonforgeEditor* editor;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chip)
    };
}

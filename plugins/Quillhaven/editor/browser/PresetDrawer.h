#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class MoonforgeEditor;
class MoonforgeProcessor;

// The preset browser: the panel over the left column that lists the presets and loads
// them. The editor opens and closes it with the preset key, and its previous and next
// preset keys step through its list, open or not.
class PresetDrawer : public juce::Component
{
public:
    PresetDrawer (MoonforgeEditor& editor, MoonforgeProcessor& processor);

    void open();
    // Hides the drawer; with focusPresetKey the editor's preset key takes the focus.
    void close (bool focusPresetKey);

    // Loads the preset delta rows before or after the current one in the list, wrapping
    // round; with the current preset not in the list, the first (delta > 0) or the last.
    void stepPreset (int delta);
    // Loads the first preset of the next or previous category that has presets, and
    // narrows the list to it.
    void stepCategory (int delta);
    // The processor's current preset changed: the list's marker follows it.
    void currentPresetChanged();

    // The position of the current preset in the visible list, -1 when it is not there.
    int findCurrentPresetRow() const;
    // Loads the visible row at a position; nothing for a position outside the list.
    void loadRow (int visibleRow);

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    bool isOpen = false;
    // The category the list is narrowed to; empty for all.
    juce::String categoryFilter;

private:
    void applyFilters();

    // Factory indices of the listed presets, in display order.
    std::vector<int> visibleRows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDrawer)
};

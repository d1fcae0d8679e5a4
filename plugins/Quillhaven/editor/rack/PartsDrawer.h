#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MoonforgeEditor;

// The panel over the face's left column in which the module of one slot is chosen: a
// tile for every module of the slot's family and one for the empty bay. Closed (slot -1)
// and hidden until a plate opens it.
class PartsDrawer : public juce::Component
{
public:
    explicit PartsDrawer (MoonforgeEditor& editor);

    bool isOpen() const noexcept { return slot >= 0; }
    // Hides the drawer; with refocus the closed slot's plate takes the keyboard focus.
    void close (bool refocus);

    bool keyPressed (const juce::KeyPress& key) override;

    MoonforgeEditor& editor;
    int slot = -1;
    float plateScale = 1.0f;
    int columns = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PartsDrawer)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SlotHost;

// The plate of a slot as one control: it lies over the whole plate, under the plate's
// knobs and keys, takes the keyboard focus (with the focus glow when the focus came by
// Tab), shows the slot's module on the status LCD when pressed and tells its slot view
// when the mouse is over it. A plate with a module is dragged onto another slot of its
// family or into the bin; a click on an empty plate opens the parts drawer. Left and
// Right move the module to the next slot of its family, Up and Down step through the
// family's modules, Return or Space open the drawer, Escape ends a drag. The slot view
// sets its title, texts and cursor whenever the slot is rebuilt.
class PlateHandle : public juce::Component
{
public:
    PlateHandle (SlotHost& editor, int slot);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const int slot;

private:
    void setHovered (bool hovered);
    // The module the slot view shows: 0 for the blank plate.
    int shownModule() const;

    SlotHost& editor;
    // The last press, in the editor's coordinates.
    juce::Point<int> pressPoint;
    // The focus glow shows only when the focus came from the keyboard.
    bool keyboardGlow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlateHandle)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MoonforgeEditor;
class PartsDrawer;

// One tile of the parts drawer: the picture of a module (or of the empty bay), put into
// the drawer's slot by a click, Return or Space, or the screen reader's press, and
// dragged onto any slot of the family. Arrow keys move through the drawer, Escape
// closes it. A module without sound shows as such and cannot be put in.
class DrawerPart : public juce::Component
{
public:
    DrawerPart (PartsDrawer& drawer, MoonforgeEditor& editor, int index);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const int index;
    MoonforgeEditor* editor;
    PartsDrawer* drawer;
    // The last press, in the editor's coordinates.
    juce::Point<int> mouseDownPos;
    // This tile started a part drag since the last press.
    bool dragging = false;

private:
    void put();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawerPart)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MoonforgeEditor;

// A dimming layer over the whole face: the drag veil (mode 0) while a plate, a part or a
// cable is dragged, which lets every click through, and the zoom veil (mode 1) under a
// zoomed slot, which a click closes.
class Veil : public juce::Component
{
public:
    static constexpr int dragMode = 0;
    static constexpr int zoomMode = 1;

    Veil (MoonforgeEditor& editor, int mode);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    MoonforgeEditor& editor;
    const int mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Veil)
};

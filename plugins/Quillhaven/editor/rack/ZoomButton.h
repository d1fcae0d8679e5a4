#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small magnifier on a plate that opens the slot zoomed: a dark disc with an amber
// ring and a plus, a minus while its slot is the zoomed one. Its owner sets the click
// action and the zoomed flag.
class ZoomButton : public juce::Button
{
public:
    ZoomButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The slot is the zoomed one: the button shows a minus.
    bool zoomed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomButton)
};

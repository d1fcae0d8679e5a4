#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mfface
{
    // An invisible button laid over a key of the face art: the art shows its pressed, lit
    // and hovered looks, painted by its owner; the button itself draws only the focus glow
    // while it holds the keyboard focus. Toggling, radio groups, Tab focus and its
    // accessibility are juce::Button's.
    class HitButton : public juce::Button
    {
    public:
        HitButton();

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HitButton)
    };
}

#pragma once

#include "../ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // A status lamp: off (0), gold (1), green (2) or lit in the accent (any other state),
    // drawn from the kit's "lamp" frame strip or as a disc. It takes no clicks; a screen
    // reader hears "<title>: <state text>".
    class Lamp : public juce::Component
    {
    public:
        explicit Lamp (const juce::String& title);

        // Shows a state with the words a screen reader hears for it ("off" when empty).
        // Returns false, and does nothing, when neither the state nor the words changed.
        bool setState (int newState, const juce::String& text = {});
        int getState() const noexcept { return state; }

        void paint (juce::Graphics&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // Set by the owner to the editor's kit, which outlives the lamp; null draws the disc.
        ArtKit* kit = nullptr;

    private:
        int state = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
    };
}

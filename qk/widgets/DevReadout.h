#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // A place for a development read-out over an editor. In the toolkit it is hidden,
    // takes no clicks, is not offered to screen readers, paints nothing and keeps no
    // text: an editor may lay it out and feed it without a trace on screen.
    class DevReadout : public juce::Component
    {
    public:
        DevReadout()
        {
            setInterceptsMouseClicks (false, false);
            setAccessible (false);
            setVisible (false);
        }

        void setText (const juce::String&) {}
        const juce::String& getText() const noexcept { return text; }

        void paint (juce::Graphics&) override {}

    private:
        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevReadout)
    };
}

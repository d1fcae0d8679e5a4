#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // A read-out's new value: its description becomes what a screen reader says, the
    // reader is told that the value changed, and the read-out repaints.
    inline void describeNewValue (juce::Component& readout, const juce::String& description)
    {
        readout.setDescription (description);
        if (auto* handler = readout.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        readout.repaint();
    }
}

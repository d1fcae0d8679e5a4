#pragma once

#include <juce_core/juce_core.h>

// What the status LCD shows in place of the preset name: a control's caption and value
// (by its parameter id), the module in a slot, or a message. Empty when it names none of
// the three.
struct LcdStatus
{
    juce::String paramId;
    juce::String caption;
    int slot = -1;
    juce::String text;

    bool isEmpty() const noexcept { return paramId.isEmpty() && text.isEmpty() && slot < 0; }

    bool operator== (const LcdStatus& other) const noexcept
    {
        return paramId == other.paramId && caption == other.caption && slot == other.slot && text == other.text;
    }
    bool operator!= (const LcdStatus& other) const noexcept { return ! operator== (other); }
};

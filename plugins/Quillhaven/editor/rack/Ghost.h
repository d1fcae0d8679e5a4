#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MoonforgeEditor;

// The translucent copy of a drawer tile that follows the pointer during a part drag: the
// dragged tile over a soft shadow. It takes no clicks, no focus and is not seen by screen
// readers.
class Ghost : public juce::Component
{
public:
    explicit Ghost (MoonforgeEditor& editor);

    void paint (juce::Graphics& g) override;

    MoonforgeEditor& editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Ghost)
};

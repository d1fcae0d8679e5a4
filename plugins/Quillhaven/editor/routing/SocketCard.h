#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MoonforgeEditor;
class MoonforgeProcessor;
class CableLayer;

// The card that opens over a stack of plugs: one row per cable ending there, with its
// depth and a key to take it out. Owned and shown by the cable layer.
class SocketCard : public juce::Component
{
public:
    SocketCard (MoonforgeEditor& editor, MoonforgeProcessor& processor, CableLayer& layer);

    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    CableLayer& layer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SocketCard)
};

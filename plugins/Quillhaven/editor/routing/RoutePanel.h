#pragma once

#include "engine/EngineSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class MoonforgeEditor;
class MoonforgeProcessor;

// The patch bay as a list beside the rack in the routing view: the sixteen routes, one
// row each. Shown by the editor with the routing view.
class RoutePanel : public juce::Component
{
public:
    RoutePanel (MoonforgeEditor& editor, MoonforgeProcessor& processor);

    // Shows the list at its place beside the rack without taking the focus.
    void openList();
    // Hides it; with restoreFocus the Routes key takes the keyboard focus.
    void closeList (bool restoreFocus);
    // Brings the rows up to date with the processor's routes.
    void refreshRows (bool force);

    void paint (juce::Graphics& g) override;

    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    bool isOpen = false;

private:
    std::array<juce::String, kNumRoutes> rowTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutePanel)
};

#include "Veil.h"

#include "editor/PluginEditor.h"

namespace
{
    constexpr float kZoomVeilAlpha = 0.62f;
    constexpr float kDragVeilAlpha = 0.36f;
}

Veil::Veil (MoonforgeEditor& e, int m) : editor (e), mode (m)
{
    setInterceptsMouseClicks (mode != dragMode, false);
    setAccessible (false);
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void Veil::mouseDown (const juce::MouseEvent&)
{
    if (mode == zoomMode)
        editor.closeZoom();
}

void Veil::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (mode == zoomMode ? kZoomVeilAlpha : kDragVeilAlpha));
}

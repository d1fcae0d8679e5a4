#include "Mascot.h"

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

namespace
{
    // Degrees to radians in single precision, as the feeler angles are kept.
    constexpr float kRadiansPerDegree = 0.017453292f;
    // The feelers sway this far past their layout rectangles.
    constexpr float kFeelerMargin = 12.0f;
    constexpr float kGlowThreshold = 0.01f;

    const char* const kFeelers[] = { "feelerL", "feelerR" };
}

void Mascot::animate (MoonforgeEditor& editor, float)
{
    auto& processor = editor.processor;
    const int counter = processor.noteCounter.load (std::memory_order_relaxed);
    if (counter != lastNoteCounter)
    {
        lastNoteCounter = counter;
        noteBump = 1.0f;
    }
    lastPeak = processor.outputPeak.exchange (0.0f);
}

void Mascot::paint (juce::Graphics& g, MoonforgeEditor& editor) const
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (editor.getFittedArea() - editor.overlay.getPosition());

    const auto critter = editor.artRect ("critter");
    if (editor.passesClip (g, critter))
        editor.drawArt (g, "critter", critter, {}, 1.0f);

    for (int i = 0; i < 2; ++i)
    {
        const juce::String key (kFeelers[i]);
        const auto r = editor.artRect (key);
        if (! editor.passesClip (g, r.expanded (kFeelerMargin)))
            continue;
        const auto pivot = editor.artRect (key + "Pivot").getPosition();
        const float angle = (i == 0 ? feelerAngleL : feelerAngleR) * kRadiansPerDegree;
        const auto turn = juce::AffineTransform::rotation (angle, pivot.x, pivot.y);
        editor.drawArt (g, key, r, turn, 1.0f);
        if (glowLevel > kGlowThreshold)
            editor.drawArt (g, key + "Glow", editor.artRect (key + "Glow"), turn, glowLevel);
    }
}

Overlay::Overlay (MoonforgeEditor& e) : editor (e)
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setWantsKeyboardFocus (false);
}

void Overlay::paint (juce::Graphics& g)
{
    editor.paintMascot (g);
}

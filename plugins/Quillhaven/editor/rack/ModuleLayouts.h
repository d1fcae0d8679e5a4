#pragma once

#include "qk/ArtStore.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

// The art document ("art_json") as the face reads it: parsed once per editor, void when
// the resource is missing, empty or not JSON.
juce::var readArtDocument (const qk::ArtSource& art);

// The "modules" section of the art document: for each plate art key ("moduleGrubwell",
// "moduleBlankWide" ...) the rectangles of the plate's controls and lamps, relative to
// the plate's top-left corner, its knobs' cap art and cap radius. Every query of a
// missing plate, name or section answers empty (no rectangle, "capBlack").
class ModuleLayouts
{
public:
    ModuleLayouts() = default;
    explicit ModuleLayouts (juce::var artDocument);

    // The rectangle of a control or lamp of the plate; (0, 0, 0, 0) when the plate's
    // layout has no such name. Answers are cached: the document is constant.
    juce::Rectangle<float> layoutRect (const juce::String& moduleKey, const juce::String& name);
    // True when the plate's layout has a rectangle of that name. Not cached: it serves
    // only while a slot is rebuilt.
    bool hasLayout (const juce::String& moduleKey, const juce::String& name) const;
    // The cap art of the plate's knobs; "capBlack" when the plate names none.
    juce::String capArt (const juce::String& moduleKey) const;
    // The knob's cap: a square of the plate's cap radius (held between a half and the
    // whole of the half side) centred in the knob's rectangle; the rectangle itself when
    // the plate gives no radius.
    juce::Rectangle<float> capRect (const juce::String& moduleKey, const juce::String& name);
    // The names of the plate's layout in document order; empty for a missing plate.
    juce::StringArray layoutNames (const juce::String& moduleKey) const;

    // The cap art of plates that name none.
    static constexpr const char* kDefaultCapArt = "capBlack";

private:
    juce::var plate (const juce::String& moduleKey) const;
    juce::var layoutValue (const juce::String& moduleKey, const juce::String& name) const;

    juce::var document;
    std::map<juce::String, juce::Rectangle<float>> rectCache;

    JUCE_DECLARE_NON_COPYABLE (ModuleLayouts)
};

#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace qk
{
    // The parsed layout documents of one art table, least specific first ("common.json"
    // before "art.json"). Queries walk from the last document to the first, so the
    // editor's own document overrides the shared defaults key by key. Every query takes
    // the caller's fallback, so an editor also works with no documents at all.
    class LayoutDocs
    {
    public:
        // The value at a dotted path ("layout.logo", "knob.startDegrees") in the most
        // specific document that holds the whole path with a non-void value.
        juce::var find (const juce::String& dottedKey) const;

        juce::Rectangle<float> rect (const juce::String& name, juce::Rectangle<float> fallback) const;
        bool hasRect (const juce::String& name) const;
        int frames (const juce::String& name, int fallback) const;
        juce::String glyphOrder (const juce::String& fallback) const;
        std::pair<float, float> knobAngles (std::pair<float, float> fallback) const;
        std::pair<int, int> designSize (std::pair<int, int> fallback) const;

        // Parses UTF-8 JSON text and appends it when it is an object.
        void addJson (const void* utf8, int length);

        std::vector<juce::var> documents;
    };
}

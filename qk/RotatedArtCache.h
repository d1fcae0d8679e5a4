#pragma once

#include "ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // One turned picture (a knob's cap) kept as it was last drawn: rendered once for its
    // angle, its size and the fraction of a screen pixel it lands on, then copied pixel
    // for pixel until one of them changes. Turning a picture resamples it, which costs
    // far more than the copy; the copy lands on the same screen pixels with the same
    // antialiasing, so what shows is the same as drawing it anew.
    //
    // It serves graphics that place, scale and move the picture without turning the
    // whole context (a component's paint): the fraction is read back from the clip's
    // bounds, the one place the framework tells where its pixel grid lies.
    class RotatedArtCache : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<RotatedArtCache>;

        // As drawArtRotated: the picture scaled to the area's width, turned about its
        // centre. False when there is nothing to draw.
        bool draw (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale, float angleRadians);

        // Drawn anew (not copied) at the last draw; for tests.
        bool wasRendered() const noexcept { return rendered; }

    private:
        struct Key
        {
            const ArtSet* set = nullptr;
            const void* pixels = nullptr;
            float drawScale = 0.0f, angle = 0.0f, pixelScale = 0.0f, width = 0.0f, height = 0.0f;
            int phaseX = 0, phaseY = 0;

            bool operator== (const Key& o) const noexcept
            {
                return set == o.set && pixels == o.pixels && drawScale == o.drawScale && angle == o.angle
                    && pixelScale == o.pixelScale && width == o.width && height == o.height && phaseX == o.phaseX
                    && phaseY == o.phaseY;
            }
        };

        Key key;
        juce::Image image;
        bool rendered = false;
    };

    // The cache a component keeps for its turned picture, made on first use; it lives in
    // the component's properties and goes with the component.
    RotatedArtCache& rotatedArtCacheOf (juce::Component& component);
}

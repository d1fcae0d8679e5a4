/*
 * Keeps a turned picture in an image of screen pixels and redraws it only when its key changes.
 * Each draw finds the pixel grid, builds the key from the art, scale, angle, size and grid phase,
 * renders if needed, then copies the image. The cache hangs on the component's properties, so
 * successive paints find the same one.
 */
#include "RotatedArtCache.h"

#include "PixelGrid.h"

#include <cmath>

namespace qk
{
    namespace
    {
        // The place on the screen grid is told apart to this fraction of a pixel: far finer
        // than antialiasing's 256 levels show.
        constexpr float kPhaseSteps = 256.0f;
        // A square picture turned by any angle reaches past its square by (sqrt 2 - 1) / 2
        // of its side on every side.
        constexpr float kTurnReach = 0.2072f;

        const juce::Identifier& cacheProperty()
        {
            static const juce::Identifier id ("qkRotatedArtCache");
            return id;
        }
    }

    RotatedArtCache& rotatedArtCacheOf (juce::Component& component)
    {
        auto& properties = component.getProperties();
        if (auto* cache = dynamic_cast<RotatedArtCache*> (properties[cacheProperty()].getObject()))
            return *cache;
        // The pointer holds a reference until the property takes its own, which keeps the returned
        // cache alive after this function ends.
        RotatedArtCache::Ptr cache (new RotatedArtCache());
        properties.set (cacheProperty(), juce::var (cache.get()));
        return *cache;
    }

    bool RotatedArtCache::draw (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale,
                                float angleRadians)
    {
        rendered = false;
        if (set == nullptr || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return false;
        const auto& source = set->imageFor (drawScale);
        if (! source.isValid() || source.getWidth() <= 0)
            return false;

        const float ps = g.getInternalContext().getPhysicalPixelScaleFactor();
        // Without a usable pixel scale there is no grid to line up with, so the picture is drawn
        // directly.
        if (! (ps > 0.0f))
            return drawArtRotated (set, g, area, drawScale, angleRadians);

        // An empty clip shows nothing, yet the answer is true: false would send the knob's drawing
        // on to its fallback shapes.
        const auto corner = pixelGridCorner (g);
        if (! corner)
            return true;

        // The picture with the reach of its turned corners, on whole screen pixels.
        const auto reach = area.expanded (area.getWidth() * kTurnReach, area.getHeight() * kTurnReach);
        const auto pixels = ScreenPixels::of (reach, ps, *corner);
        const auto placed = ScreenPixels::of (area, ps, *corner);
        // The phase comes from the area itself, not its enlarged reach; a phase of 0.5 becomes
        // step 128.
        const Key wanted { set, source.getPixelData(), drawScale, angleRadians, ps, area.getWidth(), area.getHeight(),
                           juce::roundToInt (placed.phase.x * kPhaseSteps), juce::roundToInt (placed.phase.y * kPhaseSteps) };

        if (! (wanted == key) || ! image.isValid())
        {
            // Starts transparent, with a spare row and column past the rounded-up size.
            image = juce::Image (juce::Image::ARGB, juce::jmax (1, pixels.width + 1), juce::jmax (1, pixels.height + 1), true,
                                 juce::SoftwareImageType());
            juce::Graphics picture (image);
            picture.addTransform (pixels.toPixels);
            drawArtRotated (set, picture, area, drawScale, angleRadians);
            key = wanted;
            rendered = true;
        }

        const auto& toImage = pixels.toPixels;
        juce::Graphics::ScopedSaveState saved (g);
        // The inverse undoes toPixels, so image pixels land one to one on screen pixels.
        g.drawImageTransformed (image, toImage.inverted(), false);
        return true;
    }
}

/*
 * Finds the screen's pixel grid from the clip, then uses that corner to map an area onto whole
 * screen pixels.
 */
#include "PixelGrid.h"

#include <cmath>

namespace qk
{
    namespace
    {
        // The clip's bounds are read in steps of this fraction of a pixel of the graphics.
        constexpr float kProbe = 1024.0f;
    }

    std::optional<juce::Point<float>> pixelGridCorner (juce::Graphics& g)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Clip bounds come back as whole numbers, so shrinking the units gives them a fraction: an
        // x of 1536 reads as 1.5.
        g.addTransform (juce::AffineTransform::scale (1.0f / kProbe));
        const auto clip = g.getClipBounds();
        if (clip.isEmpty())
            return std::nullopt;
        return juce::Point<float> ((float) clip.getX() / kProbe, (float) clip.getY() / kProbe);
    }

    ScreenPixels ScreenPixels::of (juce::Rectangle<float> area, float ps, juce::Point<float> corner)
    {
        const float left = ps * (area.getX() - corner.x), top = ps * (area.getY() - corner.y);
        // Flooring the origin and rounding the far edge up covers partly touched pixels: at scale
        // 2 and corner 0, x 3.25 and width 10 give origin 6, phase 0.5 and width 21.
        const float originX = std::floor (left), originY = std::floor (top);
        ScreenPixels pixels;
        pixels.toPixels = juce::AffineTransform::scale (ps).translated (-ps * corner.x - originX, -ps * corner.y - originY);
        pixels.width = (int) std::ceil (ps * (area.getRight() - corner.x) - originX);
        pixels.height = (int) std::ceil (ps * (area.getBottom() - corner.y) - originY);
        pixels.phase = { left - originX, top - originY };
        return pixels;
    }
}

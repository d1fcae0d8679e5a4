#include "ArtFixtures.h"

#include "qk/RotatedArtCache.h"

#include <gtest/gtest.h>

namespace
{
    // A cap: a dark disc with a light pointer, on a transparent square, at three sizes.
    struct Cap
    {
        Cap()
        {
            for (int scale = 1; scale <= 3; ++scale)
            {
                juce::Image image (juce::Image::ARGB, 24 * scale, 24 * scale, true);
                juce::Graphics g (image);
                const float s = (float) scale;
                g.setColour (juce::Colour (0xff30343a));
                g.fillEllipse (2.0f * s, 2.0f * s, 20.0f * s, 20.0f * s);
                g.setColour (juce::Colour (0xfff0e0c0));
                g.fillRect (11.0f * s, 3.0f * s, 2.0f * s, 8.0f * s);
                juce::MemoryOutputStream png;
                juce::PNGImageFormat().writeImageToStream (image, png);
                data[scale - 1] = png.getMemoryBlock();
                set.setData (scale, data[scale - 1].getData(), (int) data[scale - 1].getSize());
            }
        }

        juce::MemoryBlock data[3];
        qk::ArtSet set;
    };

    // The largest difference of any channel of any pixel.
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                worst = juce::jmax (worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                    std::abs (p.getBlue() - q.getBlue()));
            }
        return worst;
    }
}

// A cap turned once and copied afterwards looks as it does turned anew at every paint:
// at every pixel density, at fractional places and scales of the graphics, over a
// background; it is turned again only when the angle, the size or its place on the pixel
// grid changes.
TEST (RotatedArtCache, CopiesLookAsTheCapDrawnAnew)
{
    Cap cap;
    const struct
    {
        float density, scale, x, y;
    } places[] = {
        { 1.0f, 1.0f, 10.0f, 12.0f }, { 2.0f, 1.0f, 10.25f, 12.6f }, { 3.0f, 1.0f, 7.1f, 9.9f },
        { 2.0f, 1.37f, 13.3f, 5.45f }, { 1.25f, 0.9f, 3.7f, 8.2f },
    };

    for (const auto& place : places)
    {
        qk::RotatedArtCache cache;
        for (const float angle : { 0.0f, 0.7f, 2.9f })
        {
            auto paint = [&] (bool cached)
            {
                juce::Image target (juce::Image::ARGB, 80, 80, true, juce::SoftwareImageType());
                juce::Graphics g (target);
                g.fillAll (juce::Colour (0xff7a6e5e));
                g.addTransform (juce::AffineTransform::scale (place.density));
                // A component's paint: moved by a fraction and scaled, as a cap knob is.
                g.addTransform (juce::AffineTransform::scale (place.scale).translated (0.37f, 0.81f));
                const juce::Rectangle<float> area (place.x, place.y, 24.0f, 24.0f);
                const float drawScale = place.density * place.scale;
                if (cached)
                    cache.draw (&cap.set, g, area, drawScale, angle);
                else
                    qk::drawArtRotated (&cap.set, g, area, drawScale, angle);
                return target;
            };

            const auto direct = paint (false);
            const auto first = paint (true);
            EXPECT_TRUE (cache.wasRendered());
            const auto copied = paint (true);
            EXPECT_FALSE (cache.wasRendered()) << "the second paint copies";
            EXPECT_LE (largestDifference (direct, first), 1) << place.density << " " << place.scale << " " << angle;
            EXPECT_LE (largestDifference (direct, copied), 1) << place.density << " " << place.scale << " " << angle;
        }
    }
}

/*
 * Fits a cap with a fractional position and size into whole-pixel bounds. setCapBounds puts what
 * the rounding lost into the slider's transform, while hitTest works from the rounded box alone.
 */
#include "CapKnob.h"

#include <cmath>

namespace mfface
{
    bool CapKnob::hitTest (int x, int y)
    {
        const auto b = getLocalBounds().toFloat();
        const float margin = (float) kCapMargin;
        const float w = juce::jmax (0.0f, b.getWidth() - 2.0f * margin);
        const float h = juce::jmax (0.0f, b.getHeight() - 2.0f * margin);
        const float cx = b.getX() + margin + w / 2.0f, cy = b.getY() + margin + h / 2.0f;
        // A box of 52 by 52 leaves 40 inside the margins, so at scale 1 clicks count up to 20 + 2
        // = 22 pixels from the centre.
        return std::hypot ((float) x - cx, (float) y - cy) <= juce::jmin (w, h) / 2.0f * capRadiusScale + kHitSlack;
    }

    void CapKnob::setCapBounds (juce::Rectangle<float> r)
    {
        const int ix = juce::roundToInt (r.getX()), iy = juce::roundToInt (r.getY());
        const int iw = juce::roundToInt (r.getWidth()), ih = juce::roundToInt (r.getHeight());
        setBounds (ix, iy, iw, ih);

        capOffset = { r.getCentreX() - ((float) ix + (float) iw / 2.0f), r.getCentreY() - ((float) iy + (float) ih / 2.0f) };

        // The cap inside the margin keeps its exact size: scale the rounded box's cap to it.
        const float o = (float) (juce::jmin (iw, ih) - 2 * kCapMargin);
        const float t = juce::jmin (r.getWidth(), r.getHeight()) - 2.0f * (float) kCapMargin;
        // A width and height of 50.4 round to 50, giving 38.4 / 38, about 1.01. Boxes with hardly
        // anything inside the margin keep scale 1, which avoids dividing by zero.
        const float k = o > 1.0f && t > 1.0f ? t / o : 1.0f;

        const float hw = (float) iw / 2.0f, hh = (float) ih / 2.0f;
        slider.setTransform (juce::AffineTransform::translation (-hw, -hh)
                                 .scaled (k)
                                 .translated (hw + capOffset.x, hh + capOffset.y));
    }
}

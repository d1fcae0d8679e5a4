#pragma once

#include "qk/widgets/Knob.h"

namespace mfface
{
    // A knob laid over a printed knob of the face art: it takes clicks only on its round
    // cap (elsewhere they fall through to what lies below, the plate or a socket), and its
    // cap art is placed with sub-pixel accuracy although the component has whole-pixel
    // bounds.
    class CapKnob : public qk::Knob
    {
    public:
        using qk::Knob::Knob;

        bool hitTest (int x, int y) override;

        // Places the knob so that its cap lands exactly on r: the art rectangle grown by
        // kCapMargin on every side, in the parent's pixels. The bounds are r rounded; the
        // slider is moved and scaled by what the rounding lost.
        void setCapBounds (juce::Rectangle<float> r);

        // The margin round the cap inside the knob's box, on every side.
        static constexpr int kCapMargin = 6;
        // Clicks this far outside the cap's rim still take it.
        static constexpr float kHitSlack = 2.0f;

        // From the centre of the whole-pixel bounds to the exact centre of the cap.
        juce::Point<float> capOffset;
        // The cap's radius as a share of half the inner box side; slot views set it per
        // module.
        float capRadiusScale = 1.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapKnob)
    };
}

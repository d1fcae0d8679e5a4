/*
 * Draws the glow for the button's own focus, not a child's, and ignores the hover and press flags.
 */
#include "HitButton.h"

#include "FocusGlow.h"

namespace mfface
{
    namespace
    {
        constexpr float kFocusCorner = 3.0f;
    }

    HitButton::HitButton() : juce::Button ({}) {}

    void HitButton::paintButton (juce::Graphics& g, bool, bool)
    {
        if (hasKeyboardFocus (false))
            drawFocusGlow (g, getLocalBounds().toFloat(), kFocusCorner);
    }
}

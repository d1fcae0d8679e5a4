#include "editor/controls/CapKnob.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    class CapKnobs : public ::testing::Test
    {
    protected:
        MoonforgeProcessor processor;
        mfface::CapKnob knob { processor.parameters, paramid::ampVelocity, "Amp velocity" };
    };

    // How far from the box's centre, straight right, down and diagonally, a click still
    // takes the knob.
    float reach (mfface::CapKnob& knob, float dx, float dy)
    {
        const auto centre = knob.getLocalBounds().getCentre();
        float last = 0.0f;
        for (float r = 0.0f; r < 40.0f; r += 0.25f)
        {
            const int x = juce::roundToInt ((float) centre.x + r * dx), y = juce::roundToInt ((float) centre.y + r * dy);
            if (knob.hitTest (x, y))
                last = std::hypot ((float) (x - centre.x), (float) (y - centre.y));
        }
        return last;
    }
}

TEST_F (CapKnobs, TakesClicksOnlyOnItsCap)
{
    // A 36 x 36 box: a 24 x 24 cap inside the 6-pixel margin, 2 pixels of slack.
    knob.setBounds (0, 0, 36, 36);
    for (auto [dx, dy] : { std::pair { 1.0f, 0.0f }, { 0.0f, 1.0f }, { -1.0f, 0.0f }, { 0.0f, -1.0f } })
        EXPECT_FLOAT_EQ (reach (knob, dx, dy), 14.0f) << dx << "," << dy;
    EXPECT_TRUE (knob.hitTest (18 + 9, 18 + 9)) << "12.7 pixels out on the diagonal";
    EXPECT_FALSE (knob.hitTest (18 + 10, 18 + 10)) << "14.1 pixels out";
    EXPECT_TRUE (knob.hitTest (18 + 14, 18));
    EXPECT_FALSE (knob.hitTest (18 + 15, 18));
    EXPECT_FALSE (knob.hitTest (1, 1)) << "the box's corner is not the cap";

    knob.capRadiusScale = 0.5f;
    EXPECT_TRUE (knob.hitTest (18 + 8, 18));
    EXPECT_FALSE (knob.hitTest (18 + 9, 18));
    EXPECT_FALSE (knob.hitTest (18, 18 - 9));

    // A box narrower than its margins has no cap left but the slack.
    knob.capRadiusScale = 1.0f;
    knob.setBounds (0, 0, 10, 10);
    EXPECT_TRUE (knob.hitTest (5 + 2, 5));
    EXPECT_FALSE (knob.hitTest (5 + 3, 5));
}

TEST_F (CapKnobs, LandsItsCapOnTheExactRectangle)
{
    knob.setCapBounds ({ 10.4f, 20.6f, 40.3f, 40.3f });
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (10, 21, 40, 40));
    EXPECT_NEAR (knob.capOffset.x, 0.55f, 1.0e-4f);
    EXPECT_NEAR (knob.capOffset.y, -0.25f, 1.0e-4f);

    // The slider is scaled by 28.3 / 28 about the box's centre and moved by the offset:
    // the rounded box's centre lands on the exact centre, its cap on the exact cap.
    const auto t = knob.slider.getTransform();
    const float k = 28.3f / 28.0f;
    EXPECT_NEAR (t.mat00, k, 1.0e-5f);
    EXPECT_NEAR (t.mat11, k, 1.0e-5f);
    auto placed = [&] (float x, float y) { t.transformPoint (x, y); return juce::Point<float> (x, y) + knob.getPosition().toFloat(); };
    const auto centre = placed (20.0f, 20.0f);
    EXPECT_NEAR (centre.x, 10.4f + 40.3f / 2.0f, 1.0e-4f);
    EXPECT_NEAR (centre.y, 20.6f + 40.3f / 2.0f, 1.0e-4f);
    const auto capLeft = placed (6.0f, 20.0f);
    EXPECT_NEAR (capLeft.x, 10.4f + 6.0f, 1.0e-4f) << "the cap's left edge sits 6 pixels inside the exact rectangle";

    // Too small a box to scale keeps the scale 1.
    knob.setCapBounds ({ 3.2f, 3.2f, 13.4f, 13.4f });
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (3, 3, 13, 13));
    EXPECT_FLOAT_EQ (knob.slider.getTransform().mat00, 1.0f);
    EXPECT_NEAR (knob.capOffset.x, 0.2f + 0.2f, 1.0e-4f);
}

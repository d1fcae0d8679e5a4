#include "editor/controls/HitButton.h"

#include "../../qk/HeadlessWindow.h"
#include "editor/Snapshots.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour kPanel { 0xff302a24 };

    // Three keys over a plain panel, as the face lays them over its art.
    struct Row : juce::Component
    {
        Row()
        {
            setSize (150, 40);
            for (int i = 0; i < 3; ++i)
            {
                keys[i].setBounds (10 + 45 * i, 5, 40, 30);
                keys[i].setWantsKeyboardFocus (true);
                addAndMakeVisible (keys[i]);
            }
        }

        void paint (juce::Graphics& g) override { g.fillAll (kPanel); }

        mfface::HitButton keys[3];
    };

    // How many pixels of a key's area differ from the bare panel.
    int markedPixels (const juce::Image& shot, juce::Rectangle<int> area)
    {
        int marked = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                marked += shot.getPixelAt (x, y) != kPanel ? 1 : 0;
        return marked;
    }
}

// The keys draw nothing of their own; the one holding the keyboard focus, and only that
// one, is ringed by the amber glow.
TEST (HitButton, OnlyTheFocusedKeyGlows)
{
    Row row;
    qktest::HeadlessWindow window (row);

    auto shot = row.createComponentSnapshot (row.getLocalBounds());
    for (auto& key : row.keys)
        EXPECT_EQ (markedPixels (shot, key.getBounds()), 0) << "no focus, no glow";

    row.keys[1].setToggleState (true, juce::dontSendNotification);
    row.keys[1].grabKeyboardFocus();
    ASSERT_TRUE (row.keys[1].hasKeyboardFocus (false));
    shot = row.createComponentSnapshot (row.getLocalBounds());
    EXPECT_TRUE (facetest::saveSnapshot (shot, "hit-buttons-focus"));

    EXPECT_EQ (markedPixels (shot, row.keys[0].getBounds()), 0);
    EXPECT_EQ (markedPixels (shot, row.keys[2].getBounds()), 0);
    EXPECT_EQ (markedPixels (shot, row.keys[1].getBounds().reduced (6)), 0) << "the glow is a ring at the edge";
    EXPECT_GT (markedPixels (shot, row.keys[1].getBounds()), 100);

    // Amber, strongest along the ring: a pixel just inside the edge is warmed toward it.
    const auto edge = shot.getPixelAt (row.keys[1].getX() + 3, row.keys[1].getBounds().getCentreY());
    EXPECT_GT (edge.getRed(), kPanel.getRed());
    EXPECT_GT (edge.getRed() - kPanel.getRed(), edge.getBlue() - kPanel.getBlue());

    // The glow follows the focus.
    row.keys[2].grabKeyboardFocus();
    shot = row.createComponentSnapshot (row.getLocalBounds());
    EXPECT_EQ (markedPixels (shot, row.keys[1].getBounds()), 0);
    EXPECT_GT (markedPixels (shot, row.keys[2].getBounds()), 100);
}

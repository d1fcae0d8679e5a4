#include "WidgetGallery.h"

#include <gtest/gtest.h>

// Snapshots for the eye, at the three densities the art comes in, and the proof that the
// gallery paints into a region of a larger sheet at that sheet's density.
TEST (ToolkitGallery, KnobsOfEachKindAtEveryDensity)
{
    qktest::KnobGallery gallery;
    for (int density = 1; density <= 3; ++density)
        EXPECT_TRUE (qktest::writeSnapshot (gallery, "qk-knobs", density));

    // Every read-out of an art knob is up, and the drawn knobs keep their text boxes.
    for (auto& knob : gallery.knobs)
        EXPECT_EQ (knob->valueWindow.isVisible(), knob->hasKnobArt()) << knob->label.getText();

    juce::Image sheet (juce::Image::ARGB, 2 * gallery.getWidth(), 2 * gallery.getHeight() + 40, true);
    {
        juce::Graphics g (sheet);
        qktest::paintInto (g, gallery, { 0, 40, 2 * gallery.getWidth(), 2 * gallery.getHeight() });
    }
    EXPECT_TRUE (sheet.getPixelAt (4, 20).isTransparent()) << "nothing outside the region";
    EXPECT_EQ (sheet.getPixelAt (4, 44), qk::Palette::background);
}

TEST (ToolkitGallery, EveryWidgetDrawnAndFromArtAtEveryDensity)
{
    qktest::WidgetGallery gallery;
    for (int density = 1; density <= 3; ++density)
        EXPECT_TRUE (qktest::writeSnapshot (gallery, "qk-widgets", density));

    EXPECT_TRUE (gallery.fromArt.selector.hasArt());
    EXPECT_FALSE (gallery.drawn.readout.isVisible());
    EXPECT_EQ (gallery.drawn.row.getButtons().size(), 3);
}

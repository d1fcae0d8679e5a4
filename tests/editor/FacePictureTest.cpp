#include "OpenFace.h"
#include "Snapshots.h"
#include "editor/rack/SlotView.h"

#include <gtest/gtest.h>

namespace
{
    // The largest difference of any channel of any pixel between two pictures of one size.
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
                largest = juce::jmax (largest, std::abs (ca.getRed() - cb.getRed()), std::abs (ca.getGreen() - cb.getGreen()),
                                      std::abs (ca.getBlue() - cb.getBlue()));
            }
        return largest;
    }
}

// The face keeps its panel, the bays and the plates at rest in a picture and copies it
// into later paints: what it shows must be what drawing everything anew shows, within
// one level, at every density, letterboxed, with the busiest rack, and with a plate
// lifted or zoomed (which the picture leaves out).
TEST (FacePicture, TheKeptBackgroundShowsWhatDrawingAnewShows)
{
    facetest::OpenFace open;
    auto& face = *open.editor;

    struct Case
    {
        const char* name;
        int width, height;
        float density;
        bool busy;
        int draggedSlot;
        bool keptUsed;
    };
    const Case cases[] = {
        { "init-1x", 1280, 840, 1.0f, false, -1, true },
        { "init-2x", 1280, 840, 2.0f, false, -1, true },
        { "init-3x", 1280, 840, 3.0f, false, -1, true },
        { "busy-2x", 1280, 840, 2.0f, true, -1, true },
        { "busy-lifted-2x", 1280, 840, 2.0f, true, 3, true },
        { "busy-letterboxed", 1900, 1000, 1.0f, true, -1, true },
        { "busy-letterboxed-2x", 1900, 1000, 2.0f, true, -1, true },
        { "busy-1.5x", 1280, 840, 1.5f, true, -1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open.processor.loadFactoryPreset (0);
        // Every bay filled, so that all twelve plates are in the picture.
        if (c.busy)
            for (int slot = 0; slot < kNumSlots; ++slot)
                if (open.processor.getSlotModule (slot) == 0)
                    open.processor.setSlotModule (slot, 1);
        face.presetLoaded();
        face.setSize (c.width, c.height);
        face.draggedSlot = c.draggedSlot;

        face.keepsBackground = false;
        const auto anew = face.createComponentSnapshot (face.getLocalBounds(), true, c.density);
        face.keepsBackground = true;
        // The first paint at a size draws it all; the second copies the kept picture.
        face.createComponentSnapshot (face.getLocalBounds(), true, c.density);
        const auto kept = face.createComponentSnapshot (face.getLocalBounds(), true, c.density);

        bool anyPlateKept = false;
        for (int slot = 0; slot < kNumSlots; ++slot)
            anyPlateKept = anyPlateKept || face.facePaintsPlate (slot);
        EXPECT_EQ (anyPlateKept, c.keptUsed);
        if (c.draggedSlot >= 0)
        {
            EXPECT_FALSE (face.facePaintsPlate (c.draggedSlot));
        }

        EXPECT_LE (largestDifference (anew, kept), 1);
        if (c.keptUsed)
            facetest::saveSnapshot (kept, juce::String ("face-kept-") + c.name);
    }
    face.draggedSlot = -1;
}

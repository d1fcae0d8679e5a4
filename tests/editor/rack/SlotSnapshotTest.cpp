#include "SlotTestFace.h"

#include "../Snapshots.h"

#include <gtest/gtest.h>

namespace
{
    using slottest::SlotTestFace;

    int filledSlots (const MoonforgeProcessor& processor)
    {
        int filled = 0;
        for (int slot = 0; slot < SlotTestFace::kNumSlots; ++slot)
            filled += processor.getSlotModule (slot) != 0 ? 1 : 0;
        return filled;
    }

    // The factory preset that fills the most slots of the rack (the first of equals).
    int busiestFactoryPreset (MoonforgeProcessor& processor)
    {
        int best = 0, bestFilled = -1;
        for (int i = 0; i < MoonforgeProcessor::getNumFactoryPresets(); ++i)
        {
            processor.loadFactoryPreset (i);
            if (const int filled = filledSlots (processor); filled > bestFilled)
                best = i, bestFilled = filled;
        }
        return best;
    }
}

// The twelve slots over the face panel with the Init preset and with the busiest factory
// preset, every slot filled, at 1x, 2x and 3x and letterboxed, left in the snapshots
// folder. Every slot shows the module its rack holds.
TEST (SlotSnapshots, ShowTheRackWithTheInitAndABusyPreset)
{
    slottest::FaceFixture fixture;
    auto& processor = fixture.processor;
    auto& face = *fixture.face;

    const int busy = busiestFactoryPreset (processor);

    // Factory preset 0 is Init, the default rack.
    ASSERT_EQ (MoonforgeProcessor::getFactoryPresetName (0), "Init");
    const struct { const char* name; int preset; } presets[] = { { "init", 0 }, { "busy", busy } };
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name);
        processor.loadFactoryPreset (preset.preset);
        // No factory preset fills every slot: the busiest leaves a bay empty, which gets
        // its family's first module so that all twelve plates show.
        if (preset.preset == busy)
        {
            for (int slot = 0; slot < SlotTestFace::kNumSlots; ++slot)
                if (processor.getSlotModule (slot) == 0)
                    processor.setSlotModule (slot, 1);
            EXPECT_EQ (filledSlots (processor), SlotTestFace::kNumSlots) << MoonforgeProcessor::getFactoryPresetName (busy);
        }

        for (int slot = 0; slot < SlotTestFace::kNumSlots; ++slot)
        {
            auto& view = face.slot (slot);
            view.refresh (false);
            view.updateLamps();
            EXPECT_EQ (view.module, processor.getSlotModule (slot)) << slot;
        }

        for (int density = 1; density <= 3; ++density)
        {
            const auto image = face.createComponentSnapshot (face.getLocalBounds(), true, (float) density);
            EXPECT_EQ (image.getWidth(), 1280 * density);
            const auto name = juce::String ("slots-") + preset.name + "-" + juce::String (density) + "x";
            EXPECT_TRUE (facetest::saveSnapshot (image, name)) << name;
        }

        // Letterboxed at a scale that puts the plates between whole pixels.
        face.setSize (1900, 1000);
        EXPECT_TRUE (facetest::saveSnapshot (face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f),
                                             juce::String ("slots-") + preset.name + "-letterboxed"));
        face.setSize (1280, 840);
    }
}

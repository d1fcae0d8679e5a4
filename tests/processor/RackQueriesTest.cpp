/*
 * Asks the rack for names, families and starting modules over valid numbers and numbers just
 * outside the range. Out-of-range input must give a placeholder, -1 or a null pointer instead of
 * reading past a table.
 */
#include "PluginProcessor.h"
#include "Rack.h"

#include <gtest/gtest.h>

TEST (RackQueries, NamesCoverEveryNumberTheyCanBeGiven)
{
    MoonforgeProcessor processor;

    struct NameCase { juce::String actual; const char* expected; };
    // Known numbers get their name, others a text that still shows the number. Destination 40 is 4
    // times 8 plus 8, the eighth knob of slot 4, whose module has no such knob, hence "knob 8".
    const NameCase cases[] {
        { MoonforgeProcessor::getModuleDisplayName (0, 0), "Blank plate" },
        { MoonforgeProcessor::getModuleDisplayName (3, 2), "CREASEMONGER Folder" },
        { MoonforgeProcessor::getModuleDisplayName (3, 3), "Unknown part 3" },
        { MoonforgeProcessor::getModuleDisplayName (0, -3), "Unknown part -3" },
        { MoonforgeProcessor::getModuleDisplayName (0, 31), "Unknown part 31" },
        { MoonforgeProcessor::getSourceName (4), "Amp Env" },
        { MoonforgeProcessor::getSourceName (10), "None" },
        { MoonforgeProcessor::getSourceName (-1), "None" },
        { processor.getDestinationName (-1), "None" },
        { processor.getDestinationName (99), "None" },
        { processor.getDestinationName (1), "Source 1 > Shape" },
        { processor.getDestinationName (40), "Filter 1 > knob 8" },
        { processor.getDestinationName (73), "FX 1 > Rate" },
        { processor.getDestinationName (96), "FX 3 > knob 8" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected);
}

TEST (RackQueries, SlotVocabulary)
{
    // One entry per slot. Each family's first slot starts with module 1, except family 1, whose
    // only slot starts empty.
    const int families[] { 0, 0, 0, 1, 2, 2, 3, 3, 3, 4, 4, 4 };
    const int homes[] { 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0 };

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        EXPECT_EQ (getSlotFamily (slot), families[slot]);
        EXPECT_EQ (getHomeModule (slot), homes[slot]);
        EXPECT_EQ (isSourceSlot (slot), slot < 3);
    }

    EXPECT_STREQ (getSlotName (3), "Shaper");
    EXPECT_STREQ (getSlotName (11), "FX 3");

    // The name is an empty text and not null, so callers can print it unchecked, but
    // findSlotModule does return null.
    for (int slot : { -1, 12 })
    {
        EXPECT_EQ (getSlotFamily (slot), -1);
        EXPECT_STREQ (getSlotName (slot), "");
        EXPECT_EQ (findSlotModule (slot, 1), nullptr);
        EXPECT_FALSE (isSourceSlot (slot));
    }

    EXPECT_STREQ (findSlotModule (9, 2)->name, "DRIPPLE");
}

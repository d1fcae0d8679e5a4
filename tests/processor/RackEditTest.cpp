/*
 * Edits the rack through the processor's public calls and checks what ends up in the parameters,
 * in the MEMORY child of the state tree and in the count of host gestures. Putting a module into a
 * slot stores the leaving module's knobs as text and brings back those of the arriving one, or its
 * defaults. Swaps exchange two slots of one family, and routes join a source to a knob or to one
 * of two further destinations. Slots, knobs and routes count from 0 in calls but from 1 in
 * parameter ids, so slot 0 is "s1_".
 */
#include "engine/ModuleCatalogue.h"
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

using namespace probe;

namespace
{
    // What the memory holds for module 1 with untouched knobs: eight numbers with six decimals,
    // parted by single blanks. The same numbers come back as knob values further down.
    const juce::String kGrubwellDefaults = "0.000000 0.500000 0.500000 0.500000 0.000000 0.550000 0.000000 0.800000";

    // Reads all eight knob parameters, including those the module in the slot may not use.
    std::vector<float> knobsOf (MoonforgeProcessor& processor, int slot)
    {
        std::vector<float> knobs;

        for (int knob = 0; knob < 8; ++knob)
            knobs.push_back (value (processor, knobId (slot, knob)));

        return knobs;
    }
}

TEST (KnobMemory, PuttingTheSameModuleWritesNothing)
{
    MoonforgeProcessor processor;
    GestureCounter counter (processor);
    // A new processor already has module 1 in slot 0, so this is no change: no gesture, and no
    // MEMORY child is created.
    processor.setSlotModule (0, 1);
    EXPECT_EQ (counter.begins, 0);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_FALSE (processor.parameters.state.getChildWithName ("MEMORY").isValid());
}

// A slot number the rack does not have changes nothing (and reads no knob past the
// rack's).
TEST (KnobMemory, NoSlotNoChange)
{
    MoonforgeProcessor processor;
    GestureCounter counter (processor);
    // The rack has slots 0 to 11, so -1 and 12 lie just outside it on either side.
    for (int slot : { -1, 12, 1000 })
        processor.setSlotModule (slot, 2);
    EXPECT_EQ (counter.begins, 0);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_FALSE (processor.parameters.state.getChildWithName ("MEMORY").isValid());
}

TEST (KnobMemory, ModulesLeaveAndReturnWithTheirKnobs)
{
    MoonforgeProcessor processor;
    // Module 1 leaves here, and its knobs are filed under "s1_t1": the slot, then the number of
    // the module that left. Module 2 has no entry yet and starts from its defaults.
    processor.setSlotModule (0, 2);

    const auto memory = processor.parameters.state.getChildWithName ("MEMORY");
    ASSERT_TRUE (memory.isValid());
    // MEMORY has to stand behind the parameters' nodes as the last child.
    EXPECT_EQ (processor.parameters.state.indexOf (memory), processor.parameters.state.getNumChildren() - 1);
    EXPECT_EQ (memoryText (processor, "s1_t1"), kGrubwellDefaults);
    EXPECT_EQ (value (processor, "s1_type"), 2.0f);
    EXPECT_EQ (knobsOf (processor, 0), (std::vector<float> { 0, 0, 0, 0, 0.5f, 0.5f, 0, 0.8f }));

    processor.setSlotModule (0, 1);
    EXPECT_EQ (memoryText (processor, "s1_t2"), "0.000000 0.000000 0.000000 0.000000 0.500000 0.500000 0.000000 0.800000");
    EXPECT_EQ (knobsOf (processor, 0), (std::vector<float> { 0, 0.5f, 0.5f, 0.5f, 0, 0.55f, 0, 0.8f }));

    // A turned knob is what comes back next time.
    processor.setParameterValue ("s1_k1", 0.25f);
    // The way out and back leads over the blank plate. Leaving writes "s1_t1" anew with 0.25 as
    // its first number, replacing the older entry, and returning reads it.
    processor.setSlotModule (0, 0);
    processor.setSlotModule (0, 1);
    EXPECT_EQ (value (processor, "s1_k1"), 0.25f);
}

TEST (KnobMemory, AModuleIntoAnEmptySlotIsSwitchedIn)
{
    MoonforgeProcessor processor;
    GestureCounter counter (processor);
    processor.setSlotModule (1, 3);

    // The blank plate leaves a memory too: its eight knobs all stood at 0.5 and are filed under
    // module number 0.
    EXPECT_EQ (memoryText (processor, "s2_t0"), juce::String::repeatedString ("0.500000 ", 7) + "0.500000");
    EXPECT_EQ (value (processor, "s2_in"), 1.0f);
    // type, In and eight knobs: one gesture each, the In switch included although it was already on.
    EXPECT_EQ (counter.begins, 10);
    EXPECT_EQ (counter.ends, 10);

    const auto* spec = findModule (0, 3);
    ASSERT_NE (spec, nullptr);
    ASSERT_EQ (spec->knobCount, 7);

    for (int knob = 0; knob < 7; ++knob)
        EXPECT_EQ (value (processor, knobId (1, knob)), (float) spec->knobs[knob].defaultValue);

    // Module 3 has seven knobs. The eighth parameter belongs to none of them and is set to the
    // middle.
    EXPECT_EQ (value (processor, "s2_k8"), 0.5f);

    // Leaving a module for the blank plate does not touch In.
    processor.setParameterValue ("s2_in", 0.0f);
    processor.setSlotModule (1, 0);
    EXPECT_EQ (value (processor, "s2_in"), 0.0f);
}

TEST (KnobMemory, MalformedEntriesAreIgnored)
{
    const char* const entries[] = {
        "0.1 0.1 0.1 0.1 0.1 0.1 0.1",           // seven
        "0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1",   // nine
        "0.1 0.1 0.1 0.1 0.1 0.1 0.1  0.1",      // a double blank makes nine pieces
        "",
    };

    for (const char* entry : entries)
    {
        SCOPED_TRACE (entry);
        MoonforgeProcessor processor;
        // Module 1 has to leave first, so that there is a MEMORY child with an "s1_t1" entry to
        // spoil.
        processor.setSlotModule (0, 2);
        // ValueTree objects share their node, so writing through this temporary changes the live
        // tree. The nullptr means that no undo manager records it.
        processor.parameters.state.getChildWithName ("MEMORY").setProperty ("s1_t1", entry, nullptr);
        // The spoilt entry is passed over as a whole, not used in part: module 1 gets its own
        // defaults back instead of the 0.1 values.
        processor.setSlotModule (0, 1);
        EXPECT_EQ (knobsOf (processor, 0), (std::vector<float> { 0, 0.5f, 0.5f, 0.5f, 0, 0.55f, 0, 0.8f }));
    }

    // Eight pieces are read leniently and clamped; what is no number reads as 0.
    MoonforgeProcessor processor;
    processor.setSlotModule (0, 2);
    processor.parameters.state.getChildWithName ("MEMORY").setProperty ("s1_t1", "2 -1 0.25x nan inf 1e999 x 0.5", nullptr);
    processor.setSlotModule (0, 1);
    // Clamping turns 2 into 1 and -1 into 0, and "0.25x" is read up to the letter. "inf" and
    // "1e999" give 0 rather than the upper end, so they count as no number instead of as a very
    // large one.
    EXPECT_EQ (knobsOf (processor, 0), (std::vector<float> { 1, 0, 0.25f, 0, 0, 0, 0, 0.5f }));
}

TEST (KnobMemory, ModuleNumbersAreClampedAndUnknownModulesGetMiddleKnobs)
{
    MoonforgeProcessor processor;
    // Module numbers run from 0 to 31, so 40 becomes 31 and -5 becomes 0. No module 31 is known in
    // this family, so there are no defaults to take and all eight knobs go to 0.5.
    processor.setSlotModule (0, 40);
    EXPECT_EQ (processor.getSlotModule (0), 31);
    EXPECT_EQ (processor.getModuleDisplayName (0, 31), "Unknown part 31");
    EXPECT_EQ (knobsOf (processor, 0), std::vector<float> (8, 0.5f));

    processor.setSlotModule (0, -5);
    EXPECT_EQ (processor.getSlotModule (0), 0);
}

TEST (SlotSwap, OnlyWithinAFamily)
{
    MoonforgeProcessor processor;
    GestureCounter counter (processor);
    // Four swaps that must write nothing: slots of two families, a slot with itself, and a slot
    // number outside the rack on either side.
    processor.swapSlots (0, 3);
    processor.swapSlots (2, 2);
    processor.swapSlots (-1, 2);
    processor.swapSlots (11, 12);
    EXPECT_EQ (counter.changes, 0);

    // Makes the two slots differ in all that should travel: the module (1 in slot 9, 3 in slot
    // 11), a knob and the In switch.
    processor.setSlotModule (11, 3);
    processor.setParameterValue ("s12_k1", 0.125f);
    processor.setParameterValue ("s10_in", 0.0f);
    const auto fx1 = knobsOf (processor, 9);
    const auto fx3 = knobsOf (processor, 11);
    // A deep copy is needed here. The plain tree would share its node with the live one and
    // compare equal whatever the swap did.
    const auto memoryBefore = processor.parameters.state.getChildWithName ("MEMORY").createCopy();

    processor.swapSlots (9, 11);
    EXPECT_EQ (processor.getSlotModule (9), 3);
    EXPECT_EQ (processor.getSlotModule (11), 1);
    EXPECT_EQ (knobsOf (processor, 9), fx3);
    EXPECT_EQ (knobsOf (processor, 11), fx1);
    EXPECT_EQ (value (processor, "s10_in"), 1.0f);
    EXPECT_EQ (value (processor, "s12_in"), 0.0f);
    // Both modules stay in the rack, so a swap files nothing in the knob memory.
    EXPECT_TRUE (processor.parameters.state.getChildWithName ("MEMORY").isEquivalentTo (memoryBefore));
}

TEST (Routes, AddFindAndTheirLimits)
{
    MoonforgeProcessor processor;
    EXPECT_EQ (processor.addRoute (1, 97, 0.5f), 0);
    // The pair of source and destination exists already, so its index comes back and the depth
    // stays at 0.5.
    EXPECT_EQ (processor.addRoute (1, 97, -0.3f), 0);
    EXPECT_EQ (processor.getRoute (0).depth, 0.5f);
    EXPECT_EQ (processor.findRoute (1, 97), 0);
    // Empty routes hold source 0 and destination 0, yet looking for that pair must not find them.
    EXPECT_EQ (processor.findRoute (0, 0), -1);

    // Sources run from 1 to 9 and destinations from 1 to 98. Each of these four calls is just
    // outside one of those ends and takes up no route.
    EXPECT_EQ (processor.addRoute (1, 99, 0.5f), -1);
    EXPECT_EQ (processor.addRoute (0, 97, 0.5f), -1);
    EXPECT_EQ (processor.addRoute (10, 97, 0.5f), -1);
    EXPECT_EQ (processor.addRoute (1, 0, 0.5f), -1);

    EXPECT_EQ (processor.addRoute (2, 98, 5.0f), 1);
    EXPECT_EQ (processor.getRoute (1).depth, 1.0f);

    // Fills routes 2 to 15, which makes sixteen, so the next call finds none free. Destinations 9
    // to 15 are knobs of the empty slot 1 and are accepted all the same.
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ (processor.addRoute (3, i, 0.1f), i);

    EXPECT_EQ (processor.addRoute (4, 50, 0.1f), -1);

    // A cleared route is the first free one again.
    processor.clearRoute (5);
    EXPECT_EQ (processor.getRoute (5).source, 0);
    EXPECT_EQ (processor.getRoute (5).destination, 0);
    EXPECT_EQ (processor.addRoute (4, 50, 0.1f), 5);

    for (int index : { -1, 16 })
    {
        EXPECT_EQ (processor.getRoute (index).source, 0);
        EXPECT_EQ (processor.getRoute (index).depth, 0.0f);
    }
}

TEST (Routes, SetAndEditInPlace)
{
    MoonforgeProcessor processor;
    GestureCounter counter (processor);

    processor.setRoute (3, 9, 98, -2.0f);
    EXPECT_EQ (processor.getRoute (3).source, 9);
    EXPECT_EQ (processor.getRoute (3).destination, 98);
    EXPECT_EQ (processor.getRoute (3).depth, -1.0f);

    processor.setRoute (3, 9, 99, 0.5f);   // an invalid destination clears
    EXPECT_EQ (processor.getRoute (3).source, 0);
    EXPECT_EQ (processor.getRoute (3).depth, 0.0f);

    // The route was cleared just before. Without a source it must not take a destination, or it
    // would be half filled.
    processor.setRouteDestination (3, 40); // an empty route keeps its destination
    EXPECT_EQ (processor.getRoute (3).destination, 0);

    processor.setRoute (3, 1, 33, 0.5f);
    // Neither 0 nor 99 is taken as a new destination, so 33 stays. Emptying a route is left to
    // clearRoute or to an invalid setRoute.
    processor.setRouteDestination (3, 0);
    processor.setRouteDestination (3, 99);
    EXPECT_EQ (processor.getRoute (3).destination, 33);
    processor.setRouteDestination (3, 34);
    EXPECT_EQ (processor.getRoute (3).destination, 34);

    processor.setRouteDepth (3, -0.25f);
    EXPECT_EQ (processor.getRoute (3).depth, -0.25f);
    processor.setRouteDepth (3, 3.0f);
    EXPECT_EQ (processor.getRoute (3).depth, 1.0f);

    // Calls with a route index outside 0 to 15 must not reach a parameter. That the change count
    // stands still shows it.
    const int changesBefore = counter.changes;
    processor.setRoute (16, 1, 1, 0.5f);
    processor.setRoute (-1, 1, 1, 0.5f);
    processor.setRouteDepth (16, 0.5f);
    processor.clearRoute (16);
    EXPECT_EQ (counter.changes, changesBefore);
    EXPECT_EQ (counter.begins, counter.ends);
}

TEST (Routes, ValidityFollowsTheModulesInTheSlots)
{
    MoonforgeProcessor processor;
    // A knob's destination number is slot times 8, plus the knob from 0, plus 1: 73 is the first
    // knob of slot 9. Source 1 may not reach it, but 7 and 8 may. 13 is the fifth knob of slot 1,
    // which is empty.
    EXPECT_FALSE (processor.isRouteValid (1, 73));
    EXPECT_TRUE (processor.isRouteValid (7, 73));
    EXPECT_TRUE (processor.isRouteValid (8, 73));
    EXPECT_TRUE (processor.isRouteValid (3, 97));
    EXPECT_FALSE (processor.isRouteValid (1, 13));
    EXPECT_FALSE (processor.isRouteValid (0, 97));
    EXPECT_FALSE (processor.isRouteValid (1, 99));
    EXPECT_FALSE (processor.isRouteValid (1, 0));

    // Destination 0 passes here as the value of an empty route, although no route with a source
    // may use it.
    EXPECT_TRUE (processor.isDestinationValid (0));
    EXPECT_TRUE (processor.isDestinationValid (98));
    EXPECT_FALSE (processor.isDestinationValid (-1));
    EXPECT_FALSE (processor.isDestinationValid (99));
    EXPECT_TRUE (processor.isDestinationValid (5));
    EXPECT_FALSE (processor.isDestinationValid (13));

    // Follows from a new rack: eight knobs in slot 0, five in slot 4 (33 to 37), six in slot 6 (49
    // to 54), then 97 and 98, which belong to no slot.
    juce::Array<int> expected;
    for (int d = 1; d <= 8; ++d) expected.add (d);
    for (int d = 33; d <= 37; ++d) expected.add (d);
    for (int d = 49; d <= 54; ++d) expected.add (d);
    expected.add (97, 98);
    EXPECT_EQ (processor.getValidDestinations (1), expected);

    for (int d = 73; d <= 77; ++d) expected.add (d);
    // 73 to 77 were added behind 98, while the processor lists destinations in rising order.
    expected.sort();
    EXPECT_EQ (processor.getValidDestinations (8), expected);
    EXPECT_TRUE (processor.getValidDestinations (0).isEmpty());
    EXPECT_TRUE (processor.getValidDestinations (10).isEmpty());
}

TEST (Routes, ALooseRouteIsDescribedAsSuch)
{
    MoonforgeProcessor processor;
    ASSERT_EQ (processor.addRoute (1, 33, 0.5f), 0);
    EXPECT_FALSE (processor.isRouteLoose (0));
    EXPECT_EQ (processor.describeRoute (0), "Mod 1 to Filter 1 > Cutoff, +50%");

    // Emptying slot 4 keeps the route but takes away what it points at. The knob has no name of
    // its own any more and is called by its number.
    processor.setSlotModule (4, 0);
    EXPECT_TRUE (processor.isRouteLoose (0));
    EXPECT_EQ (processor.getDestinationName (33), "Filter 1 > knob 1");
    EXPECT_EQ (processor.describeRoute (0), "Mod 1 to Filter 1 > knob 1, +50% (loose: nothing there now)");

    EXPECT_EQ (processor.describeRoute (2), "Route 3: empty");
    // The number shown is the index plus 1, even for an index that no route has: 16 reads as 17
    // and -1 as 0.
    EXPECT_EQ (processor.describeRoute (16), "Route 17: empty");
    EXPECT_EQ (processor.describeRoute (-1), "Route 0: empty");
    EXPECT_FALSE (processor.isRouteLoose (2));
    EXPECT_FALSE (processor.isRouteLoose (-1));

    // The plus sign follows the depth, not the rounded percentage: 0 gives "+0%" while -0.004,
    // which is -0.4 percent, gives "0%". A depth of -0.125 is -12.5 percent and shows as -12.
    processor.setRoute (1, 4, 97, 0.0f);
    EXPECT_EQ (processor.describeRoute (1), "Amp Env to Pitch, +0%");
    processor.setRoute (1, 4, 98, -0.004f);
    EXPECT_EQ (processor.describeRoute (1), "Amp Env to Volume, 0%");
    processor.setRoute (1, 9, 98, -0.125f);
    EXPECT_EQ (processor.describeRoute (1), "Random to Volume, -12%");

    EXPECT_EQ (MoonforgeProcessor::getSourceName (10), "None");
    EXPECT_EQ (MoonforgeProcessor::getSourceName (-1), "None");
    EXPECT_EQ (processor.getDestinationName (99), "None");
}

TEST (ParameterWrites, EachWriteIsOneGestureAndNonNumbersGiveTheDefault)
{
    MoonforgeProcessor processor;
    GestureCounter counter (processor);

    processor.setParameterValue ("amp_d", 400.0f);
    // The value is kept in the parameter's 0 to 1 range and converted back, so it need not return
    // exactly.
    EXPECT_NEAR (value (processor, "amp_d"), 400.0f, 0.05f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);

    processor.setParameterValue ("no_such_id", 1.0f);
    EXPECT_EQ (counter.begins, 1);

    processor.setParameterValue ("voices", 100.0f);
    EXPECT_EQ (value (processor, "voices"), 16.0f);

    auto* attack = processor.parameters.getParameter ("amp_a");
    // getDefaultValue is normalised, so it has to be converted before it can be compared with a
    // plain value.
    const float attackDefault = attack->convertFrom0to1 (attack->getDefaultValue());

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        // Moves the knob off its default first. Otherwise a bad value that was simply ignored
        // would look the same as one that gave the default.
        processor.setParameterValue ("amp_a", 1000.0f);
        processor.setParameterValue ("amp_a", bad);
        EXPECT_FLOAT_EQ (value (processor, "amp_a"), attackDefault);
    }
}

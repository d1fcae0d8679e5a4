/*
 * Checks the arithmetic behind dragging module plates and laying out the parts drawer, with plain
 * numbers in and out and no editor opened. The drag cases cover the stages of a gesture: a press
 * becomes a drag, points are mapped to design pixels, the plate is held on the face, and a slot or
 * the bin takes it. Others step through modules and find neighbouring slots. The drawer cases fit
 * a scale and column count, then place tiles from such a fit.
 */
#include "editor/rack/DragGeometry.h"
#include "editor/rack/PartsDrawer.h"

#include "Rack.h"
#include "engine/ModuleCatalogue.h"

#include <gtest/gtest.h>

using namespace draggeometry;

// A target's plate grown by 6 on every side holds the centre: its left and top edges
// included, its right and bottom ones excluded.
TEST (DragGeometry, ATargetReachesSixPixelsPastItsPlate)
{
    // Grown by 6, the plate spans x from 94 to 156 and y from 194 to 246, so most cases sit on or
    // just beside those edges.
    const juce::Rectangle<float> plate { 100.0f, 200.0f, 50.0f, 40.0f };
    struct Case { float x, y; bool hits; const char* what; };
    const Case cases[] = {
        { 125.0f, 220.0f, true, "the middle" },
        { 94.0f, 220.0f, true, "6 left of the plate" },
        { 93.0f, 220.0f, false, "7 left of the plate" },
        { 125.0f, 194.0f, true, "6 above" },
        { 125.0f, 193.0f, false, "7 above" },
        { 155.9f, 220.0f, true, "just inside the right edge" },
        { 156.0f, 220.0f, false, "the right edge of the grown plate itself" },
        { 125.0f, 245.9f, true, "just inside the bottom edge" },
        { 125.0f, 246.0f, false, "the bottom edge of the grown plate itself" },
        { 94.0f, 194.0f, true, "the grown top-left corner" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (targetHolds (plate, { c.x, c.y }), c.hits) << c.what;
}

TEST (DragGeometry, FindsTheFirstSlotOfTheFamilyOtherThanTheDraggedOne)
{
    // Two overlapping sources and a filter over them all.
    const std::vector<Slot> slots = {
        { { 0.0f, 0.0f, 100.0f, 100.0f }, 0 },
        { { 50.0f, 0.0f, 100.0f, 100.0f }, 0 },
        { { 0.0f, 0.0f, 200.0f, 200.0f }, 2 },
    };
    // The point lies in both sources, so list order decides and slot 0 wins; skipping slot 0
    // leaves slot 1.
    EXPECT_EQ (findTarget (slots, 0, { 75.0f, 50.0f }, -1), 0) << "a part drag excludes no slot";
    EXPECT_EQ (findTarget (slots, 0, { 75.0f, 50.0f }, 0), 1) << "the dragged plate's own slot is skipped";
    EXPECT_EQ (findTarget (slots, 2, { 75.0f, 50.0f }, -1), 2);
    EXPECT_EQ (findTarget (slots, 0, { 180.0f, 180.0f }, -1), -1) << "only the filter is there";
    EXPECT_EQ (findTarget (slots, -1, { 75.0f, 50.0f }, -1), -1) << "nothing dragged";
}

TEST (DragGeometry, TheBinTakesThePointerWithinSeventyFivePixels)
{
    const auto c = binCentre();
    EXPECT_TRUE (isOverBin (c));
    EXPECT_TRUE (isOverBin ({ c.x + 75.0f, c.y })) << "the rim itself";
    // 45² + 60² = 75², so this point is exactly on the rim, which counts as inside.
    EXPECT_TRUE (isOverBin ({ c.x + 45.0f, c.y - 60.0f })) << "75 away on a slant";
    EXPECT_FALSE (isOverBin ({ c.x, c.y + 75.01f }));
    // Each offset is under 75 but the distance is about 76.4, so a check of each axis alone would
    // accept it.
    EXPECT_FALSE (isOverBin ({ c.x + 54.0f, c.y + 54.0f })) << "inside the bin's square, outside its circle";
}

TEST (DragGeometry, APressBecomesADragAtFourWholePixels)
{
    const juce::Point<int> press { 100, 100 };
    EXPECT_FALSE (startsDrag (press, { 103, 100 })) << "3 pixels is a click";
    EXPECT_FALSE (startsDrag (press, { 102, 102 })) << "2.83 pixels";
    // The distance loses its fraction before it is compared with 4; rounding 3.6 up would start a
    // drag here.
    EXPECT_FALSE (startsDrag (press, { 103, 102 })) << "3.6 pixels truncates to 3";
    EXPECT_TRUE (startsDrag (press, { 100, 96 }));
    EXPECT_TRUE (startsDrag (press, { 103, 103 })) << "4.24 pixels";
}

TEST (DragGeometry, MapsPointsAndKeepsPlatesOnTheFace)
{
    // The origin comes off before the division: (340 - 20) / 2 = 160. Dividing first would give
    // 150.
    EXPECT_EQ (toDesign ({ 340, 120 }, { 20, 0 }, 2.0f), juce::Point<float> (160.0f, 60.0f));

    const juce::Point<float> size { 229.0f, 187.0f };
    EXPECT_EQ (keepOnFace ({ -30.0f, -2.0f }, size), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (keepOnFace ({ 1200.0f, 800.0f }, size), juce::Point<float> (1280.0f - 229.0f, 840.0f - 187.0f));
    EXPECT_EQ (keepOnFace ({ 500.0f, 300.0f }, size), juce::Point<float> (500.0f, 300.0f));
}

// Up and Down run through the blank plate and the family's modules in catalogue order,
// wrapping both ways; an unknown module number counts as the blank plate.
TEST (DragGeometry, StepsThroughTheFamilysModulesAndTheBlankPlate)
{
    const int source = (int) ModuleFamily::source, shaper = (int) ModuleFamily::shaper;
    struct Case { int family, current, direction, expected; };
    // Steps follow the module numbers, with 0 as the blank plate. Neither 31 nor 9 is a source, so
    // both step as if from 0: forward to 1, back to 5.
    const Case cases[] = {
        { source, 0, 1, 1 },  { source, 0, -1, 5 }, { source, 5, 1, 0 }, { source, 1, -1, 0 },
        { source, 2, 1, 3 },  { source, 4, -1, 3 }, { source, 31, 1, 1 }, { source, 9, -1, 5 },
        { shaper, 0, -1, 2 }, { shaper, 2, 1, 0 },  { shaper, 1, 1, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (steppedModule (c.family, c.current, c.direction), c.expected)
            << "family " << c.family << " from " << c.current << " by " << c.direction;

    // A whole turn of Down visits every source once and comes back.
    std::vector<int> seen;
    for (int m = 0, i = 0; i < 6; ++i)
        seen.push_back (m = steppedModule (source, m, 1));
    EXPECT_EQ (seen, (std::vector<int> { 1, 2, 3, 4, 5, 0 }));
}

TEST (DragGeometry, NeighboursAreTheNearestSlotsOfTheFamily)
{
    std::vector<Slot> slots;
    for (int i = 0; i < 12; ++i)
        slots.push_back ({ {}, getSlotFamily (i) });
    EXPECT_EQ (neighbourSlot (slots, 0, 1), 1);
    // Slot 3 is the shaper, so the search ends with -1 instead of wrapping as the module steps do.
    EXPECT_EQ (neighbourSlot (slots, 2, 1), -1) << "Source 3 with Right";
    EXPECT_EQ (neighbourSlot (slots, 0, -1), -1) << "Source 1 with Left";
    EXPECT_EQ (neighbourSlot (slots, 6, -1), -1) << "Mod 1 with Left";
    EXPECT_EQ (neighbourSlot (slots, 5, -1), 4) << "Filter 2 with Left";
    EXPECT_EQ (neighbourSlot (slots, 3, 1), -1) << "the only shaper";
}

// The drawer's grid for the shipped plates: six sources of 229 x 187 in one column,
// five modulators of 114 x 196 in two, three shapers of 192 x 158 at full size.
TEST (DrawerLayout, FitsTheTilesInOneOrTwoColumns)
{
    const juce::Rectangle<float> box { 18.5f, 50.5f, 260.3f, 764.5f };
    struct Case { juce::Point<float> plate; int n; float scale; int columns; };
    // The larger scale wins, capped at 1. Six sources in one column get about 0.64, while two
    // columns would be held by the width to (260.3 - 10) / 458, about 0.55. Five modulators in one
    // column would shrink to about 0.74, but two columns fit at full size.
    const Case cases[] = {
        { { 229.0f, 187.0f }, 6, (764.5f - 50.0f) / (6.0f * 187.0f), 1 },
        { { 114.0f, 196.0f }, 5, 1.0f, 2 },
        { { 192.0f, 158.0f }, 3, 1.0f, 1 },
    };
    for (const auto& c : cases)
    {
        const auto fit = drawerlayout::fitTiles (box, c.plate, c.n);
        EXPECT_NEAR (fit.plateScale, c.scale, 1.0e-5f) << c.n << " tiles";
        EXPECT_EQ (fit.columns, c.columns) << c.n << " tiles";
    }

    // Two columns fill rows left to right, centred with 10-pixel gaps; an odd last row
    // keeps the left column.
    const drawerlayout::Fit two { 1.0f, 2 };
    const auto first = drawerlayout::tileRect (box, { 114.0f, 196.0f }, 5, two, 0);
    const auto second = drawerlayout::tileRect (box, { 114.0f, 196.0f }, 5, two, 1);
    const auto last = drawerlayout::tileRect (box, { 114.0f, 196.0f }, 5, two, 4);
    EXPECT_NEAR (first.getX(), 18.5f + (260.3f - 238.0f) / 2.0f, 1.0e-4f);
    EXPECT_NEAR (second.getX() - first.getRight(), 10.0f, 1.0e-4f);
    EXPECT_NEAR (first.getY(), 50.5f + (764.5f - (2.0f * 10.0f + 3.0f * 196.0f)) / 2.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (last.getX(), first.getX());
    // Tile 4 is in the third row, two steps of plate height plus gap (196 + 10) below the first.
    EXPECT_NEAR (last.getY() - first.getY(), 2.0f * 206.0f, 1.0e-4f);

    // Even in two columns, 100 rows need 99 gaps of 10, which is 990 and more than the box's
    // height; the scale stops at 0 instead of going negative.
    EXPECT_FLOAT_EQ (drawerlayout::fitTiles (box, { 229.0f, 187.0f }, 200).plateScale, 0.0f) << "no room: no tiles";
}

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The geometry of the rack's drags, as plain functions of design-space points and
// rectangles: which slot a dragged plate or drawer part is over, whether the pointer is
// over the bin, when a press becomes a drag, where a dragged plate may go, and which
// module or slot the keyboard moves reach. The editor feeds them its state; the tests
// feed them tables.
namespace draggeometry
{
    // A press becomes a drag once the pointer is this many whole component pixels away.
    constexpr int kDragThreshold = 4;
    // A target slot reaches this far past its plate on every side, so a plate dropped a
    // little short still lands.
    constexpr float kTargetReach = 6.0f;
    // The bin: a circle over the critter, drawn in the square (45, 355, 150, 150).
    inline juce::Point<float> binCentre() { return { 120.0f, 430.0f }; }
    constexpr float kBinRadius = 75.0f;
    inline juce::Rectangle<float> binRect() { return { 45.0f, 355.0f, 150.0f, 150.0f }; }

    // The distance from the press, truncated to whole pixels, has reached the threshold.
    bool startsDrag (juce::Point<int> press, juce::Point<int> now);

    // A point of the editor's component space in design pixels, for a scale and the
    // fitted area's integer top-left corner.
    juce::Point<float> toDesign (juce::Point<int> editorPoint, juce::Point<int> fittedOrigin, float scale);

    // The pointer (design pixels) is on the bin: within its radius, the rim included.
    bool isOverBin (juce::Point<float> pointer);

    // The plate grown by the reach holds the point: the left and top edges count, the
    // right and bottom ones do not.
    bool targetHolds (juce::Rectangle<float> plate, juce::Point<float> centre);

    // A slot as the target search sees it.
    struct Slot
    {
        juce::Rectangle<float> plate;
        int family = -1;
    };

    // The first slot in slot order, other than the excluded one, of the family whose
    // grown plate holds the centre; -1 for none or for a family below 0.
    int findTarget (const std::vector<Slot>& slots, int family, juce::Point<float> centre, int excluded);

    // The top-left corner of a plate of this size held inside the design area.
    juce::Point<float> keepOnFace (juce::Point<float> topLeft, juce::Point<float> size);

    // The nearest slot of the same family from slot + step onwards in that direction;
    // -1 when there is none.
    int neighbourSlot (const std::vector<Slot>& slots, int slot, int step);

    // The module the slot's Up (-1) or Down (+1) puts in: the family's modules in
    // catalogue order with the blank plate (0) between the last and the first, wrapping
    // both ways. A module number the family does not know counts as the blank plate.
    int steppedModule (int family, int current, int direction);
}

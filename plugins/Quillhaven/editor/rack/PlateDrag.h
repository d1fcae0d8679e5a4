#pragma once

#include "DragGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class MoonforgeEditor;

// The editor's plate operations: a plate lifted and dragged over the dimmed face, dropped
// onto a slot of its family (the two modules swap, each with its knobs and In switch) or
// into the bin (the slot is emptied), and the plate's keyboard moves. They work on the
// editor's drag state (draggedSlot, overBin, plateGrabPoint, targetSlot) and reach the
// rack only through the processor's operations. Points are in the editor's component
// pixels.
namespace platedrag
{
    void begin (MoonforgeEditor& editor, int slot, juce::Point<int> grab);
    void drag (MoonforgeEditor& editor, juce::Point<int> pointer);
    void drop (MoonforgeEditor& editor);
    void end (MoonforgeEditor& editor);
    // The slot of the dragged plate's or part's family under its centre; -1 for none.
    int dropTarget (const MoonforgeEditor& editor);
    void moveModule (MoonforgeEditor& editor, int slot, int step);
    void stepModule (MoonforgeEditor& editor, int slot, int direction);

    // The slots' plates and families as the geometry reads them.
    std::vector<draggeometry::Slot> rackSlots (const MoonforgeEditor& editor);
}

/*
 * Plain functions with no state of their own: the answers rest on the arguments and, in
 * steppedModule, on the module catalogue. Pointer positions start as whole component pixels and
 * pass through toDesign into the design space that plates and the bin are given in. The slot
 * searches answer -1 for no match, while steppedModule lands on 0 or on a module the family has.
 */
#include "DragGeometry.h"

#include "Rack.h"
#include "engine/ModuleCatalogue.h"
#include "editor/FaceGeometry.h"

#include <cmath>

namespace draggeometry
{
    bool startsDrag (juce::Point<int> press, juce::Point<int> now)
    {
        // The cast drops the fraction: a move of (2, 3) is 3.6, so 3, and stays a press; (3, 3) is
        // 4.2, so 4, and starts a drag.
        return (int) press.toFloat().getDistanceFrom (now.toFloat()) >= kDragThreshold;
    }

    juce::Point<float> toDesign (juce::Point<int> p, juce::Point<int> f, float s)
    {
        return { (float) (p.x - f.x) / s, (float) (p.y - f.y) / s };
    }

    bool isOverBin (juce::Point<float> pointer)
    {
        return pointer.getDistanceFrom (binCentre()) <= kBinRadius;
    }

    bool targetHolds (juce::Rectangle<float> r, juce::Point<float> c)
    {
        // A plate at x 100 that is 50 wide takes centres from 94 up to, but not including, 156.
        const float x = r.getX() - kTargetReach, y = r.getY() - kTargetReach;
        return x <= c.x && c.x < x + juce::jmax (0.0f, r.getWidth() + 2.0f * kTargetReach)
            && y <= c.y && c.y < y + juce::jmax (0.0f, r.getHeight() + 2.0f * kTargetReach);
    }

    int findTarget (const std::vector<Slot>& slots, int family, juce::Point<float> centre, int excluded)
    {
        // An unset Slot has family -1, so without this test a family of -1 would match it.
        if (family < 0)
            return -1;
        for (int i = 0; i < (int) slots.size(); ++i)
            if (i != excluded && slots[(size_t) i].family == family && targetHolds (slots[(size_t) i].plate, centre))
                return i;
        return -1;
    }

    juce::Point<float> keepOnFace (juce::Point<float> p, juce::Point<float> size)
    {
        const auto limit = [] (float v, float room) { return v < 0.0f ? 0.0f : juce::jmin (v, room); };
        return { limit (p.x, (float) facegeometry::designWidth - size.x), limit (p.y, (float) facegeometry::designHeight - size.y) };
    }

    int neighbourSlot (const std::vector<Slot>& slots, int slot, int step)
    {
        // A step of 0 would otherwise answer the slot itself.
        if (slot < 0 || slot >= (int) slots.size() || step == 0)
            return -1;
        for (int j = slot + step; j >= 0 && j < (int) slots.size(); j += step)
            if (slots[(size_t) j].family == slots[(size_t) slot].family)
                return j;
        return -1;
    }

    int steppedModule (int family, int current, int direction)
    {
        int highest = 0;
        for (int index = 1; index <= kMaxModuleIndex; ++index)
            if (findModule (family, index) != nullptr)
                highest = index;

        const int count = highest + 1;
        const int m = current >= 0 && current < count ? current : 0;
        // Adding count keeps the remainder from going negative: with count 6, Up from 0 gives 5
        // and Down from 5 gives 0. The loop then skips gaps in the numbering; with a direction of
        // 1 either way it must reach 0, which ends it.
        int e = ((count + m + direction) % count + count) % count;
        while (e != 0 && findModule (family, e) == nullptr)
            e = ((e + count + direction) % count + count) % count;
        return e;
    }
}

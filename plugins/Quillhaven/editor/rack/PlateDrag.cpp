/*
 * Moves a slot's plate with the pointer and turns the drop into a module swap or an emptied slot,
 * with keyboard moves beside it. A drag runs begin, drag for each pointer movement, then drop, or
 * end alone to abandon it; the state lives in the editor, and a draggedSlot of -1 makes the later
 * calls return at once. While dragged, a plate keeps its plateRect and only its offset changes.
 * The rack itself changes through the processor, after which the affected slots are refreshed and
 * the result is announced.
 */
#include "PlateDrag.h"

#include "SlotView.h"
#include "editor/PluginEditor.h"

#include "PluginProcessor.h"
#include "Rack.h"

namespace
{
    // Repaint margins, design pixels: the candidate slots' rings, the bin's cross as it
    // lights, the lifted plate's shadow.
    constexpr float kSlotMargin = 12.0f;
    constexpr float kBinMargin = 12.0f;
    constexpr float kBinLitMargin = 14.0f;
    constexpr float kBinRestMargin = 16.0f;
    constexpr float kLiftedMargin = 22.0f;

    constexpr auto kHigh = juce::AccessibilityHandler::AnnouncementPriority::high;

    juce::String slotName (int slot) { return getSlotName (slot); }

    juce::String moduleName (MoonforgeEditor& editor, int slot)
    {
        return MoonforgeProcessor::getModuleDisplayName (slot, editor.processor.getSlotModule (slot));
    }

    // Repaints the slots that can receive the plate, leaving out the dragged slot itself, so their
    // rings appear in begin and vanish in end.
    void repaintFamily (MoonforgeEditor& editor, int slot)
    {
        for (int i = 0; i < kNumSlots; ++i)
            if (i != slot && getSlotFamily (i) == getSlotFamily (slot))
                editor.repaintDesign (editor.slots[(size_t) i]->plateRect, kSlotMargin);
    }

    void repaintTarget (MoonforgeEditor& editor, int target)
    {
        if (target >= 0)
            editor.repaintDesign (editor.slots[(size_t) target]->plateRect, kSlotMargin);
    }

    juce::Point<float> toDesign (const MoonforgeEditor& editor, juce::Point<int> p)
    {
        return draggeometry::toDesign (p, editor.getFittedArea().getPosition(), editor.getScale());
    }
}

namespace platedrag
{
    // Entry i is slot i; the indices the geometry returns are used directly as slot numbers.
    std::vector<draggeometry::Slot> rackSlots (const MoonforgeEditor& editor)
    {
        std::vector<draggeometry::Slot> list;
        for (int i = 0; i < kNumSlots; ++i)
            list.push_back ({ editor.slots[(size_t) i]->plateRect, getSlotFamily (i) });
        return list;
    }

    void begin (MoonforgeEditor& editor, int slot, juce::Point<int> grab)
    {
        if (slot < 0 || slot >= kNumSlots)
            return;
        if (editor.zoomedSlot >= 0)
            editor.closeZoom();

        editor.draggedSlot = slot;
        editor.overBin = false;
        editor.showDragVeil (false);
        editor.repaintDesign (draggeometry::binRect(), kBinMargin);

        auto& view = *editor.slots[(size_t) slot];
        // Where the plate was gripped, measured from its corner in design pixels: a press at (320,
        // 210) on a plate at (300, 180) stores (20, 30). It is independent of the scale and stays
        // fixed during the drag.
        editor.plateGrabPoint = toDesign (editor, grab) - view.plateRect.getPosition();
        // Raises the plate above its siblings without taking the focus; end puts it back behind
        // the overlay.
        view.toFront (false);
        editor.targetSlot = -1;
        repaintFamily (editor, slot);
    }

    void drag (MoonforgeEditor& editor, juce::Point<int> pointer)
    {
        if (editor.draggedSlot < 0)
            return;

        auto& view = *editor.slots[(size_t) editor.draggedSlot];
        const auto d = toDesign (editor, pointer);

        // The bin follows the pointer, the targets the plate's centre.
        const bool over = draggeometry::isOverBin (d);
        // Repaints only when the pointer crosses the bin's edge, not on every movement. The plate
        // is repainted along with the bin.
        if (over != editor.overBin)
        {
            editor.overBin = over;
            editor.repaintDesign (draggeometry::binRect(), kBinLitMargin);
            view.repaint();
        }

        const auto size = view.plateRect.getBottomRight() - view.plateRect.getPosition();
        // Puts the gripped point back under the pointer, within the face's limits. Continuing that
        // example, a pointer at (420, 260) gives a corner of (400, 230) and so an offset of (100,
        // 50) from the plate's home.
        const auto at = draggeometry::keepOnFace (d - editor.plateGrabPoint, size);
        view.offset = at - view.plateRect.getPosition();
        editor.placeSlots();

        // Comes after the offset is set, because the target goes by the plate's centre in its new
        // place.
        const int t = dropTarget (editor);
        if (t != editor.targetSlot)
        {
            repaintTarget (editor, editor.targetSlot);
            repaintTarget (editor, t);
            editor.targetSlot = t;
        }
    }

    int dropTarget (const MoonforgeEditor& editor)
    {
        return draggeometry::findTarget (rackSlots (editor), editor.dragFamily(), editor.dragCentre(), editor.draggedSlot);
    }

    void drop (MoonforgeEditor& editor)
    {
        const int k = editor.draggedSlot;
        if (k < 0)
            return;

        auto& processor = editor.processor;
        // The bin is tested first, so it wins even when the plate's centre also lies over a slot.
        if (editor.overBin)
        {
            end (editor);
            // The name has to be read before the slot is emptied; afterwards it would be that of
            // the empty slot.
            const auto name = moduleName (editor, k);
            processor.setSlotModule (k, 0);
            editor.slots[(size_t) k]->refresh (true);
            editor.showStatusMessage ("BINNED " + name);
            editor.announce (slotName (k) + ": " + name + " binned.", kHigh);
            return;
        }

        // The target is found before end, which clears draggedSlot and sends the plate home, both
        // of which the search depends on.
        const int t = dropTarget (editor);
        end (editor);
        if (t < 0)
            return;

        // Both slots changed, so both are refreshed, and the announcement names the target first
        // and then what came back to the old slot. An empty target works the same way and leaves
        // slot k empty.
        processor.swapSlots (k, t);
        editor.slots[(size_t) k]->refresh (true);
        editor.slots[(size_t) t]->refresh (true);
        editor.showSlotStatus (t);
        editor.announce (slotName (t) + ": " + moduleName (editor, t) + ". " + slotName (k) + ": " + moduleName (editor, k) + ".",
                         kHigh);
    }

    // Sends the plate home and clears the drag without touching any module, so it serves both as
    // the first step of a drop and as a way to abandon a drag.
    void end (MoonforgeEditor& editor)
    {
        const int k = editor.draggedSlot;
        if (k < 0)
            return;

        auto& view = *editor.slots[(size_t) k];
        // The lifted area is repainted while the offset still tells where it is; once that is
        // reset, the shadow's old place would be unknown.
        editor.repaintDesign (view.plateRect + view.offset, kLiftedMargin);
        repaintFamily (editor, k);
        view.offset = {};
        view.toBehind (&editor.overlay);
        editor.draggedSlot = -1;
        editor.targetSlot = -1;
        editor.overBin = false;
        editor.hideDragVeil();
        editor.repaintDesign (draggeometry::binRect(), kBinRestMargin);
        // Needs the cleared offset: this is what actually moves the plate's component back.
        editor.placeSlots();
        view.repaint();
    }

    void moveModule (MoonforgeEditor& editor, int slot, int step)
    {
        // An empty slot has nothing to move. stepModule has no such test, as stepping from an
        // empty slot can bring a module in.
        if (slot < 0 || slot >= kNumSlots || editor.slots[(size_t) slot]->module == 0)
            return;
        const int j = draggeometry::neighbourSlot (rackSlots (editor), slot, step);
        if (j < 0)
            return;

        editor.processor.swapSlots (slot, j);
        editor.slots[(size_t) slot]->refresh (true);
        editor.slots[(size_t) j]->refresh (true);
        // The focus follows the module to its new slot, so pressing the same arrow again carries
        // it further.
        editor.focusPlate (j);
        editor.showSlotStatus (j);
        editor.announce (moduleName (editor, j) + " moved to " + slotName (j), kHigh);
    }

    void stepModule (MoonforgeEditor& editor, int slot, int direction)
    {
        if (slot < 0 || slot >= kNumSlots)
            return;
        auto& processor = editor.processor;
        // The step stays among the numbers of the slot's own family, starting from what the
        // processor holds now.
        processor.setSlotModule (slot, draggeometry::steppedModule (getSlotFamily (slot), processor.getSlotModule (slot), direction));
        editor.slots[(size_t) slot]->refresh (true);
        editor.showSlotStatus (slot);
        editor.announce (slotName (slot) + ": " + moduleName (editor, slot), kHigh);
    }
}

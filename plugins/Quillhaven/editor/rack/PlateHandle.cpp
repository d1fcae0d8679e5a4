/*
 * Turns mouse, keyboard and screen reader input on a slot's plate into calls on the slot host. It
 * holds no module or drag state itself: it asks the enclosing slot view for the module and the
 * host for the dragged slot. A press stores its point, the first movement past the threshold
 * starts the drag from there, and the release drops the plate.
 */
#include "PlateHandle.h"

#include "DragGeometry.h"
#include "SlotView.h"
#include "../controls/FocusGlow.h"

namespace
{
    constexpr float kFocusCorner = 6.0f;
}

PlateHandle::PlateHandle (SlotHost& e, int s) : slot (s), editor (e)
{
    setWantsKeyboardFocus (true);
}

// Looks up the view on each call; without one the plate counts as empty.
int PlateHandle::shownModule() const
{
    const auto* view = findParentComponentOfClass<SlotView>();
    return view != nullptr ? view->module : 0;
}

void PlateHandle::paint (juce::Graphics& g)
{
    if (keyboardGlow && hasKeyboardFocus (false))
        drawFocusGlow (g, getLocalBounds().toFloat(), kFocusCorner);
}

void PlateHandle::mouseDown (const juce::MouseEvent& e)
{
    // Taken relative to the slot face, because the plate moves under the pointer during a drag and
    // its own coordinates would move with it.
    pressPoint = e.getEventRelativeTo (&editor.slotFace()).getPosition();
    keyboardGlow = false;
    editor.showSlotStatus (slot);
}

void PlateHandle::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (&editor.slotFace()).getPosition();
    if (editor.getDraggedSlot() < 0)
    {
        // A short wobble stays a click; an empty plate has nothing to lift, and a zoomed
        // one is closed first.
        if (! draggeometry::startsDrag (pressPoint, p) || shownModule() == 0 || editor.getZoomedSlot() >= 0)
            return;
        // Begins at the press point, not the current one, so the plate is held where it was
        // gripped; dragPlate then catches up with the pointer.
        editor.beginPlateDrag (slot, pressPoint);
    }
    editor.dragPlate (p);
}

void PlateHandle::mouseUp (const juce::MouseEvent& e)
{
    // Returns after a drop, so the release that ends a drag can't also count as a click and open
    // the drawer.
    if (editor.getDraggedSlot() >= 0)
    {
        editor.dropPlate();
        return;
    }
    if (e.mouseWasClicked() && shownModule() == 0)
        editor.openPartsDrawer (slot);
}

void PlateHandle::mouseEnter (const juce::MouseEvent&) { setHovered (true); }
void PlateHandle::mouseExit (const juce::MouseEvent&) { setHovered (false); }

void PlateHandle::setHovered (bool hovered)
{
    if (auto* view = findParentComponentOfClass<SlotView>())
    {
        view->plateHovered = hovered;
        // Only an empty slot draws anything for the hover (its rings).
        if (view->module == 0)
            view->repaint();
    }
}

bool PlateHandle::keyPressed (const juce::KeyPress& key)
{
    // Any key brings the glow back after a mouse press or a focus set by code.
    if (! keyboardGlow)
    {
        keyboardGlow = true;
        repaint();
    }

    const int code = key.getKeyCode();
    const bool plain = ! key.getModifiers().isAnyModifierKeyDown();
    // Escape is taken only during a drag. Otherwise it falls through to false, and a parent can
    // use it.
    if (code == juce::KeyPress::escapeKey && plain && editor.getDraggedSlot() >= 0)
    {
        editor.endPlateDrag();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Consumed even where there is nothing to move, so the focus stays on the plate.
        if (shownModule() != 0)
            editor.moveSlotModule (slot, code == juce::KeyPress::leftKey ? -1 : 1);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        editor.stepSlotModule (slot, code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    if ((code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey) && plain)
    {
        editor.openPartsDrawer (slot);
        return true;
    }
    return false;
}

void PlateHandle::focusGained (FocusChangeType cause)
{
    // Focus from a click or from code, such as after a drop, shows no glow until a key is pressed.
    keyboardGlow = cause == focusChangedByTabKey;
    repaint();
}

void PlateHandle::focusLost (FocusChangeType)
{
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> PlateHandle::createAccessibilityHandler()
{
    // The press action opens the drawer for a filled plate too, like Return, whereas a mouse click
    // does so only on an empty one.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { editor.openPartsDrawer (slot); }));
}

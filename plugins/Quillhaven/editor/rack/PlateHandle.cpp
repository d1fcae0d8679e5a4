#include "PlateHandle.h"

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

void PlateHandle::paint (juce::Graphics& g)
{
    if (keyboardGlow && hasKeyboardFocus (false))
        drawFocusGlow (g, getLocalBounds().toFloat(), kFocusCorner);
}

void PlateHandle::mouseDown (const juce::MouseEvent& e)
{
    pressPoint = e.getEventRelativeTo (&editor.slotFace()).getPosition();
    keyboardGlow = false;
    editor.showSlotStatus (slot);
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

bool PlateHandle::keyPressed (const juce::KeyPress&)
{
    if (! keyboardGlow)
    {
        keyboardGlow = true;
        repaint();
    }
    return false;
}

void PlateHandle::focusGained (FocusChangeType cause)
{
    keyboardGlow = cause == focusChangedByTabKey;
    repaint();
}

void PlateHandle::focusLost (FocusChangeType)
{
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> PlateHandle::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::button);
}

/*
 * A press on a tile ends in one of two ways. Released before it counts as a drag, it puts the part
 * into the drawer's slot; otherwise the editor runs the drag through beginPartDrag, dragPart and
 * dropPart, and the dragging flag tells mouseUp which of the two applies. Keys and the screen
 * reader's press share put() with the click. The tile keeps just an index, so the entry and the
 * slot are read from the drawer when needed.
 */
#include "DrawerPart.h"

#include "DragGeometry.h"
#include "PartsDrawer.h"
#include "RackVocabulary.h"
#include "../controls/FocusGlow.h"
#include "editor/FacePalette.h"
#include "editor/PluginEditor.h"

#include "PluginProcessor.h"
#include "Rack.h"
#include "qk/Cursors.h"

namespace
{
    // The outline of the slot's current part.
    const juce::Colour& kCurrentOutline = FacePalette::amber;
    constexpr float kCurrentAlpha = 0.85f;
    constexpr float kCurrentInset = 1.5f;
    constexpr float kCurrentCorner = 4.0f;
    constexpr float kCurrentLine = 2.5f;
    constexpr float kFocusCorner = 5.0f;

    // Return or Space put the tile in only without these.
    bool hasPutBlockingModifier (const juce::ModifierKeys& m) { return m.isShiftDown() || m.isCtrlDown() || m.isAltDown(); }
}

DrawerPart::DrawerPart (PartsDrawer& d, MoonforgeEditor& e, int i) : index (i), editor (&e), drawer (&d)
{
    setWantsKeyboardFocus (true);
    // Focus comes by keyboard, so a click alone does not bring up the focus glow.
    setMouseClickGrabsKeyboardFocus (false);

    // The drawer must have its entries and slot set before it makes a tile: the entry is read here
    // without a range test, and the texts below are worked out from that slot.
    const auto& entry = d.entries[(size_t) i];
    setMouseCursor (entry.canBePut() ? qk::draggingHandCursor() : juce::MouseCursor::NormalCursor);

    const juce::String slotName = getSlotName (d.slot);
    const int family = getSlotFamily (d.slot);
    const juce::String word = familyName (family);
    if (entry.isEmptyBay)
    {
        setTitle ("Empty bay");
        setDescription ("Takes the module out of " + slotName + ".");
        setHelpText ("Click it, or press Enter, to empty " + slotName + "; or drag it onto any " + word
                     + " slot to empty that one.");
    }
    else if (const auto* spec = entry.module > 0 ? findModule (family, entry.module) : nullptr)
    {
        setTitle (juce::String (spec->name) + " " + spec->title);
        setDescription (spec->blurb);
        setHelpText ("Click it, or press Enter, to put it in " + slotName + "; or drag it onto any " + word
                     + " slot. Up and Down move through the drawer; Escape closes it.");
    }
    else
    {
        // Reached for a module number of 0 or below, and also for one that findModule does not
        // know.
        setTitle (entry.name + ", no sound yet");
        setDescription (entry.name + " is designed but has no sound yet, so it cannot be put in.");
        setHelpText ("This module has no sound yet. Up and Down move through the drawer; Escape closes it.");
    }
}

void DrawerPart::put()
{
    editor->putPart (index, drawer->slot);
}

void DrawerPart::paint (juce::Graphics& g)
{
    // If the list has become shorter than this index, there is nothing to draw.
    if (index >= (int) drawer->entries.size())
        return;
    const auto& entry = drawer->entries[(size_t) index];
    const auto bounds = getLocalBounds().toFloat();
    editor->paintModuleTile (g, entry, drawer->slot, bounds);

    // Read at every paint, so that a module changed by automation or a preset moves it.
    if (entry.isCurrent (editor->processor.getSlotModule (drawer->slot)))
    {
        // The outline's sizes are design pixels. The stroke is centred on its path, so at scale 2
        // the inset of 3 and the line of 5 leave its outer edge half a pixel inside the tile.
        const float s = editor->getScale();
        const float inset = kCurrentInset * s;
        const juce::Rectangle<float> r (bounds.getX() + inset, bounds.getY() + inset,
                                        juce::jmax (0.0f, bounds.getWidth() - 2.0f * inset),
                                        juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset));
        g.setColour (kCurrentOutline.withAlpha (kCurrentAlpha));
        g.drawRoundedRectangle (r, kCurrentCorner * s, kCurrentLine * s);
    }

    if (hasKeyboardFocus (false))
        drawFocusGlow (g, bounds, kFocusCorner);
}

void DrawerPart::mouseDown (const juce::MouseEvent& e)
{
    // Kept in the editor's space, as in mouseDrag, so a tile that moves under the pointer does not
    // change the measured distance.
    mouseDownPos = e.getEventRelativeTo (editor).getPosition();
    dragging = false;

    const auto& entry = drawer->entries[(size_t) index];
    if (entry.isEmptyBay)
        editor->showStatusMessage ("EMPTY BAY");
    else if (const auto* spec = entry.module > 0 ? findModule (getSlotFamily (drawer->slot), entry.module) : nullptr)
        editor->showStatusMessage (juce::String (spec->name) + " " + spec->title);
    else
        editor->showStatusMessage (entry.name + " NO SOUND YET");
}

void DrawerPart::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (editor).getPosition();
    if (! dragging)
    {
        // Tested again at each event until it passes. A part that cannot be put in never sets the
        // flag, however far the pointer goes.
        if (! draggeometry::startsDrag (mouseDownPos, p) || ! drawer->entries[(size_t) index].canBePut())
            return;
        dragging = true;
        const auto down = e.getMouseDownPosition().toFloat();
        // The grab point is a share of the tile, taken from the press and not from the present
        // position: 30 pixels into a tile 120 wide is 0.25. It therefore holds for a ghost of
        // another size. The lower bound of 1 prevents a division by zero.
        const juce::Point<float> grab (down.x / (float) juce::jmax (1, getWidth()), down.y / (float) juce::jmax (1, getHeight()));
        if (drawer->isOpen() && index < (int) drawer->entries.size())
            editor->beginPartDrag (index, p, grab);
    }
    // The event that starts the drag comes through here too, so its position is passed on at once.
    editor->dragPart (p);
}

void DrawerPart::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
    {
        put();
        return;
    }
    dragging = false;
    editor->dropPart();
}

bool DrawerPart::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    // With Shift, Ctrl or Alt held the key falls through to the false at the end, and JUCE offers
    // it to the parent components.
    if ((code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey) && ! hasPutBlockingModifier (mods))
    {
        put();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
    {
        // No range test here: the first tile asks for -1 and the last for one past the end, so
        // focusTile has to deal with both. The key counts as used either way.
        drawer->focusTile (index - 1);
        return true;
    }
    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
    {
        drawer->focusTile (index + 1);
        return true;
    }
    if (code == juce::KeyPress::escapeKey && ! mods.isAnyModifierKeyDown())
    {
        drawer->close (true);
        return true;
    }
    return false;
}

std::unique_ptr<juce::AccessibilityHandler> DrawerPart::createAccessibilityHandler()
{
    // The component owns its handler, so the captured pointer stays valid for as long as the
    // action can run.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { put(); }));
}

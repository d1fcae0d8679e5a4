#pragma once

#include "qk/EditorBase.h"

#include <juce_graphics/juce_graphics.h>

// What a slot view asks of the editor that holds it: the design space it is drawn in,
// the layout of the plates, and the rack's view states (zoom, plate drag). The editor
// implements it; the slot views' tests stand in for it with a face of their own.
class SlotHost
{
public:
    virtual ~SlotHost() = default;

    // The editor base the slot views are children of: its scale, fitted area and art kit.
    virtual qk::EditorBase& slotFace() = 0;

    // The design rectangle of a layout key (a slot's plate: "slotSource1" ...).
    virtual juce::Rectangle<float> artRect (const juce::String& key) = 0;

    // The "modules" section of the art document (ModuleLayouts): rectangles relative to
    // the plate, the plate's cap art and its knobs' caps.
    virtual juce::Rectangle<float> moduleLayoutRect (const juce::String& moduleKey, const juce::String& name) = 0;
    virtual bool hasModuleLayout (const juce::String& moduleKey, const juce::String& name) = 0;
    virtual juce::String moduleCapArt (const juce::String& moduleKey) = 0;
    virtual juce::Rectangle<float> moduleCapRect (const juce::String& moduleKey, const juce::String& name) = 0;

    // The zoomed slot and the slot whose plate is being dragged, -1 for none; whether the
    // dragged plate is over the bin.
    virtual int getZoomedSlot() const = 0;
    virtual int getDraggedSlot() const = 0;
    virtual bool isOverBin() const = 0;

    // Zooms the slot (or closes the zoom when it is the zoomed one); closes the zoom.
    virtual void zoomSlot (int slot) = 0;
    virtual void closeZoom() = 0;

    // Shows the slot's module on the status LCD for a while.
    virtual void showSlotStatus (int slot) = 0;

    // The face has drawn the slot's plate art under the view in this paint (it keeps the
    // plates at rest in a picture with its panel), so the view draws only what lies over
    // the plate.
    virtual bool facePaintsPlate (int) const { return false; }
};

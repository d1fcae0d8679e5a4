#pragma once

#include "PlateHandle.h"
#include "SlotHost.h"
#include "ZoomButton.h"
#include "../controls/CapKnob.h"
#include "../controls/HitButton.h"
#include "../controls/Keys.h"
#include "../lcd/LcdStatus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class MoonforgeProcessor;
struct ModuleSpec;

// One of the rack's twelve slots on the face: the module's plate art, its knobs as
// cap knobs or its choice knobs as rows of lit keys, the In key that puts the module in
// or bypasses it, and the zoom button. The view is built from the module's catalogue
// record and the plate's entry in the art document, and rebuilt whenever the slot's
// module changes. It covers its plate plus a margin of kMargin design pixels on every
// side, which lets clicks through; everything in it is placed from design rectangles
// relative to the plate's top-left corner.
class SlotView : public juce::Component
{
public:
    SlotView (SlotHost& editor, MoonforgeProcessor& processor, int slot);
    ~SlotView() override;

    // Rebuilds the view when forced or when the slot's module is not the one it was
    // built for; otherwise does nothing (one read of the rack).
    void refresh (bool force);
    // The per-tick poll of the In lamp and the choice lamps: repaints only what changed.
    void updateLamps();

    // A rectangle relative to the plate, in design pixels, in this view's pixels.
    juce::Rectangle<float> plateToLocal (juce::Rectangle<float> plateRelative) const;

    // What the status LCD shows for a control of this slot (the control, or one inside
    // it): the plate gives the slot, the In key, a knob or a lamp key its parameter.
    LcdStatus knobStatus (const juce::Component* control) const;

    // The routing view's text about the cables that end on a knob, added to the knob's
    // description.
    void setKnobCables (int knob, const juce::String& text);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;

    // The margin round the plate, design pixels.
    static constexpr float kMargin = 14.0f;
    static constexpr int kNumKnobs = 8;

    // A child and where it sits, design pixels relative to the plate.
    struct PlacedChild
    {
        juce::Component* component = nullptr;
        juce::Rectangle<float> rect;
        bool capKnob = false;
    };

    // The mouse is over the plate handle.
    bool plateHovered = false;
    const int slot;
    // The plate's design rectangle.
    const juce::Rectangle<float> plateRect;
    // Design-pixel shift of the plate while it is dragged or zoomed.
    juce::Point<float> offset;
    // Plate art key of the shown module.
    juce::String artKey;
    // The module the view was last built for: 0 the blank plate, -1 never built.
    int module = -1;

    PlateHandle plate;
    mfface::HitButton inKey;
    ZoomButton zoomButton;

private:
    SlotHost& editor;
    MoonforgeProcessor& processor;
    std::unique_ptr<juce::ButtonParameterAttachment> inAttachment;

public:
    // Knob index i is bound to the slot's knob parameter i.
    std::array<std::unique_ptr<mfface::CapKnob>, kNumKnobs> knobs;
    // One group of lamp keys per choice knob shown as lamps; tag is the knob's index.
    std::vector<std::unique_ptr<mfface::Keys>> keyGroups;
    std::vector<PlacedChild> placed;
    // The lit In lamp's art and its rectangle relative to the plate.
    juce::String inLitKey;
    juce::Rectangle<float> inLitRect;
    // The In switch as last seen.
    bool inOn = false;
    // Per key group, the lamp last painted: -2 before the first poll.
    std::vector<int> litIndex;

private:
    const ModuleSpec* shownSpec() const;
    void buildKnob (int k, const ModuleSpec& spec, const juce::String& capArt, int& radioGroup);
    bool buildLampGroup (int k, const ModuleSpec& spec, int& radioGroup);
    void describePlate (int family, const ModuleSpec* spec);
    void repaintLamp (const mfface::Keys& group, int index);
    bool readInSwitch() const;

    std::atomic<float>* inValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotView)
};

// The shading of an empty bay, in units u of the drawing: a dark wash with its top,
// left, right and bottom edges deeper, as if the bay were recessed.
void drawBayShading (juce::Graphics& g, juce::Rectangle<float> area, float unit);

#pragma once

#include "editor/rack/RackVocabulary.h"
#include "engine/ModuleCatalogue.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The one geometry table of the face: every rectangle the pictures are drawn around and
// the layout document lists. Pictures and art.json are both made from it, so a lit key
// always sits on its printed key and a knob cap on its printed scale.
namespace artgen
{
    using Rect = juce::Rectangle<float>;

    // Every module family, in ModuleFamily order.
    constexpr ModuleFamily kFamilies[] { ModuleFamily::source, ModuleFamily::shaper, ModuleFamily::filter,
                                         ModuleFamily::modulator, ModuleFamily::effect };

    // How a family's plates are cut: size, title band, control sizes and the column grid.
    struct PlateStyle
    {
        const char* sizeName;   // "Wide", "Standard", "Narrow", "Effect"
        float width, height;
        float titleHeight;
        float knobSize;
        float capRadius;
        float columnX, columnPitch;
        int columns;
        float firstRowY;
        Rect in, zoom, jack;    // jack is empty where the family has none
        juce::Colour metal;     // the plate's face colour
    };

    // A choice knob the plate shows as lit keys, one per label, instead of a cap.
    struct LampKnob
    {
        int knob;
        int columns;
    };

    // How a catalogued module's plate is laid out. Its name, title, knob names and
    // choice labels are the catalogue's; the face adds only the layout.
    struct PlateDesign
    {
        ModuleFamily family;
        int index;                           // the module's number within its family
        std::vector<std::vector<int>> rows;  // knob indices per row, top to bottom
        std::vector<LampKnob> lamps;
        const char* caps;

        const ModuleSpec& spec() const;
        // The lit-key layout of a knob, or nullptr for a knob shown as a cap.
        const LampKnob* lampsOf (int knob) const;
    };

    // A key printed on a plate or the panel, with its caption.
    struct Key
    {
        juce::String name;  // layout key of the lit art
        Rect rect;
        juce::String caption;
    };

    struct PlacedKnob
    {
        juce::String key;   // "knob" + words
        Rect rect;
        juce::String caption;
    };

    struct PlateLayout
    {
        juce::String artKey;         // "moduleGrubwell", "moduleBlankWide", ...
        juce::String family;         // lower-case family word
        const PlateStyle* style = nullptr;
        const PlateDesign* module = nullptr;  // null for blank and part-missing plates
        bool blank = false;
        std::vector<PlacedKnob> knobs;
        std::vector<std::vector<Key>> lampGroups;
        std::vector<juce::String> lampGroupCaptions;
        Key in;
        Rect zoom, jack;
    };

    struct Slot
    {
        juce::String layoutKey;
        ModuleFamily family;
        Rect rect;
    };

    struct FaceKnob
    {
        const char* key;
        const char* caption;
        const char* cap;
        Rect rect;
    };

    struct Section
    {
        juce::String caption;
        Rect rect;
    };

    struct Face
    {
        static constexpr float width = 1280.0f, height = 840.0f;

        std::vector<Slot> slots;
        std::vector<FaceKnob> knobs;
        std::vector<Key> keys;           // every lit key and lamp of the panel, in lamp order
        std::vector<Section> sections;
        std::vector<std::pair<juce::String, Rect>> extra;  // other named rectangles, in order
        std::vector<std::pair<juce::String, Rect>> jacks;
        std::vector<PlateLayout> plates;
        Rect lcd, lcdText, presetButton, routesLcd, logo, bin, critter, eyes, feelerL, feelerR;
        juce::Point<float> feelerLPivot, feelerRPivot;
        Rect faderTravel[16], faderCap[16];
    };

    const Face& face();
    const PlateStyle& styleOf (ModuleFamily family);
    // The face's words for a family (editor/rack/RackVocabulary.h).
    inline const char* familyWord (ModuleFamily family) { return familyName ((int) family); }
    // The word of a family's drawer title art: "Sources", ...
    inline juce::String drawerTitleWord (ModuleFamily family) { return camelCaseWords (familyTitle ((int) family)); }
    // Every catalogued module's plate, in catalogue order.
    const std::vector<PlateDesign>& plateDesigns();
}

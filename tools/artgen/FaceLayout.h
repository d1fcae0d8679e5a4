#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The one geometry table of the face: every rectangle the pictures are drawn around and
// the layout document lists. Pictures and art.json are both made from it, so a lit key
// always sits on its printed key and a knob cap on its printed scale.
namespace artgen
{
    using Rect = juce::Rectangle<float>;

    enum class Family { source, shaper, filter, modulator, effect };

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

    struct KnobInfo
    {
        const char* name;
        std::vector<const char*> labels;  // choice labels; empty for a plain knob
        bool lamps = false;               // shown as a row of lit keys instead of a knob
        int lampColumns = 0;
    };

    struct ModuleInfo
    {
        const char* name;
        const char* title;
        Family family;
        std::vector<KnobInfo> knobs;
        std::vector<std::vector<int>> rows;  // knob indices per row, top to bottom
        const char* caps;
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
        const ModuleInfo* module = nullptr;   // null for blank and part-missing plates
        bool blank = false;
        std::vector<PlacedKnob> knobs;
        std::vector<std::vector<Key>> lampGroups;
        std::vector<juce::String> lampGroupCaptions;
        Key in;
        Rect zoom, jack;
    };

    struct Slot
    {
        const char* layoutKey;
        Family family;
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
    const PlateStyle& styleOf (Family family);
    const char* familyWord (Family family);
    const char* familyTitle (Family family);
    const std::vector<ModuleInfo>& modules();

    // The art words the face derives from catalogue texts.
    juce::String camelCaseWords (const juce::String& text);
    juce::String moduleArtWord (const juce::String& name);
    juce::String labelArtWord (const juce::String& label);
}

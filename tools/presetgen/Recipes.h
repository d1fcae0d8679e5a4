#pragma once

#include "PresetWriter.h"

#include <string>
#include <vector>

// How a batch dresses its presets: a big rack fills every family's slots.
struct RecipeStyle
{
    bool bigRack = false;
    std::string producer; // the author's full name for producer batches, else empty
    int flavour = 0;      // the producer's habits: 1 dusty and dark, 2 bright and wide
    bool fill = false;    // a sequence that ends its bar with a fill written step by step
};

// What a recipe says about its sound beyond the rack: the words it may be named by
// (the namer keeps only those the measured sound bears out), what it is, and what
// the mod wheel and aftertouch do.
struct Design
{
    std::string family;                  // the family's key
    std::vector<std::string> nouns;      // what the sound is
    std::vector<std::string> adjectives; // how the recipe made it
    std::string about;
    std::string wheel;      // "opens the filter"
    std::string aftertouch; // empty when it is not routed
    bool organ = false;     // every key speaks alike: velocity is left out by design
    bool coloured = false;  // the second filter holds the preset's colour, not its recipe's own
};

// A family of sounds: one recipe whose presets differ in what a listener hears
// (source, filter, envelope, modulation, effects), not only in a knob or two.
struct Family
{
    const char* category;
    const char* key;
    void (*build) (class Voice&);
};

// The families of a category, in the order their presets are dealt out.
std::vector<const Family*> familiesOf (const std::string& category);

// Writes preset number index (0..count-1) of the family into the writer (rack,
// knobs, routes, globals, sequencer and audition hint) and fills the design.
void buildPreset (const Family& family, int index, int count, PresetWriter& preset, Design& design, Rng& rng,
                  const RecipeStyle& style);

#pragma once

#include "PresetWriter.h"

#include <set>
#include <string>
#include <vector>

// Hands out preset names, each once across the whole library.
class NameBook
{
public:
    // An adjective and a noun from the two lists that no preset has taken yet.
    std::string make (Rng& rng, const std::vector<std::string>& adjectives, const std::vector<std::string>& nouns);
    void reserve (const std::string& name) { taken.insert (name); }

private:
    std::set<std::string> taken;
};

// How a batch dresses its presets: a big rack fills every family's slots.
struct RecipeStyle
{
    bool bigRack = false;
    std::string producer; // the author's full name for producer batches, else empty
    int flavour = 0;      // the producer's habits: 1 dusty and dark, 2 bright and wide
    bool fill = false;    // a sequence that ends its bar with a fill written step by step
};

// Writes one preset of the category into the writer: its name, about text,
// audition hint, rack, knobs, routes, globals and sequencer.
void buildPreset (PresetWriter& preset, Rng& rng, NameBook& names, const RecipeStyle& style);

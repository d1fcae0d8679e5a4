#pragma once

#include "Facts.h"
#include "PresetWriter.h"
#include "Recipes.h"

#include <set>
#include <string>

// What a preset's measured sound and its rack bear out, in the words and tags the
// library may use for it.
struct Character
{
    double brightness = 0.0; // octaves of its centroid over its category's median
    bool bright = false, dark = false;
    bool wet = false, dry = false;
    bool moving = false;
    bool dirty = false;
    bool slow = false;       // a slow attack
    bool clipped = false;    // dies within a quarter second
    bool ringing = false;    // rings on for more than a second, or holds
    bool inharmonic = false; // partials off the harmonic series: a bell, a gong, a plate
    bool subHeard = false;   // its weight lies above 30 Hz and reaches small speakers
    double wetness = 0.0, movement = 0.0, attack = 0.0, decay = 0.0;
};

// Spectral centroids run an octave apart between categories (a bass against a bell),
// so brightness is read against the category's own median.
Character characterOf (const Facts& facts, double categoryMedianCentroid, const PresetWriter& preset);

// The tags: the producer's mark, the voice mode, the sequencer, then the measured
// tone (BRIGHT, DARK), the effects' share (WET), the movement (MOVING) and the rack's
// drive (DIRTY).
std::string tagsOf (const PresetWriter& preset, const Character& character);

// Whether a word may stand in the name of a sound with this character: "Glass" and
// "Bright" only on bright sounds, "Sub" only where the weight is heard, a bell's
// words only on inharmonic partials, "Open" only on a long hat, and so on.
bool wordFits (const std::string& word, const Character& character);

// Hands out preset names, each once across the whole library.
class NameBook
{
public:
    // An adjective and a noun: the adjective from the sound's most salient measured
    // trait or from the recipe's own words, the noun from the recipe; every word one
    // the sound bears out, the pair one no preset has taken yet.
    std::string make (Rng& rng, const Design& design, const Character& character, const std::string& category);
    void reserve (const std::string& name) { taken.insert (name); }

private:
    std::set<std::string> taken;
};

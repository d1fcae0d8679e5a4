/*
 * Picks an item by the preset's place in its family and applies it on top of the recipe's
 * settings: a second filter, a release scale or an octave shift. The words are appended to the
 * about text. These calls therefore come after the recipe's own about, which would overwrite them.
 */
#include "RecipeVariants.h"

#include <algorithm>
#include <cstdint>

namespace
{
    // The sources' octave knobs reach three octaves either way.
    constexpr double kLowestOctave = -3.0, kHighestOctave = 3.0;
}

int turnOf (const Voice& v, int n)
{
    // The family's starting place: a hash of its key (FNV-1a).
    uint32_t hash = 2166136261u;
    for (const char c : v.d.family)
        hash = (hash ^ (uint32_t) (unsigned char) c) * 16777619u;
    // If the hash leaves 2 when divided by 3, presets 0, 1 and 2 take ways 2, 0 and 1.
    return (int) ((hash + (uint32_t) v.index) % (uint32_t) n);
}

void colourInTurn (Voice& v, std::initializer_list<Colour> colours)
{
    const auto& colour = inTurn (v, colours);
    // A filled slot uses up the turn without adding the colour or its words.
    if (colour.cutoffHz <= 0.0 || v.has (F2))
        return;
    v.add (F2, "slurridge");
    v.set (F2, slurridge::cutoff, colour.cutoffHz, slurridge::mode, colour.mode);
    if (colour.resonance != kAsPut)
        v.set (F2, slurridge::resonance, colour.resonance);
    if (colour.key != kAsPut)
        v.set (F2, slurridge::key, colour.key);
    v.d.coloured = true;
    v.about (v.d.about + colour.what);
}

double tailInTurn (Voice& v, std::initializer_list<Tail> tails)
{
    const auto& tail = inTurn (v, tails);
    v.about (v.d.about + tail.what);
    return tail.scale;
}

void registerInTurn (Voice& v, std::initializer_list<Register> registers)
{
    // A sequence or an arpeggio keeps the register its pattern is written for.
    const auto& voicing = inTurn (v, registers);
    if (voicing.octaves == 0 || v.category() == "Sequences" || v.category() == "Arps")
        return;
    const auto shift = [&v, &voicing] (int slot, auto knob)
    {
        // Starts from the octave the knob has now, so the recipe must set it first. The clamp can
        // narrow intervals: sources at 1 and 2 moved up by 2 both end at 3.
        v.set (slot, knob, std::clamp (v.p.knobValue (slot, knob) + voicing.octaves, kLowestOctave, kHighestOctave));
    };
    for (const int slot : { S1, S2, S3 })
        switch (v.p.moduleIn (slot))
        {
            case modules::kGrubwell:  shift (slot, grubwell::octave); break;
            case modules::kMothpane:  shift (slot, mothpane::octave); break;
            case modules::kSprockle:  shift (slot, sprockle::octave); break;
            case modules::kTwangery:  shift (slot, twangery::octave); break;
            default:                  break;
        }
    v.about (v.d.about + voicing.what);
}

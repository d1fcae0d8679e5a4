#pragma once

#include "RecipeKit.h"

#include <initializer_list>

// Ways of varying that the presets of a family take in turn, by their place in the
// family, beside the ways their recipe varies: each preset gets its own, so that two
// presets of one family never share them all.

// Which of n ways the preset takes: the presets of a family take them in turn, each
// family starting from a place of its own, so that the first presets of two families
// do not all take the first way.
int turnOf (const Voice& v, int n);

// The preset's item of a family's list, in turn: a reference into the list, so taken
// by value from a list written in the call.
template <typename T>
const T& inTurn (const Voice& v, std::initializer_list<T> items)
{
    return *(items.begin() + turnOf (v, (int) items.size()));
}

// A colour after the recipe's own filter: a second filter in the slot the recipe
// leaves free (open when the cutoff is 0). A colour that only moves the cutoff
// leaves the filter's resonance and key tracking where the filter puts them (kAsPut).
constexpr double kAsPut = -1.0;

struct Colour
{
    int mode;
    double cutoffHz, resonance = kAsPut, key = kAsPut;
    const char* what = ""; // said after the about text: ", muffled"
};

// Puts the preset's colour (the family's index-th, in turn) into the second filter
// slot and says it in the about text; a recipe that fills that slot keeps its own.
void colourInTurn (Voice& v, std::initializer_list<Colour> colours);

// How long the sound trails after the key goes up, against its recipe's release.
struct Tail
{
    double scale;
    const char* what; // said after the about text: ", trailing on"
};

// The preset's tail (the family's index-th, in turn), said in the about text; returns
// its scale for the release.
double tailInTurn (Voice& v, std::initializer_list<Tail> tails);

// A voicing: every source an octave or two from where the recipe set it.
struct Register
{
    int octaves;
    const char* what; // said after the about text: ", voiced an octave up"
};

// Moves every source of the rack by the preset's register (the family's index-th, in
// turn) and says it in the about text; a noise source keeps its colour, a sequence or
// an arpeggio its register.
void registerInTurn (Voice& v, std::initializer_list<Register> registers);

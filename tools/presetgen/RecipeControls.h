#pragma once

#include "RecipeKit.h"

#include <string>
#include <vector>

// The mod wheel and aftertouch as a player meets them. A controller is heard only
// where the knob it moves has travel left on a hard note: velocity holds its knob
// away from where it stands for the whole note (an envelope's peak and an LFO's
// swing pass), so a wheel whose knob velocity has already pushed to its end does
// nothing when the player plays hard.
namespace controls
{
    // How far a knob can still travel up and down, in its normalised travel, from
    // where it stands with velocity full.
    struct Room
    {
        double up = 0.0, down = 0.0;
    };
    Room roomOf (const PresetWriter& p, int destination);

    // The mod wheel and aftertouch routes into knobs that keep less than half of
    // their depth as room, one line each naming the route; empty when every
    // controller can move its knob.
    std::vector<std::string> cramped (const PresetWriter& p);

    // Aftertouch where the family leaves it free: pressure leans into the part of the
    // rack that makes the tone (a phase-modulated source's index, else a low-pass or a
    // vowel), whichever way the knob has room, or else swells the note; with a slow
    // breath of an LFO on the first filter where no modulator moves it yet. Drums and
    // bells are left alone: a struck thing has nothing to lean into.
    void leanIn (Voice& v);

    // A low-pass colour after the first filter closes what a controller opens in it:
    // the wheel or pressure that opens the first filter's cutoff opens the colour's
    // by as much, so the top it lets in is heard.
    void openColour (Voice& v);
}

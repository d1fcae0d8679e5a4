#include "RecipeControls.h"

#include <algorithm>
#include <cmath>

namespace
{
    // How far pressure leans into a knob, in its travel: four octaves of a cutoff,
    // forty points of an index.
    constexpr double kLeanDepth = 0.4;
    // A throat's formants move less of the sound than a cutoff: a vowel leans further.
    constexpr double kVowelLeanDepth = 0.6;
    // A controller keeps at least this share of its depth as room in its direction.
    constexpr double kLeastRoomShare = 0.5;
    // Pressure on a knob with no room left swells the note instead: +0.3 on the
    // voice's gain, about 2.3 dB.
    constexpr double kSwellDepth = 0.3;

    bool isController (int source) { return source == RouteSource::modWheel || source == RouteSource::aftertouch; }

    const char* sourceKey (int source) { return source == RouteSource::modWheel ? from::wheel : from::aftertouch; }

    // Pressure into one knob, whichever way it has room; false when it has none.
    template <typename Knob>
    bool lean (Voice& v, int slot, Knob knob, const char* up, const char* down, double reach = kLeanDepth)
    {
        const auto room = controls::roomOf (v.p, knobDestination (slot, knob));
        const double depth = room.up >= reach ? reach : (room.down >= reach ? -reach : 0.0);
        if (depth == 0.0)
            return false;
        v.touch (slot, knob, depth, depth > 0.0 ? up : down);
        return true;
    }

    const char* modSource (int slot) { return slot == M1 ? from::mod1 : (slot == M2 ? from::mod2 : from::mod3); }

    // Whether a modulator of the rack (an LFO, an envelope, a step sequence) already
    // moves a knob of the first filter.
    bool firstFilterMoves (const PresetWriter& p)
    {
        for (const auto& route : p.getRoutes())
            if ((route.source == RouteSource::mod1 || route.source == RouteSource::mod2 || route.source == RouteSource::mod3)
                && route.destination <= kLastKnobDestination && destinationSlot (route.destination) == F1)
                return true;
        return false;
    }
}

namespace controls
{
    Room roomOf (const PresetWriter& p, int destination)
    {
        double at = p.knobTravel (destination);
        for (const auto& route : p.getRoutes())
            if (route.destination == destination && route.source == RouteSource::velocity)
                at += route.depth;
        return { std::clamp (1.0 - at, 0.0, 1.0), std::clamp (at, 0.0, 1.0) };
    }

    std::vector<std::string> cramped (const PresetWriter& p)
    {
        std::vector<std::string> out;
        for (const auto& route : p.getRoutes())
        {
            if (! isController (route.source) || route.destination > kLastKnobDestination)
                continue;
            const auto room = roomOf (p, route.destination);
            const double left = route.depth > 0.0 ? room.up : room.down;
            if (left < kLeastRoomShare * std::abs (route.depth))
                out.push_back (std::string (sourceKey (route.source)) + " into " + std::to_string (destinationSlot (route.destination)) + "."
                               + std::to_string (destinationKnob (route.destination)) + " keeps "
                               + std::to_string ((int) std::lround (100.0 * left / std::abs (route.depth))) + " % of its travel");
        }
        return out;
    }

    void leanIn (Voice& v)
    {
        if (v.category() == "Percussion" || v.category() == "Bells and metal" || ! v.d.aftertouch.empty()
            || v.p.routeCount() + 2 > kNumRoutes || ! v.has (F1))
            return;
        const int slot = v.freeSlot ({ M3, M2, M1 });
        if (slot < 0)
            return;
        // A filter that a modulator of the recipe already moves has its life: the
        // breath goes only where the filter would otherwise stand still.
        if (firstFilterMoves (v.p))
            v.p.comment ("aftertouch leans into the tone");
        else
        {
            v.p.comment ("aftertouch leans into the tone; a slow breath on the filter");
            v.add (slot, "tickleback");
            v.set (slot, tickleback::shape, choice::kTriangle, tickleback::rate, v.around (0.15, 0.3), tickleback::retrig, choice::kFree,
                   tickleback::fade, 1500.0);
            v.routeAny (modSource (slot), F1, 0.03, slurridge::cutoff, sogbottom::cutoff, gobmouth::vowel, combwallop::tune);
        }

        // Where the tone is made: a phase-modulated source's index, else a low-pass or
        // a vowel. A plucked string has been struck before pressure can reach it, a
        // comb's pitch or a wavetable's position moves too little of the sound to be
        // heard as a lean: pressure swells those notes instead.
        if (v.p.moduleIn (S1) == modules::kSprockle && lean (v, S1, sprockle::index, "strikes the tone brighter", "softens the tone"))
            return;
        const int filter = v.p.moduleIn (F1);
        if (filter == modules::kSlurridge && lean (v, F1, slurridge::cutoff, "opens the filter", "darkens the note"))
            return;
        if (filter == modules::kSogbottom && lean (v, F1, sogbottom::cutoff, "opens the filter", "darkens the note"))
            return;
        if (filter == modules::kGobmouth && lean (v, F1, gobmouth::vowel, "moves the vowel", "moves the vowel back", kVowelLeanDepth))
            return;
        v.touchVolume (kSwellDepth, "swells the note");
    }

    void openColour (Voice& v)
    {
        if (! v.d.coloured || v.p.moduleIn (F2) != modules::kSlurridge || (int) v.p.knobValue (F2, slurridge::mode) != choice::kLowPass)
            return;
        const auto routes = v.p.getRoutes(); // a copy: the loop adds to them
        for (const auto& route : routes)
        {
            const bool opensFirst = route.destination == knobDestination (F1, slurridge::cutoff)
                                    || route.destination == knobDestination (F1, sogbottom::cutoff);
            if (! isController (route.source) || ! opensFirst || route.depth <= 0.0 || v.p.routeCount() >= kNumRoutes
                || roomOf (v.p, knobDestination (F2, slurridge::cutoff)).up < kLeastRoomShare * route.depth)
                continue;
            v.route (sourceKey (route.source), F2, slurridge::cutoff, route.depth);
        }
    }
}

#include "Recipes.h"

#include "RecipeControls.h"
#include "RecipeFamilies.h"
#include "RecipeKit.h"

#include <cstdio>
#include <cstdlib>
#include <map>

// The sound design of the factory library: for each category a list of families,
// each a recipe that a sound designer would recognise (a sub bass, an acid line, a
// detuned reese; a swelling string, a vowel choir; a struck bell ...), whose presets
// differ in what a listener hears. Every recipe designs what the mod wheel does
// (and aftertouch, where it is routed), and plays louder with velocity unless it is
// an organ. Big racks and the two producers add their own layers on top.

namespace
{
    [[noreturn]] void fail (const std::string& what)
    {
        std::fprintf (stderr, "presetgen: %s\n", what.c_str());
        std::exit (2);
    }

    // A played preset's velocity weight when its recipe names none: velocity 40 to
    // 120 then spans 8 to 9 dB, with room for a long release or a wet tail that
    // velocity does not reach.
    constexpr double kPlayedVelocity = 0.85;
    constexpr double kLeastPlayedVelocity = 0.65;

    const std::map<std::string, const char*>& defaultAuditions()
    {
        static const std::map<std::string, const char*> hints = {
            { "Bass", "play a line from C1 to C3" },
            { "Leads", "play a melody around C4 with the mod wheel" },
            { "Keys", "play chords around middle C" },
            { "Plucks", "play short notes and chords around C4" },
            { "Sequences", "hold one key with the transport running" },
            { "Arps", "hold a chord with the transport running" },
            { "Pads", "hold a chord for a few seconds" },
            { "Textures and drones", "hold one low key and let it breathe" },
            { "FX", "hold one key for a few seconds, then let go" },
            { "Percussion", "tap single notes at different velocities" },
            { "Bells and metal", "strike single notes and let them ring" },
            { "Mad", "play anything, then try the mod wheel" },
        };
        return hints;
    }

    bool hasModule (const PresetWriter& p, int first, int last, int module)
    {
        for (int slot = first; slot <= last; ++slot)
            if (p.moduleIn (slot) == module)
                return true;
        return false;
    }

    // The producers' habits. Wren Halloway works dusty and dark: a crackle of dust
    // under the sound and a worn tape echo. Ottilie Marsh works bright and wide: a
    // wide chorus and a long bright room.
    void producerHabits (Voice& v)
    {
        if (v.style.flavour == 1)
        {
            if (const int source = v.freeSlot ({ S3, S2 }); source >= 0)
            {
                v.p.comment ("the producer's dust");
                v.add (source, "sootbin");
                v.set (source, sootbin::colour, 30.0, sootbin::dust, v.around (35, 55), sootbin::level, v.around (8, 14));
            }
            if (const int fx = v.freeSlot ({ X3, X2, X1 }); fx >= 0)
            {
                v.p.comment ("the producer's worn tape echo");
                v.add (fx, "dripple");
                v.echo (fx, choice::kSyncEighthTriplet, v.around (25, 40), 25.0, v.around (12, 20), 70.0);
            }
        }
        else if (v.style.flavour == 2)
        {
            if (! hasModule (v.p, X1, X3, modules::kPaddlewake))
                if (const int fx = v.freeSlot ({ X3, X2, X1 }); fx >= 0)
                {
                    v.p.comment ("the producer's wide chorus");
                    v.add (fx, "wobblejar");
                    v.chorus (fx, v.around (0.3, 0.6), 45.0, 30.0, 100.0);
                }
            if (! hasModule (v.p, X1, X3, modules::kCavepudding))
                if (const int fx = v.freeSlot ({ X3, X2, X1 }); fx >= 0)
                {
                    v.p.comment ("the producer's bright room");
                    v.add (fx, "cavepudding");
                    v.room (fx, 70.0, v.around (2000, 3500), 15.0, 18.0);
                }
        }
    }

    // A big rack fills the slots its family leaves empty, each with a purpose: a slow
    // drift for life, warmth in the shaper, the low end cut from what is not a bass,
    // and chorus, echo and room where the category welcomes them.
    void bigRack (Voice& v)
    {
        const auto& category = v.category();
        const bool struck = category == "Percussion" || category == "Bells and metal";
        const bool low = category == "Bass";

        if (! v.has (M3) && v.p.routeCount() < kNumRoutes)
        {
            v.p.comment ("big rack: a slow drift");
            v.add (M3, "dicemold");
            v.set (M3, dicemold::rate, v.around (0.15, 0.4), dicemold::smooth, 100.0);
            v.pitch (from::mod3, 0.002);
        }
        if (! v.has (SH) && ! struck)
        {
            v.p.comment ("big rack: warmth");
            v.add (SH, "kettlebane");
            v.set (SH, mallardent::drive, v.around (2, 5), mallardent::tone, v.around (7000, 11000), mallardent::mix, v.around (25, 40));
        }
        if (! v.has (F2) && ! low && ! struck)
        {
            v.p.comment ("big rack: the low end kept for the bass");
            v.add (F2, "slurridge");
            v.set (F2, slurridge::cutoff, v.around (70, 140), slurridge::resonance, 0.0, slurridge::mode, choice::kHighPass,
                   slurridge::key, 0.0);
        }
        if (! low && ! struck && ! hasModule (v.p, X1, X3, modules::kPaddlewake))
            if (const int fx = v.freeSlot ({ X1, X2, X3 }); fx >= 0)
            {
                v.p.comment ("big rack: chorus");
                v.add (fx, "wobblejar");
                v.chorus (fx, v.around (0.2, 0.8), v.around (25, 45), v.around (18, 28));
            }
        if (! hasModule (v.p, X1, X3, modules::kDripple))
            if (const int fx = v.freeSlot ({ X2, X3, X1 }); fx >= 0)
            {
                v.p.comment ("big rack: echo");
                v.add (fx, "dripple");
                v.echo (fx, v.oneOf ({ choice::kSyncEighth, choice::kSyncQuarter, choice::kSyncEighthTriplet }),
                        v.around (20, 35), 40.0, low ? 8.0 : v.around (10, 18));
            }
        if (! hasModule (v.p, X1, X3, modules::kCavepudding))
            if (const int fx = v.freeSlot ({ X3, X2, X1 }); fx >= 0)
            {
                v.p.comment ("big rack: room");
                v.add (fx, "cavepudding");
                v.room (fx, v.around (20, 45), v.around (600, 1500), 50.0, low ? 8.0 : v.around (10, 16));
            }
    }

    // Some played presets of the categories that welcome it carry a part of their own
    // for the transport: a bass or a mad sound its line, a key, pluck, pad or bell
    // sound an arpeggio of the held chord. Every period-th preset of the category, so
    // that each category keeps most of its presets played by hand.
    constexpr double kArpeggioAttackMs = 150.0;

    void ownPart (Voice& v)
    {
        struct Part
        {
            const char* category;
            int period;
            bool line;
        };
        static const Part parts[] = { { "Bass", 8, true },  { "Mad", 5, true },  { "FX", 16, true },     { "Keys", 6, false },
                                      { "Plucks", 4, false }, { "Pads", 9, false }, { "Bells and metal", 6, false } };
        static std::map<std::string, int> dealt;
        if (v.p.sequencerOn())
            return;
        for (const auto& part : parts)
            if (v.category() == part.category && dealt[part.category]++ % part.period == part.period - 1)
            {
                v.p.comment ("its own part for the transport");
                if (part.line)
                {
                    auto line = v.line (16, true, 0.3, 0.15, v.category() == "Bass");
                    v.pattern (line, 0.5, 0.0, choice::kSixteenth, false);
                    v.d.about += "; plays its own sixteenth line with the transport";
                }
                else
                {
                    v.arpeggio (v.oneOf ({ choice::kArpUp, choice::kArpUpDown, choice::kArpPlayed }),
                                v.oneOf ({ choice::kEighth, choice::kSixteenth }), 0.5, false);
                    // The arpeggio's notes are short: a sound that swells in them would
                    // never be heard, so it blooms instead.
                    if (v.p.global ("amp_a") > kArpeggioAttackMs)
                        v.p.param ("amp_a", kArpeggioAttackMs);
                    v.d.about += "; arpeggiates the held chord with the transport";
                }
                return;
            }
    }

    // What a player reaches for beyond the knobs: a bass and a lead bend a whole tone,
    // a pad or a texture leaves room for wide chords with their releases overlapping.
    void playingRanges (Voice& v)
    {
        const auto& category = v.category();
        if ((category == "Bass" || category == "Leads") && ! v.p.hasGlobal ("bend"))
            v.bend (2);
        if ((category == "Pads" || category == "Textures and drones") && ! v.p.hasGlobal ("voices"))
            v.voices (12);
    }

    void finish (Voice& v, const Family& family)
    {
        auto& p = v.p;
        producerHabits (v);
        if (v.big())
            bigRack (v);
        controls::leanIn (v);
        controls::openColour (v);
        ownPart (v);
        playingRanges (v);

        if (! p.hasRouteFrom ("wheel"))
            fail (std::string ("family ") + family.key + " gives the mod wheel nothing to do");
        if (p.hasRouteFrom ("aftertouch") && v.d.aftertouch.empty())
            fail (std::string ("family ") + family.key + " routes aftertouch without saying what it does");
        if (const auto cramped = controls::cramped (p); ! cramped.empty())
            fail (std::string ("family ") + family.key + ": the " + cramped.front() + " on a hard note");

        if (! p.sequencerOn() && ! v.d.organ)
        {
            if (! p.hasGlobal ("amp_vel"))
                v.velocity (kPlayedVelocity);
            else if (p.global ("amp_vel") < kLeastPlayedVelocity)
                fail (std::string ("family ") + family.key + " plays too little louder with velocity");
        }
        if (! p.hasAudition())
            p.audition (defaultAuditions().at (v.category()));
    }
}

std::vector<const Family*> familiesOf (const std::string& category)
{
    std::vector<const Family*> out;
    for (const auto* list : { &bassFamilies(), &leadFamilies(), &keyFamilies(), &pluckFamilies(), &sequenceFamilies(),
                              &arpFamilies(), &padFamilies(), &textureFamilies(), &fxFamilies(), &percussionFamilies(),
                              &bellFamilies(), &madFamilies() })
        for (const auto& family : *list)
            if (category == family.category)
                out.push_back (&family);
    return out;
}

void buildPreset (const Family& family, int index, int count, PresetWriter& preset, Design& design, Rng& rng,
                  const RecipeStyle& style)
{
    // A first pass on scratch copies counts the family's combinations, so that its
    // presets can be spread evenly over them.
    int combinations = 0;
    {
        PresetWriter scratch = preset;
        Design scratchDesign;
        Rng scratchRng = rng;
        Voice survey (scratch, scratchDesign, scratchRng, style, index, count, 0);
        family.build (survey);
        combinations = survey.variations();
    }
    if (combinations < count)
        fail (std::string ("family ") + family.key + " varies " + std::to_string (combinations) + " ways for "
              + std::to_string (count) + " presets");

    design.family = family.key;
    Voice v (preset, design, rng, style, index, count, (int) ((long long) index * combinations / count));
    family.build (v);
    finish (v, family);
}

// TEXTURES AND DRONES: a held chord that lives on its own. Each family takes a pad's
// voice and gives it a life of its own: crackle and a wandering filter, a drone an
// octave under and a tape's wow, or a frozen room that hangs on after the keys.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace choice;

namespace
{
    // Compares the text of the keys, not their addresses, and returns a reference into the pad
    // list itself. A reference cannot say "not found", so an unknown key ends the whole tool with
    // status 2.
    const Family& padFamily (const char* key)
    {
        for (const auto& family : padFamilies())
            if (std::strcmp (family.key, key) == 0)
                return family;
        std::fprintf (stderr, "presetgen: no pad family %s\n", key);
        std::exit (2);
    }

    // The order of the list is the order of preference, and -1 means all of them are taken.
    // Nothing is reserved: the slot counts as free until the caller adds a module to it, so add
    // before asking again.
    int freeSlot (const Voice& v, std::initializer_list<int> slots)
    {
        for (int slot : slots)
            if (! v.has (slot))
                return slot;
        return -1;
    }

    // Any slot other than M1 or M2 comes out as the third source, so pass modulator slots only.
    const char* modSource (int slot) { return slot == M1 ? from::mod1 : (slot == M2 ? from::mod2 : from::mod3); }

    // The wandering: a slow random walk on the first filter's cutoff.
    void wander (Voice& v, double rateHz, double depth)
    {
        // With all three modulator slots taken the pad is left without the walk, and no error is
        // raised.
        if (const int m = freeSlot (v, { M3, M2, M1 }); m >= 0)
        {
            v.add (m, "dicemold");
            v.set (m, dicemold::rate, rateHz, dicemold::smooth, 100.0);
            // The pad decides what sits in F1, so a target is named for each of four modules.
            v.routeAny (modSource (m), F1, depth, slurridge::cutoff, sogbottom::cutoff, gobmouth::vowel, combwallop::tune);
        }
    }

    // Used as a template argument, so the choice is fixed for each entry in the family table.
    enum class Life { dust, drone, frozen, tape };

    // Key and life are template arguments so that each pairing becomes a plain function taking
    // only a Voice, which is the shape a Family entry stores. The tests on L are ordinary ifs, so
    // every branch must compile for every Life.
    template <const char* Key, Life L>
    void texture (Voice& v)
    {
        // The pad has to be built first: the slot searches below work around what it has fitted,
        // and its description is extended at the end.
        padFamily (Key).build (v);
        // Picks between two strengths of the same life; 0 is the milder one in each branch.
        const int amount = v.vary (2);
        v.nouns ({ "Texture", "Drone", "Landscape", "Atmosphere", "Haze", "Field" });
        std::string life;
        if (L == Life::dust)
        {
            // S3 is tried before S2, and S1 is never considered.
            if (const int s = freeSlot (v, { S3, S2 }); s >= 0)
            {
                v.add (s, "sootbin");
                v.set (s, sootbin::colour, 35.0, sootbin::dust, amount == 0 ? 45.0 : 75.0, sootbin::level, amount == 0 ? 18.0 : 28.0);
            }
            wander (v, 0.2, 0.15);
            v.adjectives ({ "Dusty", "Crackling", "Worn", "Faded" });
            life = "crackle of dust and a filter wandering on its own";
        }
        else if (L == Life::drone)
        {
            if (const int s = freeSlot (v, { S3, S2 }); s >= 0)
            {
                v.add (s, "grubwell");
                v.set (s, grubwell::shape, 100.0, grubwell::octave, amount == 0 ? -1 : -2, grubwell::level, 50.0);
            }
            wander (v, 0.1, 0.1);
            v.adjectives ({ "Droning", "Deep", "Low", "Grounded" });
            // The wording repeats the test that chose -1 or -2 for the octave above, so change the
            // two together.
            life = std::string ("a drone ") + (amount == 0 ? "an octave" : "two octaves") + " under, the filter drifting";
        }
        else if (L == Life::frozen)
        {
            if (const int x = freeSlot (v, { X3, X2 }); x >= 0)
            {
                v.add (x, "cavepudding");
                v.room (x, 100.0, amount == 0 ? 12000.0 : 20000.0, 30.0, 22.0);
            }
            wander (v, 0.05, 0.12);
            v.adjectives ({ "Frozen", "Endless", "Suspended", "Glacial" });
            life = "a frozen room that hangs on after the keys";
        }
        else
        {
            // This claims a modulator slot before the tremolo further down looks for one. With M3
            // and M2 both free, the wow takes M3 and the tremolo gets M2.
            if (const int m = freeSlot (v, { M3, M2, M1 }); m >= 0)
            {
                v.add (m, "dicemold");
                v.set (m, dicemold::rate, amount == 0 ? 0.6 : 1.5, dicemold::smooth, 100.0);
                v.pitch (modSource (m), 0.006);
            }
            // The worn echo takes a free slot, or else the echo the pad already has.
            int x = freeSlot (v, { X3, X2 });
            // There is no break, so the last match wins: echoes in X1 and X3 give X3. With no echo
            // at all x stays -1 and the step below is skipped.
            if (x < 0)
                for (const int slot : { X1, X2, X3 })
                    if (v.p.moduleIn (slot) == modules::kDripple)
                        x = slot;
            if (x >= 0)
            {
                // A free slot still needs its module; an echo found in the pad is already there
                // and only gets the new settings.
                if (! v.has (x))
                    v.add (x, "dripple");
                v.echo (x, kSyncHalf, 60.0, 30.0, 22.0, 70.0);
            }
            life = "a tape's wow on the pitch and a long worn echo";
            // Tape saturates and loses its top: the pad comes back warmer and darker.
            if (! v.has (SH))
            {
                v.add (SH, "kettlebane");
                v.set (SH, mallardent::drive, amount == 0 ? 4.0 : 8.0, mallardent::tone, amount == 0 ? 3500.0 : 2500.0, mallardent::mix, 100.0);
                // Added only when this stage was fitted, so a pad that already fills SH is not
                // described as worn.
                life += ", its top worn off";
            }
            v.adjectives ({ "Wobbly", "Tape", "Warped", "Memory" });
        }
        // Each texture of a family moves at its own pace: still, a slow tremolo or a
        // quick flutter on its level.
        if (const int pace = turnOf (v, 3); pace > 0 && v.p.routeCount() < kNumRoutes)
            if (const int m = freeSlot (v, { M3, M2, M1 }); m >= 0)
            {
                v.add (m, "tickleback");
                v.set (m, tickleback::shape, kSine, tickleback::rate, pace == 1 ? 0.35 : 2.2, tickleback::retrig, kFree);
                v.volume (modSource (m), -0.2);
                life += pace == 1 ? ", a slow tremolo" : ", a quick flutter";
            }
        // Comes last because life is still growing until here. A dusty pad at pace 1 ends up with
        // its own text, then "; crackle of dust and a filter wandering on its own, a slow
        // tremolo".
        v.about (v.d.about + "; " + life);
    }

    // A string literal cannot be a template argument, but a named array with static storage can,
    // hence these constants. Each must spell a key in padFamilies() exactly; the compiler cannot
    // check that, and a mismatch shows only when the texture is built and padFamily() exits.
    constexpr char kStrings[] = "string-ensemble", kBrass[] = "brass-swell", kGlassPad[] = "glass-pad", kChoir[] = "vowel-choir", kPwm[] = "pwm-pad",
                   kFm[] = "fm-pad", kBowed[] = "bowed-pad", kBreath[] = "breath-pad", kSweep[] = "sweep-pad", kBlanket[] = "warm-blanket",
                   kShimmer[] = "shimmer-pad", kEvolving[] = "evolving-table", kComb[] = "comb-pad", kPulsing[] = "pulsing-pad", kFold[] = "fold-pad",
                   kOrganPad[] = "organ-pad";
}

const std::vector<Family>& textureFamilies()
{
    // Filled on the first call and kept for the rest of the run. Listing an entry only stores its
    // function, so no pad is looked up until that function runs. Each of the sixteen pads appears
    // once, and each life is used four times.
    static const std::vector<Family> families = {
        { "Textures and drones", "dusty-strings", texture<kStrings, Life::dust> },
        { "Textures and drones", "brass-drone", texture<kBrass, Life::drone> },
        { "Textures and drones", "frozen-glass", texture<kGlassPad, Life::frozen> },
        { "Textures and drones", "tape-choir", texture<kChoir, Life::tape> },
        { "Textures and drones", "dusty-pwm", texture<kPwm, Life::dust> },
        { "Textures and drones", "frozen-fm", texture<kFm, Life::frozen> },
        { "Textures and drones", "bowed-drone", texture<kBowed, Life::drone> },
        { "Textures and drones", "tape-breath", texture<kBreath, Life::tape> },
        { "Textures and drones", "sweep-drone", texture<kSweep, Life::drone> },
        { "Textures and drones", "dusty-blanket", texture<kBlanket, Life::dust> },
        { "Textures and drones", "tape-shimmer", texture<kShimmer, Life::tape> },
        { "Textures and drones", "frozen-evolver", texture<kEvolving, Life::frozen> },
        { "Textures and drones", "comb-drone", texture<kComb, Life::drone> },
        { "Textures and drones", "frozen-pulse", texture<kPulsing, Life::frozen> },
        { "Textures and drones", "dusty-fold", texture<kFold, Life::dust> },
        { "Textures and drones", "tape-organ", texture<kOrganPad, Life::tape> },
    };
    return families;
}

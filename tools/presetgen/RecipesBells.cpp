// BELLS AND METAL: struck and left to ring. What makes metal sound like metal is
// partials off the harmonic series, so every recipe puts some there on purpose:
// phase modulation at the 1.41 and 2.76 ratios (sidebands that fall between the
// harmonics), combs and tuned noise a tritone or a minor third off the note. Ratios
// of 1.5 or 2.5 are avoided: their sidebands are harmonics of the octave below.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

#include <algorithm>
#include <iterator>

using namespace choice;

namespace
{
    // A bell's space: a long room, or an echo into a room.
    void bellSpace (Voice& v, int kind, int first, int second)
    {
        if (kind == 0)
            v.room (first, v.around (60, 85), v.around (3000, 6000), 40.0, v.around (18, 26));
        else
        {
            v.echo (first, kSyncQuarterTriplet, v.around (30, 45), 55.0, v.around (12, 18), 15.0);
            v.room (second, v.around (50, 70), v.around (2500, 4000), 40.0, v.around (14, 20));
        }
    }

    const char* firstSpace (int kind) { return kind == 0 ? "cavepudding" : "dripple"; }

    // How a preset of a family strikes its metal, against its recipe: how long it
    // rings and how hard the mallet lands (a phase-modulated source's index, so a
    // hard strike rings with more of the metal's sidebands). Neighbouring rings lie
    // nearly twice apart, and the presets of a family that ring alike are struck
    // differently, so that two presets of one family never strike and die away alike.
    struct Ring
    {
        double scale;
        const char* what;
    };
    constexpr Ring kRings[] = {
        { 1.0, "" },
        { 0.3, ", damped by hand" },
        { 2.0, ", left to ring long" },
        { 0.55, ", its ring cut short" },
    };
    struct Mallet
    {
        double index; // the share of the index's travel left that the strike adds
        const char* what;
    };
    // How far the mallet takes the index towards its top, as a share of the travel the
    // recipe leaves, so that a recipe already struck hard still rings two ways. Never
    // softer than the recipe's own: a lighter strike leaves too few sidebands for metal.
    constexpr Mallet kMallets[] = {
        { 0.0, "" },
        { 0.4, ", a brighter ring" },
        { 0.8, ", a ring full of metal" },
    };
    constexpr int kStrikes = (int) (std::size (kRings) * std::size (kMallets));

    constexpr double kLongestStageMs = 20000.0; // the amp envelope's longest decay and release
    // A damped strike still rings this long: shorter, a bell is a click.
    constexpr double kShortestDecayMs = 250.0, kShortestReleaseMs = 150.0;
    constexpr double kMostIndex = 100.0;

    // The mallet on every phase-modulated source of the rack; false when the rack has none.
    bool strike (Voice& v, const Mallet& mallet)
    {
        bool struck = false;
        for (const int slot : { S1, S2, S3 })
            if (v.p.moduleIn (slot) == modules::kSprockle)
            {
                const double index = v.p.knobValue (slot, sprockle::index);
                v.set (slot, sprockle::index, index + (kMostIndex - index) * mallet.index);
                struck = true;
            }
        return struck;
    }

    // The amp envelope with the decay and release scaled by the preset's ring, its
    // mallet and its tone. A bell already band-passed to a narrow ring (toned false)
    // keeps all of it.
    void ringOut (Voice& v, double attackMs, double decayMs, double releaseMs, bool toned = true)
    {
        const int turn = turnOf (v, kStrikes);
        const auto& ring = kRings[(size_t) turn % std::size (kRings)];
        const auto& mallet = kMallets[(size_t) turn / std::size (kRings)];
        // What the strike leaves of the metal's partials: all of them or the small upper
        // ones (a low-pass would leave the harmonic lower ones alone: no longer metal);
        // the tones come round every two presets, the sizes every three (a size an
        // octave up would leave partials too high to ring against each other).
        if (toned)
            colourInTurn (v, { { kLowPass, 0.0, 0.0, 0.0, "" }, { kHighPass, 900.0, kAsPut, kAsPut, ", small and thin" } });
        registerInTurn (v, { { 0, "" }, { -1, ", a bigger one an octave down" }, { 0, "" } });
        if (mallet.index > 0.0 && strike (v, mallet))
            v.about (v.d.about + mallet.what);
        v.about (v.d.about + ring.what);
        const auto scaled = [&ring] (double ms, double shortest) { return std::clamp (ms * ring.scale, std::min (ms, shortest), kLongestStageMs); };
        v.amp (attackMs, scaled (decayMs, kShortestDecayMs), 0.0, scaled (releaseMs, kShortestReleaseMs));
    }

    void tubularBell (Voice& v)
    {
        const int strike = v.vary (2), upper = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Tubular Bell", "Chime", "Orchestral Chime", "Tubes", "Carillon" });
        v.adjectives ({ "Ringing", "Concert", "Tolling", "Solemn", "Brass", "Hall" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatio276, sprockle::index, strike == 0 ? 40.0 : 60.0, sprockle::decay, v.around (2500, 4000), sprockle::level, 75.0);
        v.set (S2, sprockle::ratio, upper == 0 ? kRatio141 : kRatio276, sprockle::index, 35.0, sprockle::decay, 1200.0, sprockle::octave, 1,
               sprockle::fine, 12.0, sprockle::level, 40.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 5.0, slurridge::key, 30.0);
        v.route (from::velocity, S1, sprockle::index, 0.25);
        bellSpace (v, fx, X1, X2);
        v.wheel (S2, sprockle::level, 0.5, "brings the upper ring forward");
        v.about (std::string ("a tube struck ") + (strike == 0 ? "with a soft mallet" : "hard") + ": a 2.76 sideband pair under an upper "
                 + (upper == 0 ? "1.41" : "2.76") + " ring");
        ringOut (v, 0.5, 5000.0, 2500.0);
    }

    void glockenspiel (Voice& v)
    {
        const int mallet = v.vary (2), length = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Glockenspiel", "Glock", "Orchestra Bells", "Bell Lyra", "Toy Bells" });
        v.adjectives ({ "Sparkling", "Tinkling", "Bright", "Crisp", "Nursery", "Festive" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        // A steel bar an octave up: sidebands at 1.41 times the bar's pitch fall between
        // its harmonics (2.76 would not, an octave up: its sidebands land on the
        // harmonics of the octave below), the strike's click above.
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 60.0, sprockle::decay, length == 0 ? 1200.0 : 2500.0, sprockle::octave, 1,
               sprockle::level, 75.0);
        v.set (S2, sprockle::ratio, kRatio141, sprockle::index, mallet == 0 ? 50.0 : 80.0, sprockle::decay, 150.0, sprockle::octave, 2,
               sprockle::level, 35.0);
        v.set (F1, slurridge::cutoff, 12000.0, slurridge::resonance, 0.0, slurridge::key, 30.0);
        v.route (from::velocity, S2, sprockle::index, 0.25);
        bellSpace (v, fx, X1, X2);
        v.wheel (S1, sprockle::decay, 0.4, "lets the bars ring longer");
        v.about (std::string ("a steel bar an octave up, struck with a ") + (mallet == 0 ? "plastic" : "brass") + " mallet, its overtones off the harmonic series");
        ringOut (v, 0.5, length == 0 ? 1800.0 : 3500.0, 1500.0);
    }

    void gong (Voice& v)
    {
        const int size = v.vary (2), wash = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Gong", "Tam-Tam", "Temple Gong", "Wind Gong", "Bao Gong" });
        v.adjectives ({ "Huge", "Temple", "Shimmering", "Ominous", "Bronze", "Rolling" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { F1, "combwallop" }, { F2, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 65.0, sprockle::feedback, size == 0 ? 20.0 : 40.0, sprockle::decay, 7000.0,
               sprockle::octave, -1, sprockle::level, 70.0);
        v.set (S2, sootbin::colour, 40.0, sootbin::tune, 6.0, sootbin::resonance, 80.0, sootbin::level, wash == 0 ? 20.0 : 40.0);
        // The comb a tritone up gives the plate its clangour.
        v.set (F1, combwallop::tune, 6.0, combwallop::feedback, 75.0, combwallop::damping, 35.0, combwallop::key, 100.0, combwallop::mix, 45.0);
        v.set (F2, slurridge::cutoff, 7000.0, slurridge::resonance, 5.0, slurridge::key, 20.0);
        v.set (M1, tickleback::shape, kSine, tickleback::rate, 0.4, tickleback::retrig, kNote);
        v.route (from::mod1, S1, sprockle::index, 0.15);
        v.route (from::velocity, S1, sprockle::index, 0.2);
        bellSpace (v, fx, X1, X2);
        v.wheel (S2, sootbin::level, 0.5, "raises the wash of the plate");
        v.about (std::string ("a ") + (size == 0 ? "temple" : "great") + " gong: low phase modulation at 1.41 with feedback, a comb a tritone up"
                 + (wash == 1 ? ", a wash of tuned noise" : ""));
        ringOut (v, 2.0, 8000.0, 4000.0);
    }

    void churchBell (Voice& v)
    {
        const int tierce = v.vary (2), strike = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Church Bell", "Tower Bell", "Bell Tower", "Steeple", "Campanile" });
        v.adjectives ({ "Tolling", "Sunday", "Village", "Bronze", "Distant", "Heavy" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "combwallop" }, { F2, "slurridge" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 45.0, sprockle::decay, 6000.0, sprockle::octave, -1, sprockle::level, 70.0);
        v.set (S2, sprockle::ratio, kRatio276, sprockle::index, strike == 0 ? 35.0 : 60.0, sprockle::decay, 1500.0, sprockle::level, 50.0);
        // A bell's minor third (its tierce) rings from a comb three semitones up.
        v.set (F1, combwallop::tune, tierce == 0 ? 3.0 : 15.0, combwallop::feedback, 70.0, combwallop::damping, 30.0, combwallop::key, 100.0,
               combwallop::mix, 40.0);
        v.set (F2, slurridge::cutoff, 6000.0, slurridge::resonance, 5.0, slurridge::key, 20.0);
        v.route (from::velocity, S2, sprockle::index, 0.25);
        bellSpace (v, fx, X1, X2);
        v.wheel (F1, combwallop::mix, 0.4, "brings out the bell's minor third");
        v.about (std::string ("a cast bell: a hum an octave down, a 2.76 strike and a tierce ") + (tierce == 0 ? "a minor third" : "an octave and a third") + " up");
        ringOut (v, 1.0, 8000.0, 4000.0);
    }

    void struckPlate (Voice& v)
    {
        const int tune = v.vary (2), damp = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Plate", "Girder", "Anvil", "Sheet Metal", "Rail" });
        v.adjectives ({ "Iron", "Steel", "Industrial", "Rusty", "Clanging", "Foundry" });
        v.rack ({ { S1, "sootbin" }, { S2, "sprockle" }, { SH, "kettlebane" }, { F1, "combwallop" }, { F2, "combwallop" }, { M2, "slumpworks" },
                  { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        // A noise strike rings two combs at unrelated pitches: a plate's modes.
        v.set (S1, sootbin::colour, 60.0, sootbin::level, 0.0);
        v.envelope (M2, 0.0, 40.0, 0.0, 10.0, -60.0);
        v.route (from::mod2, S1, sootbin::level, 1.0);
        v.set (S2, sprockle::ratio, kRatio141, sprockle::index, 55.0, sprockle::decay, 1500.0, sprockle::level, 70.0);
        v.set (SH, mallardent::drive, 12.0, mallardent::tone, 8000.0, mallardent::mix, 100.0);
        v.set (F1, combwallop::tune, 3.0, combwallop::feedback, 90.0, combwallop::damping, damp == 0 ? 20.0 : 45.0, combwallop::key, 100.0,
               combwallop::mix, 100.0);
        v.set (F2, combwallop::tune, tune == 0 ? 6.0 : 4.0, combwallop::feedback, -85.0, combwallop::damping, 30.0, combwallop::key, 100.0,
               combwallop::mix, 50.0);
        v.route (from::velocity, S2, sprockle::index, 0.25);
        bellSpace (v, fx, X1, X2);
        v.wheel (F1, combwallop::damping, 0.35, "lays a hand on the plate");
        v.about (std::string ("a struck ") + (damp == 0 ? "ringing" : "dull") + " plate: a noise strike through combs a minor third and "
                 + (tune == 0 ? "a tritone" : "a major third") + " up");
        ringOut (v, 0.5, 3000.0, 1500.0);
    }

    void musicBox (Voice& v)
    {
        const int comb = v.vary (2), length = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Music Box", "Jewel Box", "Lullaby", "Clockwork", "Toy Box" });
        v.adjectives ({ "Tiny", "Wind-Up", "Antique", "Dreamy", "Nursery", "Porcelain" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, 15.0, sprockle::decay, length == 0 ? 1500.0 : 3000.0, sprockle::octave, 1,
               sprockle::level, 70.0);
        // The comb's tooth: the 2.76 overtone, strong while the note sounds.
        v.set (S2, sprockle::ratio, kRatio276, sprockle::index, comb == 0 ? 55.0 : 75.0, sprockle::decay, 900.0, sprockle::octave, 1,
               sprockle::level, 55.0);
        v.set (F1, slurridge::cutoff, 200.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 50.0);
        v.route (from::velocity, S2, sprockle::index, 0.2);
        bellSpace (v, fx, X1, X2);
        v.wheel (S2, sprockle::index, -0.4, "softens the tooth to a sine");
        v.about (std::string ("a steel comb's tooth an octave up, ") + (comb == 0 ? "round" : "tinny") + ", with its 2.76 overtone");
        ringOut (v, 0.5, length == 0 ? 2000.0 : 3500.0, 1500.0);
    }

    void singingBowl (Voice& v)
    {
        const int beat = v.vary (2), rub = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Singing Bowl", "Prayer Bowl", "Bowl", "Meditation Bowl", "Rin" });
        v.adjectives ({ "Zen", "Humming", "Tibetan", "Calm", "Brass", "Meditative" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        // Two nearly equal modes beat against each other: the bowl's wobble.
        v.set (S1, sprockle::ratio, kRatio276, sprockle::index, 30.0, sprockle::decay, 9000.0, sprockle::level, 65.0);
        v.set (S2, sprockle::ratio, kRatio141, sprockle::index, 25.0, sprockle::decay, 9000.0, sprockle::fine, beat == 0 ? 6.0 : 14.0,
               sprockle::octave, 1, sprockle::level, 45.0);
        v.set (F1, slurridge::cutoff, 6000.0, slurridge::resonance, 5.0, slurridge::key, 20.0);
        // A rubbed bowl swells each time the stick passes round the rim.
        if (rub == 1)
        {
            v.add (M1, "tickleback");
            v.set (M1, tickleback::shape, kSine, tickleback::rate, v.around (0.5, 0.8));
            v.volume (from::mod1, -0.4);
        }
        v.route (from::velocity, S1, sprockle::index, 0.2);
        bellSpace (v, fx, X1, X2);
        v.wheel (F1, slurridge::cutoff, -0.4, "muffles the bowl with a hand");
        v.about (std::string ("a brass bowl ") + (rub == 0 ? "struck" : "rubbed into song") + ", two modes beating " + (beat == 0 ? "slowly" : "fast")
                 + (rub == 1 ? ", swelling as the stick circles the rim" : ""));
        ringOut (v, rub == 0 ? 1.0 : 300.0, 9000.0, 5000.0);
    }

    void fmBell (Voice& v)
    {
        const int index = v.vary (2), feedback = v.vary (2), fx = v.vary (2);
        v.nouns ({ "FM Bell", "Digital Bell", "E-Bell", "Chime", "Crystal Bell" });
        v.adjectives ({ "Digital", "Eighties", "Glassy", "Cold", "Pristine", "Silver" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, "wobblejar" }, { X2, firstSpace (fx) },
                  { X3, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, index == 0 ? 50.0 : 75.0, sprockle::feedback, feedback == 0 ? 0.0 : 30.0,
               sprockle::decay, 2500.0, sprockle::level, 70.0);
        v.set (S2, sprockle::ratio, kRatio141, sprockle::index, 40.0, sprockle::decay, 600.0, sprockle::octave, 2, sprockle::level, 30.0);
        v.set (F1, slurridge::cutoff, 10000.0, slurridge::resonance, 0.0, slurridge::key, 30.0);
        v.envelope (M2, 0.0, 1500.0, 20.0, 1500.0, -30.0);
        v.route (from::mod2, S1, sprockle::index, 0.2);
        v.route (from::velocity, S1, sprockle::index, 0.25);
        v.chorus (X1, 0.3, 30.0, 20.0);
        if (fx == 0)
            v.room (X2, 70.0, 4000.0, 40.0, 20.0);
        else
        {
            v.echo (X2, kSyncQuarterTriplet, 35.0, 55.0, 14.0, 15.0);
            v.room (X3, 60.0, 3000.0, 40.0, 16.0);
        }
        v.wheel (S2, sprockle::level, 0.4, "rings the upper bell out");
        v.about (std::string ("a phase-modulated bell at 1.41, ") + (index == 0 ? "mellow" : "bright") + (feedback == 1 ? ", with feedback's grit" : "")
                 + ", its index falling as it rings");
        ringOut (v, 0.5, 4000.0, 2000.0);
    }

    void cowbell (Voice& v)
    {
        const int tone = v.vary (2), length = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Cowbell", "Agogo", "Clank", "Ranch Bell", "Metal Block" });
        v.adjectives ({ "Clanky", "Dry", "Funky", "Tin", "Hollow", "Dancefloor" });
        v.rack ({ { S1, "grubwell" }, { S2, "sootbin" }, { F1, "slurridge" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        // Two square-ish tones a tritone apart, through a band-pass: the classic hollow clank.
        v.set (S1, grubwell::shape, 50.0, grubwell::octave, 1, grubwell::level, 30.0);
        v.set (S2, sootbin::colour, 50.0, sootbin::tune, tone == 0 ? 18.0 : 16.0, sootbin::resonance, 92.0, sootbin::level, 100.0);
        v.set (F1, slurridge::cutoff, v.around (1400, 2000), slurridge::resonance, 40.0, slurridge::mode, kBandPass, slurridge::key, 80.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.1);
        v.velocity (1.0);
        bellSpace (v, fx, X1, X2);
        v.wheel (F1, slurridge::resonance, 0.4, "narrows the clank");
        v.about (std::string ("a square and a tuned noise ring ") + (tone == 0 ? "a tritone" : "a minor sixth") + " above it, band-passed, "
                 + (length == 0 ? "dry" : "ringing"));
        ringOut (v, 0.5, length == 0 ? 250.0 : 600.0, 200.0, false);
    }

    void crotales (Voice& v)
    {
        const int pitch = v.vary (2), strike = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Crotales", "Antique Cymbals", "Finger Cymbals", "Ice Bell", "Tingsha" });
        v.adjectives ({ "Piercing", "Icy", "Bright", "Silver", "Tiny", "Sacred" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatio276, sprockle::index, strike == 0 ? 45.0 : 70.0, sprockle::decay, 3500.0, sprockle::octave, pitch == 0 ? 1 : 2,
               sprockle::level, 70.0);
        v.set (S2, sprockle::ratio, kRatio141, sprockle::index, 50.0, sprockle::decay, 2000.0, sprockle::octave, pitch == 0 ? 2 : 3,
               sprockle::fine, -9.0, sprockle::level, 35.0);
        v.set (F1, slurridge::cutoff, 300.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 50.0);
        v.route (from::velocity, S1, sprockle::index, 0.25);
        bellSpace (v, fx, X1, X2);
        v.wheel (S2, sprockle::level, 0.5, "adds the cymbal's high shimmer");
        v.about (std::string ("small bronze discs ") + (pitch == 0 ? "an octave" : "two octaves") + " up, " + (strike == 0 ? "touched" : "struck hard"));
        ringOut (v, 0.5, 4000.0, 2500.0);
    }

    void windChimes (Voice& v)
    {
        const int spread = v.vary (2), metal = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Wind Chimes", "Chimes", "Mobile", "Porch Chimes", "Bamboo" });
        v.adjectives ({ "Breezy", "Drifting", "Garden", "Airy", "Scattered", "Evening" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, "dripple" }, { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, metal == 0 ? kRatio276 : kRatio141, sprockle::index, 45.0, sprockle::decay, 3000.0, sprockle::octave, 1,
               sprockle::level, 65.0);
        v.set (S2, sprockle::ratio, kRatio141, sprockle::index, 35.0, sprockle::decay, 2000.0, sprockle::octave, 2, sprockle::fine, 18.0,
               sprockle::level, 35.0);
        v.set (F1, slurridge::cutoff, 250.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 50.0);
        // Every strike lands a little off its pitch, as chimes hung by hand do.
        v.pitch (from::random, spread == 0 ? 0.01 : 0.025);
        v.route (from::velocity, S1, sprockle::index, 0.2);
        v.echo (X1, fx == 0 ? kSyncEighthTriplet : kSyncQuarterTriplet, 50.0, 60.0, 22.0, 30.0);
        v.room (X2, 75.0, 4500.0, 40.0, 22.0);
        v.wheel (X1, dripple::feedback, 0.35, "lets the chimes echo on");
        v.about (std::string ("hung ") + (metal == 0 ? "steel" : "brass") + " tubes struck by the breeze, each a little off its pitch, echoing");
        ringOut (v, 0.5, 3500.0, 2500.0);
    }

    void bowedMetal (Voice& v)
    {
        const int tune = v.vary (2), bow = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Bowed Cymbal", "Bowed Saw", "Bowed Metal", "Waterphone", "Bowed Plate" });
        v.adjectives ({ "Eerie", "Haunted", "Singing", "Spectral", "Moaning", "Cold" });
        v.rack ({ { S1, "twangery" }, { S2, "sprockle" }, { F1, "combwallop" }, { F2, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, twangery::excite, kBow, twangery::damping, 20.0, twangery::brightness, 70.0, twangery::body, 20.0, twangery::level, 60.0);
        v.set (S2, sprockle::ratio, kRatio141, sprockle::index, 40.0, sprockle::decay, 10000.0, sprockle::level, 50.0);
        // The bowed edge sings through a comb at an interval no string has.
        v.set (F1, combwallop::tune, tune == 0 ? 6.0 : 11.0, combwallop::feedback, 85.0, combwallop::damping, 25.0, combwallop::key, 100.0,
               combwallop::mix, 60.0);
        v.set (F2, slurridge::cutoff, 7000.0, slurridge::resonance, 5.0, slurridge::key, 20.0);
        v.set (M1, tickleback::shape, kSine, tickleback::rate, 4.5, tickleback::fade, 1200.0);
        v.pitch (from::mod1, 0.004);
        v.route (from::velocity, S1, twangery::brightness, 0.25);
        bellSpace (v, fx, X1, X2);
        v.wheel (F1, combwallop::mix, 0.4, "makes the metal sing louder than the bow");
        v.about (std::string ("metal bowed ") + (bow == 0 ? "gently" : "hard") + ", singing through a comb " + (tune == 0 ? "a tritone" : "a major seventh") + " up");
        ringOut (v, bow == 0 ? 400.0 : 120.0, 6000.0, 2500.0);
    }
}

const std::vector<Family>& bellFamilies()
{
    static const std::vector<Family> families = {
        { "Bells and metal", "tubular-bell", tubularBell }, { "Bells and metal", "glockenspiel", glockenspiel },
        { "Bells and metal", "gong", gong },                { "Bells and metal", "church-bell", churchBell },
        { "Bells and metal", "struck-plate", struckPlate }, { "Bells and metal", "music-box", musicBox },
        { "Bells and metal", "singing-bowl", singingBowl }, { "Bells and metal", "fm-bell", fmBell },
        { "Bells and metal", "cowbell", cowbell },          { "Bells and metal", "crotales", crotales },
        { "Bells and metal", "wind-chimes", windChimes },   { "Bells and metal", "bowed-metal", bowedMetal },
    };
    return families;
}

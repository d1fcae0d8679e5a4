// PLUCKS: struck at once and dying away while the key is held, played in short
// notes and chords; velocity strikes harder.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

#include <algorithm>

using namespace choice;

namespace
{
    // How long a pluck rings, against its recipe's own: each preset of a family
    // shorter or longer than the last, a muted pluck to one left to ring (the shortest
    // still falls 20 dB no sooner than a tenth of a second), and its octave, round
    // every three presets.
    constexpr double kShortestPluckMs = 300.0;

    // A pluck whose pitch is its comb's (voiced false) keeps its sources where they are.
    void ring (Voice& v, double decayMs, double releaseMs, bool voiced = true)
    {
        // The phrases begin with a comma because they read on from the recipe's own sentence,
        // which is why each recipe calls ring after v.about. Only combPluck passes voiced as
        // false: its sources are just the strike, and its note comes from the comb.
        if (voiced)
            registerInTurn (v, { { 0, "" }, { 1, ", an octave up" }, { -1, ", an octave down" } });
        // These factors scale the recipe's own times. A 700 ms decay becomes 700, 1050, 525, 1400
        // or 875 ms. The list has five entries against the register's three, so the two don't
        // repeat in step with each other.
        const double length = tailInTurn (v, { { 1.0, "" }, { 1.5, ", left to ring" }, { 0.75, ", muted short" }, { 2.0, ", ringing long" },
                                               { 1.25, "" } });
        // Sustain is zero, so the decay alone sets how long a held note lasts. The floor is the
        // smaller of the recipe's decay and 300 ms. Muted by 0.75, a 350 ms pluck would fall to
        // 262.5 and is held at 300, while a 250 ms one stays at 250 instead of dropping to 187.5
        // or being stretched to 300. The release has no floor and scales with the factor alone.
        v.amp (0.5, std::max (decayMs * length, std::min (decayMs, kShortestPluckMs)), 0.0, releaseMs * length);
    }

    // A pluck's space: a tempo echo (dotted or straight) or a room.
    void pluckSpace (Voice& v, int kind, int slot)
    {
        // The kind must be the one given to spaceModule when the slot was racked, since v.echo and
        // v.room set different modules. Any kind other than 0 counts as the room, here and in
        // spaceModule alike.
        if (kind == 0)
            v.echo (slot, v.oneOf ({ kSyncEighth, kSyncEighthTriplet }), v.around (30, 45), 45.0, v.around (16, 24));
        else
            v.room (slot, v.around (35, 60), v.around (1200, 2200), 50.0, v.around (14, 20));
    }

    // Keeps the rack in step with pluckSpace: a recipe draws fx once and hands the same value to
    // both. Drawing it twice could rack an echo and then set it up as a room.
    const char* spaceModule (int kind) { return kind == 0 ? "dripple" : "cavepudding"; }

    // The plainest recipe, and the pattern the others follow: draw the variations, offer names,
    // rack the modules, set them, route envelope and velocity, give the wheel a job, describe the
    // result and finish with ring.
    void sawPluck (Voice& v)
    {
        // Each draw is used as an index from 0, here 0 or 1, so this recipe has 2 x 2 x 2 = 8
        // distinct settings before the values from v.around spread them further. The same index
        // picks both the setting and the words in v.about, so the two must be changed together.
        const int wave = v.vary (2), length = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Pluck", "Blip", "Pop", "Flick", "Plink", "Drop" });
        v.adjectives ({ "Bouncy", "Candy", "Pop", "Juicy", "Chirpy", "Neon" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        // On grubwell, shape 0 is the saw, 50 the square and 100 the triangle, as the descriptions
        // of the recipes that use them say.
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : 50.0, grubwell::unison, 2, grubwell::detune, 8.0, grubwell::level, 70.0);
        v.set (S2, grubwell::shape, 50.0, grubwell::octave, 1, grubwell::level, 28.0);
        v.set (F1, slurridge::cutoff, v.around (300, 600), slurridge::resonance, v.around (20, 35), slurridge::key, 70.0);
        // Sustain is zero, so the envelope falls all the way back and the cutoff comes to rest at
        // the value set on F1. Both lengths, 120 and 300 ms, are shorter than the matching amp
        // decays of 350 and 700 ms, so the filter closes while the note can still be heard.
        v.envelope (M2, 0.0, length == 0 ? 120.0 : 300.0, 0.0, 150.0, -40.0);
        v.route (from::mod2, F1, slurridge::cutoff, 0.5);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        pluckSpace (v, fx, X1);
        v.wheel (F1, slurridge::resonance, 0.5, "makes the filter ring");
        v.about (std::string ("a ") + (wave == 0 ? "saw pair" : "square pair") + " with an octave, a low-pass a " + (length == 0 ? "quick" : "slower")
                 + " envelope flicks open, no sustain");
        // The quick version meets the floor in ring: its muted turn would be 262.5 ms and becomes
        // 300. The slower one runs from 525 to 1400 ms and never reaches it.
        ring (v, length == 0 ? 350.0 : 700.0, 300.0);
    }

    // The string model makes the pluck by itself, so no modulation envelope is racked. The filter
    // sits high at 9000 and only takes the edge off.
    void karplus (Voice& v)
    {
        const int damping = v.vary (2), body = v.vary (2), fx = v.vary (2);
        v.nouns ({ "String", "Pluck", "Harp", "Plectrum", "Lyre", "Zither" });
        v.adjectives ({ "Nylon", "Steel", "Picked", "Wiry", "Gut", "Folk" });
        v.rack ({ { S1, "twangery" }, { F1, "slurridge" }, { X1, spaceModule (fx) } });
        // Damping 20 is the "wire" and 55 the "gut" of the description, body 20 is "bare" and 70
        // the "wooden box". The string's decay is separate from the amp envelope set by ring, and
        // whichever is shorter governs the tail: a muted turn gives the amp 1125 ms, less than any
        // string decay drawn here.
        v.set (S1, twangery::excite, kPluck, twangery::damping, damping == 0 ? 20.0 : 55.0, twangery::brightness, v.around (55, 85),
               twangery::body, body == 0 ? 20.0 : 70.0, twangery::decay, v.around (1200, 2200), twangery::level, 85.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        pluckSpace (v, fx, X1);
        // A harder strike brightens the string, as a real one does, so velocity changes the tone
        // as well as the force of the note.
        v.route (from::velocity, S1, twangery::brightness, 0.3);
        v.wheel (S1, twangery::damping, 0.5, "dulls the string");
        v.about (std::string ("a plucked ") + (damping == 0 ? "wire" : "gut") + " string " + (body == 0 ? "bare" : "in a wooden box") + ", ringing free");
        ring (v, 1500.0, 400.0);
    }

    // One sprockle makes the whole tone: the index supplies the brightness and its own short decay
    // takes it away, leaving a plainer tone to ring on under the amp envelope.
    void fmPluck (Voice& v)
    {
        // The ratio has three values, so there are 3 x 2 x 2 = 12 settings. Index 0, 1 and 2 stand
        // for ratios 2, 3 and 5, and that mapping is written twice, in v.set and in v.about; a new
        // ratio has to go into both.
        const int ratio = v.vary (3), fx = v.vary (2), feedback = v.vary (2);
        v.nouns ({ "FM Pluck", "Droplet", "Ping", "Bead", "Glint", "Tap" });
        v.adjectives ({ "Digital", "Glassy", "Tinkling", "Clean", "Crystal", "Pixel" });
        v.rack ({ { S1, "sprockle" }, { F1, "slurridge" }, { X1, spaceModule (fx) } });
        v.set (S1, sprockle::ratio, ratio == 0 ? kRatioTwo : (ratio == 1 ? kRatioThree : kRatioFive), sprockle::index, v.around (55, 80),
               sprockle::feedback, feedback == 0 ? 0.0 : 35.0, sprockle::decay, v.around (60, 180), sprockle::level, 80.0);
        v.set (F1, slurridge::cutoff, 10000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, S1, sprockle::index, 0.25);
        // The wheel lengthens the decay of the index, not of the note, so the bright part lasts
        // longer while the amp envelope still ends the sound when it did before.
        v.wheel (S1, sprockle::decay, 0.3, "lets the brightness linger");
        v.about (std::string ("a phase-modulated ping at ratio ") + (ratio == 0 ? "2" : (ratio == 1 ? "3" : "5")) + (feedback == 1 ? " with feedback" : "")
                 + ", its index gone in a blink");
        // The decay is drawn afresh for each preset before ring scales it. The lowest draw, 400
        // ms, muted by 0.75 lands exactly on the 300 ms floor, and the highest, 700, left ringing
        // long reaches 1400.
        ring (v, v.around (400, 700), 300.0);
    }

    // Two sprockles share the note: S1 is the nearly pure body of the tine and S2 the clang above
    // it. The comb behind them stands in for the resonator.
    void kalimba (Voice& v)
    {
        const int tine = v.vary (2), body = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Kalimba", "Mbira", "Thumb Piano", "Tines", "Sansa" });
        v.adjectives ({ "Plinking", "Wooden", "Hollow", "Gourd", "Thumbed", "Village" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "combwallop" }, { X1, spaceModule (fx) } });
        // A tine's overtone stands off the harmonic series: the 2.76 ratio, dying fast.
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, 10.0, sprockle::decay, 800.0, sprockle::level, 80.0);
        // With a decay of 200 against 800 on S1, the clang is gone while the body still sounds.
        // The description prints 2.76 or 1.41 from the same index, so a changed ratio needs its
        // text changed too.
        v.set (S2, sprockle::ratio, tine == 0 ? kRatio276 : kRatio141, sprockle::index, 30.0, sprockle::decay, 200.0, sprockle::octave, 1,
               sprockle::level, 45.0);
        // With tune at 0 and key at 100 the comb follows the played note. A mix of 30 keeps it
        // behind the tines, and feedback of 40 or 65 decides whether it reads as the small
        // resonator or the gourd.
        v.set (F1, combwallop::tune, 0.0, combwallop::feedback, body == 0 ? 40.0 : 65.0, combwallop::damping, 60.0, combwallop::key, 100.0,
               combwallop::mix, 30.0);
        pluckSpace (v, fx, X1);
        // Velocity goes to the overtone's level and not to the body's, so a harder thumb brings
        // out more clang.
        v.route (from::velocity, S2, sprockle::level, 0.3);
        v.wheel (S2, sprockle::level, 0.4, "brings the tine's clang forward");
        v.about (std::string ("a thumbed tine: a sine and its ") + (tine == 0 ? "2.76" : "1.41") + " overtone dying fast, "
                 + (body == 0 ? "a small" : "a gourd") + " resonator");
        ring (v, 900.0, 400.0);
    }

    // A twangery string like the one in karplus, but with damping and body fixed; the variations
    // go to the brightness and to how the pitch arrives.
    void koto (Voice& v)
    {
        const int bend = v.vary (2), bright = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Koto", "Harp", "Shamisen", "Guzheng", "Courtyard" });
        v.adjectives ({ "Silk", "Eastern", "Temple", "Plucked", "Courtly", "Ancient" });
        v.rack ({ { S1, "twangery" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        v.set (S1, twangery::excite, kPluck, twangery::damping, 30.0, twangery::brightness, bright == 0 ? 70.0 : 90.0, twangery::body, 55.0,
               twangery::decay, 2000.0, twangery::level, 85.0);
        v.set (F1, slurridge::cutoff, 8000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        // The player presses the string behind the bridge: the pitch bends in.
        v.envelope (M2, 0.0, bend == 0 ? 120.0 : 250.0, 0.0, 100.0, -40.0);
        // A pitch amount of 1 is an octave, as chipPluck's 0.0833 for a semitone shows. So -0.012
        // starts the note about 14 cents flat and -0.03 about 36 cents. The amount is negative, so
        // the pitch rises as the envelope falls, and the envelope's zero sustain brings it exactly
        // onto the note.
        v.pitch (from::mod2, bend == 0 ? -0.012 : -0.03);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, S1, twangery::brightness, 0.25);
        v.wheel (S1, twangery::body, -0.4, "thins the body to a twang");
        v.about (std::string ("a silk string plucked ") + (bright == 0 ? "softly" : "hard") + ", its pitch " + (bend == 0 ? "settling" : "bending up")
                 + " into the note");
        ring (v, 1500.0, 400.0);
    }

    // Two strings with different damping, body and decay, so that they sound like several players
    // and not one string doubled.
    void pizzicato (Voice& v)
    {
        // The third draw chooses the size of the room instead of echo or room: this recipe is
        // always in a cavepudding, and so calls v.room directly and not pluckSpace.
        const int section = v.vary (2), length = v.vary (2), hall = v.vary (2);
        v.nouns ({ "Pizzicato", "Pizz", "Plucked Strings", "Pizz Section", "Pizz Ensemble" });
        v.adjectives ({ "Orchestral", "Chamber", "Playful", "Staccato", "Tiptoe", "Concert" });
        v.rack ({ { S1, "twangery" }, { S2, "twangery" }, { F1, "slurridge" }, { X1, "cavepudding" } });
        v.set (S1, twangery::excite, kPluck, twangery::damping, 65.0, twangery::brightness, 45.0, twangery::body, 80.0, twangery::decay,
               length == 0 ? 650.0 : 800.0, twangery::level, 80.0);
        // The second string is an octave above at level 40 for the violins, or an octave below at
        // level 55 for the cellos. Its decay of 500 is shorter than either decay of S1, so the
        // main string is the last to be heard.
        v.set (S2, twangery::excite, kPluck, twangery::damping, 70.0, twangery::brightness, 40.0, twangery::body, 70.0, twangery::decay, 500.0,
               twangery::octave, section == 0 ? 1 : -1, twangery::level, section == 0 ? 40.0 : 55.0);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        v.room (X1, hall == 0 ? 75.0 : 45.0, hall == 0 ? 2800.0 : 1400.0, 40.0, hall == 0 ? 22.0 : 14.0);
        v.route (from::velocity, S1, twangery::brightness, 0.3);
        // The wheel may name cavepudding::mix because X1 never holds anything else here. In a
        // recipe that racks spaceModule (fx) the same line would fit only half of the variations.
        v.wheel (X1, cavepudding::mix, 0.35, "moves the section back in the hall");
        v.about (std::string ("strings plucked by a ") + (section == 0 ? "section with the violins an octave up" : "section with the cellos") + ", "
                 + (length == 0 ? "short" : "ringing") + ", in a " + (hall == 0 ? "hall" : "studio"));
        // The short version's amp decay of 500 ms is under its string's 650, so the envelope does
        // the cutting off; in the ringing one, 900 is over the string's 800 and the string dies by
        // itself, unless the muted turn brings the amp down to 675.
        ring (v, length == 0 ? 500.0 : 900.0, 300.0);
    }

    // The sources only strike and the comb sounds the note, so the usual roles are turned round:
    // an envelope opens the source levels for an instant, and the tail comes from feedback.
    void combPluck (Voice& v)
    {
        const int colour = v.vary (2), feedback = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Comb Pluck", "Echo String", "Ghost String", "Tube Pluck", "Pipe Pluck" });
        v.adjectives ({ "Resonant", "Hollow", "Woody", "Tubular", "Karplus", "Tuned" });
        v.rack ({ { S1, "sootbin" }, { S2, "grubwell" }, { SH, "kettlebane" }, { F1, "combwallop" }, { F2, "slurridge" }, { M2, "slumpworks" },
                  { X1, spaceModule (fx) } });
        // A burst of noise and saw a few tens of milliseconds long sets the tuned comb
        // ringing: a string made of echoes. The burst alone would be hiss; the comb gives
        // it the note, and the saw in the burst gives the comb its level.
        v.set (S1, sootbin::colour, colour == 0 ? 35.0 : 55.0, sootbin::level, 0.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::level, 0.0);
        v.set (SH, mallardent::drive, 12.0, mallardent::tone, 6000.0, mallardent::mix, 100.0);
        v.envelope (M2, 0.0, v.around (15, 25), 0.0, 10.0, -60.0);
        v.route (from::mod2, S1, sootbin::level, 1.0);
        v.route (from::mod2, S2, grubwell::level, 1.0);
        // Positive feedback reinforces every harmonic, while negative feedback turns each echo
        // over and leaves the odd ones, the hollow tone of a stopped pipe. The closer the value is
        // to 100 either way, the longer the ring, so these values set the length of the note
        // together with the amp decay.
        v.set (F1, combwallop::tune, 0.0, combwallop::feedback, feedback == 0 ? 93.0 : -96.0, combwallop::damping, v.around (12, 22),
               combwallop::key, 100.0, combwallop::mix, 100.0);
        v.set (F2, slurridge::cutoff, 5000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        pluckSpace (v, fx, X1);
        // Velocity changes the colour of the noise, because the levels already belong to the
        // envelope.
        v.route (from::velocity, S1, sootbin::colour, 0.2);
        v.wheel (F1, combwallop::damping, 0.4, "damps the echoes darker");
        v.about (std::string ("a burst of ") + (colour == 0 ? "dark" : "white") + " noise rung through a comb tuned to the note, "
                 + (feedback == 0 ? "every harmonic" : "the odd harmonics, hollow"));
        // False keeps the register turn away from the sources. The length still varies, from 900
        // ms muted to 2400 ringing long.
        ring (v, 1200.0, 300.0, false);
    }

    // The chord is made inside the voice, so a single key plays it. The filter in F2 can be either
    // of two modules, and whatever touches it has to allow for both.
    void houseStab (Voice& v)
    {
        const int interval = v.vary (2), filter = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Stab", "Chord Stab", "Rave Stab", "Club Stab", "Hit" });
        v.adjectives ({ "Rave", "Club", "Nineties", "Warehouse", "Deep House", "Detroit" });
        v.rack ({ { S1, "grubwell" }, { F1, "combwallop" }, { F2, filter == 0 ? "sogbottom" : "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 2, grubwell::detune, 10.0, grubwell::level, 100.0);
        // A chord from one key: the comb rings a fifth, or a minor seventh, over the saw.
        v.set (F1, combwallop::tune, interval == 0 ? 7.0 : 10.0, combwallop::feedback, 82.0, combwallop::damping, 35.0, combwallop::key, 100.0,
               combwallop::mix, 45.0);
        // This test must agree with the one in the rack line, which puts sogbottom in F2 for 0 and
        // slurridge for 1. The slurridge needs its mode set to give the band-pass that the
        // description promises.
        if (filter == 0)
            v.set (F2, sogbottom::cutoff, 600.0, sogbottom::resonance, 40.0, sogbottom::key, 60.0);
        else
            v.set (F2, slurridge::cutoff, 800.0, slurridge::resonance, 45.0, slurridge::mode, kBandPass, slurridge::key, 60.0);
        v.envelope (M2, 0.0, 180.0, 0.0, 100.0, -40.0);
        // The two modules name their cutoffs separately, so routeAny, and wheelAny below, are
        // given both and serve either filter. A third choice of filter would have to be added to
        // all three calls.
        v.routeAny (from::mod2, F2, 0.4, sogbottom::cutoff, slurridge::cutoff);
        v.routeAny (from::velocity, F2, 0.15, sogbottom::cutoff, slurridge::cutoff);
        pluckSpace (v, fx, X1);
        v.wheelAny (F2, 0.3, "opens the stab", sogbottom::cutoff, slurridge::cutoff);
        v.about (std::string ("a saw pair with a comb ringing a ") + (interval == 0 ? "fifth" : "minor seventh") + " over it, a chord from one key, through a "
                 + (filter == 0 ? "ladder" : "band-pass") + " that snaps open and shut");
        // At 300 ms the decay sits right on the floor in ring, so the muted turn decays like the
        // plain one and differs only in its release, 150 ms against 200.
        ring (v, 300.0, 200.0);
    }

    // A single pulse with a very short fall in pitch. The filter is almost open and, with key at
    // 0, stays at 9000 for low and high notes alike.
    void chipPluck (Voice& v)
    {
        const int width = v.vary (2), pitch = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Chip Pluck", "Coin", "Pickup", "Blip", "Bit" });
        v.adjectives ({ "Eightbit", "Arcade", "Pixel", "Retro", "Console", "Bonus" });
        v.rack ({ { S1, "grubwell" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        v.set (S1, grubwell::shape, 50.0, grubwell::width, width == 0 ? 50.0 : 20.0, grubwell::level, 75.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 0.0, slurridge::key, 0.0);
        v.envelope (M2, 0.0, 60.0, 0.0, 30.0, -60.0);
        // An octave is 1, so 0.0833 is one twelfth of it, a semitone, and 0.25 is three semitones.
        // The amount is positive, so the note starts sharp and drops to pitch within the
        // envelope's 60 ms.
        v.pitch (from::mod2, pitch == 0 ? 0.0833 : 0.25);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, S1, grubwell::width, -0.2);
        // A width of 50 is the square and 20 a thin pulse, so the wheel turns each toward the
        // other. One direction for both would push one of them away from the change its text
        // describes.
        if (width == 0)
            v.wheel (S1, grubwell::width, -0.3, "narrows the pulse");
        else
            v.wheel (S1, grubwell::width, 0.3, "widens the pulse to a square");
        v.about (std::string ("a ") + (width == 0 ? "square" : "thin pulse") + " that drops " + (pitch == 0 ? "a semitone" : "three semitones")
                 + " into the note and stops short");
        // The shortest amp decay in the recipes here. Being under 300 it is its own floor: muted,
        // it stays at 250 ms, and only its release shortens, from 120 to 90.
        ring (v, 250.0, 120.0);
    }

    // Two detuned-sounding layers come from unison on a single wavetable source, and the chorus in
    // X2 widens them further whichever space X1 holds.
    void glassPluck (Voice& v)
    {
        const int table = v.vary (2), sweep = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Glass Pluck", "Shard", "Prism", "Splinter", "Facet" });
        v.adjectives ({ "Glassy", "Crystal", "Shimmering", "Icy", "Clear", "Frosted" });
        v.rack ({ { S1, "mothpane" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) }, { X2, "wobblejar" } });
        v.set (S1, mothpane::table, table == 0 ? kGlass : kBell, mothpane::position, 70.0, mothpane::unison, 2, mothpane::level, 80.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        v.envelope (M2, 0.0, sweep == 0 ? 150.0 : 400.0, 0.0, 100.0, -30.0);
        v.route (from::mod2, S1, mothpane::position, -0.6);
        pluckSpace (v, fx, X1);
        v.chorus (X2, 0.4, 35.0, 25.0);
        // A higher position is brighter, so a hard strike adds to it, and the wheel below pulls
        // the other way to darken the tone.
        v.route (from::velocity, S1, mothpane::position, 0.2);
        v.wheel (S1, mothpane::position, -0.5, "darkens the glass");
        v.about (std::string ("the ") + (table == 0 ? "glass" : "bell") + " table swept down from its brightest wave " + (sweep == 0 ? "at once" : "slowly")
                 + ", chorused");
        ring (v, 700.0, 300.0);
    }

    // The mute lies in the string itself: heavy damping and a short string decay, with the amp
    // envelope closing soon after.
    void mutedGuitar (Voice& v)
    {
        const int mute = v.vary (2), drive = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Muted Guitar", "Palm Mute", "Chug", "Chicken Pick", "Mute" });
        v.adjectives ({ "Palm", "Funky", "Choppy", "Country", "Muted", "Tight" });
        v.rack ({ { S1, "twangery" }, { SH, "kettlebane" }, { F1, "slurridge" }, { X1, spaceModule (fx) } });
        // Pressing harder raises the damping from 72 to 82 and cuts the string's decay from 800 to
        // 500, so both move together and the firmer palm is duller as well as shorter.
        v.set (S1, twangery::excite, kPluck, twangery::damping, mute == 0 ? 72.0 : 82.0, twangery::brightness, 75.0, twangery::body, 20.0,
               twangery::decay, mute == 0 ? 800.0 : 500.0, twangery::level, 90.0);
        // The clean version keeps a drive of 4 mixed in at 40, so part of the signal stays
        // untouched; the driven one uses 16 at a full 100. As velocity also raises the drive, hard
        // notes break up more in both.
        v.set (SH, mallardent::drive, drive == 0 ? 4.0 : 16.0, mallardent::tone, 4500.0, mallardent::mix, drive == 0 ? 40.0 : 100.0);
        v.set (F1, slurridge::cutoff, 4000.0, slurridge::resonance, 10.0, slurridge::key, 50.0);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, S1, twangery::brightness, 0.2);
        v.route (from::velocity, SH, mallardent::drive, 0.2);
        v.wheel (S1, twangery::damping, -0.5, "lifts the palm off the strings");
        v.about (std::string ("a string picked with the palm ") + (mute == 0 ? "resting" : "pressing") + " on it, " + (drive == 0 ? "clean" : "through a driven amp"));
        ring (v, 400.0, 150.0);
    }

    // Two strings, a comb for the bridge and a small pitch envelope. The buzz comes from the comb
    // mixed with the string, so its tuning is the main variation.
    void sitar (Voice& v)
    {
        const int buzz = v.vary (2), drone = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Sitar", "Tanpura Pluck", "Sarod", "Veena", "Jawari" });
        v.adjectives ({ "Buzzing", "Raga", "Eastern", "Jangling", "Psychedelic", "Temple" });
        v.rack ({ { S1, "twangery" }, { S2, "twangery" }, { F1, "combwallop" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        v.set (S1, twangery::excite, kPluck, twangery::damping, 15.0, twangery::brightness, 85.0, twangery::body, 35.0, twangery::decay, 2500.0,
               twangery::level, 85.0);
        // Without the drone the second string is still racked and set, but at level 0; the
        // description mentions it only when the level is 35.
        v.set (S2, twangery::excite, kPluck, twangery::damping, 20.0, twangery::brightness, 70.0, twangery::body, 20.0, twangery::decay, 2000.0,
               twangery::octave, 1, twangery::level, drone == 0 ? 0.0 : 35.0);
        // The curved bridge: a comb a little off the note buzzes against the string.
        v.set (F1, combwallop::tune, buzz == 0 ? 12.0 : 19.0, combwallop::feedback, 55.0, combwallop::damping, 20.0, combwallop::key, 100.0,
               combwallop::mix, 45.0);
        v.envelope (M2, 0.0, 300.0, 0.0, 100.0, -30.0);
        // About 12 cents at the strike, with an octave as 1: flat at first, and on the note once
        // the 300 ms envelope has run out.
        v.pitch (from::mod2, -0.01);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, S1, twangery::brightness, 0.15);
        // Harder buzz: more of the comb and a longer ring in it, heard an octave either way.
        v.wheel (F1, combwallop::mix, 0.5, "buzzes the bridge harder");
        v.route (from::wheel, F1, combwallop::feedback, 0.15);
        v.about (std::string ("a wire plucked over a buzzing bridge (a comb ") + (buzz == 0 ? "an octave" : "a twelfth") + " up)"
                 + (drone == 1 ? " with a sympathetic string" : "") + ", the pitch settling");
        // The longest ring of the recipes here: 1500 ms muted and 4000 when left ringing long.
        ring (v, 2000.0, 500.0);
    }

    // The same string as the other plucked recipes, made into a banjo by two slurridges in
    // different modes: one picks out a nasal band, the other clears away the low end.
    void banjo (Voice& v)
    {
        // The first draw only changes the decay of the string, 900 or 1500, which the description
        // calls a short or long ring; it adds no extra notes.
        const int roll = v.vary (2), head = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Banjo", "Banjolele", "Five String", "Porch Pluck", "Bluegrass" });
        v.adjectives ({ "Twangy", "Bluegrass", "Porch", "Country", "Frontier", "Bright" });
        v.rack ({ { S1, "twangery" }, { F1, "slurridge" }, { F2, "slurridge" }, { X1, spaceModule (fx) } });
        v.set (S1, twangery::excite, kPluck, twangery::damping, 35.0, twangery::brightness, 95.0, twangery::body, head == 0 ? 10.0 : 30.0,
               twangery::decay, roll == 0 ? 900.0 : 1500.0, twangery::level, 90.0);
        v.set (F1, slurridge::cutoff, head == 0 ? 900.0 : 1300.0, slurridge::resonance, 45.0, slurridge::mode, kBandPass, slurridge::key, 60.0);
        // The high-pass has key at 0, so its cutoff stays at 200 over the whole keyboard, while
        // the band-pass above follows the key in part.
        v.set (F2, slurridge::cutoff, 200.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 0.0);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, S1, twangery::brightness, 0.1);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        v.wheel (F1, slurridge::cutoff, 0.3, "moves the pick toward the bridge");
        v.about (std::string ("a steel string over a ") + (head == 0 ? "tight" : "loose") + " drum head, its ring " + (roll == 0 ? "short" : "long") + " and nasal");
        ring (v, 1000.0, 300.0);
    }

    // The pluck is kept short so that the repeats have gaps to be heard in. Both effect slots hold
    // a dripple, so this recipe sets its echoes itself and does not use pluckSpace.
    void echoPluck (Voice& v)
    {
        const int time = v.vary (2), source = v.vary (2), ping = v.vary (2);
        v.nouns ({ "Echo Pluck", "Delay Pluck", "Ripple", "Repeater", "Cascade" });
        v.adjectives ({ "Echoing", "Dotted", "Rippling", "Cascading", "Tape", "Bouncing" });
        v.rack ({ { S1, source == 0 ? "grubwell" : "sprockle" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, "dripple" }, { X2, "dripple" } });
        // The same index chose the module in S1, so each branch may only use that module's own
        // parameters. The filter, its envelope and the echoes are shared by both sources.
        if (source == 0)
            v.set (S1, grubwell::shape, 50.0, grubwell::width, 30.0, grubwell::level, 75.0);
        else
            v.set (S1, sprockle::ratio, kRatioTwo, sprockle::index, 50.0, sprockle::decay, 120.0, sprockle::level, 80.0);
        v.set (F1, slurridge::cutoff, v.around (600, 1000), slurridge::resonance, 25.0, slurridge::key, 60.0);
        v.envelope (M2, 0.0, 150.0, 0.0, 100.0, -40.0);
        v.route (from::mod2, F1, slurridge::cutoff, 0.4);
        v.echo (X1, time == 0 ? kSyncEighthTriplet : kSyncQuarterTriplet, 45.0, 40.0, 30.0, ping == 0 ? 20.0 : 60.0);
        v.echo (X2, time == 0 ? kSyncSixteenth : kSyncEighth, 25.0, 55.0, 15.0, 10.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        // Only the first echo's feedback follows the wheel. The second keeps its fixed amount, so
        // the repeats build up in one echo and not in two at once.
        v.wheel (X1, dripple::feedback, 0.35, "lets the repeats run on");
        v.about (std::string ("a short ") + (source == 0 ? "pulse" : "phase-modulated") + " pluck into two tempo echoes, "
                 + (time == 0 ? "dotted eighths over sixteenths" : "triplet quarters over eighths"));
        ring (v, 300.0, 150.0);
    }

    // The source is a plain triangle, which has weak overtones of its own, so the brightness comes
    // from the folder and disappears as the folding relaxes.
    void foldPluck (Voice& v)
    {
        const int fold = v.vary (2), symmetry = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Fold Pluck", "Bongo Pluck", "West Coast Pluck", "Crease", "Ping Fold" });
        v.adjectives ({ "West Coast", "Folded", "Rubbery", "Woody", "Metallic", "Bouncing" });
        v.rack ({ { S1, "grubwell" }, { SH, "creasemonger" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        v.set (S1, grubwell::shape, 100.0, grubwell::level, 85.0);
        // The fold rests at a low 10 and the envelope supplies the rest, so the tone returns to
        // nearly a triangle. Symmetry 0 folds evenly, and 40 makes the folds lean, which brings in
        // even harmonics.
        v.set (SH, creasemonger::fold, 10.0, creasemonger::symmetry, symmetry == 0 ? 0.0 : 40.0, creasemonger::smooth, 50.0, creasemonger::mix, 100.0);
        v.set (F1, slurridge::cutoff, 2500.0, slurridge::resonance, 10.0, slurridge::key, 60.0);
        v.envelope (M2, 0.0, fold == 0 ? 120.0 : 250.0, 0.0, 100.0, -50.0);
        // The slower version, 250 ms against 120, is also folded deeper, 0.7 against 0.5. The
        // filter follows the same envelope below, so folds and cutoff fall together, as in a
        // low-pass gate.
        v.route (from::mod2, SH, creasemonger::fold, fold == 0 ? 0.5 : 0.7);
        v.route (from::mod2, F1, slurridge::cutoff, 0.2);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, SH, creasemonger::fold, 0.25);
        v.wheel (SH, creasemonger::smooth, -0.5, "sharpens the folds");
        // The folds' new top is heard only through a filter that lets it out.
        v.wheel (F1, slurridge::cutoff, 0.2, "opens its top");
        v.about (std::string ("a triangle folded hard at the strike and ") + (fold == 0 ? "unfolding at once" : "unfolding slowly") + ", like a low-pass gate"
                 + (symmetry == 1 ? ", the folds leaning" : ""));
        ring (v, 500.0, 200.0);
    }

    // The vowel filter carries the character here. Its mix is at 100, so none of the plain source
    // is heard beside it, and a source rich in harmonics is needed to give it something to shape.
    void vowelPluck (Voice& v)
    {
        const int vowel = v.vary (2), source = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Vowel Pluck", "Yap", "Quack", "Chirp", "Word" });
        v.adjectives ({ "Talking", "Chattering", "Quacking", "Vocal", "Yapping", "Mouthy" });
        v.rack ({ { S1, source == 0 ? "grubwell" : "mothpane" }, { F1, "gobmouth" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        // Matches the choice of module for S1 in the rack line: 0 is a grubwell saw, 1 a mothpane
        // on the throat table.
        if (source == 0)
            v.set (S1, grubwell::shape, 0.0, grubwell::level, 80.0);
        else
            v.set (S1, mothpane::table, kThroat, mothpane::position, 50.0, mothpane::level, 80.0);
        v.set (F1, gobmouth::vowel, vowel == 0 ? 0.0 : 2.0, gobmouth::size, 100.0, gobmouth::resonance, 75.0, gobmouth::mix, 100.0);
        v.envelope (M2, 0.0, 200.0, 0.0, 100.0, -30.0);
        // The two starting vowels move in opposite directions along the scale, up from 0 and down
        // from 2. The envelope has no sustain, so the vowel set on F1 is where a held note ends.
        v.route (from::mod2, F1, gobmouth::vowel, vowel == 0 ? 0.6 : -0.4);
        pluckSpace (v, fx, X1);
        v.route (from::velocity, F1, gobmouth::resonance, 0.2);
        v.wheel (F1, gobmouth::size, -0.4, "shrinks the mouth");
        v.about (std::string ("a ") + (source == 0 ? "saw" : "throat wave") + " that says a vowel as it dies: " + (vowel == 0 ? "from A toward O" : "from I back to E"));
        ring (v, 500.0, 200.0);
    }
}

// The table is built on the first call and lives until the program ends, so callers may hold
// references into it. The keys are more than labels: sequenceFamilies and arpFamilies look voices
// up by them, and renaming "saw-pluck", for one, would stop the generator when such a family is
// built. A change to a recipe is likewise heard in each sequence and arp that borrows it.
const std::vector<Family>& pluckFamilies()
{
    static const std::vector<Family> families = {
        { "Plucks", "saw-pluck", sawPluck },    { "Plucks", "karplus", karplus },         { "Plucks", "fm-pluck", fmPluck },
        { "Plucks", "kalimba", kalimba },       { "Plucks", "koto", koto },               { "Plucks", "pizzicato", pizzicato },
        { "Plucks", "comb-pluck", combPluck },  { "Plucks", "house-stab", houseStab },    { "Plucks", "chip-pluck", chipPluck },
        { "Plucks", "glass-pluck", glassPluck }, { "Plucks", "muted-guitar", mutedGuitar }, { "Plucks", "sitar", sitar },
        { "Plucks", "banjo", banjo },           { "Plucks", "echo-pluck", echoPluck },    { "Plucks", "fold-pluck", foldPluck },
        { "Plucks", "vowel-pluck", vowelPluck },
    };
    return families;
}

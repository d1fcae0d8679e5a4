// BASS: mono or legato lines from C1 to C3, their weight above 30 Hz (a sub an
// octave under a note of C2 sits at 33 Hz), velocity opening the tone as well as
// raising the level.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

using namespace choice;

namespace
{
    // The ladder most basses are built on, key-tracked a little so the low notes do
    // not close up, velocity opening it.
    void ladder (Voice& v, int slot, double cutoff, double resonance, double drive, double key = 35.0, int slope = kSlope24)
    {
        // The slot must already hold a sogbottom, since these are that module's knobs; a recipe
        // with a choice of filter calls this only in the branch that racked one. Key tracking and
        // slope fall back to 35 and 24 dB, so a recipe that wants the 12 dB slope has to spell the
        // key out first.
        v.set (slot, sogbottom::cutoff, cutoff, sogbottom::resonance, resonance, sogbottom::drive, drive, sogbottom::key, key,
               sogbottom::slope, slope);
    }

    // A bass's colour after its own filter, in turn over a family's presets: open,
    // rounded under a low-pass, or with a resonant edge that bites; never thinned, a
    // bass keeps its low end. Every other preset plays an octave up, never down: the
    // lines start at C1. The colour's cutoff stands still over the line (no key
    // tracking): tracking would close it over the lowest notes.
    void bassColour (Voice& v)
    {
        // The texts open with a comma because they continue the sentence the recipe gave to about,
        // which is why recipes call this after about. Two registers here and three colours below
        // pair up in six ways before repeating, if both move on with each preset.
        registerInTurn (v, { { 0, "" }, { 1, ", played an octave up" } });
        // The open colour has a cutoff of 0.0 and adds no words. The rounded one leaves the
        // resonance as put, while the biting one sets it to 40, so its edge stays at 2500 Hz
        // whichever note is played.
        colourInTurn (v, { { kLowPass, 0.0, 0.0, 0.0, "" },
                           { kLowPass, 1500.0, kAsPut, 0.0, ", rounded off" },
                           { kLowPass, 2500.0, 40.0, 0.0, ", with a biting edge" } });
    }

    // Ties playing strength to a ladder's cutoff, then sets how strongly it moves the level. It
    // names sogbottom's cutoff, so it fits only a slot holding that module; recipes that aim
    // velocity elsewhere, as fmBass does at the index or foldBass at the fold, write their own
    // routes instead.
    void bassVelocity (Voice& v, int slot, double depth)
    {
        // The depth is the caller's: 0.1 for the sub, which has few overtones to uncover, up to
        // 0.15 for the fuzz, which has many.
        v.route (from::velocity, slot, sogbottom::cutoff, depth);
        v.velocity (v.around (0.7, 0.85));
    }

    // Builds the sub from a loud triangle and a much quieter second oscillator. The three bodies
    // differ in where the overtones come from, and the shape decides between a held note and a
    // plucked one purely through the amplitude envelope at the end.
    void roundSub (Voice& v)
    {
        // Each choice is drawn once and kept, because the rack, the knobs and the description all
        // have to agree on it. A draw from vary (3) is read as 0, 1 or 2, the last case usually
        // being the else branch.
        const int body = v.vary (3), shape = v.vary (2), glide = v.vary (2);
        v.nouns ({ "Sub", "Sub Bass", "Floor", "Weight", "Bottom", "Foundation", "Pressure" });
        v.adjectives ({ "Round", "Deep", "Pure", "Solid", "Heavy", "Steady", "Clean", "Low" });
        // The rack comes first: the settings below address a knob by its slot and by the module
        // standing in that slot.
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { SH, "kettlebane" }, { F1, "sogbottom" } });
        // On this oscillator shape 0 is a saw, 50 a square and 100 a triangle, with values between
        // them blending neighbours. The later recipes read the same way.
        v.set (S1, grubwell::shape, 100.0, grubwell::octave, 0, grubwell::level, 85.0);
        // Small speakers hear a sub by its overtones: a quiet saw an octave up, or the
        // kettle's warmth, or both.
        v.set (S2, grubwell::shape, body == 0 ? 0.0 : 50.0, grubwell::octave, body == 2 ? 0 : 1, grubwell::level, body == 1 ? 20.0 : 32.0);
        // The slot is racked as kettlebane while its knobs are named under mallardent. Body 1 has
        // the quietest second oscillator, 20 against 32, and makes up for it here with a drive of
        // 11 to 15 where the others get 3 to 6.
        v.set (SH, mallardent::drive, body == 1 ? v.around (11, 15) : v.around (3, 6), mallardent::tone, 3000.0, mallardent::mix, 70.0);
        // Tracking is 40 rather than the default 35, and the drive is zero, so the grit comes from
        // the shaper alone and the wheel has one place to add it.
        ladder (v, F1, v.around (400, 650), 8.0, 0.0, 40.0);
        bassVelocity (v, F1, 0.1);
        v.wheel (SH, mallardent::drive, 0.55, "boils the kettle for grit");
        // Legato takes a glide time, so overlapping notes slide; plain mono without a number is
        // used for the version that steps from note to note.
        if (glide == 1)
            v.legato (v.around (60, 110));
        else
            v.mono();
        // The wording follows the same three choices as the knobs. Whoever changes a value that
        // decides a case has to change its words too, or the preset will describe another sound.
        v.about (std::string (shape == 0 ? "a held" : "a plucked") + " triangle sub with "
                 + (body == 0 ? "a saw an octave up" : (body == 1 ? "the kettle's overtones" : "a square on its note")) + " for small speakers");
        bassColour (v);
        // Attack, decay, sustain, release. The sustain here is a fraction, 0.95 for held and 0.25
        // for plucked, unlike the slumpworks envelope in other recipes, whose sustain is given on
        // a scale of 100.
        if (shape == 0)
            v.amp (2.0, 400.0, 0.95, v.around (80, 140));
        else
            v.amp (1.0, v.around (350, 600), 0.25, 120.0);
    }

    // A low filter paired with a strong envelope, or a higher filter with a gentle one: the two
    // env cases trade resting cutoff against sweep depth, so both open up at the strike but settle
    // differently. Waveform and slope vary independently of that.
    void ladderSaw (Voice& v)
    {
        const int wave = v.vary (3), env = v.vary (2), slope = v.vary (2);
        v.nouns ({ "Bass", "Mono Bass", "Ladder", "Low End", "Bassline", "Ladder Bass", "Synth Bass" });
        v.adjectives ({ "Analog", "Fat", "Classic", "Thick", "Vintage", "Solid", "Rubber" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M2, "slumpworks" } });
        // Wave 2 sits at shape 20, partly on the way from saw to square, and is the only case that
        // adds the oscillator's own sub.
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : (wave == 1 ? 50.0 : 20.0), grubwell::width, 35.0, grubwell::level, 80.0,
               grubwell::sub, wave == 2 ? 35.0 : 0.0);
        // The second oscillator takes the opposite wave in the first two cases, a square over the
        // saw or a saw over the square. Its fine offset of 7 makes the pair drift against each
        // other instead of fusing into one static wave.
        v.set (S2, grubwell::shape, wave == 1 ? 0.0 : 50.0, grubwell::fine, 7.0, grubwell::level, 45.0);
        ladder (v, F1, env == 0 ? v.around (160, 260) : v.around (350, 500), v.around (25, 45), 3.0, 35.0, slope == 0 ? kSlope24 : kSlope12);
        // The short envelope falls to 10 within 150 to 250 ms, the long one to 35 over 500 to 900
        // ms. What is left at sustain keeps holding the filter partly open, so this number also
        // sets the tone of a long note.
        v.envelope (M2, 0.0, env == 0 ? v.around (150, 250) : v.around (500, 900), env == 0 ? 10.0 : 35.0, 150.0, -40.0);
        // With the low ladder the envelope's 0.42, velocity's 0.12 and the wheel's 0.28 all land
        // on the same cutoff, a sum of 0.82. Raising one of them uses up room the other two share.
        v.route (from::mod2, F1, sogbottom::cutoff, env == 0 ? 0.42 : 0.25);
        bassVelocity (v, F1, 0.12);
        v.wheel (F1, sogbottom::cutoff, 0.28, "opens the ladder");
        // The number is a glide time; only the square-led version slides, and zero means the
        // others jump straight to the next note.
        v.mono (wave == 1 ? 40.0 : 0.0);
        v.about (std::string (wave == 0 ? "a saw and a square" : (wave == 1 ? "a square and a saw" : "a saw with its sub"))
                 + " into a " + (slope == 0 ? "24" : "12") + " dB ladder that an envelope snaps open");
        bassColour (v);
        v.amp (1.0, 500.0, env == 0 ? 0.6 : 0.85, 90.0);
    }

    // The sound rests on three things together: a ladder near the top of its resonance, a short
    // envelope without sustain, and slides between notes. Half the choices add a step sequence,
    // which changes how the preset must be auditioned.
    void acid (Voice& v)
    {
        const int wave = v.vary (2), drive = v.vary (2), sequenced = v.vary (2);
        v.nouns ({ "Acid", "Squelch", "Acid Line", "Bassline", "Worm", "Box", "Rubberband" });
        v.adjectives ({ "Sour", "Yelping", "Chirping", "Squelchy", "Rubber", "Liquid", "Vinegar", "Wet" });
        v.rack ({ { S1, "grubwell" }, { SH, "kettlebane" }, { F1, "sogbottom" }, { M2, "slumpworks" } });
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : 50.0, grubwell::level, 85.0);
        // The shaper stands before the ladder, so more drive feeds the resonance richer overtones
        // to pick out and does not distort the resonant peak itself.
        v.set (SH, mallardent::drive, drive == 0 ? v.around (4, 7) : v.around (14, 20), mallardent::tone, 6000.0, mallardent::mix, 100.0);
        ladder (v, F1, v.around (200, 330), v.around (72, 84), 2.0, 40.0, kSlope24);
        // With a sustain of 0.0 the cutoff falls back to its resting 200 to 330 Hz even while the
        // key is held. The amplitude sustains at 0.7, so a held note goes dark instead of going
        // silent.
        v.envelope (M2, 0.0, v.around (140, 260), 0.0, 120.0, -40.0);
        v.route (from::mod2, F1, sogbottom::cutoff, v.around (0.38, 0.5));
        // Hard notes gain resonance as well as brightness, which works as an accent. bassVelocity
        // covers the cutoff alone, so both routes and the velocity amount are written out here.
        v.route (from::velocity, F1, sogbottom::resonance, 0.12);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.1);
        v.velocity (0.75);
        v.wheel (F1, sogbottom::cutoff, 0.25, "opens the squelch");
        v.mono (v.around (45, 80));
        // The pattern needs a running transport to be heard, while the plain version shows its
        // slides only when notes overlap. The two audition hints follow from that.
        if (sequenced == 1)
        {
            v.pattern (v.line (16, true, 0.2, 0.25), v.around (0.45, 0.6), v.around (0.0, 0.2), kSixteenth, false);
            v.audition ("hold a low C with the transport running");
        }
        else
            v.audition ("play a line around C2 with some notes overlapping, for the slides");
        v.about (std::string ("a ") + (wave == 0 ? "saw" : "square") + " into a screaming ladder snapped open by a short envelope, "
                 + (drive == 1 ? "boiled hard" : "lightly boiled") + ", mono with slides");
        bassColour (v);
        v.amp (1.0, 400.0, 0.7, 70.0);
    }

    // Two saw sources slightly out of tune with each other supply the movement, and a slow arm
    // sweeps the filter over them. The filter slot holds one of two modules, which decides how
    // every route into it has to be written.
    void reese (Voice& v)
    {
        const int stack = v.vary (2), motion = v.vary (2), filter = v.vary (2);
        v.nouns ({ "Reese", "Hull", "Tanker", "Freighter", "Cable", "Engine", "Current" });
        v.adjectives ({ "Detuned", "Phased", "Twin", "Smeared", "Tidal", "Broad", "Restless" });
        v.rack ({ { S1, "grubwell" }, { S2, "mothpane" }, { F1, filter == 0 ? "slurridge" : "sogbottom" }, { M1, "tickleback" },
                  { X1, "wobblejar" } });
        // The wider stack raises both numbers, 5 copies at a detune of 28 against 3 at 18, so the
        // extra voices spread out and do not crowd the same narrow band.
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, stack == 0 ? 3 : 5, grubwell::detune, stack == 0 ? 18.0 : 28.0, grubwell::level, 70.0);
        // This saw's fine offset puts it beside the whole first stack, so the two sources beat
        // against each other on top of the beating within the stack.
        v.set (S2, mothpane::table, kSaw, mothpane::position, v.around (20, 60), mothpane::fine, v.around (9, 16), mothpane::level, 55.0);
        if (filter == 0)
            v.set (F1, slurridge::cutoff, v.around (450, 800), slurridge::resonance, 30.0, slurridge::key, 30.0);
        else
            ladder (v, F1, v.around (350, 600), 35.0, 6.0, 30.0);
        // The free setting leaves the arm running across notes, so a new note enters wherever the
        // sweep happens to be instead of restarting it.
        v.set (M1, tickleback::shape, motion == 0 ? kSine : kTriangle, tickleback::retrig, kFree);
        // The slow sweep is set as a rate and the swell as a synced half note. Aftertouch below
        // has to follow this choice: one version speeds up a rate, the other moves along note
        // lengths.
        if (motion == 0)
            v.set (M1, tickleback::rate, v.around (0.12, 0.3));
        else
            v.set (M1, tickleback::sync, kSyncHalf);
        // Both cutoffs are named because F1 may hold either module; routeAny is given one for the
        // valve and one for the ladder. A route naming just one of them would fit only half of the
        // presets.
        v.routeAny (from::mod1, F1, motion == 0 ? 0.15 : 0.22, slurridge::cutoff, sogbottom::cutoff);
        v.routeAny (from::velocity, F1, 0.1, slurridge::cutoff, sogbottom::cutoff);
        v.chorus (X1, 0.3, 40.0, 25.0, 60.0);
        v.wheelAny (F1, 0.3, "opens the filter", slurridge::cutoff, sogbottom::cutoff);
        // The synced case moves two steps, each halving the length: half note to quarter, quarter
        // to eighth, which is what its text promises.
        if (motion == 0)
            v.speedUp (from::aftertouch, M1, 2.0, "speeds the sweep up");
        else
            v.quicken (from::aftertouch, M1, 2, "quickens the swell to eighths");
        v.legato (v.around (40, 90));
        v.about (std::string ("detuned saw stacks beating against each other, ") + (motion == 0 ? "a slow sweep" : "a half-note swell")
                 + " on the " + (filter == 0 ? "valve" : "ladder") + ", legato");
        bassColour (v);
        v.amp (5.0, 600.0, 0.9, 180.0);
    }

    // The knock is a burst of phase modulation that decays on its own, faster than the note. The
    // triangle beneath carries the pitch once the burst is gone, so it is what keeps the bass
    // present in the low end.
    void fmBass (Voice& v)
    {
        const int ratio = v.vary (3), knock = v.vary (2), sub = v.vary (2);
        v.nouns ({ "FM Bass", "Knock", "Thump", "Tock", "Bump", "Knuckle", "Bounce" });
        v.adjectives ({ "Digital", "Wooden", "Rubber", "Punchy", "Chunky", "Stubby", "Tight" });
        v.rack ({ { S1, "sprockle" }, { S2, "grubwell" }, { F1, "slurridge" } });
        // The ratio shapes the overtones: a modulator at 2 yields odd harmonics, and one at 0.5
        // adds partials at half the note, which sound like a lower octave. The quick knock starts
        // with a higher index and dies in 120 to 250 ms; the slower one starts lower, with
        // feedback making up the bite.
        v.set (S1, sprockle::ratio, ratio == 0 ? kRatioOne : (ratio == 1 ? kRatioTwo : kRatioHalf), sprockle::index,
               knock == 0 ? v.around (55, 70) : v.around (35, 50), sprockle::feedback, knock == 0 ? 0.0 : v.around (20, 40),
               sprockle::decay, knock == 0 ? v.around (120, 250) : v.around (400, 900), sprockle::level, 80.0);
        // When the triangle moves an octave down it is also turned down a little, from 35 to 28.
        v.set (S2, grubwell::shape, 100.0, grubwell::octave, sub == 0 ? 0 : -1, grubwell::level, sub == 0 ? 35.0 : 28.0);
        v.set (F1, slurridge::cutoff, v.around (1800, 3500), slurridge::resonance, 10.0, slurridge::key, 60.0);
        v.route (from::velocity, S1, sprockle::index, 0.25);
        // Feedback bends the modulator from a sine toward a saw. It starts at 0 in the quick
        // version and at 20 to 40 in the other, so the wheel is heard in both.
        v.wheel (S1, sprockle::feedback, 0.6, "roughens the knock toward a saw");
        v.touch (S2, grubwell::level, 0.4, "swells the triangle beneath");
        v.mono();
        v.about (std::string ("a phase-modulated knock at ratio ") + (ratio == 0 ? "1" : (ratio == 1 ? "2" : "0.5"))
                 + (knock == 0 ? " dying at once" : " with feedback, dying slower") + ", a clean triangle beneath");
        bassColour (v);
        v.amp (0.5, v.around (400, 800), knock == 0 ? 0.4 : 0.65, 90.0);
    }

    // A plucked string model does most of the work: its damping, brightness and body draw the
    // three instruments. The decay choice is made twice, in the string and in the amplitude
    // sustain, so that neither cuts the other short. No voice mode is set here.
    void upright (Voice& v)
    {
        const int body = v.vary (3), decay = v.vary (2);
        v.nouns ({ "Upright", "Double Bass", "Bass Fiddle", "Tea Chest", "Gutbucket", "Walking Bass" });
        v.adjectives ({ "Plucked", "Thumbed", "Catgut", "Wooden", "Jazz", "Cellar", "Hollowbody" });
        v.rack ({ { S1, "twangery" }, { S2, "grubwell" }, { F1, "slurridge" }, { X1, "cavepudding" } });
        // Body 2 gets a fixed damping of 80 in place of 50 to 65 along with the largest body, so
        // the deeper instrument also rings less brightly.
        v.set (S1, twangery::excite, kPluck, twangery::damping, body == 2 ? 80.0 : v.around (50, 65), twangery::brightness,
               v.around (30, 50), twangery::body, body == 0 ? 75.0 : (body == 1 ? 45.0 : 90.0), twangery::decay,
               decay == 0 ? v.around (900, 1400) : v.around (2200, 3200), twangery::octave, -1, twangery::level, 85.0);
        // A plain triangle on the played note sits under the string, which is itself set an octave
        // down, so the note keeps a firm pitch while the string fades.
        v.set (S2, grubwell::shape, 100.0, grubwell::level, 25.0);
        v.set (F1, slurridge::cutoff, v.around (1200, 2200), slurridge::resonance, 5.0, slurridge::key, 50.0);
        v.room (X1, 20.0, 500.0, 60.0, v.around (8, 14));
        v.route (from::velocity, S1, twangery::brightness, 0.3);
        // The depth is negative: raising the wheel takes damping away, and less damping lets the
        // upper partials live longer.
        v.wheel (S1, twangery::damping, -0.5, "lets the string ring brighter and longer");
        v.about (std::string ("a plucked string an octave down in a ") + (body == 0 ? "wooden" : (body == 1 ? "small" : "deep, damped"))
                 + " body, a triangle under it, a little room");
        v.audition ("play a walking line from E1 to E2");
        bassColour (v);
        v.amp (0.5, 1500.0, decay == 0 ? 0.5 : 0.7, 150.0);
    }

    // The same string model as upright, but with a small body, and with the amp stage doing what
    // the wooden box does there. Pick position, amp tone and voice mode are three separate
    // choices.
    void pickedBass (Voice& v)
    {
        const int pick = v.vary (2), tone = v.vary (2), mode = v.vary (2);
        v.nouns ({ "Electric Bass", "Picked Bass", "P-Bass", "Bass Guitar", "Stage Bass", "Four String" });
        v.adjectives ({ "Picked", "Punchy", "Round", "Funky", "Studio", "Stage", "Flatwound" });
        v.rack ({ { S1, "twangery" }, { SH, "kettlebane" }, { F1, "sogbottom" } });
        // Picking near the bridge is told by brightness alone, 80 against 45 for the thumb;
        // damping and decay come from the same ranges in both.
        v.set (S1, twangery::excite, kPluck, twangery::damping, v.around (35, 50), twangery::brightness, pick == 0 ? 80.0 : 45.0,
               twangery::body, 15.0, twangery::decay, v.around (1800, 3000), twangery::octave, -1, twangery::level, 90.0);
        v.set (SH, mallardent::drive, tone == 0 ? 4.0 : 11.0, mallardent::tone, tone == 0 ? 4000.0 : 2500.0, mallardent::mix, 70.0);
        // The warm amp has more drive but a lower cutoff, 700 to 1100 Hz, which takes off the fizz
        // the drive adds. The clean one can stay open to 1500 Hz and above.
        ladder (v, F1, tone == 0 ? v.around (1500, 2500) : v.around (700, 1100), 15.0, 0.0, 40.0, kSlope12);
        v.route (from::velocity, S1, twangery::brightness, 0.25);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.1);
        v.wheel (SH, mallardent::drive, 0.5, "pushes the amp into grit");
        // Only mode 0 asks for mono; the other leaves the voice mode untouched, and the
        // description does not mention the difference.
        if (mode == 0)
            v.mono();
        v.about (std::string ("a string picked ") + (pick == 0 ? "near the bridge" : "with the thumb") + " through "
                 + (tone == 0 ? "a clean amp" : "a warm, driven amp"));
        bassColour (v);
        v.amp (0.5, 1200.0, 0.5, 110.0);
    }

    // The ladder rests almost shut and a synced arm opens it in time. The layer choice changes
    // what is heard when it opens, and the rate choice how often.
    void wobble (Voice& v)
    {
        const int rate = v.vary (3), layer = v.vary (2);
        v.nouns ({ "Wobble", "Wub", "Yoyo", "Pendulum", "Seesaw", "Lurch", "Jaw" });
        v.adjectives ({ "Wobbling", "Swaying", "Lurching", "Seasick", "Woozy", "Pumping", "Tipsy" });
        v.rack ({ { S1, "grubwell" }, { S2, layer == 0 ? "grubwell" : "mothpane" }, { SH, "kettlebane" }, { F1, "sogbottom" },
                  { M1, "tickleback" } });
        v.set (S1, grubwell::shape, 10.0, grubwell::unison, 2, grubwell::detune, 12.0, grubwell::level, 75.0);
        if (layer == 0)
            v.set (S2, grubwell::shape, 50.0, grubwell::level, 35.0);
        else
            v.set (S2, mothpane::table, kGrowl, mothpane::position, 40.0, mothpane::level, 50.0);
        v.set (SH, mallardent::drive, v.around (9, 15), mallardent::tone, 6000.0, mallardent::mix, 100.0);
        // A resting cutoff of 140 to 220 Hz lets little but the fundamental through, which gives
        // the arm's 0.4 to 0.5 a wide span to cross.
        ladder (v, F1, v.around (140, 220), v.around (45, 60), 4.0, 30.0);
        // At the 140 beats a minute of the audition hint a quarter lasts 60000 / 140, about 429
        // ms, an eighth 214 ms and an eighth triplet 143 ms.
        v.set (M1, tickleback::shape, kTriangle, tickleback::sync, rate == 0 ? kSyncQuarter : (rate == 1 ? kSyncEighth : kSyncEighthTriplet));
        v.route (from::mod1, F1, sogbottom::cutoff, v.around (0.4, 0.5));
        // Velocity goes to the resonance here, so the arm is the only source moving this cutoff
        // and the wobble keeps its depth however hard the note is struck.
        v.route (from::velocity, F1, sogbottom::resonance, 0.1);
        // One step along the note lengths: quarters become eighths, eighths become sixteenths.
        v.quicken (from::wheel, M1, 1, "doubles the wobble");
        v.mono (20.0);
        v.about (std::string ("detuned saws and ") + (layer == 0 ? "a square below" : "the growl table")
                 + " through a driven ladder, the swing arm locked to " + (rate == 0 ? "quarters" : (rate == 1 ? "eighths" : "eighth triplets")));
        v.audition ("hold a low note with the transport running at 140");
        bassColour (v);
        v.amp (2.0, 500.0, 0.9, 120.0);
    }

    // A bent growl table is distorted first, then shaped by a vowel filter, then tamed by a ladder
    // in the second filter slot. The arm moves the vowel rather than the cutoff, so the sound
    // changes its mouth instead of its brightness.
    void growl (Voice& v)
    {
        const int vowel = v.vary (3), motion = v.vary (2);
        v.nouns ({ "Growl", "Maw", "Gullet", "Grunt", "Gargle", "Snarl", "Throat" });
        v.adjectives ({ "Growling", "Snarling", "Gnashing", "Vocal", "Chewing", "Throaty", "Grizzly" });
        v.rack ({ { S1, "mothpane" }, { SH, "kettlebane" }, { F1, "gobmouth" }, { F2, "sogbottom" }, { M1, "tickleback" } });
        v.set (S1, mothpane::table, kGrowl, mothpane::position, v.around (30, 80), mothpane::warp, kBend, mothpane::amount,
               v.around (20, 50), mothpane::level, 80.0);
        v.set (SH, mallardent::drive, v.around (10, 16), mallardent::tone, 5000.0, mallardent::mix, 100.0);
        // The three numbers are starting points on the vowel scale, which runs from 0 for A
        // upward. Their order in the code is O, A, then halfway between E and its neighbour A
        // would be 0.5; 1.5 lies past E.
        v.set (F1, gobmouth::vowel, vowel == 0 ? 3.0 : (vowel == 1 ? 0.0 : 1.5), gobmouth::size, v.around (85, 120),
               gobmouth::resonance, v.around (55, 75), gobmouth::mix, 100.0);
        ladder (v, F2, v.around (700, 1200), 25.0, 0.0, 40.0, kSlope12);
        if (motion == 0)
            v.set (M1, tickleback::shape, kSine, tickleback::sync, kSyncQuarter);
        else
            v.set (M1, tickleback::shape, kRandom, tickleback::sync, kSyncEighth);
        // The sign follows the start: vowel 1 begins at 0, the bottom of the scale, and has to
        // move up, while the other two are turned downward.
        v.route (from::mod1, F1, gobmouth::vowel, vowel == 1 ? 0.5 : -0.5);
        v.route (from::velocity, F2, sogbottom::cutoff, 0.15);
        // A negative depth makes the throat smaller as the wheel rises, which shifts its
        // resonances upward.
        v.wheel (F1, gobmouth::size, -0.35, "shrinks the throat to a snarl");
        v.mono (30.0);
        v.about (std::string ("the growl table bent and boiled, a vowel throat the swing arm moves ")
                 + (motion == 0 ? "on every beat" : "at random on eighths"));
        v.audition ("hold a low note with the transport running");
        bassColour (v);
        v.amp (2.0, 400.0, 0.85, 120.0);
    }

    // A dry, short bass: both the filter envelope and the amplitude fall to nothing, so holding
    // the key does not lengthen the note. One length choice sets both times together.
    void houseBass (Voice& v)
    {
        const int wave = v.vary (2), length = v.vary (3);
        v.nouns ({ "Pluck Bass", "Organ Bass", "House Bass", "Stab Bass", "Bounce", "Jack" });
        v.adjectives ({ "Bouncy", "Garage", "Deep House", "Club", "Jacking", "Chunky" });
        v.rack ({ { S1, wave == 0 ? "grubwell" : "mothpane" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, "dripple" } });
        if (wave == 0)
            v.set (S1, grubwell::shape, 45.0, grubwell::width, 30.0, grubwell::sub, 30.0, grubwell::level, 85.0);
        else
            v.set (S1, mothpane::table, kOrgan, mothpane::position, v.around (30, 70), mothpane::level, 85.0);
        v.set (F1, slurridge::cutoff, v.around (300, 500), slurridge::resonance, 35.0, slurridge::key, 40.0);
        // The filter always closes before the level is gone: 90 ms against a 200 ms amplitude
        // decay, 180 against 350, and 320 against 600. Otherwise the end of the closing sweep
        // would not be heard.
        v.envelope (M2, 0.0, length == 0 ? 90.0 : (length == 1 ? 180.0 : 320.0), 0.0, 80.0, -50.0);
        v.route (from::mod2, F1, slurridge::cutoff, 0.4);
        v.route (from::velocity, F1, slurridge::cutoff, 0.12);
        v.echo (X1, kSyncEighth, 20.0, 35.0, 8.0);
        // The envelope, velocity and wheel are kept on separate jobs: the first two open the
        // cutoff and the wheel raises the resonance they sweep through.
        v.wheel (F1, slurridge::resonance, 0.5, "makes the filter sing");
        v.mono();
        v.about (std::string ("a ") + (wave == 0 ? "pulse with its sub" : "drawbar organ wave")
                 + " through a valve that a " + (length == 0 ? "short" : (length == 1 ? "medium" : "longer")) + " envelope flicks open, no sustain");
        bassColour (v);
        v.amp (1.0, length == 0 ? 200.0 : (length == 1 ? 350.0 : 600.0), 0.0, 120.0);
    }

    // Movement comes from reading through a wavetable, not mainly from the filter, which is left
    // fairly open so the change stays audible.
    void wavetableBass (Voice& v)
    {
        const int table = v.vary (3), warp = v.vary (2);
        v.nouns ({ "Table Bass", "Morph Bass", "Wave Bass", "Scan", "Shifter" });
        v.adjectives ({ "Digital", "Morphing", "Scanning", "Warped", "Modern", "Folding" });
        v.rack ({ { S1, "mothpane" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M2, "slumpworks" } });
        // The position rests at 10, near the start of the table, so the envelope has most of the
        // table ahead of it.
        v.set (S1, mothpane::table, table == 0 ? kPulse : (table == 1 ? kSaw : kThroat), mothpane::position, 10.0,
               mothpane::warp, warp == 0 ? kBend : kMirror, mothpane::amount, 20.0, mothpane::level, 80.0);
        // The triangle is not routed to anything that moves, so the low end stays steady while the
        // table above it changes shape.
        v.set (S2, grubwell::shape, 100.0, grubwell::level, 30.0);
        ladder (v, F1, v.around (800, 1500), 20.0, 2.0, 40.0);
        v.envelope (M2, 0.0, v.around (250, 450), 20.0, 150.0, -30.0);
        v.route (from::mod2, S1, mothpane::position, 0.6);
        // Velocity and the wheel both push the warp amount, so a hard note with the wheel up is
        // the most warped this preset gets.
        v.route (from::velocity, S1, mothpane::amount, 0.3);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.1);
        v.wheel (S1, mothpane::amount, 0.6, "warps the wave further");
        v.mono (20.0);
        v.about (std::string ("the ") + (table == 0 ? "pulse" : (table == 1 ? "saw" : "throat")) + " table scanned by an envelope at each note, "
                 + (warp == 0 ? "bent" : "mirrored") + ", a triangle underneath");
        bassColour (v);
        v.amp (1.0, 600.0, 0.75, 100.0);
    }

    // Overtones are made by folding a simple wave over on itself, and the envelope drives the fold
    // depth at each note. The filter after it mostly trims the top.
    void foldBass (Voice& v)
    {
        const int source = v.vary (2), env = v.vary (3);
        v.nouns ({ "Fold Bass", "Crease", "Origami", "Crumple", "Fold" });
        v.adjectives ({ "Folded", "Buzzing", "Hollow", "West Coast", "Metallic", "Creased" });
        v.rack ({ { S1, "grubwell" }, { SH, "creasemonger" }, { F1, "slurridge" }, { M2, "slumpworks" } });
        // Folding needs a wave with slopes. A true square has just two levels, and a folder would
        // turn those into two other levels; shape 60 leans the pulse toward the triangle so there
        // is something to fold.
        v.set (S1, grubwell::shape, source == 0 ? 100.0 : 60.0, grubwell::level, 85.0, grubwell::sub, 12.0);
        // With symmetry at 0 a triangle folds evenly and keeps to odd harmonics; the offset of 30
        // on the pulse, or the wheel on either, brings even ones in.
        v.set (SH, creasemonger::fold, v.around (35, 50), creasemonger::symmetry, source == 0 ? 0.0 : 30.0, creasemonger::smooth, 60.0,
               creasemonger::mix, 100.0);
        v.set (F1, slurridge::cutoff, v.around (1500, 2800), slurridge::resonance, 10.0, slurridge::key, 50.0);
        // Only the longest envelope keeps a sustain, 30, so its held notes stay partly folded; the
        // two shorter ones relax to the resting fold.
        v.envelope (M2, 0.0, env == 0 ? 150.0 : (env == 1 ? 350.0 : 700.0), env == 2 ? 30.0 : 0.0, 120.0, -30.0);
        v.route (from::mod2, SH, creasemonger::fold, 0.45);
        v.route (from::velocity, SH, creasemonger::fold, 0.2);
        v.wheel (SH, creasemonger::symmetry, 0.6, "leans the folds for a hollow buzz");
        v.mono();
        v.about (std::string ("a ") + (source == 0 ? "triangle" : "soft pulse") + " folded over by an envelope at each note, the folds smoothed");
        bassColour (v);
        v.amp (1.0, 700.0, 0.6, 100.0);
    }

    // An envelope moves a vowel filter once per note, where growl has an arm moving it all the
    // time. The start vowel and the direction of the move are chosen as a pair.
    void talkingBass (Voice& v)
    {
        const int vowels = v.vary (3), drive = v.vary (2);
        v.nouns ({ "Talker", "Yapper", "Mouth Bass", "Vowel Bass", "Jabber" });
        v.adjectives ({ "Talking", "Vocal", "Chatty", "Yawning", "Mouthy", "Speaking" });
        v.rack ({ { S1, "grubwell" }, { SH, "kettlebane" }, { F1, "gobmouth" }, { M2, "slumpworks" } });
        // A pair detuned only a little: a bass stays whole in mono.
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 2, grubwell::detune, 5.0, grubwell::level, 80.0);
        v.set (SH, mallardent::drive, drive == 0 ? 5.0 : 14.0, mallardent::tone, 5000.0, mallardent::mix, 100.0);
        v.set (F1, gobmouth::vowel, vowels == 0 ? 3.0 : (vowels == 1 ? 4.0 : 1.0), gobmouth::size, 120.0, gobmouth::resonance, 70.0,
               gobmouth::mix, 100.0);
        v.envelope (M2, 0.0, v.around (250, 450), 0.0, 150.0, -20.0);
        // Depths read as parts of the 0 to 4 vowel scale. From E at 1.0 the route gives 1.0 + 0.5
        // * 4 = 3.0, the O; from O at 3.0 it gives 3.0 - 0.6 * 4 = 0.6, close to A.
        v.route (from::mod2, F1, gobmouth::vowel, vowels == 2 ? 0.5 : -0.6);
        // Stronger playing sharpens the vowel instead of opening a cutoff, so loud notes speak
        // more clearly.
        v.route (from::velocity, F1, gobmouth::resonance, 0.25);
        v.wheel (F1, gobmouth::size, -0.4, "shrinks the mouth");
        v.mono (40.0);
        v.about (std::string ("a saw pair whose vowel an envelope moves ") + (vowels == 0 ? "from O to A" : (vowels == 1 ? "from U down" : "from E to O"))
                 + " at each note, " + (drive == 0 ? "lightly" : "hard") + " boiled");
        bassColour (v);
        v.amp (1.0, 500.0, 0.8, 100.0);
    }

    // The envelope, velocity and wheel all act on the sync amount and none on the filter. That is
    // why F1 can change module here without any route having to name two cutoffs.
    void syncBass (Voice& v)
    {
        const int amount = v.vary (2), filter = v.vary (3);
        v.nouns ({ "Sync Bass", "Rasp", "Tear", "Rip", "Snarl" });
        v.adjectives ({ "Synced", "Tearing", "Ripping", "Hard", "Nasal", "Jagged" });
        v.rack ({ { S1, "mothpane" }, { S2, "grubwell" }, { F1, filter == 2 ? "slurridge" : "sogbottom" }, { M2, "slumpworks" } });
        v.set (S1, mothpane::table, kSaw, mothpane::warp, kSync, mothpane::amount, amount == 0 ? 25.0 : 45.0, mothpane::level, 75.0);
        // The synced saw thins out as its sync rises, and the band-pass version cuts lows as well.
        // The triangle is set to the same level in all versions to fill in underneath.
        v.set (S2, grubwell::shape, 100.0, grubwell::level, 35.0);
        if (filter == 2)
            v.set (F1, slurridge::cutoff, v.around (500, 800), slurridge::resonance, 40.0, slurridge::mode, kBandPass, slurridge::key, 60.0);
        else
            ladder (v, F1, v.around (700, 1200), 25.0, filter == 1 ? 10.0 : 2.0, 40.0);
        v.envelope (M2, 0.0, v.around (200, 400), 10.0, 120.0, -40.0);
        v.route (from::mod2, S1, mothpane::amount, 0.4);
        v.route (from::velocity, S1, mothpane::amount, 0.2);
        v.wheel (S1, mothpane::amount, 0.4, "pulls the sync further");
        v.mono (15.0);
        v.about (std::string ("a hard-synced saw whose sync an envelope sweeps down at each note, through ")
                 + (filter == 2 ? "a band-pass" : (filter == 1 ? "a driven ladder" : "a ladder")));
        bassColour (v);
        v.amp (1.0, 600.0, 0.7, 90.0);
    }

    // A triangle with a quick pitch drop for the strike and a long fading tail. The drive choice
    // also decides what the wheel does, because the most distorted version has little to gain from
    // still more drive.
    void boom808 (Voice& v)
    {
        const int drive = v.vary (3), length = v.vary (2);
        v.nouns ({ "808", "Boom", "Trap Bass", "Thud", "Long Kick Bass" });
        v.adjectives ({ "Booming", "Long", "Heavy", "Distorted", "Trap", "Round", "Rumbling" });
        v.rack ({ { S1, "grubwell" }, { SH, "kettlebane" }, { F1, "slurridge" }, { M2, "slumpworks" } });
        v.set (S1, grubwell::shape, 100.0, grubwell::level, 90.0);
        v.set (SH, mallardent::drive, drive == 0 ? 6.0 : (drive == 1 ? 16.0 : 24.0), mallardent::tone, drive == 2 ? 3500.0 : 6000.0,
               mallardent::mix, 100.0);
        // No key tracking: the filter is a fixed lid at 3000 Hz over the distortion, the same for
        // each note.
        v.set (F1, slurridge::cutoff, 3000.0, slurridge::resonance, 5.0, slurridge::key, 0.0);
        v.envelope (M2, 0.0, v.around (50, 90), 0.0, 50.0, -60.0);
        // A depth of 1.0 is an octave, as chipBass uses it, so 0.25 starts the note three
        // semitones high. The envelope lets go of that within 50 to 90 ms, short enough to be
        // heard as a thump.
        v.pitch (from::mod2, 0.25);
        v.route (from::velocity, SH, mallardent::drive, 0.15);
        // At drive 2 the shaper already stands at 24, so the wheel darkens the result; the other
        // two start at 6 and 16 and leave it room to distort.
        if (drive == 2)
            v.wheel (F1, slurridge::cutoff, -0.4, "muffles the distortion");
        else
            v.wheel (SH, mallardent::drive, 0.45, "distorts the boom");
        v.legato (length == 0 ? 60.0 : 120.0);
        v.about (std::string ("a triangle whose pitch drops a semitone and more at the strike, ") + (drive == 0 ? "clean" : (drive == 1 ? "saturated" : "distorted"))
                 + ", a long tail; legato slides between notes");
        bassColour (v);
        // With no sustain the tail is the decay itself, 900 or 1800 ms. The long release matters
        // as well: it lets a briefly tapped key ring on.
        v.amp (0.5, length == 0 ? 900.0 : 1800.0, 0.0, length == 0 ? 500.0 : 900.0);
    }

    // Three oscillators into one ladder, with the voicing moving octaves and waves between the
    // second and third. The first stays a plain saw on the note in all voicings and anchors the
    // pitch.
    void tripleOsc (Voice& v)
    {
        const int voicing = v.vary (3), filter = v.vary (2);
        v.nouns ({ "Triple", "Stack", "Brick", "Wall", "Monolith", "Big Bass" });
        v.adjectives ({ "Fat", "Huge", "Massive", "Thick", "Wide", "Heavy" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { S3, "grubwell" }, { F1, "sogbottom" }, { M2, "slumpworks" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::level, 70.0);
        // In voicing 0 this saw is tuned up by 8 while the third oscillator is tuned down by 9, so
        // they sit on either side of the first. In the others both lie below it.
        v.set (S2, grubwell::shape, voicing == 2 ? 50.0 : 0.0, grubwell::fine, voicing == 0 ? 8.0 : -6.0, grubwell::octave,
               voicing == 1 ? 1 : 0, grubwell::level, 60.0);
        v.set (S3, grubwell::shape, 50.0, grubwell::fine, -9.0, grubwell::octave, voicing == 0 ? 1 : 0, grubwell::width, 40.0, grubwell::level, 45.0);
        // The low ladder gets the harder drive, 8 against 3, and the deeper envelope further down,
        // 0.35 against 0.2, to win back the brightness its cutoff holds down.
        ladder (v, F1, filter == 0 ? v.around (250, 400) : v.around (600, 900), v.around (15, 35), filter == 0 ? 8.0 : 3.0, 35.0);
        v.envelope (M2, 0.0, v.around (300, 600), 30.0, 200.0, -30.0);
        v.route (from::mod2, F1, sogbottom::cutoff, filter == 0 ? 0.35 : 0.2);
        bassVelocity (v, F1, 0.12);
        v.wheel (F1, sogbottom::cutoff, 0.3, "opens the ladder");
        v.touch (F1, sogbottom::resonance, 0.3, "adds resonance");
        v.mono (v.around (20, 60));
        v.about (std::string ("three detuned oscillators ") + (voicing == 0 ? "with an octave on top" : (voicing == 1 ? "with one an octave up" : "of saw and square"))
                 + " into a " + (filter == 0 ? "low, driven" : "half-open") + " ladder");
        bassColour (v);
        v.amp (2.0, 700.0, 0.85, 120.0);
    }

    // Drawbar mixes come from positions in the organ table, and a second source adds the
    // percussive click. The level holds at full sustain for as long as the key is down.
    void organBass (Voice& v)
    {
        const int drawbars = v.vary (3), perc = v.vary (2);
        v.nouns ({ "Organ Bass", "Pedal", "Pedal Bass", "Footbass", "Bass Pedals" });
        v.adjectives ({ "Drawbar", "Gospel", "Chapel", "Smoky", "Rotary", "Jazz" });
        v.rack ({ { S1, "mothpane" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, "wobblejar" } });
        v.set (S1, mothpane::table, kOrgan, mothpane::position, drawbars == 0 ? 15.0 : (drawbars == 1 ? 50.0 : 85.0), mothpane::level, 80.0);
        // Index 0.0 leaves this source a plain sine. Without percussion its level rests at 0, so
        // it is heard only as far as the velocity route below lifts it.
        v.set (S2, sprockle::ratio, kRatioThree, sprockle::index, 0.0, sprockle::octave, 1, sprockle::level, perc == 0 ? 0.0 : 40.0);
        // This second setting on the same slot has to come after the one above: it replaces the
        // index of 0.0 and gives it a 150 ms decay, which makes the click.
        if (perc == 1)
            v.set (S2, sprockle::index, 20.0, sprockle::decay, 150.0);
        v.set (F1, slurridge::cutoff, 2500.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        v.chorus (X1, 0.8, 45.0, 40.0);
        v.route (from::velocity, S2, sprockle::level, 0.3);
        // The rack calls this module wobblejar, but its rate is named under paddlewake. The wheel
        // moves the chorus speed, as a rotary speaker spins up.
        v.wheel (X1, paddlewake::rate, 0.5, "spins the rotary up");
        v.mono();
        v.about (std::string ("the organ table's ") + (drawbars == 0 ? "low drawbars" : (drawbars == 1 ? "middle drawbars" : "full drawbars"))
                 + (perc == 1 ? " with a percussive click" : "") + " through a slow rotary chorus");
        bassColour (v);
        v.amp (3.0, 300.0, 1.0, 80.0);
    }

    // The width of a single pulse is kept in motion by an arm, slow or fast, and a filter envelope
    // opens over it. With the filter module chosen by the recipe, the routes into it go through
    // the Any forms.
    void pwmBass (Voice& v)
    {
        const int rate = v.vary (2), octave = v.vary (2), filter = v.vary (2);
        v.nouns ({ "Pulse Bass", "PWM Bass", "Synthpop Bass", "Pulse" });
        v.adjectives ({ "Eighties", "Synthpop", "Shimmering", "Pulsing", "Analog", "Chorused" });
        v.rack ({ { S1, "grubwell" }, { F1, filter == 0 ? "sogbottom" : "slurridge" }, { M1, "tickleback" }, { M2, "slumpworks" }, { X1, "wobblejar" } });
        // Moving the pulse an octave up would take the weight away, so the sub rises from 20 to 60
        // in that case and carries the low octave.
        v.set (S1, grubwell::shape, 50.0, grubwell::width, 30.0, grubwell::octave, octave == 0 ? 0 : 1, grubwell::sub, octave == 1 ? 60.0 : 20.0,
               grubwell::level, 80.0);
        // The fast range of 2.5 to 4.0 is heard as a shimmer, the slow one of 0.4 to 0.8 as a
        // gradual change of colour over a held note.
        v.set (M1, tickleback::shape, kTriangle, tickleback::rate, rate == 0 ? v.around (0.4, 0.8) : v.around (2.5, 4.0));
        v.route (from::mod1, S1, grubwell::width, 0.3);
        if (filter == 0)
            ladder (v, F1, v.around (500, 800), 20.0, 0.0, 40.0);
        else
            v.set (F1, slurridge::cutoff, v.around (600, 1000), slurridge::resonance, 30.0, slurridge::key, 40.0);
        v.envelope (M2, 0.0, v.around (200, 350), 20.0, 150.0, -30.0);
        v.routeAny (from::mod2, F1, 0.3, slurridge::cutoff, sogbottom::cutoff);
        v.routeAny (from::velocity, F1, 0.12, slurridge::cutoff, sogbottom::cutoff);
        v.chorus (X1, 0.5, 35.0, 25.0, 60.0);
        v.wheelAny (F1, 0.3, "opens the filter", slurridge::cutoff, sogbottom::cutoff);
        v.mono();
        v.about (std::string ("a pulse whose width the swing arm works ") + (rate == 0 ? "slowly" : "fast") + (octave == 1 ? ", an octave up over a strong sub" : "")
                 + ", a little chorus");
        bassColour (v);
        v.amp (1.0, 500.0, 0.75, 100.0);
    }

    // Saw and tuned hiss go through one shaper, either a drive or a folder, and then a ladder. The
    // choice of shaper reaches back to the sources: voices, hiss level and description all depend
    // on it.
    void grindBass (Voice& v)
    {
        const int noise = v.vary (2), shaper = v.vary (2), filter = v.vary (2);
        v.nouns ({ "Grinder", "Rumble", "Fizz Bass", "Buzzsaw", "Chainsaw" });
        v.adjectives ({ "Gritty", "Noisy", "Filthy", "Grinding", "Industrial", "Rusty" });
        v.rack ({ { S1, "grubwell" }, { S2, "sootbin" }, { SH, shaper == 0 ? "kettlebane" : "creasemonger" }, { F1, "sogbottom" },
                  { M2, "slumpworks" } });
        // Folding a stereo stack throws its copies' intermodulation into the sides: the
        // folded grinder is one saw, whole in mono.
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, shaper == 0 ? 3 : 1, grubwell::detune, 15.0, grubwell::sub, 30.0, grubwell::level, 75.0);
        // The hiss is wide: under a folder it stays low enough for the bass to hold up in mono.
        v.set (S2, sootbin::colour, noise == 0 ? 35.0 : 65.0, sootbin::resonance, 60.0, sootbin::level, shaper == 0 ? 30.0 : 22.0);
        if (shaper == 0)
            v.set (SH, mallardent::drive, v.around (16, 24), mallardent::bias, 20.0, mallardent::tone, 4000.0, mallardent::mix, 100.0);
        else
            v.set (SH, creasemonger::fold, 55.0, creasemonger::symmetry, 20.0, creasemonger::smooth, 30.0, creasemonger::mix, 80.0);
        // The two filters differ in slope as well as cutoff: steep and low, or gentle and two to
        // three times higher.
        ladder (v, F1, filter == 0 ? v.around (400, 700) : v.around (1000, 1600), v.around (20, 40), 8.0, 40.0, filter == 0 ? kSlope24 : kSlope12);
        v.envelope (M2, 0.0, v.around (300, 500), 25.0, 150.0, -30.0);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.3);
        bassVelocity (v, F1, 0.12);
        v.wheel (S2, sootbin::level, 0.5, "brings the grinding noise up");
        v.mono (10.0);
        v.about (std::string (shaper == 0 ? "detuned saws" : "a saw") + " with a tuned hiss under them, " + (shaper == 0 ? "distorted" : "folded") + " and ladder-filtered");
        bassColour (v);
        v.amp (1.0, 600.0, 0.8, 100.0);
    }

    // A comb filter tuned to the played note acts as the pipe, excited by a saw or by hiss. It
    // fills the first filter slot, so the ladder that shapes brightness goes in the second, and
    // the routes aim at F2.
    void tubeBass (Voice& v)
    {
        const int feedback = v.vary (2), source = v.vary (2), env = v.vary (2);
        v.nouns ({ "Tube Bass", "Pipe", "Didgeridoo", "Drainpipe", "Bottle Bass" });
        v.adjectives ({ "Hollow", "Tubular", "Resonant", "Woody", "Reedy", "Boxy" });
        v.rack ({ { S1, source == 0 ? "grubwell" : "sootbin" }, { S2, "grubwell" }, { F1, "combwallop" }, { F2, "sogbottom" }, { M2, "slumpworks" } });
        if (source == 0)
            v.set (S1, grubwell::shape, 0.0, grubwell::level, 70.0);
        else
            v.set (S1, sootbin::colour, 40.0, sootbin::resonance, 80.0, sootbin::level, 70.0);
        v.set (S2, grubwell::shape, 100.0, grubwell::level, 30.0);
        // Key tracking at 100 makes the comb follow the keyboard exactly; with less, it would ring
        // in tune on one key and drift away from the others. Negative feedback turns the echo over
        // on each pass, which leaves the odd harmonics.
        v.set (F1, combwallop::tune, 0.0, combwallop::feedback, feedback == 0 ? -v.around (70, 85) : v.around (70, 85), combwallop::damping,
               v.around (30, 50), combwallop::key, 100.0, combwallop::mix, 80.0);
        ladder (v, F2, v.around (900, 1500), 15.0, 0.0, 40.0, kSlope12);
        v.envelope (M2, 0.0, env == 0 ? 300.0 : 800.0, 30.0, 150.0, -20.0);
        v.route (from::mod2, F2, sogbottom::cutoff, 0.25);
        v.route (from::velocity, F2, sogbottom::cutoff, 0.12);
        // The sign matches that of the feedback, so the wheel moves it away from zero in both
        // cases. The depth is only 0.1 because 70 to 85 is already high, and a comb near full
        // feedback hardly dies away.
        v.wheel (F1, combwallop::feedback, feedback == 0 ? -0.1 : 0.1, "rings the tube harder");
        v.wheel (F2, sogbottom::cutoff, 0.2, "opens the ladder");
        v.mono (30.0);
        v.about (std::string ("a ") + (source == 0 ? "saw" : "tuned hiss") + " rung through a comb tuned to the note, "
                 + (feedback == 0 ? "odd harmonics only, like a closed pipe" : "every harmonic"));
        bassColour (v);
        v.amp (2.0, 600.0, 0.8, 120.0);
    }

    // The envelope sweeps a resonant band-pass over a string or an oscillator. The sweep time is
    // the main difference one hears: 150 ms closes like a quack, 600 ms drifts.
    void wahBass (Voice& v)
    {
        const int source = v.vary (2), sweep = v.vary (3);
        v.nouns ({ "Wah Bass", "Funk Bass", "Quack", "Envelope Bass", "Auto Wah" });
        v.adjectives ({ "Funky", "Quacking", "Bubbling", "Seventies", "Wah", "Popping" });
        v.rack ({ { S1, source == 0 ? "twangery" : "grubwell" }, { F1, "slurridge" }, { M2, "slumpworks" } });
        // The string is set an octave down and the oscillator brings a sub of 30, so both sources
        // have low content for the band to start from.
        if (source == 0)
            v.set (S1, twangery::excite, kPluck, twangery::damping, 45.0, twangery::brightness, 70.0, twangery::body, 10.0,
                   twangery::decay, 2500.0, twangery::octave, -1, twangery::level, 90.0);
        else
            v.set (S1, grubwell::shape, 30.0, grubwell::sub, 30.0, grubwell::level, 85.0);
        // A band-pass removes what lies below its centre too, so the resting 250 to 400 Hz is kept
        // low to hold on to some body after the sweep.
        v.set (F1, slurridge::cutoff, v.around (250, 400), slurridge::resonance, v.around (55, 70), slurridge::mode, kBandPass, slurridge::key, 40.0);
        v.envelope (M2, 0.0, sweep == 0 ? 150.0 : (sweep == 1 ? 300.0 : 600.0), 10.0, 120.0, -30.0);
        v.route (from::mod2, F1, slurridge::cutoff, 0.35);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        v.wheel (F1, slurridge::cutoff, 0.3, "rocks the wah forward");
        v.mono();
        v.about (std::string ("a ") + (source == 0 ? "picked string" : "saw") + " through a resonant band-pass that the envelope sweeps "
                 + (sweep == 0 ? "in a quack" : (sweep == 1 ? "in a wah" : "slowly")));
        bassColour (v);
        v.amp (1.0, 700.0, 0.6, 100.0);
    }

    // A plain, dark bass whose character is in what follows it, a synced echo and then a room. The
    // saw on top is quiet, but it gives the repeats an edge to be recognised by.
    void dubBass (Voice& v)
    {
        const int echo = v.vary (3), tone = v.vary (2);
        v.nouns ({ "Dub Bass", "Steppers", "Soundsystem", "Dub", "Riddim" });
        v.adjectives ({ "Roots", "Heavy", "Deep", "Rolling", "Echoing", "Dread" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { X1, "dripple" }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 100.0, grubwell::level, 80.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::octave, 1, grubwell::level, tone == 0 ? 12.0 : 25.0);
        // The tone choice moves the cutoff from 350 to 600 Hz together with the saw's level from
        // 12 to 25; raising the saw alone would leave it mostly filtered away.
        ladder (v, F1, tone == 0 ? 350.0 : 600.0, 20.0, 6.0, 30.0);
        v.echo (X1, echo == 0 ? kSyncQuarter : (echo == 1 ? kSyncEighthTriplet : kSyncHalf), v.around (35, 50), 30.0, v.around (15, 22), 40.0);
        v.room (X2, 40.0, 1200.0, 70.0, 10.0);
        bassVelocity (v, F1, 0.12);
        // The wheel does two things at once: it lengthens the chain of repeats and opens the
        // ladder slightly, so that the growing echo does not sink into mud.
        v.wheel (X1, dripple::feedback, 0.45, "feeds the echo into a dub spiral");
        v.wheel (F1, sogbottom::cutoff, 0.15, "opens the tone a little");
        v.mono();
        v.about (std::string ("a round triangle with a ") + (tone == 0 ? "whisper" : "touch") + " of saw an octave up, a dub echo on "
                 + (echo == 0 ? "quarters" : (echo == 1 ? "eighth triplets" : "halves")));
        bassColour (v);
        v.amp (2.0, 700.0, 0.8, 200.0);
    }

    // One fast envelope bends the pitch and opens the resonant ladder together, so the two land at
    // the same moment and are heard as a single bounce.
    void rubber (Voice& v)
    {
        const int blip = v.vary (2), wave = v.vary (3);
        v.nouns ({ "Rubber", "Boing", "Spring", "Bouncer", "Elastic" });
        v.adjectives ({ "Rubbery", "Bouncy", "Springy", "Elastic", "Cartoon", "Stretchy" });
        v.rack ({ { S1, "grubwell" }, { F1, "sogbottom" }, { M2, "slumpworks" } });
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : (wave == 1 ? 50.0 : 80.0), grubwell::sub, 20.0, grubwell::level, 85.0);
        ladder (v, F1, v.around (300, 500), v.around (40, 60), 3.0, 40.0);
        v.envelope (M2, 0.0, blip == 0 ? 40.0 : 90.0, 0.0, 60.0, -60.0);
        // Where a depth of 1.0 is an octave, 0.08 * 12 gives 0.96 and 0.16 * 12 gives 1.92, the
        // one and two semitones of the description. The wider bend gets 90 ms to settle instead of
        // 40.
        v.pitch (from::mod2, blip == 0 ? 0.08 : 0.16);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.3);
        bassVelocity (v, F1, 0.12);
        v.wheel (F1, sogbottom::resonance, 0.45, "makes the ladder ring");
        v.mono (60.0);
        v.about (std::string ("a ") + (wave == 0 ? "saw" : (wave == 1 ? "square" : "rounded pulse")) + " whose pitch springs down "
                 + (blip == 0 ? "a semitone" : "two semitones") + " into each note, a resonant ladder");
        bassColour (v);
        v.amp (1.0, 500.0, 0.7, 90.0);
    }

    // A four-step modulator chops a held note, either through the filter or through the level.
    // Rate, target and step pattern are drawn separately, so each pattern can appear with both
    // targets.
    void steppedBass (Voice& v)
    {
        const int rate = v.vary (2), target = v.vary (2), steps = v.vary (2);
        v.nouns ({ "Stepper", "Stairs", "Staircase", "Shuffle", "Hopper" });
        v.adjectives ({ "Stepping", "Rhythmic", "Gated", "Chopped", "Choppy", "Hopping" });
        v.rack ({ { S1, "grubwell" }, { F1, "sogbottom" }, { M1, "stoophop" }, { X1, "dripple" } });
        v.set (S1, grubwell::shape, 20.0, grubwell::unison, 2, grubwell::detune, 8.0, grubwell::sub, 25.0, grubwell::level, 80.0);
        ladder (v, F1, v.around (250, 400), v.around (35, 55), 4.0, 35.0);
        if (steps == 0)
            v.set (M1, stoophop::step1, 100.0, stoophop::step2, 0.0, stoophop::step3, 60.0, stoophop::step4, 20.0);
        else
            v.set (M1, stoophop::step1, 100.0, stoophop::step2, 40.0, stoophop::step3, 0.0, stoophop::step4, 80.0);
        // Four steps make one pass: a quarter note in sixteenths, a half note in eighths. The
        // glide of 15 rounds the corners, which keeps the level version from clicking at each
        // step.
        v.set (M1, stoophop::rate, rate == 0 ? kStepSixteenth : kStepEighth, stoophop::glide, 15.0);
        // The level depth is negative, so the pattern is turned round: a step at 100 is the
        // quietest and one at 0 leaves the level alone. On the cutoff the same step at 100 is the
        // most open.
        if (target == 0)
            v.route (from::mod1, F1, sogbottom::cutoff, 0.35);
        else
            v.volume (from::mod1, -0.6);
        v.echo (X1, kSyncEighth, 20.0, 40.0, 8.0);
        bassVelocity (v, F1, 0.12);
        v.wheel (F1, sogbottom::resonance, 0.35, "makes the steps squelch");
        v.mono();
        v.about (std::string ("saws under the four-step stair in ") + (rate == 0 ? "sixteenths" : "eighths") + ", which "
                 + (target == 0 ? "steps the ladder open and shut" : "chops the level"));
        v.audition ("hold a low note with the transport running");
        bassColour (v);
        v.amp (1.0, 600.0, 0.85, 100.0);
    }

    // A bowed string model that sustains, backed by a quiet saw. The octave choice swaps the two
    // around, so one of them lies an octave under the played note in both versions.
    void stringSynthBass (Voice& v)
    {
        const int bow = v.vary (2), octave = v.vary (2), room = v.vary (2);
        v.nouns ({ "Cello Bass", "Bowed Bass", "Contrabass", "Viol", "Arco" });
        v.adjectives ({ "Bowed", "Arco", "Chamber", "Sombre", "Rosin", "Bold" });
        v.rack ({ { S1, "twangery" }, { S2, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, room == 0 ? "cavepudding" : "wobblejar" } });
        v.set (S1, twangery::excite, kBow, twangery::damping, bow == 0 ? 40.0 : 60.0, twangery::brightness, bow == 0 ? 55.0 : 35.0,
               twangery::body, 60.0, twangery::decay, 6000.0, twangery::octave, octave == 0 ? -1 : 0, twangery::level, 85.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::level, 15.0, grubwell::octave, octave == 0 ? 0 : -1);
        v.set (F1, slurridge::cutoff, 2500.0, slurridge::resonance, 10.0, slurridge::key, 50.0);
        v.set (M1, tickleback::rate, 5.0, tickleback::fade, 600.0);
        // Against an octave at 1.0 this is 0.004 * 12, about 0.05 of a semitone, or 5 cents. The
        // arm's 600 ms fade brings the vibrato in late, as a player would.
        v.pitch (from::mod1, 0.004);
        // The effect slot holds a different module in each case, so the setup call has to match
        // the choice made in the rack.
        if (room == 0)
            v.room (X1, 40.0, 1500.0, 50.0, 15.0);
        else
            v.chorus (X1, 0.3, 30.0, 25.0);
        v.route (from::velocity, S1, twangery::brightness, 0.15);
        v.wheel (S1, twangery::brightness, 0.35, "digs the bow in");
        v.touch (S1, twangery::damping, -0.4, "lets the string ring");
        v.legato (v.around (60, 120));
        v.about (std::string ("a bowed string ") + (octave == 0 ? "an octave down" : "on its note") + " with a little saw under it, "
                 + (bow == 0 ? "bright" : "soft") + " bowing, vibrato growing in");
        bassColour (v);
        // An attack of 30 to 60 ms, far slower than in the plucked recipes, lets the bow take hold
        // of the string.
        v.amp (v.around (30, 60), 500.0, 0.9, 250.0);
    }

    // Two phase-modulated voices split the work: a bright one whose index dies within 60 to 120 ms
    // is the strike, and a nearly plain one is the bar that rings on. The tail choice touches the
    // amplitude alone.
    void mellowFm (Voice& v)
    {
        const int ratio = v.vary (2), tail = v.vary (3);
        v.nouns ({ "Mallet Bass", "Marimba Bass", "Log Bass", "Wood Bass", "Block" });
        v.adjectives ({ "Wooden", "Hollow", "Soft", "Round", "Mellow", "Muted" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, "cavepudding" } });
        v.set (S1, sprockle::ratio, ratio == 0 ? kRatioFour : kRatioThree, sprockle::index, 45.0, sprockle::decay, v.around (60, 120),
               sprockle::level, 80.0);
        v.set (S2, sprockle::ratio, kRatioOne, sprockle::index, 10.0, sprockle::decay, 400.0, sprockle::level, 40.0);
        v.set (F1, slurridge::cutoff, 2500.0, slurridge::resonance, 5.0, slurridge::key, 60.0);
        v.room (X1, 30.0, 800.0, 60.0, 12.0);
        v.route (from::velocity, S1, sprockle::index, 0.3);
        v.wheel (S1, sprockle::index, 0.4, "hardens the mallet");
        v.about (std::string ("a phase-modulated mallet at ratio ") + (ratio == 0 ? "4" : "3") + " over a soft sine, "
                 + (tail == 0 ? "short" : (tail == 1 ? "ringing" : "long")) + ", a wooden room");
        bassColour (v);
        // Sustain is zero, so the note dies even under a held key, over 400, 900 or 1600 ms. The
        // index of the strike is long gone by then, which leaves the soft tone in the tail.
        v.amp (0.5, tail == 0 ? 400.0 : (tail == 1 ? 900.0 : 1600.0), 0.0, tail == 0 ? 300.0 : 600.0);
    }

    // A bare waveform with its filter wide open, plus a fast stepped pitch. The modulator is
    // racked in both versions, since without the trill it still waits for the wheel.
    void chipBass (Voice& v)
    {
        const int wave = v.vary (3), arp = v.vary (2);
        v.nouns ({ "Chip Bass", "Bit Bass", "Console Bass", "Cartridge", "Eightbit" });
        v.adjectives ({ "Eightbit", "Pixel", "Arcade", "Lo-Fi", "Square", "Console" });
        v.rack ({ { S1, "grubwell" }, { F1, "slurridge" }, { M1, "stoophop" } });
        v.set (S1, grubwell::shape, wave == 2 ? 100.0 : 50.0, grubwell::width, wave == 0 ? 50.0 : 25.0, grubwell::level, 80.0);
        v.set (F1, slurridge::cutoff, 8000.0, slurridge::resonance, 0.0, slurridge::key, 0.0);
        // The stair trills the note an octave up and back, as old consoles did.
        v.set (M1, stoophop::step1, 0.0, stoophop::step2, arp == 0 ? 0.0 : 100.0, stoophop::step3, 0.0, stoophop::step4, arp == 0 ? 0.0 : 100.0,
               stoophop::rate, kStepThirtySecond, stoophop::glide, 0.0);
        // At this depth a step of 100 is one octave. The trill's 0, 100, 0, 100 thus plays note,
        // octave, note, octave, while the plain version's zeros leave the pitch alone.
        v.pitch (from::mod1, 1.0);
        // Harder playing narrows the pulse, which thins and brightens it, so velocity changes the
        // tone without needing the filter.
        v.route (from::velocity, S1, grubwell::width, -0.2);
        // The wheel trills a plain note an octave up, or throws the trill's third step an
        // octave under the note.
        if (arp == 0)
            v.wheel (M1, stoophop::step2, 0.5, "trills the note an octave up");
        else
        {
            // A depth of 0.5 shifts a step by 100, a whole octave. With the wheel up the trill
            // therefore becomes an octave under, an octave over, and the same again.
            v.wheel (M1, stoophop::step3, -0.5, "throws the trill an octave down on its third step");
            v.wheel (M1, stoophop::step1, -0.5, "starts it an octave under the note");
        }
        v.mono();
        v.about (std::string ("a ") + (wave == 0 ? "square" : (wave == 1 ? "narrow pulse" : "stepped triangle")) + " as old consoles played it"
                 + (arp == 1 ? ", the four-step trilling it an octave up and back" : ""));
        bassColour (v);
        v.amp (0.5, 300.0, 0.8, 40.0);
    }

    // Fuzz on a bass with a strong sub: a heavily driven, biased shaper, a gentle ladder to take
    // off the top, and a high-pass in the second filter slot to clear the bottom.
    void kettleDrum (Voice& v)
    {
        const int drive = v.vary (2), shape = v.vary (3);
        v.nouns ({ "Fuzz Bass", "Distortion Bass", "Overdrive", "Stomp Bass" });
        v.adjectives ({ "Fuzzy", "Overdriven", "Scorched", "Broken", "Ragged", "Blown" });
        v.rack ({ { S1, "grubwell" }, { SH, "kettlebane" }, { F1, "sogbottom" }, { F2, "slurridge" } });
        v.set (S1, grubwell::shape, shape == 0 ? 0.0 : (shape == 1 ? 50.0 : 100.0), grubwell::sub, 40.0, grubwell::level, 85.0);
        // Bias shifts the wave off centre before it is clipped, so the halves flatten unequally
        // and even harmonics join in. That is what lets the square and triangle sound different
        // from their symmetrical clipping.
        v.set (SH, mallardent::drive, drive == 0 ? v.around (18, 24) : v.around (28, 34), mallardent::bias, v.around (10, 40),
               mallardent::tone, v.around (2500, 4000), mallardent::mix, 100.0);
        ladder (v, F1, v.around (1200, 2000), 15.0, 0.0, 40.0, kSlope12);
        // With tracking at 0 the cut stays at 40 Hz on each note and does not climb into the body
        // of the higher ones.
        v.set (F2, slurridge::cutoff, 40.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 0.0);
        bassVelocity (v, F1, 0.15);
        // The shaper is driven hard from the start, so the wheel works by closing the filter after
        // it instead of adding drive.
        v.wheel (F1, sogbottom::cutoff, -0.4, "closes the ladder to a growl");
        v.mono();
        v.about (std::string ("a ") + (shape == 0 ? "saw" : (shape == 1 ? "square" : "triangle")) + " and its sub into a "
                 + (drive == 0 ? "fuzz" : "blown-out fuzz") + ", the rumble under 40 Hz cut");
        bassColour (v);
        v.amp (1.0, 500.0, 0.85, 90.0);
    }
}

// Hands out the table that ties each family key to the function building it. The recipes above sit
// in an unnamed namespace, so this table is the way to reach them from outside.
const std::vector<Family>& bassFamilies()
{
    // The list is built on the first call and then kept. Its order matters, since presets are
    // dealt out in it. Some keys differ from their function's name: bowed-bass runs
    // stringSynthBass, mallet-bass runs mellowFm and fuzz-bass runs kettleDrum.
    static const std::vector<Family> families = {
        { "Bass", "round-sub", roundSub },       { "Bass", "ladder-saw", ladderSaw },   { "Bass", "acid", acid },
        { "Bass", "reese", reese },              { "Bass", "fm-bass", fmBass },         { "Bass", "upright", upright },
        { "Bass", "picked-bass", pickedBass },   { "Bass", "wobble", wobble },          { "Bass", "growl", growl },
        { "Bass", "house-bass", houseBass },     { "Bass", "wavetable-bass", wavetableBass }, { "Bass", "fold-bass", foldBass },
        { "Bass", "talking-bass", talkingBass }, { "Bass", "sync-bass", syncBass },     { "Bass", "boom-808", boom808 },
        { "Bass", "triple-osc", tripleOsc },     { "Bass", "organ-bass", organBass },   { "Bass", "pwm-bass", pwmBass },
        { "Bass", "grind-bass", grindBass },     { "Bass", "tube-bass", tubeBass },     { "Bass", "wah-bass", wahBass },
        { "Bass", "dub-bass", dubBass },         { "Bass", "rubber", rubber },          { "Bass", "stepped-bass", steppedBass },
        { "Bass", "bowed-bass", stringSynthBass }, { "Bass", "mallet-bass", mellowFm }, { "Bass", "chip-bass", chipBass },
        { "Bass", "fuzz-bass", kettleDrum },
    };
    // A reference is returned, which is sound because the list is static: pointers to its entries
    // stay good for the rest of the run. A plain local list would be gone on return.
    return families;
}

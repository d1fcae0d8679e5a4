// PADS: chords held for seconds; every pad swells in (tenths of a second to two
// seconds), holds its body while the keys are down and breathes out on release.
// Velocity plays a chord louder; the wheel is each pad's own move.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

using namespace choice;

namespace
{
    // A pad's space: a long room, a chorus into a room, or a slow echo into a room.
    void padSpace (Voice& v, int kind, int first, int second)
    {
        // A room on its own touches only the first slot. The recipes that call padSpace still rack
        // a cavepudding in X2, so for kind 0 that second room gets nothing from here, and a recipe
        // that wants it set must do so itself after this call, as foldPad does.
        if (kind == 0)
            v.room (first, v.around (65, 85), v.around (3000, 5000), 45.0, v.around (20, 28));
        else if (kind == 1)
        {
            v.chorus (first, v.around (0.2, 0.5), v.around (35, 55), v.around (25, 35), 70.0);
            // Behind the chorus or the echo, the room gets lower figures than the room that stands
            // alone: 55 to 75 against 65 to 85, a length of 2500 to 4000 against 3000 to 5000, and
            // 16 to 22 against 20 to 28 at the end.
            v.room (second, v.around (55, 75), v.around (2500, 4000), 45.0, v.around (16, 22));
        }
        else
        {
            // Any kind but 0 and 1 ends up here, and firstSpace falls through to the echo in the
            // same way, so the two agree whatever number they are given. The echo is tied to a
            // quarter of the song's beat, where the chorus runs at a rate of its own.
            v.echo (first, kSyncQuarter, v.around (35, 50), 35.0, v.around (14, 20), 30.0);
            v.room (second, v.around (55, 75), v.around (2500, 4000), 45.0, v.around (16, 22));
        }
    }

    // Names the module to rack in the first effect slot, so that it fits what padSpace will set
    // there. Both functions read kind alike, so a recipe has to pass the same fx to each, and a
    // new kind has to be added to both; otherwise padSpace would write one effect's settings to a
    // slot that holds another.
    const char* firstSpace (int kind) { return kind == 0 ? "cavepudding" : (kind == 1 ? "wobblejar" : "dripple"); }

    // How a pad opens and closes a chord: a bloom (tenths of a second, the quickest a
    // pad may open) or a swell (up to two seconds), each with its own fade. Within its
    // kind each preset of a family takes its own, so that two presets of one family
    // never enter or leave a chord alike.
    struct Breath
    {
        // Both are in milliseconds. The attack also times more than the amp: brassSwell and fmPad
        // multiply it to time their second envelope, so a change in the table moves those
        // envelopes as well.
        double attackMs, releaseMs;
        // A phrase without punctuation at either end, since breathe puts the comma and the space
        // before it.
        const char* what;
    };
    // The row length of kBreaths and the length of the turn in breathOf, kept as one number so
    // that the index stays inside the row. Raising it without adding rows still compiles, but the
    // new entries would be zeros with a null text, which breathe would then try to append to a
    // string.
    constexpr int kBreathsPerKind = 5;
    // The first index is the kind, 0 for a bloom and 1 for a swell. The attacks of the two kinds
    // don't overlap: blooms end at 450 ms and swells begin at 650 ms. Releases are shuffled
    // against the attacks, so a quick start may come with a long fade, as in 140 ms and 3000 ms.
    constexpr Breath kBreaths[2][kBreathsPerKind] = {
        { { 90.0, 450.0, "blooming at once and letting go quickly" },
          { 140.0, 3000.0, "blooming quickly and fading for seconds" },
          { 200.0, 900.0, "blooming and fading" },
          { 300.0, 1500.0, "blooming softly" },
          { 450.0, 2400.0, "blooming and hanging on" } },
        { { 650.0, 300.0, "swelling and stopping short" },
          { 1000.0, 2800.0, "swelling slowly and fading for seconds" },
          { 1300.0, 1800.0, "swelling slowly" },
          { 1700.0, 600.0, "swelling for seconds and letting go quickly" },
          { 2000.0, 2200.0, "rising from nothing over seconds" } },
    };

    // Takes the row from the kind and the column from the preset's turn. The kind is not checked,
    // so it must be 0 or 1; the recipes draw it with v.vary (2). The reference points into the
    // constant table and stays good for as long as the program runs.
    const Breath& breathOf (const Voice& v, int kind) { return kBreaths[kind][turnOf (v, kBreathsPerKind)]; }

    // The amp envelope of the preset's breath and its colour, said in its about text.
    void breathe (Voice& v, int kind, double decayMs, double sustain)
    {
        // This is the same row a recipe gets from breathOf when it passes the same kind, which
        // keeps an envelope timed from that row in step with the amp set at the end here. In both
        // colour lists the first entry has an empty text, so a preset on that turn gets no words
        // for its colour.
        const auto& breath = breathOf (v, kind);
        // The colours come round every four presets, the breaths every five: no two
        // presets of a family share both. A texture made from a pad takes colours of
        // its own, so that it never shares its pad's.
        if (v.category() == "Textures and drones")
            colourInTurn (v, { { kLowPass, 0.0, 0.0, 0.0, "" },
                               { kBandPass, 900.0, kAsPut, kAsPut, ", hollowed to a band" },
                               { kHighPass, 900.0, kAsPut, kAsPut, ", airy" },
                               { kLowPass, 1700.0, kAsPut, kAsPut, ", softened" } });
        else
            colourInTurn (v, { { kLowPass, 0.0, 0.0, 0.0, "" },
                               { kLowPass, 1300.0, kAsPut, kAsPut, ", muffled" },
                               { kHighPass, 500.0, kAsPut, kAsPut, ", thinned to its upper voices" },
                               { kLowPass, 2200.0, 35.0, kAsPut, ", with a resonant edge" } });
        // The voicings come round every three presets.
        registerInTurn (v, { { 0, "" }, { 1, ", voiced an octave up" }, { -1, ", voiced an octave down" } });
        // The new text is built from the one already in v.d.about, so a recipe has to call v.about
        // before breathe. In foldPad, for instance, a sentence ending in "the fold breathing
        // slowly" gains ", blooming softly" when the 300 ms row comes up.
        v.about (v.d.about + ", " + breath.what);
        // Attack and release come from the table, decay and sustain from the recipe. The pads pass
        // a sustain between 0.8 and 0.9 and a decay of 1500 or 2000, so a held chord sinks only a
        // little after its peak.
        v.amp (breath.attackMs, decayMs, sustain, breath.releaseMs);
    }

    // A pad whose recipe fills the second filter slot takes its colour in its own
    // filter instead: the top it leaves open, in turn over its family's presets, every
    // four presets as the other pads' colours.
    struct Top
    {
        // Goes to whichever slot holds the recipe's low-pass: F1 in shimmerPad, F2 in combPad.
        double cutoffHz;
        // Appended as it stands, so it brings its own comma, unlike the text of a Breath. It is
        // empty where the cutoff needs no mention.
        const char* what;
    };

    // Stacks five detuned saws on S1 and three more on S2 an octave away, then rounds both off
    // with one gentle low-pass. The draw for octave picks the side S2 lies on, and the draws for
    // attack and fx go on to breathe and padSpace.
    void stringEnsemble (Voice& v)
    {
        const int octave = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Strings", "String Machine", "Ensemble", "Orchestra", "Section" });
        v.adjectives ({ "Lush", "Velvet", "Vintage", "Silken", "Warm", "Cinematic" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 5, grubwell::detune, v.around (14, 22), grubwell::level, 65.0);
        // The draw decides the octave and the level together: 0 puts the layer an octave up at 35,
        // 1 puts it an octave down at 45, so the high voices sit further back than the low ones.
        // The about text tests the same value and has to change along with these.
        v.set (S2, grubwell::shape, 0.0, grubwell::octave, octave == 0 ? 1 : -1, grubwell::unison, 3, grubwell::detune, 12.0,
               grubwell::level, octave == 0 ? 35.0 : 45.0);
        v.set (F1, sogbottom::cutoff, v.around (1800, 3000), sogbottom::resonance, 10.0, sogbottom::key, 40.0, sogbottom::slope, kSlope12);
        v.set (M1, tickleback::shape, kTriangle, tickleback::rate, v.around (4.5, 5.5), tickleback::fade, 1200.0);
        // The amount is tiny beside the filter routes because it bends the pitch of the whole
        // voice; much more would turn the vibrato into a wobble. The fade on M1 keeps the start of
        // the chord steady.
        v.pitch (from::mod1, 0.002);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.12);
        // The fx passed here has to be the one given to firstSpace in the rack above, since it
        // decides which module's settings are written to X1.
        padSpace (v, fx, X1, X2);
        v.wheel (F1, sogbottom::cutoff, 0.3, "opens the section up to a bright swell");
        v.about (std::string ("a section of detuned saws with the ") + (octave == 0 ? "violins an octave up" : "cellos an octave down")
                 + ", a gentle vibrato fading in");
        breathe (v, attack, 1500.0, 0.85);
    }

    // Keeps the ladder low at rest and lets M2 open it while the amp rises. Nearly all of the
    // movement comes from that envelope; velocity adds a smaller push to the same cutoff.
    void brassSwell (Voice& v)
    {
        const int wave = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Brass Pad", "Horn Swell", "Fanfare Pad", "Brass Section", "Horns" });
        v.adjectives ({ "Regal", "Golden", "Proud", "Analog", "Brassy", "Stately" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M2, "slumpworks" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        // A shape of 30 lies between the saw at 0 and the pulse that other pads here get at 50,
        // hence the "rounded" in the about text.
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : 30.0, grubwell::unison, 2, grubwell::detune, 9.0, grubwell::level, 70.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::fine, 7.0, grubwell::level, 50.0);
        // The resting cutoff of 500 to 800 is far below the strings' 1800 to 3000. It leaves the
        // envelope room to open; with a high start the swell in tone would hardly be heard.
        v.set (F1, sogbottom::cutoff, v.around (500, 800), sogbottom::resonance, 15.0, sogbottom::key, 60.0);
        // Brass brightens as it swells: the filter envelope rises with the amp.
        v.envelope (M2, breathOf (v, attack).attackMs * 1.3, 1500.0, 55.0, 900.0, 30.0);
        // M2 takes 1.3 times the amp's attack, so the tone is still opening when the loudness has
        // peaked: a 90 ms bloom gives 117 ms, a 2000 ms swell gives 2600 ms. The breathe call
        // below must get the same attack value, or the two would follow different rows.
        v.route (from::mod2, F1, sogbottom::cutoff, 0.35);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.15);
        padSpace (v, fx, X1, X2);
        v.wheel (F1, sogbottom::resonance, 0.5, "gives the horns a nasal edge");
        v.about (std::string ("two ") + (wave == 0 ? "saws" : "rounded saws") + " whose ladder filter swells open with the note, as brass does");
        breathe (v, attack, 2000.0, 0.8);
    }

    // Lays two wavetables an octave apart and lets a very slow LFO move through the lower one
    // only. The upper layer stays where it is set, which leaves its level to velocity and its
    // position to the wheel.
    void glassPad (Voice& v)
    {
        const int table = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Glass Pad", "Crystal", "Prism", "Ice Sheet", "Frost" });
        v.adjectives ({ "Glassy", "Shimmering", "Crystal", "Icy", "Bright", "Clear" });
        v.rack ({ { S1, "mothpane" }, { S2, "mothpane" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, mothpane::table, table == 0 ? kGlass : kBell, mothpane::position, 30.0, mothpane::unison, 3, mothpane::level, 65.0);
        v.set (S2, mothpane::table, kGlass, mothpane::position, 70.0, mothpane::octave, 1, mothpane::level, 35.0);
        v.set (F1, slurridge::cutoff, v.around (6000, 9000), slurridge::resonance, 10.0, slurridge::key, 40.0);
        // Running free, the LFO does not start over with each key, so a new chord joins the scan
        // wherever it happens to be.
        v.set (M1, tickleback::shape, kTriangle, tickleback::rate, v.around (0.08, 0.2), tickleback::retrig, kFree);
        v.route (from::mod1, S1, mothpane::position, 0.4);
        // Playing harder brings up the octave layer and leaves the filter alone: the chord gains
        // sparkle on top and the lower layer keeps its tone.
        v.route (from::velocity, S2, mothpane::level, 0.3);
        padSpace (v, fx, X1, X2);
        // The amount is negative because the layer starts at position 70, high in its table; the
        // wheel carries it downwards.
        v.wheel (S2, mothpane::position, -0.6, "turns the upper layer to crystal");
        v.about (std::string ("the ") + (table == 0 ? "glass" : "bell") + " table slowly scanned, a glass layer an octave up");
        breathe (v, attack, 2000.0, 0.85);
    }

    // Sends a unison throat wave and a little noise through the vowel filter, which gives the
    // sound its voice. The filter's mix is at 100, so none of the plain wave passes beside it.
    void vowelChoir (Voice& v)
    {
        const int vowel = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Choir", "Voices", "Chorale", "Chant", "Vocal Pad" });
        v.adjectives ({ "Angelic", "Hushed", "Sacred", "Distant", "Airy", "Cathedral" });
        v.rack ({ { S1, "mothpane" }, { S2, "sootbin" }, { F1, "gobmouth" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, mothpane::table, kThroat, mothpane::position, 40.0, mothpane::unison, 4, mothpane::level, 70.0);
        v.set (S2, sootbin::colour, 60.0, sootbin::resonance, 60.0, sootbin::level, 12.0);
        // 0 is the Ah and 3 the Oh of the about text. The same draw also picks the wheel's
        // direction and its words, so these places have to agree.
        v.set (F1, gobmouth::vowel, vowel == 0 ? 0.0 : 3.0, gobmouth::size, 100.0, gobmouth::resonance, 65.0, gobmouth::mix, 100.0);
        v.set (M1, tickleback::shape, kSine, tickleback::rate, v.around (0.1, 0.25), tickleback::retrig, kFree);
        // The drift depends on the breath as well: 0.15 for a bloom and 0.1 for a swell.
        v.route (from::mod1, F1, gobmouth::vowel, attack == 0 ? 0.15 : 0.1);
        v.route (from::velocity, F1, gobmouth::resonance, 0.2);
        padSpace (v, fx, X1, X2);
        // The wheel moves away from the vowel the preset starts on: up from 0, down from 3. With
        // one sign for both, one of the two texts would be untrue.
        v.wheel (F1, gobmouth::vowel, vowel == 0 ? 0.5 : -0.5, vowel == 0 ? "sings the choir from Ah to Oh" : "sings the choir from Oh to Eh");
        v.about (std::string ("a throat wave and breath through a vowel throat singing ") + (vowel == 0 ? "Ah" : "Oh") + ", the vowel drifting");
        breathe (v, attack, 2000.0, 0.9);
    }

    // Gets its motion from the pulse widths alone: each oscillator has its own LFO, and the second
    // is tuned 8 below the first so that the pair also beats.
    void pwmPad (Voice& v)
    {
        const int rate = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "PWM Pad", "Pulse Pad", "Width Pad", "Square Pad" });
        v.adjectives ({ "Hollow", "Retro", "Analog", "Breathing", "Soft", "Wide" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" },
                  { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 50.0, grubwell::width, 50.0, grubwell::level, 60.0);
        v.set (S2, grubwell::shape, 50.0, grubwell::width, 50.0, grubwell::fine, -8.0, grubwell::level, 55.0);
        v.set (F1, slurridge::cutoff, v.around (1500, 2500), slurridge::resonance, 15.0, slurridge::key, 50.0);
        // Two LFOs at unrelated rates sweep the two pulses' widths: the beating never repeats.
        v.set (M1, tickleback::shape, kTriangle, tickleback::rate, rate == 0 ? 0.3 : 1.1, tickleback::retrig, kFree);
        // The second LFO keeps about the same distance from the first at either speed: 0.47 is
        // some 1.57 times 0.3, and 1.7 some 1.55 times 1.1. Equal rates, or one at twice the
        // other, would let the two widths fall into a short common pattern.
        v.set (M2, tickleback::shape, kSine, tickleback::rate, rate == 0 ? 0.47 : 1.7, tickleback::retrig, kFree);
        v.route (from::mod1, S1, grubwell::width, 0.35);
        v.route (from::mod2, S2, grubwell::width, 0.35);
        v.route (from::velocity, F1, slurridge::cutoff, 0.12);
        padSpace (v, fx, X1, X2);
        v.wheel (F1, slurridge::cutoff, -0.3, "closes the pulses to a murmur");
        v.about (std::string ("two pulses whose widths ") + (rate == 0 ? "breathe slowly" : "shimmer") + " at unrelated rates");
        breathe (v, attack, 1500.0, 0.85);
    }

    // Pairs two phase-modulated voices, the second at a higher ratio and slightly out of tune with
    // the first. Envelope and velocity act on the first voice's index, the wheel on the second's,
    // so each gesture changes a different part of the tone.
    void fmPad (Voice& v)
    {
        const int ratio = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "FM Pad", "Digital Pad", "Cloud", "Halo", "Aura" });
        v.adjectives ({ "Soft", "Digital", "Silvery", "Eighties", "Pristine", "Gentle" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, 20.0, sprockle::decay, 10000.0, sprockle::level, 70.0);
        // The ratio drawn here is spoken of as "2" or "5" in the about text, so a new choice has
        // to be added in both places.
        v.set (S2, sprockle::ratio, ratio == 0 ? kRatioTwo : kRatioFive, sprockle::index, 15.0, sprockle::fine, 6.0, sprockle::decay, 10000.0,
               sprockle::level, 45.0);
        v.set (F1, slurridge::cutoff, 8000.0, slurridge::resonance, 0.0, slurridge::key, 30.0);
        // The index rises with a slow envelope: the pad grows brighter as it swells.
        v.envelope (M2, breathOf (v, attack).attackMs * 2.0, 2000.0, 60.0, 1500.0);
        // M2 rises over twice the amp's attack, from 180 ms for the quickest bloom to 4000 ms for
        // the slowest swell, then settles at 60. The chord is therefore fully loud well before it
        // is at its brightest.
        v.route (from::mod2, S1, sprockle::index, 0.3);
        v.route (from::velocity, S1, sprockle::index, 0.2);
        padSpace (v, fx, X1, X2);
        v.wheel (S2, sprockle::index, 0.5, "adds a digital glint");
        v.about (std::string ("two phase-modulated sines at ratio 1 and ") + (ratio == 0 ? "2" : "5") + ", the index swelling in with the note");
        breathe (v, attack, 2000.0, 0.85);
    }

    // Bows two string models, the lower one quieter at 60 against 100. The draw for body changes
    // only the upper string, 40 for lean or 80 for deep, while the bass string stays at 60 between
    // them.
    void bowedPad (Voice& v)
    {
        const int body = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Bowed Pad", "Cello Pad", "Bowed Strings", "Viol", "Bow" });
        v.adjectives ({ "Woody", "Rosin", "Chamber", "Earthy", "Bowed", "Mournful" });
        v.rack ({ { S1, "twangery" }, { S2, "twangery" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, twangery::excite, kBow, twangery::damping, 30.0, twangery::brightness, 55.0, twangery::body, body == 0 ? 40.0 : 80.0,
               twangery::level, 100.0);
        v.set (S2, twangery::excite, kBow, twangery::damping, 40.0, twangery::brightness, 45.0, twangery::body, 60.0, twangery::octave, -1,
               twangery::level, 60.0);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        v.set (M1, tickleback::shape, kSine, tickleback::rate, 5.0, tickleback::fade, 1500.0);
        // A slightly deeper vibrato than the strings' 0.002, with a longer fade of 1500 against
        // 1200, so that the bow is heard to settle on the note first.
        v.pitch (from::mod1, 0.003);
        v.route (from::velocity, S1, twangery::brightness, 0.25);
        padSpace (v, fx, X1, X2);
        v.wheel (F1, slurridge::cutoff, -0.4, "mutes the section to a murmur");
        v.about (std::string ("bowed strings, ") + (body == 0 ? "a lean body" : "a deep wooden body") + ", with a bass string an octave down");
        breathe (v, attack, 1500.0, 0.9);
    }

    // Makes a pitched sound mostly out of noise: the resonance of S1, the quiet saw on S2 and a
    // band-pass that follows the keys each add some sense of the note.
    void breathPad (Voice& v)
    {
        const int colour = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Breath", "Wind Pad", "Air", "Flute Pad", "Whisper" });
        v.adjectives ({ "Breathy", "Airy", "Hushed", "Misty", "Soft", "Windswept" });
        v.rack ({ { S1, "sootbin" }, { S2, "grubwell" }, { F1, "slurridge" }, { M1, "dicemold" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        // Tuned noise: the resonance pulls the hiss onto the note.
        v.set (S1, sootbin::colour, colour == 0 ? 45.0 : 70.0, sootbin::resonance, 85.0, sootbin::level, 70.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::level, 30.0);
        // A band-pass cuts on both sides, so it has to move with the keys; a key amount of 80
        // keeps the band near the note. With little tracking, chords far from the middle would
        // fall outside it and fade.
        v.set (F1, slurridge::cutoff, v.around (1500, 3000), slurridge::resonance, 20.0, slurridge::mode, kBandPass, slurridge::key, 80.0);
        v.set (M1, dicemold::rate, v.around (0.3, 0.8), dicemold::smooth, 90.0);
        v.route (from::mod1, F1, slurridge::cutoff, 0.1);
        // Velocity lifts the saw, not the noise, so a harder chord is clearer in pitch as well as
        // louder.
        v.route (from::velocity, S2, grubwell::level, 0.25);
        padSpace (v, fx, X1, X2);
        v.wheel (S1, sootbin::resonance, -0.5, "lets the breath loose from the note");
        v.about (std::string ("tuned ") + (colour == 0 ? "warm" : "bright") + " noise over a quiet saw, through a band-pass that wanders");
        breathe (v, attack, 1500.0, 0.9);
    }

    // Hangs the whole pad on one slow LFO moving a resonant ladder, in time with the song.
    // Velocity and the wheel shift the same cutoff, so they move the range in which the sweep
    // travels.
    void sweepPad (Voice& v)
    {
        const int filter = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Sweep", "Sweeper", "Filter Pad", "Rising Pad", "Tide" });
        v.adjectives ({ "Sweeping", "Rising", "Resonant", "Analog", "Slow", "Tidal" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M1, "tickleback" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 4, grubwell::detune, 15.0, grubwell::level, 65.0);
        v.set (S2, grubwell::shape, 50.0, grubwell::octave, -1, grubwell::level, 40.0);
        // One draw sets four things that belong together: 0 gives resonance 45, the steep slope, a
        // sweep of 0.2 and the word "steep"; 1 gives 65, the gentle slope, 0.09 and "gentle".
        // Changing one alone upsets the balance between slope and depth.
        v.set (F1, sogbottom::cutoff, v.around (700, 1100), sogbottom::resonance, filter == 0 ? 45.0 : 65.0, sogbottom::key, 40.0,
               sogbottom::slope, filter == 0 ? kSlope24 : kSlope12);
        // One sweep every two bars, in time.
        v.set (M1, tickleback::shape, kTriangle, tickleback::sync, kSyncTwoBars, tickleback::retrig, kFree);
        // The gentle slope lets more through as it opens: it sweeps less deep, so the
        // pad's level holds while its tone moves.
        v.route (from::mod1, F1, sogbottom::cutoff, filter == 0 ? 0.2 : 0.09);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.12);
        padSpace (v, fx, X1, X2);
        v.wheel (F1, sogbottom::cutoff, 0.3, "lifts the sweep's floor");
        v.about (std::string ("detuned saws over a square an octave down; a ") + (filter == 0 ? "steep" : "gentle") + " resonant ladder sweeps every two bars");
        breathe (v, attack, 1500.0, 0.85);
    }

    // Stays dark and still: no LFO or second envelope is racked, so after the amp has settled the
    // dry tone changes only with velocity and the wheel.
    void warmBlanket (Voice& v)
    {
        const int wave = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Blanket", "Cushion", "Wool", "Felt Pad", "Hearth" });
        v.adjectives ({ "Warm", "Dark", "Mellow", "Cosy", "Soft", "Round" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { SH, "kettlebane" }, { F1, "sogbottom" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : 50.0, grubwell::unison, 3, grubwell::detune, 10.0, grubwell::level, 65.0);
        v.set (S2, grubwell::shape, 50.0, grubwell::width, 30.0, grubwell::octave, -1, grubwell::level, 40.0);
        v.set (SH, mallardent::drive, 6.0, mallardent::tone, 4000.0, mallardent::mix, 50.0);
        // The darkest resting cutoff among the pads, 450 to 800. The key amount raises it for
        // higher notes, which would otherwise lose most of their tone.
        v.set (F1, sogbottom::cutoff, v.around (450, 800), sogbottom::resonance, 5.0, sogbottom::key, 50.0);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.15);
        padSpace (v, fx, X1, X2);
        v.wheel (F1, sogbottom::cutoff, 0.35, "draws the blanket back");
        v.about (std::string ("a ") + (wave == 0 ? "saw" : "square") + " stack warmed in the kettle and kept dark under a ladder");
        breathe (v, attack, 1500.0, 0.9);
    }

    // Brings its own chain of chorus, echo and room in place of padSpace. The draw for fx
    // therefore does not choose a space here: it picks the layer under the glass, as the tests on
    // it below show.
    void shimmerPad (Voice& v)
    {
        const int interval = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Shimmer", "Heaven", "Starlight", "Aurora", "Sky" });
        v.adjectives ({ "Shimmering", "Heavenly", "Celestial", "Bright", "Floating", "Radiant" });
        v.rack ({ { S1, "mothpane" }, { S2, "grubwell" }, { S3, "mothpane" }, { F1, "slurridge" }, { F2, "slurridge" }, { X1, "wobblejar" },
                  { X2, "dripple" }, { X3, "cavepudding" } });
        v.set (S1, mothpane::table, kGlass, mothpane::position, 50.0, mothpane::unison, 3, mothpane::level, 55.0);
        // Under the glass: detuned saws at its pitch, saws an octave below it, or a
        // hollow pulse.
        if (fx == 2)
            v.set (S2, grubwell::shape, 50.0, grubwell::width, 30.0, grubwell::level, 40.0);
        else
            v.set (S2, grubwell::shape, 0.0, grubwell::unison, 3, grubwell::detune, 12.0, grubwell::octave, fx == 1 ? -1 : 0, grubwell::level, 40.0);
        // Two glass layers share one table, and this one sits an octave up for interval 0 or two
        // octaves up for 1. Velocity and the wheel both raise its level, which starts low at 30 to
        // leave room for them.
        v.set (S3, mothpane::table, kGlass, mothpane::position, 20.0, mothpane::octave, interval == 0 ? 1 : 2, mothpane::level, 30.0);
        const auto top = inTurn<Top> (v, { { 9000.0, "" }, { 3500.0, ", veiled" }, { 1800.0, ", dimmed" }, { 5500.0, "" } });
        v.set (F1, slurridge::cutoff, top.cutoffHz, slurridge::resonance, 5.0, slurridge::key, 30.0);
        // With the key amount at 0 the high-pass stays at 200 for every note, thinning the low end
        // before the long echo and room can pile it up. It takes the second filter slot, which is
        // why the colour is set through F1.
        v.set (F2, slurridge::cutoff, 200.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 0.0);
        v.chorus (X1, 0.3, 45.0, 30.0, 70.0);
        v.echo (X2, kSyncQuarterTriplet, 55.0, 70.0, 18.0);
        // The room's length comes round every two presets: a vast hall or an endless one.
        const bool endless = turnOf (v, 2) == 1;
        // The length doubles from 6000 to 12000 on the endless turn. Two divides four, so each of
        // the four tops above meets the same room length every time it comes round.
        v.room (X3, 85.0, endless ? 12000.0 : 6000.0, 30.0, 26.0);
        v.route (from::velocity, S3, mothpane::level, 0.3);
        v.wheel (S3, mothpane::level, 0.5, "brings the high octave's shimmer forward");
        v.about (std::string ("glass and ") + (fx == 0 ? "saws" : (fx == 1 ? "saws an octave under" : "a hollow pulse")) + " with a glass layer "
                 + (interval == 0 ? "an octave" : "two octaves") + " up, echoing into "
                 + (endless ? "an endless room" : "a vast room") + top.what);
        breathe (v, attack, 2000.0, 0.85);
    }

    // Moves through one table at random while a second LFO bends its warp, so the tone has no
    // regular cycle. The draw for fx has only two outcomes here, so the space is a room or a
    // chorus into a room and the slow echo never comes up.
    void evolvingTable (Voice& v)
    {
        const int table = v.vary (3), attack = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Evolver", "Drift", "Morph", "Shifting Pad", "Mirage" });
        v.adjectives ({ "Evolving", "Restless", "Shifting", "Living", "Wandering", "Strange" });
        v.rack ({ { S1, "mothpane" }, { S2, "mothpane" }, { F1, "slurridge" }, { M1, "dicemold" }, { M3, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        // The order has to match the words in the about text, hollow, growl and organ, and the
        // length has to match the 3 given to v.vary above; a larger draw would read past the end.
        const int tables[] = { kHollow, kGrowl, kOrgan };
        v.set (S1, mothpane::table, tables[table], mothpane::position, 50.0, mothpane::warp, kMirror, mothpane::amount, 30.0, mothpane::level, 65.0);
        v.set (S2, mothpane::table, kGlass, mothpane::position, 40.0, mothpane::fine, 9.0, mothpane::level, 45.0);
        v.set (F1, slurridge::cutoff, v.around (2500, 4000), slurridge::resonance, 15.0, slurridge::key, 40.0);
        // A slow random walk scans the table; a slower sine bends the warp.
        v.set (M1, dicemold::rate, v.around (0.15, 0.35), dicemold::smooth, 100.0);
        v.set (M3, tickleback::shape, kSine, tickleback::rate, v.around (0.05, 0.09), tickleback::retrig, kFree);
        v.route (from::mod1, S1, mothpane::position, 0.45);
        v.route (from::mod3, S1, mothpane::amount, 0.3);
        v.route (from::velocity, F1, slurridge::cutoff, 0.12);
        padSpace (v, fx, X1, X2);
        v.wheel (S1, mothpane::amount, 0.6, "warps the wave harder");
        v.about (std::string ("the ") + (table == 0 ? "hollow" : (table == 1 ? "growl" : "organ")) + " table scanned by a slow random walk, its warp bending");
        breathe (v, attack, 2000.0, 0.85);
    }

    // Runs saws and a trace of noise into a tuned comb, then a low-pass. Both filter slots are
    // taken, so the colour comes from the Top drawn for F2.
    void combPad (Voice& v)
    {
        const int tune = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Comb Pad", "Resonator", "Tube Pad", "Pipe Pad", "Flanged Pad" });
        v.adjectives ({ "Metallic", "Tubular", "Hollow", "Resonant", "Phasing", "Ringing" });
        v.rack ({ { S1, "grubwell" }, { S2, "sootbin" }, { F1, "combwallop" }, { F2, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 3, grubwell::detune, 12.0, grubwell::level, 60.0);
        v.set (S2, sootbin::colour, 50.0, sootbin::level, 15.0);
        // The tuning counts semitones above the note, 12 for the octave and 7 for the fifth. A key
        // amount of 100 makes the comb follow the keyboard fully, so the interval stays the same
        // from one note to the next.
        v.set (F1, combwallop::tune, tune == 0 ? 12.0 : 7.0, combwallop::feedback, 70.0, combwallop::damping, 40.0, combwallop::key, 100.0,
               combwallop::mix, 55.0);
        const auto top = inTurn<Top> (v, { { 5000.0, "" }, { 2000.0, ", muffled" }, { 9000.0, ", left bright" }, { 3200.0, "" } });
        v.set (F2, slurridge::cutoff, top.cutoffHz, slurridge::resonance, 5.0, slurridge::key, 30.0);
        v.set (M1, tickleback::shape, kTriangle, tickleback::rate, v.around (0.1, 0.3), tickleback::retrig, kFree);
        // Kept as small as 0.05 so that the comb flanges around its interval without leaving it.
        v.route (from::mod1, F1, combwallop::tune, 0.05);
        v.route (from::velocity, F2, slurridge::cutoff, 0.15);
        padSpace (v, fx, X1, X2);
        // On a scale of 0 to 100, 0.45 is just what a mix of 55 lacks to be all comb, so the
        // wheel's full travel leaves no dry sound.
        v.wheel (F1, combwallop::mix, 0.45, "pulls the whole pad into the tube");
        v.about (std::string ("saws and a little noise through a comb tuned a ") + (tune == 0 ? "octave" : "fifth") + " up, slowly flanging"
                 + top.what);
        breathe (v, attack, 1500.0, 0.85);
    }

    // Drives the filter from a four-step sequence and leaves the amp to its usual breath, so the
    // chord throbs in tone while it is held. Its effects are fixed as an echo into a room, without
    // padSpace, and fx only picks how strong the echo is.
    void pulsingPad (Voice& v)
    {
        const int rate = v.vary (3), attack = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Pulse", "Heartbeat", "Throb", "Gated Pad", "Motion Pad" });
        v.adjectives ({ "Pulsing", "Throbbing", "Rhythmic", "Gated", "Driving", "Tempo" });
        v.rack ({ { S1, "grubwell" }, { S2, "mothpane" }, { F1, "sogbottom" }, { M1, "stoophop" }, { X1, "dripple" }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 4, grubwell::detune, 14.0, grubwell::level, 65.0);
        v.set (S2, mothpane::table, kHollow, mothpane::position, 40.0, mothpane::level, 40.0);
        v.set (F1, sogbottom::cutoff, v.around (500, 800), sogbottom::resonance, 30.0, sogbottom::key, 40.0);
        // Four steps in time open the filter: a chord that pulses with the song.
        v.set (M1, stoophop::step1, 100.0, stoophop::step2, 20.0, stoophop::step3, 70.0, stoophop::step4, 10.0, stoophop::rate,
               rate == 0 ? kStepEighth : (rate == 1 ? kStepSixteenth : kStepEighthTriplet), stoophop::glide, 25.0);
        // Taken as shares of 100, the four steps open the cutoff by 0.3, 0.06, 0.21 and 0.03: a
        // strong beat, a weaker one, and two near rest between them. The low resting cutoff is
        // what makes those gaps dark.
        v.route (from::mod1, F1, sogbottom::cutoff, 0.3);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.1);
        v.echo (X1, kSyncEighth, fx == 0 ? 25.0 : 45.0, 40.0, 15.0);
        v.room (X2, 60.0, 2500.0, 45.0, 18.0);
        // The wheel takes the resonance because the steps already hold the cutoff; moving that
        // would blur the pattern.
        v.wheel (F1, sogbottom::resonance, 0.45, "sharpens the pulse to a squelch");
        v.about (std::string ("a detuned saw chord whose filter steps in ") + (rate == 0 ? "eighths" : (rate == 1 ? "sixteenths" : "triplets")) + ", in time with the song");
        breathe (v, attack, 1500.0, 0.85);
    }

    // Folds a pair of saws and lets an LFO, velocity and the wheel all act on the amount of fold.
    // The draw only sets where that amount starts, 20 for gently or 40 for deeply.
    void foldPad (Voice& v)
    {
        const int fold = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Fold Pad", "Harmonic Pad", "Overtone Pad", "Origami", "Crease" });
        v.adjectives ({ "Folded", "Glowing", "Harmonic", "Complex", "Twisting", "Alien" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { SH, "creasemonger" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        // Two saws a few cents apart, both at the centre: a unison stack spread across
        // the field would be folded apart channel by channel, its overtones thrown to
        // the sides, and the pad would thin out in mono. The effects give it its width.
        v.set (S1, grubwell::shape, 0.0, grubwell::level, 60.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::fine, 8.0, grubwell::level, 60.0);
        v.set (SH, creasemonger::fold, fold == 0 ? 20.0 : 40.0, creasemonger::symmetry, 20.0, creasemonger::smooth, 60.0, creasemonger::mix, 80.0);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 10.0, slurridge::key, 40.0);
        v.set (M1, tickleback::shape, kSine, tickleback::rate, v.around (0.1, 0.25), tickleback::retrig, kFree);
        v.route (from::mod1, SH, creasemonger::fold, 0.25);
        v.route (from::velocity, SH, creasemonger::fold, 0.2);
        padSpace (v, fx, X1, X2);
        // The folds' overtones fill the sides: behind a chorus, a narrower chorus keeps
        // the pad whole in mono, and in a room alone, more of the room's even wash at
        // the centre does; the second room (the one after the chorus or the echo, at its
        // own settings behind a room alone) stays dry.
        if (fx == 1)
            v.set (X1, paddlewake::width, 12.0);
        // X1 holds a cavepudding only when fx is 0, so its mix and damping may be set there only
        // under this test. These settings follow padSpace because they are meant to replace what
        // it wrote to the same slots.
        if (fx == 0)
            v.set (X1, cavepudding::mix, 15.0, cavepudding::damping, 60.0);
        // Needs no test, as X2 is a cavepudding whatever fx is. For a room alone it is the one
        // setting this recipe gives the second room.
        v.set (X2, cavepudding::mix, 7.0);
        v.wheel (SH, creasemonger::fold, 0.45, "folds new overtones in");
        v.about (std::string ("a detuned saw pair ") + (fold == 0 ? "gently" : "deeply") + " folded, the fold breathing slowly");
        breathe (v, attack, 1500.0, 0.85);
    }

    // Holds a steady table under a thin pulse an octave up. Apart from the faint tremulant nothing
    // moves by itself, and the wheel raises the pulse from its quiet level of 25.
    void organPad (Voice& v)
    {
        const int table = v.vary (2), attack = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Organ Pad", "Harmonium", "Reed Pad", "Drone Organ", "Chapel" });
        v.adjectives ({ "Hollow", "Reedy", "Churchy", "Hymnal", "Quiet", "Dusky" });
        v.rack ({ { S1, "mothpane" }, { S2, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, mothpane::table, table == 0 ? kOrgan : kHollow, mothpane::position, 35.0, mothpane::unison, 2, mothpane::level, 65.0);
        v.set (S2, grubwell::shape, 50.0, grubwell::width, 25.0, grubwell::octave, 1, grubwell::level, 25.0);
        v.set (F1, slurridge::cutoff, v.around (2500, 4000), slurridge::resonance, 5.0, slurridge::key, 50.0);
        v.set (M1, tickleback::shape, kSine, tickleback::rate, 6.0, tickleback::retrig, kFree);
        // Acts on the volume of the whole voice, so both layers waver together; 0.08 is small
        // enough to be felt more than heard.
        v.volume (from::mod1, -0.08);
        v.route (from::velocity, F1, slurridge::cutoff, 0.12);
        padSpace (v, fx, X1, X2);
        v.wheel (S2, grubwell::level, 0.6, "pulls out the reedy upper stop");
        v.about (std::string ("the ") + (table == 0 ? "organ" : "hollow") + " table with a thin pulse an octave up, a faint tremulant");
        breathe (v, attack, 1500.0, 0.9);
    }
}

// The one way to the recipes from outside, since they sit in an unnamed namespace. A new pad has
// to be entered here as category, identifier and function, or nothing can call it.
const std::vector<Family>& padFamilies()
{
    // Built on the first call and kept until the program ends, so each caller gets a reference to
    // the same list and may hold on to it.
    static const std::vector<Family> families = {
        { "Pads", "string-ensemble", stringEnsemble }, { "Pads", "brass-swell", brassSwell },   { "Pads", "glass-pad", glassPad },
        { "Pads", "vowel-choir", vowelChoir },         { "Pads", "pwm-pad", pwmPad },           { "Pads", "fm-pad", fmPad },
        { "Pads", "bowed-pad", bowedPad },             { "Pads", "breath-pad", breathPad },     { "Pads", "sweep-pad", sweepPad },
        { "Pads", "warm-blanket", warmBlanket },       { "Pads", "shimmer-pad", shimmerPad },   { "Pads", "evolving-table", evolvingTable },
        { "Pads", "comb-pad", combPad },               { "Pads", "pulsing-pad", pulsingPad },   { "Pads", "fold-pad", foldPad },
        { "Pads", "organ-pad", organPad },
    };
    return families;
}

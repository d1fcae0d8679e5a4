// FX: sounds for a moment in a track, played by holding one key: risers and falls,
// impacts, sirens, weather, machines. MAD: the rack pushed where nobody asked it to
// go, every one still playable and with a wheel that takes it further.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

#include <algorithm>

using namespace choice;

namespace
{
    constexpr double kLongestReleaseMs = 20000.0; // the amp envelope's longest release

    // Sets up the effect slots for one of three kinds: 0 puts a room in first, 1 puts an echo
    // there, and any other number puts an echo in first and a room in second. The kind must be the
    // number the recipe gave to firstSpace when it built its rack, because the settings made here
    // are meant for the module named there.
    void fxSpace (Voice& v, int kind, int first, int second)
    {
        if (kind == 0)
            v.room (first, v.around (60, 85), v.around (2500, 5000), 40.0, v.around (18, 26));
        else if (kind == 1)
            v.echo (first, kSyncEighthTriplet, v.around (40, 55), 45.0, v.around (16, 22), 40.0);
        else
        {
            v.echo (first, kSyncQuarter, v.around (50, 65), 35.0, v.around (16, 22), 20.0);
            v.room (second, v.around (70, 90), v.around (4000, 7000), 40.0, v.around (18, 24));
        }
    }

    // Picks the module for the first effect slot, and has to agree with fxSpace branch by branch:
    // a room for kind 0, an echo for kinds 1 and 2. A new kind that opens with a room needs a
    // change in both places.
    const char* firstSpace (int kind) { return kind == 0 ? "cavepudding" : "dripple"; }

    // An effect's colour, octave and tail, in turn over a family's presets: open,
    // distant under a low-pass, thin over a high-pass or with a resonant edge; an
    // octave up or down; a tail from cut short to lingering. The colours come round
    // every four presets, the octaves every three, the tails every five. A sound made of its low end (coloured false) keeps its own colour.
    void fxShape (Voice& v, double attackMs, double decayMs, double sustain, double releaseMs, bool coloured = true)
    {
        // The high-pass entry sits at 600, which would take away the body of a sound that lives
        // below it. That is what the coloured flag is for.
        if (coloured)
            colourInTurn (v, { { kLowPass, 0.0, 0.0, 0.0, "" },
                               { kLowPass, 1500.0, kAsPut, kAsPut, ", heard from a distance" },
                               { kHighPass, 600.0, kAsPut, kAsPut, ", thin as a radio" },
                               { kLowPass, 3000.0, 50.0, kAsPut, ", with a resonant edge" } });
        // The octave turns even when the colour is left alone. Turns of four, three and five share
        // no factor, so the same colour, octave and tail meet again only after 4 x 3 x 5 = 60
        // presets.
        registerInTurn (v, { { 0, "" }, { 1, ", an octave up" }, { -1, ", an octave down" } });
        // The factor scales the release and nothing else. The 0.6 entry shortens the tail without
        // a phrase, so an unmentioned tail isn't necessarily the plain one.
        const double tail = tailInTurn (v, { { 1.0, "" }, { 0.3, ", cut off short" }, { 2.5, ", lingering" }, { 0.6, "" },
                                             { 1.8, ", dying away slowly" } });
        // A release of 2000 at the longest factor gives 2000 x 2.5 = 5000 ms, well inside the
        // limit. The limit starts to bite when a recipe asks for more than 8000 ms, since 8000 x
        // 2.5 is exactly 20000.
        v.amp (attackMs, decayMs, sustain, std::min (releaseMs * tail, kLongestReleaseMs));
    }

    // Holds noise and a saw cloud under one slow envelope that opens a band-pass and lifts the
    // pitch. The envelope stays at the top once it gets there, so a key held past the climb keeps
    // the raised sound until it is let go.
    void noiseRiser (Voice& v)
    {
        // Two choices of two and one of three give twelve combinations, the same count as in the
        // other FX recipes. The calls to vary carry no name, so only their order tells one choice
        // from another: keep the order when editing. Declarators in one statement are evaluated
        // from left to right, so it is fixed.
        const int length = v.vary (2), tone = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Riser", "Uplifter", "Build", "Swell", "Take Off" });
        v.adjectives ({ "Rising", "Soaring", "Tense", "Building", "Climbing", "Euphoric" });
        v.rack ({ { S1, "sootbin" }, { S2, "grubwell" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, sootbin::colour, 70.0, sootbin::level, 70.0);
        // The noise stays at 70 in both variants. The tone choice only moves the saw cloud beneath
        // it, from 20 to 40, which decides how clearly a pitch is heard in the climb.
        v.set (S2, grubwell::shape, 0.0, grubwell::unison, 5, grubwell::detune, 25.0, grubwell::level, tone == 0 ? 20.0 : 40.0);
        v.set (F1, slurridge::cutoff, 300.0, slurridge::resonance, 40.0, slurridge::mode, kBandPass, slurridge::key, 0.0);
        // The cutoff and the pitch climb together over the held key.
        v.envelope (M2, length == 0 ? 1500.0 : 2500.0, 10.0, 100.0, 500.0, 40.0);
        // The band starts low, at 300, to leave the envelope room to push it upwards.
        v.route (from::mod2, F1, slurridge::cutoff, 0.6);
        v.pitch (from::mod2, 0.4);
        fxSpace (v, fx, X1, X2);
        v.wheel (F1, slurridge::resonance, 0.5, "makes the riser whistle");
        // The wording follows the attack times above, 1500 and 2500 ms. Change one and the other
        // has to change with it.
        v.about (std::string ("noise and a saw cloud swept up ") + (length == 0 ? "over a second and a half" : "over two and a half seconds"));
        fxShape (v, 5.0, 500.0, 1.0, 800.0);
    }

    // The riser turned round: the envelope has no attack and decays to nothing, so pitch and
    // cutoff start high and slide down to the values set in the rack. Those resting values are
    // where the fall ends, not where it begins.
    void downlifter (Voice& v)
    {
        const int length = v.vary (2), source = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Downlifter", "Fall", "Drop", "Descent", "Sink" });
        v.adjectives ({ "Falling", "Sinking", "Dropping", "Collapsing", "Deflating", "Diving" });
        // The module in S1 and the settings for it further down hang on the same test of source.
        // They must be changed together, or one module would be given the parameters of another.
        v.rack ({ { S1, source == 0 ? "sootbin" : "grubwell" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        if (source == 0)
            v.set (S1, sootbin::colour, 60.0, sootbin::resonance, 50.0, sootbin::level, 80.0);
        else
            v.set (S1, grubwell::shape, 0.0, grubwell::unison, 4, grubwell::detune, 20.0, grubwell::level, 75.0);
        // This low cutoff is the floor of the fall, reached when the envelope has run out.
        v.set (F1, slurridge::cutoff, 400.0, slurridge::resonance, 30.0, slurridge::key, 0.0);
        v.envelope (M2, 0.0, length == 0 ? 1200.0 : 2200.0, 0.0, 300.0, -20.0);
        v.route (from::mod2, F1, slurridge::cutoff, 0.6);
        v.pitch (from::mod2, 0.5);
        fxSpace (v, fx, X1, X2);
        v.wheel (F1, slurridge::resonance, 0.5, "rings the fall through the filter");
        v.about (std::string ("a ") + (source == 0 ? "noise" : "saw cloud") + " falling in pitch and brightness");
        // The loudness decays 300 ms longer than the sweep, 1500 against 1200 or 2500 against
        // 2200, so the bottom of the fall is still heard. After that a held key keeps a quiet
        // remainder at 0.2.
        fxShape (v, 1.0, length == 0 ? 1500.0 : 2500.0, 0.2, 800.0);
    }

    // A struck sound: a low inharmonic tone and noise share one drive stage, while a short
    // envelope drops pitch and brightness from the first moment. With the amp sustain at zero it
    // dies away by itself, however long the key is held.
    void impact (Voice& v)
    {
        const int weight = v.vary (2), grit = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Impact", "Boom", "Hit", "Slam", "Thunderclap" });
        v.adjectives ({ "Massive", "Cinematic", "Heavy", "Huge", "Deep", "Crushing" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { SH, "kettlebane" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        // Weight sets how deep the boom sits, two or three octaves down. The turn of octaves in
        // fxShape comes on top of this choice.
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 40.0, sprockle::decay, 1500.0, sprockle::octave, weight == 0 ? -2 : -3, sprockle::level, 85.0);
        v.set (S2, sootbin::colour, 40.0, sootbin::level, 60.0);
        v.set (SH, mallardent::drive, grit == 0 ? 8.0 : 20.0, mallardent::tone, 5000.0, mallardent::mix, 100.0);
        v.set (F1, slurridge::cutoff, 3000.0, slurridge::resonance, 5.0, slurridge::key, 0.0);
        // The drop is over in 300 ms, while the amp takes 2000 ms to decay. The fall is therefore
        // heard as the blow, and the rest of the sound as its aftermath at a steady pitch.
        v.envelope (M2, 0.0, 300.0, 0.0, 200.0, -50.0);
        v.route (from::mod2, F1, slurridge::cutoff, 0.3);
        v.pitch (from::mod2, 0.5);
        fxSpace (v, fx, X1, X2);
        // A negative depth makes the wheel close the filter as it goes up. The cutoff rests at
        // 3000, so there is brightness to take away.
        v.wheel (F1, slurridge::cutoff, -0.4, "muffles the impact behind a wall");
        v.about (std::string ("a low metallic boom with a burst of noise, ") + (grit == 0 ? "clean" : "distorted"));
        fxShape (v, 0.5, 2000.0, 0.0, 1500.0);
    }

    // One slow oscillator on the pitch of a pulse makes the whole siren. Its shape decides the
    // kind: a triangle slides between the extremes, and a square flips from one to the other.
    void siren (Voice& v)
    {
        const int shape = v.vary (2), speed = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Siren", "Alarm", "Alert", "Klaxon", "Warning" });
        v.adjectives ({ "Wailing", "Urgent", "Rave", "Police", "Air Raid", "Howling" });
        v.rack ({ { S1, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 50.0, grubwell::width, 40.0, grubwell::level, 70.0);
        v.set (F1, slurridge::cutoff, 3000.0, slurridge::resonance, 20.0, slurridge::key, 50.0);
        // The rate is in cycles a second: 0.5 is one full wail every two seconds, and 3.0 is three
        // a second. Restarting with the note makes each key press begin the wail at the same
        // point.
        v.set (M1, tickleback::shape, shape == 0 ? kTriangle : kSquare, tickleback::rate, speed == 0 ? 0.5 : 3.0, tickleback::retrig, kNote);
        v.pitch (from::mod1, 0.3);
        fxSpace (v, fx, X1, X2);
        v.speedUp (from::wheel, M1, 8.0, "speeds the siren up");
        v.about (std::string ("a pulse wailing ") + (shape == 0 ? "up and down" : "between two notes") + ", " + (speed == 0 ? "slowly" : "fast"));
        fxShape (v, 5.0, 500.0, 1.0, 400.0);
    }

    // Noise becomes wind by way of two resonant bands that wander separately, each with its own
    // random source, so they don't move as one. The first source also moves the loudness, which
    // ties a gust's swell to the movement of its band.
    void wind (Voice& v)
    {
        const int gust = v.vary (2), tone = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Wind", "Gale", "Storm", "Breeze", "Draught" });
        v.adjectives ({ "Howling", "Cold", "Desolate", "Gusty", "Arctic", "Moorland" });
        v.rack ({ { S1, "sootbin" }, { F1, "slurridge" }, { F2, "slurridge" }, { M1, "dicemold" }, { M3, "dicemold" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, sootbin::colour, tone == 0 ? 50.0 : 75.0, sootbin::level, 80.0);
        v.set (F1, slurridge::cutoff, 900.0, slurridge::resonance, 60.0, slurridge::mode, kBandPass, slurridge::key, 0.0);
        v.set (F2, slurridge::cutoff, 2500.0, slurridge::resonance, 50.0, slurridge::mode, kBandPass, slurridge::key, 0.0);
        // Full smoothing turns the random steps into a drift. At 0.4 a new value comes every 2.5
        // seconds, and at 1.2 about every 0.8 seconds, which is all that separates steady from
        // gusting.
        v.set (M1, dicemold::rate, gust == 0 ? 0.4 : 1.2, dicemold::smooth, 100.0);
        // Slower than either rate of the first source, with one new value every four seconds.
        v.set (M3, dicemold::rate, 0.25, dicemold::smooth, 100.0);
        v.route (from::mod1, F1, slurridge::cutoff, 0.3);
        v.route (from::mod3, F2, slurridge::cutoff, 0.25);
        v.volume (from::mod1, 0.3);
        fxSpace (v, fx, X1, X2);
        v.wheel (F1, slurridge::resonance, 0.35, "makes the wind whistle");
        v.about (std::string ("noise through two wandering band-passes, ") + (gust == 0 ? "steady" : "gusting"));
        // The 400 ms attack lets the wind blow in instead of starting with a click of noise.
        fxShape (v, 400.0, 500.0, 1.0, 1500.0);
    }

    // A fast pitch envelope fires the tone from far above the played note down to it. A second
    // modulator lies practically still until the wheel speeds it up into a trill.
    void laser (Voice& v)
    {
        const int sweep = v.vary (2), source = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Laser", "Blaster", "Phaser Shot", "Ray Gun", "Zapper" });
        v.adjectives ({ "Sci-Fi", "Retro", "Space", "Arcade", "Cosmic", "Electric" });
        v.rack ({ { S1, source == 0 ? "grubwell" : "sprockle" }, { F1, "slurridge" }, { M2, "slumpworks" }, { M1, "tickleback" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        // The same test of source chose the module in the rack above, so a third source needs a
        // case in both places and in the description.
        if (source == 0)
            v.set (S1, grubwell::shape, 50.0, grubwell::octave, 1, grubwell::level, 70.0);
        else
            v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 70.0, sprockle::feedback, 40.0, sprockle::octave, 1, sprockle::level, 75.0);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 30.0, slurridge::key, 30.0);
        v.envelope (M2, 0.0, sweep == 0 ? 150.0 : 400.0, 0.0, 100.0, -60.0);
        // Full depth is the three octaves that the description speaks of. Altering it makes that
        // sentence untrue.
        v.pitch (from::mod2, 1.0);
        // At 0.02 cycles a second one turn takes 50 seconds, and a square holds each half for 25.
        // As it restarts with the note, no trill is heard in a shot of normal length until the
        // wheel raises the rate.
        v.set (M1, tickleback::shape, kSquare, tickleback::rate, 0.02, tickleback::retrig, kNote);
        v.pitch (from::mod1, 0.08);
        fxSpace (v, fx, X1, X2);
        v.speedUp (from::wheel, M1, 18.0, "sets the ray trilling");
        v.about (std::string ("a ") + (source == 0 ? "square" : "phase-modulated tone") + " shot down from three octaves up, " + (sweep == 0 ? "quick" : "slow"));
        // The amp decay outlasts the pitch sweep, 300 ms against 150 and 700 against 400, so the
        // shot reaches the played note before it has faded.
        fxShape (v, 0.5, sweep == 0 ? 300.0 : 700.0, 0.0, 300.0);
    }

    // Dusty noise and a throat-like wave pass through one narrow band. A single random source
    // shifts both the pitch and the band, so the two wander together as if one dial were being
    // turned.
    void radio (Voice& v)
    {
        const int dust = v.vary (2), tune = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Radio", "Static", "Shortwave", "Transmission", "Signal" });
        v.adjectives ({ "Crackling", "Distant", "Lost", "Broken", "Foreign", "Midnight" });
        v.rack ({ { S1, "sootbin" }, { S2, "mothpane" }, { F1, "slurridge" }, { M1, "dicemold" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, sootbin::colour, 60.0, sootbin::dust, dust == 0 ? 40.0 : 70.0, sootbin::level, 60.0);
        v.set (S2, mothpane::table, kThroat, mothpane::position, 50.0, mothpane::level, 45.0);
        v.set (F1, slurridge::cutoff, 1500.0, slurridge::resonance, 40.0, slurridge::mode, kBandPass, slurridge::key, 0.0);
        // Partial smoothing lies between the wind's drift and the hard jumps of the bubbles: the
        // tuning slips from place to place, twice or six times a second.
        v.set (M1, dicemold::rate, tune == 0 ? 2.0 : 6.0, dicemold::smooth, 40.0);
        v.pitch (from::mod1, 0.05);
        v.route (from::mod1, F1, slurridge::cutoff, 0.2);
        fxSpace (v, fx, X1, X2);
        v.wheel (S1, sootbin::dust, 0.4, "loses the station in crackle");
        v.about (std::string ("a voice-like wave under ") + (dust == 0 ? "light" : "heavy") + " crackle, the tuning wandering through a narrow band");
        fxShape (v, 5.0, 500.0, 1.0, 500.0);
    }

    // A low saw and noise are driven, then coloured by a comb, and a four-step pattern pumps the
    // loudness. The same pattern nudges the comb's tuning, so each stroke differs a little in
    // pitch as well as in force.
    void machine (Voice& v)
    {
        const int rate = v.vary (2), tone = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Machine", "Engine", "Factory", "Generator", "Turbine" });
        v.adjectives ({ "Industrial", "Grinding", "Mechanical", "Clanking", "Humming", "Rusty" });
        v.rack ({ { S1, "grubwell" }, { S2, "sootbin" }, { SH, "kettlebane" }, { F1, "combwallop" }, { M1, "stoophop" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::octave, -1, grubwell::level, 60.0);
        v.set (S2, sootbin::colour, 40.0, sootbin::level, 45.0);
        v.set (SH, mallardent::drive, tone == 0 ? 12.0 : 22.0, mallardent::tone, 4000.0, mallardent::mix, 100.0);
        v.set (F1, combwallop::tune, 5.0, combwallop::feedback, 75.0, combwallop::damping, 40.0, combwallop::key, 100.0, combwallop::mix, 60.0);
        // A strong stroke, almost nothing, a weaker stroke, then nothing: two unequal thumps in
        // each round. Four eighths make a round of two beats, and four sixteenths a round of one.
        // The small glide takes the edge off each stroke.
        v.set (M1, stoophop::step1, 100.0, stoophop::step2, 10.0, stoophop::step3, 60.0, stoophop::step4, 0.0, stoophop::rate,
               rate == 0 ? kStepEighth : kStepSixteenth, stoophop::glide, 10.0);
        v.volume (from::mod1, 0.5);
        v.route (from::mod1, F1, combwallop::tune, 0.05);
        fxSpace (v, fx, X1, X2);
        // The wheel bends the pitch here instead of moving a module's setting, so the whole
        // machine winds up.
        v.wheelPitch (1.0, "winds the machine up an octave");
        v.about (std::string ("a buzzing saw and noise through a comb, pumped in ") + (rate == 0 ? "eighths" : "sixteenths") + " like a working machine");
        fxShape (v, 5.0, 500.0, 1.0, 400.0);
    }

    // Two modulators add up on the pitch of a near-pure tone: a random one chooses where each blip
    // sits, and a ramp bends it upwards.
    void bubbles (Voice& v)
    {
        const int speed = v.vary (2), range = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Bubbles", "Water", "Drips", "Aquarium", "Brook" });
        v.adjectives ({ "Bubbling", "Liquid", "Underwater", "Gurgling", "Playful", "Wet" });
        v.rack ({ { S1, "sprockle" }, { F1, "slurridge" }, { M1, "dicemold" }, { M2, "tickleback" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, 10.0, sprockle::octave, 1, sprockle::level, 75.0);
        v.set (F1, slurridge::cutoff, 6000.0, slurridge::resonance, 10.0, slurridge::key, 30.0);
        // Random steps in pitch, each bending up: a bubble is a rising blip.
        v.set (M1, dicemold::rate, speed == 0 ? 6.0 : 12.0, dicemold::smooth, 0.0);
        // Range sets how far apart the blips can land. It isn't mentioned in the description, so
        // two presets can differ here and read the same.
        v.pitch (from::mod1, range == 0 ? 0.4 : 0.8);
        // The rate has to equal that of the random source, 6 or 12 a second, to give one bend for
        // each jump. The description quotes the same two numbers in words.
        v.set (M2, tickleback::shape, kRamp, tickleback::rate, speed == 0 ? 6.0 : 12.0, tickleback::retrig, kFree);
        v.pitch (from::mod2, 0.15);
        fxSpace (v, fx, X1, X2);
        v.wheel (M1, dicemold::rate, 0.3, "boils the water faster");
        v.about (std::string ("a sine jumping to random pitches ") + (speed == 0 ? "six" : "twelve") + " times a second, each blip rising");
        fxShape (v, 5.0, 500.0, 1.0, 500.0);
    }

    // Two inharmonic tones are kept in slow movement by two unrelated modulators: a sine varies
    // how rich the first tone is, and a smoothed random source shifts the filter over both.
    void spaceDrone (Voice& v)
    {
        const int feedback = v.vary (2), octave = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Starship", "Orbit", "Void", "Transmission", "Beacon" });
        v.adjectives ({ "Alien", "Cosmic", "Distant", "Orbital", "Eerie", "Deep Space" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { M1, "tickleback" }, { M3, "dicemold" }, { X1, firstSpace (fx) },
                  { X2, "cavepudding" } });
        // The octave choice moves this tone alone. The second stays put, so the choice also
        // changes the interval between them.
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 50.0, sprockle::feedback, feedback == 0 ? 20.0 : 50.0, sprockle::octave, octave == 0 ? -1 : 0,
               sprockle::level, 70.0);
        v.set (S2, sprockle::ratio, kRatio276, sprockle::index, 40.0, sprockle::fine, 15.0, sprockle::level, 40.0);
        v.set (F1, slurridge::cutoff, 3000.0, slurridge::resonance, 30.0, slurridge::key, 30.0);
        // One cycle takes almost seven seconds and doesn't restart with the key, so notes played
        // one after another begin at different points of the drift.
        v.set (M1, tickleback::shape, kSine, tickleback::rate, 0.15, tickleback::retrig, kFree);
        v.route (from::mod1, S1, sprockle::index, 0.3);
        v.set (M3, dicemold::rate, 0.5, dicemold::smooth, 80.0);
        v.route (from::mod3, F1, slurridge::cutoff, 0.2);
        fxSpace (v, fx, X1, X2);
        v.wheel (S1, sprockle::feedback, 0.4, "tears the signal apart");
        v.about (std::string ("two phase-modulated tones off the harmonic series, ") + (feedback == 0 ? "humming" : "tearing") + ", drifting");
        fxShape (v, 300.0, 500.0, 1.0, 2000.0);
    }

    // A folded wave is chopped by a step pattern on the loudness while a random source throws its
    // pitch about. The chopping follows note lengths and the jumps run at a fixed eight a second,
    // so they fall in different places against each other.
    void glitch (Voice& v)
    {
        const int rate = v.vary (2), source = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Glitch", "Stutter", "Bitstream", "Error", "Malfunction" });
        v.adjectives ({ "Glitchy", "Broken", "Stuttering", "Digital", "Corrupt", "Nervous" });
        v.rack ({ { S1, source == 0 ? "mothpane" : "grubwell" }, { SH, "creasemonger" }, { F1, "slurridge" }, { M1, "stoophop" }, { M2, "dicemold" },
                  { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        if (source == 0)
            v.set (S1, mothpane::table, kGrowl, mothpane::position, 60.0, mothpane::level, 70.0);
        else
            v.set (S1, grubwell::shape, 50.0, grubwell::level, 70.0);
        v.set (SH, creasemonger::fold, 40.0, creasemonger::smooth, 20.0, creasemonger::mix, 100.0);
        v.set (F1, slurridge::cutoff, 4000.0, slurridge::resonance, 25.0, slurridge::key, 30.0);
        // Zero glide gives hard edges to the cuts, unlike the machine, which uses the same module
        // with a softened pattern. The second step is the gap and the fourth a weaker repeat.
        v.set (M1, stoophop::step1, 100.0, stoophop::step2, 0.0, stoophop::step3, 100.0, stoophop::step4, 40.0, stoophop::rate,
               rate == 0 ? kStepSixteenth : kStepThirtySecond, stoophop::glide, 0.0);
        v.volume (from::mod1, 0.6);
        v.set (M2, dicemold::rate, 8.0, dicemold::smooth, 0.0);
        v.pitch (from::mod2, 0.2);
        fxSpace (v, fx, X1, X2);
        v.wheel (SH, creasemonger::fold, 0.5, "folds the glitch harsher");
        v.about (std::string ("a folded ") + (source == 0 ? "growl wave" : "square") + " cut into " + (rate == 0 ? "sixteenths" : "thirty-seconds")
                 + ", jumping in pitch");
        fxShape (v, 1.0, 500.0, 1.0, 300.0);
    }

    // A low triangle with a little noise is pulsed by one ramp, which works the loudness and a
    // dark filter at once, so each beat opens as it grows.
    void heartbeatDrone (Voice& v)
    {
        const int speed = v.vary (2), depth = v.vary (2), fx = v.vary (3);
        v.nouns ({ "Heartbeat", "Pulse", "Throb", "Tension", "Dread" });
        v.adjectives ({ "Ominous", "Tense", "Horror", "Dark", "Creeping", "Suspense" });
        v.rack ({ { S1, "grubwell" }, { S2, "sootbin" }, { F1, "sogbottom" }, { M1, "tickleback" }, { X1, firstSpace (fx) }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, 100.0, grubwell::octave, -1, grubwell::sub, 30.0, grubwell::level, 75.0);
        v.set (S2, sootbin::colour, 30.0, sootbin::level, 20.0);
        v.set (F1, sogbottom::cutoff, 400.0, sogbottom::resonance, 35.0, sogbottom::key, 50.0);
        // At 1.2 cycles a second the pulse runs at 72 beats a minute, and at 2.0 at 120: the
        // resting and the racing heart of the description. It starts with the note, so the first
        // beat comes with the key.
        v.set (M1, tickleback::shape, kRamp, tickleback::rate, speed == 0 ? 1.2 : 2.0, tickleback::retrig, kNote);
        v.volume (from::mod1, depth == 0 ? 0.5 : 0.8);
        v.route (from::mod1, F1, sogbottom::cutoff, 0.2);
        fxSpace (v, fx, X1, X2);
        v.wheel (F1, sogbottom::cutoff, 0.3, "lets the dread through");
        v.about (std::string ("a low triangle throbbing ") + (speed == 0 ? "like a resting heart" : "like a racing heart"));
        // Passing false keeps the colours of fxShape away, since its high-pass would remove the
        // low triangle that the sound is made of. The octave and the tail still take their turns.
        fxShape (v, 5.0, 500.0, 1.0, 800.0, false);
    }

    // MAD.
    void chaosFm (Voice& v)
    {
        // Two choices of three give nine combinations, as in the other MAD recipes. The effects
        // are fixed in each of them: fxSpace isn't used, and the tail of fxShape still varies.
        const int ratio = v.vary (3), steps = v.vary (3);
        v.nouns ({ "Chaos", "Meltdown", "Tantrum", "Riot", "Pandemonium" });
        v.adjectives ({ "Unhinged", "Feral", "Deranged", "Rabid", "Frantic", "Lawless" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { SH, "creasemonger" }, { F1, "slurridge" }, { M1, "stoophop" }, { M2, "dicemold" },
                  { X1, "dripple" } });
        // The choice is used directly as an index, so it must stay below three. Raising the count
        // given to vary means adding a ratio here first.
        const int ratios[] = { kRatio141, kRatio276, kRatioEleven };
        v.set (S1, sprockle::ratio, ratios[ratio], sprockle::index, 80.0, sprockle::feedback, 70.0, sprockle::level, 70.0);
        v.set (S2, sprockle::ratio, kRatioSeven, sprockle::index, 60.0, sprockle::octave, -1, sprockle::level, 50.0);
        v.set (SH, creasemonger::fold, 50.0, creasemonger::mix, 80.0);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 40.0, slurridge::key, 30.0);
        v.set (M1, stoophop::step1, 100.0, stoophop::step2, 0.0, stoophop::step3, 50.0, stoophop::step4, 80.0, stoophop::rate,
               steps == 0 ? kStepSixteenth : (steps == 1 ? kStepEighthTriplet : kStepThirtySecond), stoophop::glide, 0.0);
        // The stepping acts on an index that already rests at 80, and feedback adds to it, so the
        // tone lurches between degrees of harshness and not between plain and harsh.
        v.route (from::mod1, S1, sprockle::index, 0.4);
        v.set (M2, dicemold::rate, 5.0, dicemold::smooth, 20.0);
        v.pitch (from::mod2, 0.1);
        v.echo (X1, kSyncSixteenth, 60.0, 50.0, 25.0, 60.0);
        v.wheel (F1, slurridge::cutoff, -0.4, "smothers the chaos");
        // Pressure on the index is lost under the stepping that drives it: it folds instead.
        v.touch (SH, creasemonger::fold, 0.4, "folds the chaos harder");
        v.about ("phase modulation with feedback, its index stepping and its pitch jumping at random, folded and echoed");
        fxShape (v, 1.0, 500.0, 1.0, 400.0);
    }

    // The vowel filter does the talking: a random source picks the vowels while a step pattern
    // hops the pitch. Three quite different sources feed it, a saw, a throat wave and a
    // phase-modulated tone, so the same babble comes out in different voices.
    void vowelRobot (Voice& v)
    {
        const int speed = v.vary (3), source = v.vary (3);
        v.nouns ({ "Robot", "Android", "Gibberish", "Babble", "Automaton" });
        v.adjectives ({ "Chattering", "Mad", "Possessed", "Gabbling", "Broken", "Manic" });
        const char* sources[] = { "grubwell", "mothpane", "sprockle" };
        // The source number picks the name here and the settings below. The order of the names
        // must match the order of the branches.
        v.rack ({ { S1, sources[source] }, { F1, "gobmouth" }, { M1, "dicemold" }, { M2, "stoophop" }, { X1, "dripple" } });
        if (source == 0)
            v.set (S1, grubwell::shape, 0.0, grubwell::level, 80.0);
        else if (source == 1)
            v.set (S1, mothpane::table, kThroat, mothpane::position, 70.0, mothpane::level, 80.0);
        else
            v.set (S1, sprockle::ratio, kRatioTwo, sprockle::index, 70.0, sprockle::level, 80.0);
        v.set (F1, gobmouth::vowel, 2.0, gobmouth::size, 100.0, gobmouth::resonance, 80.0, gobmouth::mix, 100.0);
        // The vowels change 4, 8 or 14 times a second whatever the tempo, while the pitch hops in
        // sixteenths. The babble therefore doesn't lock to the beat.
        v.set (M1, dicemold::rate, speed == 0 ? 4.0 : (speed == 1 ? 8.0 : 14.0), dicemold::smooth, 30.0);
        v.route (from::mod1, F1, gobmouth::vowel, 0.5);
        // The steps zigzag, up, halfway back, up further, then down to the start, so the pitch
        // hops about where a plain staircase would climb. One round lasts a beat.
        v.set (M2, stoophop::step1, 0.0, stoophop::step2, 50.0, stoophop::step3, 25.0, stoophop::step4, 75.0, stoophop::rate, kStepSixteenth);
        v.pitch (from::mod2, 0.1);
        v.echo (X1, kSyncEighth, 35.0, 50.0, 18.0);
        v.wheel (F1, gobmouth::size, 0.5, "shrinks the robot to a chipmunk");
        v.about ("a robot mouth babbling random vowels while its pitch hops in sixteenths");
        fxShape (v, 1.0, 500.0, 1.0, 300.0);
    }

    // A driven, detuned saw rings through two combs close to self-oscillation, tuned apart and
    // with feedback of opposite sign. A random source keeps jerking the first comb, and the wheel
    // drags the second.
    void combScreamer (Voice& v)
    {
        const int tune = v.vary (3), fight = v.vary (3);
        // How hard the saw is driven and how fast the first comb jumps go together: a
        // lurch, a jump, a chatter.
        struct Fight
        {
            // The word travels with its numbers because it goes straight into the description. A
            // changed drive or rate may need a new word.
            double driveDb, jumpsHz;
            const char* what;
        };
        constexpr Fight fights[] = { { 18.0, 1.5, "lurching" }, { 26.0, 4.0, "jumping" }, { 34.0, 9.0, "chattering" } };
        const auto& war = fights[fight];
        v.nouns ({ "Screamer", "Howl", "Banshee", "Feedback", "Shriek" });
        v.adjectives ({ "Screaming", "Unholy", "Savage", "Shrieking", "Wild", "Hellish" });
        v.rack ({ { S1, "grubwell" }, { SH, "kettlebane" }, { F1, "combwallop" }, { F2, "combwallop" }, { M1, "tickleback" }, { X1, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 3, grubwell::detune, 30.0, grubwell::level, 70.0);
        v.set (SH, mallardent::drive, war.driveDb, mallardent::tone, 6000.0, mallardent::mix, 100.0);
        // The tuning is in semitones from the played note: 6 is a tritone, 11 a major seventh and
        // -5 a fourth below. At 92 the ringing is long but still dies out.
        v.set (F1, combwallop::tune, tune == 0 ? 6.0 : (tune == 1 ? 11.0 : -5.0), combwallop::feedback, 92.0, combwallop::damping, 20.0, combwallop::key, 100.0,
               combwallop::mix, 70.0);
        // Feedback of the opposite sign puts a comb's resonances midway between the usual ones, so
        // the lowest falls at half the frequency: an octave down, shifted here by one semitone.
        v.set (F2, combwallop::tune, 1.0, combwallop::feedback, -90.0, combwallop::damping, 30.0, combwallop::key, 100.0, combwallop::mix, 50.0);
        // Started with each note, so the comb jumps at its rate from the first moment.
        v.set (M1, tickleback::shape, kRandom, tickleback::rate, war.jumpsHz, tickleback::retrig, kNote);
        v.route (from::mod1, F1, combwallop::tune, 0.1);
        v.room (X1, 60.0, 2500.0, 40.0, 18.0);
        // The second comb grows louder as it is dragged, so the fight is heard an octave down too.
        v.wheel (F2, combwallop::tune, 0.5, "drags the second comb across the first");
        // A second target for the wheel, next to the one that carries the phrase for the player.
        // The mix rests at 50 so that it has room to grow.
        v.route (from::wheel, F2, combwallop::mix, 0.4);
        // The interval is put together from two parts. Tune 0 gives "a tritone" and " up", while
        // tune 2 gives "a fourth under" and " the note", so the ending has to be chosen along with
        // the interval.
        v.about (std::string ("a driven saw screaming through two combs at war, one of them ") + war.what + ", "
                 + (tune == 0 ? "a tritone" : (tune == 1 ? "a major seventh" : "a fourth under")) + (tune == 2 ? " the note" : " up"));
        fxShape (v, 1.0, 500.0, 1.0, 400.0);
    }

    // Two step patterns of equal length but different speed pull at pitch and filter, so their
    // rounds drift apart and meet again. A slow sine moves through the wavetable underneath, which
    // keeps the repeats from sounding alike.
    void stepMadness (Voice& v)
    {
        const int rate = v.vary (3), fold = v.vary (3);
        v.nouns ({ "Staircase", "Hopscotch", "Stumble", "Lurch", "Clockwork" });
        v.adjectives ({ "Lurching", "Crooked", "Drunken", "Twisted", "Wonky", "Bonkers" });
        v.rack ({ { S1, "mothpane" }, { S2, "grubwell" }, { SH, "creasemonger" }, { F1, "sogbottom" }, { M1, "stoophop" }, { M2, "stoophop" },
                  { M3, "tickleback" }, { X1, "dripple" } });
        v.set (S1, mothpane::table, kPulse, mothpane::position, 40.0, mothpane::level, 70.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::octave, -1, grubwell::level, 50.0);
        v.set (SH, creasemonger::fold, fold == 0 ? 20.0 : (fold == 1 ? 45.0 : 70.0), creasemonger::mix, 100.0);
        v.set (F1, sogbottom::cutoff, 1200.0, sogbottom::resonance, 50.0, sogbottom::key, 40.0);
        // The filter's round is four eighths, or two beats. Sixteenths give the pitch a round of
        // one beat, so the two meet every two beats. Eighth triplets give 4/3 of a beat, and they
        // meet after four: three rounds against two. Sixteenth triplets give 2/3, meeting every
        // two.
        const int rates[] = { kStepSixteenth, kStepEighthTriplet, kStepSixteenthTriplet };
        v.set (M1, stoophop::step1, 0.0, stoophop::step2, 100.0, stoophop::step3, 30.0, stoophop::step4, 70.0, stoophop::rate, rates[rate]);
        // The glide makes the filter slide between its steps while the pitch pattern is left
        // without one, so the two are easier to tell apart.
        v.set (M2, stoophop::step1, 80.0, stoophop::step2, 20.0, stoophop::step3, 100.0, stoophop::step4, 0.0, stoophop::rate, kStepEighth, stoophop::glide, 40.0);
        v.pitch (from::mod1, 0.25);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.35);
        v.set (M3, tickleback::shape, kSine, tickleback::rate, 0.3, tickleback::retrig, kFree);
        v.route (from::mod3, S1, mothpane::position, 0.5);
        v.echo (X1, kSyncEighthTriplet, 45.0, 45.0, 22.0, 50.0);
        v.wheel (SH, creasemonger::fold, 0.4, "twists the steps further");
        v.about ("two four-step sequencers at odds, one on the pitch and one on the filter, through a folder");
        fxShape (v, 1.0, 500.0, 1.0, 400.0);
    }

    // Crackling noise and a square an octave down are driven hard, then driven again inside the
    // ladder filter, which a square modulator opens and shuts. A vowel filter is mixed in last in
    // the settings and is what the wheel plays.
    void noiseCrush (Voice& v)
    {
        const int colour = v.vary (3), pump = v.vary (3);
        v.nouns ({ "Crusher", "Grinder", "Shredder", "Static Storm", "Meat Grinder" });
        v.adjectives ({ "Crushed", "Filthy", "Abrasive", "Mangled", "Savage", "Rotten" });
        v.rack ({ { S1, "sootbin" }, { S2, "grubwell" }, { SH, "kettlebane" }, { F1, "sogbottom" }, { F2, "gobmouth" }, { M1, "tickleback" }, { X1, "cavepudding" } });
        v.set (S1, sootbin::colour, colour == 0 ? 30.0 : (colour == 1 ? 60.0 : 90.0), sootbin::dust, 60.0, sootbin::resonance, 70.0, sootbin::level, 70.0);
        v.set (S2, grubwell::shape, 50.0, grubwell::octave, -1, grubwell::level, 55.0);
        v.set (SH, mallardent::drive, 30.0, mallardent::bias, 40.0, mallardent::tone, 5000.0, mallardent::mix, 100.0);
        v.set (F1, sogbottom::cutoff, 1500.0, sogbottom::resonance, 60.0, sogbottom::drive, 12.0, sogbottom::key, 40.0);
        v.set (F2, gobmouth::vowel, 1.0, gobmouth::resonance, 70.0, gobmouth::mix, 60.0);
        // The pump runs at 2, 4 or 8 cycles a second and not in note lengths, so it keeps its
        // speed at any tempo. It restarts with the key, so the first stroke always falls on the
        // note.
        v.set (M1, tickleback::shape, kSquare, tickleback::rate, pump == 0 ? 2.0 : (pump == 1 ? 4.0 : 8.0), tickleback::retrig, kNote);
        v.route (from::mod1, F1, sogbottom::cutoff, 0.3);
        v.room (X1, 40.0, 1500.0, 50.0, 14.0);
        v.wheel (F2, gobmouth::vowel, 0.6, "makes the grinder talk");
        v.about ("tuned crackle and a square ground through a driven ladder, the filter pumping");
        fxShape (v, 1.0, 500.0, 1.0, 300.0);
    }

    // Three layers of unison voices beat against each other, and small, quick modulation of pitch
    // and filter keeps the beating restless. The spread choice widens the second layer only, and
    // the table choice recolours the first.
    void detuneSwarm (Voice& v)
    {
        const int spread = v.vary (3), table = v.vary (3);
        v.nouns ({ "Swarm", "Hornets", "Locusts", "Hive", "Drone Army" });
        v.adjectives ({ "Buzzing", "Seething", "Writhing", "Menacing", "Restless", "Infested" });
        v.rack ({ { S1, "mothpane" }, { S2, "grubwell" }, { S3, "grubwell" }, { F1, "slurridge" }, { M1, "dicemold" }, { M2, "tickleback" }, { X1, "wobblejar" },
                  { X2, "cavepudding" } });
        const int tables[] = { kGrowl, kSaw, kPulse };
        v.set (S1, mothpane::table, tables[table], mothpane::unison, 7, mothpane::level, 55.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::unison, 7, grubwell::detune, spread == 0 ? 30.0 : (spread == 1 ? 40.0 : 50.0), grubwell::level, 50.0);
        // This layer's fine tuning sets it off from the other two, so it rubs against them even
        // where their voices agree.
        v.set (S3, grubwell::shape, 50.0, grubwell::unison, 5, grubwell::detune, 45.0, grubwell::fine, 50.0, grubwell::level, 35.0);
        v.set (F1, slurridge::cutoff, 3000.0, slurridge::resonance, 25.0, slurridge::key, 40.0);
        v.set (M1, dicemold::rate, 10.0, dicemold::smooth, 50.0);
        // Very shallow but ten times a second: it is heard as trembling, where a greater depth
        // would turn into separate notes.
        v.pitch (from::mod1, 0.02);
        v.set (M2, tickleback::shape, kTriangle, tickleback::rate, 7.0, tickleback::retrig, kFree);
        v.route (from::mod2, F1, slurridge::cutoff, 0.1);
        v.chorus (X1, 2.0, 60.0, 30.0, 60.0);
        v.room (X2, 50.0, 2000.0, 40.0, 15.0);
        v.wheel (F1, slurridge::cutoff, 0.3, "brings the swarm close");
        // The nineteen are the unison counts above, 7 + 7 + 5. Adding or dropping a voice means
        // rewriting this sentence.
        v.about ("nineteen detuned voices buzzing against each other, their pitch trembling");
        fxShape (v, 200.0, 500.0, 1.0, 600.0);
    }
}

// Hands out the FX recipes, each with its category, an identifier and the function that builds it.
// The recipes sit in an unnamed namespace, so a new one can't be reached from other source files
// until it has a row here.
const std::vector<Family>& fxFamilies()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays good and repeated calls give the same list.
    static const std::vector<Family> families = {
        { "FX", "noise-riser", noiseRiser }, { "FX", "downlifter", downlifter }, { "FX", "impact", impact },
        { "FX", "siren", siren },            { "FX", "wind", wind },             { "FX", "laser", laser },
        { "FX", "radio", radio },            { "FX", "machine", machine },       { "FX", "bubbles", bubbles },
        { "FX", "space-drone", spaceDrone }, { "FX", "glitch", glitch },         { "FX", "heartbeat", heartbeatDrone },
    };
    return families;
}

// The same arrangement for the MAD recipes, kept as a separate list so that a caller can take
// either group without sorting them by category.
const std::vector<Family>& madFamilies()
{
    static const std::vector<Family> families = {
        { "Mad", "chaos-fm", chaosFm },         { "Mad", "vowel-robot", vowelRobot },   { "Mad", "comb-screamer", combScreamer },
        { "Mad", "step-madness", stepMadness }, { "Mad", "noise-crush", noiseCrush },   { "Mad", "detune-swarm", detuneSwarm },
    };
    return families;
}

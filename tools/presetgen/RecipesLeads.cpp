// LEADS: one voice that sings over a mix, mono or legato, with vibrato to hand and
// a delay or a room to carry the line.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

using namespace choice;

namespace
{
    // The module the lead's space needs in FX 1.
    const char* spaceModule (int kind) { return kind == 1 ? "cavepudding" : "dripple"; }

    // The lead's space: a tempo echo, a room, or a long dark echo.
    void space (Voice& v, int kind)
    {
        // The branch has to agree with spaceModule(): kind 1 is a room and needs a cavepudding in
        // the rack, while 0, 2 and whatever else comes in make an echo and need a dripple. All
        // three write to X1, so a recipe that calls this must rack the matching module in that
        // slot, through spaceModule() or by a test of its own.
        if (kind == 0)
            v.echo (X1, v.oneOf ({ kSyncEighth, kSyncEighthTriplet }), v.around (25, 40), 45.0, v.around (15, 22));
        else if (kind == 1)
            v.room (X1, v.around (40, 65), v.around (1500, 2800), 45.0, v.around (14, 22));
        else
            v.echo (X1, kSyncQuarter, v.around (30, 45), 35.0, v.around (10, 16), 45.0);
    }

    // One glide time in milliseconds serves both ways of playing. Legato suits lines whose
    // overlapping notes are tied together; mono is what syncLead(), chipLead() and laserLead() ask
    // for, whose sound depends on something happening at every note. A glide of 0, as in
    // chipLead() and laserLead(), leaves no slide to blur the start of the note.
    void leadGlobals (Voice& v, bool legato, double glideMs)
    {
        if (legato)
            v.legato (glideMs);
        else
            v.mono (glideMs);
        // With 2 listed twice, an even pick gives the narrow bend two times in three and the wide
        // one the third.
        v.bend (v.oneOf ({ 2, 2, 12 }));
    }

    // How a lead's line sits in the mix, in turn over a family's presets: its colour
    // after its own filter (open, softened, thin or with a resonant edge), its octave
    // and how long its last note trails after the key goes up. The colours come round
    // every four presets, the octaves every three, the tails every five.
    void phrasing (Voice& v, double attackMs, double decayMs, double sustain, double releaseMs)
    {
        // The texts in these lists start with a comma because they run on from the sentence a
        // recipe gives to about(). Each recipe calls phrasing() as its last step, after about(),
        // and a new one should keep that order.
        colourInTurn (v, { { kLowPass, 0.0, 0.0, 0.0, "" },
                           { kLowPass, 3000.0, kAsPut, kAsPut, ", softened" },
                           { kHighPass, 350.0, kAsPut, kAsPut, ", thin" },
                           { kLowPass, 2800.0, 45.0, kAsPut, ", with a resonant edge" } });
        // Periods of four, three and five share no factor, so colour, octave and tail together
        // repeat only after 4 x 3 x 5 = 60 presets. A fourth octave entry would lock the octaves
        // to the colours and shorten that cycle to 20.
        registerInTurn (v, { { 0, "" }, { 1, ", played an octave up" }, { -1, ", played an octave down" } });
        const double tail = tailInTurn (v, { { 1.0, "" }, { 0.35, ", its notes cut off short" }, { 3.0, ", its notes trailing on" },
                                             { 0.6, "" }, { 2.0, ", a soft release" } });
        // Only the release is scaled. The 250 ms of supersaw() becomes 87.5 ms at 0.35 and 750 ms
        // at 3.0, while the 60 ms of chipLead() runs from 21 to 180 ms, so the release a recipe
        // passes is a middle value and not the final one.
        v.amp (attackMs, decayMs, sustain, releaseMs * tail);
    }

    // Aftertouch brings vibrato in: an LFO at its slowest on the pitch, sped up.
    void touchVibrato (Voice& v, int modSlot, double depth)
    {
        // The slot must hold a tickleback that nothing else in the recipe uses, as its rate is
        // taken over here. The callers pass M2, since their M1 already carries the vibrato that
        // comes in without any pressure.
        v.crawlingLfo (modSlot, kSine);
        // The source has to name the same modulator as the slot; a slot other than M1 or M2 is
        // taken to be the third. Depth counts in octaves, as the wording in laserLead() shows (0.5
        // is half an octave), so 0.02 is 24 cents and 0.015 is 18 cents.
        v.pitch (modSlot == M1 ? from::mod1 : (modSlot == M2 ? from::mod2 : from::mod3), depth);
        // Pressure changes the rate and not the depth. The route above is in force all the time,
        // which is why the LFO has to crawl at rest: at an ordinary speed the vibrato would be
        // heard before the key is pressed harder.
        v.speedUp (from::aftertouch, modSlot, 6.0, "brings vibrato in");
    }

    // Like the other recipes, this one draws its picks first and then reuses them in the rack, the
    // settings and the description, so the three cannot disagree as long as they test the same
    // variable. A pick from vary (2) is read as 0 or 1, one from vary (3) as 0, 1 or 2. Here 2 x 3
    // x 2 picks give 12 combinations before the around() values move anything.
    void supersaw (Voice& v)
    {
        const int stack = v.vary (2), fx = v.vary (3), octave = v.vary (2);
        v.nouns ({ "Supersaw", "Anthem", "Banner", "Beacon", "Saw Lead", "Crest", "Herald" });
        v.adjectives ({ "Soaring", "Wide", "Lifted", "Heroic", "Trance", "Festival", "Massive" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" },
                  { X1, fx == 1 ? "cavepudding" : "dripple" } });
        // The stack pick moves voices and detune together: five voices at 14 or seven at 24, so
        // the larger stack is also the wider one. Shape 0 is the saw in these recipes, 50 the
        // square and 100 the triangle, as their descriptions bear out.
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, stack == 0 ? 5 : 7, grubwell::detune, stack == 0 ? 14.0 : 24.0, grubwell::level, 70.0);
        // The second oscillator changes shape along with its octave: a square below or a saw
        // above. The text in about() tests the same pick, so a change to either pairing has to be
        // made in both places.
        v.set (S2, grubwell::shape, octave == 0 ? 50.0 : 0.0, grubwell::octave, octave == 0 ? -1 : 1, grubwell::level, 30.0);
        v.set (F1, slurridge::cutoff, v.around (2000, 3000), slurridge::resonance, 15.0, slurridge::key, 60.0);
        v.vibrato (M1, 5.5, 0.008, 700.0);
        space (v, fx);
        v.route (from::velocity, F1, slurridge::cutoff, 0.12);
        v.wheel (F1, slurridge::cutoff, 0.3, "opens the filter to a glare");
        touchVibrato (v, M2, 0.02);
        // Vibrato alone is too slight to hear on a low or short note: pressure leans it louder too (+0.3, about 2.3 dB).
        v.touchVolume (0.3, "leans the note louder");
        leadGlobals (v, true, v.around (40, 90));
        v.about (std::string (stack == 0 ? "five" : "seven") + " detuned saws with " + (octave == 0 ? "a square an octave under" : "a saw an octave over")
                 + ", an open low-pass, vibrato growing in");
        phrasing (v, 5.0, 600.0, 0.9, 250.0);
    }

    // The sync amount starts low, at 20, and an envelope in M2 pushes it up at the strike and lets
    // it fall back. Velocity and the wheel act on the same amount, so a hard note with the wheel
    // up stacks all three on top of the base value; raising the base leaves them less room to
    // work.
    void syncLead (Voice& v)
    {
        const int sweep = v.vary (2), table = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Sync Lead", "Razor", "Blade", "Cutter", "Edge", "Sabre", "Fang" });
        v.adjectives ({ "Synced", "Tearing", "Ripping", "Jagged", "Laser", "Chrome", "Hard" });
        v.rack ({ { S1, "mothpane" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "slumpworks" }, { X1, fx == 0 ? "dripple" : "cavepudding" } });
        v.set (S1, mothpane::table, table == 0 ? kSaw : kPulse, mothpane::warp, kSync, mothpane::amount, 20.0, mothpane::unison, 2,
               mothpane::level, 80.0);
        v.set (F1, slurridge::cutoff, v.around (4000, 8000), slurridge::resonance, 15.0, slurridge::key, 60.0);
        // The sweep pick sets only the envelope's decay, 200 to 400 ms or 700 to 1200 ms, and the
        // two ranges do not meet, so "quickly" and "slowly" in the description hold whatever
        // around() returns.
        v.envelope (M2, 0.0, sweep == 0 ? v.around (200, 400) : v.around (700, 1200), 15.0, 300.0, -20.0);
        v.route (from::mod2, S1, mothpane::amount, 0.5);
        v.vibrato (M1, 5.8, 0.008, 500.0);
        space (v, fx);
        v.route (from::velocity, S1, mothpane::amount, 0.2);
        v.wheel (S1, mothpane::amount, 0.4, "pulls the sync harder");
        leadGlobals (v, false, v.around (20, 60));
        v.about (std::string ("a synced ") + (table == 0 ? "saw" : "pulse") + " whose sync an envelope sweeps " + (sweep == 0 ? "quickly" : "slowly")
                 + " down at every note");
        phrasing (v, 2.0, 600.0, 0.85, 250.0);
    }

    // A pulse with a very short pitch envelope at its start. Unlike most leads here it has fixed
    // echo and room settings in place of space(), and its release is brief, so that notes stay
    // clipped and separate.
    void chipLead (Voice& v)
    {
        const int width = v.vary (3), blip = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Chip Lead", "Pixel", "Sprite", "Bleep", "Console Lead", "Arcade" });
        v.adjectives ({ "Eightbit", "Arcade", "Pixel", "Lo-Fi", "Square", "Retro" });
        v.rack ({ { S1, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        // The three widths are the ones the description names: 50 is the square, 25 the quarter
        // pulse and 12 the thin pulse.
        v.set (S1, grubwell::shape, 50.0, grubwell::width, width == 0 ? 50.0 : (width == 1 ? 25.0 : 12.0), grubwell::level, 75.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 0.0, slurridge::key, 0.0);
        // No attack, 40 ms of decay and no sustain: the envelope is back at zero almost at once,
        // so the note settles on its true pitch. Any sustain would hold the whole note out of tune
        // by a share of the blip.
        v.envelope (M2, 0.0, 40.0, 0.0, 40.0, -60.0);
        // In octaves, 0.08 is 96 cents, just under a semitone. The sign decides whether the pitch
        // starts above the note and falls, or starts below and rises.
        v.pitch (from::mod2, blip == 0 ? 0.08 : -0.08);
        v.vibrato (M1, 6.5, 0.012, 300.0);
        // This test has to match spaceModule (fx) in the rack: 0 put a dripple in X1, which takes
        // the echo, and 1 a cavepudding, which takes the room.
        if (fx == 0)
            v.echo (X1, kSyncEighth, 30.0, 60.0, 18.0, 5.0);
        else
            v.room (X1, 30.0, 900.0, 30.0, 15.0);
        // The thin pulse at 12 has hardly any width left to lose, so its wheel widens where the
        // other two narrow. Depth and label turn on the same test, which keeps the text true to
        // the movement.
        v.wheel (S1, grubwell::width, width == 2 ? 0.35 : -0.35, width == 2 ? "widens the pulse to a hollow square" : "narrows the pulse to a reedy buzz");
        leadGlobals (v, false, 0.0);
        v.about (std::string ("a ") + (width == 0 ? "square" : (width == 1 ? "quarter pulse" : "thin pulse")) + " with a pitch blip "
                 + (blip == 0 ? "from above" : "from below") + " at every note and console vibrato");
        phrasing (v, 0.5, 300.0, 0.85, 60.0);
    }

    // One phase-modulated source whose brightness is its index: velocity and the wheel both raise
    // it, so the filter can stay put at 7000 and only follow the keys. M1 gives the vibrato that
    // arrives by itself and M2 the one that pressure brings in.
    void fmLead (Voice& v)
    {
        const int ratio = v.vary (3), feedback = v.vary (2), fx = v.vary (3);
        v.nouns ({ "FM Lead", "Pipe", "Ocarina", "Chime Lead", "Tone", "Whistle" });
        v.adjectives ({ "Digital", "Pure", "Hollow", "Piping", "Silk", "Ringing" });
        v.rack ({ { S1, "sprockle" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" }, { X1, spaceModule (fx) } });
        // The ten-second decay keeps the tone from dying away within an ordinary note, which the
        // words "held bright" depend on; laserLead() sets 300 to 600 ms to get the opposite. With
        // the feedback pick at 0 there is none at all, and only pick 1 adds it to the description.
        v.set (S1, sprockle::ratio, ratio == 0 ? kRatioOne : (ratio == 1 ? kRatioTwo : kRatioThree), sprockle::index, v.around (30, 50),
               sprockle::feedback, feedback == 0 ? 0.0 : v.around (30, 50), sprockle::decay, 10000.0, sprockle::level, 80.0);
        v.set (F1, slurridge::cutoff, 7000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        v.vibrato (M1, 5.2, 0.01, 600.0);
        space (v, fx);
        v.route (from::velocity, S1, sprockle::index, 0.25);
        v.wheel (S1, sprockle::index, 0.4, "pushes the index up to a buzz");
        touchVibrato (v, M2, 0.015);
        leadGlobals (v, true, v.around (50, 120));
        v.about (std::string ("a phase-modulated tone at ratio ") + (ratio == 0 ? "1" : (ratio == 1 ? "2" : "3"))
                 + (feedback == 1 ? " with feedback" : "") + ", held bright");
        phrasing (v, 8.0, 600.0, 0.9, 250.0);
    }

    // The modulators swap their usual places here: M1 is the slow LFO that moves the vowel and M2
    // the vibrato. Both slots are taken, so touchVibrato() with M2, as other leads call it, would
    // overwrite the vibrato.
    void vocalLead (Voice& v)
    {
        const int vowel = v.vary (3), source = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Voice", "Singer", "Vox", "Cantor", "Wail", "Yodel" });
        v.adjectives ({ "Talking", "Vowel", "Chanting", "Human", "Wailing", "Crooning" });
        // The source pick chooses the module in S1 and is tested again below, since the parameters
        // set there belong to one module or the other. The space pick is remapped, 0 to the room
        // and 1 to the long dark echo, and the call to space() must repeat the same mapping.
        v.rack ({ { S1, source == 0 ? "grubwell" : "mothpane" }, { S2, "sootbin" }, { F1, "gobmouth" }, { M1, "tickleback" }, { M2, "tickleback" },
                  { X1, spaceModule (fx == 0 ? 1 : 2) } });
        if (source == 0)
            v.set (S1, grubwell::shape, 0.0, grubwell::unison, 2, grubwell::detune, 8.0, grubwell::level, 80.0);
        else
            v.set (S1, mothpane::table, kThroat, mothpane::position, 40.0, mothpane::level, 80.0);
        v.set (S2, sootbin::colour, 50.0, sootbin::resonance, 60.0, sootbin::level, 12.0);
        v.set (F1, gobmouth::vowel, vowel == 0 ? 0.0 : (vowel == 1 ? 2.0 : 3.0), gobmouth::size, v.around (90, 120), gobmouth::resonance, 65.0,
               gobmouth::mix, 100.0);
        // Running free, the LFO does not start over with each note, so successive notes catch the
        // vowel at different points of its slow wander of 0.2 to 0.5.
        v.set (M1, tickleback::rate, v.around (0.2, 0.5), tickleback::retrig, kFree);
        v.route (from::mod1, F1, gobmouth::vowel, 0.12);
        v.vibrato (M2, 5.0, 0.01, 500.0);
        space (v, fx == 0 ? 1 : 2);
        v.route (from::velocity, F1, gobmouth::resonance, 0.2);
        v.wheel (F1, gobmouth::vowel, 0.35, "opens the vowel");
        leadGlobals (v, true, v.around (60, 120));
        v.about (std::string ("a ") + (source == 0 ? "saw pair" : "throat wave") + " sung through the vowel throat on "
                 + (vowel == 0 ? "A" : (vowel == 1 ? "I" : "O")) + ", the vowel wandering slowly, breath beneath");
        phrasing (v, 15.0, 600.0, 0.9, 300.0);
    }

    // A blown string model gives the pitch and a resonant noise source in S2 the breath. The noise
    // is a separate voice with its own level, which is what lets the breath pick and the wheel
    // change the amount of air without touching the tone.
    void flute (Voice& v)
    {
        const int breath = v.vary (2), tone = v.vary (3), fx = v.vary (2);
        v.nouns ({ "Flute", "Shakuhachi", "Pan Pipe", "Fife", "Recorder", "Bottle" });
        v.adjectives ({ "Breathy", "Blown", "Bamboo", "Wooden", "Husky", "Reedy" });
        v.rack ({ { S1, "twangery" }, { S2, "sootbin" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, spaceModule (fx == 0 ? 1 : 0) } });
        // The tone pick works on two settings. Damping climbs 30, 50, 70 for open, soft and
        // hollow, and brightness stays at 60 for the first two and drops to 40 only for the hollow
        // one.
        v.set (S1, twangery::excite, kBlow, twangery::damping, tone == 0 ? 30.0 : (tone == 1 ? 50.0 : 70.0), twangery::brightness,
               tone == 2 ? 40.0 : 60.0, twangery::body, 30.0, twangery::decay, 4000.0, twangery::level, 85.0);
        v.set (S2, sootbin::colour, 60.0, sootbin::resonance, 70.0, sootbin::level, breath == 0 ? 15.0 : 30.0);
        v.set (F1, slurridge::cutoff, v.around (4000, 7000), slurridge::resonance, 10.0, slurridge::key, 60.0);
        v.vibrato (M1, 4.8, 0.006, 400.0);
        space (v, fx == 0 ? 1 : 0);
        v.route (from::velocity, S1, twangery::brightness, 0.3);
        // The wheel has two targets: more breath here and a slightly higher cutoff next, so that
        // the added air is not swallowed by the low-pass.
        v.wheel (S2, sootbin::level, 0.4, "blows more breath");
        v.wheel (F1, slurridge::cutoff, 0.15, "brightens the tone");
        leadGlobals (v, true, 40.0);
        v.about (std::string ("a blown tube with ") + (breath == 0 ? "a little" : "plenty of") + " tuned breath, "
                 + (tone == 0 ? "open" : (tone == 1 ? "soft" : "hollow")) + ", natural vibrato");
        phrasing (v, 30.0, 500.0, 0.9, 200.0);
    }

    // Distortion comes before the ladder filter, so the filter shapes the harmonics that the drive
    // has made, and opening it with the wheel or a hard strike lets more of them out. M1 and M2
    // split the vibrato between time and pressure as in supersaw().
    void screamer (Voice& v)
    {
        const int drive = v.vary (2), filter = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Screamer", "Guitar", "Torch", "Howl", "Inferno", "Stack", "Amp" });
        v.adjectives ({ "Screaming", "Burning", "Molten", "Furious", "Feral", "Howling", "Overdriven" });
        v.rack ({ { S1, "grubwell" }, { SH, "kettlebane" }, { F1, "sogbottom" }, { M1, "tickleback" }, { M2, "tickleback" },
                  { X1, fx == 0 ? "dripple" : "cavepudding" } });
        v.set (S1, grubwell::shape, v.around (0, 30), grubwell::unison, 2, grubwell::detune, 10.0, grubwell::sub, 30.0, grubwell::level, 75.0);
        v.set (SH, mallardent::drive, drive == 0 ? v.around (18, 24) : v.around (28, 34), mallardent::bias, v.around (0, 30), mallardent::tone,
               v.around (3000, 5000), mallardent::mix, 100.0);
        // Cutoff and resonance move against each other: the lower range of 1500 to 2500 comes with
        // resonance 45, the higher one of 2200 to 3500 with 20. The cutoff ranges overlap, so it
        // is the resonance that reliably tells "resonant" from "bright".
        v.set (F1, sogbottom::cutoff, filter == 0 ? v.around (1500, 2500) : v.around (2200, 3500), sogbottom::resonance, filter == 0 ? 45.0 : 20.0,
               sogbottom::drive, 4.0, sogbottom::key, 60.0);
        v.vibrato (M1, 5.5, 0.01, 800.0);
        space (v, fx == 0 ? 2 : 1);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.12);
        v.wheel (F1, sogbottom::cutoff, 0.25, "opens the ladder");
        touchVibrato (v, M2, 0.02);
        // Vibrato alone is too slight to hear on a low or short note: pressure leans it louder too (+0.3, about 2.3 dB).
        v.touchVolume (0.3, "leans the note louder");
        leadGlobals (v, false, v.around (20, 50));
        v.about (std::string ("a saw and its sub ") + (drive == 0 ? "boiled hard" : "boiled to a scream") + ", then a "
                 + (filter == 0 ? "resonant" : "bright") + " ladder");
        phrasing (v, 3.0, 600.0, 0.95, 300.0);
    }

    // The glide is the point of this lead, so it is picked from three fixed times and not left to
    // around(): 80 ms is called quick, 180 lazy and 350 long, and the description repeats the
    // test. The voice is legato, which suits a line played with overlapping keys.
    void portaLead (Voice& v)
    {
        const int wave = v.vary (2), glide = v.vary (3), fx = v.vary (2);
        v.nouns ({ "Portamento", "Glider", "Mono Lead", "Swoop", "Slide", "Solo" });
        v.adjectives ({ "Analog", "Vintage", "Gliding", "Swooping", "Classic", "Fat" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M1, "tickleback" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : 50.0, grubwell::level, 70.0);
        // The second saw is always 8 off in fine tuning, so the pair beats slowly and never locks
        // together. With a saw in S1 it stays in the same octave; under the square it drops an
        // octave, as the description says.
        v.set (S2, grubwell::shape, 0.0, grubwell::fine, 8.0, grubwell::octave, wave == 0 ? 0 : -1, grubwell::level, 55.0);
        v.set (F1, sogbottom::cutoff, v.around (900, 1600), sogbottom::resonance, 30.0, sogbottom::drive, 3.0, sogbottom::key, 70.0);
        v.envelope (M2, v.around (10, 60), v.around (400, 800), 40.0, 300.0, -20.0);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.25);
        v.vibrato (M1, 5.3, 0.008, 600.0);
        space (v, fx);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.15);
        // The wheel raises resonance and not cutoff, because the envelope in M2 and velocity
        // already move the cutoff.
        v.wheel (F1, sogbottom::resonance, 0.4, "makes the ladder sing");
        leadGlobals (v, true, glide == 0 ? 80.0 : (glide == 1 ? 180.0 : 350.0));
        v.about (std::string ("two ") + (wave == 0 ? "saws" : "oscillators, a square and a saw under it") + " into a ladder, a "
                 + (glide == 0 ? "quick" : (glide == 1 ? "lazy" : "long")) + " glide between notes");
        phrasing (v, 3.0, 700.0, 0.9, 250.0);
    }

    // The pitch comes from noise: at full resonance the noise source rings at the note and is
    // heard as a whistle. A quiet sine at the same pitch gives the ear a steady centre, and the
    // high-pass clears away the rumble that the noise leaves below.
    void whistle (Voice& v)
    {
        const int pitch = v.vary (2), fx = v.vary (3), wide = v.vary (2);
        v.nouns ({ "Whistle", "Kettle", "Tin Whistle", "Wind Whistle", "Piccolo" });
        v.adjectives ({ "Airy", "Pure", "Thin", "Piping", "Lonely", "Windy" });
        v.rack ({ { S1, "sootbin" }, { S2, "sprockle" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, spaceModule (fx) } });
        // The octave pick is written in two units. The noise source takes it as 12 semitones of
        // tune, the sine in S2 as 1 octave, and both have to move together or the sine would sound
        // an octave away from the whistle it is meant to steady.
        v.set (S1, sootbin::colour, 55.0, sootbin::tune, pitch == 0 ? 0.0 : 12.0, sootbin::resonance, 100.0, sootbin::level, 85.0);
        v.set (S2, sprockle::index, 0.0, sprockle::octave, pitch == 0 ? 0 : 1, sprockle::level, 25.0);
        // The mode must be set to high-pass here. The cutoff follows the keys by 80, so it climbs
        // with the melody and keeps its place beneath the whistle.
        v.set (F1, slurridge::cutoff, 600.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 80.0);
        v.vibrato (M1, 5.0, wide == 0 ? 0.006 : 0.014, 300.0);
        space (v, fx);
        v.route (from::velocity, S1, sootbin::colour, 0.2);
        // The depth is negative because resonance already sits at 100: the wheel can only lower
        // it, and as the ringing weakens the plain noise comes through.
        v.wheel (S1, sootbin::resonance, -0.45, "lets air into the whistle");
        leadGlobals (v, true, 60.0);
        v.about (std::string ("noise given the note's pitch until it whistles") + (pitch == 1 ? ", an octave up" : "")
                 + ", a sine to steady it");
        phrasing (v, 20.0, 500.0, 0.9, 250.0);
    }

    // A bowed string model with fixed pairs for the place of the bow. Near the bridge means
    // damping 35 and brightness 55, over the fingerboard the same two numbers swapped near enough,
    // 55 and 35. The body pick is separate, 45 for small and 80 for deep, so the two give four
    // instruments before the space is chosen.
    void fiddle (Voice& v)
    {
        const int bow = v.vary (2), body = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Fiddle", "Violin", "Viola", "Bow", "Strad", "Erhu" });
        v.adjectives ({ "Bowed", "Gypsy", "Folk", "Rosin", "Chamber", "Singing" });
        v.rack ({ { S1, "twangery" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" }, { X1, fx == 0 ? "cavepudding" : "dripple" } });
        v.set (S1, twangery::excite, kBow, twangery::damping, bow == 0 ? 35.0 : 55.0, twangery::brightness, bow == 0 ? 55.0 : 35.0,
               twangery::body, body == 0 ? 45.0 : 80.0, twangery::decay, 6000.0, twangery::level, 85.0);
        v.set (F1, slurridge::cutoff, v.around (4000, 7000), slurridge::resonance, 10.0, slurridge::key, 50.0);
        v.vibrato (M1, 5.6, 0.01, 450.0);
        space (v, fx == 0 ? 1 : 2);
        v.route (from::velocity, S1, twangery::brightness, 0.15);
        // The bow drawn over the fingerboard: the tone turns soft and veiled.
        v.wheel (F1, slurridge::cutoff, -0.35, "draws the bow over the fingerboard");
        touchVibrato (v, M2, 0.015);
        leadGlobals (v, true, v.around (40, 80));
        v.about (std::string ("a bowed string ") + (bow == 0 ? "near the bridge" : "over the fingerboard") + " in a "
                 + (body == 0 ? "small" : "deep") + " body, vibrato growing in");
        // The attack of 20 to 50 ms lets the string speak gradually, as a bow does; the few
        // milliseconds used by the saw leads would sound plucked.
        phrasing (v, v.around (20, 50), 500.0, 0.9, 250.0);
    }

    // A triangle has few harmonics of its own, so nearly all the brightness here comes from the
    // folder in SH. Envelope or LFO, velocity and the wheel all act on the fold amount for that
    // reason, and the filter behind it stays at a fixed setting.
    void foldLead (Voice& v)
    {
        const int fold = v.vary (2), motion = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Fold Lead", "Crease", "Origami", "Buzz", "Wasp" });
        v.adjectives ({ "Folded", "Buzzing", "Metallic", "West Coast", "Creased", "Wiry" });
        // The motion pick decides what sits in M2, an envelope or an LFO, and the branch below
        // must test it the same way before setting that module up. The routes can both read
        // from::mod2, as the source goes by slot and not by module.
        v.rack ({ { S1, "grubwell" }, { SH, "creasemonger" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, motion == 0 ? "slumpworks" : "tickleback" },
                  { X1, fx == 0 ? "dripple" : "cavepudding" } });
        v.set (S1, grubwell::shape, 100.0, grubwell::level, 85.0);
        v.set (SH, creasemonger::fold, fold == 0 ? 40.0 : 60.0, creasemonger::symmetry, v.around (-20, 20), creasemonger::smooth, 40.0, creasemonger::mix, 100.0);
        v.set (F1, slurridge::cutoff, 6000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        if (motion == 0)
        {
            // The fold is deepest at the strike and eases down over 500 ms to a sustain of 30, so
            // a held note keeps some of the envelope's folding.
            v.envelope (M2, 0.0, 500.0, 30.0, 300.0, -20.0);
            v.route (from::mod2, SH, creasemonger::fold, 0.3);
        }
        else
        {
            // The swing is gentler than the envelope, 0.2 against 0.3, since it goes on for as
            // long as the note does.
            v.set (M2, tickleback::shape, kTriangle, tickleback::rate, v.around (0.3, 0.8));
            v.route (from::mod2, SH, creasemonger::fold, 0.2);
        }
        v.vibrato (M1, 5.5, 0.008, 500.0);
        space (v, fx == 0 ? 0 : 1);
        v.route (from::velocity, SH, creasemonger::fold, 0.2);
        v.wheel (SH, creasemonger::fold, 0.3, "folds it further");
        leadGlobals (v, false, 30.0);
        v.about (std::string ("a triangle folded ") + (fold == 0 ? "once or twice" : "over and over") + ", the folds "
                 + (motion == 0 ? "closing after the strike" : "breathing slowly"));
        phrasing (v, 3.0, 600.0, 0.9, 250.0);
    }

    // Two wavetable settings are kept apart: the position in the table drifts by itself on the
    // slow sine in M2, while the warp amount is left to the player through velocity and the wheel.
    // The drift occupies M2, so vibrato comes from M1 alone and pressure has no part.
    void glassLead (Voice& v)
    {
        const int table = v.vary (2), warp = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Glass Lead", "Prism", "Shard", "Lens", "Crystal Lead" });
        v.adjectives ({ "Glassy", "Crystal", "Clear", "Icy", "Digital", "Bright" });
        v.rack ({ { S1, "mothpane" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" }, { X1, fx == 0 ? "cavepudding" : "dripple" } });
        v.set (S1, mothpane::table, table == 0 ? kGlass : kHollow, mothpane::position, v.around (40, 90), mothpane::warp, warp == 0 ? kBend : kMirror,
               mothpane::amount, 30.0, mothpane::unison, 2, mothpane::level, 80.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        v.set (M2, tickleback::shape, kSine, tickleback::rate, v.around (0.3, 0.7));
        v.route (from::mod2, S1, mothpane::position, 0.2);
        v.vibrato (M1, 5.5, 0.008, 500.0);
        space (v, fx == 0 ? 1 : 0);
        v.route (from::velocity, S1, mothpane::amount, 0.25);
        v.wheel (S1, mothpane::amount, 0.5, "warps the glass");
        leadGlobals (v, true, 60.0);
        v.about (std::string ("the ") + (table == 0 ? "glass" : "hollow") + " table " + (warp == 0 ? "bent" : "mirrored")
                 + ", its position drifting on a slow swing");
        phrasing (v, 5.0, 600.0, 0.9, 300.0);
    }

    // The brass character comes from a filter that opens after the note has begun. The ladder
    // starts nearly shut, at 500 to 900, and the envelope in M2 lifts it; the swell pick sets how
    // long that takes.
    void brassLead (Voice& v)
    {
        const int swell = v.vary (3), fx = v.vary (2), section = v.vary (2);
        v.nouns ({ "Brass", "Horn", "Trumpet", "Fanfare", "Bugle", "Section" });
        v.adjectives ({ "Brassy", "Bold", "Regal", "Royal", "Blaring", "Muted" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M1, "tickleback" }, { M2, "slumpworks" },
                  { X1, fx == 0 ? "cavepudding" : "dripple" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::level, 70.0);
        // The section pick makes the second saw either a partner in the same octave, 9 off in fine
        // tuning, or a lower part an octave down and only 4 off.
        v.set (S2, grubwell::shape, 0.0, grubwell::fine, section == 0 ? 9.0 : 4.0, grubwell::octave, section == 0 ? 0 : -1, grubwell::level, 60.0);
        v.set (F1, sogbottom::cutoff, v.around (500, 900), sogbottom::resonance, 15.0, sogbottom::drive, 4.0, sogbottom::key, 70.0);
        // The attack is 30, 90 or 220 ms for "at once", "with a blare" and "in a slow swell". The
        // sustain of 55 keeps the ladder partly open while the key is held, as steady breath
        // would.
        v.envelope (M2, swell == 0 ? 30.0 : (swell == 1 ? 90.0 : 220.0), 600.0, 55.0, 300.0, 30.0);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.35);
        v.vibrato (M1, 5.2, 0.007, 700.0);
        space (v, fx == 0 ? 1 : 2);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.18);
        v.wheel (F1, sogbottom::cutoff, 0.25, "opens the bell of the horn");
        leadGlobals (v, false, 30.0);
        v.about (std::string ("two saws whose ladder an envelope opens ") + (swell == 0 ? "at once" : (swell == 1 ? "with a blare" : "in a slow swell"))
                 + ", as a player blows");
        // The volume attack must stay shorter than the filter's, or the opening would pass
        // unheard. In the slow swell the note is at full level after 40 ms and the filter takes
        // 220, which leaves about 180 ms of audible brightening.
        phrasing (v, swell == 2 ? 40.0 : 10.0, 700.0, 0.9, 250.0);
    }

    // A narrow pulse goes through a formant stage in F1 and then a plain low-pass in F2. F1 holds
    // one of two different modules, so velocity and the wheel aim at the cutoff of F2, which is
    // the same module in either case.
    void reed (Voice& v)
    {
        const int width = v.vary (2), formant = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Oboe", "Reed", "Clarinet", "Shawm", "Bassoon", "Chanter" });
        v.adjectives ({ "Reedy", "Nasal", "Woody", "Pastoral", "Double Reed", "Plaintive" });
        v.rack ({ { S1, "grubwell" }, { F1, formant == 0 ? "slurridge" : "gobmouth" }, { F2, "slurridge" }, { M1, "tickleback" },
                  { X1, fx == 0 ? "cavepudding" : "dripple" } });
        v.set (S1, grubwell::shape, 50.0, grubwell::width, width == 0 ? 15.0 : 30.0, grubwell::level, 80.0);
        // The same test chose the module in F1. With a slurridge the nose of the reed is a
        // band-pass at resonance 45 that follows the keys by 70; with a gobmouth it is a vowel
        // halfway between positions 1 and 2.
        if (formant == 0)
            v.set (F1, slurridge::cutoff, v.around (1200, 1800), slurridge::resonance, 45.0, slurridge::mode, kBandPass, slurridge::key, 70.0);
        else
            v.set (F1, gobmouth::vowel, 1.5, gobmouth::size, 80.0, gobmouth::resonance, 70.0, gobmouth::mix, 90.0);
        v.set (F2, slurridge::cutoff, 4000.0, slurridge::resonance, 0.0, slurridge::key, 30.0);
        v.vibrato (M1, 5.0, 0.008, 400.0);
        space (v, fx == 0 ? 1 : 0);
        v.route (from::velocity, F2, slurridge::cutoff, 0.15);
        v.wheel (S1, grubwell::width, width == 0 ? -0.2 : -0.25, "pinches the reed");
        v.wheel (F2, slurridge::cutoff, 0.12, "brightens it");
        leadGlobals (v, true, 50.0);
        v.about (std::string ("a ") + (width == 0 ? "thin" : "narrow") + " pulse through " + (formant == 0 ? "a resonant band-pass" : "a nasal vowel")
                 + ", like a double reed");
        phrasing (v, 25.0, 500.0, 0.9, 200.0);
    }

    // The room is part of this sound, so the rack has a cavepudding every time and space() is not
    // used. The cave pick only chooses its size, and the wheel can still raise the mix from either
    // starting point.
    void theremin (Voice& v)
    {
        const int wave = v.vary (2), depth = v.vary (3), cave = v.vary (2);
        v.nouns ({ "Theremin", "Etherwave", "Spook", "Ghost", "Saucer" });
        v.adjectives ({ "Eerie", "Haunted", "Wavering", "Spooky", "Ghostly", "Fifties" });
        v.rack ({ { S1, wave == 0 ? "sprockle" : "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, "cavepudding" } });
        if (wave == 0)
            v.set (S1, sprockle::index, 12.0, sprockle::decay, 10000.0, sprockle::level, 80.0);
        else
            v.set (S1, grubwell::shape, 100.0, grubwell::level, 80.0);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        // Three depths stand behind light, wide and wild: 0.012, 0.02 and 0.03. Even the smallest
        // is above what most of the other leads use, and the last argument of 200 is the shortest
        // in this family.
        v.vibrato (M1, v.around (5.5, 6.5), depth == 0 ? 0.012 : (depth == 1 ? 0.02 : 0.03), 200.0);
        v.room (X1, cave == 0 ? 70.0 : 35.0, cave == 0 ? 3000.0 : 1200.0, 40.0, cave == 0 ? 25.0 : 15.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.2);
        v.wheel (X1, cavepudding::mix, 0.35, "sends it further into the cave");
        v.wheel (F1, slurridge::cutoff, -0.2, "softens it");
        // A glide of 200 to 400 ms joined to legato makes overlapping notes swoop into one
        // another. With the 60 ms attack there is no hard edge to mark where a new note starts.
        leadGlobals (v, true, v.around (200, 400));
        v.about (std::string ("a ") + (wave == 0 ? "sine with a hint of index" : "triangle") + " gliding between notes with a "
                 + (depth == 0 ? "light" : (depth == 1 ? "wide" : "wild")) + " vibrato, a big cave");
        phrasing (v, 60.0, 500.0, 0.95, 400.0);
    }

    // The low cutoff of 500 to 900 and the strong resonance make the envelope's sweep audible as a
    // squeal: the resonant peak travels down with the cutoff at each strike. The resonance pick,
    // 70 or 84, separates "resonant" from "screaming".
    void acidLead (Voice& v)
    {
        const int wave = v.vary (2), resonance = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Acid Lead", "Squeal", "Chirp", "Tweak", "Siren Lead" });
        v.adjectives ({ "Acid", "Squealing", "Chirping", "Resonant", "Rubbery", "Sour" });
        v.rack ({ { S1, "grubwell" }, { SH, "kettlebane" }, { F1, "sogbottom" }, { M1, "tickleback" }, { M2, "slumpworks" }, { X1, fx == 0 ? "dripple" : "cavepudding" } });
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : 50.0, grubwell::level, 80.0);
        v.set (SH, mallardent::drive, 10.0, mallardent::tone, 7000.0, mallardent::mix, 100.0);
        v.set (F1, sogbottom::cutoff, v.around (500, 900), sogbottom::resonance, resonance == 0 ? 70.0 : 84.0, sogbottom::drive, 3.0, sogbottom::key, 70.0);
        // A fast fall of 200 to 350 ms to a sustain of 10 brings the ladder almost back to its
        // starting point, so there is somewhere to snap open from at the next note.
        v.envelope (M2, 0.0, v.around (200, 350), 10.0, 200.0, -40.0);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.4);
        v.vibrato (M1, 5.5, 0.006, 600.0);
        space (v, fx == 0 ? 0 : 1);
        // Velocity works twice, here on the resonance and next on the cutoff, so an accented note
        // is both sharper and brighter.
        v.route (from::velocity, F1, sogbottom::resonance, 0.1);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.12);
        v.wheel (F1, sogbottom::cutoff, 0.3, "opens the squeal");
        leadGlobals (v, false, v.around (60, 120));
        v.about (std::string ("a ") + (wave == 0 ? "saw" : "square") + " in a " + (resonance == 0 ? "resonant" : "screaming")
                 + " ladder, an envelope snapping it open up high");
        phrasing (v, 2.0, 500.0, 0.8, 200.0);
    }

    // The flanger is a comb filter mixed half and half with the dry saws, its tuning swept by M2.
    // The comb also follows the keys fully, so the effect keeps the same relation to the note over
    // the whole keyboard.
    void flangeLead (Voice& v)
    {
        const int rate = v.vary (2), feedback = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Flanger", "Jet", "Comb Lead", "Sweep", "Tunnel" });
        v.adjectives ({ "Flanged", "Jetting", "Swooshing", "Hollow", "Sweeping", "Phased" });
        v.rack ({ { S1, "grubwell" }, { F1, "combwallop" }, { F2, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" }, { X1, fx == 0 ? "dripple" : "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::unison, 3, grubwell::detune, 10.0, grubwell::level, 75.0);
        // The sign of the feedback matters as much as its size: positive makes the comb ring on
        // every harmonic, negative leaves alternate ones out and sounds hollow. An even mix of 50
        // gives the deepest notches between the dry and the delayed sound.
        v.set (F1, combwallop::tune, 7.0, combwallop::feedback, feedback == 0 ? 60.0 : -60.0, combwallop::damping, 30.0, combwallop::key, 100.0,
               combwallop::mix, 50.0);
        v.set (F2, slurridge::cutoff, 6000.0, slurridge::resonance, 10.0, slurridge::key, 50.0);
        v.set (M2, tickleback::shape, kTriangle, tickleback::rate, rate == 0 ? v.around (0.2, 0.4) : v.around (1.5, 3.0), tickleback::retrig, kFree);
        v.route (from::mod2, F1, combwallop::tune, 0.25);
        v.vibrato (M1, 5.5, 0.006, 600.0);
        space (v, fx == 0 ? 0 : 1);
        v.route (from::velocity, F2, slurridge::cutoff, 0.15);
        // The wheel's sign follows that of the feedback, so it moves away from zero in both cases:
        // up from 60 or down from -60. One fixed sign would weaken the flange in half the presets.
        v.wheel (F1, combwallop::feedback, feedback == 0 ? 0.15 : -0.15, "deepens the flange");
        v.speedUp (from::wheel, M2, 6.0, "speeds the sweep to a warble");
        leadGlobals (v, true, 50.0);
        v.about (std::string ("saws through a comb swept ") + (rate == 0 ? "slowly" : "fast") + " for a flanger, "
                 + (feedback == 0 ? "every harmonic ringing" : "hollow and tubular"));
        phrasing (v, 4.0, 600.0, 0.9, 250.0);
    }

    // The trill is played by the four-step stair in M1, which leaves this lead without vibrato.
    // Steps 1 and 3 are the held note, 2 and 4 the upper one, so one round of the stair holds two
    // turns of the trill.
    void trillLead (Voice& v)
    {
        const int interval = v.vary (2), rate = v.vary (2), source = v.vary (2);
        v.nouns ({ "Trill", "Warbler", "Ornament", "Mordent", "Nightingale" });
        v.adjectives ({ "Trilling", "Fluttering", "Ornate", "Baroque", "Warbling", "Busy" });
        v.rack ({ { S1, source == 0 ? "grubwell" : "sprockle" }, { F1, "slurridge" }, { M1, "stoophop" }, { X1, "dripple" } });
        if (source == 0)
            v.set (S1, grubwell::shape, 50.0, grubwell::width, 35.0, grubwell::level, 80.0);
        else
            v.set (S1, sprockle::ratio, kRatioTwo, sprockle::index, 35.0, sprockle::decay, 10000.0, sprockle::level, 80.0);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 10.0, slurridge::key, 50.0);
        // The stair alternates the note with the one above it: a whole tone, or a minor third.
        const double up = interval == 0 ? 100.0 * 2.0 / 12.0 : 100.0 * 3.0 / 12.0;
        // The steps are percentages of the route's range: a whole tone is 100 x 2 / 12 = 16.67 and
        // a minor third 100 x 3 / 12 = 25. The small glide of 10 softens the corners and must stay
        // well short of a full step, or the upper note would not be reached.
        v.set (M1, stoophop::step1, 0.0, stoophop::step2, up, stoophop::step3, 0.0, stoophop::step4, up,
               stoophop::rate, rate == 0 ? kStepSixteenth : kStepSixteenthTriplet, stoophop::glide, 10.0);
        // Depth 1.0 makes a step of 100 one octave, so 16.67 lands on 2 semitones and 25 on 3. The
        // interval holds only at this depth; at 0.5 the whole tone would shrink to a semitone.
        v.pitch (from::mod1, 1.0);
        v.echo (X1, kSyncEighth, 30.0, 45.0, 15.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        v.wheel (M1, stoophop::glide, 0.7, "smooths the trill into a warble");
        v.wheel (F1, slurridge::cutoff, -0.1, "softens it");
        leadGlobals (v, true, 30.0);
        v.about (std::string ("a ") + (source == 0 ? "pulse" : "phase-modulated tone") + " trilling a " + (interval == 0 ? "whole tone" : "minor third")
                 + " up in " + (rate == 0 ? "sixteenths" : "sixteenth triplets") + " from the four-step stair");
        v.audition ("hold notes with the transport running");
        phrasing (v, 3.0, 500.0, 0.9, 200.0);
    }

    // A thin pulse pair and a little resonant noise share one vowel filter, which stands for the
    // player's mouth and hands. Both sources pass through it, so the wheel's wah moves reed and
    // breath together.
    void harmonica (Voice& v)
    {
        const int reed = v.vary (2), breath = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Harmonica", "Harp", "Blues Harp", "Mouth Organ", "Melodica" });
        v.adjectives ({ "Bluesy", "Reedy", "Porch", "Wailing", "Cupped", "Folk" });
        v.rack ({ { S1, "grubwell" }, { S2, "sootbin" }, { F1, "gobmouth" }, { M1, "tickleback" }, { X1, fx == 0 ? "cavepudding" : "dripple" } });
        v.set (S1, grubwell::shape, reed == 0 ? 50.0 : 30.0, grubwell::width, 20.0, grubwell::unison, 2, grubwell::detune, 6.0, grubwell::level, 80.0);
        v.set (S2, sootbin::colour, 55.0, sootbin::resonance, 50.0, sootbin::level, breath == 0 ? 10.0 : 22.0);
        v.set (F1, gobmouth::vowel, 1.0, gobmouth::size, 70.0, gobmouth::resonance, 55.0, gobmouth::mix, 80.0);
        v.vibrato (M1, 6.0, 0.006, 300.0);
        space (v, fx == 0 ? 1 : 0);
        v.route (from::velocity, F1, gobmouth::resonance, 0.2);
        v.wheel (F1, gobmouth::vowel, 0.4, "cups the hands open (wah)");
        leadGlobals (v, false, 20.0);
        v.about (std::string ("a ") + (reed == 0 ? "square" : "narrow") + " reed pair through a small mouth, "
                 + (breath == 0 ? "a little" : "plenty of") + " breath");
        phrasing (v, 15.0, 400.0, 0.9, 150.0);
    }

    // The chorus takes X1, so the echo or room moves to X2. That rules out space(), which writes
    // to X1, and the branch further down sets the second slot directly.
    void pwmLead (Voice& v)
    {
        const int rate = v.vary (2), octave = v.vary (2), fx = v.vary (2);
        v.nouns ({ "PWM Lead", "Pulse Lead", "Shimmer", "Ribbon", "Silk" });
        v.adjectives ({ "Chorused", "Shimmering", "Eighties", "Glossy", "Lush", "Wide" });
        v.rack ({ { S1, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" }, { X1, "wobblejar" }, { X2, fx == 0 ? "dripple" : "cavepudding" } });
        // The sub comes in at 40 only when the oscillator is played an octave up, which gives the
        // raised pulse some weight underneath; in the normal octave it is off.
        v.set (S1, grubwell::shape, 50.0, grubwell::width, 40.0, grubwell::octave, octave == 0 ? 0 : 1, grubwell::sub, octave == 1 ? 40.0 : 0.0,
               grubwell::level, 80.0);
        // The ranges of 0.5 to 1 and 3 to 5 do not meet, so "slowly" and "quickly" stay true. The
        // LFO runs free, and each note enters at another point of the width's swing.
        v.set (M2, tickleback::shape, kTriangle, tickleback::rate, rate == 0 ? v.around (0.5, 1.0) : v.around (3.0, 5.0), tickleback::retrig, kFree);
        v.route (from::mod2, S1, grubwell::width, 0.3);
        v.set (F1, slurridge::cutoff, v.around (2000, 3200), slurridge::resonance, 15.0, slurridge::key, 60.0);
        v.vibrato (M1, 5.3, 0.007, 600.0);
        v.chorus (X1, 0.4, 40.0, 35.0, 70.0);
        // It must agree with the module the rack put in X2: 0 is the dripple for the echo, 1 the
        // cavepudding for the room.
        if (fx == 0)
            v.echo (X2, kSyncEighthTriplet, 30.0, 45.0, 15.0);
        else
            v.room (X2, 50.0, 2000.0, 50.0, 15.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        v.wheel (F1, slurridge::cutoff, 0.25, "opens the filter");
        leadGlobals (v, true, 60.0);
        v.about (std::string ("a pulse whose width swings ") + (rate == 0 ? "slowly" : "quickly") + (octave == 1 ? ", an octave up with its sub" : "")
                 + ", chorused");
        phrasing (v, 5.0, 600.0, 0.9, 250.0);
    }

    // The speech comes from moving the vowel filter, either in a fixed pattern or at random. The
    // motion pick decides the module in M2 and is tested again where that module is set up; the
    // route to the vowel serves both.
    void talkbox (Voice& v)
    {
        const int motion = v.vary (2), drive = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Talkbox", "Robot Voice", "Vocoder", "Talker", "Mouth Lead" });
        v.adjectives ({ "Talking", "Robotic", "Funky", "Chattering", "Yapping", "Electric" });
        v.rack ({ { S1, "mothpane" }, { SH, "kettlebane" }, { F1, "gobmouth" }, { M1, "tickleback" }, { M2, motion == 0 ? "stoophop" : "dicemold" },
                  { X1, fx == 0 ? "dripple" : "cavepudding" } });
        v.set (S1, mothpane::table, kGrowl, mothpane::position, v.around (20, 60), mothpane::level, 80.0);
        v.set (SH, mallardent::drive, drive == 0 ? 6.0 : 14.0, mallardent::tone, 6000.0, mallardent::mix, 100.0);
        v.set (F1, gobmouth::vowel, 2.0, gobmouth::size, 100.0, gobmouth::resonance, 75.0, gobmouth::mix, 100.0);
        if (motion == 0)
            v.set (M2, stoophop::step1, -80.0, stoophop::step2, 40.0, stoophop::step3, -20.0, stoophop::step4, 80.0, stoophop::rate, kStepEighth,
                   stoophop::glide, 40.0);
        else
            v.set (M2, dicemold::rate, v.around (4, 8), dicemold::smooth, 50.0);
        v.route (from::mod2, F1, gobmouth::vowel, 0.35);
        v.vibrato (M1, 5.5, 0.006, 600.0);
        space (v, fx == 0 ? 0 : 1);
        v.route (from::velocity, F1, gobmouth::resonance, 0.2);
        v.wheel (F1, gobmouth::size, -0.4, "shrinks the mouth");
        leadGlobals (v, false, 40.0);
        v.about (std::string ("the growl table talking through the vowel throat, its vowels ")
                 + (motion == 0 ? "stepped by the four-step stair" : "thrown at random"));
        v.audition ("play a melody with the transport running");
        phrasing (v, 3.0, 500.0, 0.9, 200.0);
    }

    // The zap is a pitch envelope that starts high and drops to the played note. The tone itself
    // also fades within 300 to 600 ms, so the strike is the brightest moment, and mono without
    // glide lets each note start cleanly from the top of its fall.
    void laserLead (Voice& v)
    {
        const int drop = v.vary (2), ratio = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Laser", "Zapper", "Beam", "Photon", "Ray" });
        v.adjectives ({ "Zapping", "Laser", "Cosmic", "Sci-Fi", "Electric", "Neon" });
        v.rack ({ { S1, "sprockle" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "slumpworks" }, { X1, fx == 0 ? "dripple" : "cavepudding" } });
        v.set (S1, sprockle::ratio, ratio == 0 ? kRatioOne : kRatioTwo, sprockle::index, 55.0, sprockle::feedback, 40.0, sprockle::decay,
               v.around (300, 600), sprockle::level, 80.0);
        v.set (F1, slurridge::cutoff, 8000.0, slurridge::resonance, 10.0, slurridge::key, 40.0);
        // Sustain is 0, so the pitch comes to rest on the note after 60 or 150 ms. The drop pick
        // pairs the longer time with the wider fall on the next line.
        v.envelope (M2, 0.0, drop == 0 ? 60.0 : 150.0, 0.0, 60.0, -60.0);
        // This route fixes the unit for pitch depths in these recipes: 0.5 is half an octave, or 6
        // semitones, and 1.0 a full octave, as the description says.
        v.pitch (from::mod2, drop == 0 ? 0.5 : 1.0);
        v.vibrato (M1, 6.0, 0.008, 400.0);
        space (v, fx == 0 ? 0 : 1);
        v.route (from::velocity, S1, sprockle::index, 0.2);
        v.wheel (S1, sprockle::feedback, 0.45, "roughens the beam");
        leadGlobals (v, false, 0.0);
        v.about (std::string ("a phase-modulated tone that falls ") + (drop == 0 ? "half an octave" : "an octave") + " into each note like a laser");
        phrasing (v, 1.0, 500.0, 0.85, 200.0);
    }

    // Two sources with next to no index give a sine with a second, quieter one an octave over or
    // under. Velocity and the wheel add index to the main one only, so the other stays pure while
    // the edge grows.
    void sineLead (Voice& v)
    {
        const int octave = v.vary (2), fx = v.vary (3), swell = v.vary (2);
        v.nouns ({ "Sine Lead", "Pure Tone", "Flute Tone", "Sine", "Soft Lead" });
        v.adjectives ({ "Pure", "Clean", "Gentle", "Simple", "Soft", "Round" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { M1, "tickleback" }, { M2, "tickleback" },
                  { X1, fx == 1 ? "cavepudding" : "dripple" } });
        v.set (S1, sprockle::index, 5.0, sprockle::decay, 10000.0, sprockle::level, 80.0);
        v.set (S2, sprockle::index, 0.0, sprockle::octave, octave == 0 ? 1 : -1, sprockle::level, 30.0);
        v.set (F1, slurridge::cutoff, 6000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        v.vibrato (M1, 5.0, 0.008, 500.0);
        space (v, fx);
        v.route (from::velocity, S1, sprockle::index, 0.2);
        v.wheel (S1, sprockle::index, 0.45, "adds edge to the sine");
        touchVibrato (v, M2, 0.015);
        leadGlobals (v, true, 80.0);
        v.about (std::string ("a sine with a sine ") + (octave == 0 ? "an octave over" : "an octave under") + " it, nearly pure"
                 + (swell == 1 ? ", swelling in" : ""));
        // The swell is made by the volume attack alone, 10 ms or 150 ms, and the description
        // mentions it only for the longer one.
        phrasing (v, swell == 0 ? 10.0 : 150.0, 500.0, 0.9, 250.0);
    }
}

// The recipes sit in an unnamed namespace, so this table is the way to them from other source
// files: a new one has to be added here to be used. Each entry gives the group, the family's own
// name and the function to call. That name need not match the function's, as with "portamento" and
// portaLead().
const std::vector<Family>& leadFamilies()
{
    // The list is built once, on the first call, and lives until the program ends, so callers may
    // keep the reference.
    static const std::vector<Family> families = {
        { "Leads", "supersaw", supersaw },    { "Leads", "sync-lead", syncLead },    { "Leads", "chip-lead", chipLead },
        { "Leads", "fm-lead", fmLead },       { "Leads", "vocal-lead", vocalLead },  { "Leads", "flute", flute },
        { "Leads", "screamer", screamer },    { "Leads", "portamento", portaLead },  { "Leads", "whistle", whistle },
        { "Leads", "fiddle", fiddle },        { "Leads", "fold-lead", foldLead },    { "Leads", "glass-lead", glassLead },
        { "Leads", "brass-lead", brassLead }, { "Leads", "reed", reed },             { "Leads", "theremin", theremin },
        { "Leads", "acid-lead", acidLead },   { "Leads", "flange-lead", flangeLead }, { "Leads", "trill-lead", trillLead },
        { "Leads", "harmonica", harmonica },  { "Leads", "pwm-lead", pwmLead },      { "Leads", "talkbox", talkbox },
        { "Leads", "laser-lead", laserLead }, { "Leads", "sine-lead", sineLead },
    };
    return families;
}

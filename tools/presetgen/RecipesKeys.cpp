// KEYS: instruments played in chords, polyphonic, louder and brighter with velocity;
// the organs speak alike at every velocity, as organs do.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

using namespace choice;

namespace
{
    // A keyboard's room: a small studio, a chorus and a room, or a tempo echo.
    void keysSpace (Voice& v, int kind, int slot)
    {
        // The second argument picks the space: 0 is the small studio, and any other value falls to
        // the larger room, with higher first and second figures and a higher last one. Because the
        // test is only against 0, recipes can pass a vary (2) draw straight in, as harpsichord,
        // vibraphone, marimba, brassStab and harmonium do. The slot passed here has to be one that
        // the recipe racked as "cavepudding".
        if (kind == 0)
            v.room (slot, v.around (20, 35), v.around (600, 1100), 55.0, v.around (10, 16));
        else
            v.room (slot, v.around (45, 65), v.around (1500, 2500), 45.0, v.around (16, 24));
    }

    // A key sound's colour after its own filter, in turn over a family's presets: open,
    // mellow under a low-pass, or thinned by a high-pass to sit above a band; and its
    // octave, round every two presets (every three colours and two octaves differ).
    void keysColour (Voice& v)
    {
        // With two octaves and three colours the pairs repeat only after six presets, as 2 and 3
        // share no factor: open, mellow up, thinned, open up, mellow, thinned up, then open again.
        // A third register would step together with the colours and leave three pairs instead of
        // nine.
        registerInTurn (v, { { 0, "" }, { 1, ", voiced an octave up" } });
        // The zeros in the first row are the open colour, not a filter shut at zero. The phrases
        // in the other rows begin with a comma because they continue the recipe's own sentence,
        // which is why the recipes call v.about before keysColour.
        colourInTurn (v, { { kLowPass, 0.0, 0.0, 0.0, "" },
                           { kLowPass, 1400.0, kAsPut, kAsPut, ", mellowed" },
                           { kHighPass, 300.0, kAsPut, kAsPut, ", thinned to sit above a band" } });
    }

    // Builds the sound from two sprockle slots, a long body and a short tine, and lets velocity
    // act on both: on the body's index and on the tine's level. The motion draw decides whether
    // the tremolo runs by itself or waits for the wheel, so it is tested once for the set-up and
    // again for the wheel.
    void tineEp (Voice& v)
    {
        // The draws come first because the rack below already depends on fx. Two choices each for
        // tine, motion and fx give 2 x 2 x 2 = 8 combinations, before the colours and octaves of
        // keysColour.
        const int tine = v.vary (2), motion = v.vary (2), fx = v.vary (2);
        v.nouns ({ "E-Piano", "Tines", "Electric Piano", "Stage Piano", "Tine Piano", "Suitcase" });
        v.adjectives ({ "Stage", "Studio", "Seventies", "Lounge", "Classic", "Late Night", "Golden" });
        // The last slot holds a room or an echo according to fx, and the later branch on fx must
        // agree: "cavepudding" is followed by keysSpace and "dripple" by v.echo. Changing one of
        // the two places alone would send settings to the wrong kind of module.
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, "wobblejar" },
                  { X2, fx == 0 ? "cavepudding" : "dripple" } });
        // The body: a sine whose index barely moves; the tine: the partial two octaves up,
        // struck hard and gone within a quarter second, harder with velocity.
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, tine == 0 ? 22.0 : 38.0, sprockle::decay, v.around (900, 1600), sprockle::level, 80.0);
        // The tine draw moves ratio, index and level together. Draw 0 takes the higher ratio with
        // index 35 and level 30, the "bell-bright" of the description; draw 1 takes ratio four
        // with a stronger index of 55 but a lower level of 22, the "barking" one.
        v.set (S2, sprockle::ratio, tine == 0 ? kRatioSeven : kRatioFour, sprockle::index, tine == 0 ? 35.0 : 55.0, sprockle::decay,
               v.around (120, 260), sprockle::octave, 1, sprockle::level, tine == 0 ? 30.0 : 22.0);
        v.set (F1, slurridge::cutoff, v.around (7000, 11000), slurridge::resonance, 5.0, slurridge::key, 50.0);
        // Velocity raises the body's index, so a hard note gains overtones as well as loudness;
        // the route below does the same for the tine's share of the mix.
        v.route (from::velocity, S1, sprockle::index, 0.35);
        v.route (from::velocity, S2, sprockle::level, 0.3);
        if (motion == 0)
        {
            // Here the tremolo runs from the start at its own rate, so the wheel is free to drive
            // the body's index further down. In the other branch the wheel is needed to bring the
            // tremolo up to speed.
            v.set (M1, tickleback::shape, kSine, tickleback::rate, v.around (3.5, 5.0), tickleback::retrig, kFree);
            v.volume (from::mod1, -0.25);
        }
        else
            v.crawlingLfo (M1, kSine);
        v.chorus (X1, v.around (0.4, 0.9), v.around (30, 50), fx == 0 ? 30.0 : 45.0);
        if (fx == 0)
            keysSpace (v, 0, X2);
        else
            v.echo (X2, kSyncQuarter, 25.0, 40.0, 12.0);
        if (motion == 0)
            v.wheel (S1, sprockle::index, 0.35, "drives the tines to a bark");
        else
        {
            // The volume route is in place even while the LFO crawls. The wheel changes only the
            // LFO's speed, so without this line speeding it up would be inaudible.
            v.volume (from::mod1, -0.35);
            v.speedUp (from::wheel, M1, 5.0, "brings the tremolo in");
        }
        v.about (std::string ("a phase-modulated tine over a sine body, ") + (tine == 0 ? "bell-bright" : "barking") + " when struck hard, "
                 + (motion == 0 ? "a gentle tremolo, " : "") + "chorus and a small room");
        v.voices (12);
        keysColour (v);
        v.amp (1.0, v.around (2500, 4000), 0.25, v.around (300, 500));
    }

    // A bright strike that dies in 180 sits on a steady reed, and both meet a driven stage whose
    // drive rises with velocity. That is how a harder touch barks: the note distorts more, and the
    // filter opens a little as well.
    void reedEp (Voice& v)
    {
        // Each draw changes one thing: wave the reed's shape, tremolo the LFO and what the wheel
        // does to it, drive the amount of distortion. All three also choose words in the
        // description, so a changed value needs its wording checked too.
        const int wave = v.vary (2), tremolo = v.vary (2), drive = v.vary (2);
        v.nouns ({ "Reed Piano", "Wurly", "Electric Reeds", "Reeds", "Classroom Piano" });
        v.adjectives ({ "Barking", "Vintage", "Soulful", "Funky", "Warm", "Classroom", "Gritty" });
        v.rack ({ { S1, "grubwell" }, { S2, "sprockle" }, { SH, "kettlebane" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, "cavepudding" } });
        v.set (S1, grubwell::shape, wave == 0 ? 70.0 : 55.0, grubwell::width, 45.0, grubwell::level, 70.0);
        v.set (S2, sprockle::ratio, kRatioThree, sprockle::index, 40.0, sprockle::decay, 180.0, sprockle::level, 35.0);
        // A slot racked as "kettlebane" takes its parameter names from mallardent. The drive of 6
        // is the "warm" amp of the description and 14 the "crunching" one; velocity then adds to
        // whichever was set.
        v.set (SH, mallardent::drive, drive == 0 ? 6.0 : 14.0, mallardent::bias, 25.0, mallardent::tone, 5000.0, mallardent::mix, 80.0);
        v.set (F1, slurridge::cutoff, v.around (2500, 4000), slurridge::resonance, 10.0, slurridge::key, 60.0);
        v.route (from::velocity, SH, mallardent::drive, 0.2);
        v.route (from::velocity, F1, slurridge::cutoff, 0.12);
        // Draw 0 leaves the LFO crawling until the wheel speeds it up; draw 1 starts it at 4.5 to
        // 6.0. The volume route after the branch serves both cases, deeper for the one that the
        // player brings in by hand.
        if (tremolo == 0)
            v.crawlingLfo (M1, kTriangle);
        else
            v.set (M1, tickleback::shape, kTriangle, tickleback::rate, v.around (4.5, 6.0), tickleback::retrig, kFree);
        v.volume (from::mod1, tremolo == 0 ? -0.45 : -0.3);
        keysSpace (v, 0, X1);
        // The wheel's target speed depends on where the LFO starts: 5.5 takes the crawling one to
        // an ordinary tremolo, while the one already running needs 9.0 to be heard as quicker.
        if (tremolo == 0)
            v.speedUp (from::wheel, M1, 5.5, "brings the tremolo in");
        else
            v.speedUp (from::wheel, M1, 9.0, "quickens the tremolo");
        v.about (std::string ("a ") + (wave == 0 ? "rounded" : "hollow") + " reed with a clanging strike, the amp " + (drive == 0 ? "warm" : "crunching")
                 + " and barking harder with velocity" + (tremolo == 1 ? ", tremolo" : ""));
        v.voices (10);
        keysColour (v);
        v.amp (1.0, v.around (1800, 2800), 0.3, 300.0);
    }

    // One wavetable supplies the drawbars and a second source an optional click, then drive,
    // chorus and room follow. As v.organ is called, no velocity routes are added; expression comes
    // from the wheel, which moves the rotary and the amp together.
    void tonewheel (Voice& v)
    {
        // Three drawbar settings, two rotary speeds and two click states make 3 x 2 x 2 = 12
        // combinations.
        const int drawbars = v.vary (3), rotary = v.vary (2), click = v.vary (2);
        v.nouns ({ "Organ", "Tonewheel", "Drawbars", "Console", "B Organ", "Drawbar Room" });
        v.adjectives ({ "Gospel", "Smoky", "Rotary", "Jazz", "Chapel", "Blues", "Soul" });
        v.rack ({ { S1, "mothpane" }, { S2, "sprockle" }, { SH, "kettlebane" }, { F1, "slurridge" }, { X1, "wobblejar" }, { X2, "cavepudding" } });
        v.organ();
        // The drawbar draw is a position along the organ table: 20 for the low setting, 55 for the
        // middle and 90 for the full one. The same three-way test picks the word in the
        // description, so the two must stay in step.
        v.set (S1, mothpane::table, kOrgan, mothpane::position, drawbars == 0 ? 20.0 : (drawbars == 1 ? 55.0 : 90.0), mothpane::level, 80.0);
        // The percussion: the third harmonic struck and fading, on the first notes.
        v.set (S2, sprockle::ratio, kRatioOne, sprockle::index, 0.0, sprockle::octave, 1, sprockle::fine, 2.0,
               sprockle::level, click == 0 ? 0.0 : 35.0);
        // This has to follow the set above, which puts the index at 0.0 for both cases; run
        // earlier, its 25.0 would be overwritten. Without the click the slot stays racked but at
        // level 0, so there is nothing to shape.
        if (click == 1)
            v.set (S2, sprockle::index, 25.0, sprockle::decay, 120.0);
        v.set (SH, mallardent::drive, v.around (4, 9), mallardent::tone, 6000.0, mallardent::mix, 60.0);
        v.set (F1, slurridge::cutoff, 7000.0, slurridge::resonance, 0.0, slurridge::key, 30.0);
        // A slow rotary uses rate 0.7 and a fast one 4.5, with the second figure raised from 40 to
        // 55 as well. The wheel below starts from whichever was drawn.
        v.chorus (X1, rotary == 0 ? 0.7 : 4.5, rotary == 0 ? 40.0 : 55.0, 45.0, 90.0);
        keysSpace (v, 0, X2);
        // The sign follows the starting speed: a slow rotary can only usefully be spun up, so it
        // gets +0.55, and a fast one is slowed by -0.5. A fixed sign would push one of them
        // further the way it already leans.
        v.wheel (X1, paddlewake::rate, rotary == 0 ? 0.55 : -0.5, rotary == 0 ? "spins the rotary up" : "slows the rotary down");
        v.wheel (SH, mallardent::drive, 0.3, "drives the amp");
        v.about (std::string ("the organ table's ") + (drawbars == 0 ? "low" : (drawbars == 1 ? "middle" : "full")) + " drawbars"
                 + (click == 1 ? " with a percussive click" : "") + ", a " + (rotary == 0 ? "slow" : "fast") + " rotary and a warm amp");
        v.voices (12);
        keysColour (v);
        v.amp (3.0, 300.0, 1.0, 60.0);
    }

    // Three grubwell ranks are stacked at different octaves, and the stops draw chooses their
    // shapes, levels and the pitch of the third. There is no velocity route and no LFO; the
    // movement left to the player is the wheel, on the filter and on the room's mix.
    void pipeOrgan (Voice& v)
    {
        // Stops and hall each have three values, giving nine combinations. In both, 2 is the last
        // branch of a nested test, so a fourth choice would silently fall into it unless the tests
        // were extended.
        const int stops = v.vary (3), hall = v.vary (3);
        v.nouns ({ "Pipe Organ", "Cathedral Organ", "Chapel Organ", "Principal", "Diapason", "Flue Pipes" });
        v.adjectives ({ "Sacred", "Grand", "Chapel", "Solemn", "Baroque", "Stately" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { S3, "grubwell" }, { F1, "slurridge" }, { X1, "cavepudding" } });
        v.organ();
        v.set (S1, grubwell::shape, stops == 0 ? 100.0 : 60.0, grubwell::width, 45.0, grubwell::level, 70.0);
        // The second rank is always one octave up, the 4' of the description, as halving a pipe's
        // length raises it an octave. It is louder, 55 against 40, when stops is 2.
        v.set (S2, grubwell::shape, 100.0, grubwell::octave, 1, grubwell::level, stops == 2 ? 55.0 : 40.0);
        // The third rank moves most. Stops 0 and 1 put it an octave down, at 16', with the shape
        // going from 100 to 50 for the reed. Stops 2 puts it two octaves up, at 2', and so needs
        // the higher filter cutoff set below to be heard.
        v.set (S3, grubwell::shape, stops == 1 ? 50.0 : 100.0, grubwell::octave, stops == 2 ? 2 : -1, grubwell::level, 35.0);
        v.set (F1, slurridge::cutoff, stops == 2 ? 6000.0 : 3500.0, slurridge::resonance, 0.0, slurridge::key, 40.0);
        // Calls v.room directly, because keysSpace has nothing as large as a church. Hall 0 is the
        // cathedral with 95 and 6000, 1 the church with 75 and 3500, 2 the chapel with 55 and
        // 2000; only the cathedral gets the higher last figure of 35.
        v.room (X1, hall == 0 ? 95.0 : (hall == 1 ? 75.0 : 55.0), hall == 0 ? 6000.0 : (hall == 1 ? 3500.0 : 2000.0), 35.0, hall == 0 ? 35.0 : 25.0);
        v.wheel (F1, slurridge::cutoff, 0.2, "draws the brighter stops");
        v.wheel (X1, cavepudding::mix, 0.25, "opens the church doors wider");
        v.about (std::string ("three ranks of pipes: ") + (stops == 0 ? "flutes at 8', 4' and 16'" : (stops == 1 ? "principals with a reed below" : "flutes at 8', 4' and 2'"))
                 + " in a " + (hall == 0 ? "cathedral" : (hall == 1 ? "church" : "chapel")));
        v.voices (12);
        keysColour (v);
        // The attack of 40 is slow beside the 2 or 3 of the other organs, so the pipes take a
        // moment to speak. With the sustain at 1.0 the 300 of decay has nothing to fall to, and
        // notes hold level until the key is let go.
        v.amp (40.0, 300.0, 1.0, 400.0);
    }

    // Two grubwell slots an octave apart pass through a fixed drive and a filter. The vibrato draw
    // says whether the pitch wobble is already running or is left for the wheel to bring in, and
    // so which job the wheel gets besides the drive.
    void comboOrgan (Voice& v)
    {
        const int wave = v.vary (2), vibrato = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Combo Organ", "Transistor Organ", "Combo Room", "Garage Organ", "Compact" });
        v.adjectives ({ "Sixties", "Garage", "Surf", "Reedy", "Buzzy", "Beat" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { SH, "kettlebane" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, fx == 0 ? "cavepudding" : "dripple" } });
        v.organ();
        v.set (S1, grubwell::shape, wave == 0 ? 50.0 : 20.0, grubwell::width, 30.0, grubwell::level, 70.0);
        v.set (S2, grubwell::shape, 50.0, grubwell::octave, 1, grubwell::width, 40.0, grubwell::level, 40.0);
        v.set (SH, mallardent::drive, 8.0, mallardent::tone, 5000.0, mallardent::mix, 60.0);
        v.set (F1, slurridge::cutoff, 4500.0, slurridge::resonance, 20.0, slurridge::key, 40.0);
        // Both cases keep the same LFO and the same pitch route below. At 0.02 it turns three
        // hundred times slower than at 6.0, too slow to hear as vibrato, so the wheel need only
        // raise the speed.
        v.set (M1, tickleback::rate, vibrato == 0 ? 6.0 : 0.02);
        v.pitch (from::mod1, 0.01);
        if (fx == 0)
            keysSpace (v, 0, X1);
        else
            v.echo (X1, kSyncEighth, 20.0, 45.0, 12.0);
        // The wheel brightens the filter only where the vibrato already runs; in the other case it
        // is wanted for the vibrato. Driving the amp is added in both.
        if (vibrato == 0)
            v.wheel (F1, slurridge::cutoff, 0.25, "brightens the tabs");
        else
            v.speedUp (from::wheel, M1, 6.5, "brings the vibrato in");
        v.wheel (SH, mallardent::drive, 0.3, "drives it");
        v.about (std::string ("a ") + (wave == 0 ? "square" : "reedy pulse") + " combo organ with its octave, " + (vibrato == 0 ? "vibrato on" : "vibrato to hand"));
        v.voices (10);
        keysColour (v);
        v.amp (2.0, 300.0, 1.0, 50.0);
    }

    // A plucked string loses its low end to a high-pass and then meets a second filter, a plain
    // tone control or a wah. Velocity opens that second filter in both cases, so the touch is
    // heard as brightness.
    void clav (Voice& v)
    {
        const int pickup = v.vary (3), wah = v.vary (2);
        v.nouns ({ "Clav", "Clavi", "Clavichord", "Funk Keys", "Pianet" });
        v.adjectives ({ "Funky", "Clucking", "Snappy", "Biting", "Choppy", "Spanky" });
        v.rack ({ { S1, "twangery" }, { SH, "kettlebane" }, { F1, "slurridge" }, { F2, "slurridge" }, { M2, "slumpworks" }, { X1, "wobblejar" } });
        // The clav's amp, pushed: its bite and most of its level.
        v.set (SH, mallardent::drive, 32.0, mallardent::tone, 9000.0, mallardent::mix, 100.0);
        v.set (S1, twangery::excite, kPluck, twangery::damping, v.around (25, 40), twangery::brightness, v.around (70, 85), twangery::body, 8.0,
               twangery::decay, v.around (700, 1200), twangery::level, 100.0);
        // The pickup is imitated by how much low end is cut: 150 for the neck, 300 for the bridge
        // and 600 for both. The key setting of 80 makes the cutoff follow the keyboard, so high
        // notes are thinned much as low ones are.
        v.set (F1, slurridge::cutoff, pickup == 0 ? 150.0 : (pickup == 1 ? 300.0 : 600.0), slurridge::resonance, 35.0,
               slurridge::mode, kHighPass, slurridge::key, 80.0);
        // The wah draw changes the kind of filter and not just its setting: a low-pass at 5000
        // with little resonance, or a band-pass at 900 with resonance 55, which needs the envelope
        // below to sweep it.
        v.set (F2, slurridge::cutoff, wah == 0 ? 5000.0 : 900.0, slurridge::resonance, wah == 0 ? 5.0 : 55.0, slurridge::mode, wah == 0 ? kLowPass : kBandPass,
               slurridge::key, 40.0);
        if (wah == 1)
        {
            // The wah is a quick envelope, 200 to fall to a low hold, routed to the band-pass
            // cutoff in the next line. Velocity is added to the same cutoff, so harder notes sweep
            // from a higher point.
            v.envelope (M2, 0.0, 200.0, 10.0, 120.0, -30.0);
            v.route (from::mod2, F2, slurridge::cutoff, 0.3);
        }
        else
            v.envelope (M2, 0.0, 150.0, 0.0, 100.0, -30.0);
        v.route (from::velocity, F2, slurridge::cutoff, 0.2);
        v.chorus (X1, 0.6, 30.0, 20.0);
        // The direction depends on where the filter starts. The low-pass sits high at 5000, so the
        // wheel pulls it down like a tone control; the band-pass sits low at 900, so the wheel
        // pushes it up.
        v.wheel (F2, slurridge::cutoff, wah == 0 ? -0.3 : 0.3, wah == 0 ? "rolls the top off like a tone tab" : "rocks the wah forward");
        v.about (std::string ("a hard-picked string with no body, ") + (pickup == 0 ? "the neck pickup" : (pickup == 1 ? "the bridge pickup" : "both pickups"))
                 + (wah == 1 ? ", through an envelope wah" : ""));
        v.voices (8);
        keysColour (v);
        v.amp (0.5, 700.0, 0.2, 100.0);
    }

    // Two plucked strings stand for the instrument's choirs, with a high-pass to keep them wiry.
    // Velocity touches brightness by only 0.1, against 0.35 for the piano, since a harpsichord's
    // pluck hardly answers to touch.
    void harpsichord (Voice& v)
    {
        const int stops = v.vary (3), hall = v.vary (2);
        v.nouns ({ "Harpsichord", "Spinet", "Virginal", "Cembalo", "Plucked Keys" });
        v.adjectives ({ "Baroque", "Courtly", "Antique", "Regal", "Chamber", "Bright" });
        v.rack ({ { S1, "twangery" }, { S2, "twangery" }, { F1, "slurridge" }, { X1, "cavepudding" } });
        v.set (S1, twangery::excite, kPluck, twangery::damping, 25.0, twangery::brightness, 90.0, twangery::body, 25.0, twangery::decay,
               v.around (2000, 3500), twangery::level, 80.0);
        // The second choir follows the stops: 0 mutes it, leaving one 8' choir, 1 puts it an
        // octave up at 4', and 2 an octave down at 16'. The slot is racked in all three cases, so
        // its level is what removes it.
        v.set (S2, twangery::excite, kPluck, twangery::damping, 30.0, twangery::brightness, 85.0, twangery::body, 15.0, twangery::decay, 1800.0,
               twangery::octave, stops == 2 ? -1 : 1, twangery::level, stops == 0 ? 0.0 : 45.0);
        v.set (F1, slurridge::cutoff, 300.0, slurridge::resonance, 10.0, slurridge::mode, kHighPass, slurridge::key, 50.0);
        keysSpace (v, hall, X1);
        v.route (from::velocity, S1, twangery::brightness, 0.1);
        v.wheel (S1, twangery::decay, -0.3, "damps the strings to a lute stop");
        v.about (std::string ("plucked strings without hammers: ") + (stops == 0 ? "one 8' choir" : (stops == 1 ? "8' and 4' choirs" : "8' and 16' choirs"))
                 + ", in a " + (hall == 0 ? "small room" : "hall"));
        v.velocity (0.65);
        v.voices (12);
        keysColour (v);
        v.amp (0.5, 3000.0, 0.0, 400.0);
    }

    // Two strings carry the note while a very short, high sprockle adds the knock at its start.
    // Size shapes the string's body and decay and the room, while lid sets the brightness of
    // string and filter together.
    void piano (Voice& v)
    {
        const int size = v.vary (3), lid = v.vary (2);
        v.nouns ({ "Piano", "Upright Piano", "Parlour Piano", "Grand", "Felt Piano", "Bar Piano" });
        v.adjectives ({ "Parlour", "Saloon", "Honky", "Intimate", "Felt", "Concert", "Old" });
        v.rack ({ { S1, "twangery" }, { S2, "twangery" }, { S3, "sprockle" }, { F1, "slurridge" }, { X1, "cavepudding" } });
        // Two strings a hair apart, and the hammer's knock.
        v.set (S1, twangery::excite, kPluck, twangery::damping, 45.0, twangery::brightness, lid == 0 ? 55.0 : 35.0, twangery::body, size == 2 ? 70.0 : 45.0,
               twangery::decay, size == 0 ? 5000.0 : 3500.0, twangery::level, 75.0);
        v.set (S2, twangery::excite, kPluck, twangery::damping, 50.0, twangery::brightness, 45.0, twangery::body, 30.0, twangery::decay, 4000.0,
               twangery::level, 45.0);
        // A decay of 25 and a level of 12 keep this a knock and not a pitch: it is over long
        // before the strings, which decay over 3500 to 5000.
        v.set (S3, sprockle::ratio, kRatio141, sprockle::index, 60.0, sprockle::decay, 25.0, sprockle::octave, 2, sprockle::level, 12.0);
        v.set (F1, slurridge::cutoff, lid == 0 ? 8000.0 : 3500.0, slurridge::resonance, 5.0, slurridge::key, 60.0);
        v.route (from::velocity, S1, twangery::brightness, 0.35);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        // The numbers run opposite ways here: size 0 is the grand and wants keysSpace's larger
        // room, kind 1, while the upright and the parlour piano take kind 0. Passing size straight
        // through would give the grand the small studio.
        keysSpace (v, size == 0 ? 1 : 0, X1);
        v.wheel (F1, slurridge::cutoff, -0.3, "closes the lid (felt)");
        v.about (std::string ("two strings and a hammer in a ") + (size == 0 ? "grand's" : (size == 1 ? "upright's" : "small parlour piano's"))
                 + " body, " + (lid == 0 ? "lid open" : "felt on the hammers"));
        v.voices (16);
        keysColour (v);
        v.amp (0.5, 4000.0, 0.1, 400.0);
    }

    // A long bar tone carries the note and a short bright partial the mallet's strike, with an LFO
    // on the volume as the motor. Velocity raises only the strike's level, so a hard note gains
    // attack more than body.
    void vibraphone (Voice& v)
    {
        const int motor = v.vary (2), mallet = v.vary (2), hall = v.vary (2);
        v.nouns ({ "Vibes", "Vibraphone", "Vibraharp", "Mallets", "Bars" });
        v.adjectives ({ "Cool", "Jazz", "Motorised", "Shimmering", "Soft", "Lounge" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, "cavepudding" } });
        // A tuned bar: the fundamental and the fourth harmonic, as vibes are tuned.
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, 5.0, sprockle::decay, 3000.0, sprockle::level, 80.0);
        // Soft mallets have the lower index, 25, a longer strike of 300 and level 18; hard ones
        // have index 50, half the length and level 28. The three move together, so the strike is
        // either gentle and lingering or sharp and brief.
        v.set (S2, sprockle::ratio, kRatioFour, sprockle::index, mallet == 0 ? 25.0 : 50.0, sprockle::decay, mallet == 0 ? 300.0 : 150.0,
               sprockle::octave, 2, sprockle::level, mallet == 0 ? 18.0 : 28.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        if (motor == 0)
            v.set (M1, tickleback::shape, kSine, tickleback::rate, v.around (3.5, 5.5), tickleback::retrig, kFree);
        else
            v.crawlingLfo (M1, kSine);
        // Wanted with the motor off as well: the wheel then starts it by speeding up the crawling
        // LFO, and this route turns that speed into tremolo.
        v.volume (from::mod1, -0.35);
        keysSpace (v, hall, X1);
        v.route (from::velocity, S2, sprockle::level, 0.25);
        // A running motor has its rate nudged by 0.15, while a stopped one is brought up with 5.0,
        // a figure within the 3.5 to 5.5 that a running motor starts from. The wheel also hardens
        // the mallets in both cases.
        if (motor == 0)
            v.wheel (M1, tickleback::rate, 0.15, "speeds the motor");
        else
            v.speedUp (from::wheel, M1, 5.0, "starts the motor");
        v.wheel (S2, sprockle::index, 0.3, "hardens the mallets");
        v.about (std::string ("tuned bars, the fundamental and its fourth harmonic, ") + (mallet == 0 ? "soft" : "hard") + " mallets, "
                 + (motor == 0 ? "the motor turning" : "the motor off"));
        v.voices (12);
        keysColour (v);
        v.amp (0.5, 3500.0, 0.0, 1500.0);
    }

    // A short sprockle strike is the mallet and a heavily damped string with much body the tube
    // beneath it. The length draw sets four times at once: the strike, the tube, and the decay and
    // release of the amplitude.
    void marimba (Voice& v)
    {
        const int wood = v.vary (2), length = v.vary (2), hall = v.vary (2);
        v.nouns ({ "Marimba", "Xylophone", "Balafon", "Log Keys", "Wood Bars" });
        v.adjectives ({ "Wooden", "Rosewood", "Hollow", "Tribal", "Woody", "Bright" });
        v.rack ({ { S1, "sprockle" }, { S2, "twangery" }, { F1, "slurridge" }, { X1, "cavepudding" } });
        // Marimba bars are usually tuned with their first overtone at four times the fundamental,
        // xylophone bars at three times, and the wood draw follows that. The xylophone also gets
        // the higher index, for its harder sound.
        v.set (S1, sprockle::ratio, wood == 0 ? kRatioFour : kRatioThree, sprockle::index, wood == 0 ? 35.0 : 55.0, sprockle::decay,
               length == 0 ? 60.0 : 120.0, sprockle::level, 80.0);
        v.set (S2, twangery::excite, kPluck, twangery::damping, 85.0, twangery::brightness, 40.0, twangery::body, 85.0, twangery::decay,
               length == 0 ? 350.0 : 800.0, twangery::level, 40.0);
        v.set (F1, slurridge::cutoff, 6000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        keysSpace (v, hall, X1);
        v.route (from::velocity, S1, sprockle::index, 0.2);
        v.wheel (S1, sprockle::index, 0.35, "hardens the mallets");
        v.about (std::string (wood == 0 ? "a marimba's" : "a xylophone's") + " bar: a mallet of phase modulation over a resonating tube, "
                 + (length == 0 ? "short" : "ringing"));
        v.voices (12);
        keysColour (v);
        // The amplitude outlasts the tube, 500 over 350 when short and 1000 over 800 when ringing,
        // so the string dies by itself before it is cut. If the decays above are lengthened, these
        // should grow with them.
        v.amp (0.5, length == 0 ? 500.0 : 1000.0, 0.0, length == 0 ? 300.0 : 600.0);
    }

    // A two-voice unison oscillator runs into a filter that an envelope and velocity both open.
    // The env draw sets the filter's fall and the amplitude's decay together, so a quick filter
    // comes with a shorter note.
    void polysynth (Voice& v)
    {
        const int wave = v.vary (2), env = v.vary (2), chorus = v.vary (2);
        v.nouns ({ "Poly", "Polysynth", "Synth Keys", "Chord Keys", "Poly Keys" });
        v.adjectives ({ "Vintage", "Analog", "Eighties", "Polished", "Brushed", "Warm" });
        // The chorus draw swaps the module in the first effect slot, "wobblejar" for a chorus or
        // "dripple" for an echo, and the branch on chorus below must match. The room has a slot of
        // its own, so it is there in both cases.
        v.rack ({ { S1, "grubwell" }, { F1, "sogbottom" }, { M2, "slumpworks" }, { X1, chorus == 0 ? "wobblejar" : "dripple" }, { X2, "cavepudding" } });
        v.set (S1, grubwell::shape, wave == 0 ? 0.0 : 50.0, grubwell::width, 40.0, grubwell::unison, 2, grubwell::detune, 8.0, grubwell::level, 75.0);
        v.set (F1, sogbottom::cutoff, v.around (600, 1100), sogbottom::resonance, 20.0, sogbottom::key, 60.0, sogbottom::slope, kSlope12);
        // The quick version falls in 400 to a hold of 10, the slow one in 1200 to 40, so it closes
        // later and also stays more open under a held chord.
        v.envelope (M2, 0.0, env == 0 ? 400.0 : 1200.0, env == 0 ? 10.0 : 40.0, 400.0, -20.0);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.35);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.18);
        if (chorus == 0)
            v.chorus (X1, 0.5, 45.0, 35.0);
        else
            v.echo (X1, kSyncQuarter, 25.0, 40.0, 12.0);
        keysSpace (v, 0, X2);
        v.wheel (F1, sogbottom::cutoff, 0.4, "opens the filter");
        v.wheel (F1, sogbottom::resonance, 0.25, "sharpens its edge");
        v.touch (F1, sogbottom::resonance, 0.4, "adds resonance");
        v.about (std::string ("detuned ") + (wave == 0 ? "saws" : "pulses") + " through a ladder that an envelope opens " + (env == 0 ? "and closes quickly" : "slowly")
                 + ", a piano-like decay");
        v.voices (12);
        keysColour (v);
        v.amp (2.0, env == 0 ? 1200.0 : 2000.0, 0.45, 400.0);
    }

    // Two saws set slightly apart feed a driven filter whose opening makes the brass attack.
    // Velocity adds to the same cutoff as the envelope, so a hard chord opens further as well as
    // louder.
    void brassStab (Voice& v)
    {
        const int swell = v.vary (2), detune = v.vary (2), room = v.vary (2);
        v.nouns ({ "Brass Keys", "Stab", "Brass Stab", "Horns", "Section Keys" });
        v.adjectives ({ "Punchy", "Bold", "Eighties", "Jump", "Brassy", "Fat" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "sogbottom" }, { M2, "slumpworks" }, { X1, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::level, 70.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::fine, detune == 0 ? 7.0 : 16.0, grubwell::level, 60.0);
        v.set (F1, sogbottom::cutoff, v.around (500, 800), sogbottom::resonance, 15.0, sogbottom::drive, 3.0, sogbottom::key, 70.0);
        // The filter rises in 20 or 120 while the amplitude below rises in 5 or 30, four times
        // faster in both cases. The note is therefore already sounding while the filter opens,
        // which is what makes the blare or the swell audible.
        v.envelope (M2, swell == 0 ? 20.0 : 120.0, 500.0, 40.0, 300.0, 20.0);
        v.route (from::mod2, F1, sogbottom::cutoff, 0.4);
        v.route (from::velocity, F1, sogbottom::cutoff, 0.2);
        keysSpace (v, room, X1);
        // Opening and an edge: heard even when a high-pass has thinned the stab.
        v.wheel (F1, sogbottom::cutoff, 0.35, "opens the horns");
        v.route (from::wheel, F1, sogbottom::resonance, 0.25);
        v.about (std::string ("two saws ") + (detune == 0 ? "a little" : "well") + " apart, the ladder " + (swell == 0 ? "blaring open" : "swelling open")
                 + " at every chord");
        v.voices (10);
        keysColour (v);
        v.amp (swell == 0 ? 5.0 : 30.0, 600.0, 0.7, 250.0);
    }

    // Two saws an octave apart pass through two choruses at once, which spread them into an
    // ensemble. The attack draw reaches only the amplitude at the end and is not mentioned in the
    // description.
    void stringMachine (Voice& v)
    {
        // The trailing underscore is needed: register is a reserved word in C++ and cannot name a
        // variable.
        const int register_ = v.vary (2), ensemble = v.vary (2), attack = v.vary (2);
        v.nouns ({ "String Machine", "Ensemble", "Strings", "Ensemble Room", "String Keys" });
        v.adjectives ({ "Seventies", "Lush", "Analog", "Vintage", "Chorused", "Silky" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { F1, "slurridge" }, { X1, "wobblejar" }, { X2, "wobblejar" }, { X3, "cavepudding" } });
        v.set (S1, grubwell::shape, 0.0, grubwell::level, 70.0);
        v.set (S2, grubwell::shape, 0.0, grubwell::octave, register_ == 0 ? 1 : -1, grubwell::fine, 5.0, grubwell::level, 45.0);
        v.set (F1, slurridge::cutoff, v.around (1800, 2800), slurridge::resonance, 5.0, slurridge::key, 50.0);
        v.chorus (X1, 0.6, 60.0, 50.0, 90.0);
        // The second chorus is fast and shallow, 3.5 with 20, or slow and deep, 0.2 with 70. A
        // chorus bends pitch more as rate and depth grow, so a fast one with the deep setting
        // would sound out of tune.
        v.chorus (X2, ensemble == 0 ? 3.5 : 0.2, ensemble == 0 ? 20.0 : 70.0, 40.0, 70.0);
        // A fixed room instead of keysSpace, the same for all presets of this family; pressure
        // raises its mix further down, starting from this 18.
        v.room (X3, 50.0, 2000.0, 50.0, 18.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        v.wheel (F1, slurridge::cutoff, 0.25, "brightens the strings");
        v.touch (X3, cavepudding::mix, 0.3, "sends them into the room");
        v.about (std::string ("saws ") + (register_ == 0 ? "with their octave" : "over their lower octave") + " through two choruses, "
                 + (ensemble == 0 ? "one fast, one slow" : "both slow") + ", the machine's ensemble");
        v.voices (12);
        keysColour (v);
        v.amp (attack == 0 ? 20.0 : 150.0, 500.0, 0.95, 500.0);
    }

    // A plain tone an octave up holds the note and a short sprockle at the same octave gives the
    // plink. Velocity brightens the plink through its index, while the wheel raises its level.
    void toyKeys (Voice& v)
    {
        const int wave = v.vary (2), length = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Toy Keys", "Toy Piano", "Nursery Keys", "Play Piano", "Mini Keys" });
        v.adjectives ({ "Tiny", "Plastic", "Playful", "Nursery", "Cute", "Wind-Up" });
        v.rack ({ { S1, "grubwell" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, fx == 0 ? "cavepudding" : "dripple" } });
        v.set (S1, grubwell::shape, wave == 0 ? 50.0 : 100.0, grubwell::octave, 1, grubwell::level, 60.0);
        v.set (S2, sprockle::ratio, kRatioTwo, sprockle::index, 45.0, sprockle::decay, 80.0, sprockle::octave, 1, sprockle::level, 40.0);
        v.set (F1, slurridge::cutoff, 7000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        if (fx == 0)
            keysSpace (v, 0, X1);
        else
            v.echo (X1, kSyncEighth, 25.0, 60.0, 14.0, 50.0);
        v.route (from::velocity, S2, sprockle::index, 0.3);
        v.wheel (S2, sprockle::level, 0.5, "brings the plink forward");
        v.about (std::string ("a small ") + (wave == 0 ? "square" : "triangle") + " an octave up with a plink of phase modulation, "
                 + (length == 0 ? "short" : "ringing"));
        v.voices (8);
        keysColour (v);
        // With the sustain at 0.0 the note fades even under a held key, so the length draw decides
        // how long it lasts: 350 with a release of 200, or 800 with 500.
        v.amp (0.5, length == 0 ? 350.0 : 800.0, 0.0, length == 0 ? 200.0 : 500.0);
    }

    // Two narrow pulses as reeds and a little sootbin for breath pass through the gobmouth box and
    // a filter. As v.organ is called, loudness comes from pressure and the LFO and not from
    // velocity.
    void harmonium (Voice& v)
    {
        const int reeds = v.vary (2), bellows = v.vary (2), room = v.vary (2);
        v.nouns ({ "Harmonium", "Accordion", "Pump Organ", "Reed Organ", "Melodeon", "Bandoneon" });
        v.adjectives ({ "Parlour", "Musette", "Wheezing", "Folk", "Village", "Street" });
        v.rack ({ { S1, "grubwell" }, { S2, "grubwell" }, { S3, "sootbin" }, { F1, "gobmouth" }, { F2, "slurridge" }, { M1, "tickleback" }, { X1, "cavepudding" } });
        v.organ();
        v.set (S1, grubwell::shape, 50.0, grubwell::width, 22.0, grubwell::level, 65.0);
        // The two cases use different means. Reeds 0 keeps both at one pitch, 14 apart in fine
        // tuning, so they beat against each other as in a musette; reeds 1 lifts the second by an
        // octave and leaves only 4 of detuning.
        v.set (S2, grubwell::shape, 50.0, grubwell::width, 28.0, grubwell::fine, reeds == 0 ? 14.0 : 4.0, grubwell::octave, reeds == 0 ? 0 : 1, grubwell::level, 50.0);
        v.set (S3, sootbin::colour, 50.0, sootbin::resonance, 40.0, sootbin::level, 6.0);
        v.set (F1, gobmouth::vowel, 1.2, gobmouth::size, 70.0, gobmouth::resonance, 40.0, gobmouth::mix, 60.0);
        v.set (F2, slurridge::cutoff, 4500.0, slurridge::resonance, 0.0, slurridge::key, 30.0);
        // At 0.6 the volume swells slowly by itself; at 0.02 it hardly moves. The wheel's speed-up
        // works from either one, so the bellows can be shaken in both cases.
        v.set (M1, tickleback::shape, kSine, tickleback::rate, bellows == 0 ? 0.6 : 0.02);
        v.volume (from::mod1, -0.15);
        keysSpace (v, room, X1);
        v.wheel (F2, slurridge::cutoff, 0.25, "opens the reeds");
        v.speedUp (from::wheel, M1, 4.0, "shakes the bellows");
        v.touchVolume (0.35, "presses the bellows harder");
        v.about (std::string ("two free reeds ") + (reeds == 0 ? "beating a musette apart" : "an octave apart") + " in a nasal box, the bellows' breath"
                 + (bellows == 0 ? " swelling slowly" : ""));
        v.voices (10);
        keysColour (v);
        v.amp (60.0, 300.0, 1.0, 150.0);
    }

    // One worn source, either a sprockle or a twangery, is darkened by a filter, given a wavering
    // pitch and laid under dust. Velocity opens the filter, and the wheel lets in more of what it
    // holds back.
    void lofiKeys (Voice& v)
    {
        const int source = v.vary (2), wobble = v.vary (2), dust = v.vary (2);
        v.nouns ({ "Lo-Fi Keys", "Tape Keys", "Cassette Piano", "Dusty Keys", "Bedroom Keys" });
        v.adjectives ({ "Dusty", "Worn", "Wobbly", "Tape", "Bedroom", "Faded" });
        // The source draw changes the kind of module in the first slot, and the next branch sets
        // parameters belonging to that kind only. The two tests must stay in step, since sprockle
        // and twangery have different parameters.
        v.rack ({ { S1, source == 0 ? "sprockle" : "twangery" }, { S2, "sootbin" }, { F1, "slurridge" }, { M1, "dicemold" }, { X1, "dripple" }, { X2, "wobblejar" } });
        if (source == 0)
            v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, 30.0, sprockle::decay, 1200.0, sprockle::level, 80.0);
        else
            v.set (S1, twangery::excite, kPluck, twangery::damping, 55.0, twangery::brightness, 40.0, twangery::body, 50.0, twangery::decay, 3000.0, twangery::level, 85.0);
        v.set (S2, sootbin::colour, 30.0, sootbin::dust, dust == 0 ? 30.0 : 60.0, sootbin::level, dust == 0 ? 8.0 : 14.0);
        v.set (F1, slurridge::cutoff, v.around (1500, 2400), slurridge::resonance, 10.0, slurridge::key, 40.0);
        // Rate and depth grow together: 0.8 with a pitch amount of 0.004 is the wavering tape, 2.5
        // with twice that, 0.008, the warbling one. Raising only one of them would blur the
        // difference that the description names.
        v.set (M1, dicemold::rate, wobble == 0 ? 0.8 : 2.5, dicemold::smooth, 100.0, dicemold::spread, 0.0);
        v.pitch (from::mod1, wobble == 0 ? 0.004 : 0.008);
        v.echo (X1, kSyncQuarter, 30.0, 25.0, 14.0, 70.0);
        v.chorus (X2, 0.3, 40.0, 25.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.15);
        v.wheel (F1, slurridge::cutoff, 0.3, "lets the top end back in");
        v.about (std::string ("a ") + (source == 0 ? "phase-modulated piano" : "plucked piano string") + " on worn tape: dark, the pitch "
                 + (wobble == 0 ? "wavering" : "warbling") + ", dust on top");
        v.voices (10);
        keysColour (v);
        v.amp (1.0, 2500.0, 0.2, 400.0);
    }

    // A slowly decaying body and a short high partial, both at their own velocity route: the body
    // gains overtones and the bell gains level. The body draw is heard in the tone but is not
    // named in the description.
    void digitalPiano (Voice& v)
    {
        const int bell = v.vary (2), body = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Digital Piano", "FM Piano", "Crystal Piano", "DX Keys", "Ballad Keys" });
        v.adjectives ({ "Digital", "Eighties", "Ballad", "Glossy", "Clean", "Polished" });
        v.rack ({ { S1, "sprockle" }, { S2, "sprockle" }, { F1, "slurridge" }, { X1, "wobblejar" }, { X2, fx == 0 ? "cavepudding" : "dripple" } });
        // The fuller body raises two things at once, index from 30 to 45 and feedback from 0 to
        // 20, so it is brighter and rougher throughout the note and not only at the strike.
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, body == 0 ? 30.0 : 45.0, sprockle::feedback, body == 0 ? 0.0 : 20.0,
               sprockle::decay, 1500.0, sprockle::level, 75.0);
        v.set (S2, sprockle::ratio, bell == 0 ? kRatioEleven : kRatioNine, sprockle::index, 40.0, sprockle::decay, 200.0, sprockle::level, 25.0);
        v.set (F1, slurridge::cutoff, 9000.0, slurridge::resonance, 0.0, slurridge::key, 50.0);
        v.chorus (X1, 0.7, 35.0, 30.0);
        if (fx == 0)
            keysSpace (v, 1, X2);
        else
            v.echo (X2, kSyncQuarter, 25.0, 50.0, 12.0);
        v.route (from::velocity, S1, sprockle::index, 0.3);
        v.route (from::velocity, S2, sprockle::level, 0.25);
        // Adds to the same level that velocity already raises, starting from the modest 25 set
        // above, so the bell stays in the background until it is played hard or brought out by
        // hand.
        v.wheel (S2, sprockle::level, 0.4, "brings the bell out");
        v.about (std::string ("phase-modulated piano: a body at ratio 1 and a ") + (bell == 0 ? "high" : "glassy") + " partial decaying fast, chorused");
        v.voices (12);
        keysColour (v);
        v.amp (0.5, 3000.0, 0.2, 500.0);
    }

    // The sound lives in one wavetable position, moved by an envelope, velocity and the wheel
    // together. The filter stays nearly open and only adds a little brightness with velocity.
    void glassKeys (Voice& v)
    {
        const int table = v.vary (2), env = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Glass Keys", "Wave Keys", "Table Keys", "Prism Keys", "Morph Keys" });
        v.adjectives ({ "Glassy", "Digital", "Clear", "Shifting", "Bright", "Modern" });
        v.rack ({ { S1, "mothpane" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, "wobblejar" }, { X2, fx == 0 ? "cavepudding" : "dripple" } });
        // The position starts low, at 20, because the three routes that move it below all have
        // positive amounts and need the table ahead of them to travel through.
        v.set (S1, mothpane::table, table == 0 ? kGlass : kHollow, mothpane::position, 20.0, mothpane::unison, 2, mothpane::level, 80.0);
        v.set (F1, slurridge::cutoff, 8000.0, slurridge::resonance, 5.0, slurridge::key, 50.0);
        // Only the fall differs, 400 or 1200, and it decides how fast the position slides back
        // after the strike. It settles at a hold of 20, so part of the sweep remains while a chord
        // is held.
        v.envelope (M2, 0.0, env == 0 ? 400.0 : 1200.0, 20.0, 300.0, -30.0);
        v.route (from::mod2, S1, mothpane::position, 0.6);
        v.route (from::velocity, S1, mothpane::position, 0.2);
        v.route (from::velocity, F1, slurridge::cutoff, 0.1);
        v.chorus (X1, 0.5, 40.0, 30.0);
        if (fx == 0)
            keysSpace (v, 0, X2);
        else
            v.echo (X2, kSyncEighthTriplet, 25.0, 50.0, 12.0);
        v.wheel (S1, mothpane::position, 0.4, "morphs further through the table");
        v.about (std::string ("the ") + (table == 0 ? "glass" : "hollow") + " table swept " + (env == 0 ? "quickly" : "slowly") + " by an envelope at every chord");
        v.voices (12);
        keysColour (v);
        v.amp (1.0, 2000.0, 0.4, 400.0);
    }
}

// The recipes above have internal linkage, so this list is the one way to reach them: a new recipe
// stays unused until it has a row here. Two ids differ from their functions' names, "tine-piano"
// for tineEp and "reed-piano" for reedEp.
const std::vector<Family>& keyFamilies()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. Being const, it can be shared by callers without
    // copying.
    static const std::vector<Family> families = {
        { "Keys", "tine-piano", tineEp },       { "Keys", "reed-piano", reedEp },     { "Keys", "tonewheel", tonewheel },
        { "Keys", "pipe-organ", pipeOrgan },    { "Keys", "combo-organ", comboOrgan }, { "Keys", "clav", clav },
        { "Keys", "harpsichord", harpsichord }, { "Keys", "piano", piano },           { "Keys", "vibraphone", vibraphone },
        { "Keys", "marimba", marimba },         { "Keys", "polysynth", polysynth },   { "Keys", "brass-stab", brassStab },
        { "Keys", "string-machine", stringMachine }, { "Keys", "toy-keys", toyKeys }, { "Keys", "harmonium", harmonium },
        { "Keys", "lofi-keys", lofiKeys },      { "Keys", "digital-piano", digitalPiano }, { "Keys", "glass-keys", glassKeys },
    };
    return families;
}

// PERCUSSION: hits played on and around one key. Each strikes within a few
// milliseconds and dies away on its own; the drums sit two octaves under the key
// so that middle C plays a kick at 65 Hz, and a pitch envelope gives each skin its
// thump. Open hats ring longer than closed ones, as the player's foot lets them.

#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include "RecipeVariants.h"

using namespace choice;

namespace
{
    // A drum's space: dry, a small room, or a short slap echo.
    // How long a hit speaks, against its recipe's own: each preset of a family looser
    // than the last, from the recipe's own hit to one left to sound out. None is choked
    // shorter: the recipes' hits are as short as a hit that strikes at once may be.
    // A hit whose pitch falls (loosened false) keeps its recipe's length: longer, its
    // loudest moment comes late.
    void hit (Voice& v, double attackMs, double decayMs, double releaseMs, bool loosened = true)
    {
        // The factor stretches decay and release alike and leaves the attack alone, so a hit
        // starts just as sharply however long it rings. A 350 ms decay with a 150 ms release at
        // 1.8 becomes 630 ms and 270 ms. The phrases open with a comma because they read on from
        // the recipe's own sentence, and every recipe calls v.about before it calls this. With
        // loosened false, tailInTurn is not called at all.
        const double length = ! loosened ? 1.0 : tailInTurn (v, { { 1.0, "" }, { 1.4, ", left looser" }, { 1.8, ", left to sound out" }, { 1.2, "" },
                                               { 1.6, ", ringing out" } });
        // The third value, the sustain, is zero: a held key cannot prolong a hit, which falls to
        // silence at the end of its decay.
        v.amp (attackMs, decayMs * length, 0.0, releaseMs * length);
    }

    void drumSpace (Voice& v, int kind, int slot)
    {
        // The kind must be the one given to spaceModule when the rack was built. Kind 0 sets a
        // room and any other an echo, and each call expects its own module to be sitting in the
        // slot.
        if (kind == 0)
            v.room (slot, v.around (15, 25), v.around (400, 700), 60.0, v.around (8, 12));
        else
            v.echoMs (slot, v.around (70, 110), 20.0, 40.0, v.around (10, 15), 0.0);
    }

    // Names the module that drumSpace will then set: cavepudding for the room, dripple for the
    // echo. The two test kind in the same way, so a third space has to be added to both.
    const char* spaceModule (int kind) { return kind == 0 ? "cavepudding" : "dripple"; }

    // The pattern most recipes here follow: draw the choices, offer names, fill the rack, set the
    // modules by slot, then add space, wheel, description and length. The rack comes before any
    // set or route, since those address modules by the slot it gave them.
    void kick808 (Voice& v)
    {
        // Each draw is used as 0 or 1, so three of them make eight variants of the recipe. The
        // draws are separate declarators and run from left to right; swapping them would hand each
        // choice another's draw.
        const int length = v.vary (2), drive = v.vary (2), fx = v.vary (2);
        v.nouns ({ "808 Kick", "Kick", "Boom Kick", "Sub Kick", "Bass Drum" });
        v.adjectives ({ "Deep", "Booming", "Round", "Long", "Trap", "Warm" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { SH, "kettlebane" }, { F1, "slurridge" }, { M2, "slumpworks" }, { M3, "slumpworks" },
                  { X1, spaceModule (fx) } });
        // With the index at 0 nothing modulates the tone, which leaves the plain sine that the
        // description promises.
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, 0.0, sprockle::octave, -2, sprockle::level, 90.0);
        // A click of noise at the strike, so the kick is heard on small speakers.
        v.set (S2, sootbin::colour, 70.0, sootbin::level, 0.0);
        // The first four times run as in v.amp: attack, decay, sustain, release. This one is over
        // after 8 ms and rests at zero.
        v.envelope (M3, 0.0, 8.0, 0.0, 5.0, -60.0);
        // The noise's own level is 0, so it sounds only while this envelope lifts it. Raise that
        // level and the click becomes a hiss under the whole kick.
        v.route (from::mod3, S2, sootbin::level, 0.6);
        // The module racked as kettlebane is set through the mallardent names. The drive chosen
        // here is only the starting point: velocity and the wheel both push it further.
        v.set (SH, mallardent::drive, drive == 0 ? 4.0 : 14.0, mallardent::tone, 6000.0, mallardent::mix, 100.0);
        // Key at 0 holds the cutoff at 4000 Hz whichever note is played. The wood block does the
        // opposite, with key at 100.
        v.set (F1, slurridge::cutoff, 4000.0, slurridge::resonance, 0.0, slurridge::key, 0.0);
        // The skin's thump: the pitch starts high and falls to the note in 40 ms.
        v.envelope (M2, 0.0, v.around (30, 50), 0.0, 20.0, -70.0);
        // M2 sustains at zero, so the bend disappears once its decay is over and the kick settles
        // on the played note. The amount sets how far above the note it starts.
        v.pitch (from::mod2, 0.6);
        v.route (from::velocity, SH, mallardent::drive, 0.2);
        drumSpace (v, fx, X1);
        v.wheel (SH, mallardent::drive, 0.4, "distorts the kick");
        // The leading std::string is needed, since two plain literals cannot be joined with +.
        // Each choice stays in its own brackets because + binds tighter than ?: does.
        v.about (std::string ("a sine two octaves under the key with a falling pitch and a click, ") + (length == 0 ? "tight" : "long")
                 + (drive == 1 ? ", saturated" : ""));
        // The two lengths stay apart even when loosened: a tight kick at its longest factor, 1.8,
        // lasts 630 ms, still under the long kick's 900 ms.
        hit (v, 0.5, length == 0 ? 350.0 : 900.0, length == 0 ? 150.0 : 400.0);
    }

    void punchKick (Voice& v)
    {
        const int body = v.vary (2), click = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Kick", "Punch Kick", "Club Kick", "Thump", "Four Floor" });
        v.adjectives ({ "Punchy", "Tight", "Hard", "Club", "Techno", "Snappy" });
        v.rack ({ { S1, "grubwell" }, { S2, "sootbin" }, { SH, "kettlebane" }, { F1, "sogbottom" }, { M2, "slumpworks" }, { M3, "slumpworks" },
                  { X1, spaceModule (fx) } });
        // Shape 100 gives the triangle named in the description; the zap sets the same module to
        // 50 for its square.
        v.set (S1, grubwell::shape, 100.0, grubwell::octave, -2, grubwell::level, 90.0);
        // The click choice moves three settings together, the noise's colour here and its length
        // and level below: 60, 6 ms and 0.5 for a soft beater, 90, 12 ms and 1.0 for a hard one.
        // Change one alone and the description's "soft" or "hard" may no longer fit.
        v.set (S2, sootbin::colour, click == 0 ? 60.0 : 90.0, sootbin::level, 0.0);
        v.envelope (M3, 0.0, click == 0 ? 6.0 : 12.0, 0.0, 5.0, -60.0);
        v.route (from::mod3, S2, sootbin::level, click == 0 ? 0.5 : 1.0);
        v.set (SH, mallardent::drive, 10.0, mallardent::tone, 8000.0, mallardent::mix, 100.0);
        v.set (F1, sogbottom::cutoff, body == 0 ? 900.0 : 2500.0, sogbottom::resonance, 10.0, sogbottom::key, 0.0);
        // Drops in 18 to 30 ms against the 808's 30 to 50, and with a deeper bend, which makes it
        // a punch more than a boom.
        v.envelope (M2, 0.0, v.around (18, 30), 0.0, 15.0, -70.0);
        v.pitch (from::mod2, 0.8);
        v.route (from::velocity, S2, sootbin::level, 0.2);
        drumSpace (v, fx, X1);
        v.wheel (F1, sogbottom::cutoff, 0.3, "opens the beater's snap");
        v.about (std::string ("a triangle kick with a fast pitch drop and a ") + (click == 0 ? "soft" : "hard") + " beater click, " + (body == 0 ? "round" : "bright"));
        hit (v, 0.5, 300.0, 120.0);
    }

    void snare (Voice& v)
    {
        const int tone = v.vary (2), wires = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Snare", "Snare Drum", "Backbeat", "Crack", "Rimshot" });
        v.adjectives ({ "Crisp", "Fat", "Cracking", "Tight", "Vintage", "Punchy" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { F1, "slurridge" }, { F2, "slurridge" }, { M2, "slumpworks" }, { M3, "slumpworks" },
                  { X1, spaceModule (fx) } });
        // The shell's tone an octave under the key, falling a little; the wires are noise.
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 20.0, sprockle::decay, 120.0, sprockle::octave, tone == 0 ? -1 : 0, sprockle::level, 55.0);
        // A short, shallow fall: 25 ms at an amount of 0.15, against 0.6 and 0.8 on the kicks. The
        // shell gets a knock without a pitch dive that could be heard as one.
        v.envelope (M2, 0.0, 25.0, 0.0, 10.0, -60.0);
        v.pitch (from::mod2, 0.15);
        v.set (S2, sootbin::colour, 75.0, sootbin::level, 0.0);
        // The wires have an envelope of their own, so they can die before the hit does: 150 ms
        // inside a 200 ms decay when tight, 280 ms inside 350 ms when loose.
        v.envelope (M3, 0.0, wires == 0 ? 150.0 : 280.0, 0.0, 60.0, -50.0);
        v.route (from::mod3, S2, sootbin::level, 0.9);
        // The high-pass clears what lies under 180 Hz, leaving the bottom to the kick. Its cutoff
        // ignores the key.
        v.set (F1, slurridge::cutoff, 180.0, slurridge::resonance, 0.0, slurridge::mode, kHighPass, slurridge::key, 0.0);
        v.set (F2, slurridge::cutoff, 9000.0, slurridge::resonance, 10.0, slurridge::key, 0.0);
        v.route (from::velocity, F2, slurridge::cutoff, 0.15);
        drumSpace (v, fx, X1);
        v.wheel (S2, sootbin::colour, -0.4, "loosens the wires to a dark rattle");
        v.about (std::string ("a shell tone ") + (tone == 0 ? "low" : "high") + " under " + (wires == 0 ? "tight" : "loose") + " wires of noise");
        hit (v, 0.5, wires == 0 ? 200.0 : 350.0, 120.0);
    }

    void clap (Voice& v)
    {
        const int spread = v.vary (2), colour = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Clap", "Handclap", "Claps", "Crowd Clap", "Snap" });
        v.adjectives ({ "Dry", "Wide", "Disco", "Electro", "Crisp", "Layered" });
        // Both effect slots are fixed here, so spaceModule and drumSpace are not used: the echo is
        // part of the clap's sound, and fx picks the size of the room behind it instead.
        v.rack ({ { S1, "sootbin" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, "dripple" }, { X2, "cavepudding" } });
        v.set (S1, sootbin::colour, colour == 0 ? 60.0 : 80.0, sootbin::level, 0.0);
        // Noise has no pitch to bend, so M2 shapes its level here. The source rests at level 0 and
        // the route below opens it in full for a burst of 90 ms.
        v.envelope (M2, 0.0, 90.0, 0.0, 30.0, -50.0);
        v.route (from::mod2, S1, sootbin::level, 1.0);
        v.set (F1, slurridge::cutoff, v.around (1000, 1600), slurridge::resonance, 35.0, slurridge::mode, kBandPass, slurridge::key, 0.0);
        // Hands a few milliseconds apart: a very short echo doubles the strike.
        v.echoMs (X1, spread == 0 ? 11.0 : 19.0, 45.0, 70.0, 45.0, 0.0);
        // All three values that depend on fx grow together, so the room is either small, short and
        // faint or larger, longer and stronger.
        v.room (X2, fx == 0 ? 20.0 : 45.0, fx == 0 ? 500.0 : 1200.0, 55.0, fx == 0 ? 10.0 : 16.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.12);
        v.wheel (X1, dripple::mix, 0.35, "adds more hands");
        v.about (std::string ("band-passed noise, doubled ") + (spread == 0 ? "tight" : "loose") + " by a short echo, as many hands, in a " + (fx == 0 ? "small" : "larger") + " room");
        hit (v, 0.5, 250.0, 120.0);
    }

    // Hats share their metal: square-ish tones at the 1.41 ratio, far up, and noise.
    // A cymbal's metal an octave up or down, in turn over a family's presets: a
    // smaller or a bigger cymbal, its noise as it was.
    void cymbalSize (Voice& v)
    {
        // The phrases carry on the description's sentence just as those in hit do, so the callers
        // run this after v.about. The first entry is the recipe's own register and adds no words.
        registerInTurn (v, { { 0, "" }, { 1, ", a smaller one" }, { -1, ", a bigger one" } });
    }

    // Expects sprockle in S1, sootbin in S2 and slurridge in F1, so it is called straight after
    // v.rack. It sets only what both hats share; a recipe makes its own changes afterwards.
    void hatMetal (Voice& v)
    {
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 85.0, sprockle::feedback, 60.0, sprockle::decay, 200.0, sprockle::octave, 2,
               sprockle::level, 50.0);
        // This noise stands at a fixed level with no envelope on it, so the amp alone decides how
        // long it is heard.
        v.set (S2, sootbin::colour, 90.0, sootbin::level, 70.0);
        v.set (F1, slurridge::cutoff, 7000.0, slurridge::resonance, 15.0, slurridge::mode, kHighPass, slurridge::key, 0.0);
    }

    void closedHat (Voice& v)
    {
        const int length = v.vary (2), tone = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Closed Hat", "Hi-Hat", "Tick", "Hat", "Chick" });
        v.adjectives ({ "Tight", "Crisp", "Ticking", "Dry", "Short", "Sharp" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { F1, "slurridge" }, { F2, "slurridge" }, { X1, spaceModule (fx) } });
        hatMetal (v);
        v.set (F2, slurridge::cutoff, tone == 0 ? 12000.0 : 16000.0, slurridge::resonance, 5.0, slurridge::key, 0.0);
        v.route (from::velocity, F2, slurridge::cutoff, 0.1);
        drumSpace (v, fx, X1);
        // F1 is a high-pass, so a negative amount lowers its cutoff and lets more of the body
        // through.
        v.wheel (F1, slurridge::cutoff, -0.2, "thickens the hat");
        v.about (std::string ("metal and noise high-passed, closed ") + (length == 0 ? "tight" : "a little loose"));
        cymbalSize (v);
        // Tight and loose lie three times apart, further than any hit of the family is
        // left looser: a tight hat left to sound out stays shorter than a loose one.
        hit (v, 0.5, length == 0 ? 40.0 : 120.0, 40.0);
    }

    void openHat (Voice& v)
    {
        const int length = v.vary (2), tone = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Open Hat", "Open Hi-Hat", "Sizzle", "Hat Open", "Shhh" });
        v.adjectives ({ "Sizzling", "Open", "Washy", "Bright", "Loose", "Ringing" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { F1, "slurridge" }, { F2, "slurridge" }, { X1, spaceModule (fx) } });
        hatMetal (v);
        // Replaces the 200 ms that hatMetal has just set, so it must stay below that call. Without
        // it the metal would fade early and leave the open hat ringing on noise alone.
        v.set (S1, sprockle::decay, 700.0);
        v.set (F2, slurridge::cutoff, tone == 0 ? 11000.0 : 15000.0, slurridge::resonance, 5.0, slurridge::key, 0.0);
        v.route (from::velocity, F2, slurridge::cutoff, 0.1);
        drumSpace (v, fx, X1);
        v.wheel (F1, slurridge::cutoff, -0.2, "thickens the wash");
        v.about (std::string ("metal and noise high-passed, the hat open and ringing ") + (length == 0 ? "half a second" : "most of a second"));
        cymbalSize (v);
        // Half a second and most of one lie further apart than a hat is left looser.
        hit (v, 0.5, length == 0 ? 350.0 : 900.0, 300.0);
    }

    void tom (Voice& v)
    {
        const int pitch = v.vary (2), skin = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Tom", "Floor Tom", "Rack Tom", "Syn Tom", "Tom Fill" });
        v.adjectives ({ "Round", "Deep", "Disco", "Rolling", "Boomy", "Electronic" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { F1, "slurridge" }, { M2, "slumpworks" }, { M3, "slumpworks" }, { X1, spaceModule (fx) } });
        // The octave separates the two drums: one under the key for the rack tom, two for the
        // floor tom. The skin choice sets only the index, 5 for a soft skin and 25 for a hard one.
        v.set (S1, sprockle::ratio, kRatioOne, sprockle::index, skin == 0 ? 5.0 : 25.0, sprockle::decay, 300.0, sprockle::octave, pitch == 0 ? -1 : -2,
               sprockle::level, 85.0);
        v.set (S2, sootbin::colour, 50.0, sootbin::level, 0.0);
        v.envelope (M3, 0.0, 20.0, 0.0, 10.0, -60.0);
        v.route (from::mod3, S2, sootbin::level, 0.4);
        v.set (F1, slurridge::cutoff, 5000.0, slurridge::resonance, 0.0, slurridge::key, 0.0);
        // Slower than on the kicks, 80 to 140 ms, so the fall is heard as a glide and not as a
        // thump.
        v.envelope (M2, 0.0, v.around (80, 140), 0.0, 30.0, -50.0);
        v.pitch (from::mod2, 0.35);
        // A harder strike raises the index and so adds overtones: the tom gets brighter as well as
        // louder.
        v.route (from::velocity, S1, sprockle::index, 0.2);
        drumSpace (v, fx, X1);
        // The envelope racked as slumpworks is set through the eidersag names. The wheel stretches
        // the fall itself, not the amp's decay.
        v.wheel (M2, eidersag::decay, 0.4, "lengthens the pitch fall to a disco zoom");
        v.about (std::string ("a ") + (pitch == 0 ? "rack" : "floor") + " tom: a sine with a falling pitch, " + (skin == 0 ? "a soft" : "a hard") + " skin");
        // Passing false keeps every tom at 500 ms and 200 ms, and adds no phrase about its tail.
        hit (v, 0.5, 500.0, 200.0, false);
    }

    void woodBlock (Voice& v)
    {
        const int kind = v.vary (2), pitch = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Clave", "Wood Block", "Rim", "Click", "Temple Block" });
        v.adjectives ({ "Woody", "Dry", "Clicky", "Latin", "Knocking", "Hollow" });
        v.rack ({ { S1, "sprockle" }, { F1, "slurridge" }, { X1, spaceModule (fx) } });
        v.set (S1, sprockle::ratio, kind == 0 ? kRatio276 : kRatio141, sprockle::index, 45.0, sprockle::decay, 60.0, sprockle::octave, pitch == 0 ? 0 : 1,
               sprockle::level, 85.0);
        // Key at 100 makes the band follow the played note, so the knock keeps its character up
        // and down the keyboard. With a fixed band, notes far from it would thin out.
        v.set (F1, slurridge::cutoff, 1800.0, slurridge::resonance, 45.0, slurridge::mode, kBandPass, slurridge::key, 100.0);
        v.route (from::velocity, S1, sprockle::index, 0.25);
        drumSpace (v, fx, X1);
        v.wheel (F1, slurridge::resonance, 0.4, "hollows the block");
        v.about (std::string ("a short ") + (kind == 0 ? "wooden" : "hollow") + " knock, band-passed on the key");
        hit (v, 0.5, 120.0, 60.0);
    }

    void shaker (Voice& v)
    {
        const int grain = v.vary (2), length = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Shaker", "Maracas", "Cabasa", "Egg", "Rattle" });
        v.adjectives ({ "Shuffling", "Gritty", "Soft", "Latin", "Grainy", "Dusty" });
        v.rack ({ { S1, "sootbin" }, { F1, "slurridge" }, { F2, "slurridge" }, { X1, spaceModule (fx) } });
        // The noise is at full level from the start, with no envelope of its own; the amp in hit
        // gives the shake its shape.
        v.set (S1, sootbin::colour, 85.0, sootbin::dust, grain == 0 ? 0.0 : 50.0, sootbin::level, 80.0);
        v.set (F1, slurridge::cutoff, 4000.0, slurridge::resonance, 20.0, slurridge::mode, kHighPass, slurridge::key, 0.0);
        v.set (F2, slurridge::cutoff, 11000.0, slurridge::resonance, 10.0, slurridge::key, 0.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.1);
        drumSpace (v, fx, X1);
        v.wheel (F1, slurridge::cutoff, -0.25, "fills the shaker with bigger seeds");
        v.about (std::string ("high-passed ") + (grain == 0 ? "smooth" : "grainy") + " noise, shaken " + (length == 0 ? "short" : "long"));
        // The 2 ms attack, against 0.5 ms in the other recipes, softens the onset. A short shake
        // at factor 1.8 lasts 162 ms and so stays under the long one's 180 ms.
        hit (v, 2.0, length == 0 ? 90.0 : 180.0, 60.0);
    }

    void congas (Voice& v)
    {
        const int slap = v.vary (2), pitch = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Conga", "Bongo", "Hand Drum", "Djembe", "Tumba" });
        v.adjectives ({ "Latin", "Warm", "Slapped", "Earthy", "Skin", "Tribal" });
        v.rack ({ { S1, "twangery" }, { S2, "sprockle" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        // A slap is brighter with less body, 85 and 60, where an open stroke has 30 and 90.
        v.set (S1, twangery::excite, kPluck, twangery::damping, 75.0, twangery::brightness, slap == 0 ? 30.0 : 85.0, twangery::body, slap == 0 ? 90.0 : 60.0,
               twangery::decay, 400.0, twangery::octave, pitch == 0 ? -1 : 0, twangery::level, 80.0);
        // A nearly pure tone under the pluck. Its octave repeats the test used for S1, and the two
        // must change together or the drum splits into two pitches.
        v.set (S2, sprockle::ratio, kRatioOne, sprockle::index, 10.0, sprockle::decay, 200.0, sprockle::octave, pitch == 0 ? -1 : 0, sprockle::level, 45.0);
        v.envelope (M2, 0.0, 40.0, 0.0, 20.0, -60.0);
        // The slightest bend among these recipes, just enough to suggest a skin giving under the
        // hand.
        v.pitch (from::mod2, 0.08);
        v.set (F1, slurridge::cutoff, 6000.0, slurridge::resonance, 0.0, slurridge::key, 0.0);
        v.route (from::velocity, S1, twangery::brightness, 0.3);
        drumSpace (v, fx, X1);
        v.wheel (S1, twangery::damping, -0.4, "lets the skin ring open");
        v.about (std::string ("a hand on a ") + (pitch == 0 ? "low" : "high") + " skin, " + (slap == 0 ? "open" : "slapped"));
        hit (v, 0.5, 400.0, 150.0);
    }

    void electroZap (Voice& v)
    {
        const int sweep = v.vary (2), source = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Zap", "Laser Perc", "Blip Drum", "Pew", "Electro Hit" });
        v.adjectives ({ "Electro", "Robotic", "Retro", "Laser", "Arcade", "Synthetic" });
        // S1 holds a different module for each source, so the test below has to match this one:
        // grubwell's settings mean nothing to sprockle, and the reverse.
        v.rack ({ { S1, source == 0 ? "grubwell" : "sprockle" }, { F1, "slurridge" }, { M2, "slumpworks" }, { X1, spaceModule (fx) } });
        if (source == 0)
            v.set (S1, grubwell::shape, 50.0, grubwell::level, 75.0);
        else
            v.set (S1, sprockle::ratio, kRatioTwo, sprockle::index, 60.0, sprockle::decay, 100.0, sprockle::level, 80.0);
        // The pitch dives a long way, fast: the zap.
        v.envelope (M2, 0.0, sweep == 0 ? 60.0 : 150.0, 0.0, 30.0, -60.0);
        // The deepest bend among these recipes. The hit outlasts it by at least double, 150 ms
        // against a 60 ms dive and 300 ms against 150 ms, so the landing is heard too.
        v.pitch (from::mod2, 1.0);
        v.set (F1, slurridge::cutoff, 6000.0, slurridge::resonance, 20.0, slurridge::key, 0.0);
        v.route (from::velocity, F1, slurridge::cutoff, 0.1);
        drumSpace (v, fx, X1);
        v.wheel (F1, slurridge::cutoff, -0.4, "dulls the zap to a thud");
        v.about (std::string ("a ") + (source == 0 ? "square" : "phase-modulated tone") + " diving " + (sweep == 0 ? "fast" : "slowly") + " in pitch");
        hit (v, 0.5, sweep == 0 ? 150.0 : 300.0, 80.0);
    }

    void ride (Voice& v)
    {
        const int bell = v.vary (2), wash = v.vary (2), fx = v.vary (2);
        v.nouns ({ "Ride", "Cymbal", "Crash", "Ride Bell", "Splash" });
        v.adjectives ({ "Jazz", "Washy", "Shimmering", "Bright", "Bronze", "Airy" });
        v.rack ({ { S1, "sprockle" }, { S2, "sootbin" }, { S3, "sprockle" }, { F1, "slurridge" }, { X1, spaceModule (fx) } });
        // Related to the hats' metal but set here and not through hatMetal: it decays over 1500
        // ms, and the high-pass below sits at 3000 Hz where the hats have 7000, leaving more body.
        v.set (S1, sprockle::ratio, kRatio141, sprockle::index, 80.0, sprockle::feedback, 50.0, sprockle::decay, 1500.0, sprockle::octave, 2,
               sprockle::level, 45.0);
        v.set (S2, sootbin::colour, 85.0, sootbin::level, wash == 0 ? 35.0 : 60.0);
        // The bell is a second tone, an octave below the metal and at another ratio. It is present
        // in every ride; the choice only brings it forward, from level 15 to 45.
        v.set (S3, sprockle::ratio, kRatio276, sprockle::index, 40.0, sprockle::decay, 800.0, sprockle::octave, 1, sprockle::level, bell == 0 ? 15.0 : 45.0);
        v.set (F1, slurridge::cutoff, 3000.0, slurridge::resonance, 5.0, slurridge::mode, kHighPass, slurridge::key, 0.0);
        v.route (from::velocity, S2, sootbin::level, 0.2);
        drumSpace (v, fx, X1);
        v.wheel (F1, slurridge::cutoff, 0.2, "thins the cymbal to its sizzle");
        v.about (std::string ("a cymbal of metal and noise, ") + (bell == 0 ? "played on the bow" : "its bell ringing") + ", " + (wash == 0 ? "dry" : "washy"));
        cymbalSize (v);
        // Short enough that a bigger cymbal left to sound out still falls 20 dB within two seconds.
        hit (v, 0.5, 800.0, 450.0);
    }
}

// The recipes are private to this source, so this table is the way to reach them. A new recipe
// needs a row here, or no preset is made from it.
const std::vector<Family>& percussionFamilies()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls give the same list. Each row holds the category, the recipe's own key
    // and its function.
    static const std::vector<Family> families = {
        { "Percussion", "kick-808", kick808 },   { "Percussion", "punch-kick", punchKick }, { "Percussion", "snare", snare },
        { "Percussion", "clap", clap },          { "Percussion", "closed-hat", closedHat }, { "Percussion", "open-hat", openHat },
        { "Percussion", "tom", tom },            { "Percussion", "wood-block", woodBlock }, { "Percussion", "shaker", shaker },
        { "Percussion", "congas", congas },      { "Percussion", "electro-zap", electroZap }, { "Percussion", "ride", ride },
    };
    return families;
}

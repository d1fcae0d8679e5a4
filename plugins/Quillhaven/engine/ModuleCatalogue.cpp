/*
 * Holds the constant tables that describe each module and its knobs, and turns knob positions into
 * real values, texts and back. A position is always normalised 0..1; mapKnob() and unmapKnob()
 * convert it by the knob's range and curve. The two capped Tone knobs take a longer way: their
 * shown value is the corner the filter really reaches at the sample rate, found by a search in
 * onePoleCornerFrequency(), and the way back is a second search around that one. The tables are
 * fixed at compile time and nothing here keeps changing state, so results depend on the arguments
 * alone.
 */
#include "ModuleCatalogue.h"

#include "DspConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <limits>

namespace
{
    using Unit = KnobUnit;
    using Curve = KnobCurve;

    // Capped Tone knobs are shown at this rate when the real one is not yet known.
    constexpr double kFallbackSampleRate = 48000.0;

    // The tone filter's cutoff is held below this share of the sample rate.
    constexpr double kToneCutoffLimit = 0.45;

    // Bisection steps: sixty halvings of 0..pi resolve the corner far below a hertz;
    // forty halvings of the knob's travel leave a position error under 1e-12.
    constexpr int kCornerSearchSteps = 60;
    constexpr int kPositionSearchSteps = 40;

    // The default is a normalised position, not a real value: Width runs from 5 to 95 and its 0.5
    // means 50%. An exponential knob needs a minimum above 0, because mapKnob() divides by it, and
    // every knob needs a maximum above its minimum, because unmapKnob() divides by the span.
    // Labels are left at the initial values of KnobSpec.
    constexpr KnobSpec knob (const char* name, Unit unit, Curve curve, double minimum, double maximum,
                             double defaultValue, const char* description)
    {
        KnobSpec spec;
        spec.name = name;
        spec.unit = unit;
        spec.curve = curve;
        spec.minimum = minimum;
        spec.maximum = maximum;
        spec.defaultValue = defaultValue;
        spec.description = description;
        return spec;
    }

    // A choice knob steps through its labels: real value i shows label i.
    template <size_t N>
    constexpr KnobSpec choiceKnob (const char* name, double defaultValue, const char* const (&labels)[N],
                                   const char* description)
    {
        // The range follows from the number of labels, so twelve labels give 0..11. The default is
        // still a position: SPROCKLE's Ratio has sixteen labels, and 1 / 15 = 0.0667 selects entry
        // 1, which reads "1". At least two labels are needed, or the range would have no width.
        KnobSpec spec = knob (name, Unit::choice, Curve::stepped, 0.0, (double) N - 1.0, defaultValue, description);
        // Only the pointer is kept, so the label array has to outlive the spec; the arrays below
        // are constants at namespace scope.
        spec.labels = labels;
        spec.numLabels = (int) N;
        return spec;
    }

    constexpr const char* kMothpaneTableLabels[] = { "Glass", "Throat", "Pulse", "Saw", "Organ", "Hollow", "Bell", "Growl" };
    // The number of labels sets what a position means. With three, 0.5 maps to 1 and reads Mirror;
    // a fourth label would make it 1.5, which rounds to 2. Adding or removing a label therefore
    // shifts existing positions and the defaults in the tables.
    constexpr const char* kMothpaneWarpLabels[] = { "Bend", "Mirror", "Sync" };
    // These are texts alone. The knob's real value is the index 0..15, not the ratio printed here,
    // so the code that turns the index into a ratio must keep the same order.
    constexpr const char* kSprockleRatioLabels[] = { "0.5", "1", "1.41", "1.5", "2", "2.5", "2.76", "3",
                                                     "3.5", "4", "5", "6", "7", "8", "9", "11" };
    constexpr const char* kTwangeryExciteLabels[] = { "Pluck", "Bow", "Blow" };
    constexpr const char* kSlurridgeModeLabels[] = { "LP", "BP", "HP", "Notch" };
    constexpr const char* kSogbottomSlopeLabels[] = { "12", "24" };
    // The order is the one the switch in TicklebackLfo::next() counts by: 0 is the sine, 1 the
    // triangle, 2 the saw, 3 the square, and the rest falls to random.
    constexpr const char* kTicklebackShapeLabels[] = { "Sine", "Triangle", "Saw", "Square", "Random" };
    // Tempo sync: "Off", then the synced lengths from four bars down to a sixteenth triplet.
    constexpr const char* kSyncLabels[] = { "Off", "4 bars", "2 bars", "1 bar", "1/2", "1/4", "1/8", "1/16",
                                            "1/32", "1/4T", "1/8T", "1/16T" };
    // Free has to stay first: TicklebackLfo::isFreeRunning() takes a mapped value above 0.5 as
    // Note.
    constexpr const char* kTicklebackRetrigLabels[] = { "Free", "Note" };
    // Has to match kSyncLabels entry for entry once Off is dropped, because StoophopSteps::next()
    // adds one to this index to read the sync lengths.
    constexpr const char* kStoophopRateLabels[] = { "4 bars", "2 bars", "1 bar", "1/2", "1/4", "1/8", "1/16",
                                                    "1/32", "1/4T", "1/8T", "1/16T" };

    // One table per family; module index i is entry i - 1.
    constexpr ModuleSpec kSources[] = {
        { 1, "GRUBWELL", "Saw Pit",
          "Saws dug out of the ground by hand. Thick, warm, slightly unwell.",
          8,
          {
              knob ("Shape", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "Morphs the wave: saw at 0, square at 50, triangle at 100."),
              knob ("Width", Unit::percent, Curve::linear, 5.0, 95.0, 0.5,
                    "Pulse width of the square part of the wave."),
              knob ("Octave", Unit::octaves, Curve::stepped, -3.0, 3.0, 0.5,
                    "Octave up or down, three each way."),
              knob ("Fine", Unit::cents, Curve::linear, -100.0, 100.0, 0.5,
                    "Fine tune, a semitone each way."),
              knob ("Unison", Unit::count, Curve::stepped, 1.0, 7.0, 0.0,
                    "How many copies of the wave play at once, spread across the stereo field."),
              knob ("Detune", Unit::cents, Curve::squared, 0.0, 50.0, 0.55,
                    "How far the unison copies are spread in pitch."),
              knob ("Sub", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "A sine one octave below."),
              knob ("Level", Unit::percent, Curve::linear, 0.0, 100.0, 0.8,
                    "How loud this source is in the rack."),
          } },
        { 2, "MOTHPANE", "Glass Table",
          "Wings pressed under glass. Do not open the case.",
          8,
          {
              choiceKnob ("Table", 0.0, kMothpaneTableLabels,
                    "Which family of waves: glass, throat, pulse, saw, organ, hollow, bell or growl."),
              knob ("Position", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "Morphs through the family's eight waves. Every wave is as loud as the others."),
              choiceKnob ("Warp", 0.0, kMothpaneWarpLabels,
                    "How the wave is bent: Bend squeezes it to the front, Mirror plays it there and back, Sync reads it faster and restarts it."),
              knob ("Amount", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "How far the warp goes. 0 is the plain wave."),
              knob ("Octave", Unit::octaves, Curve::stepped, -3.0, 3.0, 0.5,
                    "Octave up or down, three each way."),
              knob ("Fine", Unit::cents, Curve::linear, -100.0, 100.0, 0.5,
                    "Fine tune, a semitone each way."),
              knob ("Unison", Unit::count, Curve::stepped, 1.0, 7.0, 0.0,
                    "How many copies play at once, spread a little in pitch and across the stereo field."),
              knob ("Level", Unit::percent, Curve::linear, 0.0, 100.0, 0.8,
                    "How loud this source is in the rack."),
          } },
        { 3, "SPROCKLE", "Two-Cog",
          "Two gears, one tooth missing.",
          7,
          {
              choiceKnob ("Ratio", 0.0666666666666667, kSprockleRatioLabels,
                    "The modulator's pitch against the note. Whole numbers ring in tune; 1.41 and 2.76 clang like bells."),
              knob ("Index", Unit::percent, Curve::linear, 0.0, 100.0, 0.3,
                    "How hard the modulator bends the note: from a pure sine to bright and metallic."),
              knob ("Feedback", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "Feeds the modulator back into itself, roughening it toward a saw. It is heard only with some Index."),
              knob ("Decay", Unit::time, Curve::exponential, 10.0, 10000.0, 1.0,
                    "How long the Index takes to die away after each note, leaving the plain sine. Fully up, it holds."),
              knob ("Octave", Unit::octaves, Curve::stepped, -3.0, 3.0, 0.5,
                    "Octave up or down, three each way."),
              knob ("Fine", Unit::cents, Curve::linear, -100.0, 100.0, 0.5,
                    "Fine tune, a semitone each way."),
              knob ("Level", Unit::percent, Curve::linear, 0.0, 100.0, 0.8,
                    "How loud this source is in the rack."),
          } },
        { 4, "TWANGERY", "Wire Pit",
          "Strung with whatever was in the shed. Plucked, bowed or blown.",
          7,
          {
              choiceKnob ("Excite", 0.0, kTwangeryExciteLabels,
                    "Pluck the string once, bow it while the key is held, or blow across it."),
              knob ("Damping", Unit::percent, Curve::linear, 0.0, 100.0, 0.35,
                    "How much faster the string's high notes die than its low one. 0 rings like wire, 100 like gut."),
              knob ("Brightness", Unit::percent, Curve::linear, 0.0, 100.0, 0.6,
                    "How bright the pluck, bow or breath is: a soft thumb at 0, a hard pick at 100."),
              knob ("Body", Unit::percent, Curve::linear, 0.0, 100.0, 0.3,
                    "A hollow wooden box round the string. 0 is a bare wire."),
              knob ("Decay", Unit::time, Curve::exponential, 100.0, 20000.0, 0.5654,
                    "How long the string rings: the time its note takes to fall by 60 dB."),
              knob ("Octave", Unit::octaves, Curve::stepped, -3.0, 3.0, 0.5,
                    "Octave up or down, three each way."),
              knob ("Level", Unit::percent, Curve::linear, 0.0, 100.0, 0.8,
                    "How loud this source is in the rack."),
          } },
        { 5, "SOOTBIN", "Hiss Box",
          "Contents may settle. Breath, wind, vinyl and the critter snoring.",
          5,
          {
              knob ("Colour", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "The noise's colour: a brown rumble at 0, white hiss at 50, a bright fizz at 100. It changes the sound, not the level."),
              knob ("Dust", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "Crackle, as off an old record: from a few clicks to a frying pan."),
              knob ("Tune", Unit::semitones, Curve::linear, -24.0, 24.0, 0.5,
                    "Where the resonance sits, in semitones from the note played."),
              knob ("Resonance", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "Gives the noise the note's pitch: a breathy hint at low settings, a whistle at 100. It changes the sound, not the level."),
              knob ("Level", Unit::percent, Curve::linear, 0.0, 100.0, 0.8,
                    "How loud this source is in the rack."),
          } },
    };

    // Here and in the other tables the order of the knobs is their index, so it must agree with
    // the knob names in the header. Defaults go through the curve before they mean anything: Drive
    // at 0.25 of 0..36 is 9 dB, Bias at 0.5 of -100..100 is 0, and Tone at 1 is the full 20 kHz.
    constexpr ModuleSpec kShapers[] = {
        { 1, "MALLARDENT", "Kettle Drive",
          "Boils the signal. Do not touch the lid.",
          4,
          {
              knob ("Drive", Unit::decibels, Curve::linear, 0.0, 36.0, 0.25,
                    "How hard the signal is pushed into the curve. It changes the sound, not the level."),
              knob ("Bias", Unit::signedPercent, Curve::linear, -100.0, 100.0, 0.5,
                    "Leans the curve to one side for even harmonics."),
              knob ("Tone", Unit::hertz, Curve::exponential, 800.0, 20000.0, 1.0,
                    "Darkens what comes out of the curve."),
              knob ("Mix", Unit::percent, Curve::linear, 0.0, 100.0, 1.0,
                    "Blend of the boiled signal against the clean one."),
          } },
        { 2, "CREASEMONGER", "Folder",
          "Folds anything. Refunds nothing.",
          4,
          {
              knob ("Fold", Unit::percent, Curve::linear, 0.0, 100.0, 0.35,
                    "How hard the signal is pushed into the folds: each turn adds a new set of harmonics. It changes the sound, not the level. Folding starts at the first turn: about 75% up for a sound peaking at -18 dBFS, 38% at -9, 12% at -3."),
              knob ("Symmetry", Unit::signedPercent, Curve::linear, -100.0, 100.0, 0.5,
                    "Leans the folds to one side, for even harmonics and a hollower, buzzier fold."),
              knob ("Smooth", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "Sharp triangle folds at 0, round sine folds at 100."),
              knob ("Mix", Unit::percent, Curve::linear, 0.0, 100.0, 1.0,
                    "Blend of the folded signal against the clean one."),
          } },
    };

    // An exponential default is a share of the ratio between the limits. SLURRIDGE's Cutoff at 0.7
    // is 20 x 1000^0.7, about 2518 Hz, and SOGBOTTOM's at 0.6 is about 1262 Hz. GOBMOUTH's Size at
    // 0.5 is 50 x 4^0.5 = 100%.
    constexpr ModuleSpec kFilters[] = {
        { 1, "SLURRIDGE", "Slop Valve",
          "A twelve-decibel filter that weeps a little when you push it.",
          5,
          {
              knob ("Cutoff", Unit::hertz, Curve::exponential, 20.0, 20000.0, 0.7,
                    "The filter's corner frequency."),
              knob ("Resonance", Unit::percent, Curve::linear, 0.0, 100.0, 0.15,
                    "Emphasis at the cutoff. It rings at the top but never screams on its own."),
              choiceKnob ("Mode", 0.0, kSlurridgeModeLabels,
                    "Low-pass, band-pass, high-pass or notch."),
              knob ("Key", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "How far the cutoff follows the note played. 100 follows it exactly."),
              knob ("Drive", Unit::decibels, Curve::linear, 0.0, 24.0, 0.0,
                    "Pushes the filter's input into a soft curve."),
          } },
        { 2, "SOGBOTTOM", "Ladder",
          "Four rungs, all of them damp. The bass sound people buy synths for.",
          5,
          {
              knob ("Cutoff", Unit::hertz, Curve::exponential, 20.0, 20000.0, 0.6,
                    "The filter's corner frequency."),
              knob ("Resonance", Unit::percent, Curve::linear, 0.0, 100.0, 0.2,
                    "Emphasis at the cutoff. Past about 87 it sings on its own, at the cutoff, tuned to it."),
              knob ("Drive", Unit::decibels, Curve::linear, 0.0, 24.0, 0.0,
                    "How hard the signal hits the ladder's curve. It changes the sound, not the level."),
              knob ("Key", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "How far the cutoff follows the note played. 100 follows it exactly, so a singing ladder plays in tune."),
              choiceKnob ("Slope", 1.0, kSogbottomSlopeLabels,
                    "12 or 24 decibels an octave. Both resonate at the cutoff."),
          } },
        { 3, "GOBMOUTH", "Vowel Throat",
          "Speaks five vowels, all badly.",
          4,
          {
              knob ("Vowel", Unit::vowelMorph, Curve::linear, 0.0, 4.0, 0.0,
                    "Which vowel the throat makes, morphing A, E, I, O, U. It changes the sound, not the level."),
              knob ("Size", Unit::percent, Curve::exponential, 50.0, 200.0, 0.5,
                    "The size of the throat: every formant moves up as it shrinks and down as it grows."),
              knob ("Resonance", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "How sharp the formants are: breathy and wide at 0, ringing and nasal at 100."),
              knob ("Mix", Unit::percent, Curve::linear, 0.0, 100.0, 1.0,
                    "The throat against the dry signal."),
          } },
        { 4, "COMBWALLOP", "Comb",
          "Teeth by the dozen.",
          5,
          {
              knob ("Tune", Unit::semitones, Curve::linear, -24.0, 24.0, 0.5,
                    "Where the teeth ring, in semitones from the note played (from C4 when Key is 0)."),
              knob ("Feedback", Unit::signedPercent, Curve::linear, -100.0, 100.0, 0.8,
                    "How long the teeth ring. Positive rings every harmonic, negative only the odd ones: hollow, like a tube."),
              knob ("Damping", Unit::percent, Curve::linear, 0.0, 100.0, 0.3,
                    "Darkens each ring, so the high teeth die first."),
              knob ("Key", Unit::percent, Curve::linear, 0.0, 100.0, 1.0,
                    "How far the comb follows the note played. 100 follows it exactly."),
              knob ("Mix", Unit::percent, Curve::linear, 0.0, 100.0, 1.0,
                    "The comb against the dry signal. Half way, with the comb moving, is a flanger."),
          } },
    };

    // Times here are in milliseconds on a squared curve, which explains the uneven defaults:
    // 0.0316 squared times 10000 is a 10 ms Attack, and 0.1732 squared times 10000 is 300 ms for
    // Decay and Release. The Rate default of 0.606 comes to about 2 Hz, and STOOPHOP's Rate at 0.6
    // is entry 6 of 0..10, "1/16".
    constexpr ModuleSpec kModulators[] = {
        { 1, "TICKLEBACK", "Swing Arm",
          "A low frequency oscillator on a spring. Route it from the patch bay.",
          6,
          {
              choiceKnob ("Shape", 0.0, kTicklebackShapeLabels,
                    "Sine, triangle, saw, square or random steps."),
              knob ("Rate", Unit::rate, Curve::exponential, 0.02, 40.0, 0.606,
                    "Speed in hertz, when Sync is off."),
              choiceKnob ("Sync", 0.0, kSyncLabels,
                    "Lock the speed to the host's tempo. Off uses Rate."),
              choiceKnob ("Retrig", 1.0, kTicklebackRetrigLabels,
                    "Note restarts the swing on every note; Free keeps one swing for all voices."),
              knob ("Fade", Unit::time, Curve::squared, 0.0, 5000.0, 0.0,
                    "Time for the swing to grow in after a note starts."),
              knob ("Phase", Unit::degrees, Curve::linear, 0.0, 360.0, 0.0,
                    "Where in its swing a note starts it."),
          } },
        { 2, "EIDERSAG", "Sag Envelope",
          "Rises slowly. Falls on its face.",
          5,
          {
              knob ("Attack", Unit::time, Curve::squared, 0.0, 10000.0, 0.0316227766016838,
                    "Time to rise from where it is to the top after a note starts."),
              knob ("Decay", Unit::time, Curve::squared, 0.0, 10000.0, 0.173205080756888,
                    "Time to fall from the top to the Sustain level."),
              knob ("Sustain", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "The level it holds while the key is down."),
              knob ("Release", Unit::time, Curve::squared, 0.0, 10000.0, 0.173205080756888,
                    "Time to fall to nothing after the key is let go."),
              knob ("Curve", Unit::signedPercent, Curve::linear, -100.0, 100.0, 0.75,
                    "Up, every stage sags: slow to start, then all at once. Down, it snaps. Middle, straight lines."),
          } },
        { 3, "DICEMOLD", "Wobble Box",
          "Rattles when shaken. Route it from the patch bay.",
          4,
          {
              knob ("Rate", Unit::rate, Curve::exponential, 0.02, 40.0, 0.606,
                    "How often a new random value is thrown, in hertz, when Sync is off."),
              knob ("Smooth", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "Hard steps at 0 (sample and hold); a smooth wander at 100."),
              choiceKnob ("Sync", 0.0, kSyncLabels,
                    "Lock the throws to the host's tempo. Off uses Rate."),
              knob ("Spread", Unit::percent, Curve::linear, 0.0, 100.0, 1.0,
                    "0 moves every voice the same way; 100 gives each voice its own wobble."),
          } },
        { 4, "STOOPHOP", "Four Step",
          "Four stairs. Mind the third.",
          6,
          {
              knob ("Step 1", Unit::signedPercent, Curve::linear, -100.0, 100.0, 1.0,
                    "The first step's value. Each note starts here."),
              knob ("Step 2", Unit::signedPercent, Curve::linear, -100.0, 100.0, 0.5,
                    "The second step's value."),
              knob ("Step 3", Unit::signedPercent, Curve::linear, -100.0, 100.0, 0.75,
                    "The third step's value. Mind it."),
              knob ("Step 4", Unit::signedPercent, Curve::linear, -100.0, 100.0, 0.25,
                    "The fourth step's value; then back to the first."),
              choiceKnob ("Rate", 0.6, kStoophopRateLabels,
                    "How long each step lasts, locked to the host's tempo."),
              knob ("Glide", Unit::percent, Curve::linear, 0.0, 100.0, 0.0,
                    "Slides into each step over this share of it. 0 is hard steps; 100 a continuous slope."),
          } },
    };

    // DRIPPLE's Time default gives 20 x 100^0.699 = 500 ms and CAVEPUDDING's Decay 200 x 100^0.5 =
    // 2000 ms. PADDLEWAKE's Tone is one of the two knobs shown as a reached corner, so its text
    // can differ from the plain mapping.
    constexpr ModuleSpec kEffects[] = {
        { 1, "PADDLEWAKE", "Tin Chorus",
          "Two delay lines in a jam jar, shaken gently.",
          5,
          {
              knob ("Rate", Unit::rate, Curve::exponential, 0.05, 5.0, 0.5,
                    "How fast the jar is shaken."),
              knob ("Depth", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "How far the delay moves."),
              knob ("Width", Unit::percent, Curve::linear, 0.0, 100.0, 0.8,
                    "How differently the left and right sides move."),
              knob ("Tone", Unit::hertz, Curve::exponential, 1000.0, 20000.0, 0.7,
                    "Darkens the chorused copy."),
              knob ("Mix", Unit::percent, Curve::linear, 0.0, 100.0, 0.35,
                    "Chorused copy against the dry signal. 50 is the classic blend."),
          } },
        { 2, "DRIPPLE", "Drip Delay",
          "Leaks a little. Every time.",
          6,
          {
              knob ("Time", Unit::time, Curve::exponential, 20.0, 2000.0, 0.6989700043360187,
                    "Time between repeats, when Sync is off. Changing it bends the repeats like tape."),
              choiceKnob ("Sync", 0.0, kSyncLabels,
                    "Lock the time to the host's tempo. Off uses Time."),
              knob ("Feedback", Unit::percent, Curve::linear, 0.0, 100.0, 0.4,
                    "How much of each repeat comes round again. It never runs away."),
              knob ("Tone", Unit::percent, Curve::linear, 0.0, 100.0, 0.6,
                    "How bright the repeats stay. Lower, each one is darker than the last."),
              knob ("Wobble", Unit::percent, Curve::linear, 0.0, 100.0, 0.25,
                    "Tape wow and flutter on the repeats, the two sides apart."),
              knob ("Mix", Unit::percent, Curve::linear, 0.0, 100.0, 0.3,
                    "How much of the delay you hear against the dry sound."),
          } },
        { 3, "CAVEPUDDING", "Cave",
          "Dug by hand. Echoes for free.",
          4,
          {
              knob ("Size", Unit::percent, Curve::linear, 0.0, 100.0, 0.5,
                    "From a small damp room to a big cave."),
              knob ("Decay", Unit::time, Curve::exponential, 200.0, 20000.0, 0.5,
                    "How long the cave rings: the time it takes to fall 60 decibels."),
              knob ("Damping", Unit::percent, Curve::linear, 0.0, 100.0, 0.4,
                    "How much darker the echoes get as they die."),
              knob ("Mix", Unit::percent, Curve::linear, 0.0, 100.0, 0.25,
                    "The cave against the dry signal. The blend holds its loudness."),
          } },
    };

    // The knob names of the header count each entry's knobs.
    static_assert (kSources[modules::kGrubwell - 1].knobCount == grubwell::level + 1);
    // A knob added to a table but not to the header's names, or the other way round, stops the
    // build when the last name no longer matches the count. Two knobs swapped inside a table still
    // compile, so their order has to be checked by eye.
    static_assert (kSources[modules::kMothpane - 1].knobCount == mothpane::level + 1);
    static_assert (kSources[modules::kSprockle - 1].knobCount == sprockle::level + 1);
    static_assert (kSources[modules::kTwangery - 1].knobCount == twangery::level + 1);
    static_assert (kSources[modules::kSootbin - 1].knobCount == sootbin::level + 1);
    // The Tone entry among these knobs is also looked up by index in isCappedToneKnob(), so moving
    // it means moving its name in the header too.
    static_assert (kShapers[modules::kMallardent - 1].knobCount == mallardent::mix + 1);
    static_assert (kShapers[modules::kCreasemonger - 1].knobCount == creasemonger::mix + 1);
    static_assert (kFilters[modules::kSlurridge - 1].knobCount == slurridge::drive + 1);
    static_assert (kFilters[modules::kSogbottom - 1].knobCount == sogbottom::slope + 1);
    static_assert (kFilters[modules::kGobmouth - 1].knobCount == gobmouth::mix + 1);
    static_assert (kFilters[modules::kCombwallop - 1].knobCount == combwallop::mix + 1);
    static_assert (kModulators[modules::kTickleback - 1].knobCount == tickleback::phase + 1);
    static_assert (kModulators[modules::kEidersag - 1].knobCount == eidersag::curve + 1);
    static_assert (kModulators[modules::kDicemold - 1].knobCount == dicemold::spread + 1);
    // StoophopSteps::next() reaches the steps as step1 + slot, so the four step knobs must stay
    // next to each other and in playing order.
    static_assert (kModulators[modules::kStoophop - 1].knobCount == stoophop::glide + 1);
    static_assert (kEffects[modules::kPaddlewake - 1].knobCount == paddlewake::mix + 1);
    static_assert (kEffects[modules::kDripple - 1].knobCount == dripple::mix + 1);
    static_assert (kEffects[modules::kCavepudding - 1].knobCount == cavepudding::mix + 1);

    // Drops the array length from the type, so tables of different sizes fit in one array. The
    // pointer borrows a constant table and owns nothing.
    struct FamilyTable
    {
        const ModuleSpec* modules;
        int count;
    };

    // The count is deduced from the array, so a module added to a table is found by findModule()
    // without a number to update elsewhere.
    template <size_t N>
    constexpr FamilyTable familyTable (const ModuleSpec (&modules)[N])
    {
        return { modules, (int) N };
    }

    // Indexed by ModuleFamily.
    constexpr FamilyTable kFamilies[kNumModuleFamilies] = {
        familyTable (kSources), familyTable (kShapers), familyTable (kFilters),
        familyTable (kModulators), familyTable (kEffects)
    };

    // Clamps to 0..1 with NaN failing the first test, so a NaN position reads as 0.
    double clampUnit (double x) noexcept
    {
        return x > 0.0 ? std::min (x, 1.0) : 0.0;
    }

    // Knob texts round halves away from zero; the value is held inside int's range
    // first so that a stray real value cannot overflow the conversion.
    int roundedInt (double v) noexcept
    {
        // NaN is turned to 0 before the clamp, because std::clamp would let it through and
        // converting NaN to int is undefined. The limit, 2147483647, is exact in a double, so both
        // ends convert.
        constexpr double limit = (double) std::numeric_limits<int>::max();
        return std::isnan (v) ? 0 : (int) std::round (std::clamp (v, -limit, limit));
    }

    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. It suits values that are
    // whole already, such as mapped stepped knobs; texts that need rounding use roundedInt().
    int truncatedInt (double v) noexcept
    {
        constexpr double limit = (double) std::numeric_limits<int>::max();
        return std::isnan (v) ? 0 : (int) std::clamp (v, -limit, limit);
    }

    constexpr const char* kVowelLetters[] = { "A", "E", "I", "O", "U" };
    // Must stay the last index of kVowelLetters: the clamp and the test below use it to keep the
    // read of the next letter inside the array.
    constexpr int kLastVowel = 4;

    // Between two vowels the text names both and how far the morph has gone; the
    // small offset lets a value a hair below a whole vowel read as that vowel.
    void formatVowel (double v, char* buffer, size_t size) noexcept
    {
        // A morph of 1.3 gives vowel 1 and 30%, shown as "E-I 30%". At 1.997 the offset lifts the
        // floor to 2, the percentage rounds to 0 and the text is "I". The offset also means the
        // percentage stops at 99, since 1.994 still reads "E-I 99%".
        const int i = std::clamp (truncatedInt (std::floor (v + 0.005)), 0, kLastVowel);
        const int percent = roundedInt ((v - i) * 100.0);

        // The first test keeps the top vowel from naming a letter after U. The second covers whole
        // vowels and the small negative shares the offset produces.
        if (i == kLastVowel || percent <= 0)
            std::snprintf (buffer, size, "%s", kVowelLetters[i]);
        else
            std::snprintf (buffer, size, "%s-%s %d%%", kVowelLetters[i], kVowelLetters[i + 1], percent);
    }

    // Modules are told apart by name because an index is unique within its family alone:
    // MALLARDENT and PADDLEWAKE are both number 1. Renaming either in its table means changing the
    // strings compared here too, or its Tone knob falls back to the plain mapping.
    bool isNamed (const ModuleSpec& module, const char* name) noexcept
    {
        return std::strcmp (module.name, name) == 0;
    }

    // MALLARDENT's tone filter sits behind a two-sample average; PADDLEWAKE's does not.
    bool toneIsAveraged (const ModuleSpec& module) noexcept
    {
        return isNamed (module, "MALLARDENT");
    }

    // Zero, negative and NaN rates all fail the test and become 48000, so the corner computation
    // never divides by them.
    double effectiveSampleRate (double sampleRate) noexcept
    {
        return sampleRate > 0.0 ? sampleRate : kFallbackSampleRate;
    }

    // What a capped Tone knob at this position shows: the corner reached, never
    // more than the knob's own maximum.
    double shownCorner (const KnobSpec& knob, double normalised, double sampleRate, bool averaged) noexcept
    {
        // At 48 kHz a Tone of 20 kHz without the average stays above half power up to Nyquist, so
        // the corner comes back as 24 kHz and is held to 20 kHz here.
        return std::min (onePoleCornerFrequency (mapKnob (knob, normalised), sampleRate, averaged), knob.maximum);
    }
}

// Module indices count from 1, so 0, a negative index and one past the end all give null, as does
// an unknown family; callers have to test for it. A pointer that is returned leads into a constant
// table, stays valid for the life of the library and must not be freed.
const ModuleSpec* findModule (int family, int index) noexcept
{
    if (family < 0 || family >= kNumModuleFamilies)
        return nullptr;

    const auto& table = kFamilies[family];
    return index >= 1 && index <= table.count ? &table.modules[index - 1] : nullptr;
}

// The enumerators' values are used as positions in kFamilies, so their order must match that
// array.
const ModuleSpec* findModule (ModuleFamily family, int index) noexcept
{
    return findModule ((int) family, index);
}

// An unknown family counts as 0 modules, so a loop from 1 to the count does nothing for it. The
// count is also the highest index findModule() accepts for the family.
int getModuleCount (int family) noexcept
{
    return family >= 0 && family < kNumModuleFamilies ? kFamilies[family].count : 0;
}

// The position is clamped first, so the result stays within the knob's limits, and NaN gives the
// minimum. unmapKnob() is the inverse, and the two must change together.
double mapKnob (const KnobSpec& knob, double normalised) noexcept
{
    const double p = clampUnit (normalised);
    const double lo = knob.minimum, hi = knob.maximum;

    switch (knob.curve)
    {
        case Curve::linear:      return lo + (hi - lo) * p;
        // Equal moves multiply by equal factors: on 20..20000 the middle is the geometric mean,
        // about 632. The minimum must be above 0.
        case Curve::exponential: return lo * std::pow (hi / lo, p);
        // Gives more travel to small values: on 0..5000 the middle is 1250.
        case Curve::squared:     return lo + (hi - lo) * p * p;
        // Halves round away from zero, so on -3..3 a position of 0.25 maps to -1.5 and becomes -2,
        // and 0.75 becomes 2. The two end steps get half the travel of the inner ones.
        case Curve::stepped:     return std::round (lo + (hi - lo) * p);
    }

    // Reached only by a curve value outside the four cases.
    return lo;
}

// Values outside the range end at 0 or 1 rather than failing, so typed input may be passed in as
// it is.
double unmapKnob (const KnobSpec& knob, double real) noexcept
{
    const double lo = knob.minimum, hi = knob.maximum;

    switch (knob.curve)
    {
        case Curve::linear:
        case Curve::stepped:
            // Stepped values are not rounded here: 1.4 octaves gives about 0.733, and mapKnob()
            // rounds it to 1 later. A whole value comes back as itself, as 2 gives 5 / 6 and then
            // 2 again.
            return clampUnit ((real - lo) / (hi - lo));

        case Curve::exponential:
            // The test keeps zero, negative numbers and NaN away from the logarithm and reads them
            // as the minimum.
            return real > 0.0 ? clampUnit (std::log (real / lo) / std::log (hi / lo)) : 0.0;

        case Curve::squared:
            // A value below the minimum would put a negative number under the root, so it is
            // raised to 0 first. 1250 on 0..5000 gives a quarter, whose root is 0.5.
            return clampUnit (std::sqrt (std::max (0.0, (real - lo) / (hi - lo))));
    }

    return 0.0;
}

// A realValue of 0 or more is shown in place of the mapped position, which lets a value such as
// the one from knobDisplayValue() be printed. A negative or NaN realValue means the position is
// used, so a negative reading has to come through normalised. Text too long for the buffer is cut
// and still terminated.
void formatKnobValue (const KnobSpec& knob, double normalised, char* buffer, int bufferSize, double realValue) noexcept
{
    // With no room even for the terminator nothing is written, so the buffer is left as it was.
    if (buffer == nullptr || bufferSize <= 0)
        return;

    const auto size = (size_t) bufferSize;
    const double v = realValue >= 0.0 ? realValue : mapKnob (knob, normalised);

    switch (knob.unit)
    {
        case Unit::percent:       std::snprintf (buffer, size, "%d%%", roundedInt (v)); break;
        // The sign is printed for zero as well, so the middle of a signed knob reads "+0%".
        case Unit::signedPercent: std::snprintf (buffer, size, "%+d%%", roundedInt (v)); break;
        // Truncation is exact here, because an octave knob is stepped and arrives as a whole
        // number.
        case Unit::octaves:       std::snprintf (buffer, size, "%+d oct", truncatedInt (v)); break;
        case Unit::cents:         std::snprintf (buffer, size, "%+d ct", roundedInt (v)); break;
        case Unit::count:         std::snprintf (buffer, size, "%d", truncatedInt (v)); break;
        case Unit::decibels:      std::snprintf (buffer, size, "%+.1f dB", v); break;
        case Unit::degrees:       std::snprintf (buffer, size, "%d deg", roundedInt (v)); break;
        case Unit::semitones:     std::snprintf (buffer, size, "%+d st", roundedInt (v)); break;
        case Unit::vowelMorph:    formatVowel (v, buffer, size); break;

        case Unit::hertz:
            // The unit changes at 1000: 632.4 reads "632 Hz" and 2517.9 reads "2.52 kHz".
            if (v >= 1000.0)
                std::snprintf (buffer, size, "%.2f kHz", v / 1000.0);
            else
                std::snprintf (buffer, size, "%d Hz", roundedInt (v));
            break;

        case Unit::rate:
            // Slow rates keep two decimals, where small differences matter: 2 reads "2.00 Hz" and
            // 12.5 reads "12.5 Hz".
            std::snprintf (buffer, size, v < 10.0 ? "%.2f Hz" : "%.1f Hz", v);
            break;

        case Unit::time:
            // The real value is in milliseconds: 4.5 reads "4.5 ms", 500 reads "500 ms" and 2000
            // reads "2.00 s".
            if (v >= 1000.0)
                std::snprintf (buffer, size, "%.2f s", v / 1000.0);
            else
                std::snprintf (buffer, size, v < 10.0 ? "%.1f ms" : "%.0f ms", v);
            break;

        case Unit::choice:
            // A choice knob without labels still gets a text. Otherwise the index is clamped, so a
            // realValue past the last label shows the last one instead of reading beyond the
            // array. Printing through %s keeps a percent sign in a label from being taken as a
            // format.
            if (knob.labels == nullptr || knob.numLabels <= 0)
                std::snprintf (buffer, size, "?");
            else
                std::snprintf (buffer, size, "%s", knob.labels[std::clamp (truncatedInt (v), 0, knob.numLabels - 1)]);
            break;
    }
}

// Both the index and the name have to match, because the same knob number in another module is an
// ordinary knob. knobDisplayValue() and knobValueFromDisplay() both ask here, which keeps the two
// directions in step.
bool isCappedToneKnob (const ModuleSpec& module, int knob) noexcept
{
    return (knob == mallardent::tone && isNamed (module, "MALLARDENT"))
        || (knob == paddlewake::tone && isNamed (module, "PADDLEWAKE"));
}

// For most knobs this is mapKnob(). For a capped Tone it is the corner reached: MALLARDENT's Tone
// at the top maps to 20 kHz, but at 48 kHz the average behind the filter brings the shown value
// down to about 10.9 kHz. The knob index is not checked and must be within the module's knobs.
double knobDisplayValue (const ModuleSpec& module, int knob, double normalised, double sampleRate) noexcept
{
    const auto& spec = module.knobs[knob];

    if (! isCappedToneKnob (module, knob))
        return mapKnob (spec, normalised);

    return shownCorner (spec, normalised, effectiveSampleRate (sampleRate), toneIsAveraged (module));
}

// The inverse of knobDisplayValue(), and it needs the same sample rate to land on the same
// position: the shown value of a capped Tone depends on it. The knob index must be valid here too.
double knobValueFromDisplay (const ModuleSpec& module, int knob, double real, double sampleRate) noexcept
{
    const auto& spec = module.knobs[knob];

    if (! isCappedToneKnob (module, knob))
        return unmapKnob (spec, real);

    // The shown corner rises with the position but is not a closed form, so the
    // position is found by bisection; a value above every reachable corner stores 1.
    const double rate = effectiveSampleRate (sampleRate);
    // Looked up once, as it stays the same for all the steps of the search.
    const bool averaged = toneIsAveraged (module);

    // Answers with an exact 0 at the bottom. The search alone would halve its upper end forty
    // times and stop at about 9e-13.
    if (real <= shownCorner (spec, 0.0, rate, averaged))
        return 0.0;

    // Throughout the search, the corner at lo is below the wanted value, and the corner at hi has
    // reached it unless hi is still 1.
    double lo = 0.0, hi = 1.0;

    for (int i = 0; i < kPositionSearchSteps; ++i)
    {
        const double mid = (hi + lo) * 0.5;

        if (real > shownCorner (spec, mid, rate, averaged))
            lo = mid;
        else
            hi = mid;
    }

    // Returning the upper end gives the exact 1 for a value out of reach. Where the shown corner
    // stays flat over part of the travel, held by the maximum or the cutoff limit, it gives the
    // start of that part, not the place the knob may have stood before.
    return hi;
}

// Finds where a one-pole low-pass, with or without the two-sample average behind it, falls to half
// power, in hertz. Near the top of the band this differs from the frequency asked for. Both
// arguments must be above 0: a zero frequency makes the coefficient 0 and the response 0 / 0 at
// DC, so callers replace an unknown rate first.
double onePoleCornerFrequency (double requestedHz, double sampleRate, bool averaged) noexcept
{
    // At 44100 Hz the limit is 19845 Hz, so a request for 20 kHz is cut; at 48000 Hz it is 21600
    // Hz and the request passes.
    const double f = std::min (requestedHz, kToneCutoffLimit * sampleRate);
    // The usual one-pole step y += a (x - y), whose pole is q = 1 - a. It has to match the
    // coefficient of the filter that plays, or the text would show a corner that is not heard.
    const double a = 1.0 - std::exp (-2.0 * kPi * f / sampleRate);
    const double q = 1.0 - a;

    // Power response of the filter (and of the average behind it) at w radians per sample.
    auto power = [a, q, averaged] (double w)
    {
        // At w = 0 this is a^2 / (1 - q)^2 = 1, so the gain at DC is one and half power is simply
        // 0.5.
        const double g = a * a / (1.0 - 2.0 * q * std::cos (w) + q * q);

        if (! averaged)
            return g;

        // The average of two neighbouring samples has the power response cos^2(w / 2), which is
        // zero at Nyquist, so with it the corner is always found below Nyquist.
        const double c = std::cos (w * 0.5);
        return g * c * c;
    };

    // Still above half power at Nyquist: the filter never reaches its corner.
    if (power (kPi) > 0.5)
        return sampleRate * 0.5;

    // The response falls steadily from 1 at 0 to half or less at pi, so it crosses half power
    // once. Power stays above half at lo and at or below it at hi as the interval shrinks.
    double lo = 0.0, hi = kPi;

    for (int i = 0; i < kCornerSearchSteps; ++i)
    {
        const double w = (hi + lo) * 0.5;

        if (power (w) > 0.5)
            lo = w;
        else
            hi = w;
    }

    // Turns radians per sample into hertz: pi / 2 at 48000 Hz is 12000 Hz.
    return (hi + lo) * 0.5 * sampleRate / (2.0 * kPi);
}

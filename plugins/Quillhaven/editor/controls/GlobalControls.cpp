/*
 * Holds the parameter links, art names and wording of the face's knobs and keys. Knobs, choice
 * groups and toggle keys come from constant tables, the sequencer's step texts are assembled on
 * each call, and the plain keys' texts are built once on first use. Callers get references to the
 * shared tables and plain texts, but their own copy of a step's texts.
 */
#include "GlobalControls.h"

#include "ParameterIds.h"

namespace
{
    // The row order must match GlobalKnob, since the enum value is the index: GlobalKnob::attack
    // is 5 and picks the sixth row, the amp attack. A row inserted without its enum entry would
    // give every later knob its neighbour's parameter and texts. Too many rows do not compile, but
    // too few would leave null pointers in the last ones.
    constexpr GlobalKnobSpec kKnobs[kNumGlobalKnobs] = {
        { paramid::input, "Input", "knobInput", "capVoice", "INPUT",
          "Level into the rack's chain: how hard the sources hit the shaper and the filters. Not loudness matched." },
        { paramid::output, "Output", "knobOutput", "capVoice", "OUTPUT", "The rack's output level. The bottom is silence." },
        { paramid::voices, "Voices", "knobVoices", "capVoice", "VOICES", "How many notes can sound at once in Poly." },
        { paramid::glide, "Glide", "knobGlide", "capVoice", "GLIDE", "Time to slide from one note to the next. 0 is off." },
        { paramid::bend, "Bend range", "knobBend", "capVoice", "BEND", "How far the pitch wheel bends, in semitones." },
        { paramid::ampAttack, "Amp attack", "knobAttack", "capAmp", "ATTACK", "Amp envelope: time to full level." },
        { paramid::ampDecay, "Amp decay", "knobDecay", "capAmp", "DECAY", "Amp envelope: time to fall to the sustain level." },
        { paramid::ampSustain, "Amp sustain", "knobSustain", "capAmp", "SUSTAIN",
          "Amp envelope: the level held while the key is down." },
        { paramid::ampRelease, "Amp release", "knobRelease", "capAmp", "RELEASE",
          "Amp envelope: time to fade after the key is released." },
        { paramid::ampVelocity, "Amp velocity", "knobVel", "capAmp", "VEL",
          "How much harder playing is louder. 0 ignores velocity." },
        { paramid::seqSteps, "Sequencer steps", "knobSeqSteps", "capSeq", "STEPS",
          "How many steps the pattern runs before it starts again. Steps past it are greyed." },
        { paramid::seqSwing, "Sequencer swing", "knobSeqSwing", "capSeq", "SWING",
          "Delays every second step. 100% is a triplet feel." },
        { paramid::seqGate, "Sequencer gate", "knobSeqGate", "capSeq", "GATE",
          "How long each note is held, as a share of its step. Slid steps ignore it." },
    };
}

// Returns a reference to the array and not a pointer, so the size stays part of the type and a
// range-based for works on the result.
const GlobalKnobSpec (&globalKnobs())[kNumGlobalKnobs]
{
    return kKnobs;
}

const GlobalKnobSpec& globalKnob (GlobalKnob knob)
{
    // The index is not range checked, so the argument must be one of the named enum values.
    return kKnobs[(int) knob];
}

namespace
{
    // The rows stand in the order of ChoiceKeys. keyCount must equal the number of lit art names
    // given: the voice mode fills three of the six slots and the other three are null, so loops
    // must stop at keyCount. The radio group numbers differ because JUCE switches off the other
    // buttons with the same number in the same parent; two groups sharing one would put out each
    // other's keys.
    constexpr ChoiceKeysSpec kChoiceKeys[kNumChoiceKeyGroups] = {
        { paramid::mode, "Voice mode", "MODE", 16641, 3, { "voicePolyLit", "voiceMonoLit", "voiceLegatoLit" },
          "Poly plays chords. Mono plays one note and restarts the envelope on each; Legato slides between held "
          "notes without restarting it." },
        { paramid::filterRouting, "Filter routing", "ROUTING", 16642, 2, { "routeSerialLit", "routeParallelLit" },
          "Serial runs Filter 1 into Filter 2. Parallel feeds both the same signal and mixes them." },
        { paramid::seqRate, "Sequencer rate", "RATE", 16643, 6,
          { "seqRate1Lit", "seqRate2Lit", "seqRate3Lit", "seqRate4Lit", "seqRate5Lit", "seqRate6Lit" },
          "How long each step is, locked to the host's tempo. T is triplets." },
        { paramid::seqArp, "Arpeggiator", "ARP", 16644, 6,
          { "seqArp1Lit", "seqArp2Lit", "seqArp3Lit", "seqArp4Lit", "seqArp5Lit", "seqArp6Lit" },
          "Arpeggiator. Off: in Poly a held chord plays on every step, each step moving the whole chord; in Mono and "
          "Legato it plays one line from the last key. The others play the held keys one per step: Played in the "
          "order you pressed them, Up from the lowest, Down from the highest, Up-Down there and back, Random in a "
          "mixed order that repeats each time the pattern restarts. Steps still move the note; rests, gate, accent "
          "and slide work as for one key." },
    };

    // A single key with two states, so it needs one lit art name and no radio group.
    constexpr ToggleKeySpec kSequencerOn { paramid::seqOn, "Sequencer on", "SEQ", "seqOnLit",
                                           "Turns the step sequencer on. While it is on, a held key plays the pattern "
                                           "from that key instead of a single note." };
    constexpr ToggleKeySpec kSequencerLatch { paramid::seqLatch, "Sequencer latch", "LATCH", "seqLatchLit",
                                              "Keeps the pattern playing after the key is released, until another key "
                                              "is pressed or Latch is turned off." };
}

const ChoiceKeysSpec (&choiceKeyGroups())[kNumChoiceKeyGroups]
{
    return kChoiceKeys;
}

const ToggleKeySpec& sequencerOnKey() { return kSequencerOn; }
const ToggleKeySpec& sequencerLatchKey() { return kSequencerLatch; }

// step counts from 1, as the texts and art names do, while the parameter ids count from 0. Step 5
// with StepKey::gate uses index 4 for the parameter but gives "STEP 5 GATE" and "seqG5Lit". The
// range is not checked here.
StepKeyTexts stepKeyTexts (StepKey kind, int step)
{
    // Being a juce::String, n makes each + below join text; adding the plain int to a literal
    // would move the pointer instead.
    const juce::String n (step);
    const int index = step - 1;
    switch (kind)
    {
        case StepKey::gate:
            return { getStepGateParameterId (index), "Step " + n + " gate", "STEP " + n + " GATE", "seqG" + n + "Lit",
                     "Step " + n + ": lit plays a note, dark is a rest." };
        case StepKey::accent:
            return { getStepAccentParameterId (index), "Step " + n + " accent", "STEP " + n + " ACCENT", "seqA" + n + "Lit",
                     "Step " + n + ": lit plays this step harder (full velocity)." };
        // Slide leaves the switch for the return after it, so the function returns a value on
        // every path.
        case StepKey::slide:
            break;
    }
    return { getStepSlideParameterId (index), "Step " + n + " slide", "STEP " + n + " SLIDE", "seqS" + n + "Lit",
             "Step " + n + ": lit glides from this step into the next one without restarting the note." };
}

// Takes the step from 1 like stepKeyTexts. The litArt field holds a name such as "seqFader5",
// without the Lit ending the keys use.
StepKeyTexts stepFaderTexts (int step)
{
    const juce::String n (step);
    return { getStepPitchParameterId (step - 1), "Step " + n + " pitch", "STEP " + n + " PITCH", "seqFader" + n,
             "Step " + n + ": semitones above or below the key you hold, 24 each way. Drag up or down, or use the "
             "arrow keys; double-click for 0." };
}

const PlainKeyTexts& presetKeyTexts()
{
    // The help field is a juce::String, so this is a static built on the first call and not a
    // constexpr table; the returned reference stays valid until the program ends. The three texts
    // are told apart only by their commas: without one, two neighbouring literals would join and
    // help would silently stay empty.
    static const PlainKeyTexts texts {
        "Browse presets",
        "Opens the preset browser: search, categories, tags, favourites, and your own presets. The button shows the "
        "preset now loaded.",
        "Opens the preset drawer beside the rack: the factory presets by search, category and tag, your favourites, "
        "and your own presets with Save as and Load file. A click on a row loads it at once. The arrows at the ends of "
        "the LCD step to the previous or next preset; hold Shift to step a category."
    };
    return texts;
}

const PlainKeyTexts& routesKeyTexts()
{
    static const PlainKeyTexts texts {
        "Routes",
        "Switches between playing and routing. The routing view shows the cables, a socket for every knob plus Pitch "
        "and Volume, and the route list for the keyboard.",
        "Switches the face to the routing view and back. In the routing view, cables are made by dragging from a jack "
        "(a modulator's, or one of the six along the bottom of the rack) onto a socket or a knob; drag the ring round "
        "a knob up or down for the depth, either way; drag a cable's plug off to take it out. Knobs still turn. The "
        "route list opens beside it, with Clear. Escape leaves the routing view."
    };
    return texts;
}

// Only the sign counts: a negative direction gives the previous key, zero or a positive one the
// next.
const PlainKeyTexts& presetStepKeyTexts (int direction)
{
    // Puts the same word into both sentences, so help ("next") speaks of the next preset and the
    // next category. It runs only while the two statics below are built, which happens on the
    // first call for either direction.
    auto help = [] (const char* way)
    {
        return juce::String ("Loads the ") + way + " preset in the list as the browser has it filtered. Hold Shift to "
               "jump to the " + way + " category instead.";
    };
    static const PlainKeyTexts previous { "Previous preset", "Loads the previous preset in the browser's list.",
                                          help ("previous") };
    static const PlainKeyTexts next { "Next preset", "Loads the next preset in the browser's list.", help ("next") };
    return direction < 0 ? previous : next;
}

#include "GlobalControls.h"

#include "ParameterIds.h"

namespace
{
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

const GlobalKnobSpec (&globalKnobs())[kNumGlobalKnobs]
{
    return kKnobs;
}

const GlobalKnobSpec& globalKnob (GlobalKnob knob)
{
    return kKnobs[(int) knob];
}

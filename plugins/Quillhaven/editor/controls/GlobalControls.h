#pragma once

// The face's global and sequencer knobs: the parameter each one turns, its accessible
// title, the layout key of its printed knob, its cap art, its caption on the status LCD
// and its help text. The art generator prints the same knobs from this table.
struct GlobalKnobSpec
{
    const char* parameterId;
    const char* title;
    const char* artKey;
    const char* capArt;
    const char* caption;
    const char* help;
};

enum class GlobalKnob : int
{
    input, output, voices, glide, bend,
    attack, decay, sustain, release, velocity,
    seqSteps, seqSwing, seqGate
};

constexpr int kNumGlobalKnobs = 13;

// In the order above, which is the face's order of building and of Tab.
const GlobalKnobSpec (&globalKnobs())[kNumGlobalKnobs];
const GlobalKnobSpec& globalKnob (GlobalKnob knob);

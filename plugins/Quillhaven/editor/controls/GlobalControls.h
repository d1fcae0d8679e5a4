#pragma once

#include <juce_core/juce_core.h>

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

// The face's radio key groups: the choice parameter, the name the keys' titles start
// with, the caption on the status LCD, the radio group, the lit art of each key in key
// order and the help text.
struct ChoiceKeysSpec
{
    static constexpr int kMaxKeys = 6;

    const char* parameterId;
    const char* name;
    const char* caption;
    int radioGroup;
    int keyCount;
    const char* litArt[kMaxKeys];
    const char* help;
};

enum class ChoiceKeys : int { mode, filterRouting, seqRate, seqArp };
constexpr int kNumChoiceKeyGroups = 4;
const ChoiceKeysSpec (&choiceKeyGroups())[kNumChoiceKeyGroups];

// A key that switches an On/Off parameter: the sequencer's on and latch keys.
struct ToggleKeySpec
{
    const char* parameterId;
    const char* title;
    const char* caption;
    const char* litArt;
    const char* help;
};

const ToggleKeySpec& sequencerOnKey();
const ToggleKeySpec& sequencerLatchKey();

// The three keys of every sequencer step, and its pitch fader: texts built with the
// step number 1..16.
enum class StepKey : int { gate, accent, slide };
constexpr int kNumStepKeyKinds = 3;

struct StepKeyTexts
{
    juce::String parameterId, title, caption, litArt, help;
};

StepKeyTexts stepKeyTexts (StepKey kind, int step);
StepKeyTexts stepFaderTexts (int step);

// The face's keys that edit no parameter.
struct PlainKeyTexts
{
    const char* title;
    const char* description;
    juce::String help;
};

const PlainKeyTexts& presetKeyTexts();
const PlainKeyTexts& routesKeyTexts();
// direction -1 for the previous preset key, +1 for the next.
const PlainKeyTexts& presetStepKeyTexts (int direction);

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The saved state: the parameter tree as XML with root "STATE", a "PARAM" child per
// parameter ("id", "value"), the bookkeeping properties a host save adds ("program",
// "userPreset") and the knob memory child "MEMORY".
namespace statetree
{
    inline const juce::Identifier stateType { "STATE" };
    inline const juce::Identifier paramType { "PARAM" };
    inline const juce::Identifier memoryType { "MEMORY" };
    inline const juce::Identifier idProperty { "id" };
    inline const juce::Identifier valueProperty { "value" };
    inline const juce::Identifier programProperty { "program" };
    inline const juce::Identifier userPresetProperty { "userPreset" };
}

// The preset browser's record of the whole state just before it loads a preset,
// handed back to the processor's restoreSnapshot to undo that load.
struct PresetUndoSnapshot
{
    juce::ValueTree state;   // invalid until the first load
    int factoryIndex = 0;
    juce::String presetName;
    juce::String packName;
};

// Brings a state tree from an older version up to date before it goes live: the
// route and arpeggiator parameters it lacks are appended with the value 0, so such
// a state loads with every route empty and the arpeggiator off.
void upgradeState (juce::ValueTree& state);

// The state tree an outside XML document holds, or an invalid tree when its root is
// not "STATE" (compared without regard to case). Text between the tags is dropped;
// the tree that comes back always has the proper type, so it saves the same way again.
//
// The tree is bounded, whatever the document holds: it keeps the root's bookkeeping
// properties, the first "PARAM" child of each parameter the layout knows (with "id"
// and "value"), the first "MEMORY" child with every knob memory key, and of anything
// else (unknown properties, children and their children) only a small allowance, in
// document order; the rest is dropped. So a state saved by a later version keeps its
// few additions through a save here, while a crafted one with a hundred thousand
// attributes or duplicate children cannot make every later save carry them all.
juce::ValueTree stateTreeFrom (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters);

namespace statetree
{
    // The allowance for what the instrument does not know: properties per node beyond
    // its known ones, and nodes (children with all their children) in the whole tree.
    constexpr int kMaxExtraProperties = 16;
    constexpr int kMaxExtraNodes = 64;
}

// The value-tree state keeps its "PARAM" children in id order; saved trees list them
// in the host's parameter order, followed by everything else as it stood.
void putParametersInLayoutOrder (juce::ValueTree& state, const juce::Array<juce::AudioProcessorParameter*>& layout);

// Makes an incoming tree safe to go live: every parameter value becomes a finite
// number (a value that is none becomes that parameter's default) and the tree is
// brought up to date.
void prepareIncomingState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);

// Puts a prepared tree live with every value restored bit for bit, then bumps the
// state counter so that the audio thread re-latches at its next block.
void replaceWholeState (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& state,
                        std::atomic<int>& stateCounter);

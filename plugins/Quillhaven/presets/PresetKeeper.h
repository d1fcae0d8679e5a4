#pragma once

#include "OutsideXml.h"
#include "State.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class RackModel;
struct FactoryPreset;

// The preset bookkeeping as one consistent copy: the current factory preset, the user
// preset's name (empty for a factory preset) and the pack the preset file came from.
struct PresetBookkeeping
{
    int factoryIndex = 0;
    juce::String presetName;
    juce::String packName;
};

// Everything that replaces or saves the whole state: the host's state chunk, user
// preset files, factory presets and the browser's undo, with the bookkeeping that says
// which preset is current. The state lock is held around every replacement and copy of
// the whole tree and every change of the bookkeeping, so that a host calling its state
// functions on another thread never sees them half written; single parameter writes,
// which call back into the host, are made outside it.
class PresetKeeper
{
public:
    PresetKeeper (juce::AudioProcessorValueTreeState& parameters, RackModel& rack, std::atomic<int>& stateCounter,
                  juce::CriticalSection& stateLock);

    // The host's state chunk: the tree as XML with the factory index and the preset name.
    void saveState (juce::MemoryBlock& destination) const;
    // A chunk from the host, checked before it is parsed; anything unusable changes
    // nothing, and the result says why it was not used.
    outsidexml::Refusal restoreState (const void* data, int sizeInBytes);

    // The tree as a user preset file in the user preset folder; false when the name
    // cleans to nothing or the file cannot be written (an existing file of that name
    // then stays as it was).
    bool saveUserPreset (const juce::String& presetName);
    // A preset file from outside; when it cannot be used (not a regular file, not a
    // state, ...) nothing changes, and the result says why.
    outsidexml::Refusal loadPresetFile (const juce::File& file);
    void restoreSnapshot (const PresetUndoSnapshot& snapshot);

    // Every parameter to its default, then the factory preset's commands; the
    // bookkeeping names the preset. An index outside the library does nothing.
    void loadFactoryPreset (int index);
    // Loads the preset only when it is not already the current one.
    void selectFactoryPreset (int index);
    // The preset's sound without touching the bookkeeping.
    void applyFactoryPreset (int index);
    // The same for a preset record of any batch text, such as one the preset
    // generator has just written: defaults, its commands, then the In switches.
    void applyPreset (const FactoryPreset& preset);

    PresetBookkeeping getBookkeeping() const;
    // The browser's rename of the current preset's file.
    void setPresetName (const juce::String& presetName);
    // All three at once, as an undo restores them.
    void setBookkeeping (const PresetBookkeeping& bookkeeping);

private:
    juce::AudioProcessorValueTreeState& parameters;
    RackModel& rack;
    std::atomic<int>& stateCounter;
    juce::CriticalSection& stateLock;
    PresetBookkeeping current;
};

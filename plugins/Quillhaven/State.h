#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The preset browser's record of the whole state just before it loads a preset,
// handed back to MoonforgeProcessor::restoreSnapshot to undo that load.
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

// The user's application-data folder: on Linux $XDG_CONFIG_HOME when it is set to
// an absolute path, otherwise what JUCE reports (~/.config).
juce::File userApplicationDataFolder();

// The folder of the installed producer packs, inside the user preset folder. It
// need not exist.
juce::File packsFolder();

// True when file is a plain entry directly inside folder. Every write, move and
// delete of a preset file checks this against the preset folder first, so that no
// name can reach outside it.
bool isDirectlyInFolder (const juce::File& file, const juce::File& folder);

// Copies the legacy product folder into the product folder when the product folder
// does not exist yet, then renames the copied ".moonforge" presets to
// ".quillhaven". Symbolic links are never followed and existing files are never
// replaced. False when the copy failed; true when it succeeded or was not due.
bool migrateLegacyPresetFolder (const juce::File& applicationData);

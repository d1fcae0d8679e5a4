#pragma once

// TEMPORARY: the least of the user-folder and factory-library services that the
// pack code needs, until the real ones are merged. Delete this file and its .cpp
// then, and include the real headers in PackInstaller.cpp and PackLister.cpp.

#include <juce_core/juce_core.h>

namespace packstandins
{
// The two vocabulary lists of the factory library, as its "VOCABULARY.txt" writes them.
struct FactoryLibrary
{
    juce::StringArray vocabularyCategories;
    juce::StringArray tags;
};

const FactoryLibrary& getFactoryLibrary();

// The user folder of installed producer packs (need not exist).
juce::File packsFolder();

// The legal file-name stem for a typed preset name.
juce::String makePresetFileName (const juce::String& presetName);
} // namespace packstandins

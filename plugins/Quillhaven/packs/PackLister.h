#pragma once

#include <juce_core/juce_core.h>

// The category and tags of one pack preset, as far as the factory vocabulary knows them.
struct PackPresetMeta
{
    juce::String category;
    juce::StringArray tags;
};

// One installed producer pack, as the preset browser lists it.
struct InstalledPack
{
    juce::String name;
    juce::String author;
    juce::String about;
    juce::File folder;
    juce::Array<juce::File> presetFiles;     // natural name order
    juce::Array<PackPresetMeta> presetMeta;  // one per preset file, same positions
};

// The installed packs in natural name order. Never fails: a missing folder or a
// folder without a readable manifest only makes the list shorter.
juce::Array<InstalledPack> listInstalledPacks();

#pragma once

#include <juce_core/juce_core.h>

class RackModel;

// One factory preset: what the browser shows, and where its command text lies in
// the compiled-in batch (not a copy, not zero-terminated).
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    juce::String batch;
    juce::StringArray tags;
    juce::String author;
    bool byProducer = false;
    const char* text = nullptr;
    int textLength = 0;
    bool keepIns = false;

    // Runs the preset's command lines against the processor, in text order.
    void runText (RackModel& rack) const;
};

// A table of compiled-in resources in the shape JUCE's binary data generator gives.
struct PresetResourceTable
{
    const char* const* names = nullptr;
    int count = 0;
    const char* (*getNamedResource) (const char*, int&) = nullptr;
    const char* (*getOriginalFilename) (const char*) = nullptr;
};

// The factory presets of the compiled-in batches, in library order: batches by
// file name, presets in text order. A preset's index here is its factory index.
struct FactoryLibrary
{
    // Builds the library from the PresetData resource group.
    FactoryLibrary();
    explicit FactoryLibrary (const PresetResourceTable& resources);

    // Appends the presets of one batch text.
    void parseBatch (const char* text, int length);

    juce::Array<FactoryPreset> presets;
    juce::StringArray categories;            // the categories presets use, in menu order
    juce::StringArray vocabularyCategories;  // the vocabulary's categories, as written
    juce::StringArray tags;                  // the vocabulary's tags, as written
};

// The process-wide library, built on first use from any thread.
const FactoryLibrary& getFactoryLibrary();

// The preset at a factory index, or nullptr for an index outside the library.
const FactoryPreset* factoryPresetAt (int index);

// The table of the PresetData resource group.
PresetResourceTable presetDataResources();

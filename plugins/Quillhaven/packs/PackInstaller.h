#pragma once

#include <juce_core/juce_core.h>

// Producer packs: ".quillpack" ZIP archives holding a "pack.json" manifest and
// ".quillhaven" presets. installPack checks a pack completely in memory and only
// then writes it, into a hidden folder that is moved into place under the pack's
// name, so a pack is installed whole or not at all.

// How the installation ended; error is one short upper-case reason, shown on the
// status display after "PACK REFUSED: ".
struct PackInstallResult
{
    bool ok = false;
    juce::String packName;
    int presetCount = 0;
    juce::String error;
};

// One preset that the manifest describes, as it is written back.
struct PackPresetEntry
{
    juce::String name;
    juce::String category;
    juce::StringArray tags;
};

// One preset's payload between checking and writing.
struct PackPresetFile
{
    juce::String name;
    juce::MemoryBlock data;
};

// Checks and installs the pack file into the Packs folder; every preset's root
// element must be presetRootTag (compared ignoring case).
PackInstallResult installPack (const juce::File& packFile, const juce::String& presetRootTag);

// installPack with the name of its working folders (".incoming-" and ".old-" followed
// by workingName) given rather than drawn at random, so that a caller can know in
// advance where they will be.
PackInstallResult installPackWithWorkingName (const juce::File& packFile, const juce::String& presetRootTag,
                                              const juce::String& workingName);

// What the status display shows for an installation's outcome: "ADDED " with the
// pack's name and preset count in the display's glyphs, or "PACK REFUSED: " with
// the reason.
juce::String packInstallStatusText (const PackInstallResult& result);

PackInstallResult makePackError (const juce::String& message);

// The file-safe form of a pack or preset name, or an empty string when nothing
// acceptable is left (no name, only dots, or a reserved device name).
juce::String safePackName (const juce::String& name);

// Single-line display text of at most maxChars characters.
juce::String cleanPackText (const juce::String& text, int maxChars);

// True for an entry name that is empty, holds "/", "\", ":" or "..", or is an
// absolute path: anything that could reach outside the pack's own folder.
bool isUnsafeEntryName (const juce::String& name);

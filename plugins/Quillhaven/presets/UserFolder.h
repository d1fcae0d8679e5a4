#pragma once

#include <juce_core/juce_core.h>

// The user's own files: application data / "Pebblewick Audio" / "Quillhaven", whose
// "Presets" folder holds the user's presets and, in "Packs", the installed producer
// packs. A legacy "Moonforge" folder beside it is copied into place on first use.

// The extension of a preset file, and the legacy one its migration renames.
inline constexpr const char* kPresetExtension = ".quillhaven";
inline constexpr const char* kLegacyPresetExtension = ".moonforge";

// Preset files are matched by extension as Windows matches them, without regard to
// case, so a folder copied from there lists the same presets.
bool hasPresetExtension (const juce::File& file);

// The user's application-data folder: on Linux $XDG_CONFIG_HOME when it is set to an
// absolute path, otherwise what JUCE reports (~/.config).
juce::File userApplicationDataFolder();

// The user preset folder, after the legacy folder's migration when that is due. It
// need not exist.
juce::File getUserPresetFolder();

// The folder of the installed producer packs, inside the user preset folder. It need
// not exist.
juce::File packsFolder();

// Line breaks, tabs and other control characters as plain spaces, so that a text
// reads on one line and a name the same in a folder listing as on the display.
juce::String controlCharactersAsSpaces (const juce::String& text);

// The file stem a preset name is saved under: control characters as spaces, trimmed,
// without the characters no file name may hold on the platforms presets travel to,
// at most 60 characters, without leading dots or tildes; may be empty.
juce::String makePresetFileName (const juce::String& presetName);

// The user preset folder's child for a preset name; the file need not exist.
juce::File getUserPresetFile (const juce::String& presetName);

// The preset files directly inside the user preset folder, in natural,
// case-insensitive order of their names without extension.
juce::Array<juce::File> findUserPresets();

// True when file is a plain entry directly inside folder. Every write, move and
// delete of a preset file checks this against the preset folder first, so that no
// name can reach outside it.
bool isDirectlyInFolder (const juce::File& file, const juce::File& folder);

// Copies the legacy product folder into the product folder when the product folder
// does not exist yet, then renames the copied ".moonforge" presets to
// ".quillhaven". Symbolic links are never followed and existing files are never
// replaced. Every copy goes through the checked writer; until all of them are made,
// a marker in the product folder keeps the copy due, so that a failed one (a full
// disk) is tried again at the next call, which copies what is still missing. The
// legacy folder is only ever read. False when the copy failed; true when it
// succeeded or was not due.
bool migrateLegacyPresetFolder (const juce::File& applicationData);

// True while the legacy folder's copy has begun and not yet completed.
bool isLegacyCopyUnfinished (const juce::File& applicationData);

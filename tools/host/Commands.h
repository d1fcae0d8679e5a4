#pragma once

#include "CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Each command returns the program's exit code: 0 done, 1 failed, 2 misused.
int runDescribe (const CommandLine& line);
int runParams (const CommandLine& line);
int runRender (const CommandLine& line);
int runBench (const CommandLine& line);
int runFaceBench (const CommandLine& line);
int runPresets (const CommandLine& line);
int runInstallPack (const CommandLine& line);
int runPacks (const CommandLine& line);

// bench --state-save WHAT: the host's state save timed, repeats times, after WHAT (a
// saved state or preset file, or "largest") is restored.
int runStateSaveBench (const juce::String& what, int repeats);

// render's --preset (a factory preset by index or name) and --preset-file (a user
// preset file). The check reports a misuse (more than one starting sound, counting
// --state); the apply is false, with a message in error, when a preset cannot be loaded.
int checkPresetOptions (const CommandLine& line);
bool applyPresetOptions (const CommandLine& line, juce::AudioProcessor& processor, juce::String& error);

// A name or path as a field of a tab-separated listing: a backslash, a tab, a line
// break or another control character in it is written as a C escape ("\\", "\t",
// "\n", "\r", "\x01"), so that every line holds one record and its fields.
juce::String listingField (const juce::String& text);

// Prints "quillhaven-host: message" to the error stream and returns the exit code.
int reportFailure (const juce::String& message, int exitCode = 1);

// Rejects options the command does not take, and plain arguments past the first
// maxArguments; returns 0 when all are known.
int checkOptions (const CommandLine& line, const juce::StringArray& known, int maxArguments = 0);

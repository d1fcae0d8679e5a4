#pragma once

#include "CommandLine.h"

// Each command returns the program's exit code: 0 done, 1 failed, 2 misused.
int runDescribe (const CommandLine& line);
int runParams (const CommandLine& line);
int runRender (const CommandLine& line);
int runBench (const CommandLine& line);
int runInstallPack (const CommandLine& line);
int runPacks (const CommandLine& line);

// Prints "quillhaven-host: message" to the error stream and returns the exit code.
int reportFailure (const juce::String& message, int exitCode = 1);

// Rejects options the command does not take, and plain arguments past the first
// maxArguments; returns 0 when all are known.
int checkOptions (const CommandLine& line, const juce::StringArray& known, int maxArguments = 0);

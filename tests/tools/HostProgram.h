#pragma once

#include <juce_core/juce_core.h>

// Runs the built headless host as a user would, with the given words after the
// program name, and collects its exit code and what it printed.
namespace hostprogram
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

inline Run runHost (const juce::StringArray& arguments, int streams = juce::ChildProcess::wantStdOut,
                    int timeoutMs = 60000)
{
    juce::StringArray command { QUILLHAVEN_HOST_PROGRAM };
    command.addArray (arguments);

    juce::ChildProcess process;
    Run run;

    if (! process.start (command, streams))
        return run;

    run.output = process.readAllProcessOutput();

    if (process.waitForProcessToFinish (timeoutMs))
        run.exitCode = static_cast<int> (process.getExitCode());

    return run;
}
} // namespace hostprogram

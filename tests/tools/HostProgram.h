#pragma once

#include <juce_core/juce_core.h>

#include <thread>

// Runs the built headless host as a user would, with the given words after the
// program name, and collects its exit code and what it printed. A host that has not
// finished within the time limit is killed and its exit code reads -1, so a program
// that would hang for good fails its test instead of holding it up.
namespace hostprogram
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

inline Run runProgram (const juce::StringArray& command, int streams = juce::ChildProcess::wantStdOut, int timeoutMs = 60000)
{
    juce::ChildProcess process;
    Run run;

    if (! process.start (command, streams))
        return run;

    // The output is read beside the wait, so that neither a long output nor a hang
    // blocks the other; killing a hung host ends the read.
    std::thread reader ([&] { run.output = process.readAllProcessOutput(); });

    if (process.waitForProcessToFinish (timeoutMs))
        run.exitCode = static_cast<int> (process.getExitCode());
    else
        process.kill();

    reader.join();
    return run;
}

inline Run runHost (const juce::StringArray& arguments, int streams = juce::ChildProcess::wantStdOut,
                    int timeoutMs = 60000)
{
    juce::StringArray command { QUILLHAVEN_HOST_PROGRAM };
    command.addArray (arguments);
    return runProgram (command, streams, timeoutMs);
}
} // namespace hostprogram

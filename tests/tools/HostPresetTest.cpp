// The headless host's preset options, run as a user runs the built program.

#include "HostProgram.h"
#include "ProcessorProbe.h"
#include "TemporaryUserFolder.h"

#include <gtest/gtest.h>

namespace
{
    // Both streams: refusals are printed to the error stream.
    hostprogram::Run runHost (const juce::StringArray& arguments)
    {
        return hostprogram::runHost (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }

    // The parameter values of a state the host saved with --save-state.
    float savedValue (const juce::File& stateFile, const juce::String& id)
    {
        juce::MemoryBlock block;
        stateFile.loadFileAsData (block);
        MoonforgeProcessor processor;
        processor.setStateInformation (block.getData(), (int) block.getSize());
        return probe::value (processor, id);
    }
}

TEST (HostPresets, ListsTheFactoryLibraryAndTheUsersPresets)
{
    TemporaryUserFolder home;
    TemporaryUserFolder::write (home.presets().getChildFile ("Mine.quillhaven"), "<STATE/>");

    const auto run = runHost ({ "presets" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("factory\t0\tInit\tInit\tPOLY BRIGHT\n"));
    EXPECT_TRUE (run.output.contains ("factory\t1\tGrub Bass\tBass\tLEGATO SEQ MOVING DIRTY\n"));
    EXPECT_TRUE (run.output.contains ("user\t-\tMine\t"));
}

TEST (HostPresets, RenderStartsFromAFactoryPresetOrAPresetFile)
{
    TemporaryUserFolder home;
    const auto out = home.configHome().getChildFile ("out.wav").getFullPathName();
    const auto state = home.configHome().getChildFile ("state.bin");

    for (const char* wanted : { "1", "Grub Bass", "grub bass" })
    {
        SCOPED_TRACE (wanted);
        const auto run = runHost ({ "render", "--out", out, "--seconds", "0.1", "--preset", wanted,
                                    "--save-state", state.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (savedValue (state, "mode"), 2.0f);
        EXPECT_EQ (savedValue (state, "s4_type"), 1.0f);
    }

    MoonforgeProcessor processor;
    processor.setParameterValue ("output", -9.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Quiet"));

    const auto run = runHost ({ "render", "--out", out, "--seconds", "0.1", "--preset-file",
                                home.presets().getChildFile ("Quiet.quillhaven").getFullPathName(),
                                "--save-state", state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FLOAT_EQ (savedValue (state, "output"), -9.0f);

    // A saved state renders the same way.
    EXPECT_EQ (runHost ({ "render", "--out", out, "--seconds", "0.1", "--state", state.getFullPathName() }).exitCode, 0);

    const std::pair<juce::StringArray, int> bad[] = {
        { { "--preset", "2" }, 1 },
        { { "--preset", "Nope" }, 1 },
        { { "--preset-file", "/no/such.quillhaven" }, 1 },
        { { "--preset", "0", "--state", state.getFullPathName() }, 2 },
    };

    for (const auto& [options, exitCode] : bad)
    {
        juce::StringArray arguments { "render", "--out", out, "--seconds", "0.1" };
        arguments.addArray (options);
        const auto failed = runHost (arguments);
        EXPECT_EQ (failed.exitCode, exitCode) << options.joinIntoString (" ");
        EXPECT_TRUE (failed.output.contains ("quillhaven-host: ")) << failed.output;
    }
}

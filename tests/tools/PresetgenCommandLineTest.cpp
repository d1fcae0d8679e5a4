// The factory library generator's command line, run as a user runs it.

#include "HostProgram.h"

#include <gtest/gtest.h>

#if defined(QUILLHAVEN_PRESETGEN_PROGRAM)
TEST (PresetgenCommandLine, HelpAndOptionsAreNoFolders)
{
    const juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());
    const auto run = [] (const juce::StringArray& arguments)
    {
        juce::StringArray command { QUILLHAVEN_PRESETGEN_PROGRAM };
        command.addArray (arguments);
        // Both streams are captured, so the usage text is found whichever one it is printed to.
        return hostprogram::runProgram (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    };

    // Run in an empty folder, so that a folder named after an option would show.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The generator inherits this directory. Until it is restored, only EXPECT checks are used,
    // since a failing ASSERT would return early and leave later tests in the scratch folder.
    scratch.getFile().setAsCurrentWorkingDirectory();

    const auto help = run ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.contains ("usage: quillhaven-presetgen")) << help.output;

    // An unknown option, --help beside another option, and no arguments at all: help is granted
    // only when it stands alone.
    for (const auto& misuse : { juce::StringArray { "--folder" }, juce::StringArray { "--check", "--help" }, juce::StringArray {} })
    {
        const auto refused = run (misuse);
        EXPECT_EQ (refused.exitCode, 64) << misuse.joinIntoString (" ");
        EXPECT_TRUE (refused.output.contains ("usage: quillhaven-presetgen")) << refused.output;
    }

    // Restored before the scratch folder is deleted, so the process is not left in a removed
    // directory.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_TRUE (scratch.getFile().findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty())
        << "nothing was written";
    scratch.getFile().deleteRecursively();
}
#endif

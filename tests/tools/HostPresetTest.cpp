// The headless host's preset options, run as a user runs the built program.

#include "HostProgram.h"
#include "OddFiles.h"
#include "PluginProcessor.h"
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
        // The file is read into a processor of its own, so nothing set on a processor in the
        // calling test can show up in the returned value.
        juce::MemoryBlock block;
        stateFile.loadFileAsData (block);
        MoonforgeProcessor processor;
        processor.setStateInformation (block.getData(), (int) block.getSize());
        return probe::value (processor, id);
    }
}

TEST (HostPresets, ListsTheFactoryLibraryAndTheUsersPresets)
{
    // Must exist before the host starts: the host lists the user presets it finds in this folder,
    // and "Mine" has to be there by then.
    TemporaryUserFolder home;
    TemporaryUserFolder::write (home.presets().getChildFile ("Mine.quillhaven"), "<STATE/>");

    const auto run = runHost ({ "presets" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Columns are separated by tabs: origin, index, name, category and tags. The index is the
    // number that render takes after --preset, so "1" and "Grub Bass" ask for the same preset.
    EXPECT_TRUE (run.output.contains ("factory\t0\tInit\tInit\tPOLY BRIGHT\n"));
    EXPECT_TRUE (run.output.contains ("factory\t1\tGrub Bass\tBass\tLEGATO SEQ MOVING DIRTY\n"));
    // A user preset has "-" where a factory preset has its index. The check stops after the name
    // because the row ends in a path that lies in the temporary folder.
    EXPECT_TRUE (run.output.contains ("user\t-\tMine\t"));
}

TEST (HostPresets, RenderStartsFromAFactoryPresetOrAPresetFile)
{
    TemporaryUserFolder home;
    const auto out = home.configHome().getChildFile ("out.wav").getFullPathName();
    const auto state = home.configHome().getChildFile ("state.bin");

    // An index, the exact name and the name in another case must all pick the same preset.
    for (const char* wanted : { "1", "Grub Bass", "grub bass" })
    {
        SCOPED_TRACE (wanted);
        // A tenth of a second is enough, since the checks read the saved state and not the sound.
        const auto run = runHost ({ "render", "--out", out, "--seconds", "0.1", "--preset", wanted,
                                    "--save-state", state.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (savedValue (state, "mode"), 2.0f);
        EXPECT_EQ (savedValue (state, "s4_type"), 1.0f);
    }

    // This processor runs in the test's own process but saves into home.presets(), where the host
    // is then pointed at the file.
    MoonforgeProcessor processor;
    processor.setParameterValue ("output", -9.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Quiet"));

    const auto run = runHost ({ "render", "--out", out, "--seconds", "0.1", "--preset-file",
                                home.presets().getChildFile ("Quiet.quillhaven").getFullPathName(),
                                "--save-state", state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The value has gone through a preset file and then a saved state, so a last-digit rounding
    // difference is allowed here.
    EXPECT_FLOAT_EQ (savedValue (state, "output"), -9.0f);

    // A saved state renders the same way.
    EXPECT_EQ (runHost ({ "render", "--out", out, "--seconds", "0.1", "--state", state.getFullPathName() }).exitCode, 0);

    // Exit code 1 means a preset that could not be found or loaded, and 2 a refused combination of
    // options. Factory indices start at 0, so the preset count is the first index out of range. In
    // the last row both options work alone, which leaves the pairing as the reason for the
    // refusal.
    const std::pair<juce::StringArray, int> bad[] = {
        { { "--preset", juce::String (MoonforgeProcessor::getNumFactoryPresets()) }, 1 },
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

TEST (HostPresets, RenderNamesWhyAStateOrAPresetFileCannotBeUsed)
{
    TemporaryUserFolder home;
    const auto folder = home.configHome();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto file = [&folder] (const juce::String& name) { return folder.getChildFile (name); };

    // Wraps text in the binary layout of a saved state, so that a case can get past the header
    // checks and fail on its XML. The layout is a four-byte number, the text length without the
    // closing zero, the text, then the zero: "<PRESET/>" has 9 characters and makes 4 + 4 + 9 + 1
    // = 18 bytes.
    const auto block = [] (const std::string& text)
    {
        juce::MemoryOutputStream stream;
        stream.writeInt (0x21324356);
        stream.writeInt ((int) text.size());
        stream.write (text.data(), text.size());
        stream.writeByte (0);
        return stream.getMemoryBlock();
    };

    // Returns the file so that a table row can create its own input; all of them are on disk
    // before the first run.
    const auto write = [&file] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        file (name).replaceWithData (bytes.getData(), bytes.getSize());
        return file (name);
    };

    MoonforgeProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The first half of a real state still begins like one, so the host must report it as cut
    // short and not as something foreign.
    juce::MemoryBlock cut (state.getData(), state.getSize() / 2);
    ASSERT_TRUE (processor.saveUserPreset ("Preset"));
    const auto preset = home.presets().getChildFile ("Preset.quillhaven");

    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the host has to
    // refuse both by file type before reading. If it hung instead, runHost would kill it and the
    // exit code would read -1.
    const auto fifo = oddfiles::makeFifo (file ("pipe"));
    const auto zero = oddfiles::makeLinkTo (file ("zero"), "/dev/zero");
    // Twenty nested elements inside STATE make 21 levels, past the limit of 16.
    const auto deep = (juce::String::repeatedString ("<a>", 20) + juce::String::repeatedString ("</a>", 20)).toStdString();
    // Five mebibytes of zeros are no saved state either, so the expected "too big" also pins that
    // size is judged before content.
    juce::MemoryBlock huge ((size_t) 5 * 1024 * 1024, true);

    struct Case
    {
        const char* option;
        juce::File file;
        juce::String reason;
    };

    // Each input is meant to have one fault: the DOCTYPE case, for example, has a proper STATE
    // root. In the "latin" case the byte E9 would open a three-byte UTF-8 sequence, but a quote
    // follows it.
    const Case cases[] = {
        { "--state", file ("missing"), "not found" },
        { "--state", fifo, "not a regular file" },
        { "--state", zero, "not a regular file" },
        { "--state", write ("huge", huge), "too big" },
        { "--state", preset, "not a saved state (it looks like a preset file, which --preset-file loads)" },
        { "--state", write ("words", { "hello there", 11 }), "not a saved state" },
        { "--state", write ("cut", cut), "cut short" },
        { "--state", write ("other root", block ("<PRESET/>")), "its root is not STATE" },
        { "--state", write ("doctype", block ("<!DOCTYPE STATE><STATE/>")), "holds a DOCTYPE" },
        { "--state", write ("deep", block ("<STATE>" + deep + "</STATE>")), "nested deeper than 16 levels" },
        { "--state", write ("latin", block ("<STATE a=\"\xe9\"/>")), "not UTF-8" },
        { "--preset-file", file ("missing.quillhaven"), "not found" },
        { "--preset-file", fifo, "not a regular file" },
        { "--preset-file", zero, "not a regular file" },
        { "--preset-file", write ("words.quillhaven", { "hello there", 11 }), "not XML" },
        { "--preset-file", write ("other.quillhaven", { "<PRESET/>", 9 }), "its root is not STATE" },
        { "--preset-file", write ("state.quillhaven", state), "(it looks like a saved state, which --state loads)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.option) + " " + c.file.getFileName());
        const auto run = runHost ({ "render", "--out", out, "--seconds", "0.05", c.option, c.file.getFullPathName() });
        EXPECT_EQ (run.exitCode, 1) << run.output;
        // The option is wrapped in a juce::String because comparing two const char pointers would
        // compare addresses, not text.
        const auto said = juce::String (juce::String (c.option) == "--state" ? "cannot use the state file " : "cannot load the preset ")
                        + c.file.getFullPathName() + ": ";
        EXPECT_TRUE (run.output.contains ("quillhaven-host: " + said)) << run.output;
        // Searches after the path, so that words in a folder or file name cannot pass for the
        // reason.
        EXPECT_TRUE (run.output.fromFirstOccurrenceOf (said, false, false).contains (c.reason)) << run.output;
        // No run in this test may create the output, so a file left by one case would also fail
        // every case after it.
        EXPECT_FALSE (juce::File (out).exists());
    }
}

TEST (HostPresets, NamesWithTabsOrLineBreaksKeepTheListingOneLineARecord)
{
    TemporaryUserFolder home;
    TemporaryUserFolder::write (home.presets().getChildFile ("Tab\tand\nbreak\\.quillhaven"), "<STATE/>");

    const auto run = runHost ({ "presets" });
    ASSERT_EQ (run.exitCode, 0);
    // A tab and a line break each become a backslash and a letter, and a backslash is doubled, so
    // an escaped name cannot be confused with one that really holds a backslash.
    const auto escapedPath = home.presets().getFullPathName() + "/Tab\\tand\\nbreak\\\\.quillhaven";
    // The line breaks at both ends pin the whole record to one line. The two empty columns are the
    // category and tags, which a bare STATE element does not give.
    EXPECT_TRUE (run.output.contains ("\nuser\t-\tTab\\tand\\nbreak\\\\\t\t\t" + escapedPath + "\n")) << run.output.getLastCharacters (300);

    // A preset saved under such a name has the control characters as spaces.
    MoonforgeProcessor processor;
    ASSERT_TRUE (processor.saveUserPreset ("Two\tWords\nHere"));
    EXPECT_TRUE (home.presets().getChildFile ("Two Words Here.quillhaven").existsAsFile());
}

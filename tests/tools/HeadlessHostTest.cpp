// The headless host as a user runs it: the built program, its exit codes, what it
// prints and the files it writes.

#include "HostProgram.h"
#include "OddFiles.h"
#include "PluginProcessor.h"
#include "SmallDisk.h"
#include "TemporaryUserFolder.h"
#include "engine/GridChordPhrase.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <vector>

using namespace hostprogram;

namespace
{
    struct TempFolder
    {
        TempFolder() { folder.getFile().createDirectory(); }
        ~TempFolder() { folder.getFile().deleteRecursively(); }

        juce::String path (const juce::String& name) const { return folder.getFile().getChildFile (name).getFullPathName(); }

        juce::TemporaryFile folder;
    };

    struct WavFacts
    {
        double sampleRate = 0.0;
        int numChannels = 0;
        int bitsPerSample = 0;
        bool floatingPoint = false;
        juce::int64 lengthInSamples = -1;
    };

    struct Chunk
    {
        juce::String tag;
        juce::uint32 size;
        juce::uint32 firstWord;    // the first four bytes of its contents
    };

    // The chunks of a RIFF file in order.
    std::vector<Chunk> chunksOf (const juce::String& path)
    {
        juce::MemoryBlock bytes;
        juce::File (path).loadFileAsData (bytes);
        const auto* data = static_cast<const char*> (bytes.getData());
        std::vector<Chunk> chunks;

        for (size_t at = 12; at + 12 <= bytes.getSize();)
        {
            const auto size = juce::ByteOrder::littleEndianInt (data + at + 4);
            chunks.push_back ({ juce::String (data + at, 4), size, juce::ByteOrder::littleEndianInt (data + at + 8) });
            at += 8 + size + (size & 1);
        }

        return chunks;
    }

    bool writeMidiFile (const juce::MidiMessageSequence& track, int ticksPerQuarterNote, const juce::String& path)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarterNote);
        file.addTrack (track);
        juce::FileOutputStream stream { juce::File (path) };
        return stream.openedOk() && file.writeTo (stream);
    }

    std::unique_ptr<juce::AudioFormatReader> openWav (const juce::String& path)
    {
        return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (juce::File (path)), true));
    }

    std::optional<WavFacts> readWav (const juce::String& path)
    {
        const auto reader = openWav (path);

        if (reader == nullptr)
            return std::nullopt;

        return WavFacts { reader->sampleRate, static_cast<int> (reader->numChannels), static_cast<int> (reader->bitsPerSample),
                          reader->usesFloatingPointData, reader->lengthInSamples };
    }
}

TEST (HeadlessHost, DescribePrintsTheHostDescription)
{
    const auto run = runHost ({ "describe" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto* expected : { "manufacturer: Pebblewick Audio", "names: Quillhaven", "category: 2048",
                                  "package version: " JucePlugin_VersionString, "page table: QuillhavenPageTables.xml",
                                  "bypass parameter: Master Bypass", "components: 2",
                                  "component 1: mono output", "component 2: stereo output",
                                  "MIDI input node: \"Quillhaven\", channel mask 0xffff" })
        EXPECT_TRUE (run.output.contains (expected)) << expected << "\n" << run.output;

    EXPECT_FALSE (run.output.contains ("MIDI output node"));
}

TEST (HeadlessHost, ParamsListsEveryParameterInHostOrder)
{
    const auto run = runHost ({ "params" });
    ASSERT_EQ (run.exitCode, 0);

    auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (lines[0], "index\tid\tname\tkind\trange\tdefault\tdefault text\tlabel\tautomatable");
    lines.remove (0);

    MoonforgeProcessor reference;
    const auto& parameters = reference.getParameters();
    ASSERT_EQ (lines.size(), parameters.size());

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto columns = juce::StringArray::fromTokens (lines[i], "\t", {});
        const auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);

        ASSERT_EQ (columns.size(), 9) << lines[i];
        EXPECT_EQ (columns[0], juce::String (i));
        EXPECT_EQ (columns[1], parameter.getParameterID());
        EXPECT_EQ (columns[2], parameter.getName (1024));
        EXPECT_NEAR (columns[5].getDoubleValue(), parameter.getDefaultValue(), 1.0e-6) << lines[i];
        EXPECT_EQ (columns[6], parameter.getText (parameter.getDefaultValue(), 1024));
        EXPECT_EQ (columns[7], parameter.getLabel());
        EXPECT_EQ (columns[8], parameter.isAutomatable() ? "yes" : "no");
    }
}

TEST (HeadlessHost, RenderWritesTheRequestedFormatAndLength)
{
    struct Case
    {
        juce::StringArray options;
        WavFacts expected;
    };

    const Case cases[] {
        { { "--seconds", "0.5" },                                               { 48000.0, 2, 24, false, 24000 } },
        { { "--seconds", "0.25", "--bits", "16", "--rate", "44100" },           { 44100.0, 2, 16, false, 11025 } },
        { { "--seconds", "0.1", "--bits", "32", "--channels", "1", "--block", "37", "--rate", "96000" },
          { 96000.0, 1, 32, true, 9600 } },
    };

    const TempFolder folder;

    for (const auto& testCase : cases)
    {
        auto options = testCase.options;
        SCOPED_TRACE (options.joinIntoString (" "));
        const auto out = folder.path ("out.wav");
        options.addArray ({ "--out", out });
        options.insert (0, "render");

        const auto run = runHost (options);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("peak ")) << run.output;
        EXPECT_TRUE (run.output.contains ("RMS ")) << run.output;

        const auto facts = readWav (out);
        ASSERT_TRUE (facts.has_value());
        EXPECT_EQ (facts->sampleRate, testCase.expected.sampleRate);
        EXPECT_EQ (facts->numChannels, testCase.expected.numChannels);
        EXPECT_EQ (facts->bitsPerSample, testCase.expected.bitsPerSample);
        EXPECT_EQ (facts->floatingPoint, testCase.expected.floatingPoint);
        EXPECT_EQ (facts->lengthInSamples, testCase.expected.lengthInSamples);

        // A format other than PCM has the format chunk's extended form and a fact chunk
        // with the frame count, as readers expect it (sox warns of a 16-byte one).
        const auto chunks = chunksOf (out);
        const auto named = [&chunks] (const char* tag)
        {
            return std::find_if (chunks.begin(), chunks.end(), [tag] (const Chunk& c) { return c.tag == tag; });
        };

        ASSERT_NE (named ("fmt "), chunks.end());
        EXPECT_EQ (named ("fmt ")->size, testCase.expected.floatingPoint ? 18u : 16u);

        if (testCase.expected.floatingPoint)
        {
            ASSERT_NE (named ("fact"), chunks.end());
            EXPECT_EQ (named ("fact")->size, 4u);
            EXPECT_EQ ((juce::int64) named ("fact")->firstWord, testCase.expected.lengthInSamples);
        }
    }
}

TEST (HeadlessHost, RenderPlaysAMidiFileForItsLengthPlusTheTail)
{
    const TempFolder folder;

    // One note from beat 1 to beat 3 at the file's default 120 BPM: it ends at 1.5 s.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 960.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 2880.0);
    const auto midiPath = folder.path ("phrase.mid");
    ASSERT_TRUE (writeMidiFile (track, 960, midiPath));

    const auto out = folder.path ("phrase.wav");
    const auto run = runHost ({ "render", "--midi", midiPath, "--out", out });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto facts = readWav (out);
    ASSERT_TRUE (facts.has_value());
    const auto tailSamples = static_cast<juce::int64> (MoonforgeProcessor().getTailLengthSeconds() * 48000.0);
    EXPECT_EQ (facts->lengthInSamples, 72000 + tailSamples);
}

// A phrase whose chords change exactly on the sequencer's steps, rendered from a MIDI
// file in several block sizes: every step sounds, with the chord of its own sample.
TEST (HeadlessHost, RenderPlaysEveryStepOfAPhraseOnTheSequencersGrid)
{
    const TempFolder folder;

    // At 120 BPM and 48 kHz a tick of 1/24000 quarter note is one sample. JUCE reads a
    // file's note-offs before its note-ons of the same tick, so here the legato change
    // lets the old chord go on the step's sample before the new one comes.
    juce::MidiMessageSequence track;
    for (const auto& event : gridphrase::events())
        track.addEvent (event.message, event.sample);

    const auto midiPath = folder.path ("grid.mid");
    ASSERT_TRUE (writeMidiFile (track, 24000, midiPath));

    const auto statePath = folder.path ("grid.state");
    {
        MoonforgeProcessor processor;
        gridphrase::configure (processor);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        juce::FileOutputStream stream { juce::File (statePath) };
        ASSERT_TRUE (stream.openedOk() && stream.write (state.getData(), state.getSize()));
    }

    for (const auto* block : { "64", "480", "512", "1000", "1024" })
    {
        SCOPED_TRACE (juce::String ("blocks of ") + block);
        const auto out = folder.path ("grid.wav");
        const auto run = runHost ({ "render", "--midi", midiPath, "--state", statePath, "--block", block,
                                    "--bits", "32", "--seconds", "2.1", "--out", out });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto reader = openWav (out);
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));

        gridphrase::expectEveryStepPlaysItsChord (gridphrase::listen (audio, 0));
    }
}

TEST (HeadlessHost, RenderAppliesValuesAndStatesAndRefusesWhatItCannotUse)
{
    const TempFolder folder;
    const auto state = folder.path ("voices.state");
    const auto out = folder.path ("out.wav");

    auto run = runHost ({ "render", "--seconds", "0.05", "--set", "voices=3", "--save-state", state, "--out", out });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The saved state carries the value, and loading it gives it back.
    const auto restoredVoices = [] (const juce::String& path)
    {
        juce::MemoryBlock data;
        juce::File (path).loadFileAsData (data);
        MoonforgeProcessor processor;
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        auto* voices = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter ("voices"));
        return voices != nullptr ? voices->convertFrom0to1 (voices->getValue()) : -1.0f;
    };

    EXPECT_EQ (restoredVoices (state), 3.0f);

    const auto again = folder.path ("again.state");
    run = runHost ({ "render", "--seconds", "0.05", "--state", state, "--save-state", again, "--out", out });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (restoredVoices (again), 3.0f);

    // A failed render leaves the existing file as it was.
    juce::File (out).replaceWithText ("keep me");

    struct Refusal
    {
        juce::StringArray options;
        int exitCode;
    };

    const Refusal refusals[] {
        { { "--set", "no_such_parameter=1" }, 1 },
        { { "--set", "voices" }, 1 },
        { { "--state", folder.path ("missing.state") }, 1 },
        { { "--midi", folder.path ("missing.mid") }, 1 },
        { { "--bits", "20" }, 2 },
        { { "--rate", "fast" }, 2 },
        { { "--block", "0" }, 2 },
        { { "--colour", "blue" }, 2 },
    };

    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.options.joinIntoString (" "));
        juce::StringArray options { "render", "--seconds", "0.05", "--out", out };
        options.addArray (refusal.options);

        EXPECT_EQ (runHost (options).exitCode, refusal.exitCode);
        EXPECT_EQ (juce::File (out).loadFileAsString(), "keep me");
    }

    EXPECT_EQ (runHost ({ "render" }).exitCode, 2) << "--out is required";
}

TEST (HeadlessHost, RenderNeverReplacesWhatIsNoRegularFile)
{
    const TempFolder folder;
    const juce::File fifo (folder.path ("pipe"));
    oddfiles::makeFifo (fifo);
    const auto nullLink = oddfiles::makeLinkTo (juce::File (folder.path ("null link")), "/dev/null");
    juce::Array<juce::File> targets { fifo, nullLink };

    if (const juce::File device (folder.path ("device")); oddfiles::makeNullDeviceNode (device))
        targets.add (device);

    const auto out = folder.path ("out.wav");

    for (const auto& target : targets)
    {
        for (const auto* option : { "--out", "--save-state" })
        {
            SCOPED_TRACE (juce::String (option) + " " + target.getFileName());
            juce::StringArray arguments { "render", "--seconds", "0.05", "--out", out };
            arguments.addArray ({ option, target.getFullPathName() });

            const auto run = runHost (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
            EXPECT_EQ (run.exitCode, 1);
            EXPECT_TRUE (run.output.contains ("cannot write " + target.getFullPathName() + ": not a regular file")) << run.output;
            EXPECT_FALSE (juce::File (out).exists()) << "refused before anything is written";
        }
    }

    EXPECT_TRUE (oddfiles::isFifo (fifo));
    EXPECT_TRUE (nullLink.isSymbolicLink());

    // Names as long as the file system takes: the temporaries beside them stay short.
    const auto longName = folder.path (juce::String::repeatedString ("w", 251) + ".wav");
    const auto longState = folder.path (juce::String::repeatedString ("s", 249) + ".state");
    EXPECT_EQ (runHost ({ "render", "--seconds", "0.05", "--out", longName, "--save-state", longState }).exitCode, 0);
    EXPECT_TRUE (juce::File (longName).existsAsFile());
    EXPECT_TRUE (juce::File (longState).existsAsFile());
}

TEST (HeadlessHost, RenderOnAFullDiskFailsAndKeepsTheOldFiles)
{
    SmallDisk disk (512 * 1024);

    if (! disk.isMounted())
        GTEST_SKIP() << "no small file system can be mounted here (not root?)";

    const auto out = disk.folder().getChildFile ("out.wav");
    const auto state = disk.folder().getChildFile ("voices.state");
    ASSERT_TRUE (out.replaceWithText ("the old render"));
    ASSERT_TRUE (state.replaceWithText ("the old state"));
    disk.fill (8192);

    // The state does not fit, then (with no state asked for) the sound does not.
    for (const auto& options : { juce::StringArray { "--save-state", state.getFullPathName() }, juce::StringArray {} })
    {
        juce::StringArray arguments { "render", "--seconds", "1", "--set", "voices=3", "--out", out.getFullPathName() };
        arguments.addArray (options);
        const auto run = runHost (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("no space left on the device")) << run.output;
        EXPECT_EQ (out.loadFileAsString(), "the old render");
        EXPECT_EQ (state.loadFileAsString(), "the old state");
    }

    EXPECT_EQ (disk.folder().findChildFiles (juce::File::findFiles, false, "*").size(), 3) << "no temporary left behind";
}

TEST (HeadlessHost, BenchMeasuresNamedScenarios)
{
    const auto list = runHost ({ "bench", "--list" });
    ASSERT_EQ (list.exitCode, 0);

    for (const auto* name : { "held-1", "held-8", "held-16", "held-32", "heavy", "heavy-96k", "heavy-mothpane",
                              "twangery-chord", "mothpane-unison7", "effect-swaps", "presets" })
        EXPECT_TRUE (list.output.contains (juce::String (name) + "\t")) << list.output;

    const auto run = runHost ({ "bench", "--scenario", "held-32", "--scenario", "heavy-96k", "--seconds", "0.2" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // A heading, the column names, then plug-in, scenario, voices, mean CPU, the 99th and
    // 99.9th percentile and worst blocks, budget, worst over budget and the ratios to the
    // instrument, its VST3 and LV2 forms and the cheapest peer (none measured here).
    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), 4) << run.output;
    EXPECT_EQ (juce::StringArray::fromTokens (lines[1], "\t", {}).size(), 13) << lines[1];

    struct Expected { const char* scenario; double budgetMicroseconds; };

    for (const auto& [row, expected] : { std::pair { 2, Expected { "held-32", 1.0e6 * 64.0 / 48000.0 } },
                                         std::pair { 3, Expected { "heavy-96k", 1.0e6 * 64.0 / 96000.0 } } })
    {
        const auto columns = juce::StringArray::fromTokens (lines[row], "\t", {});
        ASSERT_EQ (columns.size(), 13) << lines[row];
        EXPECT_EQ (columns[0], "Quillhaven");
        EXPECT_EQ (columns[1], expected.scenario);
        EXPECT_EQ (columns[2], "16 set, 16 sounding") << "32 held notes on 16 voices, and the heavy patch's 16";
        const auto p99 = columns[4].getDoubleValue(), p999 = columns[5].getDoubleValue(), worst = columns[6].getDoubleValue();
        EXPECT_GT (p99, 0.0);
        EXPECT_LE (p99, p999);
        EXPECT_LE (p999, worst);
        EXPECT_NEAR (columns[7].getDoubleValue(), expected.budgetMicroseconds, 0.1) << "the block budget";
        EXPECT_EQ (columns[9], "1.00") << "the instrument is its own reference";

        for (int column = 10; column < 13; ++column)
            EXPECT_EQ (columns[column], "-") << "no VST3, LV2 or peer measured";
    }

    EXPECT_EQ (runHost ({ "bench", "--scenario", "no-such-scenario" }).exitCode, 2);
}

// A --plugin that holds no instrument is a misuse, with its reason, rather than a
// plug-in silently left out of the table.
TEST (HeadlessHost, BenchRefusesAPluginItCannotFind)
{
    for (const auto* where : { "/no/such/Thing.vst3", "/no/such/Thing.lv2", "urn:no-such-plug-in", "no such thing" })
    {
        const auto run = runHost ({ "bench", "--scenario", "held-1", "--seconds", "0.1", "--plugin", where },
                                  juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_EQ (run.exitCode, 2) << where << ": " << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("--plugin ") + where + ": ")) << run.output;
        EXPECT_FALSE (run.output.contains ("mean CPU")) << "nothing measured: " << run.output;
    }
}

// bench --load: a row for the instrument with the first and a later instance's time
// until ready, a later one's until made (part of its time until ready) and the resident
// memory each adds, measured in fresh processes.
TEST (HeadlessHost, BenchMeasuresTheLoadOfEachInstance)
{
    const auto run = runHost ({ "bench", "--load", "--rate", "44100" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), 3) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("load at 44100 Hz")) << lines[0];

    const auto columns = juce::StringArray::fromTokens (lines[2], "\t", {});
    ASSERT_EQ (columns.size(), 6) << lines[2];
    EXPECT_EQ (columns[0], "Quillhaven");

    for (int column = 1; column < 6; ++column)
        EXPECT_GT (columns[column].getDoubleValue(), 0.0) << lines[2];

    EXPECT_LE (columns[3].getDoubleValue(), columns[2].getDoubleValue()) << lines[2];
}

TEST (HeadlessHost, BenchRunsOneFactoryPresetByIndexOrName)
{
    const auto presets = juce::StringArray::fromLines (runHost ({ "presets" }).output.trimEnd());
    ASSERT_GT (presets.size(), 2);
    const auto second = juce::StringArray::fromTokens (presets[1], "\t", {});
    ASSERT_EQ (second[1], "1");
    const auto rowName = "preset 1 " + second[2];

    // Each way of naming it gives one row for that preset, named as the group names it.
    for (const auto& options : { juce::StringArray { "--preset", "1" },
                                 juce::StringArray { "--preset", second[2].toUpperCase() },
                                 juce::StringArray { "--scenario", "preset 1" },
                                 juce::StringArray { "--scenario", rowName } })
    {
        SCOPED_TRACE (options.joinIntoString (" "));
        juce::StringArray words { "bench", "--seconds", "0.1" };
        words.addArray (options);
        const auto run = runHost (words);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // A row at the group's 8 voices, then one at 16.
        const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
        ASSERT_EQ (lines.size(), 4) << run.output;

        for (const auto& [row, voices] : { std::pair { 2, "8 set, " }, std::pair { 3, "16 set, " } })
        {
            const auto columns = juce::StringArray::fromTokens (lines[row], "\t", {});
            EXPECT_EQ (columns[1], rowName);
            EXPECT_TRUE (columns[2].startsWith (voices)) << columns[2];
        }
    }

    for (const auto& refused : { juce::StringArray { "--preset", "no such preset" },
                                 juce::StringArray { "--preset", juce::String (presets.size() + 10) },
                                 juce::StringArray { "--scenario", "preset 1 Not Its Name" } })
    {
        SCOPED_TRACE (refused.joinIntoString (" "));
        juce::StringArray words { "bench", "--seconds", "0.1" };
        words.addArray (refused);
        EXPECT_EQ (runHost (words).exitCode, 2);
    }
}

#if defined(QUILLHAVEN_VST3_BUNDLE) || defined(QUILLHAVEN_LV2_BUNDLE)
// One scenario benched on the instrument and on a built bundle: the table holds the
// instrument's row and then the bundle's, under its own name, with a ratio.
static void expectBundleBenched (const char* bundle, const char* scenario, const char* rowName, const juce::String& voices)
{
    const auto run = runHost ({ "bench", "--scenario", scenario, "--seconds", "0.2", "--plugin", bundle });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), 4) << run.output;
    const auto hosted = juce::StringArray::fromTokens (lines[3], "\t", {});
    ASSERT_EQ (hosted.size(), 13) << lines[3];
    EXPECT_EQ (hosted[0], rowName);
    EXPECT_EQ (hosted[1], scenario);
    EXPECT_EQ (hosted[2], voices + " set") << "the loaded copy's Voices parameter, read back";
    EXPECT_GT (hosted[4].getDoubleValue(), 0.0) << "block percentiles from the measuring process";
    EXPECT_GT (hosted[9].getDoubleValue(), 0.0) << "a ratio to the instrument's own load";

    // The bundle's form is its own reference; the other form was not measured.
    const auto ownColumn = juce::String (rowName).contains ("VST3") ? 10 : 11;
    EXPECT_EQ (hosted[ownColumn], "1.00");
    EXPECT_EQ (hosted[ownColumn == 10 ? 11 : 10], "-");
    const auto instrument = juce::StringArray::fromTokens (lines[2], "\t", {});
    EXPECT_GT (instrument[ownColumn].getDoubleValue(), 0.0) << "the instrument made here beside the form a host loads";
}
#endif

#ifdef QUILLHAVEN_VST3_BUNDLE
TEST (HeadlessHost, BenchLoadsBundlesBesideTheInstrument)
{
    expectBundleBenched (QUILLHAVEN_VST3_BUNDLE, "held-16", "Quillhaven (VST3)", "16");
}
#endif

#ifdef QUILLHAVEN_LV2_BUNDLE
// An LV2 bundle outside the plug-in folders is found through its path; its measuring
// process must find it the same way, not by its URI alone. What the user has
// installed plays no part: here ~/.lv2 holds a copy with the same URI whose library
// cannot be loaded, as a set-up's earlier install would stand in for the build.
TEST (HeadlessHost, BenchMeasuresABuiltLv2BundleInItsOwnProcess)
{
    TemporaryUserFolder home;
    const auto installed = home.configHome().getSiblingFile (".lv2").getChildFile ("Quillhaven.lv2");
    ASSERT_TRUE (juce::File (QUILLHAVEN_LV2_BUNDLE).copyDirectoryTo (installed));

    for (const auto& library : installed.findChildFiles (juce::File::findFiles, false, "*.so"))
        ASSERT_TRUE (library.replaceWithText ("not a library"));

    expectBundleBenched (QUILLHAVEN_LV2_BUNDLE, "held-1", "Quillhaven (LV2)", "1");
}
#endif

// The bench times the state save of the largest state a restore keeps whole: near the
// outside-XML limit, every property and node within the allowance, all of it saved
// again (the figures are the bench's to report, not this test's to judge).
TEST (HeadlessHost, BenchTimesTheSaveOfTheLargestStateARestoreKeepsWhole)
{
    const auto run = runHost ({ "bench", "--state-save", "largest" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto numbers = juce::StringArray::fromTokens (run.output.fromFirstOccurrenceOf (": ", false, false), " ", {});
    ASSERT_GE (numbers.size(), 5) << run.output;
    const auto restored = numbers[0].getLargeIntValue();
    const auto saved = numbers[3].getLargeIntValue();
    EXPECT_GT (restored, (juce::int64) (3 * 1024 * 1024)) << run.output;
    EXPECT_GE (saved, restored) << "nothing of it was dropped: " << run.output;
    EXPECT_TRUE (run.output.contains (" ms over 1 run")) << run.output;

    EXPECT_EQ (runHost ({ "bench", "--state-save", "/no/such.state" }).exitCode, 1);
}

TEST (HeadlessHost, MisuseIsReportedWithExitCodeTwo)
{
    EXPECT_EQ (runHost ({}).exitCode, 2);
    EXPECT_EQ (runHost ({ "play" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "describe", "--verbose", "yes" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "help" }).exitCode, 0);
}

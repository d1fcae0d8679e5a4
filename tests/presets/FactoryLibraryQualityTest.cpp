// The compiled-in factory library as shipped: its batches, counts and keys, the
// generator that wrote it, and the quality gate that plays every preset.

#include "PluginProcessor.h"
#include "presets/FactoryLibrary.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace
{
    struct BatchRow
    {
        const char* batch;
        int firstIndex;
        int presets;
        int categories;
    };

    // The library's batches in order: the "batch" value of their presets, the
    // index of the first one, how many presets and how many categories each holds.
    constexpr BatchRow kBatches[] = {
        { "waves", 0, 18, 7 },         { "presets-a", 18, 41, 5 },    { "presets-b", 59, 41, 5 },
        { "arps", 100, 50, 1 },        { "seqs", 150, 50, 1 },        { "bass", 200, 50, 1 },
        { "pads", 250, 50, 1 },        { "leads", 300, 50, 1 },       { "keys", 350, 49, 1 },
        { "plucks", 399, 50, 1 },      { "textures", 449, 50, 1 },    { "fx", 499, 50, 1 },
        { "perc", 549, 50, 1 },        { "bass-2", 599, 49, 1 },      { "pads-2", 648, 50, 1 },
        { "bigrack", 698, 39, 8 },     { "mad", 737, 50, 1 },         { "bigrack-2", 787, 39, 8 },
        { "bigrack-3", 826, 34, 6 },   { "bigrack-4", 860, 40, 6 },   { "bells", 900, 50, 1 },
        { "leads-2", 950, 50, 1 },     { "bigrack-5", 1000, 38, 7 },  { "seqs-2", 1038, 34, 1 },
        { "arps-2", 1072, 40, 1 },     { "textures-2", 1112, 40, 1 }, { "keys-2", 1152, 27, 1 },
        { "plucks-2", 1179, 30, 1 },   { "perc-2", 1209, 30, 1 },     { "fx-2", 1239, 30, 1 },
        { "bigrack-6", 1269, 35, 7 },  { "bells-2", 1304, 29, 1 },    { "topup", 1333, 19, 2 },
        { "halloway", 1352, 10, 4 },   { "marsh", 1362, 18, 8 },
    };

    juce::String textOf (const FactoryPreset& preset) { return juce::String::fromUTF8 (preset.text, preset.textLength); }

    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // Starts every command at once and waits for them all.
    std::vector<Run> runAll (const std::vector<juce::StringArray>& commands, int timeoutMs)
    {
        std::vector<std::unique_ptr<juce::ChildProcess>> processes;
        for (const auto& command : commands)
        {
            processes.push_back (std::make_unique<juce::ChildProcess>());
            if (! processes.back()->start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
                processes.back().reset();
        }

        std::vector<Run> runs (commands.size());
        for (size_t i = 0; i < processes.size(); ++i)
            if (auto& process = processes[i])
            {
                runs[i].output = process->readAllProcessOutput();
                if (process->waitForProcessToFinish (timeoutMs))
                    runs[i].exitCode = (int) process->getExitCode();
            }
        return runs;
    }
}

TEST (FactoryLibraryContent, BatchesHoldTheirPresetsInLibraryOrder)
{
    const auto& presets = getFactoryLibrary().presets;
    ASSERT_EQ (presets.size(), 1380);

    for (const auto& row : kBatches)
    {
        SCOPED_TRACE (row.batch);
        std::set<juce::String> categories;
        for (int i = row.firstIndex; i < row.firstIndex + row.presets; ++i)
        {
            EXPECT_EQ (presets.getReference (i).batch, row.batch) << presets.getReference (i).name;
            categories.insert (presets.getReference (i).category);
        }
        EXPECT_EQ ((int) categories.size(), row.categories);
    }
}

TEST (FactoryLibraryContent, CategoryCountsKeysAndProducers)
{
    const auto& library = getFactoryLibrary();
    const std::map<juce::String, int> expected = {
        { "Init", 1 }, { "Bass", 156 }, { "Leads", 147 }, { "Keys", 110 }, { "Plucks", 98 }, { "Sequences", 119 },
        { "Arps", 121 }, { "Pads", 145 }, { "Textures and drones", 132 }, { "FX", 113 }, { "Percussion", 94 },
        { "Bells and metal", 94 }, { "Mad", 50 },
    };

    std::map<juce::String, int> counts;
    std::set<juce::String> names;
    int auditions = 0, producers = 0;

    for (int i = 0; i < library.presets.size(); ++i)
    {
        const auto& preset = library.presets.getReference (i);
        const auto text = textOf (preset);
        SCOPED_TRACE (preset.name.toStdString());

        ++counts[preset.category];
        EXPECT_TRUE (names.insert (preset.name).second) << "a second preset has this name";
        for (const auto& tag : preset.tags)
            EXPECT_TRUE (library.tags.contains (tag)) << tag;
        EXPECT_TRUE (library.vocabularyCategories.contains (preset.category));
        for (const char* key : { "\ncategory: ", "\ntags: ", "\nbatch: ", "\nabout: " })
            EXPECT_TRUE (("\n" + text).contains (key)) << key;
        EXPECT_EQ (("\n" + text).contains ("\nins: "), i == 0);
        auditions += text.contains ("\naudition: ") ? 1 : 0;

        // Every preset from the index 1352 on, and none before, is a producer's.
        EXPECT_EQ (preset.byProducer, i >= 1352);
        producers += preset.byProducer ? 1 : 0;

        if (i > 0)
        {
            for (const char* id : { "amp_a", "amp_d", "amp_s", "amp_r", "output" })
                EXPECT_TRUE (text.contains (juce::String ("\nparam ") + id + " ")) << id;
        }
    }

    EXPECT_EQ (counts, expected);
    EXPECT_EQ (auditions, 254);
    EXPECT_EQ (producers, 28);
    EXPECT_EQ (library.presets.getReference (1352).author, "Wren Halloway");
    EXPECT_EQ (library.presets.getReference (1379).author, "Ottilie Marsh");
}

#if defined(QUILLHAVEN_PRESETGEN_PROGRAM)
TEST (FactoryLibraryGenerator, ReproducesTheCommittedFilesByteForByte)
{
    const auto runs = runAll ({ { QUILLHAVEN_PRESETGEN_PROGRAM, "--check", QUILLHAVEN_SOURCE_DIR "/plugins/Quillhaven/presets" } }, 60000);
    EXPECT_EQ (runs[0].exitCode, 0) << runs[0].output;
}
#endif

#if defined(QUILLHAVEN_PRESETGATE_PROGRAM)
// Every preset plays a phrase fit for its category and must be accepted line by
// line, finite, audible (above -40 dBFS), unclipped (at most 0 dBFS), within 4 dB of
// the library's loudness, silent again after the release, free of allocations on
// the audio thread, and meet its category's limits on voicing (weight below 30 Hz,
// inharmonicity, attack and decay, image, velocity, the controllers; see the gate's
// LibraryLimits.h). The library is checked in four parts at once.
TEST (FactoryLibraryGate, EveryPresetPasses)
{
    constexpr int parts = 4;
    const int count = getFactoryLibrary().presets.size();
    std::vector<juce::StringArray> commands;
    for (int part = 0; part < parts; ++part)
        commands.push_back ({ QUILLHAVEN_PRESETGATE_PROGRAM, "--from", juce::String (part * count / parts),
                              "--to", juce::String ((part + 1) * count / parts - 1) });

    const auto runs = runAll (commands, 540000);
    for (size_t part = 0; part < runs.size(); ++part)
    {
        EXPECT_EQ (runs[part].exitCode, 0) << runs[part].output;
        std::printf ("%s\n", runs[part].output.toRawUTF8());
    }
}
#endif

#if defined(QUILLHAVEN_PRESETGATE_PROGRAM)
// The gate's line check refuses what the runner would skip or clamp, and takes the
// rack as the lines before build it.
TEST (FactoryLibraryGate, LintRefusesLinesTheRunnerWouldSkipOrClamp)
{
    juce::TemporaryFile batch (".presets");
    batch.getFile().replaceWithText ("[Good]\r\n"
                                     "category: Bass\r\n"
                                     "put 5 gobmouth\r\n"
                                     "knob 5 1 120.0\r\n"
                                     "route 0 wheel 9.4 0.5\r\n"
                                     "param glide 40.0\r\n"
                                     "pattern 0.5 0.0 an.s 0 3 0 7\r\n"
                                     "seq 3 4 1\r\n"
                                     "step 3 1 -2 0 1\r\n"
                                     "\r\n"
                                     "[Bad]\r\n"
                                     "put 0 sogbottom\r\n"
                                     "knob 1 0 30.0\r\n"
                                     "knob 0 0 130.0\r\n"
                                     "knob 4 5 1.0\r\n"
                                     "route 0 mod1 9.0 0.5\r\n"
                                     "route 1 wheel 4.0 1.5\r\n"
                                     "route 2 mod2 4.0 0.5\r\n"
                                     "param nonsense 1.0\r\n"
                                     "param output 12.0\r\n"
                                     "pattern 0.5 0.0 an.s 0 3\r\n"
                                     "seq 3 17 0\r\n"
                                     "Knob 0 0 1.0\r\n");

    const auto runs = runAll ({ { QUILLHAVEN_PRESETGATE_PROGRAM, "--lint", batch.getFile().getFullPathName() } }, 60000);
    EXPECT_EQ (runs[0].exitCode, 1);

    const auto& out = runs[0].output;
    EXPECT_FALSE (out.contains ("Good: ")) << out;
    EXPECT_TRUE (out.contains ("2 presets read, 1 with lines not accepted")) << out;
    for (const char* line : { "put 0 sogbottom", "knob 1 0 30.0", "knob 0 0 130.0", "knob 4 5 1.0", "route 0 mod1 9.0 0.5",
                              "route 1 wheel 4.0 1.5", "route 2 mod2 4.0 0.5", "param nonsense 1.0", "param output 12.0",
                              "pattern 0.5 0.0 an.s 0 3", "seq 3 17 0", "Knob 0 0 1.0" })
        EXPECT_TRUE (out.contains (juce::String ("Bad: not accepted: \"") + line + "\"")) << line << "\n" << out;
}
#endif

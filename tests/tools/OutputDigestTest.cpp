#include "HostProgram.h"
#include "TemporaryUserFolder.h"

#include "PluginProcessor.h"
#include "presets/FactoryLibrary.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <map>

// What the instrument makes, pinned to the bit: the sound of every bench scenario and
// of presets from every category (rendered by the headless host's bench --digest, as
// a developer checks a change), the host state after preset loads and rack edits, and
// the bytes of saved preset files. The reference digests in tests/data were made by
// an earlier build; a change that is meant to keep the output must keep them all.
// A change that is meant to alter the sound writes new ones: run this test with
// QUILLHAVEN_WRITE_DIGESTS set to a file name and commit that file in place of the
// reference.

namespace
{
    using Digests = std::map<juce::String, juce::String>;

    const juce::File referenceFile()
    {
        return juce::File (QUILLHAVEN_SOURCE_DIR).getChildFile ("tests/data/output-digests.txt");
    }

    Digests readDigests (const juce::File& file)
    {
        Digests digests;

        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            if (line.containsChar ('\t'))
                digests[line.upToLastOccurrenceOf ("\t", false, false)] = line.fromLastOccurrenceOf ("\t", false, false);

        return digests;
    }

    juce::String digestOf (const juce::MemoryBlock& block) { return juce::MD5 (block).toHexString(); }

    juce::String stateDigest (MoonforgeProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return digestOf (block);
    }

    // The first and the last preset of each category, in library order.
    juce::Array<int> presetSample()
    {
        const auto& library = getFactoryLibrary();
        juce::Array<int> sample;

        for (const auto& category : library.categories)
        {
            int first = -1, last = -1;

            for (int i = 0; i < library.presets.size(); ++i)
                if (library.presets.getReference (i).category == category)
                {
                    first = first < 0 ? i : first;
                    last = i;
                }

            sample.addIfNotAlreadyThere (first);
            sample.addIfNotAlreadyThere (last);
        }

        sample.sort();
        return sample;
    }

    // bench --digest over the given scenarios and presets: "bench RATE/BLOCK NAME" rows.
    void addBenchDigests (Digests& digests, const juce::StringArray& scenarios, const juce::Array<int>& presets,
                          double rate, int block)
    {
        juce::StringArray arguments { "bench", "--digest", "--seconds", "2", "--rate", juce::String (rate),
                                      "--block", juce::String (block) };

        for (const auto& scenario : scenarios)
            arguments.addArray ({ "--scenario", scenario });

        for (const auto index : presets)
            arguments.addArray ({ "--preset", juce::String (index) });

        const auto run = hostprogram::runHost (arguments, juce::ChildProcess::wantStdOut, 600000);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto prefix = "bench " + juce::String (rate) + "/" + juce::String (block) + " ";

        for (const auto& line : juce::StringArray::fromLines (run.output))
            if (line.containsChar ('\t'))
                digests[prefix + line.upToLastOccurrenceOf ("\t", false, false)] = line.fromLastOccurrenceOf ("\t", false, false);
    }

    juce::StringArray benchScenarioNames()
    {
        juce::StringArray names;
        const auto run = hostprogram::runHost ({ "bench", "--list" });

        for (const auto& line : juce::StringArray::fromLines (run.output))
        {
            const auto name = line.upToFirstOccurrenceOf ("\t", false, false);

            if (name.isNotEmpty() && name != "presets" && ! name.startsWith ("preset "))
                names.add (name);
        }

        return names;
    }

    void addStateAndFileDigests (Digests& digests, const juce::Array<int>& presets)
    {
        TemporaryUserFolder home;

        {
            MoonforgeProcessor fresh;
            digests["state default"] = stateDigest (fresh);
        }

        for (const auto index : presets)
        {
            MoonforgeProcessor processor;
            processor.loadFactoryPreset (index);
            digests["state preset " + juce::String (index)] = stateDigest (processor);

            const auto name = "Reference " + juce::String (index);
            ASSERT_TRUE (processor.saveUserPreset (name));
            const auto file = home.presets().getChildFile (name + ".quillhaven");
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            digests["preset file " + juce::String (index)] = digestOf (bytes);

            MoonforgeProcessor reader;
            ASSERT_TRUE (reader.loadPresetFile (file));
            digests["state preset file " + juce::String (index)] = stateDigest (reader);
        }

        // Rack edits: modules in and out with the knob memory, swaps, routes.
        MoonforgeProcessor processor;
        processor.setSlotModule (0, 2);
        processor.setParameterValue ("s1_k3", 0.25f);
        processor.setSlotModule (0, 1);
        processor.setSlotModule (0, 2);
        processor.setSlotModule (1, 3);
        processor.swapSlots (0, 1);
        processor.setSlotModule (4, 4);
        processor.setSlotModule (9, 3);
        processor.addRoute (1, 4 * 8 + 1, 0.5f);
        processor.addRoute (7, 9 * 8 + 2, -0.25f);
        processor.setRoute (5, 5, 98, 0.75f);
        processor.setRouteDestination (0, 97);
        processor.setRouteDepth (1, 0.125f);
        processor.clearRoute (5);
        digests["state rack edits"] = stateDigest (processor);
    }

    juce::String describe (const Digests& digests)
    {
        juce::String text;

        for (const auto& [name, digest] : digests)
            text << name << '\t' << digest << '\n';

        return text;
    }
}

TEST (OutputDigests, RendersStatesAndPresetFilesMatchTheReference)
{
    const auto presets = presetSample();
    Digests actual;

    addBenchDigests (actual, benchScenarioNames(), presets, 48000.0, 64);
    addBenchDigests (actual, {}, presets, 44100.0, 1000);
    addStateAndFileDigests (actual, presets);

    if (const auto* out = std::getenv ("QUILLHAVEN_WRITE_DIGESTS"))
    {
        ASSERT_TRUE (juce::File (juce::String::fromUTF8 (out)).replaceWithText (describe (actual)));
    }

    const auto expected = readDigests (referenceFile());
    ASSERT_FALSE (expected.empty()) << "no reference digests in " << referenceFile().getFullPathName();

    for (const auto& [name, digest] : expected)
    {
        const auto found = actual.find (name);
        ASSERT_NE (found, actual.end()) << "nothing made for " << name;
        EXPECT_EQ (found->second, digest) << name;
    }

    for (const auto& [name, digest] : actual)
        EXPECT_EQ (expected.count (name), 1u) << "no reference for " << name;
}

// Loads the VST3 and LV2 bundles this build made through JUCE's own plug-in hosting,
// the way a host on this machine would, and reads the LV2 bundle with lilv's lv2info.

#include "HostedBundles.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace
{
    constexpr double kSampleRate = 48000.0;
    constexpr int kBlockSize = 512;
    // Must match the number of parameters with an id that the processor creates:
    // expectOurParameters stops at once when the two differ, so adding or removing one means
    // changing this too.
    constexpr int kOurParameterCount = 251;

    // Our parameters as the hosted instance should show them: a local processor of the
    // same build is the reference for ids and names.
    struct OwnParameter
    {
        juce::String id;
        juce::String name;
    };

    // Parameters without an id are left out. The strings are held by value, so they outlast the
    // local processor. The length of 1024 keeps names from being cut short, here and on the hosted
    // side.
    std::vector<OwnParameter> ownParameters()
    {
        MoonforgeProcessor processor;
        std::vector<OwnParameter> result;

        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                result.push_back ({ withId->getParameterID(), withId->getName (1024) });

        return result;
    }

    // Two parameters sharing an id would collapse into one entry, so the map's size counts
    // distinct ids.
    std::map<juce::String, juce::String> hostedNamesById (juce::AudioPluginInstance& instance)
    {
        std::map<juce::String, juce::String> result;

        for (auto* parameter : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                result[hosted->getParameterID()] = hosted->getName (1024);

        return result;
    }

    // Plays a chord through one block; the output must be finite in every channel.
    void expectRendersABlock (juce::AudioPluginInstance& instance)
    {
        // The bus layout has to be settled before prepareToPlay, and the channel counts are read
        // only after that.
        instance.enableAllBuses();
        instance.prepareToPlay (kSampleRate, kBlockSize);

        // processBlock takes input and output in one buffer, which therefore needs room for
        // whichever side has more channels.
        const auto numChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        EXPECT_EQ (instance.getTotalNumOutputChannels(), 2);

        juce::AudioBuffer<float> buffer (numChannels, kBlockSize);
        buffer.clear();

        juce::MidiBuffer midi;
        // The notes start at sample 16, so the block holds a stretch before the chord as well as
        // the chord's onset.
        for (const auto key : { 60, 64, 67 })
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 16);

        instance.processBlock (buffer, midi);

        // ASSERT_TRUE returns from this helper at the first bad sample, which saves a flood of
        // messages; it can be used here because the function returns void.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "channel " << channel << " sample " << i;

        instance.releaseResources();
    }

    // Each format gives our ids its own form, so the caller passes the function that translates
    // them before the lookup.
    void expectOurParameters (const std::map<juce::String, juce::String>& hosted,
                              const std::function<juce::String (const juce::String&)>& hostedIdFor)
    {
        const auto own = ownParameters();
        ASSERT_EQ ((int) own.size(), kOurParameterCount);

        // The wrapper may add its own (bypass, program, MIDI controllers) but must keep
        // every one of ours under its id, with its name.
        EXPECT_GE ((int) hosted.size(), kOurParameterCount);

        for (const auto& parameter : own)
        {
            const auto found = hosted.find (hostedIdFor (parameter.id));

            if (found == hosted.end())
            {
                // Records the failure and carries on, so one run names every missing parameter.
                ADD_FAILURE() << "the hosted instance lacks " << parameter.id;
                continue;
            }

            EXPECT_EQ (found->second, parameter.name) << parameter.id;
        }
    }
}

TEST (BundleLoad, TheVst3BundleLoadsWithItsIdentityParametersAndSound)
{
    const auto described = hostedbundles::describeVst3();
    // Null unless the bundle holds exactly one plug-in type.
    ASSERT_NE (described, nullptr) << QUILLHAVEN_VST3_BUNDLE;
    const auto& description = *described;
    EXPECT_EQ (description.name, JucePlugin_Name);
    EXPECT_EQ (description.manufacturerName, JucePlugin_Manufacturer);
    EXPECT_EQ (description.version, JucePlugin_VersionString);
    EXPECT_TRUE (description.isInstrument);

    juce::String error;
    const auto instance = hostedbundles::vst3Format().createInstanceFromDescription (description, kSampleRate, kBlockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getName(), JucePlugin_Name);
    EXPECT_TRUE (instance->acceptsMidi());
    const auto hosted = hostedNamesById (*instance);
    // The hosted ids are decimal text of the id's hash without its top bit: a hash of -1 would be
    // looked up as "2147483647".
    expectOurParameters (hosted, hostedbundles::vst3IdFor);

    // VST3 hosts deliver the mod wheel (controller 1), channel pressure (128) and the
    // pitch wheel (129) through the wrapper's MIDI-controller parameters.
    for (const auto* controller : { "MIDI CC 0|1", "MIDI CC 0|128", "MIDI CC 0|129", "MIDI CC 15|1" })
    {
        // Looked up by name, because the ids of these parameters are the wrapper's own. The number
        // before the bar is the channel counted from zero, so 0 and 15 are the first and last of
        // the 16 MIDI channels.
        const auto found = std::any_of (hosted.begin(), hosted.end(), [controller] (const auto& entry) { return entry.second == controller; });
        EXPECT_TRUE (found) << controller;
    }

    expectRendersABlock (*instance);
}

TEST (BundleLoad, TheLv2BundleLoadsByUriWithItsIdentityParametersAndSound)
{
    // Declared first so that it is destroyed last, after the instance. describeLv2 swaps HOME for
    // itself and puts back this object's folder, so creating and running the instance also happen
    // away from the real home.
    const hostedbundles::EmptyHome home;
    const auto described = hostedbundles::describeLv2();
    ASSERT_NE (described, nullptr) << QUILLHAVEN_LV2_BUNDLE;
    const auto& description = *described;
    EXPECT_EQ (description.name, JucePlugin_Name);
    EXPECT_EQ (description.manufacturerName, JucePlugin_Manufacturer);
    EXPECT_TRUE (description.isInstrument);

    juce::String error;
    const auto instance = hostedbundles::lv2Format().createInstanceFromDescription (description, kSampleRate, kBlockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getName(), JucePlugin_Name);
    EXPECT_TRUE (instance->acceptsMidi());

    // The id "x" would be sought as "des:", the plug-in's URI, ":" and "x".
    expectOurParameters (hostedNamesById (*instance), hostedbundles::lv2IdFor);
    expectRendersABlock (*instance);
}

TEST (BundleLoad, Lv2infoReadsTheBundle)
{
    // With LV2_PATH set, lilv looks nowhere else.
    const auto bundleFolder = juce::File (QUILLHAVEN_LV2_BUNDLE).getParentDirectory();
    // Has to come before the start below, since the child process inherits the environment as it
    // is at that moment.
    setenv ("LV2_PATH", bundleFolder.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess lv2info;
    ASSERT_TRUE (lv2info.start (juce::StringArray { "lv2info", JucePlugin_LV2URI })) << "lv2info (lilv-utils) is not installed";

    // Reads until the tool closes its output, and only then waits for it to exit: waiting first
    // could stall both sides once the pipe is full. The exit code is asked for after the process
    // has ended.
    const auto output = lv2info.readAllProcessOutput();
    ASSERT_TRUE (lv2info.waitForProcessToFinish (10000));
    EXPECT_EQ (lv2info.getExitCode(), 0u) << output;

    EXPECT_TRUE (output.startsWith (JucePlugin_LV2URI)) << output;
    // The runs of spaces belong to lv2info's column layout and have to match exactly.
    EXPECT_TRUE (output.contains ("Name:              " JucePlugin_Name)) << output;
    EXPECT_TRUE (output.contains ("Author:            " JucePlugin_Manufacturer)) << output;
    // The bundle's file URL in the output shows that the description came from this build's copy
    // and not from another with the same URI.
    EXPECT_TRUE (output.contains (juce::URL (juce::File (QUILLHAVEN_LV2_BUNDLE)).toString (false))) << output;
}

/*
 * Runs the plug-in's description entry point against a recording collection that stands in for the
 * host, then checks what was registered. The tests of a normal host use a small fixture that makes
 * the call while it is constructed; the tests of a limited or refusing host set up their own
 * collection first, since the call reads those settings. The remaining tests cover the helpers
 * behind the description: the processor created for a wrapper, the mapping between stem formats
 * and channel sets, and the text rendering of a recorded collection.
 */
#include "HostDescription.h"

#include <gtest/gtest.h>

#include <set>

using namespace hostdesc;

namespace
{
    using Recording = RecordingCollection;

    // Making one runs the whole description call, so a test starts with the recording already
    // filled. References taken from the collection or from effect() are good only while this
    // object lives, which is why the tests keep it in a named local.
    struct Described
    {
        Recording collection;
        Result result = Result::nullObject;

        Described() { result = GetEffectDescriptions (collection); }

        // The bounds-checked at() makes a collection without effects end the test with an
        // exception instead of an invalid read.
        const Recording::RecordedEffect& effect() const { return *collection.effects.at (0).descriptor; }
    };

    // Gives -1 for a component that was never given process properties, so its absence shows up as
    // a failed comparison instead of a null dereference. Two such components would both yield -1
    // and also fail the check for distinct native ids.
    int64_t property (const Recording::RecordedComponent& component, PropertyId id)
    {
        return component.processProperties != nullptr ? component.processProperties->valueOf (id) : -1;
    }

    // A host that names the layouts it runs.
    struct StemsHost : StemFormatSupport
    {
        std::set<StemFormat> supported;

        // A format missing from the set is unsupported, so a host with an empty set refuses every
        // layout.
        SupportLevel supportOf (StemFormat format) const override
        {
            return supported.count (format) > 0 ? SupportLevel::supported : SupportLevel::unsupported;
        }
    };
}

TEST (HostDescription, DescribesOneEffectWithTheInstrumentsIdentity)
{
    const Described described;
    const auto& collection = described.collection;

    // These two must be ASSERTs: the lines below index the first effect and would read out of
    // range after a failed call.
    ASSERT_EQ (described.result, Result::success);
    ASSERT_EQ (collection.effects.size(), 1u);
    EXPECT_EQ (collection.effects[0].id, "audio.pebblewick.quillhaven");
    EXPECT_EQ (collection.manufacturerName, "Pebblewick Audio");
    ASSERT_EQ (collection.packageNames.size(), 2);
    EXPECT_TRUE (collection.packageNames[0].isNotEmpty());
    EXPECT_NE (collection.packageNames[0], "Quillhaven");
    EXPECT_EQ (collection.packageNames[1], "Quillhaven");
    EXPECT_EQ (collection.packageVersion, (uint32_t) JucePlugin_VersionCode);
    // The text is derived from the recorded number, so this also fails when the project's numeric
    // and textual versions disagree.
    EXPECT_EQ (versionText (collection.packageVersion), JucePlugin_VersionString);

    const auto& effect = described.effect();
    // The plug-in name goes in front of the processor's own list, which holds the
    // same name: the host must see it once.
    EXPECT_EQ (effect.names, juce::StringArray ("Quillhaven"));
    EXPECT_EQ (effect.categories, std::vector<uint32_t> { 2048u });
    EXPECT_TRUE (effect.meters.empty());
    EXPECT_EQ (effect.pageTableFiles, juce::StringArray ("QuillhavenPageTables.xml"));
    // The vectors compare in order, so the editor procedure has to be registered first. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ (effect.procedures, (std::vector<ProcedureId> { ProcedureId::createEditor, ProcedureId::createParameters }));
}

TEST (HostDescription, HasOneComponentForMonoAndOneForStereoOutput)
{
    const Described described;
    const auto& components = described.effect().components;
    ASSERT_EQ (components.size(), 2u);

    // Matched to the components by index, so mono must be described before stereo.
    const std::pair<StemFormat, const char*> expectedOutputs[] { { StemFormat::mono, "mono" },
                                                                 { StemFormat::stereo, "stereo" } };
    // A set drops duplicates, so its final size shows whether the ids differ.
    std::set<int64_t> nativeIds;

    for (size_t i = 0; i < components.size(); ++i)
    {
        const auto& component = *components[i];
        const auto output = expectedOutputs[i].first;
        SCOPED_TRACE (expectedOutputs[i].second);

        // An instrument's input stem follows its output stem.
        EXPECT_EQ (property (component, PropertyId::outputStemFormat), static_cast<int64_t> (output));
        EXPECT_EQ (property (component, PropertyId::inputStemFormat), static_cast<int64_t> (output));
        EXPECT_EQ (property (component, PropertyId::manufacturerId), 0x5062776b);    // 'Pbwk'
        EXPECT_EQ (property (component, PropertyId::productId), 0x4d667267);         // 'Mfrg'
        // The most significant byte comes first: 0x4d, 0x66, 0x72, 0x67 read as M, f, r, g.
        EXPECT_EQ (fourCharText (static_cast<uint32_t> (property (component, PropertyId::productId))), "Mfrg");
        EXPECT_EQ (property (component, PropertyId::canBypass), 1);
        EXPECT_EQ (property (component, PropertyId::usesClientEditor), 1);
        EXPECT_FALSE (component.processProperties->has (PropertyId::supportsSideChainInput));

        nativeIds.insert (property (component, PropertyId::pluginIdNative));

        // Exactly one MIDI node, the input, on every channel; no output node.
        ASSERT_EQ (component.midiNodes.size(), 1u);
        EXPECT_EQ (component.midiNodes[0].type, MidiNodeType::localInput);
        EXPECT_EQ (component.midiNodes[0].name, "Quillhaven");
        // Sixteen set bits, one for each MIDI channel.
        EXPECT_EQ (component.midiNodes[0].channelMask, 0xffffu);
        EXPECT_TRUE (component.auxOutputStems.empty());

        // Searches all recorded fields, so the bypass port may sit anywhere among them, but it
        // must be a data input of exactly 4 bytes.
        const auto hasBypassPort = std::any_of (component.fields.begin(), component.fields.end(), [] (const auto& field)
        {
            return field.kind == Recording::Field::Kind::dataIn && field.id == FieldId::bypass && field.bytes == 4;
        });
        EXPECT_TRUE (hasBypassPort);
    }

    EXPECT_EQ (nativeIds.size(), 2u) << "the mono and stereo components need their own native ids";
}

TEST (HostDescription, OffersOnlyTheLayoutsTheHostRuns)
{
    StemsHost monoOnly;
    // Quad is supported by this host but not described by the plug-in, so only the overlap, mono,
    // may remain: one component, not two.
    monoOnly.supported = { StemFormat::mono, StemFormat::quad };

    Recording collection;
    // Has to be set before the call. The host object is declared ahead of the collection and so
    // outlives the pointer stored here.
    collection.hostStemFormatSupport = &monoOnly;
    ASSERT_EQ (GetEffectDescriptions (collection), Result::success);

    const auto& components = collection.effects.at (0).descriptor->components;
    ASSERT_EQ (components.size(), 1u);
    EXPECT_EQ (property (*components[0], PropertyId::outputStemFormat), static_cast<int64_t> (StemFormat::mono));
}

// The manufacturer, package names and version must still hold their defaults after the failure, so
// nothing may be published before a descriptor has been obtained.
TEST (HostDescription, AHostWithoutDescriptorsGetsTheNullObjectErrorAndNothingElse)
{
    Recording collection;
    collection.refuseDescriptors = true;

    EXPECT_EQ (GetEffectDescriptions (collection), Result::nullObject);
    EXPECT_TRUE (collection.effects.empty());
    EXPECT_TRUE (collection.manufacturerName.isEmpty());
    EXPECT_TRUE (collection.packageNames.isEmpty());
    EXPECT_EQ (collection.packageVersion, 0u);
}

TEST (HostDescription, TheTemporaryProcessorSeesItsWrapperAndLeavesNoTrace)
{
    // The loaded-as type is shared by the whole process, so it is compared with its value before
    // the call and not with a fixed one.
    const auto before = juce::PluginHostType::getPluginLoadedAs();
    const auto processor = createProcessorForWrapper (juce::AudioProcessor::wrapperType_AAX);

    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_AAX);
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), before);
    // True asks for input buses, false for output buses: the instrument has no audio input and one
    // output.
    EXPECT_EQ (processor->getBusCount (true), 0);
    EXPECT_EQ (processor->getBusCount (false), 1);
}

TEST (HostDescription, StemFormatsMapBothWaysToChannelSets)
{
    EXPECT_EQ (stemFormatForChannelSet (juce::AudioChannelSet::disabled()), StemFormat::none);

    for (const auto format : candidateStemFormats())
    {
        SCOPED_TRACE (stemFormatName (format));
        // The round trip holds only if no two candidate formats share a channel set, because a
        // shared set could map back to just one of them.
        EXPECT_EQ (stemFormatForChannelSet (channelSetForStemFormat (format)), format);
    }
}

TEST (HostDescription, TextNamesTheComponentsAndNodes)
{
    const Described described;
    const auto text = describeAsText (described.collection);

    EXPECT_TRUE (text.contains ("names: Quillhaven"));
    // The version macro is a string literal, joined to the text before it at compile time.
    EXPECT_TRUE (text.contains ("package version: " JucePlugin_VersionString));
    // The text counts components from 1, so component 1 is index 0 of the recording.
    EXPECT_TRUE (text.contains ("component 1: mono output, input stem mono"));
    EXPECT_TRUE (text.contains ("component 2: stereo output, input stem stereo"));
    EXPECT_TRUE (text.contains ("MIDI input node: \"Quillhaven\", channel mask 0xffff"));
    EXPECT_FALSE (text.contains ("Quillhaven Out"));
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// How the instrument describes itself to a host before any instance runs: one effect
// with its names and category, one component per output layout the processor accepts,
// each with its ports, MIDI nodes and properties. The host hands us a collection to
// fill; our code fills it from a temporary processor that is never prepared.
//
// The interfaces below are the host's side of that conversation. A real host answers
// them with its own objects; RecordingCollection keeps what was said so that the
// headless host can print it and the tests can check it.
namespace hostdesc
{
    enum class Result
    {
        success,
        nullObject    // the host could not give us an effect descriptor
    };

    // The channel layouts a host can offer a component, in the order they are tried.
    enum class StemFormat
    {
        none,
        mono,
        stereo,
        lcr,
        lcrs,
        quad,
        surround50,
        surround51,
        surround60,
        surround61,
        surround70Sdds,
        surround71Sdds,
        surround70Dts,
        surround71Dts,
        surround702,
        surround712,
        ambisonic1,
        ambisonic2,
        ambisonic3
    };

    // Every layout a component may be offered with, "none" excluded.
    const std::vector<StemFormat>& candidateStemFormats();

    juce::AudioChannelSet channelSetForStemFormat (StemFormat format);
    StemFormat stemFormatForChannelSet (const juce::AudioChannelSet& set);
    const char* stemFormatName (StemFormat format);

    // Slots of the per-instance context the host fills on every render call.
    enum class FieldId
    {
        inputChannels,
        outputChannels,
        bufferSize,
        bypass,
        midiNodeIn,
        midiNodeOut,
        pluginInstance,
        preparedFlag,
        meterTapBuffers,
        sideChainBuffers
    };

    const char* fieldName (FieldId field);

    enum class MidiNodeType
    {
        localInput,
        localOutput
    };

    enum class PropertyId
    {
        manufacturerId,
        productId,
        canBypass,
        inputStemFormat,
        outputStemFormat,
        usesClientEditor,
        pluginIdNative,
        pluginIdAudioSuite,
        multiMonoSupport,
        supportsSideChainInput,
        meterType,
        meterOrientation
    };

    const char* propertyName (PropertyId property);

    enum class ResourceType
    {
        pageTable
    };

    // The factories a host calls later to make an instance's editor and parameter
    // object.
    enum class ProcedureId
    {
        createEditor,
        createParameters
    };

    enum class SupportLevel
    {
        supported,
        unsupported,
        unknown
    };

    // What the host says of the channel layouts it can run, when it says anything.
    class StemFormatSupport
    {
    public:
        virtual ~StemFormatSupport() = default;
        virtual SupportLevel supportOf (StemFormat format) const = 0;
    };

    class PropertyMap
    {
    public:
        virtual ~PropertyMap() = default;
        virtual void addProperty (PropertyId property, int64_t value) = 0;
    };

    class ComponentDescriptor
    {
    public:
        virtual ~ComponentDescriptor() = default;

        virtual bool addAudioIn (FieldId field) = 0;
        virtual bool addAudioOut (FieldId field) = 0;
        virtual bool addAudioBufferLength (FieldId field) = 0;
        virtual bool addDataInPort (FieldId field, size_t bytes) = 0;
        virtual bool addMidiNode (FieldId field, MidiNodeType type, const juce::String& name, uint32_t channelMask) = 0;
        virtual bool addPrivateData (FieldId field, size_t bytes) = 0;
        virtual bool addMeters (FieldId field, const std::vector<uint32_t>& meterIds) = 0;
        virtual bool addSideChainIn (FieldId field) = 0;
        virtual bool addAuxOutputStem (StemFormat format, const juce::String& name) = 0;

        // The map belongs to the descriptor.
        virtual PropertyMap* newPropertyMap() = 0;

        // Registers the native render callback, to run with these properties.
        virtual bool addNativeProcess (const PropertyMap& properties) = 0;
    };

    class EffectDescriptor
    {
    public:
        virtual ~EffectDescriptor() = default;

        virtual bool addName (const juce::String& name) = 0;
        virtual bool addCategory (uint32_t category) = 0;
        virtual PropertyMap* newPropertyMap() = 0;
        virtual bool addMeterDescription (uint32_t meterId, const juce::String& name, const PropertyMap& properties) = 0;
        virtual bool addResourceInfo (ResourceType type, const juce::String& fileName) = 0;
        virtual bool addProcedure (ProcedureId procedure) = 0;

        // A new component belongs to this descriptor; addComponent makes it part of
        // the description.
        virtual ComponentDescriptor* newComponentDescriptor() = 0;
        virtual bool addComponent (ComponentDescriptor& component) = 0;
    };

    class Collection
    {
    public:
        virtual ~Collection() = default;

        // Null when the host says nothing of the layouts it supports.
        virtual const StemFormatSupport* stemFormatSupport() const = 0;

        // Null when the host has no descriptor to give; a new one belongs to the
        // collection.
        virtual EffectDescriptor* newDescriptor() = 0;
        virtual bool addEffect (const juce::String& effectId, EffectDescriptor& descriptor) = 0;
        virtual void setManufacturerName (const juce::String& name) = 0;
        virtual void addPackageName (const juce::String& name) = 0;
        virtual void setPackageVersion (uint32_t versionCode) = 0;
    };

    //==========================================================================
    // The instrument's identity as the description states it.
    constexpr uint32_t kCategoryVirtualInstrument = JucePlugin_AAXCategory;
    constexpr uint32_t kManufacturerCode = JucePlugin_ManufacturerCode;
    constexpr uint32_t kProductCode = JucePlugin_PluginCode;
    constexpr uint32_t kPackageVersion = JucePlugin_VersionCode;
    constexpr uint32_t kAllMidiChannels = 0xffff;
    constexpr size_t kBypassPortBytes = sizeof (int32_t);
    constexpr uint32_t kFirstMeterId = 0x4d657472;    // 'Metr'
    constexpr int kMaxAuxOutputStems = 15;

    extern const char* const kEffectId;
    extern const char* const kPageTableFileName;
    extern const char* const kBypassParameterName;

    // Makes a processor through the plug-in entry point exactly as a plug-in wrapper of
    // the given type does, so that the processor sees that type as its wrapperType.
    std::unique_ptr<juce::AudioProcessor> createProcessorForWrapper (juce::AudioProcessor::WrapperType type);

    // The host's way into the module's description (spelt as hosts look it up): fills
    // the collection with the one effect this module holds.
    Result GetEffectDescriptions (Collection& collection);

    //==========================================================================
    // A collection that keeps everything it is told, in order.
    class RecordingCollection : public Collection
    {
    public:
        struct Property
        {
            PropertyId id;
            int64_t value;
        };

        class RecordedPropertyMap : public PropertyMap
        {
        public:
            void addProperty (PropertyId property, int64_t value) override { properties.push_back ({ property, value }); }

            // The last value given for a property, or fallback when it was never given.
            int64_t valueOf (PropertyId property, int64_t fallback = -1) const;
            bool has (PropertyId property) const;

            std::vector<Property> properties;
        };

        struct MidiNode
        {
            FieldId field;
            MidiNodeType type;
            juce::String name;
            uint32_t channelMask;
        };

        struct Field
        {
            enum class Kind { audioIn, audioOut, bufferLength, dataIn, midiNode, privateData, meters, sideChainIn };

            Kind kind;
            FieldId id;
            size_t bytes;
        };

        struct AuxOutputStem
        {
            StemFormat format;
            juce::String name;
        };

        class RecordedComponent : public ComponentDescriptor
        {
        public:
            bool addAudioIn (FieldId field) override;
            bool addAudioOut (FieldId field) override;
            bool addAudioBufferLength (FieldId field) override;
            bool addDataInPort (FieldId field, size_t bytes) override;
            bool addMidiNode (FieldId field, MidiNodeType type, const juce::String& name, uint32_t channelMask) override;
            bool addPrivateData (FieldId field, size_t bytes) override;
            bool addMeters (FieldId field, const std::vector<uint32_t>& meterIds) override;
            bool addSideChainIn (FieldId field) override;
            bool addAuxOutputStem (StemFormat format, const juce::String& name) override;
            PropertyMap* newPropertyMap() override;
            bool addNativeProcess (const PropertyMap& properties) override;

            std::vector<Field> fields;
            std::vector<MidiNode> midiNodes;
            std::vector<AuxOutputStem> auxOutputStems;
            std::vector<std::unique_ptr<RecordedPropertyMap>> propertyMaps;

            // The map the native render callback was registered with, if any.
            const RecordedPropertyMap* processProperties = nullptr;
        };

        struct Meter
        {
            uint32_t id;
            juce::String name;
        };

        class RecordedEffect : public EffectDescriptor
        {
        public:
            bool addName (const juce::String& name) override;
            bool addCategory (uint32_t category) override;
            PropertyMap* newPropertyMap() override;
            bool addMeterDescription (uint32_t meterId, const juce::String& name, const PropertyMap& properties) override;
            bool addResourceInfo (ResourceType type, const juce::String& fileName) override;
            bool addProcedure (ProcedureId procedure) override;
            ComponentDescriptor* newComponentDescriptor() override;
            bool addComponent (ComponentDescriptor& component) override;

            juce::StringArray names;
            std::vector<uint32_t> categories;
            std::vector<Meter> meters;
            juce::StringArray pageTableFiles;
            std::vector<ProcedureId> procedures;

            // Components in the order they were added to the description.
            std::vector<const RecordedComponent*> components;

        private:
            std::vector<std::unique_ptr<RecordedComponent>> createdComponents;
            std::vector<std::unique_ptr<RecordedPropertyMap>> propertyMaps;
        };

        struct Effect
        {
            juce::String id;
            const RecordedEffect* descriptor;
        };

        // A host that cannot give out descriptors, to see the refusal handled.
        bool refuseDescriptors = false;

        // Null (the default) stands for a host that says nothing about layouts.
        const StemFormatSupport* hostStemFormatSupport = nullptr;

        const StemFormatSupport* stemFormatSupport() const override { return hostStemFormatSupport; }
        EffectDescriptor* newDescriptor() override;
        bool addEffect (const juce::String& effectId, EffectDescriptor& descriptor) override;
        void setManufacturerName (const juce::String& name) override { manufacturerName = name; }
        void addPackageName (const juce::String& name) override { packageNames.add (name); }
        void setPackageVersion (uint32_t versionCode) override { packageVersion = versionCode; }

        std::vector<Effect> effects;
        juce::String manufacturerName;
        juce::StringArray packageNames;
        uint32_t packageVersion = 0;

    private:
        std::vector<std::unique_ptr<RecordedEffect>> createdEffects;
    };

    // "major.minor.patch" of a packed version code (0x00MMmmpp).
    juce::String versionText (uint32_t versionCode);

    // A four-character code as its characters, e.g. 'Pbwk'.
    juce::String fourCharText (uint32_t code);

    // The recorded description as text, for people reading it.
    juce::String describeAsText (const RecordingCollection& collection);
}

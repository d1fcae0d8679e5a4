/*
 * Turns a temporary processor into the description a host reads, and can keep that description and
 * print it. GetEffectDescriptions takes an effect descriptor from the host's collection, and
 * describeEffect offers the processor pairs of input and output stem formats, turning each
 * accepted pair into a component. The stem format table links the StemFormat values to channel
 * sets and names, and its order must follow the enum. RecordingCollection plays the host's part:
 * it owns the objects it hands out and lists those that were added. describeAsText then reads
 * these lists and the recorded properties.
 */
#include "HostDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <optional>

namespace hostdesc
{
    // JUCE_STRINGIFY expands the macro before quoting it, so the identifier's own text becomes the
    // string, not the name of the macro.
    const char* const kEffectId = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    const char* const kPageTableFileName = "QuillhavenPageTables.xml";
    const char* const kBypassParameterName = "Master Bypass";

    namespace
    {
        // A host that says nothing of its layouts is assumed to run everything up to
        // seven channels; wider layouts are offered only when the host asks for them.
        constexpr StemFormat kWidestAssumedStemFormat = StemFormat::surround70Dts;

        // JUCE keeps a parameter category's group in the upper 16 bits, and 2 is the group of its
        // meters: an output meter is 0x20001, group 2 and type 1.
        constexpr int kMeterCategoryGroup = 2;
        constexpr int64_t kMeterOrientationTopRight = 0;

        // The channel set is held as a function, so the table stores only plain pointers and each
        // lookup builds the set anew.
        struct StemFormatInfo
        {
            StemFormat format;
            const char* name;
            juce::AudioChannelSet (*channelSet)();
        };

        // Entry n must describe the StemFormat whose value is n, because infoFor uses the enum
        // value as the index. A new format therefore needs its entry at the same position, and the
        // array size has to grow with it.
        const std::array<StemFormatInfo, 19>& stemFormatTable()
        {
            // Built on the first call and shared from then on; the language makes the
            // initialisation of a local static happen once even when several threads arrive
            // together.
            static const std::array<StemFormatInfo, 19> table {{
                { StemFormat::none,           "none",         [] { return juce::AudioChannelSet::disabled(); } },
                { StemFormat::mono,           "mono",         [] { return juce::AudioChannelSet::mono(); } },
                { StemFormat::stereo,         "stereo",       [] { return juce::AudioChannelSet::stereo(); } },
                { StemFormat::lcr,            "LCR",          [] { return juce::AudioChannelSet::createLCR(); } },
                { StemFormat::lcrs,           "LCRS",         [] { return juce::AudioChannelSet::createLCRS(); } },
                { StemFormat::quad,           "quad",         [] { return juce::AudioChannelSet::quadraphonic(); } },
                { StemFormat::surround50,     "5.0",          [] { return juce::AudioChannelSet::create5point0(); } },
                { StemFormat::surround51,     "5.1",          [] { return juce::AudioChannelSet::create5point1(); } },
                { StemFormat::surround60,     "6.0",          [] { return juce::AudioChannelSet::create6point0(); } },
                { StemFormat::surround61,     "6.1",          [] { return juce::AudioChannelSet::create6point1(); } },
                { StemFormat::surround70Sdds, "7.0 SDDS",     [] { return juce::AudioChannelSet::create7point0SDDS(); } },
                { StemFormat::surround71Sdds, "7.1 SDDS",     [] { return juce::AudioChannelSet::create7point1SDDS(); } },
                { StemFormat::surround70Dts,  "7.0 DTS",      [] { return juce::AudioChannelSet::create7point0(); } },
                { StemFormat::surround71Dts,  "7.1 DTS",      [] { return juce::AudioChannelSet::create7point1(); } },
                { StemFormat::surround702,    "7.0.2",        [] { return juce::AudioChannelSet::create7point0point2(); } },
                { StemFormat::surround712,    "7.1.2",        [] { return juce::AudioChannelSet::create7point1point2(); } },
                { StemFormat::ambisonic1,     "ambisonic 1",  [] { return juce::AudioChannelSet::ambisonic (1); } },
                { StemFormat::ambisonic2,     "ambisonic 2",  [] { return juce::AudioChannelSet::ambisonic (2); } },
                { StemFormat::ambisonic3,     "ambisonic 3",  [] { return juce::AudioChannelSet::ambisonic (3); } },
            }};

            return table;
        }

        // Direct lookup by enum value. The assertion catches a table out of step with the enum in
        // debug builds; in every build the index is limited to the last entry, so a value of 40
        // gives entry 18 and a negative one, huge once cast to size_t, gives the same.
        const StemFormatInfo& infoFor (StemFormat format)
        {
            const auto& table = stemFormatTable();
            const auto index = static_cast<size_t> (format);
            jassert (index < table.size() && table[index].format == format);
            return table[juce::jmin (index, table.size() - 1)];
        }

        // Decides in three steps: "none" is accepted without asking, since it stands for a missing
        // bus; then a definite answer from the host counts; only without one does the built-in
        // assumption apply.
        bool hostSupportsStemFormat (StemFormat format, const StemFormatSupport* support)
        {
            if (format == StemFormat::none)
                return true;

            if (support != nullptr)
            {
                const auto level = support->supportOf (format);

                // An unknown level is no refusal: it falls through to the same assumption as a
                // host with no support object.
                if (level != SupportLevel::unknown)
                    return level == SupportLevel::supported;
            }

            // Compares positions in the enum, not channel counts, so reordering StemFormat changes
            // what is assumed. surround70Dts is 12 and passes; surround71Dts is 13 and needs the
            // host's explicit yes, as do the ambisonic formats at 16 to 18.
            return static_cast<int> (format) <= static_cast<int> (kWidestAssumedStemFormat);
        }

        bool isMeter (const juce::AudioProcessorParameter& parameter)
        {
            const auto category = static_cast<uint32_t> (parameter.getCategory());
            // Only the group half of the category decides, so meters of differing types are all
            // found: 0x20001 and 0x20002 both shift down to 2.
            return ((category & 0xffff0000u) >> 16) == kMeterCategoryGroup;
        }

        // Gives the meters consecutive ids from kFirstMeterId in parameter order and returns how
        // many were described. describeComponent rebuilds the ids from that count alone, so both
        // places must keep the same numbering.
        int describeMeters (const juce::AudioProcessor& processor, EffectDescriptor& descriptor)
        {
            int numMeters = 0;

            for (auto* parameter : processor.getParameters())
            {
                if (! isMeter (*parameter))
                    continue;

                // Without a map the meter is left out and the count does not move, which keeps the
                // ids free of gaps.
                if (auto* properties = descriptor.newPropertyMap())
                {
                    const auto category = static_cast<uint32_t> (parameter->getCategory());
                    // The lower 16 bits are the kind of meter within the group; category 0x20001
                    // is recorded as type 1.
                    properties->addProperty (PropertyId::meterType, static_cast<int64_t> (category & 0xffffu));
                    properties->addProperty (PropertyId::meterOrientation, kMeterOrientationTopRight);
                    // The id uses the count before it is raised: the first meter gets 0x4d657472,
                    // the second 0x4d657473.
                    descriptor.addMeterDescription (kFirstMeterId + static_cast<uint32_t> (numMeters++),
                                                    parameter->getName (1024), *properties);
                }
            }

            return numMeters;
        }

        // The whole bus layout for the given main buses, or nothing when the processor
        // will not run it. Auxiliary buses stay off.
        std::optional<juce::AudioProcessor::BusesLayout> layoutForMainBuses (const juce::AudioProcessor& processor,
                                                                              const juce::AudioChannelSet& mainInput,
                                                                              const juce::AudioChannelSet& mainOutput)
        {
            // Starting from the processor's current layout gives both arrays the right number of
            // buses. A layout with another bus count would be turned down whatever its channel
            // sets.
            auto layout = processor.getBusesLayout();

            // Every bus is switched off first, so what the processor currently has enabled on its
            // other buses cannot leak into the question.
            for (auto* buses : { &layout.inputBuses, &layout.outputBuses })
                for (auto& set : *buses)
                    set = juce::AudioChannelSet::disabled();

            // A processor without input buses has no element 0 to write to; mainInput is then
            // dropped. The output side below works likewise.
            if (! layout.inputBuses.isEmpty())
                layout.inputBuses.getReference (0) = mainInput;

            if (! layout.outputBuses.isEmpty())
                layout.outputBuses.getReference (0) = mainOutput;

            // This only asks; the processor keeps its own layout, so the same instance can be
            // asked about one pair after another.
            if (! processor.checkBusesLayoutSupported (layout))
                return std::nullopt;

            return layout;
        }

        // A bus index outside the layout reads as a disabled bus, so callers need no range check
        // of their own.
        juce::AudioChannelSet busSet (const juce::AudioProcessor::BusesLayout& layout, bool isInput, int bus)
        {
            const auto& buses = isInput ? layout.inputBuses : layout.outputBuses;
            return juce::isPositiveAndBelow (bus, buses.size()) ? buses[bus] : juce::AudioChannelSet::disabled();
        }

        // Declares the render context fields first, then the properties, and registers the render
        // callback last. Returns false when the host gives no property map; the component then
        // already has fields, so the caller must not add it. pluginIds is shared by all components
        // of one effect and collects the ids used so far.
        bool describeComponent (ComponentDescriptor& component,
                                const juce::AudioProcessor::BusesLayout& layout,
                                const juce::AudioProcessor& processor,
                                juce::Array<int32_t>& pluginIds,
                                int numMeters)
        {
            // Not const, because an instrument's missing input is replaced below. A disabled main
            // bus comes back as StemFormat::none through the table's first entry.
            auto inputFormat = stemFormatForChannelSet (layout.getMainInputChannelSet());
            const auto outputFormat = stemFormatForChannelSet (layout.getMainOutputChannelSet());

            // An instrument has no audio input, but every component needs an input stem:
            // it takes the output's so that the host sees a matching pair.
            if (JucePlugin_IsSynth && inputFormat == StemFormat::none)
                inputFormat = outputFormat;

            component.addAudioIn (FieldId::inputChannels);
            component.addAudioOut (FieldId::outputChannels);
            component.addAudioBufferLength (FieldId::bufferSize);
            component.addDataInPort (FieldId::bypass, kBypassPortBytes);

            if (processor.acceptsMidi())
                component.addMidiNode (FieldId::midiNodeIn, MidiNodeType::localInput, JucePlugin_Name, kAllMidiChannels);

            if (processor.producesMidi())
                component.addMidiNode (FieldId::midiNodeOut, MidiNodeType::localOutput, JucePlugin_Name " Out", kAllMidiChannels);

            // The slot has room for a pointer to the processor, not for the processor itself.
            component.addPrivateData (FieldId::pluginInstance, sizeof (juce::AudioProcessor*));
            component.addPrivateData (FieldId::preparedFlag, sizeof (int32_t));

            if (numMeters > 0)
            {
                // These must be the ids describeMeters registered. With three meters they are
                // kFirstMeterId, kFirstMeterId + 1 and kFirstMeterId + 2.
                std::vector<uint32_t> meterIds;

                for (int i = 0; i < numMeters; ++i)
                    meterIds.push_back (kFirstMeterId + static_cast<uint32_t> (i));

                component.addMeters (FieldId::meterTapBuffers, meterIds);
            }
            else
            {
                // The render context has no gaps, so an unused slot still takes its place.
                component.addPrivateData (FieldId::meterTapBuffers, sizeof (uintptr_t));
            }

            auto* properties = component.newPropertyMap();

            if (properties == nullptr)
                return false;

            properties->addProperty (PropertyId::manufacturerId, kManufacturerCode);
            properties->addProperty (PropertyId::productId, kProductCode);
            // The build setting says "disable" while the property says "can", so the value is
            // inverted; multiMonoSupport below is turned round in the same way.
            properties->addProperty (PropertyId::canBypass, JucePlugin_AAXDisableBypass ? 0 : 1);
            properties->addProperty (PropertyId::inputStemFormat, static_cast<int64_t> (inputFormat));
            properties->addProperty (PropertyId::outputStemFormat, static_cast<int64_t> (outputFormat));
            properties->addProperty (PropertyId::usesClientEditor, processor.hasEditor() ? 1 : 0);

            // The ids are derived from the layout's real channel sets, not from inputFormat, which
            // may have been replaced by the output's. An instrument with stereo output thus
            // reports a stereo input stem, while its ids come from a disabled input and a stereo
            // output.
            const auto mainInput = layout.getMainInputChannelSet();
            const auto mainOutput = layout.getMainOutputChannelSet();
            const auto pluginId = processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, false);

            // Hosts tell components apart by this id, so no two layouts may share one.
            jassert (! pluginIds.contains (pluginId));
            // The assertion above is gone in release builds, where a repeated id would be added
            // and described all the same.
            pluginIds.add (pluginId);

            properties->addProperty (PropertyId::pluginIdNative, pluginId);
            // The last argument asks for the id of the offline variant, which is reported next to
            // the real-time one for the same pair of buses.
            properties->addProperty (PropertyId::pluginIdAudioSuite,
                                     processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, true));
            properties->addProperty (PropertyId::multiMonoSupport, JucePlugin_AAXDisableMultiMono ? 0 : 1);

            // Index 1 is the input bus after the main one. busSet reports a missing bus as
            // disabled, so this one comparison covers absent, disabled and differently sized buses
            // alike.
            if (busSet (layout, true, 1) == juce::AudioChannelSet::mono())
            {
                component.addSideChainIn (FieldId::sideChainBuffers);
                properties->addProperty (PropertyId::supportsSideChainInput, 1);
            }
            else
            {
                component.addPrivateData (FieldId::sideChainBuffers, sizeof (uintptr_t));
            }

            // The main output does not count as auxiliary. Twenty output buses give 19, limited to
            // 15; no output buses give -1, raised to 0, so the loop does not run.
            const auto numAuxOutputs = juce::jlimit (0, kMaxAuxOutputStems, layout.outputBuses.size() - 1);

            for (int bus = 1; bus <= numAuxOutputs; ++bus)
            {
                const auto set = busSet (layout, false, bus);

                if (set.isDisabled())
                    break;

                const auto format = stemFormatForChannelSet (set);

                // A set with no entry in the table also comes back as none, and such a bus is
                // passed over instead of being announced without a usable format.
                if (format != StemFormat::none)
                    if (auto* outputBus = processor.getBus (false, bus))
                        component.addAuxOutputStem (format, outputBus->getName());
            }

            // Comes after the last addProperty, so the map is complete when it is handed over with
            // the callback.
            component.addNativeProcess (*properties);
            return true;
        }

        // One processor answers for all layouts and is destroyed on return, so the descriptor must
        // hold nothing that points into it.
        void describeEffect (EffectDescriptor& descriptor, const StemFormatSupport* support)
        {
            // Never prepared: describing must not cost more than building the processor.
            const auto processor = createProcessorForWrapper (juce::AudioProcessor::wrapperType_AAX);
            const auto numInputBuses = processor->getBusCount (true);
            const auto numOutputBuses = processor->getBusCount (false);

            auto names = processor->getAlternateDisplayNames();
            // The product name goes in front before duplicates are removed; the first of equal
            // names stays, so it keeps its place even if the processor lists it again. The
            // comparison respects case: two names differing only in case both remain.
            names.insert (0, JucePlugin_Name);
            names.removeDuplicates (false);

            for (const auto& name : names)
                descriptor.addName (name);

            descriptor.addCategory (kCategoryVirtualInstrument);

            // Must run before the components are described, since each of them refers to the
            // meters through this count.
            const auto numMeters = describeMeters (*processor, descriptor);

            descriptor.addResourceInfo (ResourceType::pageTable, kPageTableFileName);
            descriptor.addProcedure (ProcedureId::createEditor);
            descriptor.addProcedure (ProcedureId::createParameters);

            // A side without buses still needs one pass of its loop. With an empty list the nested
            // loops would not run at all, and an instrument without input would get no components.
            const std::vector<StemFormat> noBus { StemFormat::none };
            // Both choices are existing vectors, so this binds a reference without copying; noBus
            // has to stay alive as long as the loops.
            const auto& inputFormats = numInputBuses > 0 ? candidateStemFormats() : noBus;
            const auto& outputFormats = numOutputBuses > 0 ? candidateStemFormats() : noBus;

            juce::Array<int32_t> pluginIds;

            // Tries every pair, with the output changing fastest, so components appear in that
            // order. With buses on both sides that is 18 x 18 = 324 pairs; with no input bus it is
            // 1 x 18.
            for (const auto inputFormat : inputFormats)
            {
                for (const auto outputFormat : outputFormats)
                {
                    // The host's limits come first, so the processor is asked only about pairs the
                    // host can run on both sides.
                    if (! hostSupportsStemFormat (inputFormat, support) || ! hostSupportsStemFormat (outputFormat, support))
                        continue;

                    const auto layout = layoutForMainBuses (*processor,
                                                            channelSetForStemFormat (inputFormat),
                                                            channelSetForStemFormat (outputFormat));

                    if (! layout.has_value())
                        continue;

                    // A component becomes part of the description only when it was fully
                    // described; a refused descriptor or property map costs this pair but does not
                    // end the loop.
                    if (auto* component = descriptor.newComponentDescriptor())
                        if (describeComponent (*component, *layout, *processor, pluginIds, numMeters))
                            descriptor.addComponent (*component);
                }
            }

            // A processor that accepts none of the layouts cannot be run by this host.
            jassert (! pluginIds.isEmpty());
        }
    }

    const std::vector<StemFormat>& candidateStemFormats()
    {
        // Filled once, in table order and therefore in enum order, so callers may keep references
        // to it for the life of the module.
        static const std::vector<StemFormat> formats = []
        {
            std::vector<StemFormat> result;

            for (const auto& info : stemFormatTable())
                if (info.format != StemFormat::none)
                    result.push_back (info.format);

            return result;
        }();

        return formats;
    }

    juce::AudioChannelSet channelSetForStemFormat (StemFormat format)
    {
        return infoFor (format).channelSet();
    }

    // Searches the table from the front, building each set to compare it. The disabled set matches
    // the first entry and gives none without an assertion; an unknown set also gives none, so in
    // release builds a caller cannot tell the two apart.
    StemFormat stemFormatForChannelSet (const juce::AudioChannelSet& set)
    {
        for (const auto& info : stemFormatTable())
            if (info.channelSet() == set)
                return info.format;

        jassertfalse;    // a layout no host could be offered
        return StemFormat::none;
    }

    const char* stemFormatName (StemFormat format)
    {
        return infoFor (format).name;
    }

    const char* fieldName (FieldId field)
    {
        // There is no default label, so compilers that check enum switches can point out a FieldId
        // without a text. The "?" below is reached only by a value outside the enum.
        switch (field)
        {
            case FieldId::inputChannels:    return "input channels";
            case FieldId::outputChannels:   return "output channels";
            case FieldId::bufferSize:       return "buffer size";
            case FieldId::bypass:           return "bypass";
            case FieldId::midiNodeIn:       return "MIDI in";
            case FieldId::midiNodeOut:      return "MIDI out";
            case FieldId::pluginInstance:   return "plug-in instance";
            case FieldId::preparedFlag:     return "prepared flag";
            case FieldId::meterTapBuffers:  return "meter taps";
            case FieldId::sideChainBuffers: return "side chain";
        }

        return "?";
    }

    const char* propertyName (PropertyId property)
    {
        // Leaves out a default label for the same reason as fieldName: a newly added PropertyId
        // can then be reported at compile time.
        switch (property)
        {
            case PropertyId::manufacturerId:         return "manufacturer code";
            case PropertyId::productId:              return "product code";
            case PropertyId::canBypass:              return "can bypass";
            case PropertyId::inputStemFormat:        return "input stem format";
            case PropertyId::outputStemFormat:       return "output stem format";
            case PropertyId::usesClientEditor:       return "own editor";
            case PropertyId::pluginIdNative:         return "native plug-in id";
            case PropertyId::pluginIdAudioSuite:     return "offline plug-in id";
            case PropertyId::multiMonoSupport:       return "multi-mono";
            case PropertyId::supportsSideChainInput: return "side-chain input";
            case PropertyId::meterType:              return "meter type";
            case PropertyId::meterOrientation:       return "meter orientation";
        }

        return "?";
    }

    std::unique_ptr<juce::AudioProcessor> createProcessorForWrapper (juce::AudioProcessor::WrapperType type)
    {
        // The processor reads its wrapper type while it is constructed; the setting is
        // put back afterwards so that other processors made in this process are not
        // mistaken for this wrapper's.
        const auto previousType = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
        // The AudioProcessor constructor takes its wrapperType from this, so it has to be set
        // before createPluginFilter runs.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);

        // createPluginFilter returns a raw pointer that the caller owns, so it goes straight into
        // a unique_ptr.
        std::unique_ptr<juce::AudioProcessor> processor (::createPluginFilter());

        // This setting returns to "undefined", whereas the current wrapper type below gets back
        // the value it had on entry.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previousType;

        jassert (processor != nullptr && processor->wrapperType == type);
        return processor;
    }

    Result GetEffectDescriptions (Collection& collection)
    {
        // A host may describe the module before anything else of ours has run.
        const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

        // May be null, which hostSupportsStemFormat treats as a host without an opinion.
        const auto* support = collection.stemFormatSupport();
        auto* descriptor = collection.newDescriptor();

        // Leaves before anything is written, so after nullObject the collection has neither an
        // effect nor any names from us.
        if (descriptor == nullptr)
            return Result::nullObject;

        describeEffect (*descriptor, support);
        // The effect is registered only once its descriptor is filled.
        collection.addEffect (kEffectId, *descriptor);
        collection.setManufacturerName (JucePlugin_Manufacturer);
        collection.addPackageName (JucePlugin_Desc);
        collection.addPackageName (JucePlugin_Name);
        collection.setPackageVersion (kPackageVersion);
        return Result::success;
    }

    //==========================================================================
    int64_t RecordingCollection::RecordedPropertyMap::valueOf (PropertyId property, int64_t fallback) const
    {
        // addProperty appends without looking for an earlier entry, so the search runs backwards
        // to find the latest: canBypass given as 0 and then as 1 reads as 1.
        for (auto it = properties.rbegin(); it != properties.rend(); ++it)
            if (it->id == property)
                return it->value;

        return fallback;
    }

    // Tells a property that was never given from one whose value equals the fallback; valueOf
    // returns -1 by default for both.
    bool RecordingCollection::RecordedPropertyMap::has (PropertyId property) const
    {
        return std::any_of (properties.begin(), properties.end(), [property] (const Property& p) { return p.id == property; });
    }

    // Like the other field methods, this appends to one list, so the order of calls is the order
    // of fields. Kinds declared without a size are stored with 0 bytes.
    bool RecordingCollection::RecordedComponent::addAudioIn (FieldId field)
    {
        fields.push_back ({ Field::Kind::audioIn, field, 0 });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addAudioOut (FieldId field)
    {
        fields.push_back ({ Field::Kind::audioOut, field, 0 });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addAudioBufferLength (FieldId field)
    {
        fields.push_back ({ Field::Kind::bufferLength, field, 0 });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addDataInPort (FieldId field, size_t bytes)
    {
        fields.push_back ({ Field::Kind::dataIn, field, bytes });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addMidiNode (FieldId field, MidiNodeType type,
                                                              const juce::String& name, uint32_t channelMask)
    {
        // A node goes into two lists: fields keeps its place among the slots, midiNodes its type,
        // name and channels. The field id connects the two.
        fields.push_back ({ Field::Kind::midiNode, field, 0 });
        midiNodes.push_back ({ field, type, name, channelMask });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addPrivateData (FieldId field, size_t bytes)
    {
        fields.push_back ({ Field::Kind::privateData, field, bytes });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addMeters (FieldId field, const std::vector<uint32_t>& meterIds)
    {
        // For meters the bytes member holds the number of ids, not a size in memory: three meters
        // are stored as 3. The ids themselves are not kept.
        fields.push_back ({ Field::Kind::meters, field, meterIds.size() });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addSideChainIn (FieldId field)
    {
        fields.push_back ({ Field::Kind::sideChainIn, field, 0 });
        return true;
    }

    bool RecordingCollection::RecordedComponent::addAuxOutputStem (StemFormat format, const juce::String& name)
    {
        // An auxiliary stem has no FieldId, so it has a list of its own and does not show up among
        // the fields.
        auxOutputStems.push_back ({ format, name });
        return true;
    }

    PropertyMap* RecordingCollection::RecordedComponent::newPropertyMap()
    {
        // Each map is allocated separately, so pointers already handed out stay valid when the
        // vector grows. They end with this component.
        propertyMaps.push_back (std::make_unique<RecordedPropertyMap>());
        return propertyMaps.back().get();
    }

    bool RecordingCollection::RecordedComponent::addNativeProcess (const PropertyMap& properties)
    {
        // Keeps a pointer, not a copy, so the map has to outlive this component's use of it. A map
        // of another class yields null and false, and a second call replaces the first.
        processProperties = dynamic_cast<const RecordedPropertyMap*> (&properties);
        return processProperties != nullptr;
    }

    bool RecordingCollection::RecordedEffect::addName (const juce::String& name)
    {
        names.add (name);
        return true;
    }

    bool RecordingCollection::RecordedEffect::addCategory (uint32_t category)
    {
        categories.push_back (category);
        return true;
    }

    PropertyMap* RecordingCollection::RecordedEffect::newPropertyMap()
    {
        // Owned by the effect, separately from the maps its components create.
        propertyMaps.push_back (std::make_unique<RecordedPropertyMap>());
        return propertyMaps.back().get();
    }

    // Keeps only id and name. The map's type and orientation are not linked to the meter here.
    bool RecordingCollection::RecordedEffect::addMeterDescription (uint32_t meterId, const juce::String& name, const PropertyMap&)
    {
        meters.push_back ({ meterId, name });
        return true;
    }

    bool RecordingCollection::RecordedEffect::addResourceInfo (ResourceType type, const juce::String& fileName)
    {
        if (type == ResourceType::pageTable)
            pageTableFiles.add (fileName);

        return true;
    }

    bool RecordingCollection::RecordedEffect::addProcedure (ProcedureId procedure)
    {
        procedures.push_back (procedure);
        return true;
    }

    // Creating and adding are separate: createdComponents owns every component handed out, while
    // components lists only those that were added. One that is abandoned halfway stays out of the
    // description but lives until the effect is destroyed.
    ComponentDescriptor* RecordingCollection::RecordedEffect::newComponentDescriptor()
    {
        createdComponents.push_back (std::make_unique<RecordedComponent>());
        return createdComponents.back().get();
    }

    bool RecordingCollection::RecordedEffect::addComponent (ComponentDescriptor& component)
    {
        for (const auto& created : createdComponents)
        {
            // Compared by address, so only a component this effect made is accepted. Adding the
            // same one twice lists it twice.
            if (created.get() == &component)
            {
                components.push_back (created.get());
                return true;
            }
        }

        return false;
    }

    EffectDescriptor* RecordingCollection::newDescriptor()
    {
        if (refuseDescriptors)
            return nullptr;

        // Owned here from the start, even if it is never added; effects holds plain pointers into
        // this list and is valid only as long as the collection.
        createdEffects.push_back (std::make_unique<RecordedEffect>());
        return createdEffects.back().get();
    }

    bool RecordingCollection::addEffect (const juce::String& effectId, EffectDescriptor& descriptor)
    {
        for (const auto& created : createdEffects)
        {
            // The same test by address as in addComponent: a descriptor from elsewhere is refused
            // with false.
            if (created.get() == &descriptor)
            {
                effects.push_back ({ effectId, created.get() });
                return true;
            }
        }

        return false;
    }

    //==========================================================================
    juce::String versionText (uint32_t versionCode)
    {
        // Each byte is printed as a decimal number and the top byte is ignored: 0x00010A03 gives
        // "1.10.3".
        return juce::String ((versionCode >> 16) & 0xffu) + "." + juce::String ((versionCode >> 8) & 0xffu)
             + "." + juce::String (versionCode & 0xffu);
    }

    juce::String fourCharText (uint32_t code)
    {
        juce::String text;

        // Goes from the highest byte to the lowest, with shifts 24, 16, 8 and 0, so 0x4d657472
        // reads "Metr". The counter must be signed, as it ends the loop by reaching -8.
        for (int shift = 24; shift >= 0; shift -= 8)
            text << juce::String::charToString (static_cast<juce::juce_wchar> ((code >> shift) & 0xffu));

        return text;
    }

    namespace
    {
        juce::String hex (int64_t value)
        {
            // The full 64 bits are printed, so a negative 32-bit id, widened with its sign, shows
            // 16 digits beginning with ffffffff; 0xffff stays "0xffff".
            return "0x" + juce::String::toHexString (static_cast<juce::int64> (value));
        }

        // Picks the notation by property, as every value is stored as the same 64-bit integer:
        // characters for codes, names for stems, hex for ids, yes or no for switches.
        juce::String propertyValueText (const RecordingCollection::Property& property)
        {
            switch (property.id)
            {
                case PropertyId::manufacturerId:
                case PropertyId::productId:
                    return "'" + fourCharText (static_cast<uint32_t> (property.value)) + "'";

                case PropertyId::inputStemFormat:
                case PropertyId::outputStemFormat:
                    return stemFormatName (static_cast<StemFormat> (property.value));

                case PropertyId::pluginIdNative:
                case PropertyId::pluginIdAudioSuite:
                    return hex (property.value);

                case PropertyId::canBypass:
                case PropertyId::usesClientEditor:
                case PropertyId::multiMonoSupport:
                case PropertyId::supportsSideChainInput:
                    return property.value != 0 ? "yes" : "no";

                // Named although they only lead to the decimal output below, so that the switch
                // covers every PropertyId without a default label.
                case PropertyId::meterType:
                case PropertyId::meterOrientation:
                    break;
            }

            return juce::String (static_cast<juce::int64> (property.value));
        }
    }

    juce::String describeAsText (const RecordingCollection& collection)
    {
        juce::String text;
        text << "manufacturer: " << collection.manufacturerName << "\n"
             << "packages: " << collection.packageNames.joinIntoString (" | ") << "\n"
             << "package version: " << versionText (collection.packageVersion)
             << " (" << hex (collection.packageVersion) << ")\n";

        for (const auto& effect : collection.effects)
        {
            const auto& descriptor = *effect.descriptor;
            text << "effect: " << effect.id << "\n"
                 << "  names: " << descriptor.names.joinIntoString (", ") << "\n";

            // Only the exact instrument category gets a label; any other value appears as a bare
            // number.
            for (const auto category : descriptor.categories)
                text << "  category: " << juce::String (category)
                     << (category == kCategoryVirtualInstrument ? " (virtual instrument)" : "") << "\n";

            // The counts and the page table come from the recording, but the bypass name is this
            // module's constant and is printed whatever was recorded.
            text << "  meters: " << juce::String ((int) descriptor.meters.size()) << "\n"
                 << "  page table: " << descriptor.pageTableFiles.joinIntoString (", ") << "\n"
                 << "  bypass parameter: " << kBypassParameterName << "\n"
                 << "  components: " << juce::String ((int) descriptor.components.size()) << "\n";

            int index = 0;

            for (const auto* component : descriptor.components)
            {
                // Null until addNativeProcess has accepted a map; the stems then read "?" and the
                // list of properties is left out.
                const auto* properties = component->processProperties;
                const auto stem = [properties] (PropertyId id)
                {
                    // The fallback 0 is StemFormat::none, so a missing stem property reads "none".
                    // The default of -1 would be an invalid index, which infoFor asserts on and
                    // turns into the last format.
                    return properties != nullptr ? stemFormatName (static_cast<StemFormat> (properties->valueOf (id, 0))) : "?";
                };

                text << "  component " << ++index << ": " << stem (PropertyId::outputStemFormat)
                     << " output, input stem " << stem (PropertyId::inputStemFormat) << "\n";

                if (component->midiNodes.empty())
                    text << "    MIDI nodes: none\n";

                for (const auto& node : component->midiNodes)
                    text << "    MIDI " << (node.type == MidiNodeType::localInput ? "input" : "output")
                         << " node: \"" << node.name << "\", channel mask " << hex (node.channelMask) << "\n";

                for (const auto& stemOut : component->auxOutputStems)
                    text << "    aux output: " << stemOut.name << " (" << stemFormatName (stemOut.format) << ")\n";

                // Prints all entries in the order given, including repeated ones, while the stems
                // in the heading show the last value only.
                if (properties != nullptr)
                    for (const auto& property : properties->properties)
                        text << "    " << propertyName (property.id) << ": " << propertyValueText (property) << "\n";
            }
        }

        return text;
    }
}

#pragma once

// The VST3 and LV2 bundles this build made, found and loaded through JUCE's own plug-in
// hosting the way a host on this machine would.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace hostedbundles
{
    // Points HOME elsewhere for the object's lifetime. JUCE's LV2 host always reads ~/.lv2
    // first, and lilv keeps the first bundle it meets for a URI, so a copy installed
    // there would otherwise stand in for the bundle just built.
    class EmptyHome
    {
    public:
        EmptyHome()
        {
            if (const auto* home = std::getenv ("HOME"))
                previous = home;

            folder.getFile().createDirectory();
            setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        }

        ~EmptyHome()
        {
            if (previous.isNotEmpty())
                setenv ("HOME", previous.toRawUTF8(), 1);
            else
                unsetenv ("HOME");

            folder.getFile().deleteRecursively();
        }

        EmptyHome (const EmptyHome&) = delete;
        EmptyHome& operator= (const EmptyHome&) = delete;

    private:
        juce::String previous;
        juce::TemporaryFile folder;
    };

    // The formats live as long as the program, so that every instance outlives nothing
    // it was loaded through.
    inline juce::VST3PluginFormat& vst3Format()
    {
        static juce::VST3PluginFormat format;
        return format;
    }

    inline juce::LV2PluginFormat& lv2Format()
    {
        static juce::LV2PluginFormat format;
        return format;
    }

    // The VST3 wrapper turns each string id into a 32-bit parameter id: the id's hash
    // with the top bit cleared (some hosts mishandle negative ids).
    inline juce::String vst3IdFor (const juce::String& id)
    {
        return juce::String (static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu);
    }

    // The LV2 wrapper publishes each parameter as a property under the plug-in's URI;
    // JUCE's LV2 host names a hosted property parameter by "des:" and that URI.
    inline juce::String lv2IdFor (const juce::String& id)
    {
        return "des:" JucePlugin_LV2URI ":" + id;
    }

    // Gives a hosted instance the values of a processor of this build, parameter by
    // parameter, found under the ids its format gives them. Returns how many it found.
    inline int copyParameters (const juce::AudioProcessor& from, juce::AudioPluginInstance& to,
                                juce::String (*hostedIdFor) (const juce::String&))
    {
        std::map<juce::String, juce::AudioProcessorParameter*> hosted;
        int copied = 0;

        for (auto* parameter : to.getParameters())
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                hosted[withId->getParameterID()] = parameter;

        for (auto* parameter : from.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                if (const auto found = hosted.find (hostedIdFor (withId->getParameterID())); found != hosted.end())
                {
                    // Only the changes: a host sends each as a message in the plug-in's
                    // event buffer, which holds a few dozen beside the block's MIDI.
                    if (found->second->getValue() != parameter->getValue())
                        found->second->setValue (parameter->getValue());

                    ++copied;
                }

        return copied;
    }

    // JUCE 7.0.5's LV2 host sends parameter changes only through a control port it never
    // finds for our bundle (it looks the port's index up among the event ports alone),
    // so a hosted LV2 instance takes its values as a state. The host's state holds the
    // plug-in's own state as one base64 text: swapped for another state's, it loads that.
    // False when the instance's state does not hold currentState.
    inline bool replaceLv2PluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& currentState,
                                       const juce::MemoryBlock& newState)
    {
        juce::MemoryBlock hosted;
        instance.getStateInformation (hosted);
        auto text = hosted.toString();
        const auto current = currentState.toBase64Encoding();

        if (! text.contains (current))
            return false;

        text = text.replace (current, newState.toBase64Encoding());
        instance.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
        return true;
    }

    inline std::unique_ptr<juce::PluginDescription> describeVst3()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        vst3Format().findAllTypesForFile (types, QUILLHAVEN_VST3_BUNDLE);
        return types.size() == 1 ? std::make_unique<juce::PluginDescription> (*types[0]) : nullptr;
    }

    // The search reads the system folders too; of what it finds only our URI matters.
    inline std::unique_ptr<juce::PluginDescription> describeLv2()
    {
        const EmptyHome home;
        const auto bundleFolder = juce::File (QUILLHAVEN_LV2_BUNDLE).getParentDirectory();

        if (! lv2Format().searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFullPathName()), true, false)
                  .contains (JucePlugin_LV2URI))
            return nullptr;

        juce::OwnedArray<juce::PluginDescription> types;
        lv2Format().findAllTypesForFile (types, JucePlugin_LV2URI);
        return types.size() == 1 ? std::make_unique<juce::PluginDescription> (*types[0]) : nullptr;
    }
}

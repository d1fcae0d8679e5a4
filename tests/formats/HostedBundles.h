#pragma once

// The VST3 and LV2 bundles this build made, found and loaded through JUCE's own plug-in
// hosting the way a host on this machine would.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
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

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

// What the bench measures: the instrument made in this process through its plug-in
// entry point, or a plug-in bundle loaded through JUCE's own hosting (VST3, or LV2
// with its worker extension), our own built bundles among them.
struct BenchSubject
{
    juce::String label;
    bool inProcess = false;
    // The instrument inside a bundle: it takes the scenario's parameter values.
    bool isQuillhaven = false;
    juce::PluginDescription description;
    // Where it was found (a bundle's full path or a URI): a measuring process of its
    // own finds it again there, as a built bundle outside the plug-in folders is found
    // only through its path.
    juce::String where;
};

class BenchSubjects
{
public:
    // lv2Bundles are the .lv2 bundle paths the bench will be asked for (with --peers,
    // our built one is added). The bundle at such a path is what is measured, even
    // when a copy with the same URIs is installed in ~/.lv2: JUCE's LV2 host reads
    // that folder first and lilv lists the first bundle it meets for a URI, so the
    // bundles asked for are read before the user's folder is. lilv still keeps the
    // data of a copy it passes over and may take that copy's library when it makes
    // the plug-in, so a measuring process (measuring true), which makes them, reads
    // no user folder at all once a bundle path is asked for.
    explicit BenchSubjects (const juce::StringArray& lv2Bundles = {}, bool withPeers = false, bool measuring = false);

    // The instrument itself, always the first row and the reference for the ratios.
    static BenchSubject instrument();

    // A .vst3 bundle, an .lv2 bundle (its instruments) or an LV2 plug-in URI. False,
    // with a message in error, when nothing loadable is found there.
    bool find (const juce::String& where, std::vector<BenchSubject>& found, juce::String& error);

    // Our own built VST3 and LV2 bundles and the other synthesisers of Debian's
    // packages. Those missing are named in missing and left out.
    std::vector<BenchSubject> peers (juce::StringArray& missing);

    std::unique_ptr<juce::AudioProcessor> create (const BenchSubject& subject, double sampleRate, int blockSize,
                                                  juce::String& error);

private:
    juce::AudioPluginFormatManager& pluginFormats();

    juce::StringArray preferredBundles;                 // full paths
    bool readUserFolderAfterBundles = true;
    std::map<juce::String, juce::StringArray> bundleUris; // full path -> the URIs its folder added
    juce::AudioPluginFormatManager formats;
};

// Sets a parameter of a loaded copy of the instrument from its id: the copy lists
// the same parameters in the same host order as the instrument made here, whose
// range turns the value into the normalised position.
bool setInstrumentParameter (juce::AudioProcessor& hosted, const juce::AudioProcessor& reference,
                             const juce::String& id, const juce::String& value, juce::String& error);

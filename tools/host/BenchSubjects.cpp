#include "BenchSubjects.h"

#include "OfflineSession.h"

#include <cstdlib>

namespace
{
    constexpr int kNameLength = 256;

    // The other synthesisers measured beside the instrument: Debian's LV2 packages,
    // each played on its default sound.
    struct Peer
    {
        const char* uri;
        const char* label;
        const char* package;
    };

    constexpr Peer kPeers[] = {
        { "http://synthv1.sourceforge.net/lv2", "synthv1 (LV2)", "synthv1-lv2" },
        { "http://calf.sourceforge.net/plugins/Wavetable", "Calf Wavetable (LV2)", "calf-plugins" },
        { "http://zynaddsubfx.sourceforge.net", "ZynAddSubFX (LV2)", "zynaddsubfx-lv2" },
    };

   #if defined (QUILLHAVEN_BUILT_VST3) && defined (QUILLHAVEN_BUILT_LV2)
    const char* const kBuiltVst3 = QUILLHAVEN_BUILT_VST3;
    const char* const kBuiltLv2 = QUILLHAVEN_BUILT_LV2;
   #else
    const char* const kBuiltVst3 = "";
    const char* const kBuiltLv2 = "";
   #endif

    juce::AudioPluginFormat* formatNamed (juce::AudioPluginFormatManager& formats, const juce::String& name)
    {
        for (auto* format : formats.getFormats())
            if (format->getName() == name)
                return format;

        return nullptr;
    }

    BenchSubject hosted (const juce::PluginDescription& description)
    {
        BenchSubject subject;
        subject.description = description;
        subject.label = description.name + " (" + description.pluginFormatName + ")";
        subject.isQuillhaven = description.name == JucePlugin_Name && description.manufacturerName == JucePlugin_Manufacturer;
        return subject;
    }

    juce::StringArray lv2Uris (juce::AudioPluginFormat& lv2, const juce::FileSearchPath& path)
    {
        auto uris = lv2.searchPathsForPlugins (path, false, false);
        uris.sort (false);
        return uris;
    }

    bool isLv2BundlePath (const juce::String& where) { return where.endsWithIgnoreCase (".lv2"); }

    juce::String fullPathOf (const juce::String& where)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (where).getFullPathName();
    }

    // While it lives, HOME names an empty folder, so that the "~/.lv2" among the LV2
    // host's default folders is read as nothing. HOME is never left unset: lilv
    // expands "~" from it.
    class HomeWithoutPlugins
    {
    public:
        HomeWithoutPlugins() : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
        {
            empty.getFile().createDirectory();
            setenv ("HOME", empty.getFile().getFullPathName().toRawUTF8(), 1);
        }

        ~HomeWithoutPlugins()
        {
            setenv ("HOME", previous.toRawUTF8(), 1);
            empty.getFile().deleteRecursively();
        }

    private:
        juce::String previous;
        juce::TemporaryFile empty;
    };
}

BenchSubjects::BenchSubjects (const juce::StringArray& lv2Bundles, bool withPeers, bool measuring)
    : readUserFolderAfterBundles (! measuring)
{
    for (const auto& where : lv2Bundles)
        if (isLv2BundlePath (where))
            preferredBundles.addIfNotAlreadyThere (fullPathOf (where));

    if (withPeers && juce::String (kBuiltLv2).isNotEmpty())
        preferredBundles.addIfNotAlreadyThere (kBuiltLv2);
}

// The formats scan the installed plug-ins when they are made, so they are made only
// when a bundle is asked for.
juce::AudioPluginFormatManager& BenchSubjects::pluginFormats()
{
    if (formats.getNumFormats() == 0)
    {
        // Some peers start Qt inside their DSP part even without a window; the host
        // shows none, so Qt draws off screen rather than failing without a display.
        setenv ("QT_QPA_PLATFORM", "offscreen", 0);

        if (preferredBundles.isEmpty())
        {
            formats.addDefaultFormats();
            return formats;
        }

        // The system folders first (the LV2 host always reads its defaults as it is
        // made), then the bundles asked for, then (but not in a measuring process) the
        // user's own folder, whose copies of the same URIs are then passed over.
        {
            const HomeWithoutPlugins home;
            formats.addDefaultFormats();
        }

        if (auto* lv2 = formatNamed (formats, "LV2"))
        {
            for (const auto& bundle : preferredBundles)
            {
                const auto before = lv2Uris (*lv2, {});
                const auto after = lv2Uris (*lv2, juce::FileSearchPath (juce::File (bundle).getParentDirectory().getFullPathName()));
                auto& added = bundleUris[bundle];

                for (const auto& uri : after)
                    if (! before.contains (uri))
                        added.add (uri);
            }

            if (readUserFolderAfterBundles)
                lv2->searchPathsForPlugins (juce::FileSearchPath ("~/.lv2"), false, false);
        }
    }

    return formats;
}

BenchSubject BenchSubjects::instrument()
{
    BenchSubject subject;
    subject.label = JucePlugin_Name;
    subject.inProcess = true;
    subject.isQuillhaven = true;
    return subject;
}

bool BenchSubjects::find (const juce::String& where, std::vector<BenchSubject>& found, juce::String& error)
{
    auto* vst3 = formatNamed (pluginFormats(), "VST3");
    auto* lv2 = formatNamed (pluginFormats(), "LV2");
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (where);
    juce::OwnedArray<juce::PluginDescription> descriptions;

    if (where.endsWithIgnoreCase (".vst3") && vst3 != nullptr)
    {
        if (! file.exists())
        {
            error = "no VST3 bundle at " + file.getFullPathName();
            return false;
        }

        vst3->findAllTypesForFile (descriptions, file.getFullPathName());
    }
    else if (isLv2BundlePath (where) && lv2 != nullptr)
    {
        if (! file.isDirectory())
        {
            error = "no LV2 bundle at " + file.getFullPathName();
            return false;
        }

        // LV2 plug-ins are known by URI: the bundle's are those its folder added when
        // it was read, before the user's folder (see the constructor). A bundle whose
        // URIs a system folder holds already adds none, and lilv keeps the copy it
        // found first, so that one would be measured instead.
        const auto known = bundleUris.find (file.getFullPathName());
        juce::StringArray added;

        if (known != bundleUris.end())
        {
            added = known->second;
        }
        else
        {
            const auto before = lv2Uris (*lv2, {});

            for (const auto& uri : lv2Uris (*lv2, juce::FileSearchPath (file.getParentDirectory().getFullPathName())))
                if (! before.contains (uri))
                    added.add (uri);
        }

        for (const auto& uri : added)
            lv2->findAllTypesForFile (descriptions, uri);

        if (descriptions.isEmpty())
        {
            error = "the LV2 bundle " + file.getFullPathName()
                  + " adds no plug-in (is it one? a copy with the same URI in a system folder, /usr/lib/lv2, stands in for it)";
            return false;
        }
    }
    else if (lv2 != nullptr && lv2->fileMightContainThisPluginType (where))
    {
        lv2->findAllTypesForFile (descriptions, where);
    }

    const bool bundle = where.endsWithIgnoreCase (".vst3") || where.endsWithIgnoreCase (".lv2");
    const auto before = found.size();

    for (const auto* description : descriptions)
        if (description->isInstrument)
        {
            found.push_back (hosted (*description));
            found.back().where = bundle ? file.getFullPathName() : where;
        }

    // found may hold subjects already; only what this place added counts.
    if (found.size() == before)
    {
        error = "no instrument plug-in found at " + where;
        return false;
    }

    return true;
}

std::vector<BenchSubject> BenchSubjects::peers (juce::StringArray& missing)
{
    std::vector<BenchSubject> found;
    juce::String error;

    for (const auto* built : { kBuiltVst3, kBuiltLv2 })
    {
        if (juce::String (built).isEmpty() || ! juce::File (built).exists())
        {
            missing.add (juce::String ("our built bundle ") + built + " (build the plug-in targets)");
            continue;
        }

        if (find (built, found, error))
            continue;

        // lilv keeps the first copy of a URI it finds, and the installed folders are
        // read first: then the installed copy is what can be measured.
        std::vector<BenchSubject> installed;

        if (built == kBuiltLv2 && find (JucePlugin_LV2URI, installed, error))
        {
            installed.front().label += " installed copy";
            found.push_back (installed.front());
            missing.add (juce::String ("our built bundle ") + built
                         + " (an installed copy with its URI is measured in its place; remove it from ~/.lv2 to measure the build)");
            continue;
        }

        missing.add (juce::String ("our built bundle ") + built + " (" + error + ")");
    }

    for (const auto& peer : kPeers)
    {
        std::vector<BenchSubject> one;

        if (! find (peer.uri, one, error))
        {
            missing.add (juce::String (peer.label) + " (apt-get install " + peer.package + ")");
            continue;
        }

        one.front().label = peer.label;
        found.push_back (one.front());
    }

    return found;
}

std::unique_ptr<juce::AudioProcessor> BenchSubjects::create (const BenchSubject& subject, double sampleRate,
                                                             int blockSize, juce::String& error)
{
    if (subject.inProcess)
        return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());

    return pluginFormats().createPluginInstance (subject.description, sampleRate, blockSize, error);
}

bool setInstrumentParameter (juce::AudioProcessor& hosted, const juce::AudioProcessor& reference,
                             const juce::String& id, const juce::String& value, juce::String& error)
{
    const auto& ours = reference.getParameters();
    const auto& theirs = hosted.getParameters();

    for (int index = 0; index < ours.size(); ++index)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (ours[index]);

        if (ranged == nullptr || ranged->getParameterID() != id)
            continue;

        // VST3 keeps the host order; LV2 may not, so there the name finds it.
        const auto name = ranged->getName (kNameLength);
        auto* target = index < theirs.size() && theirs[index]->getName (kNameLength) == name ? theirs[index] : nullptr;

        for (auto* candidate : theirs)
            if (target == nullptr && candidate->getName (kNameLength) == name)
                target = candidate;

        if (target == nullptr)
        {
            error = "the loaded copy has no parameter named \"" + name + "\"";
            return false;
        }

        setParameterAsHost (*target, normalisedValue (*ranged, value));
        return true;
    }

    error = "no parameter has the id \"" + id + "\"";
    return false;
}

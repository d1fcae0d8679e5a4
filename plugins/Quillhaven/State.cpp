#include "State.h"

#include "LenientNumbers.h"
#include "OutsideXml.h"
#include "PluginProcessor.h"
#include "presets/FactoryLibrary.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace
{
    const juce::Identifier kStateType ("STATE");
    const juce::Identifier kParamType ("PARAM");
    const juce::Identifier kIdProperty ("id");
    const juce::Identifier kValueProperty ("value");
    const juce::Identifier kProgramProperty ("program");
    const juce::Identifier kUserPresetProperty ("userPreset");

    const char* const kMakerFolder = "Pebblewick Audio";
    const char* const kProductFolder = "Quillhaven";
    const char* const kLegacyProductFolder = "Moonforge";
    const char* const kPresetFolder = "Presets";
    const char* const kPacksFolder = "Packs";
    const char* const kPresetExtension = ".quillhaven";
    const char* const kLegacyPresetExtension = ".moonforge";

    // Longest preset file stem, in characters.
    constexpr int kMaxPresetNameLength = 60;

    // Characters a file name may not hold on the platforms the presets travel to.
    const char* const kIllegalFileNameCharacters = "\"@#,;:<>*^|?\\/";

    // Preset files are matched by extension as Windows matches them, without regard
    // to case, so a folder copied from there lists the same presets.
    bool hasExtension (const juce::File& file, const char* extension)
    {
        return file.getFileExtension().equalsIgnoreCase (extension);
    }

    // Pipes, sockets and devices are no presets: opening a pipe to copy it would wait
    // for a writer that never comes.
    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #else
        return file.existsAsFile() && ! file.isSymbolicLink();
       #endif
    }

    // Copies a folder tree, skipping symbolic links and anything but plain files and leaving any file that already
    // exists at the destination as it is. False at the first file or folder that
    // cannot be copied.
    bool copyFolderWithoutLinks (const juce::File& source, const juce::File& destination)
    {
        if (! destination.createDirectory())
            return false;

        using Follow = juce::File::FollowSymlinks;

        for (const auto& file : source.findChildFiles (juce::File::findFiles, false, "*", Follow::no))
        {
            const auto target = destination.getChildFile (file.getFileName());

            if (! isRegularFile (file) || target.exists() || target.isSymbolicLink())
                continue;

            if (! file.copyFileTo (target))
                return false;
        }

        for (const auto& folder : source.findChildFiles (juce::File::findDirectories, false, "*", Follow::no))
        {
            if (folder.isSymbolicLink())
                continue;

            if (! copyFolderWithoutLinks (folder, destination.getChildFile (folder.getFileName())))
                return false;
        }

        return true;
    }

    juce::File presetFolderIn (const juce::File& applicationData)
    {
        return applicationData.getChildFile (kMakerFolder).getChildFile (kProductFolder).getChildFile (kPresetFolder);
    }

    // The root's tag is compared without regard to case; the tree that goes live
    // always has the proper type so that it is saved the same way again.
    void dropTextElements (juce::XmlElement& xml)
    {
        xml.deleteAllTextElements();

        for (auto* child : xml.getChildIterator())
            dropTextElements (*child);
    }

    juce::ValueTree stateTreeFrom (const juce::XmlElement& xml)
    {
        if (! xml.getTagName().equalsIgnoreCase (kStateType.toString()))
            return {};

        // Text between the tags has no place in a value tree (the conversion would drop
        // it after asserting); a file edited by hand may hold some, so it goes first.
        juce::XmlElement withoutText (xml);
        dropTextElements (withoutText);
        auto incoming = juce::ValueTree::fromXml (withoutText);

        if (! incoming.isValid())
            return {};

        juce::ValueTree state (kStateType);
        state.copyPropertiesAndChildrenFrom (incoming, nullptr);
        return state;
    }
}

namespace
{
    // The value-tree state keeps its "PARAM" children in id order; saved trees list
    // them in the host's parameter order, followed by everything else as it stood.
    void putParametersInLayoutOrder (juce::ValueTree& state, const juce::Array<juce::AudioProcessorParameter*>& layout)
    {
        std::map<juce::String, int> positions;

        for (int i = 0; i < layout.size(); ++i)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (layout[i]))
                positions.emplace (ranged->paramID, i);

        struct ByLayoutPosition
        {
            const std::map<juce::String, int>& positions;

            int position (const juce::ValueTree& child) const
            {
                if (! child.hasType (kParamType))
                    return std::numeric_limits<int>::max();

                const auto found = positions.find (child.getProperty (kIdProperty).toString());
                return found != positions.end() ? found->second : std::numeric_limits<int>::max();
            }

            int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const
            {
                const int pa = position (a);
                const int pb = position (b);
                return pa < pb ? -1 : (pa > pb ? 1 : 0);
            }
        };

        ByLayoutPosition comparator { positions };
        state.sort (comparator, nullptr, true);
    }

    // Single-precision normalisation is not exactly invertible on every range, so a
    // value set through it can land an ulp or a few away from the value that was
    // saved. Such a parameter is moved to the neighbouring normalised position that
    // gives back the saved value exactly, so a state restores bit for bit.
    constexpr int kMaxSettleSteps = 16;
    constexpr float kSettleTolerance = 1.0e-5f;

    struct SavedValue
    {
        juce::RangedAudioParameter* parameter;
        std::atomic<float>* raw;
        float value;
    };

    // Read before the tree goes live: the value-tree state writes its own values back
    // into the tree as it takes it over.
    std::vector<SavedValue> savedValuesOf (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
    {
        std::vector<SavedValue> values;

        for (const auto& child : state)
        {
            if (! child.hasType (kParamType) || ! child.hasProperty (kValueProperty))
                continue;

            const auto id = child.getProperty (kIdProperty).toString();
            auto* parameter = parameters.getParameter (id);
            auto* raw = parameters.getRawParameterValue (id);
            const auto value = (float) (double) child.getProperty (kValueProperty);

            if (parameter != nullptr && raw != nullptr && std::isfinite (value))
                values.push_back ({ parameter, raw, value });
        }

        return values;
    }

    void settleOnSavedValues (const std::vector<SavedValue>& values)
    {
        for (const auto& [parameter, raw, saved] : values)
        {
            // Only a rounding difference is settled; a value the range clamped or
            // snapped stays as the parameter made it.
            const float reached = raw->load();

            if (reached == saved || std::abs (reached - saved) > std::abs (saved) * kSettleTolerance)
                continue;

            const float start = parameter->getValue();
            bool settled = false;

            for (int step = 1; step <= kMaxSettleSteps && ! settled; ++step)
            {
                for (const float towards : { 1.0f, 0.0f })
                {
                    float candidate = start;

                    for (int i = 0; i < step; ++i)
                        candidate = std::nextafter (candidate, towards);

                    parameter->setValueNotifyingHost (candidate);

                    if (raw->load() == saved)
                    {
                        settled = true;
                        break;
                    }
                }
            }

            if (! settled)
                parameter->setValueNotifyingHost (start);
        }
    }

    // Puts a prepared tree live, then tells the audio thread.
    void replaceWholeState (MoonforgeProcessor& processor, const juce::ValueTree& state)
    {
        const auto saved = savedValuesOf (state, processor.parameters);
        processor.parameters.replaceState (state);
        settleOnSavedValues (saved);

        // Only now, with every value in place, may the audio thread re-latch.
        processor.stateCounter.fetch_add (1);
    }

    // A parameter value as the incoming tree holds it. JUCE's own reader keeps a
    // number's exponent in an int, which a long exponent ("0e1399999856948853")
    // overflows, so a number in text is read by the lenient reader, which gives the
    // same double for every exponent JUCE can hold; text that starts with no number
    // ("nan", "inf" and words) is left to JUCE's reader, which then reads no exponent.
    double incomingValue (const juce::var& stored)
    {
        if (! stored.isString())
            return (double) stored;

        const auto text = stored.toString().trimStart();
        auto p = text.getCharPointer();

        if (*p == '-' || *p == '+')
            ++p;

        if (*p == '.')
            ++p;

        return p.isDigit() ? lenient::readReal (text) : text.getDoubleValue();
    }

    // Makes an incoming tree safe to go live: every parameter value becomes a number
    // before anything else reads it (the value-tree state included), a value that is
    // not a finite number (JUCE's reader turns "nan" and "inf" into such values)
    // becomes that parameter's default, and the tree is brought up to date.
    void prepareIncomingState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : state)
        {
            if (! child.hasType (kParamType))
                continue;

            auto* parameter = parameters.getParameter (child.getProperty (kIdProperty).toString());

            if (parameter == nullptr || ! child.hasProperty (kValueProperty))
                continue;

            const auto value = incomingValue (child.getProperty (kValueProperty));

            child.setProperty (kValueProperty,
                               std::isfinite (value) ? value : (double) parameter->convertFrom0to1 (parameter->getDefaultValue()),
                               nullptr);
        }

        upgradeState (state);
    }
}

//==============================================================================
bool isDirectlyInFolder (const juce::File& file, const juce::File& folder)
{
    const auto name = file.getFileName();
    return file.getParentDirectory() == folder && name.isNotEmpty() && name != "." && name != "..";
}

void upgradeState (juce::ValueTree& state)
{
    juce::StringArray ids;

    for (int n = 1; n <= kNumRoutes; ++n)
        for (const char* suffix : { "_src", "_dst", "_amt" })
            ids.add ("r" + juce::String (n) + suffix);

    ids.add ("seq_arp");

    for (const auto& id : ids)
    {
        bool present = false;

        for (const auto& child : state)
            if (child.hasProperty (kIdProperty) && child.getProperty (kIdProperty).toString() == id)
            {
                present = true;
                break;
            }

        if (! present)
        {
            juce::ValueTree param (kParamType);
            param.setProperty (kIdProperty, id, nullptr);
            param.setProperty (kValueProperty, 0.0, nullptr);
            state.appendChild (param, nullptr);
        }
    }
}

juce::File userApplicationDataFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File packsFolder()
{
    return MoonforgeProcessor::getUserPresetFolder().getChildFile (kPacksFolder);
}

bool migrateLegacyPresetFolder (const juce::File& applicationData)
{
    // The message thread and a host's state thread may both ask for the folder.
    static std::mutex migrationMutex;
    const std::lock_guard<std::mutex> guard (migrationMutex);

    const auto maker = applicationData.getChildFile (kMakerFolder);
    const auto product = maker.getChildFile (kProductFolder);
    const auto legacy = maker.getChildFile (kLegacyProductFolder);

    if (product.exists() || product.isSymbolicLink() || ! legacy.isDirectory() || legacy.isSymbolicLink())
        return true;

    if (! copyFolderWithoutLinks (legacy, product))
        return false;

    const auto presets = product.getChildFile (kPresetFolder);

    for (const auto& file : presets.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        if (! isRegularFile (file) || ! hasExtension (file, kLegacyPresetExtension))
            continue;

        const auto renamed = file.withFileExtension (kPresetExtension);

        // A preset already saved under the new extension wins over its legacy twin,
        // which then keeps its old name.
        if (renamed.exists() || renamed.isSymbolicLink() || ! isDirectlyInFolder (renamed, presets))
            continue;

        file.moveFileTo (renamed);
    }

    return true;
}

//==============================================================================
juce::File MoonforgeProcessor::getUserPresetFolder()
{
    const auto applicationData = userApplicationDataFolder();
    migrateLegacyPresetFolder (applicationData);
    return presetFolderIn (applicationData);
}

juce::String MoonforgeProcessor::makePresetFileName (const juce::String& presetName)
{
    auto stem = presetName.trim().removeCharacters (kIllegalFileNameCharacters).trim();
    stem = stem.substring (0, kMaxPresetNameLength).trim();

    // A stem starting with a dot or a tilde would name a hidden file, the folder
    // itself or its parent ("." and "..") or a home folder: such leading characters
    // are dropped.
    while (stem.startsWithChar ('.') || stem.startsWithChar ('~'))
        stem = stem.substring (1).trimStart();

    return stem;
}

juce::File MoonforgeProcessor::getUserPresetFile (const juce::String& presetName)
{
    return getUserPresetFolder().getChildFile (makePresetFileName (presetName) + kPresetExtension);
}

juce::Array<juce::File> MoonforgeProcessor::findUserPresets()
{
    const auto folder = getUserPresetFolder();
    juce::Array<juce::File> presets;

    if (! folder.isDirectory())
        return presets;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (hasExtension (file, kPresetExtension))
            presets.add (file);

    std::sort (presets.begin(), presets.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false) < 0;
    });

    return presets;
}

bool MoonforgeProcessor::saveUserPreset (const juce::String& presetName)
{
    const auto stem = makePresetFileName (presetName);

    if (stem.isEmpty())
        return false;

    auto state = parameters.copyState();
    putParametersInLayoutOrder (state, getParameters());
    const auto xml = state.createXml();

    if (xml == nullptr)
        return false;

    const auto folder = getUserPresetFolder();

    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (stem + kPresetExtension);

    if (! isDirectlyInFolder (file, folder) || file.isDirectory())
        return false;

    if (! xml->writeTo (file))
        return false;

    const juce::ScopedLock lock (presetStateLock);
    currentPresetName = stem;
    currentPackName = {};
    return true;
}

bool MoonforgeProcessor::loadPresetFile (const juce::File& file)
{
    const auto xml = outsidexml::parseFile (file);

    if (xml == nullptr)
        return false;

    auto state = stateTreeFrom (*xml);

    if (! state.isValid())
        return false;

    // A preset file carries no bookkeeping of its own: properties that a host block
    // would hold must not ride along into the next save.
    state.removeProperty (kProgramProperty, nullptr);
    state.removeProperty (kUserPresetProperty, nullptr);
    prepareIncomingState (state, parameters);

    const auto packFolder = file.getParentDirectory();
    const bool inPack = packFolder.getParentDirectory().getFullPathName().equalsIgnoreCase (packsFolder().getFullPathName());

    const juce::ScopedLock lock (presetStateLock);
    replaceWholeState (*this, state);
    currentPresetName = file.getFileNameWithoutExtension();
    currentPackName = inPack ? packFolder.getFileName() : juce::String();
    return true;
}

void MoonforgeProcessor::restoreSnapshot (const PresetUndoSnapshot& snapshot)
{
    if (! snapshot.state.isValid())
        return;

    const juce::ScopedLock lock (presetStateLock);
    replaceWholeState (*this, snapshot.state.createCopy());
    currentFactoryIndex = snapshot.factoryIndex;
    currentPresetName = snapshot.presetName;
    currentPackName = snapshot.packName;
}

MoonforgeProcessor::PresetBookkeeping MoonforgeProcessor::getPresetBookkeeping() const
{
    const juce::ScopedLock lock (presetStateLock);
    return { currentFactoryIndex, currentPresetName, currentPackName };
}

//==============================================================================
void MoonforgeProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;

    {
        const juce::ScopedLock lock (presetStateLock);
        state = parameters.copyState();
        state.setProperty (kProgramProperty, currentFactoryIndex, nullptr);

        if (currentPresetName.isNotEmpty())
            state.setProperty (kUserPresetProperty, currentPresetName, nullptr);
    }

    putParametersInLayoutOrder (state, getParameters());

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void MoonforgeProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = outsidexml::parseBinaryBlock (data, sizeInBytes);

    if (xml == nullptr)
        return;

    auto state = stateTreeFrom (*xml);

    if (! state.isValid())
        return;

    const int program = state.hasProperty (kProgramProperty)
                            ? lenient::readInt (state.getProperty (kProgramProperty).toString())
                            : -1;
    const auto userPreset = state.getProperty (kUserPresetProperty).toString();

    state.removeProperty (kProgramProperty, nullptr);
    state.removeProperty (kUserPresetProperty, nullptr);
    prepareIncomingState (state, parameters);

    const auto numFactoryPresets = (unsigned) getFactoryLibrary().presets.size();

    const juce::ScopedLock lock (presetStateLock);
    replaceWholeState (*this, state);

    if ((unsigned) program < numFactoryPresets)
    {
        currentFactoryIndex = program;
        currentPresetName = userPreset;
        currentPackName = {};
    }
}

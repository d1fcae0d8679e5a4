/*
 * Moves whole parameter states between the live tree and the host's chunk, preset files and undo
 * snapshots, and plays factory presets through the rack. Both loaders read the XML, turn it into a
 * tree, strip its bookkeeping properties, prepare it and then swap it in under the state lock.
 * Whatever can refuse the input comes before that lock, so a refused load leaves tree and
 * bookkeeping alone. Factory presets are written parameter by parameter instead, without taking
 * the lock for those writes.
 */
#include "PresetKeeper.h"

#include "FactoryLibrary.h"
#include "UserFolder.h"

#include "LenientNumbers.h"
#include "OutsideXml.h"
#include "files/AtomicFileWriter.h"
#include "ParameterIds.h"
#include "RackModel.h"

using namespace statetree;

PresetKeeper::PresetKeeper (juce::AudioProcessorValueTreeState& tree, RackModel& rackEditor, std::atomic<int>& counter,
                            juce::CriticalSection& lock)
    : parameters (tree), rack (rackEditor), stateCounter (counter), stateLock (lock)
{
}

bool PresetKeeper::saveUserPreset (const juce::String& presetName)
{
    const auto stem = makePresetFileName (presetName);

    if (stem.isEmpty())
        return false;

    auto state = parameters.copyState();
    putParametersInLayoutOrder (state, parameters.processor.getParameters());
    const auto xml = state.createXml();

    if (xml == nullptr)
        return false;

    const auto folder = getUserPresetFolder();

    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (stem + kPresetExtension);

    if (! isDirectlyInFolder (file, folder))
        return false;

    // The text as XmlElement::writeTo writes a file (the default format), through the
    // checked writer: a failed write leaves an existing preset of that name as it was.
    juce::MemoryOutputStream text;
    xml->writeTo (text);

    if (! writeFileSafely (file, text.getData(), text.getDataSize()))
        return false;

    // Taken only after the file is written, so disk work never keeps another thread waiting for
    // the lock. The factory index stays as it was.
    const juce::ScopedLock lock (stateLock);
    current.presetName = stem;
    current.packName = {};
    return true;
}

outsidexml::Refusal PresetKeeper::loadPresetFile (const juce::File& file)
{
    const auto document = outsidexml::readFile (file);

    if (document.root == nullptr)
        return document.refusal;

    auto state = stateTreeFrom (*document.root, parameters);

    if (! state.isValid())
        return outsidexml::Refusal::wrongRoot;

    // A preset file carries no bookkeeping of its own: properties that a host block
    // would hold must not ride along into the next save.
    state.removeProperty (programProperty, nullptr);
    state.removeProperty (userPresetProperty, nullptr);
    prepareIncomingState (state, parameters);

    // A pack preset lies exactly one folder below the packs folder: Packs/Strings/Pad.quillhaven
    // gives the pack name "Strings", a file in Packs itself none. packsFolder() may run the legacy
    // folder's copy, so it is called before the lock is taken.
    const auto packFolder = file.getParentDirectory();
    const bool inPack = packFolder.getParentDirectory().getFullPathName().equalsIgnoreCase (packsFolder().getFullPathName());

    const juce::ScopedLock lock (stateLock);
    replaceWholeState (parameters, state, stateCounter);
    current.presetName = file.getFileNameWithoutExtension();
    current.packName = inPack ? packFolder.getFileName() : juce::String();
    return outsidexml::Refusal::none;
}

void PresetKeeper::restoreSnapshot (const PresetUndoSnapshot& snapshot)
{
    if (! snapshot.state.isValid())
        return;

    const juce::ScopedLock lock (stateLock);
    // ValueTree handles share their data, so a deep copy goes in: later edits of the live tree
    // cannot reach the snapshot.
    replaceWholeState (parameters, snapshot.state.createCopy(), stateCounter);
    current = { snapshot.factoryIndex, snapshot.presetName, snapshot.packName };
}

PresetBookkeeping PresetKeeper::getBookkeeping() const
{
    const juce::ScopedLock lock (stateLock);
    return current;
}

void PresetKeeper::setPresetName (const juce::String& presetName)
{
    const juce::ScopedLock lock (stateLock);
    current.presetName = presetName;
}

void PresetKeeper::setBookkeeping (const PresetBookkeeping& bookkeeping)
{
    const juce::ScopedLock lock (stateLock);
    current = bookkeeping;
}

//==============================================================================
void PresetKeeper::saveState (juce::MemoryBlock& destData) const
{
    juce::ValueTree state;

    {
        // Tree and bookkeeping are copied under one lock, so a chunk cannot pair one preset's
        // values with another's name.
        const juce::ScopedLock lock (stateLock);
        state = parameters.copyState();
        state.setProperty (programProperty, current.factoryIndex, nullptr);

        if (current.presetName.isNotEmpty())
            state.setProperty (userPresetProperty, current.presetName, nullptr);
    }

    putParametersInLayoutOrder (state, parameters.processor.getParameters());

    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

outsidexml::Refusal PresetKeeper::restoreState (const void* data, int sizeInBytes)
{
    const auto document = outsidexml::readBinaryBlock (data, sizeInBytes);

    if (document.root == nullptr)
        return document.refusal;

    auto state = stateTreeFrom (*document.root, parameters);

    if (! state.isValid())
        return outsidexml::Refusal::wrongRoot;

    const int program = state.hasProperty (programProperty)
                            ? lenient::readInt (state.getProperty (programProperty).toString())
                            : -1;
    const auto userPreset = state.getProperty (userPresetProperty).toString();

    // Both values are read before they are removed. A name left in the live tree would reappear in
    // later chunks, because saveState writes the property only when the current name is not empty.
    state.removeProperty (programProperty, nullptr);
    state.removeProperty (userPresetProperty, nullptr);
    prepareIncomingState (state, parameters);

    const auto numFactoryPresets = (unsigned) getFactoryLibrary().presets.size();

    const juce::ScopedLock lock (stateLock);
    replaceWholeState (parameters, state, stateCounter);

    // The cast tests both bounds at once: -1, for a chunk without an index, becomes 4294967295 and
    // fails. The parameter values are then still replaced, but the bookkeeping stays. The chunk
    // holds no pack name, so a valid index clears it.
    if ((unsigned) program < numFactoryPresets)
    {
        current.factoryIndex = program;
        current.presetName = userPreset;
        current.packName = {};
    }

    return outsidexml::Refusal::none;
}

//==============================================================================
void PresetKeeper::applyFactoryPreset (int index)
{
    const auto& presets = getFactoryLibrary().presets;
    jassert ((unsigned) index < (unsigned) presets.size());

    if ((unsigned) index >= (unsigned) presets.size())
        return;

    applyPreset (presets.getReference (index));
}

void PresetKeeper::applyPreset (const FactoryPreset& preset)
{
    // Resetting first gives the commands a known start, so nothing of the previous sound is left
    // in a parameter they do not name.
    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
            ranged->endChangeGesture();
        }

    preset.runText (rack);

    // Runs after the text because it asks which modules the text has put in: slot module 0
    // switches In off, any other switches it on. With keepIns the switches stay as the text left
    // them.
    if (! preset.keepIns)
        for (int slot = 0; slot < kNumSlots; ++slot)
            rack.setParameterValue (getInParameterId (slot), rack.getSlotModule (slot) != 0 ? 1.0f : 0.0f);

    stateCounter.fetch_add (1);
}

void PresetKeeper::loadFactoryPreset (int index)
{
    if ((unsigned) index >= (unsigned) getFactoryLibrary().presets.size())
        return;

    {
        // The scope ends the lock before the parameter writes, which call into the host: a host
        // waiting there for its own thread in saveState would otherwise deadlock. The index is set
        // first, so a callback during the writes already reads the new preset.
        const juce::ScopedLock lock (stateLock);
        current = { index, {}, {} };
    }

    applyFactoryPreset (index);
}

void PresetKeeper::selectFactoryPreset (int index)
{
    if (index != getBookkeeping().factoryIndex)
        loadFactoryPreset (index);
}

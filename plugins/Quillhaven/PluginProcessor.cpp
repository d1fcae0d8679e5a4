#include "PluginProcessor.h"

#include "MidiWalk.h"
#include "ParameterIds.h"
#include "Parameters.h"
#include "editor/PluginEditor.h"
#include "presets/FactoryLibrary.h"
#include "presets/UserFolder.h"

#include <cmath>

namespace
{
    // A tempo of 1 or less (or none at all) is a host fault, not music, and falls back
    // to the default; a faster one is held at the maximum, so the sequencer's step
    // arithmetic stays bounded.
    constexpr double kMinimumTempo = 1.0;
    constexpr double kMaximumTempo = 999.0;
    constexpr double kTailSeconds = 2.0;

    // Raises the shared peak to value without ever lowering it: a peak stored by the
    // editor's exchange between our load and store is retried, so none is lost.
    void raisePeak (std::atomic<float>& peak, float value)
    {
        float current = peak.load (std::memory_order_relaxed);

        while (value > current && ! peak.compare_exchange_weak (current, value, std::memory_order_relaxed))
        {
        }
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MoonforgeProcessor();
}

MoonforgeProcessor::MoonforgeProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      rack (*this, parameters, rawParameters, presetStateLock),
      parameters (*this, nullptr, statetree::stateType, createParameterLayout()),
      presetKeeper (parameters, rack, stateCounter, presetStateLock)
{
    messageThreadHold.release();
    rawParameters.fetch (parameters);

    for (int slot = kFirstEffectSlot; slot < kNumSlots; ++slot)
    {
        parameters.addParameterListener (getTypeParameterId (slot), this);
        parameters.addParameterListener (getInParameterId (slot), this);
    }
}

// Held from here until the members are gone, the value-tree state's timer among them.
MoonforgeProcessor::~MoonforgeProcessor()
{
    messageThreadHold.hold();
    delaylinemaker::withdraw (engine.delayLines);

    for (int slot = kFirstEffectSlot; slot < kNumSlots; ++slot)
    {
        parameters.removeParameterListener (getTypeParameterId (slot), this);
        parameters.removeParameterListener (getInParameterId (slot), this);
    }
}

void MoonforgeProcessor::offerDelayLines()
{
    engine.delayLines.offerFor (makeEngineSnapshot().slotType);
}

void MoonforgeProcessor::parameterChanged (const juce::String&, float)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        offerDelayLines();
}

// Only a thread other than the message thread, while there is one, needs to hold it.
void MoonforgeProcessor::MessageThreadHold::hold()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return;

    lock.emplace();
}

juce::AudioProcessorValueTreeState::ParameterLayout MoonforgeProcessor::createParameterLayout()
{
    return ::createParameterLayout ({
        [this] (int slot, int knob, float value) { return rack.getKnobValueText (slot, knob, value); },
        [this] (int slot, int knob, const juce::String& text) { return rack.knobValueFromText (slot, knob, text); },
        [this] (int destination) { return rack.getDestinationName (destination); } });
}

const juce::String MoonforgeProcessor::getName() const { return "Quillhaven"; }
double MoonforgeProcessor::getTailLengthSeconds() const { return kTailSeconds; }
bool MoonforgeProcessor::acceptsMidi() const { return true; }
bool MoonforgeProcessor::producesMidi() const { return false; }
bool MoonforgeProcessor::hasEditor() const { return true; }
int MoonforgeProcessor::getNumPrograms() { return 1; }
int MoonforgeProcessor::getCurrentProgram() { return 0; }
void MoonforgeProcessor::setCurrentProgram (int) {}
const juce::String MoonforgeProcessor::getProgramName (int) { return "Quillhaven"; }
void MoonforgeProcessor::changeProgramName (int, const juce::String&) {}
void MoonforgeProcessor::releaseResources() {}

juce::AudioProcessorEditor* MoonforgeProcessor::createEditor()
{
    return new MoonforgeEditor (*this);
}

bool MoonforgeProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! layouts.getMainInputChannelSet().isDisabled())
        return false;

    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void MoonforgeProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    presetKeeper.saveState (destData);
}

void MoonforgeProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    tryRestoreState (data, sizeInBytes);
}

outsidexml::Refusal MoonforgeProcessor::tryRestoreState (const void* data, int sizeInBytes)
{
    // A host restores a state on a thread of its own as often as on the message thread.
    const auto refusal = presetKeeper.restoreState (data, sizeInBytes);
    offerDelayLines();
    return refusal;
}

juce::File MoonforgeProcessor::getUserPresetFolder() { return ::getUserPresetFolder(); }
juce::String MoonforgeProcessor::makePresetFileName (const juce::String& presetName) { return ::makePresetFileName (presetName); }
juce::File MoonforgeProcessor::getUserPresetFile (const juce::String& presetName) { return ::getUserPresetFile (presetName); }
juce::Array<juce::File> MoonforgeProcessor::findUserPresets() { return ::findUserPresets(); }

juce::String MoonforgeProcessor::getFactoryPresetName (int index)
{
    const auto* preset = factoryPresetAt (index);
    return preset != nullptr ? preset->name : juce::String();
}

juce::String MoonforgeProcessor::getFactoryPresetCategory (int index)
{
    const auto* preset = factoryPresetAt (index);
    return preset != nullptr ? preset->category : juce::String();
}

juce::StringArray MoonforgeProcessor::getFactoryCategories()
{
    return getFactoryLibrary().categories;
}

int MoonforgeProcessor::getNumFactoryPresets()
{
    return juce::jmax (1, getFactoryLibrary().presets.size());
}

void MoonforgeProcessor::prepareToPlay (double sampleRate, int)
{
    // The first snapshot below makes the lines of the slots that hold the delay.
    engine.makesDelayLines = true;
    engine.prepare (sampleRate);
    delaylinemaker::serve (engine.delayLines);
    sequencer.prepare (sampleRate);

    // The reset left the engine waiting for its first snapshot, so the slots, knobs
    // and gains take these values at once.
    lastSeenStateCounter = stateCounter.load();
    engine.applySnapshot (makeEngineSnapshot());
    sequencer.applySettings (engine, makeSequencerSettings());
}

void MoonforgeProcessor::trackHeldNote (int note, bool isOn)
{
    midiwalk::Keyboard { heldNoteStamps, pressCounter, lastHeldNote, noteCounter }.track (note, isOn);
}

void MoonforgeProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    const auto stateNow = stateCounter.load();

    if (stateNow != lastSeenStateCounter)
    {
        lastSeenStateCounter = stateNow;

        if (! engine.snapshotPending)
            for (int slot = kFirstEffectSlot; slot < kNumSlots; ++slot)
                engine.resetRequest[slot] = engine.activeType[slot] != 0;
    }

    auto snapshot = makeEngineSnapshot();
    midiwalk::Transport transport;

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm())
                if (*bpm > kMinimumTempo)
                    snapshot.tempo = std::min (*bpm, kMaximumTempo);

            // A position that is not a number is no position: the host counts as
            // stopped rather than sending the sequencer somewhere it cannot reach.
            if (const auto ppq = position->getPpqPosition())
                if (std::isfinite (*ppq))
                {
                    transport.ppq = *ppq;
                    transport.playing = position->getIsPlaying();
                }
        }
    }

    // An offline render may wait for a slot's delay lines, so it never plays without them.
    engine.makesDelayLines = isNonRealtime();
    engine.applySnapshot (snapshot);
    sequencer.applySettings (engine, makeSequencerSettings());
    sequencer.setTempo (snapshot.tempo);
    midiwalk::syncToHost (engine, sequencer, transport);

    const bool sequencerOn = sequencer.settings.on;
    float* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // A block without samples or channels renders nothing, but its events still act:
    // a note-off lost here would leave a note hanging.
    const int renderable = left != nullptr ? numSamples : 0;
    midiwalk::renderBlock (midi, renderable, left, right, engine, sequencer, sequencerOn,
                           { heldNoteStamps, pressCounter, lastHeldNote, noteCounter });

    for (int channel = 2; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    int sounding = 0;

    for (const auto& voice : engine.voices)
        sounding += voice.active ? 1 : 0;

    activeVoiceCount.store (sounding, std::memory_order_relaxed);
    currentStep.store (sequencer.shownStep(), std::memory_order_relaxed);

    if (renderable > 0)
    {
        float peak = buffer.getMagnitude (0, 0, numSamples);

        if (right != nullptr)
            peak = std::max (peak, buffer.getMagnitude (1, 0, numSamples));

        raisePeak (outputPeak, peak);
    }
}

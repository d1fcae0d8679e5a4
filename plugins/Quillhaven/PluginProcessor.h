#pragma once

#include "DelayLineMaker.h"
#include "RackModel.h"
#include "RawParameters.h"
#include "State.h"
#include "engine/EngineSnapshot.h"
#include "engine/StepSequencer.h"
#include "engine/SynthEngine.h"
#include "presets/PresetKeeper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

// The instrument as the host sees it: parameters, the engine and sequencer it
// drives, the rack model and the presets it edits and the read-outs the editor polls.
// The rack's and the presets' work is done by the RackModel and the PresetKeeper it
// owns; the processor keeps their operations under its own name for the editor.
class MoonforgeProcessor : public juce::AudioProcessor,
                           private juce::AudioProcessorValueTreeState::Listener
{
public:
    MoonforgeProcessor();
    ~MoonforgeProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Per-block copies of the parameters for the audio thread.
    EngineSnapshot makeEngineSnapshot() const { return rawParameters.makeEngineSnapshot(); }
    SequencerSettings makeSequencerSettings() const { return rawParameters.makeSequencerSettings(); }

    void trackHeldNote (int note, bool isOn);

    //==============================================================================
    // The rack (see RackModel).
    int getSlotModule (int slot) const { return rack.getSlotModule (slot); }
    void setSlotModule (int slot, int module) { rack.setSlotModule (slot, module); }
    void swapSlots (int a, int b) { rack.swapSlots (a, b); }
    static juce::String getModuleDisplayName (int slot, int module) { return ::getModuleDisplayName (slot, module); }
    juce::String getKnobValueText (int slot, int knob, float value) const { return rack.getKnobValueText (slot, knob, value); }
    void setKnobRealValue (int slot, int knob, double value) { rack.setKnobRealValue (slot, knob, value); }
    void setParameterValue (const juce::String& id, float value) { rack.setParameterValue (id, value); }

    Route getRoute (int index) const { return rack.getRoute (index); }
    int findRoute (int source, int destination) const { return rack.findRoute (source, destination); }
    int addRoute (int source, int destination, float depth) { return rack.addRoute (source, destination, depth); }
    void setRoute (int index, int source, int destination, float depth) { rack.setRoute (index, source, destination, depth); }
    void setRouteDestination (int index, int destination) { rack.setRouteDestination (index, destination); }
    void setRouteDepth (int index, float depth) { rack.setRouteDepth (index, depth); }
    void clearRoute (int index) { rack.clearRoute (index); }
    bool isDestinationValid (int destination) const { return rack.isDestinationValid (destination); }
    bool isRouteValid (int source, int destination) const { return rack.isRouteValid (source, destination); }
    bool isRouteLoose (int index) const { return rack.isRouteLoose (index); }
    juce::Array<int> getValidDestinations (int source) const { return rack.getValidDestinations (source); }
    static juce::String getSourceName (int source) { return getRouteSourceName (source); }
    juce::String getDestinationName (int destination) const { return rack.getDestinationName (destination); }
    juce::String describeRoute (int index) const { return rack.describeRoute (index); }

    //==============================================================================
    // Presets (see PresetKeeper and presets/UserFolder.h).
    static juce::File getUserPresetFolder();
    static juce::String makePresetFileName (const juce::String& presetName);
    static juce::File getUserPresetFile (const juce::String& presetName);
    static juce::Array<juce::File> findUserPresets();
    bool saveUserPreset (const juce::String& presetName) { return presetKeeper.saveUserPreset (presetName); }
    bool loadPresetFile (const juce::File& file) { return tryLoadPresetFile (file) == outsidexml::Refusal::none; }
    // loadPresetFile and setStateInformation, telling why a file or a chunk was refused.
    outsidexml::Refusal tryLoadPresetFile (const juce::File& file) { return presetKeeper.loadPresetFile (file); }
    outsidexml::Refusal tryRestoreState (const void* data, int sizeInBytes);
    void restoreSnapshot (const PresetUndoSnapshot& snapshot) { presetKeeper.restoreSnapshot (snapshot); }

    static juce::String getFactoryPresetName (int index);
    static juce::String getFactoryPresetCategory (int index);
    static juce::StringArray getFactoryCategories();
    static int getNumFactoryPresets();
    void loadFactoryPreset (int index) { presetKeeper.loadFactoryPreset (index); }
    void selectFactoryPreset (int index) { presetKeeper.selectFactoryPreset (index); }
    void applyFactoryPreset (int index) { presetKeeper.applyFactoryPreset (index); }

    // Which preset is current, as one consistent copy for readers on any thread.
    PresetBookkeeping getPresetBookkeeping() const { return presetKeeper.getBookkeeping(); }
    void setCurrentPresetName (const juce::String& presetName) { presetKeeper.setPresetName (presetName); }

    //==============================================================================
    // Display read-outs: written by the audio thread, polled by the editor's timer.
    std::atomic<int> currentStep { -1 };
    std::atomic<int> activeVoiceCount { 0 };
    std::atomic<int> lastHeldNote { -1 };
    std::atomic<int> noteCounter { 0 };
    std::atomic<float> outputPeak { 0.0f };

    // Declared before the parameter tree, so that it already exists (all null) while
    // the layout is built.
    RawParameters rawParameters;

    // Held around every replacement and copy of the whole tree, every change of the
    // preset bookkeeping and every access to the "MEMORY" child.
    juce::CriticalSection presetStateLock;

    // Declared before the parameter tree, whose parameter texts ask it for the slots'
    // modules while the tree is being built.
    RackModel rack;

    // The value-tree state starts its flush timer before it has its parameters and
    // tree, and stops it without waiting for a callback already running. Inside a VST3
    // or LV2 bundle on Linux the plug-in's message thread is JUCE's own, running beside
    // the host's thread that makes and deletes the instance; that thread is held still
    // while the state is built and while it is torn down. Declared before the state so
    // that it outlives it.
    class MessageThreadHold
    {
    public:
        MessageThreadHold() { hold(); }
        void hold();
        void release() { lock.reset(); }

    private:
        std::optional<juce::MessageManagerLock> lock;
    };

    MessageThreadHold messageThreadHold;

    juce::AudioProcessorValueTreeState parameters;

    std::atomic<int> stateCounter { 0 };
    int lastSeenStateCounter = 0;

    PresetKeeper presetKeeper;

    SynthEngine engine;
    StepSequencer sequencer;

    int heldNoteStamps[128] {};
    int pressCounter = 0;

private:
    // Delay lines for the effect slots that now hold the delay, made here and offered to
    // the audio thread, which takes them before its next block: called off the audio
    // thread whenever the slots' modules may have changed there (a state, a preset, the
    // face), so that such a change has its delay from its first block.
    void offerDelayLines();
    // An effect slot's module or In switch changed: on the message thread the lines are
    // made at once; a change on another thread (a host's automation on the audio
    // thread) is met by the audio thread's request.
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonforgeProcessor)
};

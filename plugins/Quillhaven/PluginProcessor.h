#pragma once

#include "engine/EngineSnapshot.h"
#include "engine/StepSequencer.h"
#include "engine/SynthEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

struct PresetUndoSnapshot;

// The instrument as the host sees it: parameters, the engine and sequencer it
// drives, the preset bookkeeping and the read-outs the editor polls.
class MoonforgeProcessor : public juce::AudioProcessor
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

    // Parameter layout and texts.
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    juce::String getKnobValueText (int slot, int knob, float value) const;

    // Rack queries used by the parameter texts.
    int getSlotModule (int slot) const;
    static juce::String getModuleDisplayName (int slot, int module);
    static juce::String getSourceName (int source);
    juce::String getDestinationName (int destination) const;

    // Per-block copies of the parameters for the audio thread.
    EngineSnapshot makeEngineSnapshot() const;
    SequencerSettings makeSequencerSettings() const;

    void trackHeldNote (int note, bool isOn);

    // Display read-outs: written by the audio thread, polled by the editor's timer.
    std::atomic<int> currentStep { -1 };
    std::atomic<int> activeVoiceCount { 0 };
    std::atomic<int> lastHeldNote { -1 };
    std::atomic<int> noteCounter { 0 };
    std::atomic<float> outputPeak { 0.0f };

    // Every parameter's atomic raw value, fetched once by id in the constructor. Empty
    // while the layout is being built, so anything reading it checks first; declared
    // before the parameter tree so that it already exists (all null) by then.
    struct RawParameters
    {
        std::atomic<float>* slotType[kNumSlots] {};
        std::atomic<float>* slotIn[kNumSlots] {};
        std::atomic<float>* knob[kNumKnobs] {};
        std::atomic<float>* routeSource[kNumRoutes] {};
        std::atomic<float>* routeDestination[kNumRoutes] {};
        std::atomic<float>* routeDepth[kNumRoutes] {};
        std::atomic<float>* input = nullptr;
        std::atomic<float>* output = nullptr;
        std::atomic<float>* mode = nullptr;
        std::atomic<float>* voices = nullptr;
        std::atomic<float>* glide = nullptr;
        std::atomic<float>* bend = nullptr;
        std::atomic<float>* filterRouting = nullptr;
        std::atomic<float>* ampAttack = nullptr;
        std::atomic<float>* ampDecay = nullptr;
        std::atomic<float>* ampSustain = nullptr;
        std::atomic<float>* ampRelease = nullptr;
        std::atomic<float>* ampVelocity = nullptr;
        std::atomic<float>* seqOn = nullptr;
        std::atomic<float>* seqRate = nullptr;
        std::atomic<float>* seqSteps = nullptr;
        std::atomic<float>* seqSwing = nullptr;
        std::atomic<float>* seqGate = nullptr;
        std::atomic<float>* seqLatch = nullptr;
        std::atomic<float>* seqArp = nullptr;
        std::atomic<float>* stepOn[kNumSteps] {};
        std::atomic<float>* stepPitch[kNumSteps] {};
        std::atomic<float>* stepAccent[kNumSteps] {};
        std::atomic<float>* stepSlide[kNumSteps] {};

        bool isReady() const { return seqArp != nullptr; }
    };

    RawParameters rawParameters;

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

    SynthEngine engine;
    StepSequencer sequencer;

    int currentFactoryIndex = 0;
    juce::String currentPresetName;
    juce::String currentPackName;

    //==============================================================================
    // Rack edits: every write goes through setParameterValue, one change gesture each.
    void setSlotModule (int slot, int module);
    void swapSlots (int a, int b);
    Route getRoute (int index) const;
    int findRoute (int source, int destination) const;
    int addRoute (int source, int destination, float depth);
    void setRoute (int index, int source, int destination, float depth);
    void setRouteDestination (int index, int destination);
    void setRouteDepth (int index, float depth);
    void clearRoute (int index);
    bool isDestinationValid (int destination) const;
    bool isRouteValid (int source, int destination) const;
    bool isRouteLoose (int index) const;
    juce::Array<int> getValidDestinations (int source) const;
    juce::String describeRoute (int index) const;
    void setParameterValue (const juce::String& id, float value);

    //==============================================================================
    // Saved state and user presets
    static juce::File getUserPresetFolder();
    static juce::String makePresetFileName (const juce::String& presetName);
    static juce::File getUserPresetFile (const juce::String& presetName);
    static juce::Array<juce::File> findUserPresets();
    bool saveUserPreset (const juce::String& presetName);
    bool loadPresetFile (const juce::File& file);
    void restoreSnapshot (const PresetUndoSnapshot& snapshot);

    // The preset bookkeeping as one consistent copy, for readers on any thread.
    struct PresetBookkeeping
    {
        int factoryIndex = 0;
        juce::String presetName;
        juce::String packName;
    };

    PresetBookkeeping getPresetBookkeeping() const;

    // Held around every replacement and copy of the whole tree (host state calls,
    // preset file loads, undo), every change of the bookkeeping and every access to
    // the "MEMORY" child, so that a host calling its state functions on another
    // thread never sees them half written. Single parameter writes, which call back
    // into the host, are made outside it.
    juce::CriticalSection presetStateLock;

    //==============================================================================
    // Factory presets
    static juce::String getFactoryPresetName (int index);
    static juce::String getFactoryPresetCategory (int index);
    static juce::StringArray getFactoryCategories();
    static int getNumFactoryPresets();
    void loadFactoryPreset (int index);
    void selectFactoryPreset (int index);
    void applyFactoryPreset (int index);
    void setKnobRealValue (int slot, int knob, double value);

    int heldNoteStamps[128] {};
    int pressCounter = 0;

private:
    void fetchRawParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonforgeProcessor)
};

#include "PluginProcessor.h"

#include "MidiWalk.h"
#include "Parameters.h"
#include "editor/PluginEditor.h"

#include <cmath>

namespace
{
    // Tempos outside this range are a host fault, not music: they fall back to the
    // default so the sequencer's step arithmetic stays bounded.
    constexpr double kMinimumTempo = 1.0;
    constexpr double kMaximumTempo = 999.0;
    constexpr double kTailSeconds = 2.0;

    // Raw values come from the host: a value that is not a number (a host or state
    // fault) reads as the fallback, so nothing non-finite reaches the engine.
    float load (const std::atomic<float>* value, float fallback = 0.0f)
    {
        const float v = value->load (std::memory_order_relaxed);
        return std::isfinite (v) ? v : fallback;
    }

    bool isOn (const std::atomic<float>* value) { return load (value) > 0.5f; }
    int rounded (const std::atomic<float>* value, int fallback = 0) { return juce::roundToInt (load (value, (float) fallback)); }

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
      parameters (*this, nullptr, "STATE", createParameterLayout())
{
    messageThreadHold.release();
    fetchRawParameters();
}

// Held from here until the members are gone, the value-tree state's timer among them.
MoonforgeProcessor::~MoonforgeProcessor()
{
    messageThreadHold.hold();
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

void MoonforgeProcessor::fetchRawParameters()
{
    auto fetch = [this] (const juce::String& id)
    {
        auto* value = parameters.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };

    auto& raw = rawParameters;

    for (int slot = 0; slot < kNumSlots; ++slot)
        raw.slotType[slot] = fetch (getTypeParameterId (slot));

    for (int slot = 0; slot < kNumSlots; ++slot)
        raw.slotIn[slot] = fetch ("s" + juce::String (slot + 1) + "_in");

    for (int slot = 0; slot < kNumSlots; ++slot)
        for (int knob = 0; knob < kKnobsPerSlot; ++knob)
            raw.knob[slot * kKnobsPerSlot + knob] = fetch (getKnobParameterId (slot, knob));

    for (int route = 0; route < kNumRoutes; ++route)
    {
        const auto prefix = "r" + juce::String (route + 1);
        raw.routeSource[route] = fetch (prefix + "_src");
        raw.routeDestination[route] = fetch (prefix + "_dst");
        raw.routeDepth[route] = fetch (prefix + "_amt");
    }

    raw.input = fetch ("input");
    raw.output = fetch ("output");
    raw.mode = fetch ("mode");
    raw.voices = fetch ("voices");
    raw.glide = fetch ("glide");
    raw.bend = fetch ("bend");
    raw.filterRouting = fetch ("filter_routing");
    raw.ampAttack = fetch ("amp_a");
    raw.ampDecay = fetch ("amp_d");
    raw.ampSustain = fetch ("amp_s");
    raw.ampRelease = fetch ("amp_r");
    raw.ampVelocity = fetch ("amp_vel");
    raw.seqOn = fetch ("seq_on");
    raw.seqRate = fetch ("seq_rate");
    raw.seqSteps = fetch ("seq_steps");
    raw.seqSwing = fetch ("seq_swing");
    raw.seqGate = fetch ("seq_gate");
    raw.seqLatch = fetch ("seq_latch");

    for (int step = 0; step < kNumSteps; ++step)
    {
        const auto prefix = "q" + juce::String (step + 1);
        raw.stepOn[step] = fetch (prefix + "_on");
        raw.stepPitch[step] = fetch (prefix + "_pitch");
        raw.stepAccent[step] = fetch (prefix + "_acc");
        raw.stepSlide[step] = fetch (prefix + "_slide");
    }

    // Last, so that isReady() turns true only once every pointer is in place.
    raw.seqArp = fetch ("seq_arp");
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

EngineSnapshot MoonforgeProcessor::makeEngineSnapshot() const
{
    EngineSnapshot snapshot;
    const EngineSnapshot defaults;
    const auto& raw = rawParameters;

    for (int slot = 0; slot < kNumSlots; ++slot)
        snapshot.slotType[slot] = isOn (raw.slotIn[slot]) ? rounded (raw.slotType[slot]) : 0;

    for (int i = 0; i < kNumKnobs; ++i)
        snapshot.knob[i] = load (raw.knob[i]);

    for (int route = 0; route < kNumRoutes; ++route)
        snapshot.routes[route] = { rounded (raw.routeSource[route]),
                                   rounded (raw.routeDestination[route]),
                                   load (raw.routeDepth[route]) };

    snapshot.inputDb = load (raw.input, defaults.inputDb);
    snapshot.outputDb = load (raw.output, defaults.outputDb);
    snapshot.mode = rounded (raw.mode, defaults.mode);
    snapshot.voices = rounded (raw.voices, defaults.voices);
    snapshot.glideMs = load (raw.glide, defaults.glideMs);
    snapshot.bendRange = rounded (raw.bend, defaults.bendRange);
    snapshot.filterRouting = rounded (raw.filterRouting, defaults.filterRouting);
    snapshot.ampAttack = load (raw.ampAttack, defaults.ampAttack);
    snapshot.ampDecay = load (raw.ampDecay, defaults.ampDecay);
    snapshot.ampSustain = load (raw.ampSustain, defaults.ampSustain);
    snapshot.ampRelease = load (raw.ampRelease, defaults.ampRelease);
    snapshot.ampVelocity = load (raw.ampVelocity, defaults.ampVelocity);
    return snapshot;
}

SequencerSettings MoonforgeProcessor::makeSequencerSettings() const
{
    SequencerSettings settings;
    const SequencerSettings defaults;
    const auto& raw = rawParameters;

    settings.on = isOn (raw.seqOn);
    settings.rate = rounded (raw.seqRate, defaults.rate);
    settings.steps = rounded (raw.seqSteps, defaults.steps);
    settings.swing = load (raw.seqSwing, defaults.swing);
    settings.gate = load (raw.seqGate, defaults.gate);
    settings.latch = isOn (raw.seqLatch);
    settings.arp = rounded (raw.seqArp, defaults.arp);

    for (int step = 0; step < kNumSteps; ++step)
        settings.step[step] = { isOn (raw.stepOn[step]), rounded (raw.stepPitch[step]),
                                isOn (raw.stepAccent[step]), isOn (raw.stepSlide[step]) };

    return settings;
}

void MoonforgeProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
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
                if (*bpm > kMinimumTempo && *bpm <= kMaximumTempo)
                    snapshot.tempo = *bpm;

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

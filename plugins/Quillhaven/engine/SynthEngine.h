#pragma once

#include "DelayLineExchange.h"
#include "Effects.h"
#include "EngineRandom.h"
#include "EngineSnapshot.h"
#include "Filters.h"
#include "Modulators.h"
#include "DspConstants.h"
#include "ModuleCatalogue.h"
#include "Shapers.h"
#include "Sources.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A float shared with the editor: the audio thread stores it whole and the editor
// loads it whole, with no ordering against anything else.
struct RelaxedFloat
{
    std::atomic<float> value { 0.0f };

    RelaxedFloat& operator= (float v) { value.store (v, std::memory_order_relaxed); return *this; }
    operator float() const { return value.load (std::memory_order_relaxed); }
};

// One voice: its note, envelope, the samples of the current control block and a state
// for every module any slot could hold, so a module change never allocates.
struct EngineVoice
{
    bool active = false;
    bool gate = false;
    bool sustained = false;
    int note = -1;
    float velocity = 0.0f;
    float noteRandom = 0.0f;
    double drift = 0.0;
    double glidePitch = 60.0;
    uint64_t stamp = 0;
    double glideOverrideMs = 0.0;
    bool stealPending = false;
    int pendingNote = -1;
    float pendingVelocity = 0.0f;
    bool hasPlayed = false;
    double stealFade = 1.0;
    double lastGain = -1.0;
    float cachedVelocity = -1.0f;
    double velocitySquared = 0.0;
    alignas (16) float bufferLeft[kMaxRenderSamples] {};
    alignas (16) float bufferRight[kMaxRenderSamples] {};
    // The control block in hand: where it starts, its length, how much of it is rendered,
    // and what every run of it reads. The modules work the block out when it starts and
    // render its samples as the mix needs them, so that a block is rendered in the host
    // blocks it plays in rather than all in the first.
    int renderStart = 0;
    int renderCount = 0;
    int renderedUpTo = 0;
    bool blockStereo = false;
    bool blockParallel = false;
    bool filterRuns[modules::kNumFilterSlots] {};
    // In parallel routing, each filter slot's copy of the block.
    alignas (16) float filterCopies[modules::kNumFilterSlots][2][kMaxRenderSamples] {};
    double gainStart = 0.0;
    double gainEnd = 0.0;
    bool midBlockStart = false;
    int ampStage = 0; // 0 off, 1 attack, 2 decay and sustain, 3 release
    double ampValue = 0.0;
    double attackCoef = 1.0;
    double decayCoef = 0.0;
    double releaseCoef = 0.0;
    double sustainLevel = 1.0;

    GrubwellOsc grubwell[modules::kNumSourceSlots];
    MothpaneOsc mothpane[modules::kNumSourceSlots];
    SprockleOsc sprockle[modules::kNumSourceSlots];
    EidersagEnvelope eidersag[modules::kNumModSlots];
    MallardentShaper mallardent;
    SlurridgeFilter slurridge[modules::kNumFilterSlots];
    SogbottomLadder sogbottom[modules::kNumFilterSlots];
    TicklebackLfo tickleback[modules::kNumModSlots];
    double modOutput[modules::kNumModSlots] {};
    TwangeryString twangery[modules::kNumSourceSlots];
    SootbinNoise sootbin[modules::kNumSourceSlots];
    CreasemongerFolder creasemonger;
    GobmouthFormant gobmouth[modules::kNumFilterSlots];
    CombwallopComb combwallop[modules::kNumFilterSlots];
    DicemoldRandom dicemold[modules::kNumModSlots];
    StoophopSteps stoophop[modules::kNumModSlots];
};

// A route that moves a slot knob, as the voice render applies it.
struct KnobRoute
{
    int slot = 0;
    int knob = 0;
    int source = 0;
    float depth = 0.0f;
};

// The whole synthesiser below the processor. It belongs to the audio thread (and to
// prepareToPlay, which never runs at the same time); only liveSources is read by the
// editor.
struct SynthEngine
{
    static constexpr int kControlBlock = kMaxRenderSamples;
    // The rate the engine and the sequencer assume until they are prepared.
    static constexpr double kUnpreparedRate = 48000.0;
    // The seed the per-note random values restart from at every prepare; the LFOs'
    // generator restarts from engine_random::kDefaultSeed.
    static constexpr uint32_t kNoteRandomSeed = 0x9e3779b9u;

    std::vector<float> stringPool;
    std::vector<float> combPool;
    int stringLineLength = 0;
    int combLineLength = 0;
    // The noise tables of the engine's rate, shared by every engine at that rate.
    const SootbinTables* sootbinTables = &SootbinTables::unprepared();
    SharedRandom sharedRandom[modules::kNumModSlots];
    // Each source slot's GRUBWELL detune ratios, shared by its voices.
    UnisonDetune unisonDetune[modules::kNumSourceSlots];
    // The CREASEMONGER level terms the voices worked out last, shared by them.
    FoldLevelCache foldLevels;
    double sampleRate = kUnpreparedRate;
    int controlCounter = kControlBlock;
    double inputGainStart = 1.0;
    double outputGainStart = 1.0;
    int effectType[modules::kNumEffectSlots] {};
    EngineSnapshot snapshot;
    // The snapshot's routes that act on a slot knob, and those aimed at pitch and at
    // volume, in route order, gathered once per snapshot so that each voice's control
    // block visits only those.
    KnobRoute knobRoutes[kNumRoutes] {};
    int numKnobRoutes = 0;
    Route pitchRoutes[kNumRoutes] {};
    int numPitchRoutes = 0;
    Route volumeRoutes[kNumRoutes] {};
    int numVolumeRoutes = 0;
    int activeType[kNumSlots] {};
    double fade[kNumSlots] {};
    float blockGainStart[kNumSlots] {};
    float blockGainEnd[kNumSlots] {};
    float smoothedKnobs[kNumSlots][kKnobsPerSlot] {};
    SharedLfo sharedLfo[modules::kNumModSlots];
    PaddlewakeChorus chorus[modules::kNumEffectSlots];
    CavepuddingReverb reverb[modules::kNumEffectSlots];
    DrippleDelay delay[modules::kNumEffectSlots];
    // A delay's or a reverb's lines exist only while its slot holds that module. The
    // holders whose lines are swapped into delay[j] and reverb[j] (they keep the empty
    // vectors meanwhile), or null.
    std::unique_ptr<EffectLines> heldLines[modules::kNumEffectSlots][EffectLines::kNumKinds];
    // Whether applySnapshot may make a slot's missing lines itself, before the block that
    // needs them: off the audio thread and in offline renders. A real-time block takes
    // them from delayLines instead, made by a thread that serves it; until they come the
    // slot passes the signal dry (the delay's first echo and the reverb's first
    // reflections would come only a delay time later, and a change from another module
    // spends its 5 ms fade-out meanwhile). Lines offered before the change reaches the
    // audio thread are there for its first block.
    bool makesDelayLines = true;
    DelayLineExchange delayLines;
    // Control blocks an offer of lines has waited while the slot does not hold its module.
    int unwantedOfferBlocks[modules::kNumEffectSlots][EffectLines::kNumKinds] {};
    // A slot that lets the delay or reverb go keeps its lines this long before it gives
    // them back, so that a module stepped or automated away and back again finds them
    // still there.
    static constexpr double kDelayLineLingerSeconds = 2.0;
    int delayLineLingerBlocks = 0;
    // Control blocks each slot has held lines without their module.
    int idleLineBlocks[modules::kNumEffectSlots][EffectLines::kNumKinds] {};
    EngineVoice voices[kNumVoices];
    int monoStack[kNumVoices] {};
    int monoCount = 0;
    bool sustain = false;
    bool snapshotPending = true;
    bool resetRequest[kNumSlots] {};
    // The effect slot's request was checked against its first snapshot and stands until
    // the control block has reset the slot.
    bool resetRequestKept[kNumSlots] {};
    double lastNote = -1.0;
    double inputGain = 1.0;
    double outputGain = 1.0;
    float bend = 0.0f;
    float wheel = 0.0f;
    float aftertouch = 0.0f;
    uint64_t noteStamp = 0;
    RelaxedFloat liveSources[kNumRouteSources];
    uint32_t lfoRandomState = engine_random::kDefaultSeed;
    uint32_t noteRandomState = engine_random::kDefaultSeed;
    double attackCoef = 1.0;
    double decayCoef = 0.0;
    double releaseCoef = 0.0;
    double sustainLevel = 1.0;
    double envelopeCache[5] {};
    float cachedInputDb = 1e9f;
    float cachedOutputDb = 1e9f;
    double inputTarget = 1.0;
    double outputTarget = 1.0;
    alignas (16) float mixLeft[kControlBlock] {};
    alignas (16) float mixRight[kControlBlock] {};
    double dcPole = 0.0;
    double dcState[4] {};

    // Everything the engine needs before its first block at a sample rate: the
    // process-wide tables, the chorus and reverb lines, the string and comb pools, the
    // noise tables, the random seeds and the DC blocker; then a reset, and the control
    // grid set so that the first sample rendered starts a control block. The delay lines
    // of the slots that hold the delay are made by the next applySnapshot. Not on the
    // audio thread: it allocates when the rate changes. A repeated prepare at the same
    // rate reuses the pools.
    void prepare (double rate);

    void reset();
    void applySnapshot (const EngineSnapshot& next);

    // Renders count samples on the 32-sample control grid: a control block runs
    // whenever the grid reaches a block boundary, and each run between boundaries is
    // rendered at its offset in the block. The grid carries over between calls, so a
    // span cut anywhere renders as the whole would. right may be null for one channel.
    void render (float* left, float* right, int count);

    // Control step and output.
    void controlBlock();
    void renderRun (float* left, float* right, int offset, int count);
    void mixVoice (EngineVoice& voice, float* mixL, float* mixR, int offset, int count);
    void releaseAllVoices();
    // The sustain pedal: held, released notes keep sounding; lifted, they release.
    void setSustainPedal (bool down);
    void resetSlot (int slot);
    // A slot's knobs for this block as one instance for every voice hears them (the
    // effects, the free-running modulator parts): smoothed, plus the mod wheel and
    // aftertouch routes, clamped.
    void sharedSlotKnobs (int slot, float* knobs) const;

    // Voices.
    void noteOn (int note, float velocity);
    void noteOff (int note);
    void pushMonoNote (int note);
    void startVoice (EngineVoice& voice, int note, float velocity, bool wasSounding, bool poly);
    void retuneVoiceFilters (EngineVoice& voice);
    // Starts a voice's block of n samples at offset in the control block: modulation,
    // pitch and every module's work for the block; no samples yet.
    void renderVoiceBlock (EngineVoice& voice, int offset, int n);
    // Renders the voice's block up to (not including) position end in it.
    void renderVoiceSamples (EngineVoice& voice, int end);
    // Renders what is left of the voice's block: before anything changes the state its
    // remaining samples would be rendered from.
    void completeVoiceBlock (EngineVoice& voice);
    void modulatedKnobs (const EngineVoice& voice, int slot, float* knobs) const;
    void collectRoutes();
    // The comb line of a voice, filter slot and channel, or nullptr while the pool is empty.
    float* combBuffer (int voiceIndex, int filterIndex, int channel);
    // The string line of a voice and source slot, or nullptr while the pool is empty.
    float* stringLine (int voiceIndex, int slot);
    // A filter slot's block: true when a module runs in it.
    bool beginFilterSlot (EngineVoice& voice, int filterIndex, const float* knobs, double pitch, int n,
                          float gainStart, float gainEnd, bool parallel, int channels, double level);

private:
    // Process-wide tables, built once before the first block so the audio thread
    // only reads them.
    static void prepareTables();
    // The effect instances' delay lines for a sample rate.
    void prepareEffects (double rate);
    // The string and comb pools, each line long enough for the rate, cleared.
    void prepareLinePools (double rate);
    // Brings the process-wide tables and the voices into the cache once prepare is done.
    void warmCaches() const;

    // The module dispatch of the voice render, one call per slot family: each module
    // adds its case here with its state in EngineVoice.
    // Each slot family's block is begun, run over parts of it and finished.
    double advanceModulatorSlot (EngineVoice& voice, int modIndex, const float* knobs, int n);
    bool beginSourceSlot (EngineVoice& voice, int slot, const float* knobs, double pitch, int n, double& levelSum);
    void runSourceSlot (EngineVoice& voice, int slot, float* left, float* right, int first, int end);
    void beginShaperSlot (EngineVoice& voice, const float* knobs, int n, int channels, double level);
    void runShaperSlot (EngineVoice& voice, float* left, float* right, int first, int end);
    void runFilterSlot (EngineVoice& voice, int filterIndex, float* left, float* right, int first, int end);
    void finishVoiceBlock (EngineVoice& voice);
    void resetVoiceModules (EngineVoice& voice);
    // The shaper or one filter slot's module states of a voice back to silence.
    static void resetShaperStates (EngineVoice& voice);
    static void resetFilterStates (EngineVoice& voice, int filterIndex);
    // The noise sequences of a source slot's string and noise, from the voice's start.
    static void seedSourceSlot (EngineVoice& voice, int slot);

    void advanceSharedModulators();
    // The audio thread's side of delayLines, once per control block before the slot
    // crossfades: a slot that takes the delay or the reverb takes the lines offered, a
    // slot that has let it go for kDelayLineLingerSeconds gives its lines back, and a
    // slot without lines asks for them.
    void exchangeDelayLines() noexcept;
    // Makes the lines of every slot that holds the delay or the reverb and has none
    // (applySnapshot, when makesDelayLines).
    void makeMissingDelayLines();
    void adoptDelayLines (int effectIndex, std::unique_ptr<EffectLines> lines) noexcept;
    void releaseDelayLines (int effectIndex, EffectLines::Kind kind) noexcept;
    // Swaps the lines into the slot's module of their kind, or back out of it.
    void swapDelayLines (int effectIndex, EffectLines& lines) noexcept;
    void updateEffects();
    void processEffects (int offset, int count);
    void resetEffects (int effectIndex);
};

// The working set of one voice's control block: the route source values and the
// twelve slots' knobs after the routes.
struct VoiceModulation
{
    // The knobs and sources are filled by the voice render before they are read.
    explicit VoiceModulation (const SynthEngine& owner) : engine (owner) {}

    float knobs[kNumSlots][kKnobsPerSlot];
    const SynthEngine& engine;
    double sources[kNumRouteSources];

    void applyRoutes (int firstSlot, int lastSlot);
};

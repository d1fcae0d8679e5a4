#pragma once

#include "EngineSnapshot.h"

#include <cstdint>
#include <vector>

// One voice of the synthesiser.
struct EngineVoice
{
    bool active = false;
    bool gate = false;
    bool sustained = false;
    int note = -1;
    float velocity = 0.0f;
    uint64_t stamp = 0;
    double glideOverrideMs = 0.0;
    bool stealPending = false;
    int pendingNote = -1;
    int ampStage = 0; // 0 off, 1 attack, 2 decay and sustain, 3 release
};

// The whole synthesiser below the processor. It belongs to the audio thread (and to
// prepareToPlay, which never runs at the same time); only liveSources is read by the
// editor.
struct SynthEngine
{
    static constexpr int kControlBlock = 32;

    std::vector<float> stringPool;
    std::vector<float> combPool;
    int stringLineLength = 0;
    int combLineLength = 0;
    double sampleRate = 48000.0;
    int controlCounter = kControlBlock;
    EngineSnapshot snapshot;
    int activeType[kNumSlots] {};
    EngineVoice voices[kNumVoices];
    int monoStack[kNumVoices] {};
    int monoCount = 0;
    bool sustain = false;
    bool snapshotPending = true;
    bool resetRequest[kNumSlots] {};
    double lastNote = -1.0;
    float bend = 0.0f;
    float wheel = 0.0f;
    float aftertouch = 0.0f;
    uint64_t noteStamp = 0;
    float liveSources[10] {};
    uint32_t lfoRandomState = 0x2545f491u;
    uint32_t noteRandomState = 0x2545f491u;
    double envelopeCache[5] {};
    double dcPole = 0.0;

    // Process-wide tables (built once) and the per-rate parts prepareToPlay sets up.
    static void prepareTables();
    void prepareEffects (double rate);
    void prepareSootbin (double rate);

    void reset();
    void applySnapshot (const EngineSnapshot& next);
    void noteOn (int note, float velocity);
    void noteOff (int note);
    void releaseAllVoices();
    void controlBlock();
    void renderRun (float* left, float* right, int offset, int count);
};

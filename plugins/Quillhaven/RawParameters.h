#pragma once

#include "engine/EngineSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Every parameter's atomic raw value, fetched once by id when the parameter tree
// stands. Empty (all null) before that, while the layout is being built, so anything
// that may run then reads isReady() first.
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

    // Takes every pointer from the tree; isReady() turns true with the last one.
    void fetch (juce::AudioProcessorValueTreeState& parameters);

    // The flat per-block copies the audio thread takes. A value that is not a number
    // (a host or state fault) reads as the default, so nothing non-finite reaches the
    // engine.
    EngineSnapshot makeEngineSnapshot() const;
    SequencerSettings makeSequencerSettings() const;
};

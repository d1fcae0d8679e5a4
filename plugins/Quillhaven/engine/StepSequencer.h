#pragma once

#include "EngineSnapshot.h"

#include <cstdint>

struct SynthEngine;

// A list of up to sixteen MIDI notes, in the order they were added.
struct NoteList
{
    static constexpr int kCapacity = 16;

    int notes[kCapacity] {};
    int count = 0;

    bool contains (int note) const;
    void remove (int note);          // every copy, order kept
    bool append (int note);          // false when the list is full
    void clear() { count = 0; }
};

// The step sequencer and arpeggiator between the processor's key handling and the
// engine. It plays the pattern by starting and releasing engine notes on the exact
// samples where steps begin and gates end.
struct StepSequencer
{
    static constexpr uint32_t kRandomSeed = 0x2545f491u;
    static constexpr double kNoGate = 1e300;
    static constexpr int kNumRates = 6;
    static constexpr int kNumArpModes = 6;

    enum ArpMode { arpOff, arpPlayed, arpUp, arpDown, arpUpDown, arpRandom };

    double sampleRate = 48000.0;
    SequencerSettings settings;
    double beatsPerSample = 1.0 / 24000.0;
    double position = 0.0;
    double gateEnd = kNoGate;
    int64_t stepCounter = 0;
    int currentStep = -1;
    NoteList sounding;
    bool slideHold = false;
    bool running = false;
    bool hostPlaying = false;
    NoteList held;
    NoteList latched;
    uint32_t arpRandomState = kRandomSeed;
    uint64_t arpCounter = 0;
    int lastPick = -1;

    void process (SynthEngine& engine, float* left, float* right, int count);
    void playStep (SynthEngine& engine, int64_t step);
    void releaseNotes (SynthEngine& engine);
    int64_t stepAtPosition (double beats) const;
    void applySettings (SynthEngine& engine, const SequencerSettings& next);

    double stepLength() const;
    double stepStart (int64_t step) const;

private:
    int pickNotes (const NoteList& source, int mode, int* out);
    void handOver (SynthEngine& engine, const int* notes, int count);
};

#pragma once

#include "EngineRandom.h"
#include "EngineSnapshot.h"
#include "SynthEngine.h"

#include <algorithm>
#include <cstdint>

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
// samples where steps begin and gates end, after the MIDI events of those samples.
struct StepSequencer
{
    static constexpr double kNoGate = 1e300;
    static constexpr int kNumRates = 6;
    static constexpr int kNumArpModes = 6;

    enum ArpMode { arpOff, arpPlayed, arpUp, arpDown, arpUpDown, arpRandom };

    // Beats per sample at a tempo in beats per minute; a tempo below 1 counts as 1.
    static constexpr double beatsPerSampleAt (double tempo, double rate) { return std::max (tempo, 1.0) / 60.0 / rate; }

    // Until prepared and told a tempo: the engine's placeholder rate at the default tempo.
    double sampleRate = SynthEngine::kUnpreparedRate;
    SequencerSettings settings;
    double beatsPerSample = beatsPerSampleAt (EngineSnapshot {}.tempo, SynthEngine::kUnpreparedRate);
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
    // Keys were pressed or released at the current position and nothing has been
    // rendered since: a step starting within half a sample from here plays them here.
    bool keysChangedHere = false;
    uint32_t arpRandomState = engine_random::kDefaultSeed;
    uint64_t arpCounter = 0;
    int lastPick = -1;

    // Takes the rate and resets. The settings stay as they are, and so does the tempo
    // until the next block sets it.
    void prepare (double rate);
    // Back to the constructed state but for the rate, the tempo and the settings:
    // stopped, no keys, no notes sounding, at step 0, the arpeggio from its start.
    // No engine note is released: the caller resets the engine too.
    void reset();
    void setTempo (double tempo) { beatsPerSample = beatsPerSampleAt (tempo, sampleRate); }

    // Renders count samples, playing the steps and gate ends that fall on them. One
    // that falls on the sample just past them waits for the next call, which begins
    // there once that sample's events are applied (keys change a step only before it
    // plays). Keys changed where a call begins also take a step that starts within half
    // a sample after them.
    void process (SynthEngine& engine, float* left, float* right, int count);
    void playStep (SynthEngine& engine, int64_t step);
    void releaseNotes (SynthEngine& engine);
    int64_t stepAtPosition (double beats) const;
    void applySettings (SynthEngine& engine, const SequencerSettings& next);

    // Keys and transport, as the processor's MIDI walk hands them over. They change
    // only the sequencer's own state; where the sounding notes must go as well, the
    // call says so by returning true and the caller releases them with releaseNotes
    // (the order does not matter: releasing touches neither the keys nor the clock).
    //
    // A key pressed: moved to the end of the held keys (a seventeenth is dropped),
    // and of the latched keys while latch is on. The first key restarts the
    // arpeggio, and starts a free-running sequencer from step 1.
    void keyDown (int note);
    // A key released. True when no key is held or latched any more: a free-running
    // sequencer has stopped.
    bool keyUp (int note);
    // Held and latched keys forgotten, stopped.
    void stop();
    // A playing host at ppq: the sequencer runs at the host's position. True when
    // the host has just started or has jumped by more than four samples' worth of
    // beats (at least 0.01): the arpeggio then restarts and the step counter is found
    // again from ppq, a step within half a sample before it counting as at it.
    // Smaller drifts move the position and keep the notes sounding.
    bool followHost (double ppq);
    // A host not playing. True when it was playing until now: the sequencer has
    // stopped as stop() stops it.
    bool hostStopped();

    // The step the face lights: the current step while the sequencer is on and
    // running, else -1.
    int shownStep() const { return running && settings.on ? currentStep : -1; }

    double stepLength() const;
    double stepStart (int64_t step) const;

private:
    double halfSample() const { return beatsPerSample * 0.5; }
    void restartArpeggio();
    int pickNotes (const NoteList& source, int mode, int* out);
};

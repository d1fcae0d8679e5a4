#pragma once

#include "EngineRandom.h"

#include <cstdint>

struct KnobSpec;

// The four modulator modules of the Mod 1..3 slots, evaluated once per control block
// per voice. Knobs arrive normalised 0..1 (the voice's smoothed and routed knobs) and
// are mapped through each module's catalogue entry.

// The free-running LFO phase of one modulator slot.
struct SharedLfo
{
    double phase = 0.0;
    float cachedRate = -1.0f;
    float cachedSync = -1.0f;
    double cachedTempo = -1.0;
    double frequency = 0.0;
};

// The free-running random steps of one modulator slot, common to every voice.
struct SharedRandom
{
    uint32_t state = engine_random::kDefaultSeed;
    double phase = 0.0;
    double previous = 0.0;
    double target = 0.0;
    float cachedRate = -1.0f;
    float cachedSync = -1.0f;
    double cachedTempo = -1.0;
    double frequency = 0.0;
    double value = 0.0;
};

// What the per-voice modulators and the engine's free-running parts share.
namespace modulators
{
    // The rate in hertz a Rate and Sync knob pair asks for at a tempo: tempo / 60 /
    // the synced length in beats when Sync is on, else the Rate knob in hertz.
    double syncedRate (const KnobSpec& rateSpec, float rate, const KnobSpec& syncSpec, float sync, double tempo);

    // The rate of a Rate and Sync knob pair, cached in the record that holds it: it is
    // recomputed only when a knob or the tempo changed, and the exact comparisons make a
    // NaN count as a change. rateHz is the record's field the rate is kept in.
    template <typename Cache>
    double cachedRate (Cache& cache, double& rateHz, const KnobSpec& rateSpec, float rate,
                       const KnobSpec& syncSpec, float sync, double tempo)
    {
        if (! (rate == cache.cachedRate && sync == cache.cachedSync && tempo == cache.cachedTempo))
        {
            rateHz = syncedRate (rateSpec, rate, syncSpec, sync, tempo);
            cache.cachedRate = rate;
            cache.cachedSync = sync;
            cache.cachedTempo = tempo;
        }

        return rateHz;
    }

    // DICEMOLD's raised-cosine glide from previous to target over the first smooth
    // share of each period (smooth is the normalised Smooth knob).
    double glideValue (double previous, double target, double smooth, double phase);

    // The glide at the very end of a period, where the next period's glide starts.
    double glideEndValue (double previous, double target, double smooth);
}

// TICKLEBACK: a low-frequency oscillator, per voice in Note mode or following the
// slot's free-running phase in Free mode.
struct TicklebackLfo
{
    double phase = 0.0;
    double randomValue = 0.0;
    double elapsed = 0.0;       // seconds since the note start
    float cachedRate = -1.0f;
    float cachedSync = -1.0f;
    double cachedTempo = -1.0;
    double rate = 0.0;

    double next (const float* knobs, double sampleRate, double tempo, int n, uint32_t& generator, const SharedLfo* shared);
    void restart (const float* knobs, uint32_t& generator);

    // Whether the Retrig knob asks for the slot's shared phase.
    static bool isFreeRunning (const float* knobs);
};

// EIDERSAG: an attack, decay, sustain, release envelope with a curve.
struct EidersagEnvelope
{
    enum Stage { off, attack, decay, sustain, release };

    int stage = off;
    double value = 0.0;
    double stageStart = 0.0;
    double elapsed = 0.0;       // samples in the stage
    double progress = 0.0;

    double next (const float* knobs, double sampleRate, int n, bool gate);
    double stageCurve (int stageKnob, const float* knobs, double sampleRate, int n, double curve);

    // A note start enters the attack from wherever the envelope stands.
    void startNote();

    // A slot reset silences it.
    void clear() { *this = EidersagEnvelope {}; }
};

// DICEMOLD: random steps, smoothed by a raised-cosine glide.
struct DicemoldRandom
{
    uint32_t state = engine_random::kDefaultSeed;
    double phase = 0.0;
    double previous = 0.0;
    double target = 0.0;
    float cachedRate = -1.0f;
    float cachedSync = -1.0f;
    double cachedTempo = -1.0;
    double frequency = 0.0;

    double rate (const float* knobs, double tempo);
    double advance (double rateHz, double smooth, double sampleRate, int n);
    static double valueAt (double previous, double target, double smooth, double phase);

    // The Smooth knob, normalised: the share of each period the glide takes.
    static double smoothShare (const float* knobs);

    // The voice's share of the slot's shared value and its own, by the Spread knob.
    static double mix (const float* knobs, double sharedValue, double ownValue);

    // A note start (and a slot reset) seeds the generator and draws the first two values.
    void startNote (uint32_t seed);
};

// STOOPHOP: four stepped values in time with the tempo.
struct StoophopSteps
{
    double position = 0.0; // beats since the note start

    double next (const float* knobs, double sampleRate, double tempo, int n);
    void restart() { position = 0.0; }
};

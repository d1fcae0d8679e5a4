#pragma once

// The flat per-block copies of every engine and sequencer parameter. They hold no
// pointers, live on the audio thread's stack and are copied by value.

struct Route
{
    int source = 0;       // 0 None .. 9 Random
    int destination = 0;  // 0 none, 1..96 slot knob (slot * 8 + knob + 1), 97 Pitch, 98 Volume
    float depth = 0.0f;   // -1..1
};

constexpr int kNumSlots = 12;
constexpr int kKnobsPerSlot = 8;
constexpr int kNumKnobs = kNumSlots * kKnobsPerSlot;
constexpr int kNumRoutes = 16;
constexpr int kNumSteps = 16;
constexpr int kNumVoices = 16;

// Slot indices of the rack, in slot order.
constexpr int kFirstSourceSlot = 0;
constexpr int kShaperSlot = 3;
constexpr int kFirstFilterSlot = 4;
constexpr int kFirstModSlot = 6;
constexpr int kFirstEffectSlot = 9;

// The modulation sources a route can take, as "r{n}_src" holds them; none leaves the
// route empty.
struct RouteSource
{
    enum : int { none, mod1, mod2, mod3, ampEnv, velocity, key, modWheel, aftertouch, randomValue, count };
};

constexpr int kNumRouteSources = RouteSource::count;

// A route destination names a place in the rack: knob k of slot s is s * 8 + k + 1,
// after those pitch and volume; 0 is none.
constexpr int kFirstKnobDestination = 1;
constexpr int kLastKnobDestination = kNumKnobs;
constexpr int kDestinationPitch = 97;
constexpr int kDestinationVolume = 98;

constexpr int knobDestination (int slot, int knob) { return slot * kKnobsPerSlot + knob + kFirstKnobDestination; }
constexpr int destinationSlot (int destination) { return (destination - kFirstKnobDestination) / kKnobsPerSlot; }
constexpr int destinationKnob (int destination) { return (destination - kFirstKnobDestination) % kKnobsPerSlot; }

// The bottom of the output gain's range is silence, not a very quiet level.
constexpr float kSilentOutputDb = -60.0f;

struct EngineSnapshot
{
    int slotType[kNumSlots] {};
    float knob[kNumKnobs] {};
    Route routes[kNumRoutes] {};
    float inputDb = 0.0f;
    float outputDb = 0.0f;
    int mode = 0;          // 0 Poly, 1 Mono, 2 Legato
    int voices = 8;
    float glideMs = 0.0f;
    int bendRange = 2;
    int filterRouting = 0; // 0 series, 1 parallel
    float ampAttack = 5.0f;
    float ampDecay = 300.0f;
    float ampSustain = 0.8f;
    float ampRelease = 250.0f;
    float ampVelocity = 0.5f;
    double tempo = 120.0;
};

struct SequencerStep
{
    bool on = true;
    int pitch = 0;
    bool accent = false;
    bool slide = false;
};

struct SequencerSettings
{
    bool on = false;
    int rate = 3;
    int steps = 16;
    float swing = 0.0f;
    float gate = 0.5f;
    bool latch = false;
    int arp = 0;
    SequencerStep step[kNumSteps] {};
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MoonforgeProcessor;
struct FactoryPreset;

// Offline auditions of a preset: a fresh processor at 48 kHz with a host transport at
// 120 BPM plays a phrase fit for the preset's category, and the whole output is kept
// for the measures. The preset generator auditions the presets it writes to name, tag
// and level them; the quality gate auditions the compiled-in library to check them.
// Both play the same phrases, so what the generator measured is what the gate hears.
namespace audition
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    constexpr double kTempo = 120.0;

    struct Event
    {
        double seconds;
        int note;     // -1: the transport stops
        bool on;
    };

    struct Phrase
    {
        std::vector<Event> events;
        double releaseSeconds = 0.0; // when the last key goes up
        bool transport = false;
        const char* description = "";
    };

    // The phrase that shows a preset as its category is meant to be played: held
    // chords for pads, a short line for leads and basses, a rhythm of hits for
    // percussion. A preset whose sequencer is on has its key (or chord) held with the
    // transport running; the transport stops as the keys go up, so latched patterns
    // stop too.
    Phrase phraseFor (const juce::String& category, bool sequencerOn);

    // One note (or the held key of a sequence) on its own, long enough for the sound
    // to speak, hold and, for struck sounds, die away: the envelope, the partials,
    // the velocity and the controllers are measured on it.
    Phrase probeFor (const juce::String& category, bool sequencerOn);

    // The note a probe plays, for the partials' reference pitch.
    int probeNote (const juce::String& category);

    // How the phrase is played.
    struct Performance
    {
        int velocity = 100;
        float wheel = 0.0f;      // 0..1, set before the first note
        float aftertouch = 0.0f; // channel pressure 0..1, set before the first note
        int transpose = 0;       // semitones added to every note
        bool effects = true;     // false: the three effect slots switched off
        // After the release: render this long, or with untilSilence until a 100 ms
        // stretch peaks below -70 dBFS, giving up after this long.
        double tailSeconds = 0.5;
        bool untilSilence = false;
    };

    // Runs one block; the gate wraps it to count allocations and time it.
    using BlockRunner = std::function<void (MoonforgeProcessor&, juce::AudioBuffer<float>&, juce::MidiBuffer&)>;

    struct Take
    {
        std::vector<float> left, right;
        int64_t releaseSample = 0;
        int64_t silentSample = -1; // the end of the first silent stretch after the release; -1 when none
        bool finite = true;

        int64_t length() const { return (int64_t) left.size(); }
        double secondsAfterRelease() const { return (double) (length() - releaseSample) / kRate; }
    };

    // A processor at 48 kHz holding the preset as loading it sets it up.
    std::unique_ptr<MoonforgeProcessor> loadedProcessor (const FactoryPreset& preset);
    std::unique_ptr<MoonforgeProcessor> loadedProcessor (int factoryIndex);

    // Silences a processor that has played and starts its engine and sequencer over as
    // loading left them, without building its tables again: the next take renders as
    // it would on a fresh processor, sample for sample.
    void restart (MoonforgeProcessor& processor);

    // Plays the phrase on a processor fresh from loadedProcessor or restart and keeps
    // the output.
    Take play (MoonforgeProcessor& processor, const Phrase& phrase, const Performance& performance,
               const BlockRunner& runBlock = {});

    // A parameter's value in its own units.
    float parameterValue (MoonforgeProcessor& processor, const juce::String& id);

    bool sequencerOn (MoonforgeProcessor& processor);
    // A played preset answers the keyboard's velocity: its notes come from the keys,
    // not from the sequencer or the arpeggiator, whose steps set their own velocity.
    bool isPlayed (MoonforgeProcessor& processor);
    bool routesFrom (MoonforgeProcessor& processor, int source);

    // The longest tail the rack can explain: the amp release, the cave's decay and
    // the delay's repeats, each to well below the silence threshold.
    double tailAllowance (MoonforgeProcessor& processor);
}

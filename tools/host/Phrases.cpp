/*
 * Builds note sequences in memory, with time stamps in samples. demo lays out chords and a melody
 * in beats and converts them through add, so its timing follows the sample rate and tempo;
 * heldNotes puts every note-on at time 0 and adds no note-offs.
 */
#include "Phrases.h"

namespace phrases
{
    namespace
    {
        constexpr int kChannel = 1;
        constexpr juce::uint8 kChordVelocity = 88;
        constexpr juce::uint8 kMelodyVelocity = 104;

        struct Note
        {
            int key;
            double startBeat;
            double lengthBeats;
            juce::uint8 velocity;
        };

        void add (juce::MidiMessageSequence& sequence, const Note& note, double samplesPerBeat)
        {
            // Both ends are rounded from their own beat position, so errors do not add up and a
            // note that ends on the beat where the next one starts gets the same sample.
            sequence.addEvent (juce::MidiMessage::noteOn (kChannel, note.key, note.velocity),
                               std::round (note.startBeat * samplesPerBeat));
            sequence.addEvent (juce::MidiMessage::noteOff (kChannel, note.key),
                               std::round ((note.startBeat + note.lengthBeats) * samplesPerBeat));
        }
    }

    juce::MidiMessageSequence demo (double sampleRate, double tempo)
    {
        // C minor, A flat, E flat, B flat: two beats each, a little short of legato.
        const int chords[][3] { { 48, 51, 55 }, { 44, 48, 51 }, { 51, 55, 58 }, { 46, 50, 53 } };
        // The melody stays at key 70 and above and the chords at 58 and below, so on their shared
        // channel no note-off of one can end a note of the other.
        const Note melody[] {
            { 72, 0.0, 0.5, kMelodyVelocity }, { 75, 0.5, 0.5, kMelodyVelocity }, { 79, 1.0, 1.0, kMelodyVelocity },
            { 77, 2.0, 0.5, kMelodyVelocity }, { 75, 2.5, 0.5, kMelodyVelocity }, { 72, 3.0, 1.0, kMelodyVelocity },
            { 70, 4.0, 0.5, kMelodyVelocity }, { 74, 4.5, 0.5, kMelodyVelocity }, { 75, 5.0, 1.0, kMelodyVelocity },
            { 74, 6.0, 0.5, kMelodyVelocity }, { 70, 6.5, 0.5, kMelodyVelocity }, { 72, 7.0, 1.0, kMelodyVelocity },
        };
        constexpr double kChordBeats = 2.0;
        // Neighbouring chords share keys (48 and 51 in the first two), which must be released
        // before they are struck again. At 24000 samples per beat a chord ends at 45600 and the
        // next starts at 48000.
        constexpr double kChordLengthBeats = 1.9;

        // For example 48000 * 60 / 120 = 24000.
        const auto samplesPerBeat = sampleRate * 60.0 / tempo;
        juce::MidiMessageSequence sequence;

        for (int chord = 0; chord < 4; ++chord)
            for (const auto key : chords[chord])
                add (sequence, { key, chord * kChordBeats, kChordLengthBeats, kChordVelocity }, samplesPerBeat);

        for (const auto& note : melody)
            add (sequence, note, samplesPerBeat);

        sequence.sort();
        // Pairing looks forward from each note-on for its note-off, so it needs the events in time
        // order.
        sequence.updateMatchedPairs();
        return sequence;
    }

    juce::MidiMessageSequence heldNotes (int count)
    {
        // Whole tones upwards from C2 keep the notes apart across the keyboard.
        constexpr int kLowestKey = 36;
        constexpr int kSpacing = 2;
        constexpr juce::uint8 kVelocity = 100;

        juce::MidiMessageSequence sequence;

        // The keys run 36, 38 and so on up to 126 for i = 45; from i = 46 on they stay at 127, the
        // highest MIDI key. A count of 0 gives an empty sequence.
        for (int i = 0; i < count; ++i)
            sequence.addEvent (juce::MidiMessage::noteOn (kChannel, juce::jmin (127, kLowestKey + i * kSpacing), kVelocity), 0.0);

        return sequence;
    }
}

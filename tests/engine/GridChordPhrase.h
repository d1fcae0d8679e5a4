#pragma once

// A phrase whose chords change exactly on the sequencer's 1/16 grid, the sound it is
// played with, and a listener that says what each step sounded like. The processor,
// the built plug-ins and the headless host all play it the same way: every step must
// sound, with the chord whose keys are down on the step's own sample.

#include "EngineTestSupport.h"
#include "ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gridphrase
{
    constexpr double kRate = 48000.0;
    constexpr double kTempo = 120.0;
    constexpr int kStepSamples = 6000;     // a 1/16 at 120 BPM and 48 kHz
    constexpr int kStepsPerChord = 4;
    constexpr int kNumChords = 4;          // A, B, A, B
    constexpr int kNumSteps = kStepsPerChord * kNumChords;
    constexpr int kChordSamples = kStepsPerChord * kStepSamples;
    constexpr int kLength = kNumSteps * kStepSamples;
    constexpr int kEarlyRelease = 480;     // 10 ms: "a little before" the change
    constexpr int kListenSamples = 4800;   // a step's first 100 ms
    // The last part of a step, after its gate (half the step) and the release: the
    // silence that shows the sequencer, not the held keys, is playing.
    constexpr int kGapStart = 3600, kGapEnd = 5900;

    // Two triads a whole tone apart in every note, so a step's spectrum tells them apart.
    constexpr int kChords[2][3] { { 60, 64, 68 }, { 62, 66, 70 } };

    // The phrase's chords alternate, A, B, A, B.
    inline const auto& keysOf (int chord) { return kChords[chord % 2]; }
    inline int chordOfStep (int step) { return (step / kStepsPerChord) % 2; }

    // How each chord takes over from the one before: both kinds a player makes, the old
    // chord let go a little before the change, or legato, the new keys pressed and then
    // the old ones released on the change's own sample.
    enum class Change { first, releasedEarly, legato };
    constexpr Change kChanges[kNumChords] { Change::first, Change::releasedEarly, Change::legato, Change::releasedEarly };

    using enginetest::Event;   // samples from the first chord's note-ons

    // The phrase in time order; the events of one sample in the order they are played.
    inline std::vector<Event> events()
    {
        std::vector<Event> list;

        auto press = [&] (int chord, int sample)
        {
            for (const int key : keysOf (chord))
                list.push_back ({ sample, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) });
        };

        auto release = [&] (int chord, int sample)
        {
            for (const int key : keysOf (chord))
                list.push_back ({ sample, juce::MidiMessage::noteOff (1, key) });
        };

        for (int chord = 0; chord < kNumChords; ++chord)
        {
            const int start = chord * kChordSamples;
            press (chord, start);

            if (kChanges[chord] == Change::legato)
                release (chord - 1, start);

            if (chord + 1 == kNumChords)
                release (chord, kLength);
            else if (kChanges[chord + 1] == Change::releasedEarly)
                release (chord, start + kChordSamples - kEarlyRelease);
        }

        return list;
    }

    // One clean source (a GRUBWELL triangle), no filter or effect to smear one step
    // into the next, a quick release, and the sequencer on at its defaults: 1/16 steps,
    // gate 0.5, every step on.
    inline void configure (MoonforgeProcessor& processor)
    {
        enginetest::setUpGrubwell (processor);
        enginetest::setParameter (processor, getKnobParameterId (0, 0), 1.0f);
        enginetest::setParameter (processor, paramid::ampRelease, 5.0f);
        enginetest::setParameter (processor, paramid::seqOn, 1.0f);
    }

    struct Heard
    {
        double rms = 0.0;
        double gapRms = 0.0;
        int chord = -1;          // the chord whose notes are the stronger
        double clarity = 0.0;    // its energy over the other chord's
    };

    // Power at one frequency over a Hann-windowed stretch (Goertzel).
    inline double powerAt (const float* samples, int count, double frequency)
    {
        const double coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * frequency / kRate);
        double s1 = 0.0, s2 = 0.0;

        for (int i = 0; i < count; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (count - 1));
            const double s0 = samples[i] * window + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    }

    inline double rmsOver (const juce::AudioBuffer<float>& audio, int begin, int end)
    {
        double sum = 0.0;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = begin; i < end; ++i)
                sum += (double) audio.getSample (c, i) * audio.getSample (c, i);

        return end > begin ? std::sqrt (sum / ((end - begin) * audio.getNumChannels())) : 0.0;
    }

    // RMS over both channels and the stronger chord, in each step's first 100 ms; the
    // first step starts at firstStep in the buffer.
    inline std::vector<Heard> listen (const juce::AudioBuffer<float>& audio, int firstStep)
    {
        std::vector<Heard> heard;

        for (int step = 0; step < kNumSteps; ++step)
        {
            const int start = firstStep + step * kStepSamples;
            Heard h;

            if (start + kListenSamples > audio.getNumSamples())
            {
                heard.push_back (h);
                continue;
            }

            h.rms = rmsOver (audio, start, start + kListenSamples);
            h.gapRms = rmsOver (audio, start + kGapStart, std::min (start + kGapEnd, audio.getNumSamples()));

            double energy[2] {};
            for (int chord = 0; chord < 2; ++chord)
                for (const int key : kChords[chord])
                    energy[chord] += powerAt (audio.getReadPointer (0, start), kListenSamples,
                                              juce::MidiMessage::getMidiNoteInHertz (key));

            h.chord = energy[1] > energy[0] ? 1 : 0;
            h.clarity = energy[h.chord] / std::max (energy[1 - h.chord], 1e-30);
            heard.push_back (h);
        }

        return heard;
    }

    // Every step sounds (its RMS at least half the loudest step's), sounds its own chord
    // clearly (ten times the other chord's energy at the chords' notes), and falls
    // silent after its gate (under a hundredth of the loudest step's RMS).
    inline void expectEveryStepPlaysItsChord (const std::vector<Heard>& heard)
    {
        double loudest = 0.0;
        for (const auto& h : heard)
            loudest = std::max (loudest, h.rms);

        EXPECT_GT (loudest, 0.01);

        for (int step = 0; step < (int) heard.size(); ++step)
        {
            const auto& h = heard[(size_t) step];
            EXPECT_GE (h.rms, 0.5 * loudest) << "step " << step << " is silent";
            EXPECT_EQ (h.chord, chordOfStep (step)) << "step " << step << " plays the other chord";
            EXPECT_GE (h.clarity, 10.0) << "step " << step;
            EXPECT_LE (h.gapRms, 0.01 * loudest) << "step " << step << " sounds past its gate";
        }
    }
}

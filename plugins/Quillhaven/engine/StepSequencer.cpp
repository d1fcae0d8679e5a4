#include "StepSequencer.h"

#include "SynthEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Step length in beats for each "seq_rate" choice: 1/4, 1/8, 1/8T, 1/16, 1/16T, 1/32.
    constexpr double kStepBeats[StepSequencer::kNumRates] { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };

    // Positions within this of a step start count as on it, so rounding in the
    // beat arithmetic never skips or doubles a step.
    constexpr double kBeatEpsilon = 1e-9;
    constexpr double kSampleEpsilon = 1e-6;

    constexpr float kAccentVelocity = 1.0f;
    constexpr float kPlainVelocity = 0.7f;
    constexpr double kSlideGlideMs = 60.0;
    constexpr float kMinimumGate = 0.05f;

    // A host position further than this from the sequencer's is a jump, not drift:
    // four samples' worth of beats, and never under a hundredth of a beat.
    constexpr double kJumpSamples = 4.0;
    constexpr double kMinimumJumpBeats = 0.01;

    int64_t flooredMod (int64_t value, int64_t divisor)
    {
        const int64_t r = value % divisor;
        return r < 0 ? r + divisor : r;
    }

    bool isPolyMode (const SynthEngine& engine) { return engine.snapshot.mode == 0; }
}

bool NoteList::contains (int note) const
{
    return std::find (notes, notes + count, note) != notes + count;
}

void NoteList::remove (int note)
{
    count = (int) (std::remove (notes, notes + count, note) - notes);
}

bool NoteList::append (int note)
{
    if (count >= kCapacity)
        return false;

    notes[count++] = note;
    return true;
}

double StepSequencer::stepLength() const
{
    return kStepBeats[std::clamp (settings.rate, 0, kNumRates - 1)];
}

double StepSequencer::stepStart (int64_t step) const
{
    const double length = stepLength();
    const bool odd = flooredMod (step, 2) == 1;
    return (double) step * length + (odd ? (double) settings.swing * length / 3.0 : 0.0);
}

int64_t StepSequencer::stepAtPosition (double beats) const
{
    // A position that is not a number has no step; the processor never passes one,
    // but the step arithmetic must not be sent into an endless search either.
    if (! std::isfinite (beats))
        return 0;

    const double x = beats - kBeatEpsilon;
    auto step = (int64_t) std::floor (beats / stepLength());

    if (stepStart (step - 1) >= x)
        --step;

    // The swing offset is under a step, so at most one step forward is ever needed.
    while (stepStart (step) < x)
        ++step;

    return step;
}

void StepSequencer::prepare (double rate)
{
    sampleRate = rate;
    reset();
}

void StepSequencer::reset()
{
    position = 0.0;
    gateEnd = kNoGate;
    stepCounter = 0;
    currentStep = -1;
    sounding.clear();
    slideHold = false;
    hostPlaying = false;
    keysChangedHere = false;
    stop();
    restartArpeggio();
}

void StepSequencer::restartArpeggio()
{
    arpCounter = 0;
    arpRandomState = engine_random::kDefaultSeed;
    lastPick = -1;
}

void StepSequencer::keyDown (int note)
{
    keysChangedHere = true;
    const int old = held.count;
    held.remove (note);
    held.append (note); // a seventeenth key is dropped

    if (settings.latch)
    {
        if (old == 0)
            latched.clear();

        latched.remove (note);
        latched.append (note);
    }
    else
    {
        latched.clear();
    }

    if (old == 0)
    {
        restartArpeggio();

        // The free-running sequencer starts from step 1 with the first key.
        if (! hostPlaying && ! running)
        {
            position = 0.0;
            stepCounter = 0;
            running = true;
        }
    }
}

bool StepSequencer::keyUp (int note)
{
    keysChangedHere = true;
    held.remove (note);

    if (held.count > 0 || latched.count > 0)
        return false;

    if (! hostPlaying)
        running = false;

    return true;
}

void StepSequencer::stop()
{
    held.clear();
    latched.clear();
    running = false;
}

bool StepSequencer::followHost (double ppq)
{
    const double threshold = std::max (kJumpSamples * beatsPerSample, kMinimumJumpBeats);
    const bool jumped = ! hostPlaying || ! (std::abs (ppq - position) <= threshold);

    if (jumped)
    {
        restartArpeggio();
        // A step that starts within half a sample before the host's position starts on
        // this block's first sample, so a step on the song's first sample is not lost
        // to a position a hair past it.
        stepCounter = stepAtPosition (ppq - halfSample());
    }

    position = ppq;
    running = true;
    hostPlaying = true;
    return jumped;
}

bool StepSequencer::hostStopped()
{
    const bool wasPlaying = hostPlaying;

    if (wasPlaying)
        stop();

    hostPlaying = false;
    return wasPlaying;
}

void StepSequencer::process (SynthEngine& engine, float* left, float* right, int count)
{
    int done = 0;

    auto render = [&] (int n)
    {
        engine.render (left + done, right != nullptr ? right + done : nullptr, n);
        done += n;
        position += (double) n * beatsPerSample;
        keysChangedHere = false;
    };

    // The wait rounds up to the first sample at or after a step start or gate end; once
    // there, it counts as due within half a sample, so rounding in the beat arithmetic
    // never moves it by one.
    const double half = halfSample() + kBeatEpsilon;

    while (done < count && settings.on && running)
    {
        const int remaining = count - done;
        const double next = std::min (gateEnd, stepStart (stepCounter));
        double wait = std::ceil ((next - position) / beatsPerSample - kSampleEpsilon);

        // Keys pressed or released on this very sample come before a step that starts
        // within half a sample of it, so the step plays them here; the host's position
        // then cannot put such a step on either side of the keys.
        if (keysChangedHere && position + half >= stepStart (stepCounter))
            wait = 0.0;

        // What falls on the sample just past this piece waits for the next call: the
        // events of that sample are applied first. Compared in double: an event far
        // away must not overflow an int.
        if (! (wait < (double) remaining))
        {
            render (remaining);
            break;
        }

        const int m = (int) wait;

        if (m > 0)
            render (m);

        bool released = false;

        if (gateEnd <= position + half)
        {
            releaseNotes (engine);
            released = true;
        }

        if (position + half >= stepStart (stepCounter))
        {
            playStep (engine, stepCounter);
            ++stepCounter;
            continue;
        }

        // Always make progress, whatever the arithmetic above concluded.
        if (! released && m <= 0 && done < count)
            render (1);
    }

    if (done < count)
    {
        engine.render (left + done, right != nullptr ? right + done : nullptr, count - done);
        keysChangedHere = false;
    }
}

int StepSequencer::pickNotes (const NoteList& source, int mode, int* out)
{
    const int count = source.count;

    if (settings.arp == arpOff)
    {
        if (mode == 0)
        {
            std::copy (source.notes, source.notes + count, out);
            return count;
        }

        // Mono and Legato play one note: the newest held key, else the newest latched.
        out[0] = held.count > 0 ? held.notes[held.count - 1] : source.notes[count - 1];
        return 1;
    }

    int sorted[NoteList::kCapacity];
    std::copy (source.notes, source.notes + count, sorted);
    std::sort (sorted, sorted + count);

    const uint64_t c = arpCounter;
    const auto n = (uint64_t) count;

    switch (settings.arp)
    {
        case arpPlayed:
            out[0] = source.notes[c % n];
            ++arpCounter;
            break;

        case arpUp:
            out[0] = sorted[c % n];
            ++arpCounter;
            break;

        case arpDown:
            out[0] = sorted[count - 1 - (int) (c % n)];
            ++arpCounter;
            break;

        case arpUpDown:
        {
            int index = 0;

            if (count > 1)
            {
                const auto t = (int) (c % (2 * n - 2));
                index = t < count ? t : 2 * count - 2 - t;
            }

            out[0] = sorted[index];
            ++arpCounter;
            break;
        }

        case arpRandom:
        default:
        {
            const uint32_t value = engine_random::step (arpRandomState);
            int index = 0;

            if (count >= 2)
            {
                if (lastPick >= 0 && lastPick < count)
                {
                    // Never the same index twice in a row.
                    index = (int) (value % (uint32_t) (count - 1));
                    if (index >= lastPick)
                        ++index;
                }
                else
                {
                    index = (int) (value % (uint32_t) count);
                }
            }

            lastPick = index;
            out[0] = sorted[index];
            ++arpCounter;
            break;
        }
    }

    return 1;
}

void StepSequencer::playStep (SynthEngine& engine, int64_t step)
{
    currentStep = (int) flooredMod (step, std::clamp (settings.steps, 1, kNumSteps));
    const auto& record = settings.step[currentStep];
    const NoteList& source = settings.latch && latched.count > 0 ? latched : held;

    if (! record.on || source.count == 0)
    {
        releaseNotes (engine);
        return;
    }

    int notes[NoteList::kCapacity];
    const int count = pickNotes (source, engine.snapshot.mode, notes);
    const int pitch = std::clamp (record.pitch, -24, 24);

    for (int i = 0; i < count; ++i)
        notes[i] = std::clamp (notes[i] + pitch, 0, 127);

    const float velocity = record.accent ? kAccentVelocity : kPlainVelocity;

    if (sounding.count == 0)
    {
        for (int i = 0; i < count; ++i)
            engine.noteOn (notes[i], velocity);
    }
    else if (! slideHold)
    {
        for (int i = 0; i < sounding.count; ++i)
            engine.noteOff (sounding.notes[i]);

        for (int i = 0; i < count; ++i)
            engine.noteOn (notes[i], velocity);
    }
    else
    {
        const int pairs = std::min (count, sounding.count);
        int order[NoteList::kCapacity];

        for (int i = 0; i < pairs; ++i)
            order[i] = i;

        const bool descending = notes[0] >= sounding.notes[0];
        std::sort (order, order + pairs, [&] (int a, int b)
                   { return descending ? sounding.notes[a] > sounding.notes[b] : sounding.notes[a] < sounding.notes[b]; });

        for (int i = 0; i < pairs; ++i)
        {
            const int pair = order[i];
            const int from = sounding.notes[pair];
            const int to = notes[pair];
            bool slid = false;

            if (isPolyMode (engine))
            {
                for (auto& voice : engine.voices)
                    if (voice.active && voice.gate && ! voice.stealPending && voice.note == from)
                    {
                        voice.note = to;
                        voice.glideOverrideMs = kSlideGlideMs;
                        voice.stamp = ++engine.noteStamp;
                        engine.lastNote = to;
                        slid = true;
                        break;
                    }
            }
            else
            {
                auto& voice = engine.voices[0];

                if (voice.active && voice.gate && voice.note == from)
                {
                    voice.note = to;
                    voice.glideOverrideMs = kSlideGlideMs;
                    voice.stamp = ++engine.noteStamp;
                    engine.lastNote = to;

                    auto* stackEnd = std::remove (engine.monoStack, engine.monoStack + engine.monoCount, from);
                    engine.monoCount = (int) (stackEnd - engine.monoStack);
                    if (engine.monoCount < kNumVoices)
                        engine.monoStack[engine.monoCount++] = to;

                    slid = true;
                }
            }

            if (! slid)
                engine.noteOn (to, velocity);
        }

        for (int i = pairs; i < sounding.count; ++i)
            engine.noteOff (sounding.notes[i]);

        for (int i = pairs; i < count; ++i)
            engine.noteOn (notes[i], velocity);
    }

    sounding.clear();
    for (int i = 0; i < count; ++i)
        sounding.append (notes[i]);

    slideHold = record.slide;
    gateEnd = record.slide ? kNoGate
                           : stepStart (step) + stepLength() * (double) std::clamp (settings.gate, kMinimumGate, 1.0f);
}

void StepSequencer::releaseNotes (SynthEngine& engine)
{
    for (int i = 0; i < sounding.count; ++i)
        engine.noteOff (sounding.notes[i]);

    sounding.clear();
    slideHold = false;
    gateEnd = kNoGate;
}

void StepSequencer::applySettings (SynthEngine& engine, const SequencerSettings& next)
{
    if (next.on != settings.on)
    {
        if (next.on)
            engine.releaseAllVoices();

        releaseNotes (engine);
        stop();
    }

    // A NaN on either side counts as a change.
    const bool retimed = next.rate != settings.rate || ! (next.swing == settings.swing);

    if (! next.latch && settings.latch)
    {
        latched.clear();

        if (held.count == 0)
        {
            releaseNotes (engine);
            running = hostPlaying;
        }
    }

    settings = next;
    settings.steps = std::clamp (settings.steps, 1, kNumSteps);
    settings.rate = std::clamp (settings.rate, 0, kNumRates - 1);
    settings.arp = std::clamp (settings.arp, 0, kNumArpModes - 1);

    if (retimed)
        stepCounter = stepAtPosition (position);
}

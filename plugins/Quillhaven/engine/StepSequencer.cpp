#include "StepSequencer.h"

#include "SynthEngine.h"

#include <algorithm>
#include <cmath>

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

void StepSequencer::renderEngine (SynthEngine& engine, float* left, float* right, int count)
{
    int done = 0;

    while (done < count)
    {
        if (engine.controlCounter >= SynthEngine::kControlBlock)
        {
            engine.controlBlock();
            engine.controlCounter = 0;
        }

        const int run = std::min (SynthEngine::kControlBlock - engine.controlCounter, count - done);
        engine.renderRun (left + done, right != nullptr ? right + done : nullptr, engine.controlCounter, run);
        engine.controlCounter += run;
        done += run;
    }
}

void StepSequencer::process (SynthEngine& engine, float* left, float* right, int count)
{
    renderEngine (engine, left, right, count);
}

void StepSequencer::releaseNotes (SynthEngine& engine)
{
    for (int i = 0; i < sounding.count; ++i)
        engine.noteOff (sounding.notes[i]);

    sounding.clear();
    slideHold = false;
    gateEnd = kNoGate;
}

int64_t StepSequencer::stepAtPosition (double beats) const
{
    static constexpr double kStepBeats[] { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    const double length = kStepBeats[std::clamp (settings.rate, 0, 5)];

    if (! std::isfinite (beats))
        return 0;

    return (int64_t) std::floor (beats / length + 1e-9);
}

void StepSequencer::applySettings (SynthEngine&, const SequencerSettings& next)
{
    settings = next;
    settings.steps = std::clamp (settings.steps, 1, kNumSteps);
    settings.rate = std::clamp (settings.rate, 0, 5);
    settings.arp = std::clamp (settings.arp, 0, 5);
}

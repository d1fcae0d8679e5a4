/*
 * Computes modulation values one control block at a time: a call moves a modulator's state on by n
 * samples, then returns its value at the new place. Knobs stay normalised until they are mapped
 * through the catalogue entries held in kSpecs, and the LFO and the random steps cache the rate
 * worked out from their Rate, Sync and tempo. A note start has to set the state first, through
 * restart() or startNote(), since phases, stages and random draws carry over from block to block.
 */
#include "Modulators.h"

#include "EngineRandom.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int kNumStoophopRates = 11;

    // EIDERSAG's Curve spans -6..6 in the exponent; below this it is a straight line.
    constexpr double kCurveScale = 6.0 / 100.0;
    constexpr double kStraightCurve = 0.001;

    // The largest double below 1: where a period's glide stands when it ends.
    const double kEndOfPeriod = std::nextafter (1.0, 0.0);

    // The four modulators' catalogue entries, looked up once when the library loads
    // (the catalogue is a constant table), never on the audio thread: every block of
    // every voice maps its knobs through them.
    const ModuleSpec* const kSpecs[] { findModule (ModuleFamily::modulator, modules::kTickleback),
                                       findModule (ModuleFamily::modulator, modules::kEidersag),
                                       findModule (ModuleFamily::modulator, modules::kDicemold),
                                       findModule (ModuleFamily::modulator, modules::kStoophop) };

    // Works only while the four module indices are consecutive and in the order of kSpecs, because
    // the index is turned straight into an array offset.
    const ModuleSpec& spec (int module) { return *kSpecs[module - modules::kTickleback]; }

    double mapped (int module, int knob, const float* knobs)
    {
        return mapKnob (spec (module).knobs[knob], (double) knobs[knob]);
    }

    // Stepped knobs come out of mapKnob already rounded, so the cast drops nothing: a five-label
    // knob at 0.6 maps to 2.4, rounds to 2 and picks the third label.
    int choiceIndex (int module, int knob, const float* knobs)
    {
        return (int) mapped (module, knob, knobs);
    }

    using modules::kTickleback, modules::kEidersag, modules::kDicemold, modules::kStoophop;
}

namespace modulators
{
    double syncedRate (const KnobSpec& rateSpec, float rate, const KnobSpec& syncSpec, float sync, double tempo)
    {
        // Entry 0 means Off and never divides. With a synced length of one beat, 120 beats per
        // minute gives 120 / 60 / 1 = 2 Hz.
        const int s = std::clamp ((int) mapKnob (syncSpec, sync), 0, kNumSyncChoices - 1);
        return s > 0 ? tempo / 60.0 / kSyncBeats[s] : mapKnob (rateSpec, rate);
    }

    double glideValue (double previous, double target, double smooth, double phase)
    {
        // Also keeps a smooth of 0 from reaching the division below.
        if (smooth <= 0.0 || phase >= smooth)
            return target;

        // From -0.5 to 0.5 with smooth 0.4, phase 0.2 is half of the glide, where the cosine is 0
        // and the value is 0; from phase 0.4 on, the target holds.
        return previous + (target - previous) * 0.5 * (1.0 - std::cos (kPi * phase / smooth));
    }

    double glideEndValue (double previous, double target, double smooth)
    {
        return glideValue (previous, target, smooth, kEndOfPeriod);
    }
}

bool TicklebackLfo::isFreeRunning (const float* knobs)
{
    // Retrig maps to 0 for Free and 1 for Note. The negated test makes anything not clearly Note
    // count as free-running.
    return ! (mapped (kTickleback, tickleback::retrig, knobs) > 0.5);
}

double TicklebackLfo::next (const float* knobs, double sampleRate, double tempo, int n, uint32_t& generator,
                            const SharedLfo* shared)
{
    const int shape = choiceIndex (kTickleback, tickleback::shape, knobs);
    const double fade = mapped (kTickleback, tickleback::fade, knobs) / 1000.0;
    double p = 0.0;

    // While the shared phase is followed, the voice's own phase stands still, but elapsed below
    // still counts, so Fade works per voice in both modes.
    if (shared != nullptr && isFreeRunning (knobs))
    {
        p = shared->phase;
    }
    else
    {
        const auto& lfo = spec (kTickleback);
        modulators::cachedRate (*this, rate, lfo.knobs[tickleback::rate], knobs[tickleback::rate],
                                lfo.knobs[tickleback::sync], knobs[tickleback::sync], tempo);
        phase += (double) n * rate / sampleRate;

        if (phase >= 1.0)
        {
            // Taking off the whole part copes with a block longer than a period: 2.2 becomes 0.2,
            // with one new random value however many periods passed.
            phase -= std::floor (phase);
            randomValue = engine_random::nextBipolar (generator);
        }

        p = phase;
    }

    elapsed += (double) n / sampleRate;
    // A fade of 0 means full gain at once and must not be divided by.
    const double fadeGain = fade > 0.0 ? std::min (elapsed / fade, 1.0) : 1.0;
    double value = 0.0;

    switch (shape)
    {
        case 0: value = std::sin (kTwoPi * p); break;
        // Starts at 0 and rises like the sine: 1 at p = 0.25, 0 at 0.5, -1 at 0.75.
        case 1: value = p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0); break;
        case 2: value = 1.0 - 2.0 * p; break;
        case 3: value = p < 0.5 ? 1.0 : -1.0; break;
        default: value = randomValue; break;
    }

    return value * fadeGain;
}

void TicklebackLfo::restart (const float* knobs, uint32_t& generator)
{
    // A Phase of 360 degrees gives exactly 1.0, which next() wraps on its first block.
    phase = mapped (kTickleback, tickleback::phase, knobs) / 360.0;
    elapsed = 0.0;
    randomValue = engine_random::nextBipolar (generator);
}

double EidersagEnvelope::stageCurve (int stageKnob, const float* knobs, double sampleRate, int n, double curve)
{
    const double length = mapped (kEidersag, stageKnob, knobs) * 0.001 * sampleRate;
    elapsed += (double) n;
    // A zero length is caught here, since elapsed is then at or past it, and the stage ends in
    // this block without a division. The length is read afresh on each block, so turning the knob
    // down can end a running stage.
    progress = elapsed >= length ? 1.0 : elapsed / length;

    // At a curve of 0 the formula below would be 0 / 0.
    if (std::abs (curve) < kStraightCurve)
        return progress;

    // Runs from 0 to exactly 1 for either sign. With the knob at 50 the curve is 3, and half way
    // through the stage the result is about 0.18, a slow start.
    return std::expm1 (curve * progress) / std::expm1 (curve);
}

double EidersagEnvelope::next (const float* knobs, double sampleRate, int n, bool gate)
{
    const double curve = mapped (kEidersag, eidersag::curve, knobs) * kCurveScale;
    const double sustainLevel = mapped (kEidersag, eidersag::sustain, knobs) / 100.0;

    // Checked before the switch so that the release already runs in this block. It starts from the
    // current value, which avoids a jump when the key is let go in mid-attack or mid-decay.
    if (! gate && (stage == attack || stage == decay || stage == sustain))
    {
        stageStart = value;
        stage = release;
        elapsed = 0.0;
        progress = 0.0;
    }

    switch (stage)
    {
        case attack:
        {
            const double x = stageCurve (eidersag::attack, knobs, sampleRate, n, curve);
            value = stageStart + x * (1.0 - stageStart);

            if (progress >= 1.0)
            {
                // Samples past the end of the attack are not carried over; the decay starts
                // counting from zero in the next block.
                stage = decay;
                stageStart = 1.0;
                elapsed = 0.0;
                progress = 0.0;
            }
            break;
        }

        case decay:
        {
            const double x = stageCurve (eidersag::decay, knobs, sampleRate, n, curve);
            value = stageStart + x * (sustainLevel - stageStart);

            if (progress >= 1.0)
            {
                stage = sustain;
                elapsed = 0.0;
                progress = 0.0;
            }
            break;
        }

        case sustain:
            // Follows the knob directly, so moving Sustain on a held note is heard from the next
            // block.
            value = sustainLevel;
            break;

        case release:
        {
            const double x = stageCurve (eidersag::release, knobs, sampleRate, n, curve);
            value = (1.0 - x) * stageStart;

            if (progress >= 1.0)
            {
                stage = off;
                value = 0.0;
            }
            break;
        }

        default:
            value = 0.0;
            break;
    }

    return value;
}

void EidersagEnvelope::startNote()
{
    stage = attack;
    stageStart = value;
    elapsed = 0.0;
    progress = 0.0;
}

double DicemoldRandom::rate (const float* knobs, double tempo)
{
    const auto& dice = spec (kDicemold);
    return modulators::cachedRate (*this, frequency, dice.knobs[dicemold::rate], knobs[dicemold::rate],
                                   dice.knobs[dicemold::sync], knobs[dicemold::sync], tempo);
}

double DicemoldRandom::valueAt (double from, double to, double smooth, double at)
{
    return modulators::glideValue (from, to, smooth, at);
}

double DicemoldRandom::advance (double rateHz, double smooth, double sampleRate, int n)
{
    phase += (double) n * rateHz / sampleRate;

    if (phase >= 1.0)
    {
        // Must come before the new target is drawn, because it needs the old one. The next glide
        // then starts where this one ended, even with Smooth at its top, where the glide fills the
        // whole period.
        previous = modulators::glideEndValue (previous, target, smooth);
        phase -= std::floor (phase);
        target = engine_random::nextBipolar (state);
    }

    return valueAt (previous, target, smooth, phase);
}

double DicemoldRandom::smoothShare (const float* knobs)
{
    return (double) knobs[dicemold::smooth];
}

double DicemoldRandom::mix (const float* knobs, double sharedValue, double ownValue)
{
    const double spread = (double) knobs[dicemold::spread];
    // With Spread at 0.25, a shared value of 0.8 and an own value of -0.4 give 0.6 - 0.1 = 0.5.
    return (1.0 - spread) * sharedValue + spread * ownValue;
}

void DicemoldRandom::startNote (uint32_t seed)
{
    state = seed;
    previous = engine_random::nextBipolar (state);
    target = engine_random::nextBipolar (state);
    phase = 0.0;
}

double StoophopSteps::next (const float* knobs, double sampleRate, double tempo, int n)
{
    const int rateIndex = std::clamp (choiceIndex (kStoophop, stoophop::rate, knobs), 0, kNumStoophopRates - 1);
    // The step table is the sync table without its Off entry.
    const double length = kSyncBeats[rateIndex + 1];

    position += tempo * (double) n / 60.0 / sampleRate;

    const double x = position / length;
    const double step = std::floor (x);
    // The remainder is taken as a double, so the step count itself is never converted to int. At
    // 5.5 beats with one-beat steps, step is 5, slot is 1 and f is 0.5.
    const int slot = (int) std::fmod (step, 4.0);
    const double current = mapped (kStoophop, stoophop::step1 + slot, knobs) / 100.0;
    const double glide = (double) knobs[stoophop::glide];
    const double f = x - step;

    // The note's first step has nothing before it to slide from, so it starts at its own value.
    if (glide > 0.0 && f < glide && step >= 1.0)
    {
        // Adding 3 modulo 4 steps back by one without going negative: slot 0 slides from slot 3.
        const double before = mapped (kStoophop, stoophop::step1 + (slot + 3) % 4, knobs) / 100.0;
        return before + (current - before) * 0.5 * (1.0 - std::cos (kPi * f / glide));
    }

    return current;
}

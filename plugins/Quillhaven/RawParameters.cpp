/*
 * Collects the parameter values that the engine and the sequencer work from. fetch() turns each
 * parameter id into a pointer to its atomic raw value once; makeEngineSnapshot() and
 * makeSequencerSettings() then copy through those pointers into plain structs, with no lookup by
 * id. Both use the pointers without testing them, so fetch() has to have run first. The small
 * helpers at the top do the reading and put a fallback in place of a non-finite value.
 */
#include "RawParameters.h"

#include "ParameterIds.h"

#include <cmath>

namespace
{
    float load (const std::atomic<float>* value, float fallback = 0.0f)
    {
        // Relaxed order gives each value whole but sets no order between parameters: two values
        // read one after the other may come from different moments.
        const float v = value->load (std::memory_order_relaxed);
        return std::isfinite (v) ? v : fallback;
    }

    // Switches are stored as floats, so 0.5 parts off from on. A NaN becomes the fallback 0 and
    // reads as off.
    bool isOn (const std::atomic<float>* value) { return load (value) > 0.5f; }
    // Rounding instead of truncating makes a stored 2.9999 read as 3.
    int rounded (const std::atomic<float>* value, int fallback = 0) { return juce::roundToInt (load (value, (float) fallback)); }
}

void RawParameters::fetch (juce::AudioProcessorValueTreeState& parameters)
{
    auto get = [&parameters] (const juce::String& id)
    {
        // getRawParameterValue() gives null for an id the layout does not have; the assertion
        // shows such an id in a debug build.
        auto* value = parameters.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };

    for (int slot = 0; slot < kNumSlots; ++slot)
        slotType[slot] = get (getTypeParameterId (slot));

    for (int slot = 0; slot < kNumSlots; ++slot)
        slotIn[slot] = get (getInParameterId (slot));

    // The knobs lie flat, slot after slot: knob k of a slot is at slot * kKnobsPerSlot + k.
    // makeEngineSnapshot() copies the array index by index, so the engine sees this same order.
    for (int slot = 0; slot < kNumSlots; ++slot)
        for (int k = 0; k < kKnobsPerSlot; ++k)
            knob[slot * kKnobsPerSlot + k] = get (getKnobParameterId (slot, k));

    for (int route = 0; route < kNumRoutes; ++route)
    {
        routeSource[route] = get (getRouteSourceParameterId (route));
        routeDestination[route] = get (getRouteDestinationParameterId (route));
        routeDepth[route] = get (getRouteDepthParameterId (route));
    }

    input = get (paramid::input);
    output = get (paramid::output);
    mode = get (paramid::mode);
    voices = get (paramid::voices);
    glide = get (paramid::glide);
    bend = get (paramid::bend);
    filterRouting = get (paramid::filterRouting);
    ampAttack = get (paramid::ampAttack);
    ampDecay = get (paramid::ampDecay);
    ampSustain = get (paramid::ampSustain);
    ampRelease = get (paramid::ampRelease);
    ampVelocity = get (paramid::ampVelocity);
    seqOn = get (paramid::seqOn);
    seqRate = get (paramid::seqRate);
    seqSteps = get (paramid::seqSteps);
    seqSwing = get (paramid::seqSwing);
    seqGate = get (paramid::seqGate);
    seqLatch = get (paramid::seqLatch);

    for (int step = 0; step < kNumSteps; ++step)
    {
        stepOn[step] = get (getStepGateParameterId (step));
        stepPitch[step] = get (getStepPitchParameterId (step));
        stepAccent[step] = get (getStepAccentParameterId (step));
        stepSlide[step] = get (getStepSlideParameterId (step));
    }

    // Last, so that isReady() turns true only once every pointer is in place.
    seqArp = get (paramid::seqArp);
}

EngineSnapshot RawParameters::makeEngineSnapshot() const
{
    EngineSnapshot snapshot;
    // A second, untouched snapshot supplies the fallbacks, so the default numbers are not repeated
    // here.
    const EngineSnapshot defaults;

    // A slot whose in switch is off is reported as type 0, whatever type is chosen: type 3 gives 3
    // with the switch on and 0 with it off.
    for (int slot = 0; slot < kNumSlots; ++slot)
        snapshot.slotType[slot] = isOn (slotIn[slot]) ? rounded (slotType[slot]) : 0;

    for (int i = 0; i < kNumKnobs; ++i)
        snapshot.knob[i] = load (knob[i]);

    for (int route = 0; route < kNumRoutes; ++route)
        snapshot.routes[route] = { rounded (routeSource[route]), rounded (routeDestination[route]), load (routeDepth[route]) };

    snapshot.inputDb = load (input, defaults.inputDb);
    snapshot.outputDb = load (output, defaults.outputDb);
    snapshot.mode = rounded (mode, defaults.mode);
    snapshot.voices = rounded (voices, defaults.voices);
    snapshot.glideMs = load (glide, defaults.glideMs);
    snapshot.bendRange = rounded (bend, defaults.bendRange);
    snapshot.filterRouting = rounded (filterRouting, defaults.filterRouting);
    snapshot.ampAttack = load (ampAttack, defaults.ampAttack);
    snapshot.ampDecay = load (ampDecay, defaults.ampDecay);
    snapshot.ampSustain = load (ampSustain, defaults.ampSustain);
    snapshot.ampRelease = load (ampRelease, defaults.ampRelease);
    snapshot.ampVelocity = load (ampVelocity, defaults.ampVelocity);
    return snapshot;
}

SequencerSettings RawParameters::makeSequencerSettings() const
{
    SequencerSettings settings;
    const SequencerSettings defaults;

    settings.on = isOn (seqOn);
    settings.rate = rounded (seqRate, defaults.rate);
    settings.steps = rounded (seqSteps, defaults.steps);
    settings.swing = load (seqSwing, defaults.swing);
    settings.gate = load (seqGate, defaults.gate);
    settings.latch = isOn (seqLatch);
    settings.arp = rounded (seqArp, defaults.arp);

    for (int step = 0; step < kNumSteps; ++step)
        settings.step[step] = { isOn (stepOn[step]), rounded (stepPitch[step]), isOn (stepAccent[step]), isOn (stepSlide[step]) };

    return settings;
}

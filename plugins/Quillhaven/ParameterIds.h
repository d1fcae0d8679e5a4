#pragma once

#include <juce_core/juce_core.h>

// Every parameter id is built here. Slots, knobs, routes and steps count from 0 in
// the arguments and from 1 in the ids ("s1_k1" is knob 0 of slot 0); the arguments
// are not limited, so a caller asking for a slot the rack does not have gets an id
// the parameter tree does not have.

juce::String getTypeParameterId (int slot);            // "s{n}_type": the slot's module
juce::String getInParameterId (int slot);              // "s{n}_in": the slot's In switch
juce::String getKnobParameterId (int slot, int knob);  // "s{n}_k{k}", normalised 0..1

juce::String getRouteSourceParameterId (int route);       // "r{n}_src"
juce::String getRouteDestinationParameterId (int route);  // "r{n}_dst"
juce::String getRouteDepthParameterId (int route);        // "r{n}_amt"

juce::String getStepGateParameterId (int step);    // "q{n}_on"
juce::String getStepPitchParameterId (int step);   // "q{n}_pitch"
juce::String getStepAccentParameterId (int step);  // "q{n}_acc"
juce::String getStepSlideParameterId (int step);   // "q{n}_slide"

// The key under which the state's "MEMORY" child keeps a module's knobs in a slot:
// "s{n}_t{module}".
juce::String getKnobMemoryKey (int slot, int module);

// The global parameters' ids.
namespace paramid
{
    inline constexpr const char* input = "input";
    inline constexpr const char* output = "output";
    inline constexpr const char* mode = "mode";
    inline constexpr const char* voices = "voices";
    inline constexpr const char* glide = "glide";
    inline constexpr const char* bend = "bend";
    inline constexpr const char* filterRouting = "filter_routing";
    inline constexpr const char* ampAttack = "amp_a";
    inline constexpr const char* ampDecay = "amp_d";
    inline constexpr const char* ampSustain = "amp_s";
    inline constexpr const char* ampRelease = "amp_r";
    inline constexpr const char* ampVelocity = "amp_vel";
    inline constexpr const char* seqOn = "seq_on";
    inline constexpr const char* seqRate = "seq_rate";
    inline constexpr const char* seqSteps = "seq_steps";
    inline constexpr const char* seqSwing = "seq_swing";
    inline constexpr const char* seqGate = "seq_gate";
    inline constexpr const char* seqLatch = "seq_latch";
    inline constexpr const char* seqArp = "seq_arp";
}

/*
 * Turns musical requests into the parameters, knobs and routes of one preset. A recipe fills the
 * rack first, because a value given to set goes through tidy, which looks up the module in the
 * slot and stops the program if it finds none. Knob values are clamped and rounded there, while
 * route depths are rounded separately on their way to the writer. The words for the wheel and
 * aftertouch gather in the design beside the routes they describe.
 */
#include "RecipeKit.h"

#include "Rack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
    constexpr int kHomeSlots[] = { S1, F1, M1, X1 };

    // TICKLEBACK's slowest rate: an LFO there moves a tenth of its swing in a second.
    constexpr double kCrawlHz = 0.02;

    // Semitones from the held key. A repeated entry weighs the draw: the root fills 4 of the 14
    // places here and 3 of the 14 in the major line.
    const std::vector<int> kMinorLine = { 0, 0, 12, 0, 3, 5, 7, 10, -2, -5, 0, 7, 12, 3 };
    const std::vector<int> kMajorLine = { 0, 0, 12, 4, 7, 5, 9, 2, -3, -5, 0, 7, 12, 11 };

    [[noreturn]] void fail (const std::string& what)
    {
        std::fprintf (stderr, "presetgen: %s\n", what.c_str());
        std::exit (2);
    }
}

double r0 (double v) { return std::round (v); }
double r1 (double v) { return std::round (v * 10.0) / 10.0; }
double r2 (double v) { return std::round (v * 100.0) / 100.0; }

Voice::Voice (PresetWriter& preset, Design& design, Rng& generator, const RecipeStyle& batchStyle, int presetIndex,
              int familySize, int combination)
    : p (preset), d (design), rng (generator), style (batchStyle), index (presetIndex), count (familySize), digits (combination)
{
}

// Peels one mixed-radix digit off the combination: 5 with vary (3) and then vary (2) gives 2, then
// 1, and leaves radix at 6. buildPreset surveys a family with combination 0, where each call
// returns 0, so a call made only after a nonzero answer is not counted. n must be above zero.
int Voice::vary (int n)
{
    const int digit = digits % n;
    digits /= n;
    radix *= n;
    return digit;
}

void Voice::nouns (std::initializer_list<const char*> words)
{
    for (const char* w : words)
        d.nouns.emplace_back (w);
}

void Voice::adjectives (std::initializer_list<const char*> words)
{
    for (const char* w : words)
        d.adjectives.emplace_back (w);
}

void Voice::rack (std::initializer_list<std::pair<int, const char*>> modules)
{
    // Only the home slots are blanked; another slot that the list leaves out keeps what it holds.
    for (int home : kHomeSlots)
        if (std::none_of (modules.begin(), modules.end(), [home] (const auto& m) { return m.first == home; }))
            p.put (home, "blank");
    for (const auto& [slot, key] : modules)
        p.put (slot, key);
}

int Voice::freeSlot (std::initializer_list<int> slots) const
{
    for (int slot : slots)
        if (! has (slot))
            return slot;
    return -1;
}

double Voice::tidy (int slot, int knob, double value) const
{
    const auto* module = findSlotModule (slot, p.moduleIn (slot));
    if (module == nullptr || knob >= module->knobCount)
        fail (p.getName() + ": a knob of an empty slot");
    const auto& spec = module->knobs[knob];
    const double v = std::clamp (value, spec.minimum, spec.maximum);

    // The rounding is coarser where the value is large: 440.6 Hz becomes 441, while 55.27 Hz
    // becomes 55.3.
    switch (spec.unit)
    {
        case KnobUnit::hertz:         return v >= 100.0 ? r0 (v) : r1 (v);
        case KnobUnit::time:          return v >= 10.0 ? r0 (v) : r1 (v);
        case KnobUnit::rate:
        case KnobUnit::vowelMorph:    return r2 (v);
        case KnobUnit::decibels:      return r1 (v);
        case KnobUnit::percent:
        case KnobUnit::signedPercent:
        case KnobUnit::octaves:
        case KnobUnit::cents:
        case KnobUnit::count:
        case KnobUnit::degrees:
        case KnobUnit::choice:
        case KnobUnit::semitones:     return r0 (v);
    }
    return v;
}

double Voice::round2 (double v) { return r2 (v); }
double Voice::round3 (double v) { return std::round (v * 1000.0) / 1000.0; }

void Voice::describeWheel (const std::string& what)
{
    d.wheel = d.wheel.empty() ? what : d.wheel + " and " + what;
}

void Voice::describeTouch (const std::string& what)
{
    d.aftertouch = d.aftertouch.empty() ? what : d.aftertouch + " and " + what;
}

// Times under 10 ms keep one decimal and are held to a least value, so an attack of 0 becomes 0.5;
// longer ones go to whole milliseconds, 12.4 to 12. Sustain is a fraction from 0 to 1 here, not
// the percent that envelope takes.
void Voice::amp (double attackMs, double decayMs, double sustain, double releaseMs)
{
    const auto time = [] (double ms, double least) { return ms < 10.0 ? r1 (std::max (ms, least)) : r0 (ms); };
    p.comment ("amp envelope");
    p.param ("amp_a", time (attackMs, 0.5));
    p.param ("amp_d", time (decayMs, 1.0));
    p.param ("amp_s", r2 (std::clamp (sustain, 0.0, 1.0)));
    p.param ("amp_r", time (releaseMs, 1.0));
}

void Voice::mono (double glideMs)
{
    p.param ("mode", choice::kMono);
    // A glide of 0 writes nothing and leaves the preset's glide as it stands.
    if (glideMs > 0.0)
        p.param ("glide", r0 (glideMs));
}

void Voice::legato (double glideMs)
{
    p.param ("mode", choice::kLegato);
    if (glideMs > 0.0)
        p.param ("glide", r0 (glideMs));
}

void Voice::vibrato (int modSlot, double rateHz, double depthOctaves, double fadeMs)
{
    set (modSlot, tickleback::rate, rateHz);
    if (fadeMs > 0.0)
        set (modSlot, tickleback::fade, fadeMs);
    // A slot other than M1 or M2 is taken as M3.
    pitch (modSlot == M1 ? from::mod1 : (modSlot == M2 ? from::mod2 : from::mod3), depthOctaves);
}

void Voice::crawlingLfo (int modSlot, int shape)
{
    set (modSlot, tickleback::shape, shape, tickleback::rate, kCrawlHz);
}

// The depth is the distance between the two rates in knob travel, not in hertz. It is measured
// from the rate the knob has at this moment, so set that first, for instance with crawlingLfo;
// changing it afterwards moves where the controller ends up.
void Voice::speedUp (const char* controller, int modSlot, double rateHz, const std::string& what)
{
    const auto& rate = findModule (ModuleFamily::modulator, modules::kTickleback)->knobs[tickleback::rate];
    route (controller, modSlot, tickleback::rate, unmapKnob (rate, rateHz) - unmapKnob (rate, p.knobValue (modSlot, tickleback::rate)));
    describe (controller, what);
}

void Voice::quicken (const char* controller, int modSlot, int divisions, const std::string& what)
{
    // A quarter of a division more than asked, so the depth's rounding to two places
    // cannot fall short of the step the knob rounds to.
    const auto& sync = findModule (ModuleFamily::modulator, modules::kTickleback)->knobs[tickleback::sync];
    // With a sync knob spanning 0 to 11, one division gives 1.25 / 11, rounded to 0.11, which
    // moves the knob by 1.21 and lands one step on. Steps follow the order of the list, so one
    // past 1/32 is the slower 1/4T, and one from Off is 4 bars.
    route (controller, modSlot, tickleback::sync, (divisions + 0.25) / (sync.maximum - sync.minimum));
    describe (controller, what);
}

void Voice::describe (const char* controller, const std::string& what)
{
    if (std::string (controller) == from::wheel)
        describeWheel (what);
    else
        describeTouch (what);
}

// Writes all five knobs, so a curve left out goes to 0. No route is made here: the recipe connects
// the modulator itself.
void Voice::envelope (int modSlot, double attack, double decay, double sustain, double release, double curve)
{
    set (modSlot, eidersag::attack, attack, eidersag::decay, decay, eidersag::sustain, sustain, eidersag::release, release,
         eidersag::curve, curve);
}

void Voice::chorus (int slot, double rateHz, double depth, double mix, double width)
{
    set (slot, paddlewake::rate, rateHz, paddlewake::depth, depth, paddlewake::width, width, paddlewake::mix, mix);
}

void Voice::echo (int slot, int sync, double feedback, double tone, double mix, double wobble)
{
    set (slot, dripple::sync, sync, dripple::feedback, feedback, dripple::tone, tone, dripple::wobble, wobble, dripple::mix, mix);
}

// Sets the time and leaves sync untouched, where echo does the reverse.
void Voice::echoMs (int slot, double timeMs, double feedback, double tone, double mix, double wobble)
{
    set (slot, dripple::time, timeMs, dripple::feedback, feedback, dripple::tone, tone, dripple::wobble, wobble, dripple::mix, mix);
}

void Voice::room (int slot, double size, double decayMs, double damping, double mix)
{
    set (slot, cavepudding::size, size, cavepudding::decay, decayMs, cavepudding::damping, damping, cavepudding::mix, mix);
}

void Voice::pattern (const Line& l, double gate, double swing, int rate, bool latch)
{
    p.pattern (r2 (gate), r2 (swing), l.steps, l.pitches);
    p.seq (rate, (int) l.steps.size(), latch);
}

void Voice::arpeggio (int mode, int rate, double gate, bool latch, const Line* l)
{
    p.param ("seq_arp", mode);
    // With a line, its length replaces the fixed 16 steps and the swing is 0. Without one there is
    // no pattern call, so the sequencer switch and the gate are written directly.
    if (l != nullptr)
    {
        p.pattern (r2 (gate), 0.0, l->steps, l->pitches);
        p.seq (rate, (int) l->steps.size(), latch);
        return;
    }
    p.param ("seq_on", 1);
    p.param ("seq_gate", r2 (gate));
    p.seq (rate, 16, latch);
}

Line Voice::line (int n, bool minor, double restChance, double slideChance, bool octaves)
{
    Line l;
    const auto& notes = minor ? kMinorLine : kMajorLine;
    for (int i = 0; i < n; ++i)
    {
        // Steps 0, 4, 8 and 12 of a 16-step line are strong: they never rest and, without octaves,
        // stay on the root. The rest draw is skipped on them, so reordering these tests would
        // change which random numbers the later steps get.
        const bool strong = i % 4 == 0;
        const bool rest = ! strong && rng.chance (restChance);
        const bool accent = strong ? rng.chance (0.7) : rng.chance (0.15);
        const bool slide = ! rest && rng.chance (slideChance);
        l.steps += rest ? '.' : (accent ? (slide ? 'b' : 'a') : (slide ? 's' : 'n'));
        // With octaves the fifth is drawn only after the octave misses, so its real chance is 0.7
        // * 0.15, about one step in ten.
        int pitch = 0;
        // A bass line bounces an octave up from the held key, or up a fifth: an octave
        // under a low key would fall below what speakers play.
        if (octaves)
            pitch = rng.chance (0.3) ? 12 : (rng.chance (0.15) ? 7 : 0);
        else if (i > 0 && ! strong)
            pitch = rng.pick (notes);
        // Rests get a pitch too, which keeps one pitch per step.
        l.pitches.push_back (pitch);
    }
    return l;
}

/*
 * Keeps two records of a preset in step: the command lines a recipe writes, and a model of the
 * rack those lines build. Each slot starts with its home module at default knob values; writing
 * calls then check their arguments, stop the program on a bad one, append a line and, where the
 * model holds that state, update it. Order matters: a put resets the slot's knobs, and a route
 * needs its modulator and target knob in place. Queries such as isDirty and hasMotion read the
 * model alone, and text() joins the keys and the lines once tags have been set.
 */
#include "PresetWriter.h"

#include "engine/ModuleCatalogue.h"
#include "Rack.h"
#include "presets/PresetCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // Ends the process with status 2, so code after a failed check may rely on the condition, such
    // as a non-null spec in setKnob. No partial preset is handed back to the caller.
    [[noreturn]] void fail (const std::string& preset, const std::string& what)
    {
        std::fprintf (stderr, "presetgen: %s: %s\n", preset.c_str(), what.c_str());
        std::exit (2);
    }

    // Both limits are inclusive. The default is what global() answers for a parameter the preset
    // never wrote.
    struct GlobalRange
    {
        const char* id;
        double minimum, maximum, defaultValue;
        bool integer;
    };

    // The full list of ids param() accepts; a new global needs a row here before a recipe can
    // write it.
    constexpr GlobalRange kGlobals[] = {
        { "input", -24.0, 12.0, 0.0, false },     { "output", -60.0, 6.0, 0.0, false },
        { "mode", 0.0, 2.0, 0.0, true },          { "voices", 1.0, 16.0, 8.0, true },
        { "glide", 0.0, 2000.0, 0.0, false },     { "bend", 0.0, 24.0, 2.0, true },
        { "filter_routing", 0.0, 1.0, 0.0, true }, { "amp_a", 0.5, 10000.0, 5.0, false },
        { "amp_d", 1.0, 20000.0, 300.0, false },  { "amp_s", 0.0, 1.0, 0.8, false },
        { "amp_r", 1.0, 20000.0, 250.0, false },  { "amp_vel", 0.0, 1.0, 0.5, false },
        { "seq_on", 0.0, 1.0, 0.0, true },        { "seq_rate", 0.0, 5.0, 3.0, true },
        { "seq_steps", 1.0, 16.0, 16.0, true },   { "seq_swing", 0.0, 1.0, 0.0, false },
        { "seq_gate", 0.05, 1.0, 0.5, false },    { "seq_latch", 0.0, 1.0, 0.0, true },
        { "seq_arp", 0.0, 5.0, 0.0, true },
    };

    const GlobalRange* findGlobal (const char* id)
    {
        for (const auto& g : kGlobals)
            if (std::strcmp (g.id, id) == 0)
                return &g;
        return nullptr;
    }

    // Values arrive rounded to three decimals, so a real fraction is at least 0.001 away from a
    // whole number; the tolerance absorbs only floating-point error.
    bool isIntegral (double v) { return std::abs (v - std::round (v)) < 1e-9; }

    constexpr int kFilterSlots[] { kFirstFilterSlot, kFirstFilterSlot + 1 };
    constexpr int kSourceSlots[] { kFirstSourceSlot, kFirstSourceSlot + 1, kFirstSourceSlot + 2 };

    // The catalogue's knob spec, or nullptr.
    const KnobSpec* knobSpec (int slot, int module, int knob)
    {
        // A knob's index has meaning only within its module, so the bound is that module's own
        // knob count, not kKnobsPerSlot.
        const auto* spec = findSlotModule (slot, module);
        return spec != nullptr && knob >= 0 && knob < spec->knobCount ? &spec->knobs[knob] : nullptr;
    }
}

std::string formatNumber (double value)
{
    // Prints three decimals, then drops zeros until the last one left follows the point: 30.000
    // becomes 30.0 and 0.350 becomes 0.35.
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.3f", value);
    std::string s (buffer);
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    // A tiny negative such as -0.0004 rounds to -0.000 and trims to -0.0; the sign is dropped so
    // that zero has one spelling.
    if (s == "-0.0")
        s = "0.0";
    return s;
}

//==============================================================================
Rng::Rng (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
{
    // Zero is a fixed point of the xorshift steps: the generator would return nothing but zeros
    // from then on.
    if (state == 0)
        state = 1;
}

// Every draw advances the one shared state, so adding, removing or reordering a draw changes all
// the values after it for that seed.
uint64_t Rng::next()
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // The multiplication scrambles only the returned value; the state itself stays the plain
    // xorshift sequence.
    return state * 0x2545F4914F6CDD1Dull;
}

double Rng::uniform (double lo, double hi)
{
    // The top 53 bits fill a double's precision exactly, and dividing by 2^53 gives a fraction
    // from 0 up to but not including 1. Hence chance (0.0) never succeeds and chance (1.0) always
    // does.
    return lo + (hi - lo) * (double) (next() >> 11) * (1.0 / 9007199254740992.0);
}

int Rng::range (int lo, int hiInclusive)
{
    // The count of values is the divisor, so hiInclusive must not lie below lo, and pick() needs a
    // list with at least one item. For range (3, 5) the remainder is 0, 1 or 2, giving 3, 4 or 5.
    return lo + (int) (next() % (uint64_t) (hiInclusive - lo + 1));
}

bool Rng::chance (double p)
{
    return uniform (0.0, 1.0) < p;
}

//==============================================================================
PresetWriter::PresetWriter (std::string n, std::string c, std::string b)
    : name (std::move (n)), category (std::move (c)), batch (std::move (b))
{
    for (int s = 0; s < kNumSlots; ++s)
    {
        // The module must be set before the knobs are read, because knobSpec looks the knobs up
        // through it. No line is written for this starting rack.
        slotModules[s] = getHomeModule (s);
        for (int k = 0; k < kKnobsPerSlot; ++k)
        {
            const auto* spec = knobSpec (s, slotModules[s], k);
            // The catalogue's default is a position in the knob's travel; mapKnob turns it into
            // the real units that setKnob compares against. Positions without a knob hold 0.
            knobs[s][k] = spec != nullptr ? mapKnob (*spec, spec->defaultValue) : 0.0;
        }
    }
}

void PresetWriter::about (std::string text) { aboutText = std::move (text); }
void PresetWriter::audition (std::string text) { auditionText = std::move (text); }
void PresetWriter::tags (std::string text) { tagText = std::move (text); }
void PresetWriter::producer (std::string a) { author = std::move (a); }
void PresetWriter::ins (std::string value) { insText = std::move (value); }

void PresetWriter::line (const std::string& text) { commands.push_back (text); }

// The remark joins the command list, so it keeps its place among the commands and also appears in
// commandText().
void PresetWriter::comment (const std::string& text) { line ("# " + text); }

void PresetWriter::put (int slot, const char* key)
{
    // A slot outside the rack and a key unknown to the slot's family both end as -1, so one check
    // covers them before slotModules is indexed.
    const int module = slot >= 0 && slot < kNumSlots ? moduleForKey (slot, key) : -1;

    if (module < 0)
        fail (name, "put " + std::to_string (slot) + " " + key + " names no module of the slot's family");

    // Set the module before its knobs: values given to this slot earlier are overwritten by the
    // new module's defaults below.
    slotModules[slot] = module;

    // A put writes the module's defaults; a blank plate leaves the knobs alone.
    if (module != 0)
        for (int k = 0; k < kKnobsPerSlot; ++k)
            if (const auto* spec = knobSpec (slot, module, k))
                knobs[slot][k] = mapKnob (*spec, spec->defaultValue);

    line ("put " + std::to_string (slot) + " " + key);
    ++counts.put;
}

void PresetWriter::expectModule (int slot, ModuleFamily family, int module) const
{
    // Module numbers are read together with a family, so the slot's family has to match as well as
    // the number. The slot's range is tested first because the later terms index by it.
    if (slot < 0 || slot >= kNumSlots || modules::familyOfSlot (slot) != family || slotModules[slot] != module)
        fail (name, "slot " + std::to_string (slot) + " does not hold " + findModule (family, module)->name
                        + ", whose knob is named");
}

void PresetWriter::setKnob (int slot, int k, double value, bool always)
{
    const auto* spec = knobSpec (slot, slotModules[slot], k);

    if (spec == nullptr)
        fail (name, "knob " + std::to_string (slot) + " " + std::to_string (k) + " has no knob in that slot");

    // The value is taken back from its written form, so checks and model see what the line says:
    // 0.12345 is written, checked and kept as 0.123.
    const double text = std::stod (formatNumber (value));

    if (text < spec->minimum - 1e-9 || text > spec->maximum + 1e-9)
        fail (name, "knob " + std::to_string (slot) + " " + std::to_string (k) + " value " + formatNumber (value) + " out of range");

    // The test runs on the rounded value: 2.0004 passes as 2.0, while 2.4 stops the generator.
    if (spec->curve == KnobCurve::stepped && ! isIntegral (text))
        fail (name, "knob " + std::to_string (slot) + " " + std::to_string (k) + " is stepped");

    // A knob already at the value asked for (the module's default after a put)
    // needs no line.
    if (text == knobs[slot][k] && ! always)
        return;

    // Storing the rounded value lets a repeated request compare equal and write nothing.
    knobs[slot][k] = text;
    line ("knob " + std::to_string (slot) + " " + std::to_string (k) + " " + formatNumber (value));
    ++counts.knob;
}

void PresetWriter::addRoute (const char* source, int destination, const std::string& token, double depth)
{
    const int sourceIndex = routeSourceForKey (source);

    // Source number 0 stands for a key that names no source, so no stored route ever carries it;
    // hasRouteFrom relies on that.
    if (sourceIndex == 0)
        fail (name, std::string ("route source ") + source);
    if (routes.size() >= (size_t) kNumRoutes)
        fail (name, "more than sixteen routes");
    if (depth < -1.0 || depth > 1.0)
        fail (name, "route depth out of range");

    // Sources 1 to 3 are the modulator slots in order, so source 2 reads slot kFirstModSlot + 1.
    // The modulator must therefore be put before it is routed.
    if (sourceIndex <= 3 && slotModules[kFirstModSlot + sourceIndex - 1] == 0)
        fail (name, std::string ("route from an empty modulator slot: ") + source);

    // Knob destinations are numbered slot by slot: knob 3 of slot 2 lies 2 * kKnobsPerSlot + 3
    // past the first, and the division and remainder recover both. Higher destinations, such as
    // pitch, skip these checks.
    if (destination <= kLastKnobDestination)
    {
        const int slot = (destination - kFirstKnobDestination) / kKnobsPerSlot;
        const int k = (destination - kFirstKnobDestination) % kKnobsPerSlot;

        if (knobSpec (slot, slotModules[slot], k) == nullptr)
            fail (name, "route to a knob that is not there: " + token);
        if (slot >= kFirstEffectSlot && sourceIndex != routeSourceForKey ("wheel") && sourceIndex != routeSourceForKey ("aftertouch"))
            fail (name, "effect knobs take only the mod wheel and aftertouch: " + token);
    }

    // The current size is the new route's number, starting at 0, so the line has to be built
    // before the route is stored.
    line ("route " + std::to_string (routes.size()) + " " + source + " " + token + " " + formatNumber (depth));
    routes.push_back ({ sourceIndex, destination, std::stod (formatNumber (depth)) });
    ++counts.route;
}

void PresetWriter::routeKnob (const char* source, int slot, int k, double depth)
{
    // The line names the target as slot and knob, "3.1" for knob 1 of slot 3, while the model
    // keeps the single destination number.
    addRoute (source, knobDestination (slot, k), std::to_string (slot) + "." + std::to_string (k), depth);
}

void PresetWriter::routePitch (const char* source, double depth)
{
    addRoute (source, kDestinationPitch, "pitch", depth);
}
void PresetWriter::routeVolume (const char* source, double depth)
{
    addRoute (source, kDestinationVolume, "volume", depth);
}

void PresetWriter::param (const char* id, double value)
{
    const auto* g = findGlobal (id);

    if (g == nullptr)
        fail (name, std::string ("param ") + id + " is not a global");

    const double text = std::stod (formatNumber (value));

    if (text < g->minimum - 1e-9 || text > g->maximum + 1e-9 || (g->integer && ! isIntegral (text)))
        fail (name, std::string ("param ") + id + " value " + formatNumber (value) + " out of range");

    // A repeat replaces the model's value but still adds a line, even for an equal value; unlike
    // setKnob, nothing is skipped here.
    for (auto& entry : globals)
        if (entry.first == id)
        {
            entry.second = text;
            line (std::string ("param ") + id + " " + formatNumber (value));
            ++counts.param;
            return;
        }

    globals.emplace_back (id, text);
    line (std::string ("param ") + id + " " + formatNumber (value));
    ++counts.param;
}

double PresetWriter::global (const char* id) const
{
    for (const auto& entry : globals)
        if (entry.first == id)
            return entry.second;

    // Reached when the preset never wrote the parameter: its default answers, or 0 for an id
    // outside the table.
    const auto* g = findGlobal (id);
    return g != nullptr ? g->defaultValue : 0.0;
}

double PresetWriter::knobTravel (int destination) const
{
    // Takes knob destinations only, not pitch or volume. The real value is run back through the
    // knob's curve, so a result of 0.75 leaves a controller 0.25 of travel upwards.
    const int slot = destinationSlot (destination), k = destinationKnob (destination);
    const auto* spec = knobSpec (slot, slotModules[slot], k);
    if (spec == nullptr)
        fail (name, "a route into a knob the slot lacks");
    return unmapKnob (*spec, knobs[slot][k]);
}

bool PresetWriter::hasRouteFrom (const char* source) const
{
    const int index = routeSourceForKey (source);
    for (const auto& r : routes)
        if (r.source == index)
            return true;
    return false;
}

// Tells a value the preset wrote, by param, pattern or seq, from a default, which global() alone
// cannot do.
bool PresetWriter::hasGlobal (const char* id) const
{
    for (const auto& entry : globals)
        if (entry.first == id)
            return true;
    return false;
}

void PresetWriter::pattern (double gate, double swing, const std::string& steps, const std::vector<int>& pitches)
{
    // The steps text holds one character per step, so its length must equal the number of pitches.
    if (steps.empty() || steps.size() > 16 || pitches.size() != steps.size())
        fail (name, "pattern needs one pitch per step, at most sixteen");
    if (gate < 0.05 || gate > 1.0 || swing < 0.0 || swing > 1.0)
        fail (name, "pattern gate or swing out of range");

    std::string text = "pattern " + formatNumber (gate) + " " + formatNumber (swing) + " " + steps;
    for (int p : pitches)
    {
        if (p < -24 || p > 24)
            fail (name, "pattern pitch out of range");
        text += " " + std::to_string (p);
    }

    line (text);
    ++counts.pattern;

    // The pattern switches the sequencer on and sets its gate and swing.
    for (const char* id : { "seq_on", "seq_gate", "seq_swing" })
    {
        const double v = std::strcmp (id, "seq_on") == 0 ? 1.0 : (std::strcmp (id, "seq_gate") == 0 ? gate : swing);
        bool found = false;
        // An existing entry is updated in place because global() returns the first match: a second
        // entry for the same id would stay hidden behind the old value.
        for (auto& entry : globals)
            if (entry.first == id)
            {
                entry.second = v;
                found = true;
            }
        if (! found)
            globals.emplace_back (id, v);
    }
}

// Records rate, length and latch but leaves seq_on alone, so sequencerOn() still needs a pattern
// or a param to turn true.
void PresetWriter::seq (int rate, int steps, bool latch)
{
    if (rate < 0 || rate > 5 || steps < 1 || steps > 16)
        fail (name, "seq rate or steps out of range");

    line ("seq " + std::to_string (rate) + " " + std::to_string (steps) + " " + (latch ? "1" : "0"));
    ++counts.seq;

    for (const auto& [id, v] : { std::pair<const char*, double> { "seq_rate", rate }, { "seq_steps", steps }, { "seq_latch", latch ? 1.0 : 0.0 } })
    {
        bool found = false;
        for (auto& entry : globals)
            if (entry.first == id)
            {
                entry.second = v;
                found = true;
            }
        if (! found)
            globals.emplace_back (id, v);
    }
}

// Steps count from 0 to 15. Only the line is written; the model keeps no steps, and the tag
// queries look at seq_on and seq_arp instead.
void PresetWriter::step (int index, bool gate, int pitch, bool accent, bool slide)
{
    if (index < 0 || index > 15 || pitch < -24 || pitch > 24)
        fail (name, "step out of range");

    line ("step " + std::to_string (index) + " " + (gate ? "1" : "0") + " " + std::to_string (pitch) + " "
          + (accent ? "1" : "0") + " " + (slide ? "1" : "0"));
    ++counts.step;
}

//==============================================================================
bool PresetWriter::isDirty() const
{
    // The same knob index means different things in different modules, so each test below checks
    // the module before it reads a knob.
    const double* shaper = knobs[kShaperSlot];
    if (slotModules[kShaperSlot] == modules::kMallardent && shaper[mallardent::drive] >= 8.0
        && shaper[mallardent::mix] >= 40.0)
        return true;
    if (slotModules[kShaperSlot] == modules::kCreasemonger && shaper[creasemonger::fold] >= 35.0
        && shaper[creasemonger::mix] >= 40.0)
        return true;
    // A filter counts on its drive alone, in either slot; the shapers above also need a mix of 40,
    // so a drive of 8 at a mix of 30 is not dirty.
    for (int slot : kFilterSlots)
    {
        if (slotModules[slot] == modules::kSlurridge && knobs[slot][slurridge::drive] >= 8.0)
            return true;
        if (slotModules[slot] == modules::kSogbottom && knobs[slot][sogbottom::drive] >= 8.0)
            return true;
    }
    // Heavy dust at a level under 30 does not count.
    for (int slot : kSourceSlots)
        if (slotModules[slot] == modules::kSootbin && knobs[slot][sootbin::dust] >= 40.0
            && knobs[slot][sootbin::level] >= 30.0)
            return true;
    return false;
}

bool PresetWriter::hasMotion() const
{
    if (sequencerOn())
        return true;
    for (const auto& r : routes)
    {
        // Only the three modulator slots count here; a route from the wheel, aftertouch or
        // velocity moves nothing by itself.
        if (r.source < 1 || r.source > 3)
            continue;
        const int module = slotModules[kFirstModSlot + r.source - 1];
        if (module == modules::kBlank || module == modules::kEidersag)
            continue;
        // The sign is ignored, and pitch has a far lower threshold: a depth of 0.01 counts as
        // motion on pitch but not on a knob.
        if (std::abs (r.depth) >= (r.destination == kDestinationPitch ? 0.003 : 0.02))
            return true;
    }
    return false;
}

std::string PresetWriter::modeTag() const
{
    const int mode = (int) std::lround (global ("mode"));
    return mode == 1 ? "MONO" : (mode == 2 ? "LEGATO" : "POLY");
}

std::string PresetWriter::sequencerTag() const
{
    // The arpeggiator is tested first because it implies a running sequencer; the other order
    // would tag every arpeggio SEQ.
    return arpOn() ? "ARP" : (sequencerOn() ? "SEQ" : "");
}

std::string PresetWriter::text() const
{
    std::string out;
    auto add = [&out] (const std::string& l) { out += l + "\r\n"; };

    add ("[" + name + "]");
    add ("category: " + category);
    // Tags are required, so tags() has to be called before this; an audition or ins value left
    // empty just omits its line.
    if (tagText.empty())
        fail (name, "no tags");
    add ("tags: " + tagText);
    add ("batch: " + batch);
    add ("about: " + (author.empty() ? aboutText : "By " + author + ": " + aboutText));
    if (! auditionText.empty())
        add ("audition: " + auditionText);
    if (! insText.empty())
        add ("ins: " + insText);
    for (const auto& c : commands)
        add (c);
    return out;
}

// Leaves out the keys, so a new name or new tags do not change the result, and ends lines with a
// bare newline, unlike text().
std::string PresetWriter::commandText() const
{
    std::string out;
    for (const auto& c : commands)
        out += c + "\n";
    return out;
}

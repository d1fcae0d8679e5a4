#pragma once

#include "engine/ModuleCatalogue.h"
#include "engine/DspConstants.h"

#include <cstdint>
#include <string>
#include <vector>

// The module a knob name belongs to: KnobOwner<grubwell::Knob> is GRUBWELL.
template <ModuleFamily F, int M>
struct ModuleOwner
{
    static constexpr ModuleFamily family = F;
    static constexpr int module = M;
};

template <typename Knob> struct KnobOwner;
template <> struct KnobOwner<grubwell::Knob> : ModuleOwner<ModuleFamily::source, modules::kGrubwell> {};
template <> struct KnobOwner<mothpane::Knob> : ModuleOwner<ModuleFamily::source, modules::kMothpane> {};
template <> struct KnobOwner<sprockle::Knob> : ModuleOwner<ModuleFamily::source, modules::kSprockle> {};
template <> struct KnobOwner<twangery::Knob> : ModuleOwner<ModuleFamily::source, modules::kTwangery> {};
template <> struct KnobOwner<sootbin::Knob> : ModuleOwner<ModuleFamily::source, modules::kSootbin> {};
template <> struct KnobOwner<mallardent::Knob> : ModuleOwner<ModuleFamily::shaper, modules::kMallardent> {};
template <> struct KnobOwner<creasemonger::Knob> : ModuleOwner<ModuleFamily::shaper, modules::kCreasemonger> {};
template <> struct KnobOwner<slurridge::Knob> : ModuleOwner<ModuleFamily::filter, modules::kSlurridge> {};
template <> struct KnobOwner<sogbottom::Knob> : ModuleOwner<ModuleFamily::filter, modules::kSogbottom> {};
template <> struct KnobOwner<gobmouth::Knob> : ModuleOwner<ModuleFamily::filter, modules::kGobmouth> {};
template <> struct KnobOwner<combwallop::Knob> : ModuleOwner<ModuleFamily::filter, modules::kCombwallop> {};
template <> struct KnobOwner<tickleback::Knob> : ModuleOwner<ModuleFamily::modulator, modules::kTickleback> {};
template <> struct KnobOwner<eidersag::Knob> : ModuleOwner<ModuleFamily::modulator, modules::kEidersag> {};
template <> struct KnobOwner<dicemold::Knob> : ModuleOwner<ModuleFamily::modulator, modules::kDicemold> {};
template <> struct KnobOwner<stoophop::Knob> : ModuleOwner<ModuleFamily::modulator, modules::kStoophop> {};
template <> struct KnobOwner<paddlewake::Knob> : ModuleOwner<ModuleFamily::effect, modules::kPaddlewake> {};
template <> struct KnobOwner<dripple::Knob> : ModuleOwner<ModuleFamily::effect, modules::kDripple> {};
template <> struct KnobOwner<cavepudding::Knob> : ModuleOwner<ModuleFamily::effect, modules::kCavepudding> {};

// Writes one factory preset as batch text while keeping a model of the rack it
// builds: the module in every slot, every knob's real value, the routes and the
// globals. Every write is checked against the module catalogue and the parameter
// ranges as it is made, so a recipe that asks for a knob the module lacks or a
// value outside its range stops the generator instead of writing a line the
// command runner would skip or clamp. Knobs are named by their module's knob enum
// (grubwell::level), and a name of a module the slot does not hold stops it too.
// Its tags are given by the generator, which reads them off the measured sound and
// the rack (modeTag, sequencerTag, isDirty).
class PresetWriter
{
public:
    PresetWriter (std::string name, std::string category, std::string batch);

    // Keys.
    void rename (std::string newName) { name = std::move (newName); }
    void about (std::string text);
    void audition (std::string text);
    void tags (std::string text);
    void producer (std::string author);
    void ins (std::string value);

    // Commands, in the order they are called.
    void comment (const std::string& text);
    void put (int slot, const char* key);
    // A knob already at the value asked for writes no line unless always is set.
    template <typename Knob>
    void knob (int slot, Knob k, double value, bool always = false) { setKnob (slot, checked (slot, k), value, always); }
    template <typename Knob>
    void route (const char* source, int slot, Knob k, double depth) { routeKnob (source, slot, checked (slot, k), depth); }
    // A bare knob index names no module.
    void knob (int slot, int k, double value, bool always = false) = delete;
    void route (const char* source, int slot, int k, double depth) = delete;
    void routePitch (const char* source, double depth);
    void routeVolume (const char* source, double depth);
    void param (const char* id, double value);
    void pattern (double gate, double swing, const std::string& steps, const std::vector<int>& pitches);
    void seq (int rate, int steps, bool latch);
    void step (int index, bool gate, int pitch, bool accent, bool slide);

    // The model.
    int moduleIn (int slot) const { return slotModules[(size_t) slot]; }
    // Real units.
    template <typename Knob>
    double knobValue (int slot, Knob k) const { return knobs[slot][checked (slot, k)]; }
    double knobValue (int slot, int k) const = delete;
    double global (const char* id) const;
    bool sequencerOn() const { return global ("seq_on") > 0.5; }
    bool arpOn() const { return sequencerOn() && global ("seq_arp") > 0.5; }
    int routeCount() const { return (int) routes.size(); }
    bool hasRouteFrom (const char* source) const;
    bool hasGlobal (const char* id) const;

    // What the rack says for the tags: the voice mode's tag, the sequencer's (ARP, SEQ
    // or nothing), and whether a shaper, a filter's drive or the dust is pushed hard.
    std::string modeTag() const;
    std::string sequencerTag() const;
    bool isDirty() const;
    // An LFO, a random wander or the four-step stair routed with a real depth, or the
    // sequencer running: something that moves the sound while a key is held.
    bool hasMotion() const;

    const std::string& getName() const { return name; }
    bool isProducer() const { return ! author.empty(); }
    const std::string& getCategory() const { return category; }
    bool hasAudition() const { return ! auditionText.empty(); }

    // The preset's section, lines ended with "\r\n".
    std::string text() const;
    // Its command lines alone, in order: what its sound depends on.
    std::string commandText() const;

    struct Counts
    {
        int knob = 0, put = 0, param = 0, route = 0, seq = 0, pattern = 0, step = 0;
    };
    const Counts& getCounts() const { return counts; }

    // A route as the model keeps it: its source's number (as "r{n}_src" holds it),
    // its destination and its depth as written.
    struct RouteModel
    {
        int source = 0;
        int destination = 0;
        double depth = 0.0;
    };
    const std::vector<RouteModel>& getRoutes() const { return routes; }
    // Where a knob stands in its travel, 0..1, by its route destination.
    double knobTravel (int destination) const;

private:

    // The knob's index, once the slot is known to hold the module the name belongs to.
    template <typename Knob>
    int checked (int slot, Knob k) const
    {
        expectModule (slot, KnobOwner<Knob>::family, KnobOwner<Knob>::module);
        return (int) k;
    }

    void expectModule (int slot, ModuleFamily family, int module) const;
    void setKnob (int slot, int knob, double value, bool always);
    void routeKnob (const char* source, int slot, int knob, double depth);
    void line (const std::string& text);
    void addRoute (const char* source, int destination, const std::string& destinationToken, double depth);

    std::string name, category, batch, aboutText, auditionText, tagText, author, insText;
    std::vector<std::string> commands;
    int slotModules[kNumSlots];
    double knobs[kNumSlots][kKnobsPerSlot];
    std::vector<RouteModel> routes;
    std::vector<std::pair<std::string, double>> globals;
    Counts counts;
};

// Numbers as the batch texts write them: at least one decimal, at most three,
// no trailing zeros past the first decimal (30.0, 0.35, -1.0, 1234.5).
std::string formatNumber (double value);

// A small deterministic generator (xorshift64*), so the library is the same on
// every machine and every run.
class Rng
{
public:
    explicit Rng (uint64_t seed);
    uint64_t next();
    double uniform (double lo, double hi);
    int range (int lo, int hiInclusive);
    bool chance (double p);
    template <typename T>
    const T& pick (const std::vector<T>& items) { return items[(size_t) range (0, (int) items.size() - 1)]; }

private:
    uint64_t state;
};

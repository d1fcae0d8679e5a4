#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes one factory preset as batch text while keeping a model of the rack it
// builds: the module in every slot, every knob's real value, the routes and the
// globals. Every write is checked against the module catalogue and the parameter
// ranges as it is made, so a recipe that asks for a knob the module lacks or a
// value outside its range stops the generator instead of writing a line the
// command runner would skip or clamp. The tags are read off the finished model.
class PresetWriter
{
public:
    PresetWriter (std::string name, std::string category, std::string batch);

    // Keys. Tags come from the model (tagsFromRack) unless given here.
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
    void knob (int slot, int knob, double value, bool always = false);
    void route (const char* source, int slot, int knob, double depth);
    void routePitch (const char* source, double depth);
    void routeVolume (const char* source, double depth);
    void param (const char* id, double value);
    void pattern (double gate, double swing, const std::string& steps, const std::vector<int>& pitches);
    void seq (int rate, int steps, bool latch);
    void step (int index, bool gate, int pitch, bool accent, bool slide);

    // The model.
    int moduleIn (int slot) const { return modules[(size_t) slot]; }
    double knobValue (int slot, int knob) const; // real units
    double global (const char* id) const;
    bool sequencerOn() const { return global ("seq_on") > 0.5; }
    bool arpOn() const { return sequencerOn() && global ("seq_arp") > 0.5; }
    int routeCount() const { return (int) routes.size(); }
    bool hasRouteFrom (const char* source) const;
    bool hasGlobal (const char* id) const;

    // The tags that tell the truth about the rack as it stands.
    std::string tagsFromRack() const;

    const std::string& getName() const { return name; }
    const std::string& getCategory() const { return category; }
    bool hasAudition() const { return ! auditionText.empty(); }

    // The preset's section, lines ended with "\r\n".
    std::string text() const;

    struct Counts
    {
        int knob = 0, put = 0, param = 0, route = 0, seq = 0, pattern = 0, step = 0;
    };
    const Counts& getCounts() const { return counts; }

private:
    struct RouteModel
    {
        int source = 0;
        int destination = 0;
        double depth = 0.0;
    };

    void line (const std::string& text);
    void addRoute (const char* source, int destination, const std::string& destinationToken, double depth);
    double filterPeakPosition (int slot) const;
    bool isDirty() const;
    bool isWet() const;
    bool isMoving() const;
    int brightness() const; // -1 dark, 0 neither, 1 bright

    std::string name, category, batch, aboutText, auditionText, tagText, author, insText;
    std::vector<std::string> commands;
    int modules[12];
    double knobs[12][8];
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

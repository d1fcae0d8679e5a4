#include "Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

// The sound design of the factory library: one recipe per category, each with a
// few variants that a synth programmer would recognise (a sub bass, an acid line,
// a detuned reese; a slow pad, a swelling string; a karplus pluck ...). Every
// recipe draws its values from the seeded generator inside ranges that keep the
// patch true to its name, so two presets of a variant are cousins, not twins.

namespace
{
    using P = PresetWriter;
    using Words = std::vector<std::string>;

    // Slots.
    constexpr int S1 = kFirstSourceSlot, S2 = S1 + 1, S3 = S1 + 2, SH = kShaperSlot, F1 = kFirstFilterSlot, F2 = F1 + 1,
                  M1 = kFirstModSlot, M2 = M1 + 1, M3 = M1 + 2, X1 = kFirstEffectSlot, X2 = X1 + 1, X3 = X1 + 2;
    constexpr int kHomeSlots[] = { S1, F1, M1, X1 };

    // Sequencer rates (choice index) and arpeggiator modes.
    constexpr int kRateQuarter = 0, kRateEighth = 1, kRateEighthTriplet = 2, kRateSixteenth = 3,
                  kRateSixteenthTriplet = 4, kRateThirtySecond = 5;
    constexpr int kArpPlayed = 1, kArpUp = 2, kArpDown = 3, kArpUpDown = 4, kArpRandom = 5;

    // Modulator sync indexes (Off, 4 bars, 2 bars, 1 bar, 1/2, 1/4, 1/8, 1/16, 1/32, 1/4T, 1/8T, 1/16T).
    constexpr int kSyncOff = 0, kSyncBar = 3, kSyncHalf = 4, kSyncQuarter = 5, kSyncEighth = 6, kSyncSixteenth = 7,
                  kSyncEighthTriplet = 10;

    // SPROCKLE ratios by index: 0.5, 1, 1.41, 1.5, 2, 2.5, 2.76, 3, 3.5, 4, 5, 6, 7, 8, 9, 11.
    constexpr int kRatioHalf = 0, kRatioOne = 1, kRatio141 = 2, kRatio15 = 3, kRatioTwo = 4, kRatio25 = 5,
                  kRatio276 = 6, kRatioThree = 7, kRatio35 = 8, kRatioFour = 9, kRatioFive = 10, kRatioSeven = 12,
                  kRatioNine = 14, kRatioEleven = 15;

    // MOTHPANE tables.
    constexpr int kTableGlass = 0, kTableThroat = 1, kTablePulse = 2, kTableSaw = 3, kTableOrgan = 4,
                  kTableHollow = 5, kTableBell = 6, kTableGrowl = 7;

    // Voice modes.
    constexpr int kPoly = 0, kMono = 1, kLegato = 2;

    double r0 (double v) { return std::round (v); }
    double r1 (double v) { return std::round (v * 10.0) / 10.0; }
    double r2 (double v) { return std::round (v * 100.0) / 100.0; }
    // Frequencies and times: whole units above 100, a tenth below.
    double hz (double v) { return v >= 100.0 ? r0 (v) : r1 (v); }

    //==========================================================================
    // The rack: the modules a preset names, and blanks for the home modules it
    // does not use.
    struct Rack
    {
        const char* keys[kNumSlots] {};
    };

    void buildRack (P& p, const Rack& rack)
    {
        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            if (rack.keys[slot] != nullptr)
                p.put (slot, rack.keys[slot]);
            else
                for (int home : kHomeSlots)
                    if (home == slot)
                        p.put (slot, "blank");
        }
    }

    //==========================================================================
    // Module settings in the knobs' own units.
    void grubwell (P& p, int slot, double shape, int octave, double level, int unison = 1, double detune = 0.0,
                   double sub = 0.0, double fine = 0.0, double width = 50.0)
    {
        p.knob (slot, grubwell::shape, r0 (shape));
        if (shape > 25.0 && shape < 75.0 && width != 50.0)
            p.knob (slot, grubwell::width, r0 (width));
        p.knob (slot, grubwell::octave, octave);
        if (fine != 0.0)
            p.knob (slot, grubwell::fine, r0 (fine));
        if (unison > 1)
        {
            p.knob (slot, grubwell::unison, unison);
            p.knob (slot, grubwell::detune, r1 (detune));
        }
        if (sub > 0.0)
            p.knob (slot, grubwell::sub, r0 (sub));
        p.knob (slot, grubwell::level, r0 (level));
    }

    void mothpane (P& p, int slot, int table, double position, int octave, double level, int warp = 0,
                   double amount = 0.0, int unison = 1, double fine = 0.0)
    {
        p.knob (slot, mothpane::table, table);
        p.knob (slot, mothpane::position, r0 (position));
        if (amount > 0.0)
        {
            p.knob (slot, mothpane::warp, warp);
            p.knob (slot, mothpane::amount, r0 (amount));
        }
        p.knob (slot, mothpane::octave, octave);
        if (fine != 0.0)
            p.knob (slot, mothpane::fine, r0 (fine));
        if (unison > 1)
            p.knob (slot, mothpane::unison, unison);
        p.knob (slot, mothpane::level, r0 (level));
    }

    void sprockle (P& p, int slot, int ratio, double index, double feedback, double decay, int octave, double level,
                   double fine = 0.0)
    {
        p.knob (slot, sprockle::ratio, ratio);
        p.knob (slot, sprockle::index, r0 (index));
        if (feedback > 0.0)
            p.knob (slot, sprockle::feedback, r0 (feedback));
        p.knob (slot, sprockle::decay, r0 (decay));
        p.knob (slot, sprockle::octave, octave);
        if (fine != 0.0)
            p.knob (slot, sprockle::fine, r0 (fine));
        p.knob (slot, sprockle::level, r0 (level));
    }

    void twangery (P& p, int slot, int excite, double damping, double brightness, double body, double decay,
                   int octave, double level)
    {
        p.knob (slot, twangery::excite, excite);
        p.knob (slot, twangery::damping, r0 (damping));
        p.knob (slot, twangery::brightness, r0 (brightness));
        p.knob (slot, twangery::body, r0 (body));
        p.knob (slot, twangery::decay, r0 (decay));
        p.knob (slot, twangery::octave, octave);
        p.knob (slot, twangery::level, r0 (level));
    }

    void sootbin (P& p, int slot, double colour, double dust, double tune, double resonance, double level)
    {
        p.knob (slot, sootbin::colour, r0 (colour));
        if (dust > 0.0)
            p.knob (slot, sootbin::dust, r0 (dust));
        if (resonance > 0.0)
        {
            p.knob (slot, sootbin::tune, r0 (tune));
            p.knob (slot, sootbin::resonance, r0 (resonance));
        }
        p.knob (slot, sootbin::level, r0 (level));
    }

    void kettle (P& p, double drive, double tone, double mix, double bias = 0.0)
    {
        p.knob (SH, mallardent::drive, r1 (drive));
        if (bias != 0.0)
            p.knob (SH, mallardent::bias, r0 (bias));
        p.knob (SH, mallardent::tone, hz (tone));
        p.knob (SH, mallardent::mix, r0 (mix));
    }

    void crease (P& p, double fold, double symmetry, double smooth, double mix)
    {
        p.knob (SH, creasemonger::fold, r0 (fold));
        p.knob (SH, creasemonger::symmetry, r0 (symmetry));
        p.knob (SH, creasemonger::smooth, r0 (smooth));
        p.knob (SH, creasemonger::mix, r0 (mix));
    }

    void slurridge (P& p, int slot, double cutoff, double resonance, int mode = 0, double key = 50.0, double drive = 0.0)
    {
        p.knob (slot, slurridge::cutoff, hz (cutoff));
        p.knob (slot, slurridge::resonance, r0 (resonance));
        if (mode != 0)
            p.knob (slot, slurridge::mode, mode);
        p.knob (slot, slurridge::key, r0 (key));
        if (drive > 0.0)
            p.knob (slot, slurridge::drive, r1 (drive));
    }

    void sogbottom (P& p, int slot, double cutoff, double resonance, double drive, double key, int slope = 1)
    {
        p.knob (slot, sogbottom::cutoff, hz (cutoff));
        p.knob (slot, sogbottom::resonance, r0 (resonance));
        p.knob (slot, sogbottom::drive, r1 (drive));
        p.knob (slot, sogbottom::key, r0 (key));
        if (slope != 1)
            p.knob (slot, sogbottom::slope, slope);
    }

    void gobmouth (P& p, int slot, double vowel, double size, double resonance, double mix)
    {
        p.knob (slot, gobmouth::vowel, r2 (vowel));
        p.knob (slot, gobmouth::size, r0 (size));
        p.knob (slot, gobmouth::resonance, r0 (resonance));
        p.knob (slot, gobmouth::mix, r0 (mix));
    }

    void combwallop (P& p, int slot, double tune, double feedback, double damping, double key, double mix)
    {
        p.knob (slot, combwallop::tune, r0 (tune));
        p.knob (slot, combwallop::feedback, r0 (feedback));
        p.knob (slot, combwallop::damping, r0 (damping));
        p.knob (slot, combwallop::key, r0 (key));
        p.knob (slot, combwallop::mix, r0 (mix));
    }

    void tickleback (P& p, int slot, int shape, double rate, int sync = kSyncOff, int retrig = 1, double fade = 0.0)
    {
        p.knob (slot, tickleback::shape, shape);
        if (sync == kSyncOff)
            p.knob (slot, tickleback::rate, r2 (rate));
        else
            p.knob (slot, tickleback::sync, sync);
        if (retrig != 1)
            p.knob (slot, tickleback::retrig, retrig);
        if (fade > 0.0)
            p.knob (slot, tickleback::fade, r0 (fade));
    }

    void eidersag (P& p, int slot, double attack, double decay, double sustain, double release, double curve = 50.0)
    {
        p.knob (slot, eidersag::attack, r0 (attack));
        p.knob (slot, eidersag::decay, r0 (decay));
        p.knob (slot, eidersag::sustain, r0 (sustain));
        p.knob (slot, eidersag::release, r0 (release));
        if (curve != 50.0)
            p.knob (slot, eidersag::curve, r0 (curve));
    }

    void dicemold (P& p, int slot, double rate, double smooth, int sync = kSyncOff, double spread = 100.0)
    {
        if (sync == kSyncOff)
            p.knob (slot, dicemold::rate, r2 (rate));
        else
            p.knob (slot, dicemold::sync, sync);
        p.knob (slot, dicemold::smooth, r0 (smooth));
        if (spread != 100.0)
            p.knob (slot, dicemold::spread, r0 (spread));
    }

    void stoophop (P& p, int slot, double a, double b, double c, double d, int rate, double glide)
    {
        p.knob (slot, stoophop::step1, r0 (a));
        p.knob (slot, stoophop::step2, r0 (b));
        p.knob (slot, stoophop::step3, r0 (c));
        p.knob (slot, stoophop::step4, r0 (d));
        p.knob (slot, stoophop::rate, rate);
        p.knob (slot, stoophop::glide, r0 (glide));
    }

    void paddlewake (P& p, int slot, double rate, double depth, double mix, double width = 80.0, double tone = 0.0)
    {
        p.knob (slot, paddlewake::rate, r2 (rate));
        p.knob (slot, paddlewake::depth, r0 (depth));
        if (width != 80.0)
            p.knob (slot, paddlewake::width, r0 (width));
        if (tone > 0.0)
            p.knob (slot, paddlewake::tone, hz (tone));
        p.knob (slot, paddlewake::mix, r0 (mix));
    }

    void dripple (P& p, int slot, int sync, double time, double feedback, double tone, double mix, double wobble = 25.0)
    {
        if (sync == kSyncOff)
            p.knob (slot, dripple::time, r0 (time));
        else
            p.knob (slot, dripple::sync, sync);
        p.knob (slot, dripple::feedback, r0 (feedback));
        p.knob (slot, dripple::tone, r0 (tone));
        if (wobble != 25.0)
            p.knob (slot, dripple::wobble, r0 (wobble));
        p.knob (slot, dripple::mix, r0 (mix));
    }

    void cavepudding (P& p, int slot, double size, double decay, double damping, double mix)
    {
        p.knob (slot, cavepudding::size, r0 (size));
        p.knob (slot, cavepudding::decay, r0 (decay));
        p.knob (slot, cavepudding::damping, r0 (damping));
        p.knob (slot, cavepudding::mix, r0 (mix));
    }

    // A route into a knob that each module the slot may hold names in its own way: the
    // name belonging to the module the slot holds is taken. When none does, the last
    // name is written and the writer stops the generator.
    template <typename Knob, typename... Others>
    void routeTo (P& p, const char* source, int slot, double depth, Knob knob, Others... others)
    {
        if constexpr (sizeof... (Others) > 0)
            if (p.moduleIn (slot) != KnobOwner<Knob>::module)
                return routeTo (p, source, slot, depth, others...);

        p.route (source, slot, knob, depth);
    }

    void amp (P& p, double a, double d, double s, double r)
    {
        p.comment ("amp envelope");
        p.param ("amp_a", a < 10.0 ? r1 (std::max (a, 0.5)) : r0 (a));
        p.param ("amp_d", d < 10.0 ? r1 (std::max (d, 1.0)) : r0 (d));
        p.param ("amp_s", r2 (s));
        p.param ("amp_r", r < 10.0 ? r1 (std::max (r, 1.0)) : r0 (r));
    }

    void voiceMode (P& p, int mode, double glide)
    {
        if (mode != kPoly)
            p.param ("mode", mode);
        if (glide > 0.0)
            p.param ("glide", r0 (glide));
    }

    //==========================================================================
    // Sequencer lines: patterns in a minor key, as a bass or lead line would move.
    const std::vector<int> kMinorLine = { 0, 0, 12, 0, 3, 5, 7, 10, -2, -5, 0, 7, 12, 3 };
    const std::vector<int> kMajorLine = { 0, 0, 12, 4, 7, 5, 9, 2, -3, -5, 0, 7, 12, 11 };

    struct Line
    {
        std::string steps;
        std::vector<int> pitches;
    };

    // A pattern of n steps: accents on strong beats, a few rests and slides.
    Line makeLine (Rng& rng, int n, bool minor, double restChance, double slideChance, bool octaveOnly = false)
    {
        Line line;
        const auto& notes = minor ? kMinorLine : kMajorLine;
        for (int i = 0; i < n; ++i)
        {
            const bool strong = i % 4 == 0;
            const bool rest = ! strong && rng.chance (restChance);
            const bool accent = strong ? rng.chance (0.7) : rng.chance (0.15);
            const bool slide = ! rest && rng.chance (slideChance);
            line.steps += rest ? '.' : (accent ? (slide ? 'b' : 'a') : (slide ? 's' : 'n'));
            int pitch = 0;
            if (octaveOnly)
                pitch = rng.chance (0.3) ? 12 : (rng.chance (0.15) ? -12 : 0);
            else if (i > 0 && ! strong)
                pitch = rng.pick (notes);
            line.pitches.push_back (pitch);
        }
        return line;
    }

    void writeLine (P& p, Rng& rng, const Line& line, double gate, double swing)
    {
        p.pattern (r2 (gate), r2 (swing), line.steps, line.pitches);
        (void) rng;
    }

    //==========================================================================
    // The finish every preset shares: the output level that sits it among its
    // neighbours and the comment that marks it.

    // Headroom for a rack: unison copies, stacked sources and resonance all add level.
    double headroom (P& p)
    {
        double db = 0.0;
        int sources = 0;
        for (int slot : { S1, S2, S3 })
        {
            const int m = p.moduleIn (slot);
            if (m == modules::kBlank)
                continue;
            ++sources;
            const double unison = m == modules::kGrubwell ? p.knobValue (slot, grubwell::unison)
                                : (m == modules::kMothpane ? p.knobValue (slot, mothpane::unison) : 1.0);
            db -= 1.5 * std::log2 (std::max (1.0, unison));
        }
        db -= 2.0 * std::max (0, sources - 1);
        if (p.moduleIn (SH) == modules::kMallardent)
            db -= p.knobValue (SH, mallardent::drive) * p.knobValue (SH, mallardent::mix) / 100.0 * 0.1;
        return db;
    }

    // The touches a programmer gives every patch before saving it: the wheel and
    // aftertouch wired to something that suits the sound, a slow random drift for
    // analogue life, a little warmth, a low cut or some space where the rack has
    // none; then the output level that sits the patch among its neighbours.
    constexpr double kMaxOutputDb = 6.0;
    constexpr double kMaxInputDb = 12.0;

    // Where each category sits in the library's loudness: short notes and
    // sparse sequences need more level to read as loud as held chords.
    double categoryLift (const std::string& category)
    {
        static const std::map<std::string, double> lifts = {
            { "Bass", 3.0 }, { "Leads", 5.0 }, { "Keys", -2.0 }, { "Plucks", 5.0 }, { "Sequences", 4.0 },
            { "Arps", 1.0 }, { "Pads", -2.0 }, { "Textures and drones", 3.0 }, { "FX", 2.0 },
            { "Percussion", 3.0 }, { "Bells and metal", 0.0 }, { "Mad", 10.0 },
        };
        const auto found = lifts.find (category);
        return found != lifts.end() ? found->second : 0.0;
    }

    void finish (P& p, Rng& rng, double level)
    {
        const std::string& category = p.getCategory();
        const bool percussive = p.global ("amp_s") < 0.05;
        const bool lowPassFirst = p.moduleIn (F1) == modules::kSlurridge || p.moduleIn (F1) == modules::kSogbottom;
        const bool roomForRoutes = p.routeCount() < 13;

        p.comment ("expression");
        if (roomForRoutes && ! p.hasRouteFrom ("wheel"))
        {
            if (lowPassFirst)
                routeTo (p, "wheel", F1, r2 (rng.uniform (0.15, 0.3)), slurridge::cutoff, sogbottom::cutoff);
            else
                p.routeVolume ("wheel", -0.3);
        }
        if (roomForRoutes && ! p.hasRouteFrom ("aftertouch"))
        {
            if (lowPassFirst)
                routeTo (p, "aftertouch", F1, r2 (rng.uniform (0.08, 0.15)), slurridge::resonance, sogbottom::resonance);
            else
                p.routeVolume ("aftertouch", 0.15);
        }
        if (roomForRoutes && ! p.hasRouteFrom ("velocity") && lowPassFirst && rng.chance (0.6))
            routeTo (p, "velocity", F1, r2 (rng.uniform (0.05, 0.15)), slurridge::cutoff, sogbottom::cutoff);
        if (roomForRoutes && lowPassFirst && rng.chance (0.1))
            routeTo (p, "random", F1, r2 (rng.uniform (0.02, 0.05)), slurridge::cutoff, sogbottom::cutoff);

        // A slow random drift on the pitch, too small to read as vibrato.
        if (p.moduleIn (M3) == modules::kBlank && ! percussive && p.routeCount() < 16 && rng.chance (0.75))
        {
            p.comment ("drift");
            p.put (M3, "dicemold");
            dicemold (p, M3, r2 (rng.uniform (0.15, 0.5)), rng.uniform (95, 100));
            p.routePitch ("mod3", r2 (rng.uniform (0.002, 0.0035) * 1000.0) / 1000.0);
        }

        // Warmth: a kettle barely simmering.
        if (p.moduleIn (SH) == modules::kBlank && category != "Percussion" && category != "Bells and metal"
            && rng.chance (0.45))
        {
            p.comment ("warmth");
            p.put (SH, "kettlebane");
            kettle (p, rng.uniform (2, 5), rng.uniform (6000, 12000), rng.uniform (25, 40));
        }

        // A low cut keeps chords and leads out of the bass's way.
        if (p.moduleIn (F2) == modules::kBlank && category != "Bass" && category != "Percussion" && rng.chance (0.5))
        {
            p.comment ("low cut");
            p.put (F2, "slurridge");
            slurridge (p, F2, rng.uniform (60, 180), 0.0, 2, 0.0);
        }

        // Some room when the rack has no cave of its own.
        bool hasCave = false;
        int freeEffect = -1;
        for (int slot : { X2, X3, X1 }) // FX 1 last: a recipe that emptied it wanted it dry
        {
            hasCave = hasCave || p.moduleIn (slot) == modules::kCavepudding;
            if (freeEffect < 0 && p.moduleIn (slot) == modules::kBlank)
                freeEffect = slot;
        }
        if (! hasCave && freeEffect >= 0 && rng.chance (0.7))
        {
            p.comment ("room");
            p.put (freeEffect, "cavepudding");
            p.knob (freeEffect, cavepudding::size, r0 (rng.uniform (15, 35)));
            p.knob (freeEffect, cavepudding::mix, r0 (rng.uniform (8, 15)));
        }

        if (! p.hasGlobal ("amp_vel") && rng.chance (0.7))
            p.param ("amp_vel", r2 (percussive ? rng.uniform (0.6, 0.9) : rng.uniform (0.3, 0.6)));
        if (! p.hasGlobal ("bend") && rng.chance (0.2))
            p.param ("bend", rng.pick (std::vector<int> { 7, 12 }));
        if (! p.hasGlobal ("voices") && p.global ("mode") < 0.5 && rng.chance (0.2))
            p.param ("voices", rng.pick (std::vector<int> { 6, 8, 12, 16 }));

        // The output stage gives at most +6 dB; the input stage makes up the rest.
        const double wanted = level + categoryLift (category) + headroom (p);
        p.comment ("level");
        if (wanted > kMaxOutputDb)
            p.param ("input", r1 (std::min (p.global ("input") + wanted - kMaxOutputDb, kMaxInputDb)));
        p.param ("output", r1 (std::clamp (wanted, -24.0, kMaxOutputDb)));
    }

    //==========================================================================
    // BASS
    void bass (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        const bool dark = style.flavour == 1;
        switch (variant)
        {
            case 0: // sub
            {
                p.rename (names.make (rng, { "Deep", "Round", "Low", "Hollow", "Velvet", "Cellar", "Buried", "Soft", "Pressure", "Heavy", "Quiet", "Basement", "Warm" },
                                      { "Sub", "Floor", "Rumble", "Weight", "Bottom", "Footing", "Undertow", "Foundation", "Trench", "Bedrock", "Ballast" }));
                const double shape = rng.pick (std::vector<double> { 50.0, 75.0, 100.0 });
                p.about ("a " + std::string (shape > 80.0 ? "triangle" : "square") + " two octaves down with a sine under it, a ladder kept low, mono with a short glide");
                p.audition ("play single notes from C1 to C2");
                Rack rack; rack.keys[S1] = "grubwell"; rack.keys[F1] = "sogbottom";
                if (big) { rack.keys[S2] = "sprockle"; rack.keys[SH] = "kettlebane"; rack.keys[X1] = "cavepudding"; }
                p.comment ("rack: one oscillator and a ladder, nothing in the way of the low end");
                buildRack (p, rack);
                grubwell (p, S1, shape, -2, 80.0, 1, 0.0, rng.uniform (40, 80), 0.0, rng.uniform (30, 45));
                if (big)
                {
                    sprockle (p, S2, kRatioOne, rng.uniform (5, 20), 0.0, 300.0, -1, 45.0);
                    kettle (p, rng.uniform (3, 7), 2500.0, 60.0);
                    cavepudding (p, X1, 15.0, 400.0, 70.0, 8.0);
                }
                sogbottom (p, F1, rng.uniform (140, 380), rng.uniform (5, 20), rng.uniform (0, 4), 30.0);
                p.route ("velocity", F1, sogbottom::cutoff, r2 (rng.uniform (0.05, 0.15)));
                voiceMode (p, kMono, r0 (rng.uniform (10, 40)));
                amp (p, rng.uniform (1, 3), rng.uniform (300, 600), rng.uniform (0.75, 1.0), rng.uniform (60, 140));
                finish (p, rng, -4.0);
                break;
            }
            case 1: // acid
            {
                p.rename (names.make (rng, { "Acid", "Rubber", "Squelch", "Sour", "Chirp", "Tweak", "Bent", "Citric", "Yelping", "Gummy", "Vinegar", "Wet" },
                                      { "Line", "Box", "Worm", "Snake", "Squelch", "Loop", "Juice", "Rubberband", "Bleep", "Eel", "Spiral" }));
                p.about ("a raw saw into a resonant ladder that the envelope snaps open, mono with slides");
                Rack rack; rack.keys[S1] = "grubwell"; rack.keys[F1] = "sogbottom"; rack.keys[M2] = "slumpworks";
                const bool driven = rng.chance (0.6) || big;
                if (driven) rack.keys[SH] = "kettlebane";
                if (big) { rack.keys[X1] = "dripple"; rack.keys[M1] = "tickleback"; }
                p.comment ("rack: saw, ladder and a snappy envelope on the cutoff");
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (0, 10), -1, 85.0);
                if (driven) kettle (p, rng.uniform (6, 16), rng.uniform (3000, 8000), 100.0, rng.uniform (0, 20));
                sogbottom (p, F1, rng.uniform (180, 420), rng.uniform (60, 82), rng.uniform (2, 8), 40.0);
                eidersag (p, M2, 0.0, rng.uniform (120, 320), 0.0, rng.uniform (80, 200), -40.0);
                p.route ("mod2", F1, sogbottom::cutoff, r2 (rng.uniform (0.35, 0.55)));
                p.route ("velocity", F1, sogbottom::resonance, r2 (rng.uniform (0.1, 0.2)));
                if (big)
                {
                    tickleback (p, M1, 1, 0.0, kSyncBar);
                    p.route ("mod1", F1, sogbottom::cutoff, 0.08);
                    dripple (p, X1, kSyncEighthTriplet, 0.0, 35.0, 45.0, 18.0);
                }
                p.route ("wheel", F1, sogbottom::resonance, 0.15);
                voiceMode (p, kMono, r0 (rng.uniform (40, 90)));
                if (rng.chance (0.45))
                {
                    const Line line = makeLine (rng, 16, true, 0.2, 0.25);
                    writeLine (p, rng, line, rng.uniform (0.4, 0.6), rng.uniform (0.0, 0.2));
                    p.seq (kRateSixteenth, 16, false);
                    p.audition ("hold a low C with the transport running");
                }
                else
                    p.audition ("play a line around C2 with some notes overlapping, for the slides");
                amp (p, 1.0, rng.uniform (300, 500), rng.uniform (0.5, 0.8), rng.uniform (40, 100));
                finish (p, rng, 0.0);
                break;
            }
            case 2: // reese
            {
                p.rename (names.make (rng, { "Reese", "Drifting", "Smeared", "Tidal", "Phased", "Moody", "Dusk", "Twin", "Broad", "Restless", "Hazy" },
                                      { "Beast", "Hull", "Growler", "Tanker", "Cable", "Engine", "Keel", "Drone Bass", "Current", "Hum", "Freighter" }));
                p.about ("two detuned saw stacks an octave down beating against each other, a slow sweep on the filter, legato");
                Rack rack; rack.keys[S1] = "grubwell"; rack.keys[S2] = "mothpane"; rack.keys[F1] = "slurridge"; rack.keys[M1] = "tickleback"; rack.keys[X1] = "wobblejar";
                if (big) { rack.keys[SH] = "kettlebane"; rack.keys[F2] = "sogbottom"; rack.keys[X2] = "cavepudding"; rack.keys[M3] = "dicemold"; }
                p.comment ("rack: two detuned saws, a low-pass and a slow swing on its cutoff");
                buildRack (p, rack);
                grubwell (p, S1, 0.0, -1, 70.0, rng.range (3, 5), rng.uniform (14, 28));
                mothpane (p, S2, kTableSaw, rng.uniform (20, 60), -1, 55.0, 0, 0.0, 2, r0 (rng.uniform (8, 16)));
                if (big)
                {
                    kettle (p, rng.uniform (4, 9), 4000.0, 70.0);
                    sogbottom (p, F2, 900.0, 20.0, 3.0, 40.0);
                    p.param ("filter_routing", 0);
                    dicemold (p, M3, 0.3, 90.0);
                    p.route ("mod3", S2, mothpane::position, 0.3);
                    cavepudding (p, X2, 30.0, 1200.0, 60.0, 12.0);
                }
                slurridge (p, F1, rng.uniform (350, 800), rng.uniform (15, 35), 0, 40.0, rng.uniform (0, 6));
                tickleback (p, M1, 0, rng.uniform (0.1, 0.35), kSyncOff, 0);
                p.route ("mod1", F1, slurridge::cutoff, r2 (rng.uniform (0.1, 0.2)));
                p.route ("ampenv", F1, slurridge::cutoff, r2 (rng.uniform (0.1, 0.2)));
                p.route ("wheel", F1, slurridge::cutoff, 0.3);
                paddlewake (p, X1, rng.uniform (0.2, 0.5), 40.0, 30.0);
                voiceMode (p, kLegato, r0 (rng.uniform (30, 80)));
                p.audition ("hold long low notes and let them overlap");
                amp (p, rng.uniform (3, 10), 600.0, 0.9, rng.uniform (120, 250));
                finish (p, rng, 3.5);
                break;
            }
            case 3: // fm
            {
                p.rename (names.make (rng, { "Knock", "Wooden", "Glassy", "Rubber", "Tight", "Slap", "Punchy", "Chunky", "Stubby", "Clicky", "Thumbed" },
                                      { "FM Bass", "Thump", "Knuckle", "Pluckbass", "Mallet Bass", "Tock", "Bump", "Bounce", "Block", "Snap" }));
                p.about ("a phase-modulated sine whose brightness dies away quickly, a clean sub beneath, mono");
                Rack rack; rack.keys[S1] = "sprockle"; rack.keys[S2] = "grubwell"; rack.keys[F1] = "slurridge";
                if (big) { rack.keys[SH] = "creasemonger"; rack.keys[M2] = "slumpworks"; rack.keys[X1] = "wobblejar"; }
                p.comment ("rack: the cog gives the knock, the saw pit only its sub");
                buildRack (p, rack);
                sprockle (p, S1, rng.pick (std::vector<int> { kRatioOne, kRatioTwo, kRatioThree }), rng.uniform (45, 75), rng.uniform (0, 30), rng.uniform (150, 500), -1, 80.0);
                grubwell (p, S2, 100.0, -2, rng.uniform (35, 55));
                slurridge (p, F1, rng.uniform (1200, 3500), 10.0, 0, 60.0);
                if (big)
                {
                    crease (p, 25.0, 10.0, 70.0, 40.0);
                    eidersag (p, M2, 0.0, 180.0, 0.0, 100.0, -30.0);
                    p.route ("mod2", SH, creasemonger::fold, 0.3);
                    paddlewake (p, X1, 0.3, 30.0, 20.0);
                }
                p.route ("velocity", S1, sprockle::index, r2 (rng.uniform (0.15, 0.3)));
                p.route ("wheel", S1, sprockle::index, 0.3);
                voiceMode (p, kMono, r0 (rng.uniform (0, 20)));
                p.audition ("play short notes from C1 to C3");
                amp (p, 0.5, rng.uniform (400, 900), rng.uniform (0.4, 0.7), rng.uniform (60, 120));
                finish (p, rng, -2.5);
                break;
            }
            case 4: // wobble
            {
                p.rename (names.make (rng, { "Wub", "Wobbling", "Swaying", "Lurching", "Seasick", "Jelly", "Woozy", "Pumping", "Rocking", "Tipsy" },
                                      { "Wobble", "Mouth", "Yoyo", "Pendulum", "Seesaw", "Gulp", "Swing", "Jaw", "Lurch", "Bellows" }));
                p.about ("detuned saws through a driven ladder, a tempo-locked swing opening and shutting it, mono");
                Rack rack; rack.keys[S1] = "grubwell"; rack.keys[SH] = "kettlebane"; rack.keys[F1] = "sogbottom"; rack.keys[M1] = "tickleback";
                if (big) { rack.keys[S2] = "mothpane"; rack.keys[F2] = "gobmouth"; rack.keys[X1] = "cavepudding"; rack.keys[M2] = "tickleback"; }
                p.comment ("rack: the swing arm locked to the tempo works the cutoff");
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (0, 20), -1, 75.0, rng.range (2, 3), rng.uniform (8, 16), 35.0);
                if (big)
                {
                    mothpane (p, S2, kTableGrowl, 40.0, -1, 45.0);
                    gobmouth (p, F2, 1.0, 100.0, 60.0, 50.0);
                    tickleback (p, M2, 1, 0.0, kSyncHalf);
                    p.route ("mod2", F2, gobmouth::vowel, 0.4);
                    cavepudding (p, X1, 25.0, 700.0, 60.0, 10.0);
                }
                kettle (p, rng.uniform (8, 16), 6000.0, 100.0);
                sogbottom (p, F1, rng.uniform (150, 300), rng.uniform (40, 65), rng.uniform (3, 8), 30.0);
                tickleback (p, M1, rng.pick (std::vector<int> { 0, 1 }), 0.0, rng.pick (std::vector<int> { kSyncQuarter, kSyncEighth, kSyncEighthTriplet }));
                p.route ("mod1", F1, sogbottom::cutoff, r2 (rng.uniform (0.35, 0.55)));
                p.route ("wheel", F1, sogbottom::resonance, 0.2);
                voiceMode (p, kMono, 20.0);
                p.audition ("hold a low note with the transport running at 140");
                amp (p, 2.0, 500.0, 0.9, 120.0);
                finish (p, rng, 2.0);
                break;
            }
            case 5: // string pluck bass
            {
                p.rename (names.make (rng, { "Upright", "Thumbed", "Plucked", "Catgut", "Wiry", "Fretless", "Picked", "Damp", "Hollowbody", "Dusty" },
                                      { "Bass", "Strings", "Fiddle", "Tea Chest", "Gutbucket", "Twang", "Bassline", "Thumb", "Pluck" }));
                p.about ("a plucked string an octave down with a wooden body and a sine sub, the decay of a real bass");
                Rack rack; rack.keys[S1] = "twangery"; rack.keys[S2] = "grubwell"; rack.keys[F1] = "slurridge";
                if (big) { rack.keys[SH] = "kettlebane"; rack.keys[X1] = "cavepudding"; rack.keys[M1] = "dicemold"; }
                p.comment ("rack: the wire pit plucks, the saw pit only adds its sub");
                buildRack (p, rack);
                twangery (p, S1, 0, rng.uniform (45, 75), rng.uniform (30, 60), rng.uniform (40, 70), rng.uniform (700, 1800), -1, 85.0);
                grubwell (p, S2, 100.0, -2, rng.uniform (30, 50));
                slurridge (p, F1, rng.uniform (900, 2500), 10.0, 0, 50.0);
                if (big)
                {
                    kettle (p, 4.0, 3000.0, 50.0);
                    cavepudding (p, X1, 20.0, 500.0, 60.0, 10.0);
                    dicemold (p, M1, 4.0, 40.0);
                    p.route ("mod1", S1, twangery::brightness, 0.1);
                }
                p.route ("velocity", S1, twangery::brightness, r2 (rng.uniform (0.2, 0.35)));
                voiceMode (p, rng.chance (0.5) ? kMono : kPoly, 0.0);
                p.audition ("play a walking line from E1 to E2");
                amp (p, 0.5, 1500.0, 0.6, rng.uniform (80, 160));
                finish (p, rng, -0.5);
                break;
            }
            default: // growl
            {
                p.rename (names.make (rng, { "Growling", "Snarling", "Gnashing", "Grumbling", "Vocal", "Chewing", "Ogre", "Throaty", "Gravel", "Grizzly" },
                                      { "Growl", "Maw", "Gullet", "Yawn", "Grunt", "Talker", "Wah", "Jowl", "Gargle", "Burp" }));
                p.about ("the growl table warped and boiled, a vowel throat that the swing arm moves from O to A, mono");
                Rack rack; rack.keys[S1] = "mothpane"; rack.keys[SH] = "kettlebane"; rack.keys[F1] = "gobmouth"; rack.keys[F2] = "sogbottom"; rack.keys[M1] = "tickleback";
                if (big) { rack.keys[S2] = "grubwell"; rack.keys[M2] = "dicemold"; rack.keys[X1] = "wobblejar"; }
                p.comment ("rack: growl table, kettle, a talking throat and a ladder after it");
                buildRack (p, rack);
                mothpane (p, S1, kTableGrowl, rng.uniform (30, 80), -1, 80.0, 0, rng.uniform (20, 50));
                if (big)
                {
                    grubwell (p, S2, 100.0, -2, 40.0);
                    dicemold (p, M2, 0.0, 20.0, kSyncSixteenth);
                    p.route ("mod2", S1, mothpane::position, 0.25);
                    paddlewake (p, X1, 0.4, 40.0, 25.0);
                }
                kettle (p, rng.uniform (10, 18), 5000.0, 100.0);
                gobmouth (p, F1, 3.0, rng.uniform (80, 130), rng.uniform (50, 80), 100.0);
                sogbottom (p, F2, rng.uniform (600, 1400), 25.0, 0.0, 40.0);
                tickleback (p, M1, 0, 0.0, rng.pick (std::vector<int> { kSyncQuarter, kSyncEighth }));
                p.route ("mod1", F1, gobmouth::vowel, -0.5);
                p.route ("wheel", F1, gobmouth::size, 0.3);
                voiceMode (p, kMono, 30.0);
                p.audition ("hold a low note with the transport running");
                amp (p, 2.0, 400.0, 0.85, 120.0);
                finish (p, rng, -4.0);
                break;
            }
        }
        (void) dark;
    }

    //==========================================================================
    // LEADS
    void leads (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[F1] = "slurridge"; rack.keys[M1] = "tickleback"; rack.keys[X1] = "dripple";
        if (big) { rack.keys[X2] = "cavepudding"; rack.keys[X3] = "wobblejar"; rack.keys[M3] = "dicemold"; }
        const int mode = rng.chance (0.5) ? kMono : kLegato;
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Soaring", "Searing", "Silver", "Bold", "Supersaw", "Cutting", "Lifted", "Brassy", "Wide", "Heroic", "Singing" },
                                      { "Lead", "Saw Lead", "Anthem", "Banner", "Solo", "Beacon", "Flare", "Crest", "Spire", "Herald" }));
                p.about ("a stack of detuned saws through an open low-pass, vibrato that fades in, a delay behind it");
                rack.keys[S1] = "grubwell"; rack.keys[S2] = "grubwell";
                buildRack (p, rack);
                grubwell (p, S1, 0.0, 0, 70.0, rng.range (3, 7), rng.uniform (10, 25));
                grubwell (p, S2, 50.0, -1, 35.0, 1, 0.0, 0.0, 0.0, rng.uniform (30, 45));
                slurridge (p, F1, rng.uniform (2500, 6000), rng.uniform (15, 35), 0, 60.0);
                break;
            case 1:
                p.rename (names.make (rng, { "Hard", "Sync", "Tearing", "Ripping", "Jagged", "Nasal", "Laser", "Chrome", "Acid", "Snarling" },
                                      { "Sync Lead", "Razor", "Blade", "Cutter", "Edge", "Sabre", "Screech", "Spark", "Fang" }));
                p.about ("a sync-warped saw table whose warp an envelope sweeps at every note, bright and hard");
                rack.keys[S1] = "mothpane"; rack.keys[M2] = "slumpworks";
                buildRack (p, rack);
                mothpane (p, S1, kTableSaw, rng.uniform (0, 40), 0, 80.0, 2, rng.uniform (30, 60), rng.range (1, 3));
                slurridge (p, F1, rng.uniform (3000, 8000), rng.uniform (10, 30), 0, 60.0);
                eidersag (p, M2, 0.0, rng.uniform (200, 600), rng.uniform (10, 40), 300.0, -20.0);
                p.route ("mod2", S1, mothpane::amount, r2 (rng.uniform (0.25, 0.45)));
                break;
            case 2:
                p.rename (names.make (rng, { "Glass", "Bell", "Crystal", "Clear", "Whistling", "Silk", "Pure", "Hollow", "Ringing", "Piping" },
                                      { "FM Lead", "Whistle", "Flute", "Pipe", "Ocarina", "Reed", "Chime Lead", "Kazoo", "Recorder" }));
                p.about ("a phase-modulated tone with a little feedback, held bright, the wheel pushing its index");
                rack.keys[S1] = "sprockle";
                buildRack (p, rack);
                sprockle (p, S1, rng.pick (std::vector<int> { kRatioOne, kRatioTwo, kRatioThree }), rng.uniform (30, 60), rng.uniform (10, 40), 10000.0, 0, 80.0);
                slurridge (p, F1, rng.uniform (3000, 9000), 10.0, 0, 70.0);
                p.route ("wheel", S1, sprockle::index, 0.3);
                break;
            case 3:
                p.rename (names.make (rng, { "Talking", "Vowel", "Yodel", "Choir", "Chanting", "Mumbling", "Human", "Wailing", "Crooning" },
                                      { "Voice", "Mouth", "Throat", "Singer", "Vox", "Cantor", "Tongue", "Larynx", "Wail" }));
                p.about ("a square wave sung through the vowel throat, the swing arm slowly changing the vowel");
                rack.keys[S1] = "grubwell"; rack.keys[F2] = "gobmouth";
                buildRack (p, rack);
                grubwell (p, S1, 50.0, 0, 80.0, 2, 8.0, 0.0, 0.0, rng.uniform (20, 40));
                slurridge (p, F1, rng.uniform (2500, 5000), 15.0, 0, 60.0);
                gobmouth (p, F2, rng.uniform (0, 2), rng.uniform (80, 130), rng.uniform (50, 80), 100.0);
                break;
            case 4:
                p.rename (names.make (rng, { "Breathy", "Airy", "Windy", "Reedy", "Smoky", "Husky", "Bamboo", "Blown", "Misty" },
                                      { "Flute", "Shakuhachi", "Pan Pipe", "Bottle", "Whistle", "Fife", "Breath", "Reed" }));
                p.about ("a blown string with breath noise under it, soft attack and a natural vibrato");
                rack.keys[S1] = "twangery"; rack.keys[S2] = "sootbin";
                buildRack (p, rack);
                twangery (p, S1, 2, rng.uniform (20, 50), rng.uniform (40, 70), rng.uniform (20, 50), 4000.0, 0, 85.0);
                sootbin (p, S2, 60.0, 0.0, 0.0, rng.uniform (40, 70), 20.0);
                slurridge (p, F1, rng.uniform (3000, 7000), 10.0, 0, 70.0);
                break;
            default:
                p.rename (names.make (rng, { "Screaming", "Fuzz", "Burning", "Overdriven", "Molten", "Furious", "Scorched", "Feral", "Howling" },
                                      { "Screamer", "Guitar", "Torch", "Wail", "Howl", "Inferno", "Stack", "Amp", "Roar" }));
                p.about ("a saw and its sub boiled hard, then a resonant ladder, a long delay to carry the notes");
                rack.keys[S1] = "grubwell"; rack.keys[SH] = "kettlebane"; rack.keys[F1] = "sogbottom";
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (0, 30), 0, 75.0, 2, 10.0, 30.0);
                kettle (p, rng.uniform (16, 30), rng.uniform (3000, 6000), 100.0, rng.uniform (0, 30));
                sogbottom (p, F1, rng.uniform (1500, 4000), rng.uniform (30, 50), 4.0, 60.0);
                break;
        }
        // Vibrato that grows in, the wheel for the filter, aftertouch for more vibrato.
        tickleback (p, M1, 0, r1 (rng.uniform (4.5, 6.2)), kSyncOff, 1, rng.uniform (300, 900));
        routeTo (p, "mod1", F1, r2 (rng.uniform (0.01, 0.04)), slurridge::cutoff, sogbottom::cutoff);
        p.routePitch ("mod1", r2 (rng.uniform (0.01, 0.02)) / 2.0);
        routeTo (p, "wheel", F1, r2 (rng.uniform (0.15, 0.3)), slurridge::cutoff, sogbottom::cutoff);
        p.routePitch ("aftertouch", 0.01);
        dripple (p, X1, rng.pick (std::vector<int> { kSyncEighth, kSyncQuarter, kSyncEighthTriplet }), 0.0,
                 rng.uniform (25, 45), rng.uniform (40, 60), rng.uniform (15, 28));
        if (big)
        {
            cavepudding (p, X2, rng.uniform (40, 70), rng.uniform (1500, 3500), 50.0, rng.uniform (12, 22));
            paddlewake (p, X3, 0.3, 35.0, 30.0);
            dicemold (p, M3, 0.5, 80.0);
            routeTo (p, "mod3", F1, 0.1, slurridge::resonance, sogbottom::resonance);
            p.route ("wheel", X2, cavepudding::mix, 0.2);
        }
        voiceMode (p, mode, r0 (rng.uniform (30, 120)));
        p.param ("bend", rng.chance (0.3) ? 12 : 2);
        p.audition ("play a melody around C4 with the mod wheel");
        amp (p, rng.uniform (2, 20), 600.0, rng.uniform (0.8, 1.0), rng.uniform (150, 400));
        // Each lead's level, from how far its tone carries above the plain saw.
        finish (p, rng, std::vector<double> { -1.0, -3.0, -6.5, -10.0, 4.0, 0.5 }[(size_t) variant]);
    }

    //==========================================================================
    // KEYS
    void keys (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[X1] = "wobblejar"; rack.keys[X2] = "cavepudding";
        if (big) { rack.keys[SH] = "kettlebane"; rack.keys[M1] = "tickleback"; rack.keys[X3] = "dripple"; }
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Tine", "Mellow", "Suitcase", "Velvet", "Bark", "Studio", "Lounge", "Smoky", "Late Night", "Golden", "Satin" },
                                      { "Piano", "E-Piano", "Tines", "Keys", "Suitcase", "Stage", "Rhodey", "Reed Piano", "Ballad" }));
                p.about ("a bell-toned tine over a warm body, both phase modulation, harder with velocity, in a chorus and a small room");
                rack.keys[S1] = "sprockle"; rack.keys[S2] = "sprockle"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                sprockle (p, S1, kRatioOne, rng.uniform (25, 45), 0.0, rng.uniform (600, 1500), 0, 80.0);
                sprockle (p, S2, rng.pick (std::vector<int> { kRatioSeven, kRatioEleven, kRatioNine }), rng.uniform (15, 30), 0.0, rng.uniform (80, 200), 1, 25.0);
                slurridge (p, F1, rng.uniform (3000, 7000), 5.0, 0, 70.0);
                p.route ("velocity", S1, sprockle::index, r2 (rng.uniform (0.25, 0.4)));
                amp (p, 1.0, rng.uniform (1500, 3500), rng.uniform (0.2, 0.4), rng.uniform (250, 500));
                break;
            case 1:
                p.rename (names.make (rng, { "Chapel", "Tonewheel", "Gospel", "Drawbar", "Parlour", "Rotary", "Smoky", "Church", "Fairground" },
                                      { "Organ", "Combo", "Harmonium", "Drawbars", "Manual", "Console", "Wurlitzer Hall", "Reed Organ" }));
                p.about ("the organ table with a fast chorus shaking it like a rotating speaker, full sustain and a quick release");
                rack.keys[S1] = "mothpane"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                mothpane (p, S1, kTableOrgan, rng.uniform (10, 90), 0, 80.0);
                slurridge (p, F1, rng.uniform (4000, 9000), 5.0, 0, 80.0);
                p.route ("wheel", X1, paddlewake::rate, 0.5);
                amp (p, 3.0, 300.0, 1.0, rng.uniform (60, 120));
                break;
            case 2:
                p.rename (names.make (rng, { "Funky", "Clucking", "Snappy", "Biting", "Percussive", "Twitchy", "Spanky", "Choppy" },
                                      { "Clav", "Harpsichord", "Spinet", "Pianet", "Clavichord", "Plucker", "Chicken Keys" }));
                p.about ("a hard-picked string with a thin body and a high-pass bite, short and funky");
                rack.keys[S1] = "twangery"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                twangery (p, S1, 0, rng.uniform (55, 75), rng.uniform (65, 85), rng.uniform (5, 20), rng.uniform (500, 1200), 0, 85.0);
                slurridge (p, F1, rng.uniform (300, 600), rng.uniform (20, 35), 2, 80.0);
                p.route ("velocity", F1, slurridge::cutoff, 0.2);
                amp (p, 0.5, 700.0, 0.3, 120.0);
                break;
            default:
                p.rename (names.make (rng, { "Vintage", "Polished", "Analog", "Soft", "Warm", "Brushed", "Eighties", "Polite", "Creamy" },
                                      { "Poly", "Polysynth", "Keys", "Ensemble", "Chord Keys", "Stab", "Brass Keys", "Synth Piano" }));
                p.about ("two detuned saws through a low-pass that the envelope opens, a piano-like decay, played in chords");
                rack.keys[S1] = "grubwell"; rack.keys[F1] = "sogbottom";
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (0, 30), 0, 70.0, 2, rng.uniform (6, 12));
                sogbottom (p, F1, rng.uniform (700, 1600), rng.uniform (10, 25), 0.0, 60.0);
                p.route ("ampenv", F1, sogbottom::cutoff, r2 (rng.uniform (0.2, 0.35)));
                amp (p, 2.0, rng.uniform (800, 1800), rng.uniform (0.4, 0.6), rng.uniform (300, 600));
                break;
        }
        paddlewake (p, X1, rng.uniform (0.3, 1.2), rng.uniform (30, 55), rng.uniform (30, 50));
        cavepudding (p, X2, rng.uniform (20, 45), rng.uniform (800, 1800), 50.0, rng.uniform (10, 20));
        if (big)
        {
            kettle (p, rng.uniform (2, 6), 5000.0, 40.0);
            tickleback (p, M1, 0, r1 (rng.uniform (4, 6)), kSyncOff, 0);
            p.routePitch ("mod1", 0.003);
            dripple (p, X3, kSyncQuarter, 0.0, 25.0, 45.0, 12.0);
        }
        routeTo (p, "aftertouch", F1, 0.15, slurridge::cutoff, sogbottom::cutoff);
        p.param ("voices", rng.pick (std::vector<int> { 8, 10, 12, 16 }));
        p.audition ("play chords around middle C");
        finish (p, rng, std::vector<double> { -2.5, -4.0, 4.0, 2.0 }[(size_t) variant]);
    }

    //==========================================================================
    // PLUCKS
    void plucks (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[X1] = "dripple"; rack.keys[X2] = "cavepudding";
        if (big) { rack.keys[X3] = "wobblejar"; rack.keys[M3] = "dicemold"; rack.keys[SH] = "creasemonger"; }
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Bright", "Bouncy", "Candy", "Pop", "Glossy", "Shiny", "Neon", "Chirpy", "Juicy", "Sugar" },
                                      { "Pluck", "Blip", "Drop", "Pip", "Tick", "Pop", "Flick", "Plink", "Ping" }));
                p.about ("a saw and a square through a low-pass that a fast envelope flicks open, no sustain");
                rack.keys[S1] = "grubwell"; rack.keys[S2] = "grubwell"; rack.keys[F1] = "slurridge"; rack.keys[M2] = "slumpworks";
                buildRack (p, rack);
                grubwell (p, S1, 0.0, 0, 70.0, 2, 8.0);
                grubwell (p, S2, 50.0, 1, 30.0);
                slurridge (p, F1, rng.uniform (300, 800), rng.uniform (15, 30), 0, 70.0);
                eidersag (p, M2, 0.0, rng.uniform (120, 300), 0.0, 150.0, -40.0);
                p.route ("mod2", F1, slurridge::cutoff, r2 (rng.uniform (0.4, 0.6)));
                break;
            case 1:
                p.rename (names.make (rng, { "Nylon", "Steel", "Harp", "Koto", "Mandolin", "Dulcimer", "Picked", "Lute", "Zither" },
                                      { "Strings", "Pluck", "Harp", "Koto", "Courtyard", "Plectrum", "Fretwork", "Lyre" }));
                p.about ("a plucked string with its body, ringing free, a room around it");
                rack.keys[S1] = "twangery"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                twangery (p, S1, 0, rng.uniform (20, 50), rng.uniform (50, 85), rng.uniform (30, 70), rng.uniform (1000, 3500), 0, 85.0);
                slurridge (p, F1, rng.uniform (5000, 12000), 5.0, 0, 80.0);
                break;
            case 2:
                p.rename (names.make (rng, { "Digital", "Glassy", "Tinkling", "Crystal", "Icy", "Frosty", "Clean", "Sparkling", "Pixel" },
                                      { "FM Pluck", "Drop", "Droplet", "Ping", "Plink", "Spark", "Bead", "Glint", "Tap" }));
                p.about ("a phase-modulated ping whose index dies in a blink, short and glassy");
                rack.keys[S1] = "sprockle"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                sprockle (p, S1, rng.pick (std::vector<int> { kRatioTwo, kRatioThree, kRatioFour, kRatioFive }), rng.uniform (55, 85), rng.uniform (0, 20), rng.uniform (60, 200), 0, 80.0);
                slurridge (p, F1, 9000.0, 5.0, 0, 80.0);
                break;
            default:
                p.rename (names.make (rng, { "Karplus", "Comb", "Metal", "Hollow", "Woody", "Resonant", "Tubular", "Snapped" },
                                      { "Pluck", "Tube", "Pipe", "Wire", "Reed", "Thumb Piano", "Kalimba", "Mbira" }));
                p.about ("a burst of noise rung through a tuned comb, a string made of echoes");
                rack.keys[S1] = "sootbin"; rack.keys[F1] = "combwallop"; rack.keys[M2] = "slumpworks";
                buildRack (p, rack);
                sootbin (p, S1, rng.uniform (40, 70), 0.0, 0.0, 0.0, 100.0);
                combwallop (p, F1, 0.0, rng.uniform (90, 95), rng.uniform (25, 40), 100.0, 100.0);
                eidersag (p, M2, 0.0, 40.0, 0.0, 40.0, -50.0);
                p.route ("mod2", S1, sootbin::level, 0.2);
                break;
        }
        dripple (p, X1, rng.pick (std::vector<int> { kSyncEighth, kSyncEighthTriplet, kSyncQuarter }), 0.0,
                 rng.uniform (25, 45), rng.uniform (35, 60), rng.uniform (15, 28));
        cavepudding (p, X2, rng.uniform (30, 60), rng.uniform (1000, 2500), 50.0, rng.uniform (10, 20));
        if (big)
        {
            paddlewake (p, X3, 0.5, 35.0, 30.0);
            dicemold (p, M3, 0.0, 10.0, kSyncSixteenth);
            routeTo (p, "mod3", F1, 0.1, slurridge::resonance, combwallop::feedback);
            crease (p, rng.uniform (15, 30), 0.0, 60.0, 35.0);
        }
        routeTo (p, "velocity", S1, 0.2, grubwell::width, twangery::damping, sprockle::index, sootbin::colour);
        // Each pluck sits where its body, not its snap, matches its neighbours.
        const double level = std::vector<double> { -1.5, 1.0, -3.5, 3.5 }[(size_t) variant];
        if (rng.chance (0.25))
        {
            const Line line = makeLine (rng, rng.pick (std::vector<int> { 8, 16 }), rng.chance (0.5), 0.3, 0.0);
            writeLine (p, rng, line, rng.uniform (0.2, 0.5), rng.uniform (0.0, 0.25));
            p.seq (rng.chance (0.7) ? kRateSixteenth : kRateEighth, (int) line.steps.size(), true);
            p.audition ("hold a chord with the transport running; the sequencer latches it");
        }
        else
            p.audition ("play short notes and chords around C4");
        // The comb rings as long as the burst feeds it.
        amp (p, 0.5, variant == 3 ? rng.uniform (600, 1000) : rng.uniform (250, 700), 0.0, rng.uniform (200, 500));
        finish (p, rng, level);
    }

    //==========================================================================
    // SEQUENCES: a pattern in the sequencer, played by holding one key.
    void sequences (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[F1] = "sogbottom"; rack.keys[M2] = "slumpworks"; rack.keys[X1] = "dripple";
        if (big) { rack.keys[X2] = "cavepudding"; rack.keys[M1] = "tickleback"; rack.keys[SH] = "kettlebane"; }
        const bool minor = rng.chance (0.7);
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Running", "Motor", "Night", "Pulse", "Tunnel", "Highway", "Berlin", "Circuit", "Analog", "Clockwork", "Neon" },
                                      { "Sequence", "Runner", "Engine", "Machine", "Drive", "Shuttle", "Conveyor", "Rail", "Courier", "Loop" }));
                p.about ("a driving sixteenth bassline from the sequencer, saw through a ladder with an envelope snap; hold one key");
                rack.keys[S1] = "grubwell";
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (0, 30), -1, 80.0, 1, 0.0, rng.uniform (20, 40));
                voiceMode (p, kMono, 0.0);
                break;
            case 1:
                p.rename (names.make (rng, { "Glass", "Crystal", "Falling", "Rain", "Marble", "Raindrop", "Dotted", "Chiming", "Pebble" },
                                      { "Steps", "Cascade", "Pattern", "Ladder", "Stairs", "Abacus", "Chain", "Beads", "Mosaic" }));
                p.about ("a bright phase-modulated pluck stepping through a melodic pattern, with a tempo delay");
                rack.keys[S1] = "sprockle";
                buildRack (p, rack);
                sprockle (p, S1, rng.pick (std::vector<int> { kRatioTwo, kRatioThree, kRatioFour }), rng.uniform (40, 70), 0.0, rng.uniform (100, 300), 0, 80.0);
                voiceMode (p, kPoly, 0.0);
                break;
            default:
                p.rename (names.make (rng, { "Acid", "Squelch", "Bubbling", "Warehouse", "Rave", "Jacking", "Basement", "Chemical", "Strobe" },
                                      { "Loop", "Groove", "Jam", "Line", "Riff", "Workout", "Track", "Shuffle", "Stomp" }));
                p.about ("a resonant saw line with accents and slides, squelching under the envelope; hold a low key");
                rack.keys[S1] = "grubwell"; rack.keys[SH] = "kettlebane";
                buildRack (p, rack);
                grubwell (p, S1, 0.0, -1, 85.0);
                kettle (p, rng.uniform (6, 14), 6000.0, 100.0);
                voiceMode (p, kMono, 0.0);
                break;
        }
        sogbottom (p, F1, rng.uniform (200, 600), rng.uniform (variant == 2 ? 65 : 20, variant == 2 ? 82 : 50), rng.uniform (0, 6), 40.0);
        eidersag (p, M2, 0.0, rng.uniform (90, 250), 0.0, 100.0, -40.0);
        p.route ("mod2", F1, sogbottom::cutoff, r2 (rng.uniform (0.3, 0.5)));
        p.route ("velocity", F1, sogbottom::cutoff, r2 (rng.uniform (0.1, 0.25)));
        p.route ("wheel", F1, sogbottom::resonance, 0.2);
        dripple (p, X1, rng.pick (std::vector<int> { kSyncEighth, kSyncEighthTriplet }), 0.0, rng.uniform (25, 45), rng.uniform (35, 55), rng.uniform (12, 25));
        if (big)
        {
            cavepudding (p, X2, 40.0, 1500.0, 50.0, 12.0);
            tickleback (p, M1, 1, 0.0, kSyncBar, 0);
            p.route ("mod1", F1, sogbottom::cutoff, 0.15);
            if (variant != 2)
                kettle (p, rng.uniform (3, 8), 5000.0, 60.0);
        }
        const int length = style.fill ? 16 : rng.pick (std::vector<int> { 8, 12, 16, 16, 16 });
        const Line line = makeLine (rng, length, minor, 0.25, variant == 2 ? 0.25 : 0.08);
        writeLine (p, rng, line, rng.uniform (0.3, 0.6), rng.chance (0.4) ? rng.uniform (0.1, 0.35) : 0.0);
        if (style.fill)
        {
            p.comment ("the last beat is a fill climbing to the octave");
            p.step (12, true, minor ? 7 : 5, true, false);
            p.step (13, true, 10, false, true);
            p.step (14, true, 12, true, false);
        }
        p.seq (rng.chance (0.85) ? kRateSixteenth : kRateEighth, length, rng.chance (0.3));
        p.audition ("hold one key with the transport running");
        amp (p, 0.5, rng.uniform (200, 400), rng.uniform (0.3, 0.7), rng.uniform (60, 150));
        finish (p, rng, std::vector<double> { 2.0, 3.0, 1.0 }[(size_t) variant]);
    }

    //==========================================================================
    // ARPS: the arpeggiator walks the held chord.
    void arps (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[F1] = "slurridge"; rack.keys[X1] = "dripple"; rack.keys[X2] = "cavepudding";
        if (big) { rack.keys[M1] = "tickleback"; rack.keys[X3] = "wobblejar"; rack.keys[M2] = "slumpworks"; }
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Arcade", "Pixel", "Chiptune", "Eightbit", "Console", "Bleepy", "Cartridge", "Joystick" },
                                      { "Arp", "Arpeggio", "Bleeps", "Hero", "Level", "Sprite", "Quest", "Bonus" }));
                p.about ("a thin square climbing the held chord in sixteenths, bright and dry-ish");
                rack.keys[S1] = "grubwell";
                buildRack (p, rack);
                grubwell (p, S1, 50.0, 0, 75.0, 1, 0.0, 0.0, 0.0, rng.uniform (15, 30));
                break;
            case 1:
                p.rename (names.make (rng, { "Harp", "Twinkling", "Starry", "Music Box", "Fairy", "Silver", "Moonlit", "Snowfall" },
                                      { "Arp", "Cascade", "Spiral", "Carousel", "Lullaby", "Mobile", "Sparkles", "Wheel" }));
                p.about ("a plucked string walking the chord up and down, long delay and a cave behind it");
                rack.keys[S1] = "twangery";
                buildRack (p, rack);
                twangery (p, S1, 0, rng.uniform (20, 45), rng.uniform (60, 85), 40.0, rng.uniform (1200, 3000), 0, 85.0);
                break;
            case 2:
                p.rename (names.make (rng, { "Trance", "Euphoric", "Gated", "Pumping", "Laser", "Festival", "Stadium", "Sunrise" },
                                      { "Arp", "Gate", "Rush", "Runner", "Anthem", "Climb", "Surge", "Lift" }));
                p.about ("detuned saws gated by the sequencer, an octave-jumping pattern over the held chord");
                rack.keys[S1] = "grubwell";
                buildRack (p, rack);
                grubwell (p, S1, 0.0, 0, 70.0, rng.range (3, 5), rng.uniform (10, 20));
                break;
            default:
                p.rename (names.make (rng, { "Glass", "Bell", "Random", "Dice", "Chaos", "Scattered", "Wandering", "Dreamy" },
                                      { "Arp", "Chimes", "Scatter", "Marbles", "Lottery", "Bingo", "Raindance", "Tumble" }));
                p.about ("a phase-modulated bell picking notes of the held chord at random");
                rack.keys[S1] = "sprockle";
                buildRack (p, rack);
                sprockle (p, S1, rng.pick (std::vector<int> { kRatioThree, kRatioFour, kRatio35 }), rng.uniform (35, 60), 0.0, rng.uniform (150, 400), 0, 80.0);
                break;
        }
        slurridge (p, F1, rng.uniform (1500, 6000), rng.uniform (15, 35), 0, 70.0);
        p.route ("velocity", F1, slurridge::cutoff, 0.15);
        p.route ("wheel", F1, slurridge::cutoff, 0.3);
        dripple (p, X1, rng.pick (std::vector<int> { kSyncEighth, kSyncEighthTriplet, kSyncQuarter }), 0.0, rng.uniform (30, 50), 50.0, rng.uniform (15, 30));
        cavepudding (p, X2, rng.uniform (40, 70), rng.uniform (1500, 3000), 50.0, rng.uniform (12, 22));
        if (big)
        {
            tickleback (p, M1, 0, 0.0, kSyncBar, 0);
            p.route ("mod1", F1, slurridge::cutoff, 0.2);
            paddlewake (p, X3, 0.4, 40.0, 30.0);
            eidersag (p, M2, 0.0, 150.0, 10.0, 120.0, -30.0);
            p.route ("mod2", F1, slurridge::cutoff, 0.25);
        }
        const int arp = variant == 0 ? kArpUp : (variant == 1 ? kArpUpDown : (variant == 2 ? rng.pick (std::vector<int> { kArpUp, kArpPlayed, kArpDown }) : kArpRandom));
        p.param ("seq_on", 1);
        p.param ("seq_arp", arp);
        if (variant == 2 || rng.chance (0.2))
        {
            const Line line = makeLine (rng, 16, true, 0.15, 0.0, true);
            writeLine (p, rng, line, rng.uniform (0.3, 0.6), 0.0);
        }
        else
            p.param ("seq_gate", r2 (rng.uniform (0.3, 0.8)));
        const int rate = rng.pick (std::vector<int> { kRateSixteenth, kRateSixteenth, kRateEighth, kRateSixteenthTriplet, kRateEighthTriplet });
        p.seq (rate, 16, rng.chance (0.35));
        p.audition ("hold a chord with the transport running");
        amp (p, 0.5, rng.uniform (200, 500), rng.uniform (0.2, 0.6), rng.uniform (100, 300));
        finish (p, rng, std::vector<double> { 1.0, 6.0, 2.0, 0.5 }[(size_t) variant]);
        (void) kRateQuarter; (void) kRateThirtySecond;
    }

    //==========================================================================
    // PADS: slow attacks, long releases, movement.
    void pads (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[F1] = "slurridge"; rack.keys[M1] = "tickleback"; rack.keys[X1] = "wobblejar"; rack.keys[X2] = "cavepudding";
        if (big) { rack.keys[M2] = "dicemold"; rack.keys[X3] = "dripple"; rack.keys[F2] = "combwallop"; }
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Warm", "Lush", "Soft", "Velvet", "Analog", "Gentle", "Amber", "Cosy", "Golden", "Evening", "Mellow" },
                                      { "Pad", "Strings", "Blanket", "Haze", "Cloud", "Ensemble", "Glow", "Quilt", "Carpet", "Hearth" }));
                p.about ("seven detuned saws swelling slowly through a soft low-pass, chorus and a large cave");
                rack.keys[S1] = "grubwell";
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (0, 20), 0, 70.0, rng.range (5, 7), rng.uniform (15, 30));
                slurridge (p, F1, rng.uniform (1200, 3500), rng.uniform (10, 25), 0, 50.0);
                break;
            case 1:
                p.rename (names.make (rng, { "Glass", "Shifting", "Morphing", "Aurora", "Prism", "Opal", "Iridescent", "Polar", "Tidal" },
                                      { "Pad", "Vista", "Horizon", "Veil", "Curtain", "Lights", "Mirage", "Window", "Sheen" }));
                p.about ("a wavetable family slowly swept by the swing arm, wide unison, a shimmering cave");
                rack.keys[S1] = "mothpane";
                buildRack (p, rack);
                mothpane (p, S1, rng.pick (std::vector<int> { kTableGlass, kTableHollow, kTableBell, kTableOrgan }), rng.uniform (10, 60), 0, 75.0, 1, rng.uniform (10, 30), rng.range (3, 5));
                slurridge (p, F1, rng.uniform (2000, 6000), 15.0, 0, 60.0);
                break;
            case 2:
                p.rename (names.make (rng, { "Choir", "Angel", "Cathedral", "Monk", "Vocal", "Hymn", "Chant", "Distant" },
                                      { "Voices", "Choir", "Aahs", "Chorus", "Hymnal", "Vespers", "Psalm", "Congregation" }));
                p.about ("soft saws and breath sung through the vowel throat, the vowel drifting, a long cave");
                rack.keys[S1] = "grubwell"; rack.keys[S2] = "sootbin"; rack.keys[F2] = "gobmouth";
                if (big) rack.keys[F2] = "gobmouth";
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (10, 40), 0, 70.0, 3, 12.0);
                sootbin (p, S2, 50.0, 0.0, 0.0, 60.0, 20.0);
                slurridge (p, F1, rng.uniform (2500, 5000), 10.0, 0, 60.0);
                gobmouth (p, F2, rng.uniform (0, 1.5), rng.uniform (90, 120), rng.uniform (40, 70), 80.0);
                break;
            default:
                p.rename (names.make (rng, { "Bowed", "Cello", "Slow", "Chamber", "Elegy", "Ancient", "Winter", "Sombre" },
                                      { "Strings", "Quartet", "Bows", "Section", "Adagio", "Requiem", "Swell", "Lament" }));
                p.about ("bowed strings swelling in, each note its own bow, a warm room");
                rack.keys[S1] = "twangery"; rack.keys[S2] = "grubwell";
                buildRack (p, rack);
                twangery (p, S1, 1, rng.uniform (30, 55), rng.uniform (40, 65), rng.uniform (40, 70), 8000.0, 0, 80.0);
                grubwell (p, S2, 0.0, 0, 30.0, 3, 10.0);
                slurridge (p, F1, rng.uniform (2000, 4500), 10.0, 0, 60.0);
                break;
        }
        tickleback (p, M1, rng.pick (std::vector<int> { 0, 1 }), r2 (rng.uniform (0.05, 0.3)), kSyncOff, 0);
        if (p.moduleIn (S1) == modules::kMothpane)
            p.route ("mod1", S1, mothpane::position, r2 (rng.uniform (0.2, 0.4)));
        p.route ("mod1", F1, slurridge::cutoff, r2 (rng.uniform (0.06, 0.15)));
        p.route ("wheel", F1, slurridge::cutoff, 0.25);
        p.route ("aftertouch", F1, slurridge::resonance, 0.15);
        paddlewake (p, X1, rng.uniform (0.15, 0.5), rng.uniform (40, 70), rng.uniform (40, 60));
        cavepudding (p, X2, rng.uniform (60, 90), rng.uniform (3000, 7000), rng.uniform (40, 65), rng.uniform (25, 40));
        if (big)
        {
            dicemold (p, M2, 0.2, 95.0);
            p.route ("mod2", F1, slurridge::resonance, 0.1);
            dripple (p, X3, kSyncQuarter, 0.0, 40.0, 40.0, 15.0);
            if (p.moduleIn (F2) == modules::kCombwallop)
            {
                combwallop (p, F2, 12.0, 40.0, 60.0, 100.0, 30.0);
                p.param ("filter_routing", 1);
            }
        }
        p.param ("voices", rng.pick (std::vector<int> { 8, 12, 16 }));
        p.audition ("hold a chord for a few seconds");
        amp (p, rng.uniform (400, 2500), 1500.0, rng.uniform (0.8, 1.0), rng.uniform (1500, 4000));
        finish (p, rng, std::vector<double> { 1.0, 0.5, 0.0, 6.0 }[(size_t) variant]);
    }

    //==========================================================================
    // TEXTURES AND DRONES
    void textures (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        const bool drone = variant == 0 || variant == 3;
        Rack rack; rack.keys[M1] = "tickleback"; rack.keys[M2] = "dicemold"; rack.keys[X1] = "cavepudding"; rack.keys[X2] = "dripple";
        if (big) { rack.keys[M3] = "tickleback"; rack.keys[X3] = "wobblejar"; rack.keys[SH] = "creasemonger"; }
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Deep", "Endless", "Abyssal", "Tectonic", "Monolith", "Sunken", "Frozen", "Static", "Cavern", "Sleeping" },
                                      { "Drone", "Hum", "Depths", "Stillness", "Mantra", "Ocean", "Plateau", "Vault", "Undercroft" }));
                p.about ("a drone: two detuned saws an octave apart, a slow random wander on the filter; it rings on after release");
                rack.keys[S1] = "grubwell"; rack.keys[S2] = "grubwell"; rack.keys[F1] = "sogbottom";
                buildRack (p, rack);
                grubwell (p, S1, 0.0, -1, 60.0, 3, 20.0);
                grubwell (p, S2, 50.0, 0, 35.0, 2, 10.0);
                sogbottom (p, F1, rng.uniform (300, 900), rng.uniform (30, 55), 2.0, 20.0);
                break;
            case 1:
                p.rename (names.make (rng, { "Wind", "Dust", "Static", "Vinyl", "Desert", "Tundra", "Rust", "Attic", "Ghost" },
                                      { "Storm", "Haze", "Breath", "Crackle", "Radio", "Drift", "Dunes", "Ether", "Whispers" }));
                p.about ("resonant noise with dust in it, tuned to the note, the colour drifting at random");
                rack.keys[S1] = "sootbin"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                sootbin (p, S1, rng.uniform (35, 65), rng.uniform (10, 45), rng.uniform (-12, 12), rng.uniform (50, 75), 90.0);
                slurridge (p, F1, rng.uniform (2000, 6000), rng.uniform (20, 40), 0, 60.0);
                break;
            case 2:
                p.rename (names.make (rng, { "Glass", "Crystal", "Shimmer", "Glinting", "Frost", "Chiming", "Spectral", "Pale" },
                                      { "Field", "Lattice", "Garden", "Forest", "Grain", "Swarm", "Rainfall", "Canopy" }));
                p.about ("a bell wavetable scanned by two slow modulators through a tuned comb, wide delay and a cave");
                rack.keys[S1] = "mothpane"; rack.keys[F1] = "combwallop";
                buildRack (p, rack);
                mothpane (p, S1, rng.pick (std::vector<int> { kTableBell, kTableGlass }), rng.uniform (20, 70), 0, 70.0, 1, 20.0, 3);
                combwallop (p, F1, rng.pick (std::vector<double> { 7.0, 12.0, 19.0 }), rng.uniform (55, 70), 40.0, 100.0, 40.0);
                break;
            default:
                p.rename (names.make (rng, { "Bowed", "Singing", "Resonant", "Humming", "Tolling", "Organic", "Tuned", "Sustained" },
                                      { "Wire", "Drone", "Fence", "Cable", "Monochord", "Tanpura", "Harmonics", "Overtones" }));
                p.about ("a drone: a bowed wire with a tuned comb on it, the bow pressure wandering; it sings on after release");
                rack.keys[S1] = "twangery"; rack.keys[F1] = "combwallop";
                buildRack (p, rack);
                twangery (p, S1, 1, rng.uniform (10, 40), rng.uniform (40, 70), rng.uniform (30, 60), 15000.0, -1, 80.0);
                combwallop (p, F1, 12.0, rng.uniform (40, 70), 50.0, 100.0, 40.0);
                break;
        }
        tickleback (p, M1, 0, r2 (rng.uniform (0.03, 0.15)), kSyncOff, 0);
        dicemold (p, M2, r2 (rng.uniform (0.1, 0.5)), rng.uniform (80, 100));
        routeTo (p, "mod1", F1, r2 (rng.uniform (0.1, 0.25)), slurridge::cutoff, sogbottom::cutoff, combwallop::feedback);
        routeTo (p, "mod2", S1, r2 (rng.uniform (0.1, 0.3)), grubwell::width, mothpane::position, twangery::damping,
                 sootbin::dust);
        routeTo (p, "wheel", F1, 0.2, slurridge::cutoff, sogbottom::cutoff, combwallop::feedback);
        cavepudding (p, X1, rng.uniform (70, 100), rng.uniform (4000, 9000), rng.uniform (30, 60), rng.uniform (30, 45));
        dripple (p, X2, kSyncOff, rng.uniform (300, 900), rng.uniform (40, 60), 40.0, rng.uniform (15, 25), 50.0);
        if (big)
        {
            tickleback (p, M3, 2, r2 (rng.uniform (0.05, 0.2)), kSyncOff, 0);
            p.routeVolume ("mod3", -0.2);
            paddlewake (p, X3, 0.2, 60.0, 40.0);
            crease (p, rng.uniform (20, 40), 20.0, 80.0, 30.0);
        }
        // A sequenced texture pulses, so its notes must speak within a step.
        const bool sequenced = ! drone && rng.chance (0.3);
        if (sequenced)
        {
            const Line line = makeLine (rng, 8, true, 0.3, 0.4);
            writeLine (p, rng, line, 0.9, 0.0);
            p.seq (kRateEighth, 8, true);
        }
        p.audition (drone ? "hold one low key; the drone keeps ringing for a while after release"
                          : (sequenced ? "hold a chord with the transport running; the sequencer latches it" : "hold a chord for a few seconds"));
        amp (p, sequenced ? rng.uniform (20, 120) : rng.uniform (800, 3000), 2000.0, 1.0,
             drone ? rng.uniform (4000, 6000) : rng.uniform (1500, 3500));
        finish (p, rng, std::vector<double> { -1.0, -11.0, -4.0, -5.0 }[(size_t) variant]);
    }

    //==========================================================================
    // FX
    void fx (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[M2] = "slumpworks"; rack.keys[X1] = "dripple"; rack.keys[X2] = "cavepudding";
        if (big) { rack.keys[M3] = "dicemold"; rack.keys[SH] = "kettlebane"; rack.keys[X3] = "wobblejar"; }
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Rising", "Upward", "Launch", "Takeoff", "Ascending", "Liftoff", "Climbing", "Building" },
                                      { "Riser", "Sweep", "Rocket", "Uplifter", "Ramp", "Elevator", "Escalator", "Surge" }));
                p.about ("a noise and saw riser: a slow envelope pulls the pitch and the filter up while the key is held");
                rack.keys[S1] = "grubwell"; rack.keys[S2] = "sootbin"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                grubwell (p, S1, 0.0, 0, 60.0, 4, 25.0);
                sootbin (p, S2, 70.0, 0.0, 0.0, 0.0, 50.0);
                slurridge (p, F1, 300.0, 40.0, 0, 30.0);
                eidersag (p, M2, rng.uniform (2500, 6000), 100.0, 100.0, 500.0, 60.0);
                p.route ("mod2", F1, slurridge::cutoff, r2 (rng.uniform (0.5, 0.7)));
                p.routePitch ("mod2", r2 (rng.uniform (0.5, 1.0)));
                break;
            case 1:
                p.rename (names.make (rng, { "Laser", "Zap", "Blaster", "Photon", "Plasma", "Ray", "Pew", "Ion" },
                                      { "Zap", "Shot", "Beam", "Bolt", "Blast", "Gun", "Pulse", "Discharge" }));
                p.about ("a phase-modulated zap: the envelope drops the pitch by octaves in a few tens of milliseconds");
                rack.keys[S1] = "sprockle"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                sprockle (p, S1, rng.pick (std::vector<int> { kRatioOne, kRatioTwo, kRatio141 }), rng.uniform (50, 90), rng.uniform (20, 60), 200.0, 1, 80.0);
                slurridge (p, F1, 8000.0, 20.0, 0, 60.0);
                eidersag (p, M2, 0.0, rng.uniform (60, 250), 0.0, 100.0, -60.0);
                p.routePitch ("mod2", r2 (rng.uniform (0.8, 1.0)));
                break;
            case 2:
                p.rename (names.make (rng, { "Alarm", "Siren", "Klaxon", "Police", "Warning", "Emergency", "Air Raid", "Red Alert" },
                                      { "Siren", "Alarm", "Wail", "Horn", "Signal", "Beacon", "Whoop", "Call" }));
                p.about ("a square whose pitch the swing arm sweeps up and down like a siren");
                rack.keys[S1] = "grubwell"; rack.keys[F1] = "slurridge"; rack.keys[M1] = "tickleback";
                buildRack (p, rack);
                grubwell (p, S1, 50.0, 0, 70.0);
                slurridge (p, F1, 4000.0, 20.0, 0, 70.0);
                tickleback (p, M1, rng.pick (std::vector<int> { 0, 1, 3 }), r2 (rng.uniform (0.5, 4.0)), kSyncOff, 1);
                p.routePitch ("mod1", r2 (rng.uniform (0.2, 0.5)));
                eidersag (p, M2, 0.0, 1000.0, 100.0, 300.0);
                break;
            default:
                p.rename (names.make (rng, { "Broken", "Glitch", "Robot", "Computer", "Telemetry", "Satellite", "Modem", "Data" },
                                      { "Chatter", "Bleeps", "Signal", "Transmission", "Droid", "Terminal", "Beacon", "Burst" }));
                p.about ("a random step generator throwing the pitch of a bright tone about, bleeps from another planet");
                rack.keys[S1] = "sprockle"; rack.keys[F1] = "slurridge"; rack.keys[M1] = "dicemold";
                buildRack (p, rack);
                sprockle (p, S1, kRatioThree, rng.uniform (30, 60), 0.0, 10000.0, 1, 75.0);
                slurridge (p, F1, 5000.0, 30.0, 0, 50.0);
                dicemold (p, M1, r1 (rng.uniform (6, 15)), 0.0);
                p.routePitch ("mod1", r2 (rng.uniform (0.3, 0.7)));
                eidersag (p, M2, 0.0, 500.0, 50.0, 200.0);
                p.route ("mod2", F1, slurridge::cutoff, 0.2);
                break;
        }
        dripple (p, X1, kSyncOff, rng.uniform (150, 500), rng.uniform (45, 70), 45.0, rng.uniform (25, 40));
        cavepudding (p, X2, rng.uniform (60, 100), rng.uniform (3000, 8000), 50.0, rng.uniform (25, 40));
        p.route ("wheel", X1, dripple::feedback, 0.2);
        p.route ("aftertouch", X2, cavepudding::mix, 0.2);
        if (big)
        {
            dicemold (p, M3, 3.0, 60.0);
            p.route ("mod3", F1, slurridge::resonance, 0.2);
            kettle (p, rng.uniform (8, 16), 6000.0, 60.0);
            paddlewake (p, X3, 2.0, 60.0, 40.0);
        }
        p.audition ("hold one key for a few seconds, then let go");
        amp (p, rng.uniform (1, 20), 1500.0, 0.9, rng.uniform (500, 1500));
        finish (p, rng, std::vector<double> { 2.5, -5.5, -2.0, 3.0 }[(size_t) variant]);
    }

    //==========================================================================
    // PERCUSSION
    void percussion (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[M2] = "slumpworks"; rack.keys[X2] = "cavepudding";
        if (big) { rack.keys[SH] = "kettlebane"; rack.keys[X1] = "dripple"; }
        double decay = 300.0;
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Boom", "Punch", "Thud", "Deep", "Club", "Stomp", "Heavy", "Round", "Kick" },
                                      { "Kick", "Drum", "Thump", "Bass Drum", "Boot", "Boomer", "Knock", "Heart" }));
                p.about ("a kick drum: a sine whose pitch an envelope drops in a few tens of milliseconds, a click of index on top");
                rack.keys[S1] = "sprockle"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                sprockle (p, S1, kRatioOne, rng.uniform (10, 35), 0.0, rng.uniform (20, 60), -2, 90.0);
                slurridge (p, F1, 3000.0, 5.0, 0, 0.0);
                eidersag (p, M2, 0.0, rng.uniform (40, 90), 0.0, 40.0, -60.0);
                p.routePitch ("mod2", r2 (rng.uniform (0.25, 0.45)));
                decay = rng.uniform (250, 500);
                break;
            case 1:
                p.rename (names.make (rng, { "Tight", "Crisp", "Sizzling", "Ticking", "Shimmering", "Open", "Closed", "Metal" },
                                      { "Hat", "Hi-Hat", "Shaker", "Tick", "Cymbal", "Sizzle", "Ride", "Tambourine" }));
                p.about ("bright noise through a high-pass, gone almost at once: hats and shakers");
                rack.keys[S1] = "sootbin"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                sootbin (p, S1, rng.uniform (80, 100), 0.0, 0.0, 0.0, 100.0);
                slurridge (p, F1, rng.uniform (2500, 5000), rng.uniform (10, 25), 2, 0.0);
                eidersag (p, M2, 0.0, 60.0, 0.0, 40.0);
                p.route ("mod2", F1, slurridge::cutoff, 0.1);
                decay = rng.uniform (60, 200);
                break;
            case 2:
                p.rename (names.make (rng, { "Snappy", "Crack", "Rim", "Gated", "Dry", "Marching", "Brushed", "Tight" },
                                      { "Snare", "Clap", "Rimshot", "Snap", "Crack", "Backbeat", "Brush", "Whip" }));
                p.about ("a snare: a triangle body with its pitch falling, under a burst of noise, the mud cut away");
                rack.keys[S1] = "grubwell"; rack.keys[S2] = "sootbin"; rack.keys[F1] = "slurridge";
                buildRack (p, rack);
                grubwell (p, S1, 100.0, 0, 80.0);
                sootbin (p, S2, rng.uniform (55, 80), 0.0, 0.0, 0.0, 95.0);
                slurridge (p, F1, rng.uniform (180, 400), 15.0, 2, 0.0);
                eidersag (p, M2, 0.0, 50.0, 0.0, 40.0, -60.0);
                p.routePitch ("mod2", 0.25);
                decay = rng.uniform (120, 250);
                break;
            default:
                p.rename (names.make (rng, { "Wooden", "Hollow", "Tribal", "Log", "Clay", "Bamboo", "Ceramic", "Temple" },
                                      { "Tom", "Block", "Conga", "Bongo", "Tabla", "Woodblock", "Slit Drum", "Udu" }));
                p.about ("a short damped pluck in a tuned comb body, wooden hand percussion");
                rack.keys[S1] = "twangery"; rack.keys[F1] = "combwallop";
                buildRack (p, rack);
                twangery (p, S1, 0, rng.uniform (70, 95), rng.uniform (30, 70), rng.uniform (60, 90), rng.uniform (150, 400), 0, 85.0);
                combwallop (p, F1, 0.0, rng.uniform (40, 70), 60.0, 100.0, 50.0);
                eidersag (p, M2, 0.0, 80.0, 0.0, 50.0, -50.0);
                p.routePitch ("mod2", 0.1);
                decay = rng.uniform (150, 400);
                break;
        }
        cavepudding (p, X2, rng.uniform (15, 40), rng.uniform (400, 1200), 60.0, rng.uniform (8, 18));
        routeTo (p, "velocity", S1, 0.15, sprockle::index, sootbin::colour, grubwell::width, twangery::damping);
        if (big)
        {
            kettle (p, rng.uniform (6, 12), 8000.0, 60.0);
            dripple (p, X1, kSyncEighthTriplet, 0.0, 20.0, 40.0, 12.0);
        }
        if (rng.chance (0.35))
        {
            const Line line = makeLine (rng, 16, true, 0.45, 0.0, true);
            writeLine (p, rng, line, 0.2, rng.uniform (0.0, 0.3));
            p.seq (kRateSixteenth, 16, false);
            p.audition ("hold one key with the transport running for the loop");
        }
        else
            p.audition ("tap single notes at different velocities");
        p.param ("amp_vel", r2 (rng.uniform (0.6, 0.9)));
        amp (p, 0.5, decay, 0.0, decay * 0.5);
        finish (p, rng, std::vector<double> { -2.0, 6.0, 4.0, 2.0 }[(size_t) variant]);
    }

    //==========================================================================
    // BELLS AND METAL: inharmonic ratios, long free decays.
    void bells (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        const bool big = style.bigRack;
        Rack rack; rack.keys[F1] = "slurridge"; rack.keys[X1] = "cavepudding"; rack.keys[X2] = "dripple";
        if (big) { rack.keys[M1] = "tickleback"; rack.keys[X3] = "wobblejar"; rack.keys[F2] = "combwallop"; }
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Temple", "Church", "Tubular", "Bronze", "Harbour", "Midnight", "Village", "Tower" },
                                      { "Bell", "Bells", "Carillon", "Chime", "Peal", "Toll", "Belfry", "Knell" }));
                p.about ("two phase-modulated cogs at clanging ratios, the index dying slowly: a struck bell");
                rack.keys[S1] = "sprockle"; rack.keys[S2] = "sprockle";
                buildRack (p, rack);
                sprockle (p, S1, rng.pick (std::vector<int> { kRatio141, kRatio276, kRatio35 }), rng.uniform (40, 70), 0.0, rng.uniform (1500, 5000), 0, 75.0);
                sprockle (p, S2, rng.pick (std::vector<int> { kRatio276, kRatioFive, kRatioSeven }), rng.uniform (20, 40), 0.0, rng.uniform (400, 1200), 1, 30.0);
                break;
            case 1:
                p.rename (names.make (rng, { "Glass", "Crystal", "Celesta", "Music Box", "Toy", "Frosted", "Tiny", "Silver" },
                                      { "Chimes", "Celeste", "Glockenspiel", "Tinkle", "Bellbox", "Kalimba", "Keys", "Spoons" }));
                p.about ("the bell wavetable with a high cog ringing over it, short bright strikes that ring out");
                rack.keys[S1] = "mothpane"; rack.keys[S2] = "sprockle";
                buildRack (p, rack);
                mothpane (p, S1, kTableBell, rng.uniform (20, 80), 1, 65.0);
                sprockle (p, S2, rng.pick (std::vector<int> { kRatio276, kRatio35, kRatioNine }), rng.uniform (30, 60), 0.0, rng.uniform (300, 900), 1, 35.0);
                break;
            case 2:
                p.rename (names.make (rng, { "Steel", "Iron", "Rusty", "Hammered", "Anvil", "Foundry", "Girder", "Scrap" },
                                      { "Plate", "Anvil", "Gong", "Sheet", "Pipe", "Girder", "Rail", "Drum" }));
                p.about ("a plucked wire barely damped, through a metallic comb with negative feedback");
                rack.keys[S1] = "twangery"; rack.keys[F2] = "combwallop";
                buildRack (p, rack);
                twangery (p, S1, 0, rng.uniform (0, 15), rng.uniform (70, 95), rng.uniform (0, 20), rng.uniform (3000, 8000), 0, 80.0);
                combwallop (p, F2, rng.pick (std::vector<double> { 6.0, 11.0, 13.0, -7.0 }), -rng.uniform (60, 85), 30.0, 100.0, 50.0);
                break;
            default:
                p.rename (names.make (rng, { "Singing", "Tibetan", "Meditation", "Crystal", "Zen", "Resonant", "Ritual", "Monastery" },
                                      { "Bowl", "Bowls", "Gong", "Singing Bowl", "Cymbal", "Tam", "Bell Tree", "Prayer" }));
                p.about ("a cog at 1.41 and one at 2.76 beating slowly, a long slow swell and a longer ring");
                rack.keys[S1] = "sprockle"; rack.keys[S2] = "sprockle"; rack.keys[M1] = "tickleback";
                buildRack (p, rack);
                sprockle (p, S1, kRatio141, rng.uniform (20, 40), 0.0, 10000.0, 0, 65.0);
                sprockle (p, S2, kRatio276, rng.uniform (15, 30), 0.0, 10000.0, 0, 40.0, r0 (rng.uniform (3, 9)));
                break;
        }
        slurridge (p, F1, rng.uniform (5000, 12000), 5.0, 0, 80.0);
        cavepudding (p, X1, rng.uniform (50, 85), rng.uniform (2500, 6000), rng.uniform (30, 50), rng.uniform (20, 35));
        dripple (p, X2, kSyncQuarter, 0.0, rng.uniform (25, 40), 40.0, rng.uniform (10, 20));
        routeTo (p, "velocity", S1, r2 (rng.uniform (0.2, 0.35)), sprockle::index, mothpane::position, twangery::damping);
        if (p.moduleIn (M1) == modules::kTickleback)
        {
            tickleback (p, M1, 0, r2 (rng.uniform (0.5, 3.0)), kSyncOff, 0);
            p.routeVolume ("mod1", -0.15);
        }
        if (big)
        {
            paddlewake (p, X3, 0.3, 40.0, 35.0);
            if (p.moduleIn (F2) == modules::kCombwallop && variant != 2)
                combwallop (p, F2, 19.0, 50.0, 40.0, 100.0, 25.0);
        }
        p.audition ("strike single notes and let them ring");
        const bool swell = variant == 3;
        amp (p, swell ? rng.uniform (100, 400) : 0.5, rng.uniform (2500, 6000), swell ? 0.5 : 0.0, rng.uniform (1500, 3500));
        finish (p, rng, std::vector<double> { 0.0, 2.0, 6.0, 0.0 }[(size_t) variant]);
    }

    //==========================================================================
    // MAD: every module pushed to the edge.
    void mad (P& p, Rng& rng, NameBook& names, const RecipeStyle& style, int variant)
    {
        Rack rack; rack.keys[SH] = "creasemonger"; rack.keys[M1] = "stoophop"; rack.keys[M2] = "dicemold"; rack.keys[M3] = "tickleback";
        rack.keys[X1] = "dripple"; rack.keys[X2] = "cavepudding"; rack.keys[X3] = "wobblejar";
        switch (variant)
        {
            case 0:
                p.rename (names.make (rng, { "Unhinged", "Feral", "Rabid", "Frothing", "Berserk", "Deranged", "Haywire", "Bonkers", "Loopy" },
                                      { "Folder", "Origami", "Accordion", "Crumple", "Pretzel", "Tangle", "Knot", "Mangle" }));
                p.about ("a saw folded over and over, the four-step stair kicking the pitch about, the dice rattling the fold");
                rack.keys[S1] = "grubwell"; rack.keys[F1] = "sogbottom";
                buildRack (p, rack);
                grubwell (p, S1, rng.uniform (0, 100), 0, 75.0, rng.range (2, 5), rng.uniform (20, 50));
                sogbottom (p, F1, rng.uniform (800, 4000), rng.uniform (60, 85), rng.uniform (8, 20), 50.0);
                break;
            case 1:
                p.rename (names.make (rng, { "Screaming", "Melting", "Collapsing", "Shrieking", "Possessed", "Cursed", "Nuclear", "Molten" },
                                      { "Comb", "Teeth", "Saw Blade", "Grinder", "Blender", "Buzzsaw", "Cheese Grater", "Zipper" }));
                p.about ("cogs at clashing ratios with full feedback into a comb ringing at the edge of itself");
                rack.keys[S1] = "sprockle"; rack.keys[S2] = "sprockle"; rack.keys[F1] = "combwallop";
                buildRack (p, rack);
                sprockle (p, S1, rng.range (0, 15), rng.uniform (70, 100), rng.uniform (50, 100), 10000.0, 0, 70.0);
                sprockle (p, S2, rng.range (0, 15), rng.uniform (50, 100), rng.uniform (30, 80), 10000.0, rng.range (-1, 1), 50.0);
                combwallop (p, F1, r0 (rng.uniform (-24, 24)), rng.chance (0.5) ? 95.0 : -95.0, rng.uniform (0, 30), rng.uniform (0, 100), 70.0);
                break;
            case 2:
                p.rename (names.make (rng, { "Gibbering", "Babbling", "Drunken", "Cackling", "Rambling", "Hysterical", "Demented", "Giggling" },
                                      { "Mouth", "Goblin", "Parrot", "Gremlin", "Imp", "Jabberwock", "Muppet", "Heckler" }));
                p.about ("growls and noise boiled in the vowel throat, every modulator flinging the vowel and the size about");
                rack.keys[S1] = "mothpane"; rack.keys[S2] = "sootbin"; rack.keys[F1] = "gobmouth";
                buildRack (p, rack);
                mothpane (p, S1, kTableGrowl, rng.uniform (0, 100), 0, 75.0, rng.range (0, 2), rng.uniform (40, 100), 3);
                sootbin (p, S2, 50.0, rng.uniform (40, 90), 0.0, 70.0, 40.0);
                gobmouth (p, F1, rng.uniform (0, 4), rng.uniform (60, 180), rng.uniform (70, 100), 100.0);
                break;
            default:
                p.rename (names.make (rng, { "Tortured", "Strangled", "Bent", "Crooked", "Warped", "Twisted", "Mutant", "Broken" },
                                      { "Wire", "Fence", "Harp", "Cello", "Spring", "Slinky", "Coathanger", "Bedspring" }));
                p.about ("a bowed wire and its noise through a screaming ladder, the swing arm at audio rate on the pitch");
                rack.keys[S1] = "twangery"; rack.keys[S2] = "sootbin"; rack.keys[F1] = "sogbottom";
                buildRack (p, rack);
                twangery (p, S1, rng.range (1, 2), rng.uniform (0, 100), 100.0, rng.uniform (0, 100), 20000.0, 0, 100.0);
                sootbin (p, S2, rng.uniform (0, 100), rng.uniform (50, 100), 0.0, 0.0, 50.0);
                sogbottom (p, F1, rng.uniform (500, 3000), rng.uniform (80, 92), rng.uniform (12, 24), 100.0, rng.range (0, 1));
                break;
        }
        crease (p, rng.uniform (60, 100), rng.uniform (-80, 80), rng.uniform (0, 60), 100.0);
        stoophop (p, M1, rng.uniform (-100, 100), rng.uniform (-100, 100), rng.uniform (-100, 100), rng.uniform (-100, 100), rng.range (4, 10), rng.uniform (0, 40));
        dicemold (p, M2, r1 (rng.uniform (4, 30)), rng.uniform (0, 40));
        tickleback (p, M3, rng.range (0, 4), r1 (rng.uniform (8, 40)), kSyncOff, 1);
        p.routePitch ("mod1", r2 (rng.uniform (0.1, 0.5)));
        p.route ("mod2", SH, creasemonger::fold, r2 (rng.uniform (0.3, 0.6)));
        p.routePitch ("mod3", r2 (rng.uniform (0.02, 0.2)));
        routeTo (p, "mod2", F1, r2 (rng.uniform (-0.4, 0.4)), sogbottom::cutoff, combwallop::tune, gobmouth::vowel);
        routeTo (p, "random", F1, 0.2, sogbottom::resonance, combwallop::feedback, gobmouth::size);
        p.route ("wheel", X1, dripple::feedback, 0.4);
        p.route ("aftertouch", X2, cavepudding::mix, 0.3);
        dripple (p, X1, kSyncOff, rng.uniform (20, 150), rng.uniform (60, 90), rng.uniform (20, 80), rng.uniform (20, 40), rng.uniform (50, 100));
        cavepudding (p, X2, rng.uniform (50, 100), rng.uniform (1500, 8000), 40.0, rng.uniform (15, 35));
        paddlewake (p, X3, r2 (rng.uniform (2, 5)), 100.0, rng.uniform (30, 60));
        voiceMode (p, rng.pick (std::vector<int> { kPoly, kMono, kLegato }), rng.chance (0.5) ? rng.uniform (50, 400) : 0.0);
        p.param ("bend", rng.pick (std::vector<int> { 12, 24 }));
        p.param ("input", r1 (rng.uniform (-6, 0)));
        if (rng.chance (0.3))
        {
            const Line line = makeLine (rng, rng.range (5, 16), true, 0.2, 0.3);
            writeLine (p, rng, line, rng.uniform (0.1, 0.9), rng.uniform (0, 0.6));
            p.seq (rng.range (0, 5), (int) line.steps.size(), false);
            p.audition ("hold one key with the transport running and brace yourself");
        }
        else
            p.audition ("play anything, then try the mod wheel");
        amp (p, rng.uniform (1, 50), 800.0, 0.8, rng.uniform (200, 800));
        finish (p, rng, std::vector<double> { 0.0, -3.0, -5.5, 4.0 }[(size_t) variant]);
        (void) style;
    }

    using Recipe = void (*) (P&, Rng&, NameBook&, const RecipeStyle&, int);

    struct CategoryRecipe
    {
        const char* category;
        Recipe recipe;
        int variants;
    };

    const CategoryRecipe kRecipes[] = {
        { "Bass", bass, 7 }, { "Leads", leads, 6 }, { "Keys", keys, 4 }, { "Plucks", plucks, 4 },
        { "Sequences", sequences, 3 }, { "Arps", arps, 4 }, { "Pads", pads, 4 },
        { "Textures and drones", textures, 4 }, { "FX", fx, 4 }, { "Percussion", percussion, 4 },
        { "Bells and metal", bells, 4 }, { "Mad", mad, 4 },
    };
}

std::string NameBook::make (Rng& rng, const std::vector<std::string>& adjectives, const std::vector<std::string>& nouns)
{
    for (int attempt = 0; attempt < 400; ++attempt)
    {
        const std::string name = rng.pick (adjectives) + " " + rng.pick (nouns);
        const auto space = name.find (' ');
        // "Acid Acid" or "Plucked Pluck" reads as a typo.
        if (name.compare (0, 4, name, space + 1, 4) == 0)
            continue;
        if (taken.insert (name).second)
            return name;
    }
    std::fprintf (stderr, "presetgen: name pools exhausted (%s ...)\n", adjectives.front().c_str());
    std::exit (2);
}

void buildPreset (PresetWriter& preset, Rng& rng, NameBook& names, const RecipeStyle& style)
{
    for (const auto& r : kRecipes)
        if (preset.getCategory() == r.category)
        {
            r.recipe (preset, rng, names, style, rng.range (0, r.variants - 1));
            return;
        }

    std::fprintf (stderr, "presetgen: no recipe for category %s\n", preset.getCategory().c_str());
    std::exit (2);
}

// Writes the factory preset library: "VOCABULARY.txt", the 35 batch files and the
// measured facts the presets were named, tagged and levelled by.
//
//   quillhaven-presetgen [--jobs N] [--remeasure] <folder>  writes the files into the folder
//   quillhaven-presetgen --check <folder>                    compares them with the files there
//
// Writing builds every preset from its recipe, auditions those whose commands have
// no facts yet (all of them with --remeasure), in N programs at once (6 unless
// told), and keeps the facts in tools/presetgen/measured-facts.txt. --check reads the
// facts and auditions nothing: it fails when a preset lacks them. The output depends
// only on this program, the module catalogue and the engine's sound, so running it
// again reproduces the committed files byte for byte.
//
//   quillhaven-presetgen --measure LIST   (the generator's own helper) auditions the
//                                         presets of LIST (indices and ranges,
//                                         "3,10-20") and prints their facts

#include "Facts.h"
#include "LibraryLimits.h"
#include "Naming.h"
#include "PresetWriter.h"
#include "Recipes.h"
#include "files/AtomicFileWriter.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    struct CategoryCount
    {
        const char* category;
        int count;
    };

    struct Batch
    {
        const char* file;
        const char* name;
        std::vector<CategoryCount> presets;
        bool bigRack = false;
        const char* producer = nullptr;
        int flavour = 0;
    };

    // The two producers who made the last two batches.
    constexpr const char* kProducerOne = "Wren Halloway";
    constexpr const char* kProducerTwo = "Ottilie Marsh";

    std::vector<Batch> libraryPlan()
    {
        return {
            { "000-waves.presets", "waves", { { "Init", 1 }, { "Bass", 3 }, { "Leads", 3 }, { "Keys", 3 }, { "Plucks", 3 }, { "Pads", 3 }, { "Bells and metal", 2 } } },
            { "001-presets-a.presets", "presets-a", { { "Bass", 9 }, { "Leads", 9 }, { "Keys", 7 }, { "Arps", 7 }, { "Pads", 9 } } },
            { "002-presets-b.presets", "presets-b", { { "Bass", 8 }, { "Leads", 8 }, { "Sequences", 9 }, { "Pads", 8 }, { "Textures and drones", 8 } } },
            { "003-arps.presets", "arps", { { "Arps", 50 } } },
            { "004-seqs.presets", "seqs", { { "Sequences", 50 } } },
            { "005-bass.presets", "bass", { { "Bass", 50 } } },
            { "006-pads.presets", "pads", { { "Pads", 50 } } },
            { "007-leads.presets", "leads", { { "Leads", 50 } } },
            { "008-keys.presets", "keys", { { "Keys", 49 } } },
            { "009-plucks.presets", "plucks", { { "Plucks", 50 } } },
            { "010-textures.presets", "textures", { { "Textures and drones", 50 } } },
            { "011-fx.presets", "fx", { { "FX", 50 } } },
            { "012-perc.presets", "perc", { { "Percussion", 50 } } },
            { "013-bass-2.presets", "bass-2", { { "Bass", 49 } } },
            { "014-pads-2.presets", "pads-2", { { "Pads", 50 } } },
            { "015-bigrack.presets", "bigrack", { { "Bass", 5 }, { "Leads", 5 }, { "Keys", 4 }, { "Sequences", 5 }, { "Arps", 5 }, { "Pads", 5 }, { "Textures and drones", 5 }, { "FX", 5 } }, true },
            { "016-mad.presets", "mad", { { "Mad", 50 } } },
            { "017-bigrack-2.presets", "bigrack-2", { { "Bass", 5 }, { "Leads", 4 }, { "Sequences", 5 }, { "Arps", 5 }, { "Pads", 4 }, { "Textures and drones", 6 }, { "FX", 6 }, { "Percussion", 4 } }, true },
            { "018-bigrack-3.presets", "bigrack-3", { { "Bass", 6 }, { "Leads", 5 }, { "Sequences", 6 }, { "Textures and drones", 6 }, { "FX", 6 }, { "Bells and metal", 5 } }, true },
            { "019-bigrack-4.presets", "bigrack-4", { { "Bass", 6 }, { "Leads", 6 }, { "Arps", 7 }, { "Pads", 6 }, { "Textures and drones", 8 }, { "FX", 7 } }, true },
            { "020-bells.presets", "bells", { { "Bells and metal", 50 } } },
            { "021-leads-2.presets", "leads-2", { { "Leads", 50 } } },
            { "022-bigrack-5.presets", "bigrack-5", { { "Bass", 5 }, { "Leads", 4 }, { "Plucks", 7 }, { "Sequences", 5 }, { "Pads", 5 }, { "Textures and drones", 6 }, { "Percussion", 6 } }, true },
            { "023-seqs-2.presets", "seqs-2", { { "Sequences", 34 } } },
            { "024-arps-2.presets", "arps-2", { { "Arps", 40 } } },
            { "025-textures-2.presets", "textures-2", { { "Textures and drones", 40 } } },
            { "026-keys-2.presets", "keys-2", { { "Keys", 27 } } },
            { "027-plucks-2.presets", "plucks-2", { { "Plucks", 30 } } },
            { "028-perc-2.presets", "perc-2", { { "Percussion", 30 } } },
            { "029-fx-2.presets", "fx-2", { { "FX", 30 } } },
            { "030-bigrack-6.presets", "bigrack-6", { { "Plucks", 7 }, { "Sequences", 5 }, { "Arps", 5 }, { "Pads", 4 }, { "FX", 5 }, { "Percussion", 4 }, { "Bells and metal", 5 } }, true },
            { "031-bells-2.presets", "bells-2", { { "Bells and metal", 29 } } },
            { "032-topup.presets", "topup", { { "Bass", 7 }, { "Keys", 12 } } },
            { "033-halloway.presets", "halloway", { { "Bass", 3 }, { "Keys", 3 }, { "Textures and drones", 2 }, { "FX", 2 } }, false, kProducerOne, 1 },
            { "034-marsh.presets", "marsh", { { "Leads", 3 }, { "Keys", 5 }, { "Plucks", 1 }, { "Arps", 2 }, { "Pads", 1 }, { "Textures and drones", 1 }, { "FX", 2 }, { "Bells and metal", 3 } }, true, kProducerTwo, 2 },
        };
    }

    const char* const kVocabulary =
        "# Quillhaven factory vocabulary.\r\n"
        "# Every factory preset names one of these categories in its \"category:\" line\r\n"
        "# and any of these tags in its \"tags:\" lines. Categories are listed in the\r\n"
        "# order the preset browser shows them; producer packs are checked against\r\n"
        "# both lists when they are installed.\r\n"
        "# Words are compared exactly, with case; the items are split at a comma.\r\n"
        "categories: Init, Bass, Leads, Keys, Plucks, Sequences, Arps, Pads, Textures and drones, FX, Percussion, Bells and metal, Mad\r\n"
        "tags: MONO, LEGATO, POLY, SEQ, ARP, DARK, BRIGHT, WET, MOVING, DIRTY, PRODUCER\r\n";

    std::string batchHeader (const std::string& batch)
    {
        return "# Quillhaven factory presets, batch \"" + batch + "\".\r\n"
               "# Each preset opens with its name in square brackets, followed by its keys\r\n"
               "# (category, tags, batch, about, ins) and its commands. Slots, knobs, routes\r\n"
               "# and steps count from 0; knob values are in the knob's own units.\r\n";
    }

    // The first two presets, as the library has always opened.
    PresetWriter initPreset()
    {
        PresetWriter p ("Init", "Init", "waves");
        p.tags ("POLY BRIGHT");
        p.about ("the default rack: one saw, one filter, one LFO, a little chorus");
        p.ins ("defaults");
        return p;
    }

    PresetWriter grubBass()
    {
        PresetWriter p ("Grub Bass", "Bass", "waves");
        p.about ("square-ish saw an octave down, sub, a filter that snaps shut");
        p.comment ("rack: saturate after the saw, no chorus");
        p.put (kShaperSlot, "kettlebane");
        p.put (kFirstEffectSlot, "blank");
        p.comment ("source: shape, octave, sub");
        p.knob (kFirstSourceSlot, grubwell::shape, 30.0);
        p.knob (kFirstSourceSlot, grubwell::octave, -1.0);
        p.knob (kFirstSourceSlot, grubwell::sub, 60.0);
        p.knob (kShaperSlot, mallardent::drive, 9.0, true); // the kettle's default drive, written out all the same
        p.comment ("filter: low cutoff with a little bite");
        p.knob (kFirstFilterSlot, slurridge::cutoff, 380.0);
        p.knob (kFirstFilterSlot, slurridge::resonance, 30.0);
        p.comment ("the envelope and the velocity open the cutoff");
        p.route ("ampenv", kFirstFilterSlot, slurridge::cutoff, 0.35);
        p.route ("velocity", kFirstFilterSlot, slurridge::cutoff, 0.15);
        p.param ("mode", 2.0);
        p.param ("glide", 0.0);
        p.param ("amp_a", 1.0);
        p.param ("amp_d", 400.0);
        p.param ("amp_s", 0.6);
        p.param ("amp_r", 120.0);
        p.pattern (0.55, 0.0, "an.sn.bnan.sa.ns", { 0, 0, 12, 0, 0, 3, 0, -2, 0, 0, 7, 0, 10, 0, 12, 7 });
        p.param ("output", 4.5);
        p.tags ("LEGATO SEQ MOVING DIRTY");
        return p;
    }

    // Exactly this many presets carry an "audition" hint: every sequenced preset
    // outside the Sequences and Arps categories (they need the transport running,
    // which is not obvious from their category), then the rest by a fixed hash.
    constexpr int kAuditionCount = 254;

    uint64_t nameHash (const std::string& s)
    {
        uint64_t h = 1469598103934665603ull;
        for (char c : s)
            h = (h ^ (uint64_t) (unsigned char) c) * 1099511628211ull;
        return h;
    }

    void chooseAuditions (std::vector<std::vector<PresetWriter>>& batches)
    {
        std::vector<std::pair<uint64_t, PresetWriter*>> ranked;
        for (auto& batch : batches)
            for (auto& p : batch)
            {
                if (! p.hasAudition())
                    continue;
                const bool needsTransport = p.sequencerOn() && p.getCategory() != "Sequences" && p.getCategory() != "Arps";
                ranked.emplace_back ((needsTransport ? 0 : (1ull << 63)) | (nameHash (p.getName()) >> 1), &p);
            }
        std::sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = (size_t) kAuditionCount; i < ranked.size(); ++i)
            ranked[i].second->audition ("");
    }

    bool writeOrCheck (const std::string& path, const std::string& content, bool check)
    {
        if (check)
        {
            std::ifstream in (path, std::ios::binary);
            std::stringstream existing;
            existing << in.rdbuf();
            if (! in || existing.str() != content)
            {
                std::fprintf (stderr, "presetgen: %s differs from what the generator writes\n", path.c_str());
                return false;
            }
            return true;
        }

        // The folder may be given relative to where the generator runs.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));
        const auto written = writeFileSafely (file, content.data(), content.size());

        if (! written)
            std::fprintf (stderr, "presetgen: cannot write %s: %s\n", path.c_str(), written.reason.toRawUTF8());

        return written.ok;
    }
}


namespace
{
    constexpr int kDefaultJobs = 6;
    constexpr int kMostPresetsPerFamily = 10;

    // The output stage's range, and how far under the library level a preset with
    // sharp peaks may sit (the gate allows 4 dB).
    constexpr double kLeastOutputDb = -60.0;
    constexpr double kMostOutputDb = 6.0;
    constexpr double kMostShortfallDb = 3.5;

    // One preset of the library as the recipes build it, before its level, name and
    // tags.
    struct Built
    {
        size_t batch = 0;
        PresetWriter preset;
        Design design;
        bool fixed = false; // Init and Grub Bass: written as they always were
        int position = 0;   // in its batch
        const Family* family = nullptr;
        int indexInFamily = 0;
        uint64_t key = 0;
    };

    // Every preset draws from generators of its own, seeded by its place in the
    // library: one for its rack, one for its name.
    uint64_t seedOf (const Built& built, int purpose)
    {
        constexpr uint64_t kRackSeed = 0x51ED0000, kNameSeed = 0x9A3E0000;
        return (purpose == 0 ? kRackSeed : kNameSeed) + (uint64_t) built.batch * 1000 + (uint64_t) built.position;
    }

    std::vector<Built> buildLibrary (const std::vector<Batch>& plan)
    {
        // Each category's presets are dealt to its families in turn, in library order,
        // so that every batch hears many families and no family holds more than a few.
        std::map<std::string, int> dealt;
        std::map<std::string, std::vector<const Family*>> families;
        std::map<const Family*, int> sizes;
        std::vector<Built> library;

        for (size_t b = 0; b < plan.size(); ++b)
        {
            const auto& batch = plan[b];
            int position = 0;
            for (const auto& [category, count] : batch.presets)
                for (int i = 0; i < count; ++i, ++position)
                {
                    if (std::string (category) == "Init")
                    {
                        library.push_back ({ b, initPreset(), {}, true, position++ });
                        library.push_back ({ b, grubBass(), {}, true, position });
                        continue;
                    }
                    if (b == 0 && std::string (category) == "Bass" && i == 0)
                        continue; // Grub Bass opens the batch's basses

                    auto& list = families[category];
                    if (list.empty())
                        list = familiesOf (category);
                    if (list.empty())
                    {
                        std::fprintf (stderr, "presetgen: no families for category %s\n", category);
                        std::exit (2);
                    }
                    const int k = dealt[category]++;
                    Built built { b, PresetWriter ("", category, batch.name), {}, false, position };
                    built.family = list[(size_t) k % list.size()];
                    built.indexInFamily = k / (int) list.size();
                    ++sizes[built.family];
                    if (batch.producer != nullptr)
                        built.preset.producer (batch.producer);
                    library.push_back (std::move (built));
                }
        }

        for (auto& built : library)
        {
            if (built.fixed)
                continue;
            if (sizes[built.family] > kMostPresetsPerFamily)
            {
                std::fprintf (stderr, "presetgen: family %s holds %d presets\n", built.family->key, sizes[built.family]);
                std::exit (2);
            }
            const auto& batch = plan[built.batch];
            RecipeStyle style;
            style.bigRack = batch.bigRack;
            style.flavour = batch.flavour;
            if (batch.producer != nullptr)
                style.producer = batch.producer;
            style.fill = std::string (batch.name) == "seqs" && built.position % 7 == 3;

            Rng rng (seedOf (built, 0));
            buildPreset (*built.family, built.indexInFamily, sizes[built.family], built.preset, built.design, rng, style);
            built.key = factsKey (built.preset.getCategory(), built.preset.commandText());
        }
        return library;
    }

    // "3,10-20" as a list of indices.
    std::vector<int> parseList (const std::string& text)
    {
        std::vector<int> out;
        std::stringstream in (text);
        std::string item;
        while (std::getline (in, item, ','))
        {
            const auto dash = item.find ('-');
            const int from = std::atoi (item.substr (0, dash).c_str());
            const int to = dash == std::string::npos ? from : std::atoi (item.substr (dash + 1).c_str());
            for (int i = from; i <= to; ++i)
                out.push_back (i);
        }
        return out;
    }

    std::string formatList (const std::vector<int>& indices)
    {
        std::string out;
        for (size_t i = 0; i < indices.size();)
        {
            size_t j = i;
            while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1)
                ++j;
            out += (out.empty() ? "" : ",") + std::to_string (indices[i]) + (j > i ? "-" + std::to_string (indices[j]) : "");
            i = j + 1;
        }
        return out;
    }

    // The helper's side: audition the listed presets and print "index facts".
    int measureList (const std::vector<Built>& library, const std::vector<int>& indices)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        for (int i : indices)
        {
            if (i < 0 || i >= (int) library.size() || library[(size_t) i].fixed)
                return 64;
            const auto& built = library[(size_t) i];
            const auto facts = measureFacts (built.preset.commandText(), built.preset.getCategory());
            std::printf ("%d %s", i, formatFacts (built.key, facts).c_str());
            std::fflush (stdout);
        }
        return 0;
    }

    // Auditions the presets in jobs helper programs at once; their facts join the map.
    bool measureInHelpers (const std::vector<Built>& library, const std::vector<int>& indices, int jobs,
                           std::map<uint64_t, Facts>& facts)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        std::vector<std::unique_ptr<juce::ChildProcess>> helpers;
        for (int job = 0; job < jobs; ++job)
        {
            std::vector<int> share;
            for (size_t i = (size_t) job; i < indices.size(); i += (size_t) jobs)
                share.push_back (indices[i]);
            if (share.empty())
                continue;
            helpers.push_back (std::make_unique<juce::ChildProcess>());
            if (! helpers.back()->start (juce::StringArray { self, "--measure", formatList (share) }))
            {
                std::fprintf (stderr, "presetgen: cannot start a helper\n");
                return false;
            }
        }

        bool ok = true;
        size_t measured = 0;
        for (auto& helper : helpers)
        {
            std::stringstream out (helper->readAllProcessOutput().toStdString());
            helper->waitForProcessToFinish (-1);
            ok = ok && helper->getExitCode() == 0;
            std::string line;
            while (std::getline (out, line))
            {
                int index = -1;
                uint64_t key = 0;
                Facts f;
                const auto space = line.find (' ');
                if (std::sscanf (line.c_str(), "%d", &index) == 1 && space != std::string::npos
                    && parseFactsLine (line.substr (space + 1), key, f) && index >= 0 && index < (int) library.size()
                    && library[(size_t) index].key == key)
                {
                    facts[key] = f;
                    ++measured;
                }
            }
        }
        if (! ok || measured != indices.size())
            std::fprintf (stderr, "presetgen: %zu of %zu presets auditioned\n", measured, indices.size());
        return ok && measured == indices.size();
    }

    std::string readFile (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }

    // The level that sets the preset's loudest 400 ms on the library level, a little
    // under it when a sharp peak would otherwise come within a decibel of full scale.
    // False when the preset cannot reach the library level; it is reported by its family.
    bool level (PresetWriter& p, const Facts& facts, const std::string& family)
    {
        double output = limits::kLibraryLoudness - facts.loudness;
        output = std::min (output, limits::kPeakCeilingDb - facts.peakDb);
        output = std::clamp (std::round (output * 10.0) / 10.0, kLeastOutputDb, kMostOutputDb);
        const double shortfall = limits::kLibraryLoudness - (facts.loudness + output);
        if (shortfall > kMostShortfallDb)
        {
            std::fprintf (stderr, "presetgen: a preset of family %s (%s) stays %.1f dB under the library level (loudness %.1f LUFS, peak %.1f dBFS at 0 dB)\n",
                          family.c_str(), p.getCategory().c_str(), shortfall, facts.loudness, facts.peakDb);
            return false;
        }
        p.comment ("level");
        if (facts.input != 0.0)
            p.param ("input", facts.input);
        p.param ("output", output);
        return true;
    }

    std::string aboutText (const Design& d)
    {
        std::string about = d.about;
        if (! d.wheel.empty())
            about += "; wheel: " + d.wheel;
        if (! d.aftertouch.empty())
            about += "; aftertouch: " + d.aftertouch;
        return about;
    }
}

int main (int argc, char** argv)
{
    const char* const usage = "usage: quillhaven-presetgen [--check | --remeasure] [--report] [--jobs N] [--facts FILE] <presets folder>\n";
    std::vector<std::string> args (argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        std::fputs (usage, stdout);
        return 0;
    }

    const auto plan = libraryPlan();
    if (args.size() == 2 && args[0] == "--measure")
        return measureList (buildLibrary (plan), parseList (args[1]));

    bool check = false, remeasure = false, report = false;
    int jobs = kDefaultJobs;
    std::string factsPath = QUILLHAVEN_PRESET_FACTS;
    for (size_t i = 0; i + 1 < args.size(); ++i)
    {
        if (args[i] == "--check")
            check = true;
        else if (args[i] == "--remeasure")
            remeasure = true;
        else if (args[i] == "--report")
            report = true;
        else if (args[i] == "--jobs" && i + 2 < args.size())
            jobs = std::clamp (std::atoi (args[++i].c_str()), 1, 64);
        else if (args[i] == "--facts" && i + 2 < args.size())
            factsPath = args[++i];
        else
        {
            std::fputs (usage, stderr);
            return 64;
        }
    }
    // An option where the folder belongs is a mistake, never a folder to write into.
    if (args.empty() || args.back()[0] == '-' || (check && remeasure))
    {
        std::fputs (usage, stderr);
        return 64;
    }
    const std::string folder = args.back();

    auto library = buildLibrary (plan);

    // The facts: those kept, then those of presets whose commands changed.
    std::map<uint64_t, Facts> facts;
    if (! remeasure)
    {
        std::string error;
        if (! parseFactsFile (readFile (factsPath), facts, error))
        {
            std::fprintf (stderr, "presetgen: %s: %s\n", factsPath.c_str(), error.c_str());
            return 1;
        }
    }
    std::vector<int> missing;
    std::set<uint64_t> asked;
    for (size_t i = 0; i < library.size(); ++i)
        if (! library[i].fixed && facts.count (library[i].key) == 0 && asked.insert (library[i].key).second)
            missing.push_back ((int) i);
    if (! missing.empty())
    {
        if (check)
        {
            std::fprintf (stderr, "presetgen: %zu presets have no measured facts in %s: run quillhaven-presetgen to audition them\n",
                          missing.size(), factsPath.c_str());
            return 1;
        }
        std::printf ("auditioning %zu presets in %d helpers\n", missing.size(), jobs);
        std::fflush (stdout);
        if (! measureInHelpers (library, missing, jobs, facts))
            return 1;
    }

    // Each category's median centroid: what bright and dark are read against.
    std::map<std::string, std::vector<double>> centroids;
    for (const auto& built : library)
        if (! built.fixed)
            centroids[built.preset.getCategory()].push_back (facts.at (built.key).centroid);
    std::map<std::string, double> medians;
    for (const auto& [category, values] : centroids)
        medians[category] = median (values);

    // Level, tags and name, in library order.
    NameBook names;
    names.reserve ("Init");
    names.reserve ("Grub Bass");
    std::set<std::pair<std::string, std::string>> familyTexts;
    std::string factsText = factsFileHeader();
    bool levelled = true;
    for (auto& built : library)
    {
        if (built.fixed)
            continue;
        auto& p = built.preset;
        const auto& f = facts.at (built.key);
        if (! familyTexts.insert ({ built.design.family, p.commandText() }).second)
        {
            std::fprintf (stderr, "presetgen: family %s writes the same preset twice\n", built.design.family.c_str());
            return 2;
        }
        factsText += formatFacts (built.key, f);
        const auto character = characterOf (f, medians.at (p.getCategory()), p);
        levelled = level (p, f, built.design.family) && levelled;
        p.tags (tagsOf (p, character));
        Rng rng (seedOf (built, 1));
        p.rename (names.make (rng, built.design, character, p.getCategory()));
        p.about (aboutText (built.design));
        if (report)
            std::printf ("%-26s %-12s %-18s %-34s loud %6.1f in %4.1f out %5.1f peak %5.1f cen %5.0f (%+.2f oct) sub %.3f <100 %.2f wet %.2f "
                         "att %.3f dec %.2f%s inh %.3f mov %.2f\n",
                         p.getName().c_str(), p.getCategory().substr (0, 12).c_str(), built.design.family.c_str(),
                         tagsOf (p, character).c_str(), f.loudness, f.input, p.global ("output"), f.peakDb, f.centroid,
                         character.brightness, f.subSonic, f.belowSpeakers, f.wet, f.attack, f.decay, f.decays ? "" : "+",
                         f.inharmonicity, f.movement);
    }

    std::map<std::string, std::set<std::string>> familiesPerCategory;
    for (const auto& built : library)
        if (! built.fixed)
            familiesPerCategory[built.preset.getCategory()].insert (built.design.family);

    std::vector<std::vector<PresetWriter>> batches (plan.size());
    for (auto& built : library)
        batches[built.batch].push_back (std::move (built.preset));
    chooseAuditions (batches);

    // The facts are kept even when a preset misses its level, so that mending its
    // recipe auditions only what changed.
    bool ok = writeOrCheck (factsPath, factsText, check);
    if (! levelled)
        return 2;
    ok = writeOrCheck (folder + "/VOCABULARY.txt", kVocabulary, check) && ok;
    PresetWriter::Counts total;
    size_t bytes = 0;
    int presetCount = 0, auditions = 0;
    std::map<std::string, int> perCategory;

    for (size_t b = 0; b < plan.size(); ++b)
    {
        std::string text = batchHeader (plan[b].name);
        for (const auto& p : batches[b])
        {
            text += "\r\n" + p.text();
            const auto& c = p.getCounts();
            total.knob += c.knob; total.put += c.put; total.param += c.param; total.route += c.route;
            total.seq += c.seq; total.pattern += c.pattern; total.step += c.step;
            ++perCategory[p.getCategory()];
            auditions += p.hasAudition() ? 1 : 0;
            ++presetCount;
        }
        bytes += text.size();
        ok = writeOrCheck (folder + "/" + plan[b].file, text, check) && ok;
    }
    size_t familyCount = 0;
    for (const auto& [category, set] : familiesPerCategory)
        familyCount += set.size();
    std::printf ("%d presets, %zu bytes, %zu families; knob %d, put %d, param %d, route %d, seq %d, pattern %d, step %d; audition %d\n",
                 presetCount, bytes, familyCount, total.knob, total.put, total.param, total.route, total.seq, total.pattern,
                 total.step, auditions);
    for (const auto& [category, count] : perCategory)
        std::printf ("  %s: %d presets, %zu families\n", category.c_str(), count, familiesPerCategory[category].size());

    return ok ? 0 : 1;
}

// Writes the factory preset library: "VOCABULARY.txt" and the 35 batch files.
//
//   quillhaven-presetgen <folder>          writes the files into the folder
//   quillhaven-presetgen --check <folder>  compares them with the files there
//
// The output depends only on this program and the module catalogue, so running
// it again reproduces the committed files byte for byte.

#include "PresetWriter.h"
#include "Recipes.h"
#include "files/AtomicFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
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
        if (p.tagsFromRack() != "LEGATO SEQ MOVING DIRTY")
        {
            std::fprintf (stderr, "presetgen: Grub Bass tags read %s\n", p.tagsFromRack().c_str());
            std::exit (2);
        }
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

        const auto written = writeFileSafely (juce::File (juce::String::fromUTF8 (path.c_str())),
                                              content.data(), content.size());

        if (! written)
            std::fprintf (stderr, "presetgen: cannot write %s: %s\n", path.c_str(), written.reason.toRawUTF8());

        return written.ok;
    }
}

int main (int argc, char** argv)
{
    const char* const usage = "usage: quillhaven-presetgen [--check] <presets folder>\n";
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h"))
    {
        std::fputs (usage, stdout);
        return 0;
    }
    // An option where the folder belongs is a mistake, never a folder to write into.
    const bool check = argc == 3 && first == "--check";
    if ((argc != 2 && ! check) || argv[argc - 1][0] == '-')
    {
        std::fputs (usage, stderr);
        return 64;
    }
    const std::string folder = argv[argc - 1];

    NameBook names;
    names.reserve ("Init");
    names.reserve ("Grub Bass");

    const auto plan = libraryPlan();
    std::vector<std::vector<PresetWriter>> batches;

    for (size_t b = 0; b < plan.size(); ++b)
    {
        const auto& batch = plan[b];
        std::vector<PresetWriter> presets;
        int position = 0;

        for (const auto& [category, count] : batch.presets)
            for (int i = 0; i < count; ++i, ++position)
            {
                if (std::string (category) == "Init")
                {
                    presets.push_back (initPreset());
                    presets.push_back (grubBass());
                    ++position;
                    continue;
                }
                if (b == 0 && std::string (category) == "Bass" && i == 0)
                    continue; // Grub Bass opens the batch's basses

                RecipeStyle style;
                style.bigRack = batch.bigRack;
                style.flavour = batch.flavour;
                if (batch.producer != nullptr)
                    style.producer = batch.producer;
                style.fill = std::string (batch.name) == "seqs" && position % 7 == 3;

                Rng rng (uint64_t { 0x51ED0000 } + (uint64_t) b * 1000 + (uint64_t) position);
                PresetWriter p ("", category, batch.name);
                if (batch.producer != nullptr)
                    p.producer (batch.producer);
                buildPreset (p, rng, names, style);
                presets.push_back (std::move (p));
            }

        batches.push_back (std::move (presets));
    }

    chooseAuditions (batches);

    bool ok = writeOrCheck (folder + "/VOCABULARY.txt", kVocabulary, check);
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

    std::printf ("%d presets, %zu bytes; knob %d, put %d, param %d, route %d, seq %d, pattern %d, step %d; audition %d\n",
                 presetCount, bytes, total.knob, total.put, total.param, total.route, total.seq, total.pattern, total.step, auditions);
    for (const auto& [category, count] : perCategory)
        std::printf ("  %s: %d\n", category.c_str(), count);

    return ok ? 0 : 1;
}

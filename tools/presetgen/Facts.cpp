#include "Facts.h"

#include "Audition.h"
#include "LibraryLimits.h"
#include "Measures.h"
#include "PluginProcessor.h"
#include "presets/FactoryLibrary.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{
    using audition::kRate;

    // The stretches read, as the gate reads them: the phrase to one loudness window
    // past its release; the effects' share over a second of the tail as well.
    constexpr double kHeardAfterReleaseSeconds = 0.4;
    constexpr double kTailSeconds = 1.0;
    constexpr int kSpectrumFft = 4096;
    constexpr int kLowFft = 16384;
    constexpr double kSpeakerLowHz = 100.0;
    // The note's movement is read after its first 300 ms, when the attack is over.
    constexpr double kSettledSeconds = 0.3;
    // A note counts as dying while held when it is 20 dB down within this of the key going up.
    constexpr double kHeldSlackSeconds = 0.05;

    // The output stage gives at most +6 dB; the input stage makes up the rest, up to
    // its own +12 dB, aiming half a decibel over what the output cannot give.
    constexpr double kMaxOutputDb = 6.0;
    constexpr double kMaxInputDb = 12.0;
    constexpr double kInputMargin = 0.5;
    constexpr int kLevelAttempts = 3;

    const char* const kColumns = "key loudness input peak centroid subsonic below100 wet attack decay decays held inharmonicity movement";
}

uint64_t factsKey (const std::string& category, const std::string& commandText)
{
    uint64_t h = 1469598103934665603ull;
    for (const auto* part : { &category, &commandText })
    {
        for (char c : *part)
            h = (h ^ (uint64_t) (unsigned char) c) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
    }
    return h;
}

Facts measureFacts (const std::string& presetText, const std::string& category)
{
    const std::string batchText = "[Measured]\r\n" + presetText;
    FactoryLibrary batch { PresetResourceTable {} };
    batch.parseBatch (batchText.data(), (int) batchText.size());
    const auto& preset = batch.presets.getReference (0);

    Facts f;
    for (int attempt = 0; attempt < kLevelAttempts; ++attempt)
    {
        auto processor = audition::loadedProcessor (preset);
        if (f.input != 0.0)
            processor->setParameterValue ("input", (float) f.input);

        const bool sequenced = audition::sequencerOn (*processor);
        const auto phrase = audition::phraseFor (category, sequenced);
        audition::Performance performance;
        performance.tailSeconds = kTailSeconds;
        const auto take = audition::play (*processor, phrase, performance);
        const auto heard = take.releaseSample + (int64_t) (kHeardAfterReleaseSeconds * kRate);

        f.loudness = measures::loudestMomentary (take, 0, heard);
        const double missing = limits::kLibraryLoudness - f.loudness - kMaxOutputDb;
        if (missing > 0.0 && f.input < kMaxInputDb && attempt + 1 < kLevelAttempts)
        {
            f.input = std::min (kMaxInputDb, std::round ((f.input + missing + kInputMargin) * 10.0) / 10.0);
            continue;
        }

        f.peakDb = 20.0 * std::log10 (std::max (measures::peak (take, 0, take.length()), 1e-10));
        const auto spectrum = measures::spectrum (take, 0, heard, kSpectrumFft);
        f.centroid = spectrum.centroid();
        const auto low = measures::spectrum (take, 0, heard, kLowFft);
        f.subSonic = low.shareBelow (limits::kSubSonicHz);
        f.belowSpeakers = low.shareBelow (kSpeakerLowHz);

        // One note at velocity 120.
        audition::restart (*processor);
        audition::Performance hard;
        hard.velocity = limits::kHardVelocity;
        const auto probe = audition::play (*processor, audition::probeFor (category, sequenced), hard);
        const auto envelope = measures::envelope (probe);
        f.attack = envelope.attackSeconds;
        f.decay = envelope.decaySeconds;
        // A fall after the key went up is the release, except for a hit, whose key is
        // up at once.
        f.decays = envelope.decays && (category == "Percussion"
                                       || envelope.loudestSeconds + envelope.decaySeconds <= (double) probe.releaseSample / kRate + kHeldSlackSeconds);
        f.heldDb = envelope.heldDb;
        f.inharmonicity = measures::inharmonicity (probe, juce::MidiMessage::getMidiNoteInHertz (audition::probeNote (category)));
        f.movement = measures::movement (probe, (int64_t) (kSettledSeconds * kRate), probe.releaseSample);

        // The phrase again without the effects: what they add is the difference.
        audition::restart (*processor);
        auto dryPlay = performance;
        dryPlay.effects = false;
        const auto dry = audition::play (*processor, phrase, dryPlay);
        const auto wetPrint = measures::fingerprint (take, 0, take.length());
        f.wet = measures::addedShare (wetPrint, measures::fingerprint (dry, 0, dry.length(), &wetPrint.reference));
        break;
    }
    return f;
}

std::string factsFileHeader()
{
    return std::string ("# The measured facts of the factory presets, written by quillhaven-presetgen, which\n"
                        "# names, tags and levels the presets from them. One line per preset, under a key that\n"
                        "# hashes its category and command lines:\n# ") + kColumns + "\n";
}

std::string formatFacts (uint64_t key, const Facts& f)
{
    char line[512];
    std::snprintf (line, sizeof (line), "%016" PRIx64 " %.2f %.1f %.2f %.0f %.4f %.4f %.3f %.3f %.3f %d %.1f %.4f %.2f\n", key,
                   f.loudness, f.input, f.peakDb, f.centroid, f.subSonic, f.belowSpeakers, f.wet, f.attack, f.decay,
                   f.decays ? 1 : 0, f.heldDb, f.inharmonicity, f.movement);
    return line;
}

bool parseFactsLine (const std::string& line, uint64_t& key, Facts& f)
{
    int decays = 0;
    const int read = std::sscanf (line.c_str(), "%" SCNx64 " %lf %lf %lf %lf %lf %lf %lf %lf %lf %d %lf %lf %lf", &key,
                                  &f.loudness, &f.input, &f.peakDb, &f.centroid, &f.subSonic, &f.belowSpeakers, &f.wet,
                                  &f.attack, &f.decay, &decays, &f.heldDb, &f.inharmonicity, &f.movement);
    f.decays = decays != 0;
    return read == 14;
}

bool parseFactsFile (const std::string& text, std::map<uint64_t, Facts>& facts, std::string& error)
{
    std::istringstream in (text);
    std::string line;
    int number = 0;
    while (std::getline (in, line))
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        uint64_t key = 0;
        Facts f;
        if (! parseFactsLine (line, key, f))
        {
            error = "line " + std::to_string (number) + " cannot be read";
            return false;
        }
        facts[key] = f;
    }
    return true;
}

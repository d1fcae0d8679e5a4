#include "Commands.h"

#include "BenchLoad.h"
#include "BenchScenarios.h"
#include "BenchSubjects.h"
#include "BenchTable.h"
#include "OfflineSession.h"

#include "PluginProcessor.h"
#include "presets/PresetCommands.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <list>
#include <numeric>
#include <optional>

namespace
{
    constexpr int kNameLength = 256;

    struct Measurement
    {
        double meanCpuPercent = 0.0;       // processing time over audio time, one core
        std::vector<double> blockSeconds;  // every block's processing time, in order
        double blockBudgetSeconds = 0.0;   // a full block's length in real time
        juce::String voices = "-";         // what the run knows of the voices it played

        // The block time that share of the blocks stay at or under (nearest rank).
        double percentileSeconds (double share) const
        {
            if (blockSeconds.empty())
                return 0.0;

            auto sorted = blockSeconds;
            std::sort (sorted.begin(), sorted.end());
            const auto rank = (size_t) std::ceil (share * (double) sorted.size());
            return sorted[std::clamp<size_t> (rank, 1, sorted.size()) - 1];
        }

        double worstBlockSeconds() const
        {
            return blockSeconds.empty() ? 0.0 : *std::max_element (blockSeconds.begin(), blockSeconds.end());
        }

        double worstOverBudgetPercent() const { return 100.0 * worstBlockSeconds() / blockBudgetSeconds; }
    };

    bool setUpInstrument (juce::AudioProcessor& processor, const BenchScenario& scenario, juce::String& error)
    {
        auto* instrument = dynamic_cast<MoonforgeProcessor*> (&processor);

        if (instrument == nullptr)
        {
            error = "the processor is not the instrument";
            return false;
        }

        if (scenario.factoryPreset >= 0)
            instrument->loadFactoryPreset (scenario.factoryPreset);

        for (const auto& line : scenario.patch)
            runPresetCommand (instrument->rack, juce::StringArray::fromTokens (line, " ", {}));

        return true;
    }

    // A peer's control of how many voices it plays, found by its name, or null.
    juce::AudioProcessorParameter* voiceControl (juce::AudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto name = parameter->getName (kNameLength);

            if (name.containsIgnoreCase ("polyphony") || name.containsIgnoreCase ("voices"))
                return parameter;
        }

        return nullptr;
    }

    // Gives a peer the scenario's voice count where it has a control for it, and says
    // what it plays with.
    juce::String setPeerVoices (juce::AudioProcessor& processor, const BenchScenario& scenario)
    {
        if (scenario.voices <= 0)
            return "-";

        auto* control = voiceControl (processor);

        if (control == nullptr)
            return "no voice control";

        setParameterAsHost (*control, control->getValueForText (juce::String (scenario.voices)));
        return control->getCurrentValueAsText() + " set";
    }

    // Renders a scenario on a fresh instance of the subject, handing each block to
    // onBlock: the parameter changes land on block boundaries as a host's automation
    // between blocks would. voices says what the instance played: the instrument made
    // here its voice count and the most voices sounding at once, a loaded copy the voice
    // count it reports after it was set.
    bool renderScenario (BenchSubjects& subjects, const BenchSubject& subject, const BenchScenario& scenario,
                         OfflineSession::Settings& settings, double seconds,
                         const std::function<void (const OfflineSession::Block&)>& onBlock, juce::String& voices,
                         juce::String& error)
    {
        if (scenario.sampleRate > 0.0)
            settings.sampleRate = scenario.sampleRate;

        auto processor = subjects.create (subject, settings.sampleRate, settings.blockSize, error);

        if (processor == nullptr)
            return false;

        // A loaded copy of the instrument learns parameter ids from one made here.
        std::unique_ptr<juce::AudioProcessor> reference;

        if (! subject.inProcess && subject.isQuillhaven)
            reference = subjects.create (BenchSubjects::instrument(), settings.sampleRate, settings.blockSize, error);

        OfflineSession session (settings, std::move (processor));

        if (subject.inProcess && ! setUpInstrument (session.processor(), scenario, error))
            return false;

        if (subject.isQuillhaven)
            for (const auto& [id, value] : scenario.parameterValues)
                if (! (subject.inProcess ? session.setParameter (id, value, error)
                                         : setInstrumentParameter (session.processor(), *reference, id, value, error)))
                    return false;

        voices = "-";

        if (! subject.isQuillhaven)
            voices = setPeerVoices (session.processor(), scenario);
        else if (! subject.inProcess && scenario.voices > 0)
            if (auto* control = voiceControl (session.processor()))
                voices = control->getCurrentValueAsText() + " set";

        auto* instrument = dynamic_cast<MoonforgeProcessor*> (&session.processor());
        int mostSounding = 0;

        const auto counted = [&] (const OfflineSession::Block& block)
        {
            onBlock (block);

            if (instrument != nullptr)
                mostSounding = std::max (mostSounding, instrument->activeVoiceCount.load());
        };

        const auto numSamples = static_cast<juce::int64> (std::ceil (seconds * settings.sampleRate));
        const auto midi = scenario.midi (settings.sampleRate);
        juce::int64 done = 0;

        for (const auto& change : scenario.changes)
        {
            const auto blocks = static_cast<juce::int64> (std::ceil (change.seconds * settings.sampleRate / settings.blockSize));
            const auto at = std::min (numSamples, blocks * settings.blockSize);

            if (at > done)
            {
                session.render (midi, at - done, counted);
                done = at;
            }

            if (done >= numSamples)
                break;

            if (! session.setParameter (change.id, change.value, error))
                return false;
        }

        if (done < numSamples)
            session.render (midi, numSamples - done, counted);

        if (instrument != nullptr)
            voices = juce::String (instrument->makeEngineSnapshot().voices) + " set, " + juce::String (mostSounding) + " sounding";

        return true;
    }

    bool measure (BenchSubjects& subjects, const BenchSubject& subject, const BenchScenario& scenario,
                  OfflineSession::Settings settings, double seconds, Measurement& result, juce::String& error)
    {
        double totalSeconds = 0.0;
        result.blockSeconds.clear();

        const auto onBlock = [&] (const OfflineSession::Block& block)
        {
            totalSeconds += block.secondsTaken;
            result.blockSeconds.push_back (block.secondsTaken);
        };

        if (! renderScenario (subjects, subject, scenario, settings, seconds, onBlock, result.voices, error))
            return false;

        const auto numSamples = std::ceil (seconds * settings.sampleRate);
        result.meanCpuPercent = 100.0 * totalSeconds / (numSamples / settings.sampleRate);
        result.blockBudgetSeconds = settings.blockSize / settings.sampleRate;
        return true;
    }

    // The MD5 of everything the instrument rendered in a scenario, every channel's
    // float samples block by block: two builds that print the same digest made the
    // same sound to the bit.
    bool digestScenario (BenchSubjects& subjects, const BenchScenario& scenario, OfflineSession::Settings settings,
                         double seconds, juce::String& digest, juce::String& error)
    {
        juce::MemoryOutputStream rendered;

        const auto onBlock = [&] (const OfflineSession::Block& block)
        {
            for (int channel = 0; channel < block.audio.getNumChannels(); ++channel)
                rendered.write (block.audio.getReadPointer (channel), sizeof (float) * (size_t) block.numSamples);
        };

        juce::String voices;

        if (! renderScenario (subjects, BenchSubjects::instrument(), scenario, settings, seconds, onBlock, voices, error))
            return false;

        digest = juce::MD5 (rendered.getData(), rendered.getDataSize()).toHexString();
        return true;
    }

    // Repeated runs keep the least disturbed figures: other work on the machine only
    // ever adds time. Each block, which renders the same work in every run, keeps the
    // least of its times, and the percentiles, the worst block and the mean are taken
    // over those (a run that was disturbed somewhere still lends its undisturbed
    // blocks); without block times, the mean is the least of the runs' means.
    bool measureBest (int repeats, Measurement& result, const std::function<bool (Measurement&)>& measureOnce)
    {
        const auto sumOf = [] (const std::vector<double>& times) { return std::accumulate (times.begin(), times.end(), 0.0); };
        double firstRunMean = 0.0, firstRunSeconds = 0.0;

        for (int run = 0; run < repeats; ++run)
        {
            Measurement one;

            if (! measureOnce (one))
                return false;

            if (run == 0)
            {
                result = one;
                firstRunMean = one.meanCpuPercent;
                firstRunSeconds = sumOf (one.blockSeconds);
                continue;
            }

            result.meanCpuPercent = std::min (result.meanCpuPercent, one.meanCpuPercent);

            if (one.blockSeconds.size() == result.blockSeconds.size())
                for (size_t i = 0; i < one.blockSeconds.size(); ++i)
                    result.blockSeconds[i] = std::min (result.blockSeconds[i], one.blockSeconds[i]);
        }

        // The least blocks' processing time over the audio time: the first run's mean
        // scaled by the share of its time they take.
        if (repeats > 1 && firstRunSeconds > 0.0)
            result.meanCpuPercent = std::min (result.meanCpuPercent,
                                              firstRunMean * sumOf (result.blockSeconds) / firstRunSeconds);

        return true;
    }

    // What a measuring process prints of one run, and reads back: a figures line (mean
    // CPU, budget, voices) and the block times in microseconds.
    void printChildMeasurement (const TableOutput& table, const Measurement& measurement)
    {
        juce::String blocks;
        blocks.preallocateBytes (measurement.blockSeconds.size() * 8);

        for (const auto seconds : measurement.blockSeconds)
            blocks << formatted ("%.2f", seconds * 1.0e6) << ' ';

        table.write ("figures\t" + formatted ("%.6f", measurement.meanCpuPercent) + '\t'
                     + formatted ("%.6f", measurement.blockBudgetSeconds * 1.0e6) + '\t' + measurement.voices + '\n'
                     + "blocks\t" + blocks.trimEnd() + '\n');
    }

    // A loaded bundle runs in a child process of its own (this program with --child),
    // one process for each run, so that no plug-in shares a process with another or
    // with an earlier copy of itself: some peers do not survive a second instance or
    // others' libraries beside them, and none should warm another's caches.
    bool measureInChild (const BenchSubject& subject, const BenchScenario& scenario,
                         const OfflineSession::Settings& settings, double seconds, Measurement& result,
                         juce::String& error)
    {
        const juce::StringArray options {
            "--plugin", subject.where.isNotEmpty() ? subject.where : subject.description.fileOrIdentifier,
            "--scenario", scenario.name,
            "--rate", juce::String (settings.sampleRate), "--block", juce::String (settings.blockSize),
            "--seconds", juce::String (seconds)
        };

        juce::String output;

        if (! runMeasuringProcess (options, output, error))
            return false;

        const auto figures = taggedLines (output, "figures");
        const auto blocks = taggedLines (output, "blocks");

        if (figures.size() != 1 || figures[0].size() != 3 || blocks.size() != 1)
        {
            const auto said = failureSaid (output);
            error = said.isNotEmpty() ? said : juce::String ("the measuring process printed no figures (did the plug-in crash?)");
            return false;
        }

        result.meanCpuPercent = figures[0][0].getDoubleValue();
        result.blockBudgetSeconds = figures[0][1].getDoubleValue() * 1.0e-6;
        result.voices = figures[0][2];
        result.blockSeconds.clear();

        for (const auto& time : juce::StringArray::fromTokens (blocks[0].joinIntoString ("\t"), " ", {}))
            result.blockSeconds.push_back (time.getDoubleValue() * 1.0e-6);

        return true;
    }

    // The means each row of a scenario is compared with: the instrument made here, its
    // VST3 and LV2 forms as a host loads them, and the cheapest of the other synthesisers.
    struct References
    {
        std::optional<double> inProcess, vst3, lv2, cheapestPeer;
    };

    bool isForm (const BenchSubject& subject, const char* format)
    {
        return subject.isQuillhaven && ! subject.inProcess && subject.description.pluginFormatName == format;
    }

    juce::String ratio (double mean, const std::optional<double>& reference)
    {
        return reference.has_value() && *reference > 0.0 ? formatted ("%.2f", mean / *reference) : juce::String ("-");
    }

    void printRow (const TableOutput& table, const juce::String& subject, const juce::String& scenario,
                   const Measurement& measurement, const References& references)
    {
        const auto blocks = ! measurement.blockSeconds.empty();
        const auto micro = [blocks] (double seconds) { return blocks ? formatted ("%.1f", seconds * 1.0e6) : juce::String ("-"); };
        const auto mean = measurement.meanCpuPercent;

        table.write (subject + '\t' + scenario + '\t' + measurement.voices + '\t'
                     + formatted ("%.3f", mean) + '\t'
                     + micro (measurement.percentileSeconds (0.99)) + '\t'
                     + micro (measurement.percentileSeconds (0.999)) + '\t'
                     + micro (measurement.worstBlockSeconds()) + '\t'
                     + formatted ("%.1f", measurement.blockBudgetSeconds * 1.0e6) + '\t'
                     + (blocks ? formatted ("%.2f", measurement.worstOverBudgetPercent()) : juce::String ("-")) + '\t'
                     + ratio (mean, references.inProcess) + '\t' + ratio (mean, references.vst3) + '\t'
                     + ratio (mean, references.lv2) + '\t' + ratio (mean, references.cheapestPeer) + '\n');
    }

    // The factory presets, each on a fresh instance, at one voice count: the mean, 95th
    // percentile and worst of their loads, the costliest few by name and the one whose
    // worst block came closest to its budget.
    int runPresetGroup (const TableOutput& table, BenchSubjects& subjects, const OfflineSession::Settings& settings,
                        double seconds, int repeats, int voices)
    {
        constexpr int kCostliestShown = 5;
        const auto scenarios = presetScenarios (voices);
        std::vector<std::pair<Measurement, const BenchScenario*>> results;
        juce::String error;

        for (const auto& scenario : scenarios)
        {
            Measurement measurement;

            if (! measureBest (repeats, measurement, [&] (Measurement& one)
                               { return measure (subjects, BenchSubjects::instrument(), scenario, settings, seconds, one, error); }))
                return reportFailure (scenario.name + ": " + error);

            results.emplace_back (std::move (measurement), &scenario);
        }

        if (results.empty())
        {
            table.write (juce::String (JucePlugin_Name) + '\t' + kPresetGroupName + "\t(the factory library is empty)\n");
            return 0;
        }

        std::sort (results.begin(), results.end(), [] (const auto& a, const auto& b)
                   { return a.first.meanCpuPercent < b.first.meanCpuPercent; });

        double sum = 0.0;
        const std::pair<Measurement, const BenchScenario*>* worstBlock = &results.front();

        for (const auto& result : results)
        {
            sum += result.first.meanCpuPercent;

            if (result.first.worstOverBudgetPercent() > worstBlock->first.worstOverBudgetPercent())
                worstBlock = &result;
        }

        const References none;
        const auto count = results.size();
        const auto percentileIndex = std::min (count - 1, (size_t) std::ceil (0.95 * (double) count) - 1);
        const auto summary = [&] (const char* what, double cpu)
        {
            // A figure over the whole library has no blocks of its own.
            Measurement row;
            row.meanCpuPercent = cpu;
            row.blockBudgetSeconds = worstBlock->first.blockBudgetSeconds;
            row.voices = juce::String (voices) + " each";
            printRow (table, JucePlugin_Name, juce::String (kPresetGroupName) + " (" + juce::String ((int) count) + ") " + what,
                      row, none);
        };

        summary ("mean", sum / (double) count);
        summary ("95th percentile", results[percentileIndex].first.meanCpuPercent);
        summary ("worst", results.back().first.meanCpuPercent);

        for (size_t i = 0; i < std::min<size_t> (kCostliestShown, count); ++i)
        {
            const auto& [measurement, scenario] = results[count - 1 - i];
            printRow (table, JucePlugin_Name, scenario->name, measurement, none);
        }

        // The preset whose block came closest to its budget, named so it can be run alone.
        printRow (table, JucePlugin_Name, worstBlock->second->name + " (worst block)", worstBlock->first, none);
        return 0;
    }

    const juce::StringArray kBenchOptions { "scenario", "preset", "rate", "block", "seconds", "repeat", "list", "plugin",
                                            "peers", "child", "digest", "state-save", "load" };
}

int runBench (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, kBenchOptions))
        return misuse;

    const auto& scenarios = benchScenarios();

    if (line.has ("list"))
    {
        for (const auto& scenario : scenarios)
            std::cout << scenario.name << "\t" << scenario.description << (scenario.sharedWithPeers ? "" : " (Quillhaven only)")
                      << "\n";

        std::cout << kPresetGroupName << "\tevery factory preset with 8 held notes on 8 voices, then with 16 on 16: mean, "
                                         "95th percentile, worst, the costliest five and the one with the worst block "
                                         "(Quillhaven only)\n"
                  << "preset N Name\tone factory preset alone, as in " << kPresetGroupName
                  << " (--scenario \"preset N\", or --preset N or NAME; \"quillhaven-host presets\" lists them)\n";
        return 0;
    }

    OfflineSession::Settings settings;
    settings.blockSize = 64;
    double seconds = 10.0;
    int repeats = 1;
    juce::String error;

    if (! line.readNumber ("rate", 8000.0, 384000.0, settings.sampleRate, error)
        || ! line.readInteger ("block", 1, 8192, settings.blockSize, error)
        || ! line.readNumber ("seconds", 0.01, 3600.0, seconds, error)
        || ! line.readInteger ("repeat", 1, 100, repeats, error))
        return reportFailure (error, 2);

    if (line.has ("state-save"))
        return runStateSaveBench (line.value ("state-save"), repeats);

    const bool child = line.has ("child");
    const bool digests = line.has ("digest");
    std::vector<const BenchScenario*> chosen;
    bool presetGroup = false;
    bool load = line.has ("load") && ! digests;
    // Single presets asked for by name or index, each at the group's two voice counts
    // (the digests at the first alone); a list that never moves its elements once they
    // are pointed at.
    std::list<BenchScenario> singlePresets;
    const auto addPreset = [&] (const std::function<std::optional<BenchScenario> (int voices)>& find)
    {
        for (const auto voices : { kPresetVoices, kPresetVoicesFull })
        {
            auto preset = find (voices);

            if (! preset.has_value())
                return false;

            chosen.push_back (&singlePresets.emplace_back (std::move (*preset)));

            if (digests || child)
                break;
        }

        return true;
    };

    for (const auto& name : line.values ("scenario"))
    {
        if (name == kPresetGroupName)
        {
            presetGroup = true;
            continue;
        }

        const auto found = std::find_if (scenarios.begin(), scenarios.end(), [&] (const auto& s) { return s.name == name; });

        if (found != scenarios.end())
        {
            chosen.push_back (&*found);
            continue;
        }

        if (! name.startsWith ("preset ")
            || ! addPreset ([&name] (int voices) { return presetScenario (name, voices); }))
            return reportFailure ("no scenario is called \"" + name + "\" (bench --list names them)", 2);
    }

    for (const auto& wanted : line.values ("preset"))
        if (! addPreset ([&wanted] (int voices) { return presetScenario (wanted, voices); }))
            return reportFailure ("no factory preset \"" + wanted + "\" (\"quillhaven-host presets\" lists them)", 2);

    if (chosen.empty() && ! presetGroup && ! load)
    {
        for (const auto& scenario : scenarios)
            chosen.push_back (&scenario);

        presetGroup = true;
        load = ! digests;
    }

    const TableOutput table;
    BenchSubjects subjects (line.values ("plugin"), line.has ("peers"), child);

    // Digests instead of figures: the instrument alone, one row per scenario.
    if (digests)
    {
        std::vector<BenchScenario> group;

        if (presetGroup)
            group = presetScenarios();

        for (const auto& scenario : group)
            chosen.push_back (&scenario);

        for (const auto* scenario : chosen)
        {
            juce::String digest;

            if (! digestScenario (subjects, *scenario, settings, seconds, digest, error))
                return reportFailure (scenario->name + ": " + error);

            table.write (scenario->name + '\t' + digest + '\n');
        }

        return 0;
    }

    std::vector<BenchSubject> measured;
    juce::StringArray missing;

    if (! child)
        measured.push_back (BenchSubjects::instrument());

    if (line.has ("peers"))
        for (auto& subject : subjects.peers (missing))
            measured.push_back (std::move (subject));

    for (const auto& where : line.values ("plugin"))
        if (! subjects.find (where, measured, error))
            return reportFailure ("--plugin " + where + ": " + error, 2);

    for (const auto& absent : missing)
        std::cerr << "quillhaven-host: not measured: " << absent << "\n";

    // A measuring process: one subject (the instrument when no --plugin names one), one
    // run, its figures printed for the bench that started it.
    if (child)
    {
        const auto subject = measured.empty() ? BenchSubjects::instrument() : measured.front();

        if (load)
            return runLoadChild (subjects, subject, settings);

        for (const auto* scenario : chosen)
        {
            Measurement measurement;

            if (! measure (subjects, subject, *scenario, settings, seconds, measurement, error))
                return reportFailure (subject.label + ", " + scenario->name + ": " + error);

            printChildMeasurement (table, measurement);
        }

        return 0;
    }

    if (! chosen.empty() || presetGroup)
        table.write ("rate " + juce::String (settings.sampleRate) + " Hz (unless the scenario names its own), block "
                     + juce::String (settings.blockSize) + " samples, " + juce::String (seconds)
                     + " s per scenario, best of " + juce::String (repeats)
                     + " (each block's least time), offline on one core; voices: the voice count set and the most"
                       " sounding at once (the instrument made here) or the voice count a loaded copy reports; ratios: mean CPU over"
                       " that of " + JucePlugin_Name + " made here, its VST3 and LV2 forms as a host loads them, and the"
                       " cheapest other synthesiser, in the same scenario\n"
                     + "plug-in\tscenario\tvoices\tmean CPU %\tp99 block us\tp99.9 block us\tworst block us\tbudget us"
                       "\tworst / budget %\tratio to in-process\tratio to VST3\tratio to LV2\tratio to cheapest peer\n");

    for (const auto* scenario : chosen)
    {
        std::vector<std::pair<const BenchSubject*, Measurement>> rows;
        References references;

        for (const auto& subject : measured)
        {
            if (! subject.inProcess && ! scenario->sharedWithPeers)
                continue;

            Measurement measurement;

            const auto measureOnce = [&] (Measurement& one)
            {
                return subject.inProcess ? measure (subjects, subject, *scenario, settings, seconds, one, error)
                                         : measureInChild (subject, *scenario, settings, seconds, one, error);
            };

            if (! measureBest (repeats, measurement, measureOnce))
            {
                std::cerr << "quillhaven-host: " << subject.label << ", " << scenario->name << ": " << error << "\n";
                continue;
            }

            const auto mean = measurement.meanCpuPercent;

            if (subject.inProcess)
                references.inProcess = references.inProcess.value_or (mean);
            else if (isForm (subject, "VST3"))
                references.vst3 = references.vst3.value_or (mean);
            else if (isForm (subject, "LV2"))
                references.lv2 = references.lv2.value_or (mean);
            else if (! subject.isQuillhaven)
                references.cheapestPeer = std::min (references.cheapestPeer.value_or (mean), mean);

            rows.emplace_back (&subject, std::move (measurement));
        }

        for (const auto& [subject, measurement] : rows)
            printRow (table, subject->label, scenario->name, measurement, references);
    }

    if (presetGroup)
        for (const auto voices : { kPresetVoices, kPresetVoicesFull })
            if (const auto failed = runPresetGroup (table, subjects, settings, seconds, repeats, voices))
                return failed;

    if (load)
    {
        if (! chosen.empty() || presetGroup)
            table.write ("\n");

        printLoadTable (table, measured, settings, repeats);
    }

    return 0;
}

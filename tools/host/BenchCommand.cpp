#include "Commands.h"

#include "BenchScenarios.h"
#include "BenchSubjects.h"
#include "OfflineSession.h"

#include "PluginProcessor.h"
#include "presets/PresetCommands.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <list>
#include <optional>

#include <unistd.h>

namespace
{
    struct Measurement
    {
        double meanCpuPercent = 0.0;       // processing time over audio time, one core
        double worstBlockSeconds = 0.0;
        double blockBudgetSeconds = 0.0;   // a full block's length in real time

        double worstOverBudgetPercent() const { return 100.0 * worstBlockSeconds / blockBudgetSeconds; }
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

    // Renders a scenario on a fresh instance of the subject, handing each block to
    // onBlock: the parameter changes land on block boundaries as a host's automation
    // between blocks would.
    bool renderScenario (BenchSubjects& subjects, const BenchSubject& subject, const BenchScenario& scenario,
                         OfflineSession::Settings& settings, double seconds,
                         const std::function<void (const OfflineSession::Block&)>& onBlock, juce::String& error)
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

        const auto numSamples = static_cast<juce::int64> (std::ceil (seconds * settings.sampleRate));
        const auto midi = scenario.midi (settings.sampleRate);
        juce::int64 done = 0;

        for (const auto& change : scenario.changes)
        {
            const auto blocks = static_cast<juce::int64> (std::ceil (change.seconds * settings.sampleRate / settings.blockSize));
            const auto at = std::min (numSamples, blocks * settings.blockSize);

            if (at > done)
            {
                session.render (midi, at - done, onBlock);
                done = at;
            }

            if (done >= numSamples)
                break;

            if (! session.setParameter (change.id, change.value, error))
                return false;
        }

        if (done < numSamples)
            session.render (midi, numSamples - done, onBlock);

        return true;
    }

    bool measure (BenchSubjects& subjects, const BenchSubject& subject, const BenchScenario& scenario,
                  OfflineSession::Settings settings, double seconds, Measurement& result, juce::String& error)
    {
        double totalSeconds = 0.0;
        double worstSeconds = 0.0;

        const auto onBlock = [&] (const OfflineSession::Block& block)
        {
            totalSeconds += block.secondsTaken;
            worstSeconds = std::max (worstSeconds, block.secondsTaken);
        };

        if (! renderScenario (subjects, subject, scenario, settings, seconds, onBlock, error))
            return false;

        const auto numSamples = std::ceil (seconds * settings.sampleRate);
        result.meanCpuPercent = 100.0 * totalSeconds / (numSamples / settings.sampleRate);
        result.worstBlockSeconds = worstSeconds;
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

        if (! renderScenario (subjects, BenchSubjects::instrument(), scenario, settings, seconds, onBlock, error))
            return false;

        digest = juce::MD5 (rendered.getData(), rendered.getDataSize()).toHexString();
        return true;
    }

    // Some peers print as they run; while the bench runs their standard output goes
    // to the error stream, and the table alone reaches the standard output.
    class TableOutput
    {
    public:
        TableOutput()
        {
            std::cout.flush();
            tableFd = dup (STDOUT_FILENO);
            dup2 (STDERR_FILENO, STDOUT_FILENO);
        }

        ~TableOutput()
        {
            dup2 (tableFd, STDOUT_FILENO);
            close (tableFd);
        }

        void write (const juce::String& text) const
        {
            const auto bytes = text.toStdString();
            std::fflush (stdout);
            std::cout.flush();
            ssize_t done = 0;

            while (done < (ssize_t) bytes.size())
            {
                const auto written = ::write (tableFd, bytes.data() + done, bytes.size() - (size_t) done);

                if (written <= 0)
                    return;

                done += written;
            }
        }

    private:
        int tableFd = -1;
    };

    // Repeated runs keep the least disturbed figures: other work on the machine only
    // ever adds time.
    bool measureBest (int repeats, Measurement& result, const std::function<bool (Measurement&)>& measureOnce)
    {
        for (int run = 0; run < repeats; ++run)
        {
            Measurement one;

            if (! measureOnce (one))
                return false;

            if (run == 0)
            {
                result = one;
                continue;
            }

            result.meanCpuPercent = std::min (result.meanCpuPercent, one.meanCpuPercent);
            result.worstBlockSeconds = std::min (result.worstBlockSeconds, one.worstBlockSeconds);
        }

        return true;
    }

    // A loaded bundle runs in a child process of its own (this program with --child),
    // one process for each run, so that no plug-in shares a process with another or
    // with an earlier copy of itself: some peers do not survive a second instance or
    // others' libraries beside them, and none should warm another's caches.
    bool measureInChild (const BenchSubject& subject, const BenchScenario& scenario,
                         const OfflineSession::Settings& settings, double seconds, Measurement& result,
                         juce::String& error)
    {
        constexpr int kChildTimeoutMs = 600000;
        const juce::StringArray arguments {
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            "bench", "--child", "--plugin", subject.where.isNotEmpty() ? subject.where : subject.description.fileOrIdentifier,
            "--scenario", scenario.name,
            "--rate", juce::String (settings.sampleRate), "--block", juce::String (settings.blockSize),
            "--seconds", juce::String (seconds)
        };

        juce::ChildProcess child;

        if (! child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            error = "cannot start the measuring process";
            return false;
        }

        const auto output = child.readAllProcessOutput();
        const bool finished = child.waitForProcessToFinish (kChildTimeoutMs) && child.getExitCode() == 0;

        // The figures are the row naming the scenario; the rest is what the plug-in and
        // the process had to say, kept for the message when there is no row.
        juce::String said;

        for (const auto& outputLine : juce::StringArray::fromLines (output))
        {
            const auto columns = juce::StringArray::fromTokens (outputLine, "\t", {});

            if (finished && columns.size() == 7 && columns[1] == scenario.name)
            {
                result.meanCpuPercent = columns[2].getDoubleValue();
                result.worstBlockSeconds = columns[3].getDoubleValue() * 1.0e-6;
                result.blockBudgetSeconds = columns[4].getDoubleValue() * 1.0e-6;
                return true;
            }

            if (outputLine.startsWith ("quillhaven-host: "))
                said = outputLine.fromFirstOccurrenceOf (": ", false, false);
        }

        if (! finished)
            error = "the plug-in failed in its measuring process (exit code " + juce::String ((int) child.getExitCode()) + ")"
                  + (said.isNotEmpty() ? ": " + said : juce::String());
        else
            error = said.isNotEmpty() ? said : juce::String ("the measuring process printed no figures (did the plug-in crash?)");

        return false;
    }

    juce::String formatted (const char* format, double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), format, value);
        return text;
    }

    void printRow (const TableOutput& table, const juce::String& subject, const juce::String& scenario,
                   const Measurement& measurement, std::optional<double> reference)
    {
        table.write (subject + '\t' + scenario + '\t'
                     + formatted ("%.3f", measurement.meanCpuPercent) + '\t'
                     + formatted ("%.1f", measurement.worstBlockSeconds * 1.0e6) + '\t'
                     + formatted ("%.1f", measurement.blockBudgetSeconds * 1.0e6) + '\t'
                     + formatted ("%.2f", measurement.worstOverBudgetPercent()) + '\t'
                     + (reference.has_value() && *reference > 0.0 ? formatted ("%.2f", measurement.meanCpuPercent / *reference)
                                                                   : juce::String ("-"))
                     + '\n');
    }

    // The factory presets, each on a fresh instance: the mean, 95th percentile and
    // worst of their loads, the worst block of any, and the costliest few by name.
    int runPresetGroup (const TableOutput& table, BenchSubjects& subjects, const OfflineSession::Settings& settings,
                        double seconds, int repeats)
    {
        constexpr int kCostliestShown = 5;
        const auto scenarios = presetScenarios();
        std::vector<std::pair<Measurement, const BenchScenario*>> results;
        juce::String error;

        for (const auto& scenario : scenarios)
        {
            Measurement measurement;

            if (! measureBest (repeats, measurement, [&] (Measurement& one)
                               { return measure (subjects, BenchSubjects::instrument(), scenario, settings, seconds, one, error); }))
                return reportFailure (scenario.name + ": " + error);

            results.emplace_back (measurement, &scenario);
        }

        if (results.empty())
        {
            table.write (juce::String (JucePlugin_Name) + '\t' + kPresetGroupName + "\t(the factory library is empty)\n");
            return 0;
        }

        std::sort (results.begin(), results.end(), [] (const auto& a, const auto& b)
                   { return a.first.meanCpuPercent < b.first.meanCpuPercent; });

        double sum = 0.0;
        Measurement worstBlock = results.front().first;
        const BenchScenario* worstBlockScenario = results.front().second;

        for (const auto& [measurement, scenario] : results)
        {
            sum += measurement.meanCpuPercent;

            if (measurement.worstOverBudgetPercent() > worstBlock.worstOverBudgetPercent())
            {
                worstBlock = measurement;
                worstBlockScenario = scenario;
            }
        }

        const auto count = results.size();
        const auto percentileIndex = std::min (count - 1, (size_t) std::ceil (0.95 * (double) count) - 1);
        const auto summary = [&] (const char* what, double cpu)
        {
            Measurement row = worstBlock;
            row.meanCpuPercent = cpu;
            printRow (table, JucePlugin_Name, juce::String (kPresetGroupName) + " (" + juce::String ((int) count) + ") " + what,
                      row, std::nullopt);
        };

        summary ("mean", sum / (double) count);
        summary ("95th percentile", results[percentileIndex].first.meanCpuPercent);
        summary ("worst", results.back().first.meanCpuPercent);

        for (size_t i = 0; i < std::min<size_t> (kCostliestShown, count); ++i)
        {
            const auto& [measurement, scenario] = results[count - 1 - i];
            printRow (table, JucePlugin_Name, scenario->name, measurement, std::nullopt);
        }

        // The preset whose block came closest to its budget, named so it can be run alone.
        printRow (table, JucePlugin_Name, worstBlockScenario->name + " (worst block)", worstBlock, std::nullopt);
        return 0;
    }
}

int runBench (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, { "scenario", "preset", "rate", "block", "seconds", "repeat", "list", "plugin", "peers", "child", "digest", "state-save" }))
        return misuse;

    const auto& scenarios = benchScenarios();

    if (line.has ("list"))
    {
        for (const auto& scenario : scenarios)
            std::cout << scenario.name << "\t" << scenario.description << (scenario.sharedWithPeers ? "" : " (Quillhaven only)")
                      << "\n";

        std::cout << kPresetGroupName << "\tevery factory preset with 8 held notes, 8 voices: mean, 95th percentile, "
                                         "worst, the costliest five and the one with the worst block (Quillhaven only)\n"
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

    std::vector<const BenchScenario*> chosen;
    bool presetGroup = false;
    // Single presets asked for by name or index; a list that never moves its elements
    // once they are pointed at.
    std::list<BenchScenario> singlePresets;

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

        auto preset = name.startsWith ("preset ") ? presetScenario (name) : std::nullopt;

        if (! preset.has_value())
            return reportFailure ("no scenario is called \"" + name + "\" (bench --list names them)", 2);

        chosen.push_back (&singlePresets.emplace_back (std::move (*preset)));
    }

    for (const auto& wanted : line.values ("preset"))
    {
        auto preset = presetScenario (wanted);

        if (! preset.has_value())
            return reportFailure ("no factory preset \"" + wanted + "\" (\"quillhaven-host presets\" lists them)", 2);

        chosen.push_back (&singlePresets.emplace_back (std::move (*preset)));
    }

    if (chosen.empty() && ! presetGroup)
    {
        for (const auto& scenario : scenarios)
            chosen.push_back (&scenario);

        presetGroup = true;
    }

    const TableOutput table;
    BenchSubjects subjects (line.values ("plugin"), line.has ("peers"), line.has ("child"));

    // Digests instead of figures: the instrument alone, one row per scenario.
    if (line.has ("digest"))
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

    const bool child = line.has ("child");
    std::vector<BenchSubject> measured;
    juce::StringArray missing;

    if (! child)
        measured.push_back (BenchSubjects::instrument());

    if (line.has ("peers"))
        for (auto& subject : subjects.peers (missing))
            measured.push_back (std::move (subject));

    for (const auto& where : line.values ("plugin"))
        if (! subjects.find (where, measured, error))
            return reportFailure (error);

    for (const auto& absent : missing)
        std::cerr << "quillhaven-host: not measured: " << absent << "\n";

    if (! child)
        table.write ("rate " + juce::String (settings.sampleRate) + " Hz (unless the scenario names its own), block "
                 + juce::String (settings.blockSize) + " samples, " + juce::String (seconds)
                 + " s per scenario, best of " + juce::String (repeats)
                 + ", offline on one core; ratio: mean CPU over " + JucePlugin_Name
                 + "'s in the same scenario\n"
                 + "plug-in\tscenario\tmean CPU %\tworst block us\tbudget us\tworst / budget %\tratio\n");

    for (const auto* scenario : chosen)
    {
        std::optional<double> reference;

        for (const auto& subject : measured)
        {
            if (! subject.inProcess && ! scenario->sharedWithPeers)
                continue;

            Measurement measurement;

            const bool measuredHere = child || subject.inProcess;

            const auto measureOnce = [&] (Measurement& one)
            {
                return measuredHere ? measure (subjects, subject, *scenario, settings, seconds, one, error)
                                    : measureInChild (subject, *scenario, settings, seconds, one, error);
            };

            if (! measureBest (repeats, measurement, measureOnce))
            {
                std::cerr << "quillhaven-host: " << subject.label << ", " << scenario->name << ": " << error << "\n";
                continue;
            }

            if (subject.inProcess)
                reference = measurement.meanCpuPercent;

            printRow (table, subject.label, scenario->name, measurement, reference);
        }
    }

    return presetGroup && ! child ? runPresetGroup (table, subjects, settings, seconds, repeats) : 0;
}

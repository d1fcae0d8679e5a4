#include "Commands.h"

#include "BenchScenarios.h"
#include "OfflineSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace
{
    struct Measurement
    {
        double meanCpuPercent = 0.0;       // processing time over audio time, one core
        double worstBlockSeconds = 0.0;
        double blockBudgetSeconds = 0.0;   // a full block's length in real time
    };

    bool measure (const BenchScenario& scenario, const OfflineSession::Settings& settings, double seconds,
                  Measurement& result, juce::String& error)
    {
        OfflineSession session (settings);

        for (const auto& [id, value] : scenario.parameterValues)
            if (! session.setParameter (id, value, error))
                return false;

        const auto numSamples = static_cast<juce::int64> (std::ceil (seconds * settings.sampleRate));
        double totalSeconds = 0.0;
        double worstSeconds = 0.0;

        const auto midi = scenario.midi (settings.sampleRate);
        const auto onBlock = [&] (const OfflineSession::Block& block)
        {
            totalSeconds += block.secondsTaken;
            worstSeconds = std::max (worstSeconds, block.secondsTaken);
        };

        // Rendered in stretches between the changes, each change landing on a block
        // boundary as a host's automation between blocks would.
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

        result.meanCpuPercent = 100.0 * totalSeconds / (static_cast<double> (numSamples) / settings.sampleRate);
        result.worstBlockSeconds = worstSeconds;
        result.blockBudgetSeconds = settings.blockSize / settings.sampleRate;
        return true;
    }

    juce::String formatted (const char* format, double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), format, value);
        return text;
    }
}

int runBench (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, { "scenario", "rate", "block", "seconds", "list" }))
        return misuse;

    const auto& scenarios = benchScenarios();

    if (line.has ("list"))
    {
        for (const auto& scenario : scenarios)
            std::cout << scenario.name << "\t" << scenario.description << "\n";

        return 0;
    }

    OfflineSession::Settings settings;
    double seconds = 10.0;
    juce::String error;

    if (! line.readNumber ("rate", 8000.0, 384000.0, settings.sampleRate, error)
        || ! line.readInteger ("block", 1, 8192, settings.blockSize, error)
        || ! line.readNumber ("seconds", 0.01, 3600.0, seconds, error))
        return reportFailure (error, 2);

    std::vector<const BenchScenario*> chosen;

    for (const auto& name : line.values ("scenario"))
    {
        const auto found = std::find_if (scenarios.begin(), scenarios.end(), [&] (const auto& s) { return s.name == name; });

        if (found == scenarios.end())
            return reportFailure ("no scenario is called \"" + name + "\" (bench --list names them)", 2);

        chosen.push_back (&*found);
    }

    if (chosen.empty())
        for (const auto& scenario : scenarios)
            chosen.push_back (&scenario);

    std::cout << "rate " << settings.sampleRate << " Hz, block " << settings.blockSize << " samples, "
              << seconds << " s per scenario, offline on one core\n"
              << "scenario\tmean CPU %\tworst block us\tbudget us\tworst / budget %\n";

    for (const auto* scenario : chosen)
    {
        Measurement measurement;

        if (! measure (*scenario, settings, seconds, measurement, error))
            return reportFailure (scenario->name + ": " + error);

        std::cout << scenario->name << '\t'
                  << formatted ("%.3f", measurement.meanCpuPercent) << '\t'
                  << formatted ("%.1f", measurement.worstBlockSeconds * 1.0e6) << '\t'
                  << formatted ("%.1f", measurement.blockBudgetSeconds * 1.0e6) << '\t'
                  << formatted ("%.2f", 100.0 * measurement.worstBlockSeconds / measurement.blockBudgetSeconds) << '\n';
    }

    return 0;
}

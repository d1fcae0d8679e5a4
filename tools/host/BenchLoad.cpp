/*
 * Measures what loading a plug-in costs in time and resident memory, in two halves that meet in a
 * line of text. The child half makes instances in its own process and prints one tagged line for
 * each; the table half starts such a process for every repeat, reads those lines back, averages
 * the later instances and keeps the lowest figures. The order of the tab-separated fields is the
 * contract between the halves, so both must change together.
 */
#include "BenchLoad.h"

#include "Commands.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

#include <unistd.h>

namespace
{
    constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

    // The process's resident memory, from the kernel's page count.
    double residentBytes()
    {
        // The second field of statm counts resident pages, hence the multiplication by the page
        // size. An unreadable file gives 0.0.
        juce::StringArray fields;
        fields.addTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", {});
        return fields.size() > 1 ? fields[1].getDoubleValue() * (double) sysconf (_SC_PAGESIZE) : 0.0;
    }

    // Holds one run's figures, and also the field-by-field best over the runs.
    struct LoadFigures
    {
        double firstMs = 0.0;
        double laterMs = 0.0;
        // This time is already part of laterMs, not an addition to it.
        double laterMadeMs = 0.0;
        double firstMegabytes = 0.0;
        double furtherMegabytes = 0.0;
        // The number of instances behind the three later means; at 0 those means are unmeasured,
        // not zero.
        int laterInstances = 0;
    };
}

int runLoadChild (BenchSubjects& subjects, const BenchSubject& subject, const OfflineSession::Settings& settings)
{
    // Earlier instances stay alive until the function returns, so each memory difference shows
    // growth on top of them.
    std::vector<std::unique_ptr<OfflineSession>> instances;
    const juce::MidiMessageSequence silence;
    double resident = residentBytes();

    // Each instance's figures are printed as soon as it is ready: a plug-in that cannot
    // live twice in one process still has its first instance measured.
    for (int i = 0; i < kLoadInstances; ++i)
    {
        const auto started = std::chrono::steady_clock::now();
        juce::String error;
        auto processor = subjects.create (subject, settings.sampleRate, settings.blockSize, error);
        // Taken before the null check and before the session exists, so it covers creation alone.
        const std::chrono::duration<double, std::milli> made = std::chrono::steady_clock::now() - started;

        if (processor == nullptr)
            return reportFailure (subject.label + ": " + error);

        instances.push_back (std::make_unique<OfflineSession> (settings, std::move (processor)));
        instances.back()->render (silence, settings.blockSize, [] (const OfflineSession::Block&) {});
        const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - started;
        // Read after the clock has stopped, so reading the page count adds nothing to the
        // instance's time.
        const auto now = residentBytes();
        // The fields are total ms, added MB and creation ms. std::endl flushes each line, so it is
        // already written out if a later instance brings the process down.
        std::cout << "instance\t" << formatted ("%.3f", taken.count()) << '\t'
                  << formatted ("%.3f", (now - resident) / kBytesPerMegabyte) << '\t'
                  << formatted ("%.3f", made.count()) << std::endl;
        // Moves the baseline on: with 100 MB at the start, then 130 and 135, the instances report
        // 30 and 5.
        resident = now;
    }

    return 0;
}

void printLoadTable (const TableOutput& table, const std::vector<BenchSubject>& subjects,
                     const OfflineSession::Settings& settings, int repeats)
{
    table.write ("load at " + juce::String (settings.sampleRate) + " Hz, block " + juce::String (settings.blockSize)
                 + ": " + juce::String (kLoadInstances) + " instances made one after another in a fresh process, each"
                   " ready when made, prepared and its first block rendered (made: until the host holds the instance,"
                   " before it prepares it; JUCE's LV2 host makes an LV2 instance a second time when preparing it);"
                   " resident memory from the kernel's page count; best of " + juce::String (repeats) + "\n"
                 + "plug-in\tfirst instance ms\tlater instance ms\tlater instance made ms\tfirst instance MB"
                   "\tfurther instance MB\n");

    for (const auto& subject : subjects)
    {
        std::optional<LoadFigures> best;
        juce::String error, note;

        for (int run = 0; run < repeats; ++run)
        {
            juce::StringArray options { "--load", "--rate", juce::String (settings.sampleRate),
                                        "--block", juce::String (settings.blockSize) };

            if (! subject.inProcess)
                options.addArray ({ "--plugin", subject.where.isNotEmpty() ? subject.where : subject.description.fileOrIdentifier });

            juce::String output;
            const bool finished = runMeasuringProcess (options, output, error);
            const auto instances = taggedLines (output, "instance");

            // A run that gave no instance line ends the repeats for this subject; figures from
            // earlier runs still make its row.
            if (instances.isEmpty())
                break;

            LoadFigures one;
            one.firstMs = instances[0][0].getDoubleValue();
            one.firstMegabytes = instances[0][1].getDoubleValue();

            for (int i = 1; i < instances.size(); ++i)
            {
                // Each value is divided before it is added, so the sum is the mean: with 8 lines,
                // a later instance of 14 ms contributes 2. With a single line the loop never runs,
                // so nothing is divided by zero.
                one.laterMs += instances[i][0].getDoubleValue() / (instances.size() - 1);
                one.laterMadeMs += instances[i][2].getDoubleValue() / (instances.size() - 1);
                one.furtherMegabytes += instances[i][1].getDoubleValue() / (instances.size() - 1);
            }

            one.laterInstances = instances.size() - 1;

            if (! finished || instances.size() < kLoadInstances)
                note = "only " + juce::String (instances.size()) + " of " + juce::String (kLoadInstances)
                     + " instances were made before its measuring process failed";

            // Each field takes its own minimum, so a row can combine different runs. A run with
            // only a first instance has later means of 0.0, which win here, but its count of 0
            // wins too and turns those columns into dashes.
            best = ! best.has_value() ? one
                 : LoadFigures { std::min (best->firstMs, one.firstMs), std::min (best->laterMs, one.laterMs),
                                 std::min (best->laterMadeMs, one.laterMadeMs),
                                 std::min (best->firstMegabytes, one.firstMegabytes),
                                 std::min (best->furtherMegabytes, one.furtherMegabytes),
                                 std::min (best->laterInstances, one.laterInstances) };
        }

        if (! best.has_value())
        {
            // Goes to the error stream, and the subject gets no row; the remaining subjects are
            // still measured.
            std::cerr << "quillhaven-host: " << subject.label << ", load: "
                      << (error.isNotEmpty() ? error : juce::String ("the measuring process printed no figures")) << "\n";
            continue;
        }

        if (note.isNotEmpty())
            std::cerr << "quillhaven-host: " << subject.label << ", load: " << note << "\n";

        const auto later = [&best] (const char* format, double value)
        { return best->laterInstances > 0 ? formatted (format, value) : juce::String ("-"); };

        table.write (subject.label + '\t' + formatted ("%.1f", best->firstMs) + '\t' + later ("%.2f", best->laterMs)
                     + '\t' + later ("%.2f", best->laterMadeMs) + '\t' + formatted ("%.2f", best->firstMegabytes)
                     + '\t' + later ("%.2f", best->furtherMegabytes) + '\n');
    }
}

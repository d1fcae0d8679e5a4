/*
 * Keeps the bench's table apart from whatever the measured plug-ins print, and runs each
 * measurement in a child copy of this program. TableOutput points descriptor 1 at the error stream
 * and writes through a saved duplicate until its destructor restores it. A child's mixed output
 * comes back as one string, from which taggedLines picks the records and failureSaid the reason
 * for a failure.
 */
#include "BenchTable.h"

#include <cstdio>
#include <iostream>

#include <unistd.h>

TableOutput::TableOutput()
{
    // Text already buffered must leave before descriptor 1 changes, or it would end up on the
    // error stream.
    std::cout.flush();
    tableFd = dup (STDOUT_FILENO);
    dup2 (STDERR_FILENO, STDOUT_FILENO);
}

TableOutput::~TableOutput()
{
    dup2 (tableFd, STDOUT_FILENO);
    close (tableFd);
}

void TableOutput::write (const juce::String& text) const
{
    const auto bytes = text.toStdString();
    std::fflush (stdout);
    std::cout.flush();
    ssize_t done = 0;

    while (done < (ssize_t) bytes.size())
    {
        // One call may take only part of the text: if 60 of 100 bytes go out, the next starts at
        // byte 60.
        const auto written = ::write (tableFd, bytes.data() + done, bytes.size() - (size_t) done);

        if (written <= 0)
            return;

        done += written;
    }
}

juce::String formatted (const char* format, double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, value);
    return text;
}

bool runMeasuringProcess (const juce::StringArray& benchOptions, juce::String& output, juce::String& error)
{
    constexpr int kChildTimeoutMs = 600000;
    juce::StringArray arguments { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                  "bench", "--child" };
    arguments.addArray (benchOptions);

    juce::ChildProcess child;

    if (! child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        error = "cannot start the measuring process";
        return false;
    }

    // Read before waiting, since a child blocked on a full pipe would not exit.
    output = child.readAllProcessOutput();

    if (child.waitForProcessToFinish (kChildTimeoutMs) && child.getExitCode() == 0)
        return true;

    const auto said = failureSaid (output);
    error = "the plug-in failed in its measuring process (exit code " + juce::String ((int) child.getExitCode()) + ")"
          + (said.isNotEmpty() ? ": " + said : juce::String());
    return false;
}

juce::Array<juce::StringArray> taggedLines (const juce::String& output, const juce::String& tag)
{
    juce::Array<juce::StringArray> found;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith (tag + "\t"))
            found.add (juce::StringArray::fromTokens (line.substring (tag.length() + 1), "\t", {}));

    return found;
}

juce::String failureSaid (const juce::String& output)
{
    juce::String said;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("quillhaven-host: "))
            said = line.fromFirstOccurrenceOf (": ", false, false);

    return said;
}

#pragma once

#include <juce_core/juce_core.h>

// What the bench's commands share: the table on the standard output, number
// formatting and the measuring process each loaded bundle runs in.

// Some peers print as they run; while the bench runs their standard output goes to the
// error stream, and the table alone reaches the standard output.
class TableOutput
{
public:
    TableOutput();
    ~TableOutput();

    void write (const juce::String& text) const;

private:
    int tableFd = -1;
};

juce::String formatted (const char* format, double value);

// Runs this program as a measuring process with the given bench options ("bench" and
// "--child" are put in front) and collects what it printed. False, with the reason in
// error (and what the process reported, if anything), when it did not finish or exited
// with a failure.
bool runMeasuringProcess (const juce::StringArray& benchOptions, juce::String& output, juce::String& error);

// The lines of a measuring process's output that start with "tag<TAB>", each split into
// its fields after the tag.
juce::Array<juce::StringArray> taggedLines (const juce::String& output, const juce::String& tag);

// The reason a measuring process gave for a failure, from its output, if any.
juce::String failureSaid (const juce::String& output);

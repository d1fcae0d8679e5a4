#pragma once

#include "BenchSubjects.h"
#include "BenchTable.h"
#include "OfflineSession.h"

#include <vector>

// The load a song's instances put on the host before they play: how long each takes
// to be ready (made, prepared and its first block rendered) and how much resident
// memory each adds. Every plug-in is measured in fresh processes of its own, so the
// first instance pays for what a process builds once (libraries, shared tables).

// The instances made one after another in a measuring process.
constexpr int kLoadInstances = 8;

// bench --child --load: makes kLoadInstances instances of the subject in this process,
// one after another, and prints "instance<TAB>ms<TAB>MB" for each as it is ready: the
// time it took and the resident memory it added. Returns the exit code.
int runLoadChild (BenchSubjects& subjects, const BenchSubject& subject, const OfflineSession::Settings& settings);

// The load table: a row for each subject (the first instance's figures, and the means
// over the later ones), the best of repeats measuring processes.
void printLoadTable (const TableOutput& table, const std::vector<BenchSubject>& subjects,
                     const OfflineSession::Settings& settings, int repeats);

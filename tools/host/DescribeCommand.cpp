/*
 * Prints as text what the module's own description entry point reports into a recording
 * collection; the command takes no options or arguments.
 */
#include "Commands.h"

#include "HostDescription.h"

#include <iostream>

int runDescribe (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, {}))
        return misuse;

    hostdesc::RecordingCollection collection;

    if (hostdesc::GetEffectDescriptions (collection) != hostdesc::Result::success)
        return reportFailure ("the module gave no description");

    std::cout << hostdesc::describeAsText (collection);
    return 0;
}

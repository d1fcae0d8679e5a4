#pragma once

#include "engine/DelayLineExchange.h"

// The one thread of the process that answers the audio threads' requests for delay
// lines and frees the lines they give back (DelayLineExchange): it looks at every
// exchange it serves every few milliseconds, since the audio thread may not wake it
// (that takes a lock). It runs while it serves at least one exchange.
namespace delaylinemaker
{
    // The longest a request waits before the thread looks at it.
    constexpr int kServeIntervalMs = 2;

    // Off the audio thread. An exchange is served until it is withdrawn, which waits
    // for a look at it in progress to finish.
    void serve (DelayLineExchange& exchange);
    void withdraw (DelayLineExchange& exchange);
}

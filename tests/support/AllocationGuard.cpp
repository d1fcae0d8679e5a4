/*
 * Keeps a per-thread switch and one shared total: arming zeroes the total, and the count stays
 * readable after the Scope has ended.
 */
#include "AllocationGuard.h"

#include <atomic>

namespace allocguard
{
    namespace
    {
        thread_local bool armed = false;
        std::atomic<int> allocations { 0 };
    }

    void note()
    {
        if (armed)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    Scope::Scope()
    {
        allocations = 0;
        armed = true;
    }

    Scope::~Scope() { armed = false; }

    int count() { return allocations.load(); }
}


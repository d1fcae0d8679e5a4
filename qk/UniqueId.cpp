/*
 * Hands out ids from one atomic counter, so concurrent calls get different ones.
 */
#include "UniqueId.h"

#include <atomic>

namespace qk
{
    int nextUniqueId()
    {
        static std::atomic<int> counter { kFirstUniqueId };
        return counter.fetch_add (1);
    }
}

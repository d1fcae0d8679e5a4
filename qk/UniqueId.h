#pragma once

namespace qk
{
    // The first id handed out, well above the small radio-group and command ids an editor
    // writes by hand.
    inline constexpr int kFirstUniqueId = 39680;

    // A process-wide id, a new one on every call (radio groups, commands).
    int nextUniqueId();
}

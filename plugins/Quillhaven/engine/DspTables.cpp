/*
 * Builds the log-cosh and tanh tables in function-local statics, so the first call fills each one,
 * thread-safely, and later calls only read it.
 */
#include "DspTables.h"

#include <array>

namespace dsp
{
    const double* logCoshTable()
    {
        static const auto table = []
        {
            std::array<double, 2 * kLogCoshEntries> t {};
            for (int i = 0; i < kLogCoshEntries; ++i)
            {
                const double u = (double) i / kLogCoshSteps;
                const double e = std::exp (-2.0 * u);
                t[(size_t) i] = std::log1p (e);
                // The derivative -2e / (1 + e) scaled from one unit of u to one table step: at u =
                // 0, e is 1 and the slope is -1/128.
                t[(size_t) (kLogCoshEntries + i)] = -2.0 * e / (1.0 + e) * (1.0 / kLogCoshSteps);
            }
            return t;
        }();
        return table.data();
    }

    const double* tanhTable()
    {
        static const auto table = []
        {
            std::array<double, kTanhEntries> t {};
            for (int i = 0; i < kTanhEntries; ++i)
                t[(size_t) i] = std::tanh ((double) i / kTanhSteps);
            return t;
        }();
        return table.data();
    }

    void prepareCurveTables()
    {
        logCoshTable();
        tanhTable();
    }
}

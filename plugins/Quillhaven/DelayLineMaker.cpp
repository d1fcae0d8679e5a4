#include "DelayLineMaker.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
    class MakerThread : public juce::Thread
    {
    public:
        MakerThread() : juce::Thread ("Quillhaven delay lines") {}
        ~MakerThread() override { stopThread (-1); }

        void add (DelayLineExchange& exchange)
        {
            const juce::ScopedLock hold (lock);

            if (std::find (served.begin(), served.end(), &exchange) == served.end())
                served.push_back (&exchange);
        }

        // True when nothing is left to serve.
        bool remove (DelayLineExchange& exchange)
        {
            const juce::ScopedLock hold (lock);
            served.erase (std::remove (served.begin(), served.end(), &exchange), served.end());
            return served.empty();
        }

    private:
        void run() override
        {
            while (! threadShouldExit())
            {
                {
                    const juce::ScopedLock hold (lock);

                    for (auto* exchange : served)
                        exchange->serve();
                }

                wait (delaylinemaker::kServeIntervalMs);
            }
        }

        juce::CriticalSection lock;
        std::vector<DelayLineExchange*> served;
    };

    // The thread exists only while it serves an exchange, so that none of ours outlives
    // the last instance (a host may unload the library then). Its start and stop are
    // guarded against instances made and deleted on several threads at once.
    struct Maker
    {
        juce::CriticalSection lock;
        std::unique_ptr<MakerThread> thread;
    };

    Maker& maker()
    {
        static Maker shared;
        return shared;
    }
}

void delaylinemaker::serve (DelayLineExchange& exchange)
{
    auto& m = maker();
    const juce::ScopedLock hold (m.lock);

    if (m.thread == nullptr)
    {
        m.thread = std::make_unique<MakerThread>();
        m.thread->startThread();
    }

    m.thread->add (exchange);
}

void delaylinemaker::withdraw (DelayLineExchange& exchange)
{
    auto& m = maker();
    const juce::ScopedLock hold (m.lock);

    if (m.thread != nullptr && m.thread->remove (exchange))
        m.thread.reset();
}

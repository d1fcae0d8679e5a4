#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace qk
{
    // A juce::Timer that calls a std::function, for owners that hold several timers.
    class TimedCallback : public juce::Timer
    {
    public:
        explicit TimedCallback (std::function<void()> callbackToUse = {}) : callback (std::move (callbackToUse)) {}
        ~TimedCallback() override { stopTimer(); }

        std::function<void()> callback;

    private:
        void timerCallback() override
        {
            if (callback)
                callback();
        }
    };
}

#pragma once

#include "../ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // The maker's logo as a button, drawn from the editor's art at the screen's density;
    // the editor base opens its About panel from it.
    class LogoBadge : public juce::Button
    {
    public:
        explicit LogoBadge (const juce::String& makerName);

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        ArtKit* kit = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoBadge)
    };
}

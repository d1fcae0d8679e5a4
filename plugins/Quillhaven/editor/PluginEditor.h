#pragma once

#include "qk/EditorBase.h"
#include "qk/TimedCallback.h"

class MoonforgeProcessor;

// The processor's editor: the face panel drawn by the toolkit, letterboxed into whatever
// size the host gives, with the logo badge opening the About panel. It follows the
// processor by polling its read-outs from a 30 Hz timer on the message thread.
class MoonforgeEditor : public qk::EditorBase
{
public:
    explicit MoonforgeEditor (MoonforgeProcessor& processor);
    ~MoonforgeEditor() override;

    // The generated art table handed to the toolkit.
    static qk::ArtSource artSource();
    // The product the toolkit shows (title bar, About panel), as the build names it.
    static qk::ProductInfo productInfo();

private:
    void tick();

    MoonforgeProcessor& instrument;
    juce::var artJson;
    int stepPitches[16] {};
    int seenNoteCounter = 0;
    int litStep = -1;
    float meterPeak = 0.0f;
    qk::TimedCallback timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonforgeEditor)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class MoonforgeEditor;

// The critter at the left of the rack: its body, eyes and feelers, and the state of its
// animation, which the editor's tick advances from the processor's read-outs.
struct Mascot
{
    struct EyeStep
    {
        int frame = 0;
        float seconds = 0.0f;
    };

    // The tick's last step: the note counter and the output peak since the tick before.
    void animate (MoonforgeEditor& editor, float dt);
    // The body, the eyes and the feelers, clipped to the face.
    void paint (juce::Graphics& g, MoonforgeEditor& editor) const;

    int eyeFrame = 0;
    int previousEyeFrame = 0;
    float eyeFade = 1.0f;
    std::vector<EyeStep> eyeQueue;
    size_t eyeStep = 0;
    float eyeStepLeft = 0.0f;
    float blinkIn = 0.0f;
    float glanceIn = 0.0f;
    float silence = 100.0f;
    float level = 0.0f;
    float glowLevel = 0.0f;
    float noteBump = 0.0f;
    int lastNoteCounter = 0;
    float feelerAngleL = 0.0f, feelerAngleR = 0.0f;
    // The output peak the last tick took from the processor.
    float lastPeak = 0.0f;
};

// The editor's topmost layer that paints: the mascot and the drag feedback over the
// slots. It takes no clicks, no focus and is not seen by screen readers.
class Overlay : public juce::Component
{
public:
    explicit Overlay (MoonforgeEditor& editor);

    void paint (juce::Graphics& g) override;

    MoonforgeEditor& editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};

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

    // Eye frames: ahead (the body's own eyes), half closed, closed, up, down, left, right.
    enum EyeFrame
    {
        ahead,
        blinkHalf,
        blinkClosed,
        lookUp,
        lookDown,
        lookLeft,
        lookRight,
        numEyeFrames
    };
    // The art (and layout) key of a frame; empty for ahead.
    static juce::String eyeArt (int frame);

    // What the tick reads from the processor.
    struct Readings
    {
        int noteCounter = 0;
        // -1 when no note is held.
        int heldNote = -1;
        // The loudest output sample since the last tick.
        float peak = 0.0f;
        // The animation clock, seconds.
        double clock = 0.0;
    };

    // One step of the animation by dt seconds; true when the eyes need repainting. All
    // chance comes from random, so a seeded random plays the same blinks and glances.
    bool advance (float dt, const Readings& readings, juce::Random& random);
    // The rate the face should tick at: 60 Hz while a blink or glance plays, else 30.
    int wantedTimerHz() const;

    // The tick's last step: advance from the processor's read-outs, repaint the eyes and
    // feelers, and switch the editor's timer between 30 and 60 Hz.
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

private:
    void queueEyes (juce::Random& random);
    void playQueue (float dt);
    int wantedFrame (int heldNote) const;
    void followLevel (float dt, float peak);
    void swayFeelers (float dt, double clock);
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

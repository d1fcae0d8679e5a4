#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MoonforgeProcessor;

// The processor's editor. Until the full face exists this is a plain panel that keeps
// the editor's contract with the processor: it polls the read-outs from a 30 Hz timer
// on the message thread and never holds the audio thread up.
class MoonforgeEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit MoonforgeEditor (MoonforgeProcessor& processor);
    ~MoonforgeEditor() override;

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    MoonforgeProcessor& processor;
    int stepPitches[16] {};
    int seenNoteCounter = 0;
    int litStep = -1;
    float meterPeak = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonforgeEditor)
};

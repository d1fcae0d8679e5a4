#include "PluginEditor.h"

#include "PluginProcessor.h"

namespace
{
    constexpr int kDesignWidth = 1280;
    constexpr int kDesignHeight = 840;
    constexpr int kPollHz = 30;
}

MoonforgeEditor::MoonforgeEditor (MoonforgeProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    for (int step = 0; step < 16; ++step)
        if (auto* value = processor.parameters.getRawParameterValue ("q" + juce::String (step + 1) + "_pitch"))
            stepPitches[step] = juce::roundToInt (value->load());

    seenNoteCounter = processor.noteCounter.load();
    setResizable (true, true);
    setResizeLimits (kDesignWidth / 2, kDesignHeight / 2, kDesignWidth * 2, kDesignHeight * 2);
    getConstrainer()->setFixedAspectRatio ((double) kDesignWidth / kDesignHeight);
    setSize (kDesignWidth * 3 / 4, kDesignHeight * 3 / 4);
    startTimerHz (kPollHz);
}

MoonforgeEditor::~MoonforgeEditor()
{
    stopTimer();
}

void MoonforgeEditor::timerCallback()
{
    const int step = processor.currentStep.load (std::memory_order_relaxed);
    const float peak = processor.outputPeak.exchange (0.0f);
    const int notes = processor.noteCounter.load (std::memory_order_relaxed);

    if (step != litStep || notes != seenNoteCounter || peak != meterPeak)
    {
        litStep = step;
        seenNoteCounter = notes;
        meterPeak = peak;
        repaint();
    }
}

void MoonforgeEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff20242a));
    auto area = getLocalBounds().reduced (24);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (28.0f, juce::Font::bold));
    g.drawText ("Quillhaven", area.removeFromTop (40), juce::Justification::centredLeft);
    g.setFont (juce::Font (16.0f));
    g.drawText (litStep >= 0 ? "Step " + juce::String (litStep + 1) : juce::String ("Sequencer idle"),
                area.removeFromTop (28), juce::Justification::centredLeft);

    auto meter = area.removeFromTop (12).withWidth (240);
    g.setColour (juce::Colours::darkgrey);
    g.fillRect (meter);
    g.setColour (juce::Colour (0xff7fd4a0));
    g.fillRect (meter.withWidth (juce::roundToInt ((float) meter.getWidth() * juce::jlimit (0.0f, 1.0f, meterPeak))));
}

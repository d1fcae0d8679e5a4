#include "PluginEditor.h"

#include "PluginProcessor.h"

#include <ArtData.h>

namespace
{
    // The face is drawn in this design space and letterboxed into the window.
    constexpr int kDesignWidth = 1280;
    constexpr int kDesignHeight = 840;
    constexpr int kPollHz = 30;
}

qk::ArtSource MoonforgeEditor::artSource()
{
    return { ArtData::namedResourceList, ArtData::namedResourceListSize, &ArtData::getNamedResource };
}

qk::ProductInfo MoonforgeEditor::productInfo()
{
    return { JucePlugin_Name, JucePlugin_Manufacturer, JucePlugin_VersionString, JucePlugin_ManufacturerWebsite };
}

MoonforgeEditor::MoonforgeEditor (MoonforgeProcessor& p)
    : qk::EditorBase (p, productInfo(), artSource(), kDesignWidth, kDesignHeight),
      instrument (p),
      timer ([this] { tick(); })
{
    int size = 0;
    if (const char* json = ArtData::getNamedResource ("art_json", size); json != nullptr && size > 0)
        artJson = juce::JSON::parse (juce::String::fromUTF8 (json, size));

    for (int step = 0; step < 16; ++step)
        if (auto* value = instrument.parameters.getRawParameterValue ("q" + juce::String (step + 1) + "_pitch"))
            stepPitches[step] = juce::roundToInt (value->load());

    seenNoteCounter = instrument.noteCounter.load();
    timer.startTimerHz (kPollHz);
    applyInitialSize();
}

MoonforgeEditor::~MoonforgeEditor()
{
    timer.stopTimer();
}

void MoonforgeEditor::tick()
{
    litStep = instrument.currentStep.load (std::memory_order_relaxed);
    meterPeak = instrument.outputPeak.exchange (0.0f);
    seenNoteCounter = instrument.noteCounter.load (std::memory_order_relaxed);
}

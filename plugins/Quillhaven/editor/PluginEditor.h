#pragma once

#include "controls/CapKnob.h"
#include "controls/GlobalControls.h"

#include "qk/EditorBase.h"

#include <array>
#include <map>
#include <vector>

class MoonforgeProcessor;

// A control that layoutContent places on the rectangle of its art key; cap knobs on the
// rectangle grown by their cap margin.
struct PlacedControl
{
    juce::Component* control = nullptr;
    juce::String artKey;
    bool isCapKnob = false;
};

// A control that shows its caption and value on the status LCD.
struct StatusControl
{
    juce::Component* control = nullptr;
    juce::String paramId;
    juce::String caption;
};

// The processor's editor: the face panel drawn by the toolkit, letterboxed into whatever
// size the host gives, with the logo badge opening the About panel, and the face's
// controls laid over the printed ones.
class MoonforgeEditor : public qk::EditorBase
{
public:
    explicit MoonforgeEditor (MoonforgeProcessor& processor);
    ~MoonforgeEditor() override = default;

    // The generated art table handed to the toolkit.
    static qk::ArtSource artSource();
    // The product the toolkit shows (title bar, About panel), as the build names it.
    static qk::ProductInfo productInfo();

    // The design rectangle of a layout key (empty when the documents lack it), cached.
    juce::Rectangle<float> artRect (const juce::String& key);
    // A design rectangle in this component's pixels.
    juce::Rectangle<float> designToComponent (juce::Rectangle<float> design) const;

    void layoutContent (juce::Rectangle<int> contentArea) override;

    const std::vector<PlacedControl>& getPlacedControls() const noexcept { return placedControls; }
    const std::vector<StatusControl>& getStatusControls() const noexcept { return statusControls; }

    // The knobs below in the order of the global knob table.
    std::array<mfface::CapKnob*, kNumGlobalKnobs> getGlobalKnobs() noexcept;

private:
    void setUpKnob (mfface::CapKnob& knob, const GlobalKnobSpec& spec);

    MoonforgeProcessor& processor;
    std::map<juce::String, juce::Rectangle<float>> artRectCache;

public:
    // The face's knobs, in the order they are built and reached by Tab.
    mfface::CapKnob inputKnob, outputKnob, voicesKnob, glideKnob, bendKnob;
    mfface::CapKnob attackKnob, decayKnob, sustainKnob, releaseKnob, velocityKnob;
    mfface::CapKnob seqStepsKnob, seqSwingKnob, seqGateKnob;

private:
    std::vector<PlacedControl> placedControls;
    std::vector<StatusControl> statusControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonforgeEditor)
};

#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "rack/RackVocabulary.h"

#include <ArtData.h>

namespace
{
    // The face is drawn in this design space and letterboxed into the window.
    constexpr int kDesignWidth = 1280;
    constexpr int kDesignHeight = 840;

    const char* idOf (GlobalKnob knob) { return globalKnob (knob).parameterId; }
    const char* titleOf (GlobalKnob knob) { return globalKnob (knob).title; }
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
      processor (p),
      inputKnob (p.parameters, idOf (GlobalKnob::input), titleOf (GlobalKnob::input)),
      outputKnob (p.parameters, idOf (GlobalKnob::output), titleOf (GlobalKnob::output)),
      voicesKnob (p.parameters, idOf (GlobalKnob::voices), titleOf (GlobalKnob::voices)),
      glideKnob (p.parameters, idOf (GlobalKnob::glide), titleOf (GlobalKnob::glide)),
      bendKnob (p.parameters, idOf (GlobalKnob::bend), titleOf (GlobalKnob::bend)),
      attackKnob (p.parameters, idOf (GlobalKnob::attack), titleOf (GlobalKnob::attack)),
      decayKnob (p.parameters, idOf (GlobalKnob::decay), titleOf (GlobalKnob::decay)),
      sustainKnob (p.parameters, idOf (GlobalKnob::sustain), titleOf (GlobalKnob::sustain)),
      releaseKnob (p.parameters, idOf (GlobalKnob::release), titleOf (GlobalKnob::release)),
      velocityKnob (p.parameters, idOf (GlobalKnob::velocity), titleOf (GlobalKnob::velocity)),
      seqStepsKnob (p.parameters, idOf (GlobalKnob::seqSteps), titleOf (GlobalKnob::seqSteps)),
      seqSwingKnob (p.parameters, idOf (GlobalKnob::seqSwing), titleOf (GlobalKnob::seqSwing)),
      seqGateKnob (p.parameters, idOf (GlobalKnob::seqGate), titleOf (GlobalKnob::seqGate))
{
    const auto knobs = getGlobalKnobs();
    for (int i = 0; i < kNumGlobalKnobs; ++i)
    {
        const auto& spec = globalKnobs()[i];
        setUpKnob (*knobs[(size_t) i], spec);
        addAndMakeVisible (*knobs[(size_t) i]);
        placedControls.push_back ({ knobs[(size_t) i], spec.artKey, true });
        statusControls.push_back ({ knobs[(size_t) i], spec.parameterId, spec.caption });
    }

    applyInitialSize();
}

std::array<mfface::CapKnob*, kNumGlobalKnobs> MoonforgeEditor::getGlobalKnobs() noexcept
{
    return { &inputKnob, &outputKnob, &voicesKnob, &glideKnob, &bendKnob,
             &attackKnob, &decayKnob, &sustainKnob, &releaseKnob, &velocityKnob,
             &seqStepsKnob, &seqSwingKnob, &seqGateKnob };
}

void MoonforgeEditor::setUpKnob (mfface::CapKnob& knob, const GlobalKnobSpec& spec)
{
    // The cap art turns with the value; the face's own status LCD shows the value, so the
    // knob's hover read-out stays off.
    knob.setArtKit (&kit, spec.capArt);
    knob.setShowsValueOnHover (false);

    auto& slider = knob.slider;
    slider.setHelpText (juce::String (spec.help) + kDoubleClickResetHelp);
    slider.setWantsKeyboardFocus (true);
    slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (auto* parameter = processor.parameters.getParameter (spec.parameterId))
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
}

juce::Rectangle<float> MoonforgeEditor::artRect (const juce::String& key)
{
    auto found = artRectCache.find (key);
    if (found == artRectCache.end())
        found = artRectCache.emplace (key, kit.docs.rect (key, {})).first;
    return found->second;
}

juce::Rectangle<float> MoonforgeEditor::designToComponent (juce::Rectangle<float> design) const
{
    const float s = getScale();
    const auto fitted = getFittedArea();
    return { (float) fitted.getX() + design.getX() * s, (float) fitted.getY() + design.getY() * s,
             design.getWidth() * s, design.getHeight() * s };
}

void MoonforgeEditor::layoutContent (juce::Rectangle<int>)
{
    for (auto& placed : placedControls)
    {
        auto r = designToComponent (artRect (placed.artKey));
        if (placed.isCapKnob)
        {
            const auto margin = (float) mfface::CapKnob::kCapMargin;
            r = { r.getX() - margin, r.getY() - margin, juce::jmax (0.0f, r.getWidth() + 2.0f * margin),
                  juce::jmax (0.0f, r.getHeight() + 2.0f * margin) };
            if (auto* knob = dynamic_cast<mfface::CapKnob*> (placed.control))
            {
                knob->setCapBounds (r);
                continue;
            }
        }
        placed.control->setBounds (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                   juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()));
    }
}

#pragma once

#include "../MouseEvents.h"
#include "../StubParameters.h"
#include "WidgetArt.h"

#include "qk/LookAndFeel.h"
#include "qk/widgets/Knob.h"

#include <memory>
#include <vector>

namespace qktest
{
    // Paints a component, children and all, into a region of a picture being drawn, at
    // that picture's density: a proof sheet shows toolkit widgets this way.
    inline void paintInto (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> region)
    {
        if (component.getWidth() <= 0 || component.getHeight() <= 0)
            return;

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (region);
        g.addTransform (juce::AffineTransform::scale ((float) region.getWidth() / (float) component.getWidth(),
                                                      (float) region.getHeight() / (float) component.getHeight())
                            .translated (region.getPosition()));
        component.paintEntireComponent (g, false);
    }

    // A component's snapshot at a density, written to the build's snapshot folder.
    inline bool writeSnapshot (juce::Component& component, const juce::String& name, int density)
    {
        const auto folder = juce::File (QUILLHAVEN_BUILD_DIR).getChildFile ("snapshots");
        if (! folder.createDirectory())
            return false;

        const auto shot = component.createComponentSnapshot (component.getLocalBounds(), true, (float) density);
        juce::FileOutputStream out (folder.getChildFile (name + "@" + juce::String (density) + "x.png"));
        if (! out.openedOk())
            return false;
        out.setPosition (0);
        out.truncate();
        return juce::PNGImageFormat().writeImageToStream (shot, out) && out.getStatus().wasOk();
    }

    // One knob of each kind on the toolkit's background: drawn knobs with their text boxes
    // for a choice, a level and a frequency; a turning cap and a frame-strip dial, each
    // showing its read-out in the drawn box; and a cap whose read-out sits in bezel art.
    class KnobGallery : public juce::Component
    {
    public:
        static constexpr int kKnobWidth = 80, kKnobHeight = 100, kGap = 8;

        KnobGallery()
            : art ({ WidgetArt::cap ("cap"), WidgetArt::dial() }, R"({"frames": {"dial": 31}})"),
              bezelArt ({ WidgetArt::cap ("cap"), WidgetArt::bezel() })
        {
            plainLook.kit = nullptr;
            artLook.kit = &art.kit;
            bezelLook.kit = &bezelArt.kit;

            // Drawn knobs and art knobs sit on processors of their own, so that each knob
            // shows its own value.
            add (drawnKnobs, StubParameterProcessor::choiceId, "Shape", plainLook, nullptr, {}, 2.0);
            add (drawnKnobs, StubParameterProcessor::levelId, "Level", plainLook, nullptr, {}, -6.0);
            add (drawnKnobs, StubParameterProcessor::frequencyId, "Cutoff", plainLook, nullptr, {}, 1200.0);
            add (artKnobs, StubParameterProcessor::levelId, "Cap", artLook, &art.kit, "cap", 3.5);
            add (artKnobs, StubParameterProcessor::frequencyId, "Dial", artLook, &art.kit, "dial", 440.0);
            add (artKnobs, StubParameterProcessor::choiceId, "Bezel", bezelLook, &bezelArt.kit, "cap", 1.0);

            setSize ((int) knobs.size() * (kKnobWidth + kGap) + kGap, kKnobHeight + 2 * kGap);
        }

        ~KnobGallery() override
        {
            for (auto& knob : knobs)
                knob->setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override { g.fillAll (qk::Palette::background); }

        void resized() override
        {
            int x = kGap;
            for (auto& knob : knobs)
            {
                knob->setBounds (x, kGap, kKnobWidth, kKnobHeight);
                x += kKnobWidth + kGap;
            }
        }

        StubParameterProcessor drawnKnobs, artKnobs;
        WidgetArt art, bezelArt;
        qk::LookAndFeel plainLook, artLook, bezelLook;
        std::vector<std::unique_ptr<qk::Knob>> knobs;

    private:
        void add (StubParameterProcessor& processor, const juce::String& id, const juce::String& title, qk::LookAndFeel& look, qk::ArtKit* kit,
                  const juce::String& artName, double value)
        {
            auto knob = std::make_unique<qk::Knob> (processor.tree, id, title);
            knob->setLookAndFeel (&look);
            if (kit != nullptr)
                knob->setArtKit (kit, artName);
            knob->slider.setValue (value, juce::sendNotificationSync);
            knob->setBounds (0, 0, kKnobWidth, kKnobHeight);
            // Hovered, so that an art knob shows its read-out.
            Mouse mouse { knob->slider };
            knob->mouseEnter (mouse.event ({ 40.0f, 40.0f }, {}));
            addAndMakeVisible (*knob);
            knobs.push_back (std::move (knob));
        }
    };
}

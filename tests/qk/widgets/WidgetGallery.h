/*
 * Sets toolkit widgets up in fixed states so that they can be looked at, and turns components into
 * pixels, either inside a picture being drawn or as a PNG file. A gallery is complete once
 * constructed: its constructor creates the children, gives them look, art and values, then calls
 * setSize, whose resized() places them. The children point into processors, art and looks that the
 * gallery itself owns, so those members are declared before the widgets and outlive them.
 */
#pragma once

#include "../MouseEvents.h"
#include "../StubParameters.h"
#include "WidgetArt.h"

#include "qk/LookAndFeel.h"
#include "qk/widgets/ArtButton.h"
#include "qk/widgets/ButtonGroup.h"
#include "qk/widgets/DevReadout.h"
#include "qk/widgets/Knob.h"
#include "qk/widgets/Lamp.h"
#include "qk/widgets/Lane.h"
#include "qk/widgets/Selector.h"

#include <memory>
#include <vector>

namespace qktest
{
    // Paints a component, children and all, into a region of a picture being drawn, at
    // that picture's density: a proof sheet shows toolkit widgets this way.
    inline void paintInto (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> region)
    {
        // The scale below divides by this size, so an empty component has to leave first.
        if (component.getWidth() <= 0 || component.getHeight() <= 0)
            return;

        juce::Graphics::ScopedSaveState saved (g);
        // The clip is set while coordinates are still the picture's. Scaling comes before the
        // shift: an 80 x 100 component in a 160 x 200 region at (10, 20) is doubled, and its far
        // corner lands on (170, 220). The axes scale separately, so a region of another shape
        // stretches it.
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
        // A folder that already exists counts as success.
        if (! folder.createDirectory())
            return false;

        const auto shot = component.createComponentSnapshot (component.getLocalBounds(), true, (float) density);
        juce::FileOutputStream out (folder.getChildFile (name + "@" + juce::String (density) + "x.png"));
        if (! out.openedOk())
            return false;
        // A FileOutputStream opens an existing file at its end, so without the rewind and the cut
        // a second run would append its PNG to the old one.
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

        // The 31 in the JSON has to agree with art::kDialFrames, the number of cells dial()
        // paints. Only bezelArt has a bezel set, so the last knob needs a kit and a look of its
        // own.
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

            // Comes last because the width counts the knobs and the size change runs resized()
            // over them: 6 x 88 + 8 = 536 wide, 116 high.
            setSize ((int) knobs.size() * (kKnobWidth + kGap) + kGap, kKnobHeight + 2 * kGap);
        }

        ~KnobGallery() override
        {
            // Detaching before any member is destroyed keeps this independent of the order in
            // which looks and knobs are declared.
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
        // A null kit leaves the knob in its drawn form. The vector owns the knob while the
        // gallery's child list holds a plain pointer, which stays good because moving the
        // unique_ptr does not move the knob.
        void add (StubParameterProcessor& processor, const juce::String& id, const juce::String& title, qk::LookAndFeel& look, qk::ArtKit* kit,
                  const juce::String& artName, double value)
        {
            auto knob = std::make_unique<qk::Knob> (processor.tree, id, title);
            knob->setLookAndFeel (&look);
            if (kit != nullptr)
                knob->setArtKit (kit, artName);
            // Sent synchronously, so listeners have run before the call returns, with no message
            // loop needed.
            knob->slider.setValue (value, juce::sendNotificationSync);
            knob->setBounds (0, 0, kKnobWidth, kKnobHeight);
            // Hovered, so that an art knob shows its read-out.
            Mouse mouse { knob->slider };
            // The event is made on the slider but handed to the knob's own handler. No mouseExit
            // follows here, so the hover lasts.
            knob->mouseEnter (mouse.event ({ 40.0f, 40.0f }, {}));
            addAndMakeVisible (*knob);
            knobs.push_back (std::move (knob));
        }
    };

    // The six spare widgets side by side in their drawn forms (left) and drawn from art
    // (right): lamps in states 0 to 3, a bar and a bipolar bar with markers, a selector,
    // text buttons off, on and with a word from art, and a row and a column of radio
    // buttons bound to a choice (the development read-out is there too, and shows nothing).
    class WidgetGallery : public juce::Component
    {
    public:
        static constexpr int kColumnWidth = 240, kGap = 10, kCaption = 20;

        struct Column
        {
            // Both columns run this code with the same values, so they differ only by processor,
            // kit and look. A null kit gives the drawn forms. The row and the column of radio
            // buttons are bound to one parameter of one processor, so they share a choice.
            Column (StubParameterProcessor& processor, qk::ArtKit* kit, qk::LookAndFeel& look)
                : lane ("Level"), bipolarLane ("Pan"), selector ("Rate", qk::Selector::cycleOnClick),
                  off ("Latch"), on ("Latch"), word ("Word"),
                  row (processor.tree, StubParameterProcessor::choiceId, "Shape"),
                  column (processor.tree, StubParameterProcessor::choiceId, "Shape")
            {
                for (int i = 0; i < 4; ++i)
                {
                    lamps.push_back (std::make_unique<qk::Lamp> ("Lamp " + juce::String (i)));
                    lamps.back()->kit = kit;
                    lamps.back()->setState (i);
                }

                lane.kit = kit;
                lane.setValue (0.7f);
                lane.setMarker (0, 0.45f, qk::Palette::lampGold, "start");
                bipolarLane.kit = kit;
                bipolarLane.bipolar = true;
                bipolarLane.barColour = qk::Palette::lampGreen;
                bipolarLane.setValue (0.3f);
                bipolarLane.setMarker (0, 0.5f, qk::Palette::text, "centre");
                bipolarLane.setMarker (1, 0.8f, qk::Palette::lampGold, "peak");

                // Ids start at 1 because a ComboBox keeps 0 for no selection. The index below
                // counts from 0, so 1 picks 1/8, whose id is 2.
                selector.addItemList ({ "1/4", "1/8", "1/16" }, 1);
                selector.setSelectedItemIndex (1, juce::dontSendNotification);
                selector.setArtKit (kit, "selector");

                on.setClickingTogglesState (true);
                on.setToggleState (true, juce::dontSendNotification);
                word.setWord (2, 3);
                for (auto* button : { &off, &on, &word })
                    button->kit = kit;

                row.setArtKit (kit);
                column.setArtKit (kit);
                column.setVertical (true);

                for (auto* c : all())
                    c->setLookAndFeel (&look);
            }

            ~Column()
            {
                for (auto* c : all())
                    c->setLookAndFeel (nullptr);
            }

            // Lists plain pointers, good only while this Column lives, and only the lamps made so
            // far, so the constructor calls it after its lamp loop. A widget left out would get
            // neither the look nor a place in the gallery.
            std::vector<juce::Component*> all()
            {
                std::vector<juce::Component*> components;
                for (auto& lamp : lamps)
                    components.push_back (lamp.get());
                for (juce::Component* c : std::initializer_list<juce::Component*> { &lane, &bipolarLane, &selector, &off, &on,
                                                                                     &word, &row, &column, &readout })
                    components.push_back (c);
                return components;
            }

            // Moves y down row by row. From y = 30 the lanes land at 64 and 90, the selector at
            // 120, the buttons at 154, the row at 190 and the column at 224, ending at 308 in a
            // gallery 340 high.
            void layOut (int x, int y)
            {
                for (size_t i = 0; i < lamps.size(); ++i)
                    lamps[i]->setBounds (x + (int) i * 32, y, 24, 24);
                y += 34;
                lane.setBounds (x, y, kColumnWidth, 20);
                bipolarLane.setBounds (x, y + 26, kColumnWidth, 20);
                y += 56;
                selector.setBounds (x, y, 120, 24);
                y += 34;
                off.setBounds (x, y, 72, 26);
                on.setBounds (x + 80, y, 72, 26);
                word.setBounds (x + 160, y, 72, 26);
                y += 36;
                row.setBounds (x, y, kColumnWidth, 26);
                column.setBounds (x, y + 34, 80, 84);
                readout.setBounds (x + 100, y + 34, 80, 20);
            }

            std::vector<std::unique_ptr<qk::Lamp>> lamps;
            qk::Lane lane, bipolarLane;
            qk::Selector selector;
            qk::ArtButton off, on, word;
            qk::ButtonGroup row, column;
            qk::DevReadout readout;
        };

        // The columns take the addresses of art.kit and the looks while being built, so those
        // members must stay declared before them. The JSON's 4 and 3 match the cells that lamp()
        // and button() paint.
        WidgetGallery()
            : art ({ WidgetArt::lamp(), WidgetArt::bezel(), WidgetArt::button(), WidgetArt::selector(), WidgetArt::words() },
                   R"({"frames": {"lamp": 4, "button": 3}})"),
              drawn (drawnParameters, nullptr, plainLook), fromArt (artParameters, &art.kit, artLook)
        {
            // The widgets were given artLook by address, so a kit set now is in place before the
            // first paint.
            artLook.kit = &art.kit;
            // Unlike addAndMakeVisible, addChildComponent does not make the read-out visible.
            for (auto* column : { &drawn, &fromArt })
                for (auto* c : column->all())
                    if (c != &column->readout)
                        addAndMakeVisible (c);
                    else
                        addChildComponent (c);

            setSize (2 * kColumnWidth + 3 * kGap, kCaption + 300 + 2 * kGap);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (qk::Palette::background);
            g.setColour (qk::Palette::textDim);
            g.setFont (qk::plainFont (13.0f));
            g.drawText ("Drawn", kGap, kGap / 2, kColumnWidth, kCaption, juce::Justification::centredLeft);
            g.drawText ("From art", 2 * kGap + kColumnWidth, kGap / 2, kColumnWidth, kCaption, juce::Justification::centredLeft);
        }

        void resized() override
        {
            drawn.layOut (kGap, kGap + kCaption);
            fromArt.layOut (2 * kGap + kColumnWidth, kGap + kCaption);
        }

        StubParameterProcessor drawnParameters, artParameters;
        WidgetArt art;
        qk::LookAndFeel plainLook, artLook;
        Column drawn, fromArt;
    };
}

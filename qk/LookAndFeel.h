#pragma once

#include "ArtStore.h"
#include "Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qk
{
    // The frame a button shows of its art strip of frameCount frames: 0 up, 1 down or
    // switched on, and, when the strip has a third frame, 2 hovered.
    int buttonArtFrame (int frameCount, bool downOrOn, bool highlighted);

    // The box behind a read-out: the kit's bezel art stretched over the area when it has
    // some; otherwise a dark rounded box, unless the read-out sits on panel art.
    void drawReadoutBox (juce::Graphics&, const ArtKit* kit, juce::Rectangle<float> area, float corner);

    // The toolkit look: the palette on JUCE's widgets, knobs, buttons and toggles from the
    // editor's art when it has some and drawn shapes otherwise, and pop-up menus kept
    // inside the plug-in editor.
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LookAndFeel();

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Font getLabelFont (juce::Label&) override;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
        juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
        juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

        ArtKit* kit = nullptr;
    };
}

#pragma once

#include "ArtStore.h"
#include "Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qk
{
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

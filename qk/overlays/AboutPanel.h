#pragma once

#include "../LookAndFeel.h"
#include "../ProductInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qk
{
    // Draws the standalone application's trademark notice at the bottom of an area;
    // inside a plug-in host there is nothing to say and nothing is drawn.
    void drawLegalNotice (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);

    // The panel the logo badge opens: product name, version, maker line, web link, Close.
    class AboutPanel : public juce::Component
    {
    public:
        explicit AboutPanel (const ProductInfo& product);
        ~AboutPanel() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        LookAndFeel lookAndFeel;
        juce::Label nameLabel, versionLabel, makerLabel;
        juce::TextButton linkButton, closeButton;

        // What the link opens; tests replace it so that no browser starts.
        std::function<void (const juce::URL&)> openLink;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
    };
}

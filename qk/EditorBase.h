#pragma once

#include "ArtStore.h"
#include "LookAndFeel.h"
#include "ProductInfo.h"
#include "overlays/AboutPanel.h"
#include "widgets/LogoBadge.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qk
{
    // The component property under which a control keeps the index of the host parameter
    // it edits.
    const juce::Identifier& controlParameterIndexId();

    // The base of every editor built on the toolkit: a fixed design size letterboxed into
    // whatever the host gives, drawn from the shared art store at the screen's density,
    // with the product the editor names in its title bar and About panel.
    class EditorBase : public juce::AudioProcessorEditor
    {
    public:
        EditorBase (juce::AudioProcessor& processor, ProductInfo product, const ArtSource& art,
                    int designWidth, int designHeight);
        EditorBase (juce::AudioProcessor& processor, ProductInfo product, int designWidth, int designHeight);
        ~EditorBase() override;

        virtual void layoutContent (juce::Rectangle<int> contentArea);
        virtual void artMemoryReleased();

        juce::Rectangle<int> getFittedArea() const;
        float getScale() const;
        juce::Rectangle<int> layoutRect (const juce::String& name, juce::Rectangle<float> fallback) const;
        juce::Rectangle<int> getContentBounds() const;
        juce::Rectangle<int> getLogoBounds() const;

        void applyInitialSize();
        static float initialScale (float displayWidth, float displayHeight, int designWidth, int designHeight);
        static float initialScaleFor (int designWidth, int designHeight);

        void showAbout();
        void releaseArtMemory();

        void visibilityChanged() override;
        void paint (juce::Graphics&) override;
        // The two halves of paint with panel art: the margins round the fitted area (the
        // background, the backdrop and the vignette), and the panel in the fitted area.
        void paintLetterbox (juce::Graphics&);
        void paintPanel (juce::Graphics&, float drawScale);
        void resized() override;
        int getControlParameterIndex (juce::Component&) override;

        const ProductInfo& getProduct() const { return product; }

        // Tests and hosts that drive the badge need to reach it and the panel.
        LogoBadge& getLogoBadge() { return logoBadge; }
        AboutPanel* getAboutPanel() const { return aboutPanel.get(); }

    private:
        void paintBackdrop (juce::Graphics&, juce::Rectangle<float> fitted, float drawScale);
        void paintTitleBar (juce::Graphics&);

        const ProductInfo product;
        std::unique_ptr<AboutPanel> aboutPanel;
        std::shared_ptr<ArtStoreCache> artCache;

    public:
        ArtKit kit;

    private:
        LogoBadge logoBadge;
        LookAndFeel lookAndFeel;

    public:
        int designWidth = 0;
        int designHeight = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
    };
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // A desktop window without a screen: a component placed in it counts as showing, so
    // that it can take the keyboard focus, tick and open a text editor as in a real
    // window, for tests and benchmarks that run without a display. It draws nothing and
    // sends no mouse events; tests send those to components.
    class ScreenlessWindow : public juce::Component
    {
    public:
        explicit ScreenlessWindow (juce::Component& content)
        {
            setBounds (content.getLocalBounds());
            addAndMakeVisible (content);
            setVisible (true);
            addToDesktop (0);
        }

        ~ScreenlessWindow() override
        {
            removeFromDesktop();
            removeAllChildren();
        }

    private:
        class Peer : public juce::ComponentPeer
        {
        public:
            Peer (juce::Component& c, int windowStyle) : juce::ComponentPeer (c, windowStyle) {}

            using juce::ComponentPeer::localToGlobal;
            using juce::ComponentPeer::globalToLocal;

            void* getNativeHandle() const override { return nullptr; }
            void setVisible (bool) override {}
            void setTitle (const juce::String&) override {}
            void setBounds (const juce::Rectangle<int>& r, bool) override { bounds = r; }
            juce::Rectangle<int> getBounds() const override { return bounds; }
            juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
            juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
            void setMinimised (bool) override {}
            bool isMinimised() const override { return false; }
            void setFullScreen (bool) override {}
            bool isFullScreen() const override { return false; }
            void setIcon (const juce::Image&) override {}
            bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
            OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
            juce::BorderSize<int> getFrameSize() const override { return {}; }
            bool setAlwaysOnTop (bool) override { return false; }
            void toFront (bool) override {}
            void toBehind (ComponentPeer*) override {}
            bool isFocused() const override { return true; }
            void grabFocus() override {}
            void repaint (const juce::Rectangle<int>&) override {}
            void performAnyPendingRepaintsNow() override {}
            void setAlpha (float) override {}
            juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
            void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

        private:
            juce::Rectangle<int> bounds;
        };

        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }
    };
}

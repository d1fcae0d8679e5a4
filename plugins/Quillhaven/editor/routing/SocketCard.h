#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MoonforgeEditor;
class MoonforgeProcessor;
class CableLayer;

namespace socketcard
{
    // The card's size and place for n rows at an anchor: to the right of it, else left,
    // below or above, the first that leaves the anchor's plug uncovered once pushed inside
    // the area (the layer inset by a margin); the right-hand one when none does.
    juce::Rectangle<float> placeCard (juce::Point<float> anchor, int rows, float s, juce::Rectangle<float> layerBounds);

    // Row geometry in the card's pixels, row i of a card of width w.
    juce::Rectangle<float> rowRect (int i, float w, float s);
    juce::Rectangle<float> removeRect (int i, float w, float s);
    juce::Rectangle<float> depthTextRect (int i, float w, float s);
    juce::Rectangle<float> barRect (int i, float w, float s);
    juce::Rectangle<float> openRect (int i, float w, float s);

    // How long the card stays after the pointer leaves it.
    constexpr int kHideMs = 250;
}

// The card that opens over a stack of plugs: one row per cable ending there (or leaving,
// at a jack), with its plug, its name, a depth bar with the source's live value, the
// depth and a key to take it out. Hover shows it; a click on the stack pins it, and then
// its rows are reachable by keyboard. Owned and shown by the cable layer.
class SocketCard : public juce::Component,
                   private juce::Timer
{
public:
    SocketCard (MoonforgeEditor& editor, MoonforgeProcessor& processor, CableLayer& layer);
    ~SocketCard() override;

    void showFor (juce::Point<float> anchor, std::vector<int> routes, bool atJack, int key, bool pinned);
    // Starts the hide timer when the card shows unpinned and the timer is not running.
    void scheduleHide();
    void startTimer (int ms) { juce::Timer::startTimer (ms); }
    void stopTimer() { juce::Timer::stopTimer(); }
    bool isTimerRunning() const { return juce::Timer::isTimerRunning(); }

    int rowAt (juce::Point<float> p) const;
    juce::String describe() const;
    void takeCableOut (int route);
    void openRowInPatchBay (int route);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // One row's invisible controls.
    struct RowControls
    {
        class Part : public juce::Button
        {
        public:
            Part();
            void paintButton (juce::Graphics& g, bool over, bool down) override;
        };

        class Bar : public juce::Slider
        {
        public:
            void paint (juce::Graphics& g) override;
        };

        // Declared so that the attachment goes first, then the bar, then the keys.
        Part open, remove;
        Bar depth;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    CableLayer& layer;
    juce::Point<float> anchor;
    std::vector<int> routes;
    std::vector<std::unique_ptr<RowControls>> rows;
    bool atJack = false;
    bool pinned = false;
    int key = 0;
    int hoveredRow = -1;

private:
    void timerCallback() override;
    void rebuildControls();
    void placeCard();
    void layoutRows();
    juce::String rowName (int route) const;
    juce::String headName() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SocketCard)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SocketCard)
};

#pragma once

#include "../qk/HeadlessWindow.h"
#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <memory>
#include <utility>
#include <vector>

namespace facetest
{
    // The whole face open in a screenless desktop window, so that it counts as showing
    // and ticks: a processor, its editor at a size, a clock the test moves by hand, and
    // the announcements and repaints the face makes, written down.
    struct OpenFace
    {
        explicit OpenFace (int width = 1280, int height = 840)
        {
            editor = std::make_unique<MoonforgeEditor> (processor);
            // The test drives the tick itself.
            editor->timer.stopTimer();
            editor->clock = [this] { return seconds; };
            editor->announcementSink = [this] (const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority)
            {
                announcements.push_back ({ text, priority });
            };
            // The mascot's feelers sway, and so are repainted, on every tick: they are kept
            // apart, so that repaints says what else a tick found changed.
            editor->repaintObserver = [this] (juce::Rectangle<int> area)
            {
                for (const char* feeler : { "feelerL", "feelerR" })
                    if (area == editor->designToRepaintArea (editor->artRect (feeler), 12.0f))
                    {
                        feelerRepaints.push_back (area);
                        return;
                    }
                repaints.push_back (area);
            };
            editor->setSize (width, height);
            window = std::make_unique<qktest::HeadlessWindow> (*editor);
        }

        ~OpenFace()
        {
            window.reset();
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        // One tick a thirtieth of a second after the last.
        void tick()
        {
            seconds += 1.0 / 30.0;
            editor->tick();
        }

        // Ticks until nothing is left to repaint, then forgets the repaints.
        void settle()
        {
            for (int i = 0; i < 3; ++i)
                tick();
            repaints.clear();
        }

        void setParameter (const juce::String& id, float normalised)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (normalised);
            parameter->endChangeGesture();
        }

        void setReal (const juce::String& id, float real)
        {
            auto* parameter = processor.parameters.getParameter (id);
            setParameter (id, parameter->convertTo0to1 (real));
        }

        float value (const juce::String& id) { return processor.parameters.getParameter (id)->getValue(); }

        // Whether some repaint since the last settle covers the whole area.
        bool repainted (juce::Rectangle<int> area) const
        {
            for (auto& r : repaints)
                if (r.contains (area))
                    return true;
            return false;
        }

        MoonforgeProcessor processor;
        std::unique_ptr<MoonforgeEditor> editor;
        std::unique_ptr<qktest::HeadlessWindow> window;
        double seconds = 1000.0;
        std::vector<std::pair<juce::String, juce::AccessibilityHandler::AnnouncementPriority>> announcements;
        std::vector<juce::Rectangle<int>> repaints, feelerRepaints;
    };
}

#pragma once

#include "editor/PluginEditor.h"
#include "editor/rack/ModuleLayouts.h"
#include "editor/rack/SlotView.h"

#include "PluginProcessor.h"
#include "Rack.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace slottest
{
    // Design rectangles computed in floats match the data's decimals to a few millionths.
    inline void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-4f) << actual.toString();
        EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-4f) << actual.toString();
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-4f) << actual.toString();
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-4f) << actual.toString();
    }

    // A face that holds the twelve slot views the way the editor does: the same editor
    // base, art and layout, the views placed on their plates, and the rack's view states
    // as plain values the tests set. It records what the views ask of it.
    class SlotTestFace : public qk::EditorBase, public SlotHost
    {
    public:
        static constexpr int kNumSlots = 12;

        explicit SlotTestFace (MoonforgeProcessor& p)
            : qk::EditorBase (p, MoonforgeEditor::productInfo(), MoonforgeEditor::artSource(), 1280, 840),
              layouts (readArtDocument (MoonforgeEditor::artSource()))
        {
            for (int i = 0; i < kNumSlots; ++i)
            {
                slots[(size_t) i] = std::make_unique<SlotView> (*this, p, i);
                addAndMakeVisible (*slots[(size_t) i]);
            }
            setSize (designWidth, designHeight);
        }

        ~SlotTestFace() override
        {
            for (auto& view : slots)
                view.reset();
        }

        SlotView& slot (int i) { return *slots[(size_t) i]; }

        // The editor's placement of the views: each covers its plate, moved by its offset,
        // and the margin round it.
        void placeSlots()
        {
            const float s = getScale();
            const auto f = getFittedArea();
            for (auto& view : slots)
            {
                if (view == nullptr)
                    continue;
                const auto d = view->plateRect + view->offset;
                const float m = SlotView::kMargin;
                const juce::Rectangle<int> bounds (juce::roundToInt ((float) f.getX() + (d.getX() - m) * s),
                                                   juce::roundToInt ((float) f.getY() + (d.getY() - m) * s),
                                                   juce::roundToInt (juce::jmax (0.0f, d.getWidth() + 2.0f * m) * s),
                                                   juce::roundToInt (juce::jmax (0.0f, d.getHeight() + 2.0f * m) * s));
                if (bounds == view->getBounds())
                    view->resized();
                else
                    view->setBounds (bounds);
            }
        }

        void layoutContent (juce::Rectangle<int>) override { placeSlots(); }

        qk::EditorBase& slotFace() override { return *this; }
        juce::Rectangle<float> artRect (const juce::String& key) override { return kit.docs.rect (key, {}); }
        juce::Rectangle<float> moduleLayoutRect (const juce::String& m, const juce::String& n) override { return layouts.layoutRect (m, n); }
        bool hasModuleLayout (const juce::String& m, const juce::String& n) override
        {
            return ! hiddenLayouts.contains (n) && layouts.hasLayout (m, n);
        }
        juce::String moduleCapArt (const juce::String& m) override { return layouts.capArt (m); }
        juce::Rectangle<float> moduleCapRect (const juce::String& m, const juce::String& n) override { return layouts.capRect (m, n); }
        int getZoomedSlot() const override { return zoomedSlot; }
        int getDraggedSlot() const override { return draggedSlot; }
        bool isOverBin() const override { return overBin; }
        void zoomSlot (int s) override { zoomRequests.push_back (s); }
        void closeZoom() override { ++closeZoomCalls; zoomedSlot = -1; }
        void showSlotStatus (int s) override { slotStatuses.push_back (s); }
        // The plate drag and the plate's keys are the editor's (tests/editor/rack/PlateDragTest):
        // here a drag only lifts and drops the plate in the face's state.
        void beginPlateDrag (int s, juce::Point<int>) override { draggedSlot = s; }
        void dragPlate (juce::Point<int>) override {}
        void dropPlate() override { draggedSlot = -1; }
        void endPlateDrag() override { draggedSlot = -1; }
        void moveSlotModule (int, int) override {}
        void stepSlotModule (int, int) override {}
        void openPartsDrawer (int) override {}

        ModuleLayouts layouts;
        // Layout names the face pretends the plates lack.
        juce::StringArray hiddenLayouts;
        int zoomedSlot = -1, draggedSlot = -1;
        bool overBin = false;
        std::vector<int> zoomRequests, slotStatuses;
        int closeZoomCalls = 0;

    private:
        std::array<std::unique_ptr<SlotView>, kNumSlots> slots;
    };

    // A processor and the test face over it, deleted the way a host deletes an editor.
    struct FaceFixture
    {
        FaceFixture() : face (std::make_unique<SlotTestFace> (processor)) {}
        ~FaceFixture()
        {
            processor.editorBeingDeleted (face.get());
            face.reset();
        }

        MoonforgeProcessor processor;
        std::unique_ptr<SlotTestFace> face;
    };
}

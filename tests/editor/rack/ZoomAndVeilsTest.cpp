#include "../OpenFace.h"
#include "../Snapshots.h"
#include "qk/MouseEvents.h"

#include "editor/rack/SlotView.h"

#include "Rack.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int source1 = 0, source2 = 1, source3 = 2, filter1 = 4;
    constexpr int source2Blank = source2;

    // The zoomed plate's centre in the editor's pixels, through the view's transform.
    juce::Point<float> zoomedCentre (MoonforgeEditor& e, int slot)
    {
        auto& view = *e.slots[(size_t) slot];
        const auto p = view.plateToLocal ({ 0.0f, 0.0f, view.plateRect.getWidth(), view.plateRect.getHeight() });
        return e.getLocalPoint (&view, p.getCentre());
    }

    // The veil alone, painted over nothing: its alpha at a design point.
    float veilAlphaAt (MoonforgeEditor& e, const juce::Image& veil, juce::Point<float> design)
    {
        const auto p = e.designToComponent ({ design.x, design.y, 0.0f, 0.0f }).getPosition().roundToInt();
        return veil.getPixelAt (p.x, p.y).getFloatAlpha();
    }

    juce::Image paintDragVeil (MoonforgeEditor& e)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        e.paintVeil (g, false);
        return image;
    }

    juce::Point<float> designCentre (MoonforgeEditor& e, int slot) { return e.slots[(size_t) slot]->plateRect.getCentre(); }
}

// A zoomed plate is twice its size with its centre on the face's centre, (640, 420)
// times the scale plus the fitted area's corner, at any window size and after a resize.
TEST (Zoom, CentresTheZoomedPlateAtEveryWindowSize)
{
    struct Size { int w, h; };
    for (const auto size : { Size { 1280, 840 }, Size { 1920, 1000 }, Size { 900, 760 } })
    {
        facetest::OpenFace face (size.w, size.h);
        auto& e = *face.editor;
        e.zoomSlot (filter1);
        ASSERT_EQ (e.zoomedSlot, filter1);

        const float s = e.getScale();
        const auto f = e.getFittedArea().getPosition().toFloat();
        const auto c = zoomedCentre (e, filter1);
        EXPECT_NEAR (c.x, 640.0f * s + f.x, 0.5f) << size.w << " x " << size.h;
        EXPECT_NEAR (c.y, 420.0f * s + f.y, 0.5f) << size.w << " x " << size.h;
        EXPECT_FLOAT_EQ (e.slots[filter1]->getTransform().mat00, 2.0f);

        e.setSize (size.h * 2, size.w / 2);
        const float s2 = e.getScale();
        const auto f2 = e.getFittedArea().getPosition().toFloat();
        const auto c2 = zoomedCentre (e, filter1);
        EXPECT_NEAR (c2.x, 640.0f * s2 + f2.x, 0.5f) << "resized from " << size.w << " x " << size.h;
        EXPECT_NEAR (c2.y, 420.0f * s2 + f2.y, 0.5f) << "resized from " << size.w << " x " << size.h;
    }
}

// What a zoom opens and closes: not an empty slot (though the other zoom closes), not a
// slot out of range; a click on the dimmed face closes it; it leaves the routing view,
// which its closing does not bring back.
TEST (Zoom, OpensOnlyOnAModuleAndClosesByTheVeil)
{
    facetest::OpenFace face;
    auto& e = *face.editor;

    e.zoomSlot (12);
    e.zoomSlot (-1);
    EXPECT_EQ (e.zoomedSlot, -1);

    e.setRoutingView (true);
    e.zoomSlot (source1);
    EXPECT_EQ (e.zoomedSlot, source1);
    EXPECT_FALSE (e.routingView);
    EXPECT_FALSE (e.cableLayer.isVisible());
    EXPECT_TRUE (e.zoomVeil.isVisible());
    EXPECT_TRUE (e.slots[source1]->zoomButton.zoomed);
    EXPECT_GT (e.getIndexOfChildComponent (e.slots[source1].get()), e.getIndexOfChildComponent (&e.zoomVeil));

    e.zoomSlot (source2Blank);
    EXPECT_EQ (e.zoomedSlot, -1) << "an empty slot opens nothing, the other zoom closes all the same";
    EXPECT_FALSE (e.routingView);

    e.zoomSlot (source1);
    qktest::Mouse veil { e.zoomVeil };
    veil.click ({ 5.0f, 5.0f });
    EXPECT_EQ (e.zoomedSlot, -1);
    EXPECT_FALSE (e.zoomVeil.isVisible());
    EXPECT_FALSE (e.slots[source1]->zoomButton.zoomed);
    EXPECT_TRUE (e.slots[source1]->getTransform().isIdentity());
    EXPECT_LT (e.getIndexOfChildComponent (e.slots[source1].get()), e.getIndexOfChildComponent (&e.overlay));
}

// The drag veil dims the face but for holes over what can take the dragged thing: for a
// plate the other slots of its family and the bin, for a drawer part every slot of the
// family and no bin.
TEST (Veils, TheDragVeilHasHolesOverTheTargets)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    face.settle();
    const float dim = 0.36f;
    const auto bin = MoonforgeEditor::binRect().getCentre();

    e.beginPlateDrag (source1, e.designToComponent (e.slots[source1]->plateRect).getCentre().roundToInt());
    auto veil = paintDragVeil (e);
    EXPECT_NEAR (veilAlphaAt (e, veil, designCentre (e, source2)), 0.0f, 0.01f);
    EXPECT_NEAR (veilAlphaAt (e, veil, designCentre (e, source3)), 0.0f, 0.01f);
    EXPECT_NEAR (veilAlphaAt (e, veil, bin), 0.0f, 0.01f);
    EXPECT_NEAR (veilAlphaAt (e, veil, designCentre (e, source1)), dim, 0.01f) << "the lifted plate's own bay";
    EXPECT_NEAR (veilAlphaAt (e, veil, designCentre (e, filter1)), dim, 0.01f);
    facetest::saveSnapshot (e.createComponentSnapshot (e.getLocalBounds()), "veil-plate-drag-1x");
    e.endPlateDrag();

    e.openPartsDrawer (source1);
    e.beginPartDrag (0, e.designToComponent (e.partsDrawer.tileRect (0)).getCentre().roundToInt(), { 0.5f, 0.5f });
    veil = paintDragVeil (e);
    for (const int slot : { source1, source2, source3 })
        EXPECT_NEAR (veilAlphaAt (e, veil, designCentre (e, slot)), 0.0f, 0.01f) << getSlotName (slot);
    EXPECT_NEAR (veilAlphaAt (e, veil, bin), dim, 0.01f) << "no bin for a part";
    EXPECT_NEAR (veilAlphaAt (e, veil, designCentre (e, filter1)), dim, 0.01f);
    e.cancelPartDrag();
}

// In the cable veil a knob's socket is a lit ring round a dim middle, and where two
// rings overlap the even-odd rule makes the overlap dark again.
TEST (Veils, OverlappingCableRingsAreDarkAgain)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, 200.0f, 100.0f };
    const std::vector<VeilSocket> sockets = {
        { { 80.0f, 50.0f }, 8.0f, { 80.0f, 50.0f }, false },
        { { 100.0f, 50.0f }, 8.0f, { 100.0f, 50.0f }, false },
    };
    const auto shape = cableVeilShape (area, sockets, juce::Point<float> (20.0f, 20.0f), 1.0f);
    // Each ring runs from radius 13 out to 9 + 8 = 17 round its socket.
    EXPECT_TRUE (shape.contains (80.0f, 50.0f)) << "the knob's middle stays dim";
    EXPECT_FALSE (shape.contains (65.0f, 50.0f)) << "on the left ring";
    EXPECT_TRUE (shape.contains (90.0f, 60.0f)) << "where the two rings overlap";
    EXPECT_FALSE (shape.contains (20.0f, 20.0f)) << "the source's jack";
    EXPECT_TRUE (shape.contains (180.0f, 90.0f)) << "the rest of the face";
}

// Pictures of the zoomed slot, the drag veil and the open drawer at 1x and 2x.
TEST (Veils, SnapshotsOfZoomVeilAndDrawer)
{
    for (const int scale : { 1, 2 })
    {
        facetest::OpenFace face (1280 * scale, 840 * scale);
        auto& e = *face.editor;
        face.settle();
        const auto suffix = "-" + juce::String (scale) + "x";

        e.zoomSlot (source1);
        const auto zoomed = e.createComponentSnapshot (e.getLocalBounds());
        EXPECT_TRUE (facetest::saveSnapshot (zoomed, "zoomed-source1" + suffix));
        // Outside the zoomed plate the face is dimmed to 38 % of itself.
        const auto corner = e.designToComponent ({ 1270.0f, 830.0f, 0.0f, 0.0f }).getPosition().roundToInt();
        e.closeZoom();
        const auto plain = e.createComponentSnapshot (e.getLocalBounds());
        const auto lit = plain.getPixelAt (corner.x, corner.y), dimmed = zoomed.getPixelAt (corner.x, corner.y);
        EXPECT_NEAR (dimmed.getFloatRed(), 0.38f * lit.getFloatRed(), 0.02f);

        e.beginPlateDrag (filter1, e.designToComponent (e.slots[filter1]->plateRect).getCentre().roundToInt());
        e.dragPlate (e.designToComponent ({ 640.0f, 200.0f, 0.0f, 0.0f }).getPosition().roundToInt());
        const auto veiled = e.createComponentSnapshot (e.getLocalBounds());
        EXPECT_NEAR (veiled.getPixelAt (corner.x, corner.y).getFloatRed(), 0.64f * lit.getFloatRed(), 0.02f)
            << "the drag veil dims the face to 64 %";
        EXPECT_TRUE (facetest::saveSnapshot (veiled, "veil-filter-drag" + suffix));
        e.endPlateDrag();

        e.openPartsDrawer (source2);
        EXPECT_TRUE (facetest::saveSnapshot (e.createComponentSnapshot (e.getLocalBounds()), "parts-drawer-sources" + suffix));
        e.openPartsDrawer (6);
        e.beginPartDrag (1, e.designToComponent (e.partsDrawer.tileRect (1)).getCentre().roundToInt(), { 0.5f, 0.5f });
        e.dragPart (e.designToComponent ({ 700.0f, 500.0f, 0.0f, 0.0f }).getPosition().roundToInt());
        EXPECT_TRUE (facetest::saveSnapshot (e.createComponentSnapshot (e.getLocalBounds()), "parts-drawer-ghost" + suffix));
        e.cancelPartDrag();
    }
}

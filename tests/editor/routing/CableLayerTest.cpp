#include "../OpenFace.h"
#include "../Snapshots.h"
#include "qk/MouseEvents.h"

#include "ParameterIds.h"
#include "editor/rack/SlotView.h"
#include "editor/routing/CableDrawing.h"
#include "editor/routing/SocketCard.h"

#include <gtest/gtest.h>

namespace
{
    using Priority = juce::AccessibilityHandler::AnnouncementPriority;

    // The fresh instrument's rack: Source 1, Filter 1, Mod 1 and FX 1 hold modules.
    const int cutoff = knobDestination (kFirstFilterSlot, 0);
    const int resonance = knobDestination (kFirstFilterSlot, 1);
    const int filterKey = knobDestination (kFirstFilterSlot, 3);
    const int drive = knobDestination (kFirstFilterSlot, 4);
    const int fxRate = knobDestination (kFirstEffectSlot, 0);

    // The face in the routing view, a mouse on its cable layer and a clock for the hold
    // on a fanned plug.
    struct RoutingFace
    {
        RoutingFace()
        {
            cableClock = [this] { return clockMs; };
            face.editor->setRoutingView (true);
            face.settle();
        }

        ~RoutingFace() { cableClock = nullptr; }

        juce::Point<float> socket (int destination)
        {
            for (const auto& spot : editor().socketSpots())
                if (spot.destination == destination)
                    return spot.centre;
            ADD_FAILURE() << "no socket for " << destination;
            return {};
        }

        juce::Point<float> jack (int source)
        {
            juce::Point<float> centre;
            EXPECT_TRUE (editor().jackCentre (source, centre)) << "no jack for " << source;
            return centre;
        }

        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            mouse.press (from);
            mouse.dragTo ((from + to) / 2.0f);
            mouse.dragTo (to);
            mouse.release (to, true);
        }

        void setRoute (int index, int source, int destination, float depth)
        {
            face.processor.setRoute (index, source, destination, depth);
        }

        int usedRoutes()
        {
            int used = 0;
            for (int i = 0; i < kNumRoutes; ++i)
                used += face.processor.getRoute (i).source != 0 ? 1 : 0;
            return used;
        }

        juce::String lastAnnouncement() const { return face.announcements.empty() ? juce::String() : face.announcements.back().first; }

        MoonforgeEditor& editor() { return *face.editor; }
        CableLayer& layer() { return face.editor->cableLayer; }

        facetest::OpenFace face;
        qktest::Mouse mouse { face.editor->cableLayer };
        double clockMs = 5000.0;
    };

    bool sameRoute (const Route& a, const Route& b)
    {
        return a.source == b.source && a.destination == b.destination && std::abs (a.depth - b.depth) < 1.0e-6f;
    }
}

// A cable pulled from a jack and dropped on a socket adds the route at half depth; one
// dropped on a socket its source may not reach, or nowhere, adds nothing; with all
// sixteen routes used the drop says so.
TEST (CableLayer, ANewCableAddsARoute)
{
    RoutingFace f;
    EXPECT_TRUE (f.layer().hitTest ((int) f.jack (RouteSource::mod1).x, (int) f.jack (RouteSource::mod1).y));
    f.drag (f.jack (RouteSource::mod1), f.socket (cutoff).translated (5.0f, 3.0f));
    EXPECT_TRUE (sameRoute (f.face.processor.getRoute (0), { RouteSource::mod1, cutoff, 0.5f }));
    EXPECT_EQ (f.lastAnnouncement(), "MOD 1 TO FILTER 1 CUTOFF +50%");
    EXPECT_EQ (f.face.announcements.back().second, Priority::medium);
    EXPECT_EQ (f.layer().mode, 0);
    EXPECT_EQ (f.editor().cableVeilSource, -1) << "the veil goes with the gesture";

    // The same cable again returns the same route, its depth untouched.
    f.face.processor.setRouteDepth (0, -0.2f);
    f.drag (f.jack (RouteSource::mod1), f.socket (cutoff));
    EXPECT_EQ (f.usedRoutes(), 1);
    EXPECT_NEAR (f.face.processor.getRoute (0).depth, -0.2f, 1.0e-6f);

    // Mod 1 cannot move an effect's knob; a drop in the open adds nothing either.
    f.drag (f.jack (RouteSource::mod1), f.socket (fxRate));
    f.drag (f.jack (RouteSource::mod1), { 640.0f, 700.0f });
    EXPECT_EQ (f.usedRoutes(), 1);

    for (int i = 1; i < kNumRoutes; ++i)
        f.setRoute (i, RouteSource::key, knobDestination (0, i % 8), 0.1f);
    f.drag (f.jack (RouteSource::velocity), f.socket (resonance));
    EXPECT_EQ (f.lastAnnouncement(), "ALL 16 CABLES USED");
    EXPECT_EQ (f.usedRoutes(), kNumRoutes);
}

// A plug moved onto another socket changes its route's destination; moved onto a socket
// that its source already reaches by another route, it merges into that route (which
// keeps its depth); dropped away from every socket, its route is cleared.
TEST (CableLayer, AMovedPlugChangesMergesOrRemovesItsRoute)
{
    RoutingFace f;
    f.setRoute (2, RouteSource::mod1, resonance, 0.2f);
    f.setRoute (6, RouteSource::mod1, drive, -0.3f);
    f.setRoute (9, RouteSource::velocity, cutoff, 0.7f);
    f.face.settle();

    f.drag (f.socket (cutoff), f.socket (filterKey));
    EXPECT_TRUE (sameRoute (f.face.processor.getRoute (9), { RouteSource::velocity, filterKey, 0.7f }));

    f.drag (f.socket (resonance), f.socket (drive));
    EXPECT_EQ (f.face.processor.getRoute (2).source, 0) << "route 3 merged away";
    EXPECT_TRUE (sameRoute (f.face.processor.getRoute (6), { RouteSource::mod1, drive, -0.3f }));
    EXPECT_EQ (f.lastAnnouncement(), "MOD 1 TO FILTER 1 DRIVE -30%");

    f.drag (f.socket (drive), { 640.0f, 700.0f });
    EXPECT_EQ (f.face.processor.getRoute (6).source, 0);
    EXPECT_EQ (f.lastAnnouncement(), "CABLE REMOVED");
    EXPECT_EQ (f.usedRoutes(), 1);
}

// A click on a single plug picks its cable and a second unpicks it; a click on a jack
// adds nothing and pins the card of its stack; a click on a bare socket does nothing but
// is the layer's; a press on the face away from the layer's things is not.
TEST (CableLayer, ClicksPickCablesAndPinCards)
{
    RoutingFace f;
    f.setRoute (4, RouteSource::mod1, cutoff, 0.5f);
    f.face.settle();

    f.mouse.click (f.socket (cutoff));
    EXPECT_EQ (f.layer().pickedRoute, 4);
    EXPECT_EQ (f.layer().emphasisedRoute(), 4);
    f.mouse.click (f.socket (cutoff));
    EXPECT_EQ (f.layer().pickedRoute, -1);

    f.mouse.click (f.jack (RouteSource::mod1));
    EXPECT_EQ (f.usedRoutes(), 1);
    EXPECT_TRUE (f.layer().card.isVisible() && f.layer().card.pinned);
    EXPECT_EQ (f.layer().card.routes, std::vector<int> { 4 });
    EXPECT_TRUE (f.layer().card.atJack);
    f.mouse.click (f.jack (RouteSource::mod1));
    EXPECT_FALSE (f.layer().card.isVisible()) << "a second click closes the pinned card";

    const auto bare = f.socket (resonance);
    EXPECT_TRUE (f.layer().hitTest ((int) bare.x, (int) bare.y));
    EXPECT_EQ (f.layer().hitAt (bare).kind, CableHit::socket);
    f.mouse.click (bare);
    EXPECT_EQ (f.layer().mode, 0);
    EXPECT_EQ (f.usedRoutes(), 1);
    EXPECT_FALSE (f.layer().hitTest (640, 700)) << "presses off the layer's things reach the face";
}

// A press on a socket with three plugs fans them out; resting on one for a second of the
// cable clock lifts it (the hold timer checks even when the pointer does not move), and
// it is then moved like any plug. Releasing before that changes nothing.
TEST (CableLayer, AFannedPlugIsLiftedAfterOneSecond)
{
    RoutingFace f;
    for (int r : { 1, 3, 8 })
        f.setRoute (r, RouteSource::ampEnv + r % 3, cutoff, 0.5f);
    f.face.settle();
    const auto at = f.socket (cutoff);

    f.mouse.press (at);
    EXPECT_EQ (f.layer().mode, 3);
    EXPECT_EQ (f.layer().fanRoutes, (std::vector<int> { 1, 3, 8 }));
    EXPECT_TRUE (f.lastAnnouncement().startsWith ("Cables fanned out: plug 2, cable from Velocity; plug 4, cable from Amp Env; plug 9, cable from Key. Drag"));
    EXPECT_EQ (f.face.announcements.back().second, Priority::low);
    f.mouse.release (at);
    EXPECT_EQ (f.layer().mode, 0);

    f.mouse.press (at);
    const auto plugs = f.layer().model().fanPositions (at, 3);
    f.mouse.dragTo (plugs[2].translated (4.0f, 0.0f));
    EXPECT_EQ (f.layer().armedRoute, 8);
    EXPECT_EQ (f.layer().emphasisedRoute(), 8);
    EXPECT_TRUE (f.layer().armTimer.isTimerRunning());

    f.clockMs += 999.0;
    f.layer().armTimer.timerCallback();
    EXPECT_EQ (f.layer().mode, 3) << "not yet";
    f.clockMs += 1.0;
    f.layer().armTimer.timerCallback();
    EXPECT_EQ (f.layer().mode, 2);
    EXPECT_EQ (f.layer().dragRoute, 8);
    EXPECT_FALSE (f.layer().armTimer.isTimerRunning());
    EXPECT_EQ (f.editor().cableVeilSource, f.face.processor.getRoute (8).source);

    f.mouse.dragTo (f.socket (drive));
    f.mouse.release (f.socket (drive), true);
    EXPECT_EQ (f.face.processor.getRoute (8).destination, drive);
    EXPECT_EQ (f.face.processor.getRoute (1).destination, cutoff);
    EXPECT_EQ (f.face.processor.getRoute (3).destination, cutoff);
}

// Resting on a stack shows its card unpinned; leaving it starts the 250 ms hide, after
// which the card goes when the pointer is away. A pinned card stays, takes the keyboard
// focus on its first row, and its X takes the cable out; with the last cable gone the
// card closes.
TEST (CableLayer, TheSocketCardShowsHidesAndTakesCablesOut)
{
    RoutingFace f;
    f.setRoute (0, RouteSource::mod1, cutoff, 0.5f);
    f.setRoute (5, RouteSource::velocity, cutoff, -0.35f);
    f.face.settle();
    auto& card = f.layer().card;
    const auto at = f.socket (cutoff);

    f.layer().mouseMove (f.mouse.event (at, {}));
    ASSERT_TRUE (card.isVisible());
    EXPECT_FALSE (card.pinned);
    EXPECT_EQ (card.routes, (std::vector<int> { 0, 5 }));
    EXPECT_EQ (card.getBounds(), socketcard::placeCard (at, 2, 1.0f, f.layer().getLocalBounds().toFloat()).getSmallestIntegerContainer());
    EXPECT_GT ((float) card.getX(), at.x) << "right of its stack";
    EXPECT_EQ (card.describe(), "Filter 1 > Cutoff: 2 cables: cable 1 from Mod 1, +50%; cable 6 from Velocity, -35%");
    EXPECT_EQ (f.layer().hoveredRoute, -1) << "a stack of two hovers no single cable";

    f.layer().mouseExit (f.mouse.event ({ 640.0f, 760.0f }, {}));
    EXPECT_TRUE (card.isTimerRunning());
    EXPECT_TRUE (card.isVisible()) << "not at once";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_FALSE (card.isVisible()) << "gone after 250 ms with the pointer away";

    f.mouse.click (at, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (f.layer().mode, 0);
    f.layer().clickStack (at);
    ASSERT_TRUE (card.isVisible() && card.pinned);
    EXPECT_TRUE (card.isAccessible());
    EXPECT_EQ (card.getTitle(), "Socket card");
    ASSERT_EQ (card.rows.size(), 2u);
    EXPECT_TRUE (card.rows[0]->open.hasKeyboardFocus (false));
    EXPECT_EQ (card.rows[1]->depth.getTitle(), "Cable 6 depth");
    EXPECT_NEAR (card.rows[1]->depth.getValue(), -0.35, 1.0e-6) << "bound to the route's depth";
    card.scheduleHide();
    EXPECT_FALSE (card.isTimerRunning()) << "a pinned card does not hide";

    card.rows[0]->remove.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (f.face.processor.getRoute (0).source, 0);
    ASSERT_TRUE (card.isVisible());
    EXPECT_EQ (card.routes, std::vector<int> { 5 });
    EXPECT_EQ (card.getHeight(), 58);
    card.rows[0]->remove.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (f.usedRoutes(), 0);
    EXPECT_FALSE (card.isVisible());
}

// The tick notices a route made elsewhere (the host, the route list): the knob's cable
// text follows, and a tick during a gesture changes nothing.
TEST (CableLayer, TheTickRefreshesKnobCableTexts)
{
    RoutingFace f;
    auto& slider = f.editor().slots[(size_t) kFirstFilterSlot]->knobs[0]->slider;
    EXPECT_FALSE (slider.getDescription().contains ("Socket:"));

    f.setRoute (3, RouteSource::key, cutoff, 0.25f);
    f.face.tick();
    EXPECT_TRUE (slider.getDescription().endsWith ("Socket: 1 cable in: cable 4 from Key, +25%.")) << slider.getDescription();

    f.mouse.press (f.jack (RouteSource::mod1));
    f.face.processor.setRouteDepth (3, -0.5f);
    f.face.tick();
    EXPECT_TRUE (slider.getDescription().endsWith ("+25%.")) << "not during a drag";
    f.mouse.release (f.jack (RouteSource::mod1));
    f.face.tick();
    EXPECT_TRUE (slider.getDescription().endsWith ("-50%."));
}

// Pictures of the routing view: no cables, all sixteen (with one picked), and a loose one
// hanging over its slot. The sixteen-cable picture is also taken while a cable is pulled
// from a jack, which repaints only round the moving cable: away from it the layer's pixels
// stay exactly as they were.
TEST (CableLayer, RoutingViewSnapshots)
{
    RoutingFace f;
    auto& e = f.editor();
    auto shot = [&] (const juce::String& name)
    {
        const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 2.0f);
        EXPECT_TRUE (facetest::saveSnapshot (image, name));
        return image;
    };
    const auto empty = shot ("routing-view-no-cables");
    // The plates are dimmed: a pixel of Filter 1's plate is darker than in the play view.
    const auto plate = e.designToComponent (e.slots[(size_t) kFirstFilterSlot]->plateRect).getCentre().translated (0.0f, 40.0f) * 2.0f;
    e.setRoutingView (false);
    const auto play = e.createComponentSnapshot (e.getLocalBounds(), true, 2.0f);
    e.setRoutingView (true);
    EXPECT_LT (empty.getPixelAt ((int) plate.x, (int) plate.y).getBrightness(),
               play.getPixelAt ((int) plate.x, (int) plate.y).getBrightness());

    const int knobs[] = { cutoff, resonance, drive, knobDestination (0, 0), knobDestination (0, 3), knobDestination (0, 7),
                          knobDestination (kFirstModSlot, 1), knobDestination (0, 5) };
    for (int i = 0; i < kNumRoutes; ++i)
        f.setRoute (i, 1 + (i % 3 == 0 ? 0 : 3 + i % 6), knobs[i % 8], 0.1f * (float) (i % 7) - 0.3f);
    ASSERT_EQ (f.usedRoutes(), kNumRoutes);
    f.face.settle();
    f.layer().pickCable (5);
    const auto all = shot ("routing-view-sixteen-cables");

    f.layer().pickCable (-1);
    auto layerShot = [&] { return f.layer().createComponentSnapshot (f.layer().getLocalBounds(), true, 2.0f); };
    const auto still = layerShot();
    const auto from = f.jack (RouteSource::velocity);
    f.mouse.press (from);
    f.mouse.dragTo (from.translated (-30.0f, -60.0f));
    ASSERT_EQ (f.layer().mode, 1);
    shot ("routing-view-pulling-a-cable");
    const auto dragging = layerShot();
    f.layer().cancelDrag();
    // FX 1's plate, which no cable crosses and Velocity cannot reach: the same pixels.
    const auto fx = e.designToComponent (e.slots[(size_t) kFirstEffectSlot]->plateRect);
    const auto probe = (juce::Point<float> (fx.getCentreX(), fx.getBottom() - 12.0f) * 2.0f).roundToInt();
    int differing = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -40; dx <= 40; ++dx)
            differing += still.getPixelAt (probe.x + dx, probe.y + dy) != dragging.getPixelAt (probe.x + dx, probe.y + dy) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    for (int i = 0; i < kNumRoutes; ++i)
        f.face.processor.clearRoute (i);
    f.setRoute (7, RouteSource::randomValue, knobDestination (0, 7), 0.4f);
    // Source 1's plate is taken out: the route is left loose.
    f.face.processor.setSlotModule (0, 0);
    f.face.settle();
    ASSERT_TRUE (f.face.processor.isRouteLoose (7));
    const auto records = f.layer().buildCables();
    EXPECT_TRUE (records[7].active && records[7].loose && ! records[7].plugged);
    shot ("routing-view-loose-cable");
}

// A picked cable stands out: every other cable is drawn at 0.3 of its strength, the picked
// one in full. Read on the layer alone, midway along each cable's body.
TEST (CableLayer, APickedCableDimsTheOthers)
{
    RoutingFace f;
    f.setRoute (0, RouteSource::mod1, cutoff, 0.5f);
    f.setRoute (1, RouteSource::randomValue, knobDestination (0, 0), 0.5f);
    f.face.settle();

    const auto records = f.layer().buildCables();
    auto middleOf = [&] (int route)
    {
        const auto& c = records[(size_t) route];
        const auto path = cabledraw::cablePath (c.jackEnd.drawPosition, c.jackEnd.fanAngle, c.socketEnd.drawPosition,
                                                c.socketEnd.fanAngle, 1.0f, (float) f.layer().getHeight() - 6.0f);
        return path.getPointAlongPath (path.getLength() * 0.5f);
    };
    auto alphaAt = [&] (juce::Point<float> p)
    {
        const auto image = f.layer().createComponentSnapshot (f.layer().getLocalBounds(), true, 2.0f);
        return (int) image.getPixelAt (juce::roundToInt (p.x * 2.0f), juce::roundToInt (p.y * 2.0f)).getAlpha();
    };
    const auto a = middleOf (0), b = middleOf (1);
    ASSERT_GT (a.getDistanceFrom (b), 40.0f) << "the two cables lie apart";

    EXPECT_EQ (alphaAt (a), 255);
    EXPECT_EQ (alphaAt (b), 255);
    f.layer().pickCable (0);
    EXPECT_EQ (alphaAt (a), 255);
    EXPECT_LT (alphaAt (b), 180) << "the other cable is dimmed";
    f.layer().pickCable (-1);
    EXPECT_EQ (alphaAt (b), 255);
}

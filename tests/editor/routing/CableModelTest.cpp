#include "editor/routing/CableModel.h"
#include "editor/routing/SocketCard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // A small face at scale 1: jacks for every source along the bottom, a row of knob
    // sockets in slot 4 (a filter) and slot 9 (an effect), slot rectangles of 100 x 200.
    CableScene smallScene()
    {
        CableScene scene;
        scene.scale = 1.0f;
        scene.bounds = { 0.0f, 0.0f, 1280.0f, 840.0f };
        for (int source = 1; source < kNumRouteSources; ++source)
            scene.jacks[(size_t) source] = juce::Point<float> (100.0f * (float) source, 800.0f);
        for (int slot = 0; slot < kNumSlots; ++slot)
            scene.slotRects[(size_t) slot] = { 100.0f * (float) slot, 100.0f, 100.0f, 200.0f };
        for (int slot : { 4, 9 })
            for (int knob = 0; knob < 4; ++knob)
            {
                SocketSpot spot;
                spot.destination = knobDestination (slot, knob);
                spot.slot = slot;
                spot.knob = knob;
                spot.centre = { 100.0f * (float) slot + 20.0f + 20.0f * (float) knob, 150.0f };
                spot.radius = 8.0f;
                spot.labelCentre = spot.centre;
                scene.spots.push_back (spot);
            }
        return scene;
    }

    void route (CableScene& scene, int index, int source, int destination, float depth = 0.5f)
    {
        scene.routes[(size_t) index] = { source, destination, depth };
    }

    const int filterKnob0 = knobDestination (4, 0);
    const int filterKnob1 = knobDestination (4, 1);

    // The spread between neighbours, in the order the ends leave the spot.
    std::vector<float> sortedAngles (const CableRecords& records, bool jackEnds)
    {
        std::vector<float> angles;
        for (const auto& c : records)
            if (c.active)
                angles.push_back (jackEnds ? c.jackEnd.fanAngle : c.socketEnd.fanAngle);
        std::sort (angles.begin(), angles.end());
        return angles;
    }
}

// Cables into one knob fan apart by at most 1.3 radians in all and 0.448 between
// neighbours, the cable heading furthest left leaving leftmost.
TEST (CableModel, CablesAtOneSpotFanApart)
{
    struct Case
    {
        int cables;
        float spacing;
    };
    for (const auto c : { Case { 2, 0.448f }, Case { 3, 0.448f }, Case { 6, 0.26f } })
    {
        auto scene = smallScene();
        // Sources 1..n: their jacks lie left to right.
        for (int i = 0; i < c.cables; ++i)
            route (scene, i, i + 1, filterKnob0);
        const auto records = CableModel (scene).buildCables();

        const auto angles = sortedAngles (records, false);
        ASSERT_EQ ((int) angles.size(), c.cables);
        for (size_t i = 1; i < angles.size(); ++i)
            EXPECT_NEAR (angles[i] - angles[i - 1], c.spacing, 1.0e-5f) << c.cables << " cables";
        EXPECT_NEAR (angles.front() + angles.back(), 0.0f, 1.0e-5f) << "spread evenly either side";

        for (int i = 0; i < c.cables; ++i)
        {
            const auto& end = records[(size_t) i].socketEnd;
            EXPECT_EQ (end.count, c.cables);
            EXPECT_EQ (end.index, i) << "index in route order";
            EXPECT_FLOAT_EQ (end.radius, cablemodel::kPlugRadius);
            if (i > 0)
            {
                EXPECT_GT (end.fanAngle, records[(size_t) i - 1].socketEnd.fanAngle)
                    << "a cable from a jack further right leaves further right";
            }
            EXPECT_FLOAT_EQ (records[(size_t) i].jackEnd.fanAngle, 0.0f) << "each jack end is alone";
        }
    }

    // Two cables from one jack: the one heading left leaves on the left, whatever the
    // route order.
    auto scene = smallScene();
    route (scene, 0, RouteSource::mod1, filterKnob1);
    route (scene, 1, RouteSource::mod1, filterKnob0);
    const auto records = CableModel (scene).buildCables();
    EXPECT_NEAR (records[0].jackEnd.fanAngle, 0.224f, 1.0e-5f);
    EXPECT_NEAR (records[1].jackEnd.fanAngle, -0.224f, 1.0e-5f);
    EXPECT_EQ (records[0].jackEnd.count, 2);
}

// Socket stacks come first in the order of their first cable, in route order inside; jack
// stacks follow; a loose cable hangs from its jack only, over its old slot; a route from
// a source without a jack is not drawn at all.
TEST (CableModel, StacksLooseAndInactiveCables)
{
    auto scene = smallScene();
    route (scene, 2, RouteSource::ampEnv, filterKnob1);
    route (scene, 5, RouteSource::velocity, filterKnob1);
    route (scene, 7, RouteSource::key, filterKnob1);
    route (scene, 9, RouteSource::velocity, filterKnob0);
    // A knob the slot's module no longer has.
    route (scene, 11, RouteSource::randomValue, knobDestination (6, 3));
    scene.loose[11] = true;
    // Mod 2's slot is blank: no jack.
    route (scene, 12, RouteSource::mod2, filterKnob0);
    scene.jacks[RouteSource::mod2].reset();

    const CableModel model (scene);
    const auto records = model.buildCables();
    const auto stacks = CableModel::plugStacks (records);

    EXPECT_FALSE (records[12].active);
    EXPECT_EQ (records[12].route, -1);
    const auto& loose = records[11];
    EXPECT_TRUE (loose.active && loose.loose && ! loose.plugged);
    const auto slot = scene.slotRects[6];
    EXPECT_EQ (loose.loosePoint, juce::Point<float> (slot.getCentreX(), slot.getBottom() - 30.0f));

    struct Expected
    {
        bool atJack;
        int key;
        std::vector<int> routes;
    };
    const std::vector<Expected> expected {
        { false, filterKnob1, { 2, 5, 7 } },
        { false, filterKnob0, { 9 } },
        { true, RouteSource::ampEnv, { 2 } },
        { true, RouteSource::velocity, { 5, 9 } },
        { true, RouteSource::key, { 7 } },
        { true, RouteSource::randomValue, { 11 } },
    };
    ASSERT_EQ (stacks.size(), expected.size());
    for (size_t i = 0; i < stacks.size(); ++i)
    {
        EXPECT_EQ (stacks[i].atJack, expected[i].atJack) << i;
        EXPECT_EQ (stacks[i].key, expected[i].key) << i;
        EXPECT_EQ (stacks[i].routes, expected[i].routes) << i;
    }

    // Jack stacks are found too; the slack reaches past the plug's rim.
    const auto jack = *scene.jacks[RouteSource::velocity];
    EXPECT_EQ (CableModel::stackAt (stacks, jack.translated (cablemodel::kPlugRadius + 1.0f, 0.0f), 1.5f), 3);
    EXPECT_EQ (CableModel::stackAt (stacks, jack.translated (cablemodel::kPlugRadius + 2.0f, 0.0f), 1.5f), -1);
}

// A cable whose own colour is close to that of a nearby earlier cable takes the palette
// entry farthest from its neighbours; far from every other cable it keeps its own.
TEST (CableModel, ColoursArePickedAgainstNearbyCables)
{
    auto scene = smallScene();
    // Two cables from Mod 1 share the jack: the second must not look like the first.
    route (scene, 0, RouteSource::mod1, filterKnob0);
    route (scene, 1, RouteSource::mod1, filterKnob1);
    // Mod 2's own colour is far from Mod 1's: it keeps it though its socket is near.
    route (scene, 2, RouteSource::mod2, knobDestination (4, 2));
    // Random's own cable, far from all others.
    route (scene, 3, RouteSource::randomValue, knobDestination (9, 3));
    auto records = CableModel (scene).buildCables();

    EXPECT_EQ (records[0].colour, cableColour (RouteSource::mod1));
    EXPECT_NE (records[1].colour, cableColour (RouteSource::mod1));
    EXPECT_GE (redmeanDistance (records[1].colour, records[0].colour), 150.0);
    EXPECT_EQ (records[2].colour, cableColour (RouteSource::mod2));
    EXPECT_EQ (records[3].colour, cableColour (RouteSource::randomValue));

    EXPECT_EQ (cableColour (0), juce::Colour (cablePalette[0])) << "clamped to the nine sources";
    EXPECT_EQ (cableColour (42), juce::Colour (cablePalette[8]));
}

// The tick's hash: the same state gives the same hash, a thousandth of depth, a knob's
// value, a module or a socket moved by a pixel changes it.
TEST (CableModel, TheChangeHashFollowsWhatIsDrawn)
{
    const auto scene = smallScene();
    std::array<Route, kNumRoutes> routes {};
    routes[3] = { RouteSource::mod1, filterKnob0, 0.25f };
    std::array<int, kNumSlots> modules {};
    modules.fill (1);
    float knobValue = 0.5f;
    auto knobs = [&knobValue] (int, int) { return knobValue; };
    auto hash = [&] (const std::vector<SocketSpot>& spots) { return CableModel::changeHash (routes, modules, spots, knobs); };

    const auto base = hash (scene.spots);
    EXPECT_EQ (hash (scene.spots), base);
    EXPECT_NE (base, 0u);

    routes[3].depth = 0.2504f;
    EXPECT_EQ (hash (scene.spots), base) << "below a thousandth";
    routes[3].depth = 0.251f;
    EXPECT_NE (hash (scene.spots), base);
    routes[3].depth = 0.25f;

    knobValue = 0.501f;
    EXPECT_NE (hash (scene.spots), base);
    knobValue = 0.5f;

    modules[4] = 2;
    EXPECT_NE (hash (scene.spots), base);
    modules[4] = 1;

    auto moved = scene.spots;
    moved[0].centre.x += 1.0f;
    EXPECT_NE (hash (moved), base);
    EXPECT_EQ (hash (scene.spots), base);
}

// The texts: a depth a hair below zero reads +0% on the status LCD and the card (from the
// rounded percent) but -0% in the knob's cable text (from the depth itself).
TEST (CableModel, RouteAndCableTexts)
{
    struct Case
    {
        float depth;
        const char* signedPercent;
        const char* knobSign;
    };
    for (const auto c : { Case { 0.35f, "+35%", "+35%" }, Case { -0.35f, "-35%", "-35%" }, Case { -0.004f, "+0%", "-0%" },
                          Case { 0.0f, "+0%", "+0%" }, Case { 1.0f, "+100%", "+100%" } })
    {
        EXPECT_EQ (cabletext::signedPercent (c.depth), c.signedPercent);
        EXPECT_EQ (cabletext::routeStatus (0, { RouteSource::mod1, filterKnob0, c.depth }, "Mod 1", "Filter 1 > Cutoff"),
                   juce::String ("MOD 1 TO FILTER 1 CUTOFF ") + c.signedPercent);
        EXPECT_EQ (cabletext::knobCables ({ { 2, "Mod 1", c.depth } }),
                   juce::String ("Socket: 1 cable in: cable 3 from Mod 1, ") + c.knobSign + ".");
    }
    EXPECT_EQ (cabletext::routeStatus (4, {}, "None", "None"), "ROUTE 5 EMPTY");
    EXPECT_EQ (cabletext::knobCables ({ { 0, "Mod 1", 0.5f }, { 6, "Key", -0.25f } }),
               "Socket: 2 cables in: cable 1 from Mod 1, +50%; cable 7 from Key, -25%.");
    EXPECT_EQ (cabletext::knobCables ({}), "");

    EXPECT_EQ (cabletext::toSocketCardText ("Filter 1 > Cutoff"), "FILTER 1 CUTOFF");
    EXPECT_EQ (cabletext::toSocketCardText ("  Mod 1: Rate/2 "), "MOD 1  RATE 2");
}

// Where a dropped cable lands: the reachable socket whose rim is nearest, the earlier one
// on a tie; a socket the source may not reach is passed over.
TEST (CableModel, ADropLandsInTheNearestReachableSocket)
{
    const CableModel model (smallScene());
    auto anyKnob = [] (int, int) { return true; };
    auto notEffects = [] (int, int destination) { return destination < knobDestination (kFirstEffectSlot, 0); };
    const auto a = knobDestination (4, 0), b = knobDestination (4, 1);

    struct Case
    {
        juce::Point<float> at;
        int expected;
    };
    // Sockets 0 and 1 of slot 4 sit at x 420 and 440, radius 8, reach 10.
    for (const auto c : { Case { { 420.0f, 150.0f }, a }, Case { { 436.0f, 150.0f }, b }, Case { { 430.0f, 150.0f }, a },
                          Case { { 420.0f, 168.0f }, a }, Case { { 420.0f, 168.5f }, 0 }, Case { { 600.0f, 600.0f }, 0 } })
        EXPECT_EQ (model.dropDestination (c.at, RouteSource::mod1, anyKnob), c.expected) << c.at.toString();

    const auto effectKnob = model.getScene().spots[4].centre;
    EXPECT_EQ (model.dropDestination (effectKnob, RouteSource::mod1, anyKnob), knobDestination (9, 0));
    EXPECT_EQ (model.dropDestination (effectKnob, RouteSource::mod1, notEffects), 0);
    EXPECT_EQ (model.snapTarget (effectKnob.translated (3.0f, 0.0f), RouteSource::mod1, anyKnob), effectKnob);
    EXPECT_EQ (model.snapTarget (effectKnob.translated (3.0f, 0.0f), RouteSource::mod1, notEffects), effectKnob.translated (3.0f, 0.0f));
}

// A fan opens upwards, neighbours at least 2.35 plug radii apart, and downwards near the
// top edge; it stays inside the layer.
TEST (CableModel, FanPositions)
{
    const CableModel model (smallScene());
    const float R = cablemodel::kPlugRadius;
    const auto up = model.fanPositions ({ 640.0f, 400.0f }, 3);
    ASSERT_EQ (up.size(), 3u);
    for (auto p : up)
        EXPECT_LT (p.y, 400.0f);
    EXPECT_NEAR (up[1].x, 640.0f, 1.0e-4f);
    EXPECT_GE (up[0].getDistanceFrom (up[1]), 2.35f * R - 1.0e-3f);
    EXPECT_LT (up[0].x, up[2].x);

    for (auto p : model.fanPositions ({ 640.0f, 20.0f }, 3))
        EXPECT_GT (p.y, 20.0f) << "near the top the fan opens downwards";
    for (auto p : model.fanPositions ({ 2.0f, 400.0f }, 4))
        EXPECT_GE (p.x, 2.0f + R) << "inside the layer's inset";
    EXPECT_EQ (model.fanPositions ({ 640.0f, 400.0f }, 1).front(), juce::Point<float> (640.0f, 400.0f - 2.8f * R));
}

// The socket card goes right of its anchor, left near the right edge, and is pushed
// inside a 4-pixel margin; when every candidate covers the anchor, the right-hand one.
TEST (SocketCardPlacement, FirstPlaceThatLeavesTheAnchorFree)
{
    const juce::Rectangle<float> layer { 0.0f, 0.0f, 1280.0f, 840.0f };
    struct Case
    {
        juce::Point<float> anchor;
        int rows;
        float scale;
        juce::Rectangle<float> expected;
    };
    const Case cases[] = {
        // One row: 58 high.
        { { 400.0f, 400.0f }, 1, 1.0f, { 414.0f, 371.0f, 256.0f, 58.0f } },
        { { 1200.0f, 400.0f }, 2, 1.0f, { 1200.0f - 14.0f - 256.0f, 400.0f - 40.0f, 256.0f, 80.0f } },
        // Near the top: the right-hand place pushed down into the margin.
        { { 400.0f, 10.0f }, 1, 1.0f, { 414.0f, 4.0f, 256.0f, 58.0f } },
        { { 400.0f, 400.0f }, 3, 2.0f, { 428.0f, 400.0f - 102.0f, 512.0f, 204.0f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (socketcard::placeCard (c.anchor, c.rows, c.scale, layer), c.expected) << c.anchor.toString();

    // A layer too small for any place that misses the anchor: the right-hand one, pushed in.
    const juce::Rectangle<float> tiny { 0.0f, 0.0f, 270.0f, 70.0f };
    EXPECT_EQ (socketcard::placeCard ({ 130.0f, 35.0f }, 1, 1.0f, tiny), juce::Rectangle<float> (10.0f, 6.0f, 256.0f, 58.0f));
}

#pragma once

#include "engine/EngineSnapshot.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The routing view's bookkeeping, without a component: where the sockets and jacks are,
// the sixteen cables derived from the routes, the cable ends that share a spot and how
// they fan apart, the cables' colours, the hash that tells the tick something moved, and
// the texts of routes and cables. Every position is in the editor's pixels; every length
// that scales with the face carries the editor scale s.

// One socket of the routing view: a slot knob, or one of the fixed PITCH and VOLUME.
struct SocketSpot
{
    int destination = 0;  // 1..96 a knob, 97 Pitch, 98 Volume
    int slot = -1;        // -1 for a fixed socket
    int knob = -1;
    juce::Point<float> centre;
    float radius = 0.0f;
    // Where the drag veil cuts the second hole of a knob socket.
    juce::Point<float> labelCentre;
    bool fixed = false;
};

// One end of a cable.
struct CableEndpoint
{
    juce::Point<float> position;
    juce::Point<float> drawPosition;
    float radius = 0.0f;
    // How far the cable turns from straight down where it leaves a shared spot, radians.
    float fanAngle = 0.0f;
    // The end's place among the ends at its spot, in route order, and their number.
    int index = 0;
    int count = 1;
};

// One route as a cable; an empty record has route -1.
struct CableRecord
{
    bool active = false;   // the route has a source, and the source a jack
    bool plugged = false;  // its far end sits in a socket
    bool loose = false;    // its destination cannot take its source now
    int route = -1;
    int source = 0, destination = 0;
    juce::Colour colour;
    CableEndpoint jackEnd, socketEnd;
    // Where a loose cable hangs; the origin when it has no such point.
    juce::Point<float> loosePoint;
};

using CableRecords = std::array<CableRecord, kNumRoutes>;

// Cable ends that meet at one spot: socket ends at a socket, or jack ends at a jack.
struct PlugStack
{
    juce::Point<float> position;
    float radius = 0.0f;
    bool atJack = false;
    int key = 0;  // the destination at a socket, the source at a jack
    std::vector<int> routes;
};

// What the layer's hit test found under a point.
struct CableHit
{
    enum Kind : int { nothing = 0, jack = 1, plugStack = 2, socket = 4 };
    int kind = nothing;
    int source = 0;
    int route = -1;
};

// The cable colours: one for each of the nine sources, and two spares the colour
// picking may reach.
constexpr int kCablePaletteSize = 11;
extern const std::array<juce::uint32, kCablePaletteSize> cablePalette;
// A source's own cable colour.
juce::Colour cableColour (int source);
// The perceptual distance of two colours (the "redmean" approximation).
double redmeanDistance (juce::Colour a, juce::Colour b);

namespace cablemodel
{
    // Plug radius and the reach of a cable end, design pixels.
    constexpr float kPlugRadius = 8.6f;
    // A dropped plug lands on a socket whose rim is within this much of the pointer.
    constexpr float kDropReach = 10.0f;
    // The widest spread of the cables leaving one spot, and the most between neighbours.
    constexpr float kFanSpread = 1.3f;
    constexpr float kFanStep = 0.448f;
    // A cable closer than this to an earlier one must not look like it.
    constexpr float kColourNeighbourhood = 60.0f;
    constexpr double kColourClash = 150.0;
    // A loose cable hangs this far above its old slot's bottom edge.
    constexpr float kLooseLift = 30.0f;
}

// Everything the model reads, gathered afresh for every paint, hit test and tick.
struct CableScene
{
    float scale = 1.0f;
    juce::Rectangle<float> bounds;  // the layer's
    std::vector<SocketSpot> spots;
    // Jack centres by source 1..9 (index 0 unused); empty for a source without a jack.
    std::array<std::optional<juce::Point<float>>, kNumRouteSources> jacks;
    std::array<Route, kNumRoutes> routes {};
    std::array<bool, kNumRoutes> loose {};
    // Each slot's plate in the editor's pixels.
    std::array<juce::Rectangle<float>, kNumSlots> slotRects;
};

class CableModel
{
public:
    explicit CableModel (CableScene scene);

    const CableScene& getScene() const noexcept { return scene; }

    // The sixteen cables, with their fan angles and colours.
    CableRecords buildCables() const;
    // The shared spots: socket stacks first, in the order of their first cable, then jack
    // stacks.
    static std::vector<PlugStack> plugStacks (const CableRecords& records);
    // The first stack within its radius plus slack of the point; -1 for none.
    static int stackAt (const std::vector<PlugStack>& stacks, juce::Point<float> p, float slack);

    // Where the n plugs of a fanned stack at centre sit, inside the layer.
    std::vector<juce::Point<float>> fanPositions (juce::Point<float> centre, int n) const;

    // The socket a cable from source dropped at p lands in: the one whose rim is nearest
    // (within reach) among those the source may reach; 0 for none.
    int dropDestination (juce::Point<float> p, int source, const std::function<bool (int, int)>& isRouteValid) const;
    // The centre of the first reachable socket in list order within reach of p, else p.
    juce::Point<float> snapTarget (juce::Point<float> p, int source, const std::function<bool (int, int)>& isRouteValid) const;
    // Whether p is within reach of the spot (its rim grown by the drop reach).
    bool isNear (const SocketSpot& spot, juce::Point<float> p) const;

    // The state the tick watches, folded into a 64-bit FNV-1a hash: the routes (depths to
    // a thousandth), the slots' modules, the socket centres to the pixel and the knob
    // values (normalised, to a thousandth) by socket.
    static std::uint64_t changeHash (const std::array<Route, kNumRoutes>& routes,
                                     const std::array<int, kNumSlots>& modules,
                                     const std::vector<SocketSpot>& spots,
                                     const std::function<float (int slot, int knob)>& knobValue);

private:
    void fanOut (CableRecords& records) const;
    void pickColours (CableRecords& records) const;

    CableScene scene;
};

namespace cabletext
{
    // "+35%", "-4%", "+0%": the depth in whole percent with its sign.
    juce::String signedPercent (float depth);
    // The status LCD's text of a route: "MOD 1 TO FILTER 1 CUTOFF +35%".
    juce::String routeStatus (int route, const Route& r, const juce::String& sourceName, const juce::String& destinationName);
    // A knob's accessible text about the cables ending on it; empty without any. Items
    // are (route, source name, depth) in route order.
    struct CableIn
    {
        int route = 0;
        juce::String sourceName;
        float depth = 0.0f;
    };
    juce::String knobCables (const std::vector<CableIn>& cables);
    // A name in the socket card's glyph set: upper case, " > " to a space, anything
    // outside digits, letters, space and ".-+%" to a space.
    juce::String toSocketCardText (const juce::String& name);
}

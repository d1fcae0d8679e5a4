/*
 * Turns a snapshot of the routing scene into drawable cables and answers geometric questions about
 * them. buildCables fills one record per route, then fanOut spreads ends that share a pixel and
 * pickColours settles colour clashes; both need the end positions already set. plugStacks groups
 * the finished records and stackAt searches those groups, while fanPositions, dropDestination and
 * snapTarget work from the scene alone. The scene is fixed at construction, so an answer is only
 * as fresh as the snapshot behind it. The functions at the end turn routes into text.
 */
#include "CableModel.h"

#include <algorithm>
#include <cmath>

// Opaque ARGB values. cableColour reaches the first nine entries, while pickColours walks the
// whole table in order, so reordering it changes both the sources' own colours and which entry
// wins a near tie.
const std::array<juce::uint32, kCablePaletteSize> cablePalette {
    0xffffa23a, 0xff5ec8ff, 0xffb08cff, 0xffff5c4d, 0xffffe14f, 0xff6fdc6a,
    0xffff86cf, 0xff2fd6bd, 0xffe9e3d6, 0xff4f78ff, 0xffb8f04a,
};

// Source 1 takes entry 0 and source 9 entry 8. Clamping keeps the index in the table: source 0,
// which the route list passes for an empty route, also gets entry 0.
juce::Colour cableColour (int source)
{
    return juce::Colour (cablePalette[(size_t) juce::jlimit (0, 8, source - 1)]);
}

// Red and blue differences are weighted by the pair's mean red, green by a fixed 4, on channels of
// 0 to 255. Equal colours give 0, black against white about 765, and swapping the arguments
// changes nothing.
double redmeanDistance (juce::Colour a, juce::Colour b)
{
    const double r1 = a.getRed(), g1 = a.getGreen(), b1 = a.getBlue();
    const double r2 = b.getRed(), g2 = b.getGreen(), b2 = b.getBlue();
    const double m = (r1 + r2) / 2.0;
    return std::sqrt ((2.0 + m / 256.0) * (r1 - r2) * (r1 - r2) + 4.0 * (g1 - g2) * (g1 - g2)
                      + (2.0 + (255.0 - m) / 256.0) * (b1 - b2) * (b1 - b2));
}

namespace
{
    using namespace cablemodel;

    // An end of a cable and the point its cable heads for.
    struct EndRef
    {
        // Points into the CableRecords array being filled, so it holds only while that array stays
        // where it is.
        CableEndpoint* end;
        juce::Point<float> far;
    };

    juce::Point<int> pixelOf (juce::Point<float> p) { return { juce::roundToInt (p.x), juce::roundToInt (p.y) }; }
}

CableModel::CableModel (CableScene s) : scene (std::move (s)) {}

// A record's index is its route number. Routes that are skipped keep the default record, so
// callers must test active before using one.
CableRecords CableModel::buildCables() const
{
    const float s = scene.scale;
    CableRecords records;
    for (int i = 0; i < kNumRoutes; ++i)
    {
        const auto& route = scene.routes[(size_t) i];
        // Source 0 marks an empty route. The range tests must come before the jack lookup, which
        // uses the source as an index.
        if (route.source <= 0 || route.source >= kNumRouteSources || ! scene.jacks[(size_t) route.source].has_value())
            continue;

        auto& c = records[(size_t) i];
        c.active = true;
        c.route = i;
        c.source = route.source;
        c.destination = route.destination;
        c.loose = scene.loose[(size_t) i];
        c.jackEnd.position = *scene.jacks[(size_t) route.source];

        // The search does not stop at a match, so with two spots for one destination the last one
        // counts.
        const SocketSpot* spot = nullptr;
        for (const auto& candidate : scene.spots)
            if (candidate.destination == route.destination)
                spot = &candidate;

        // A loose cable stays unplugged even when its socket is on show. One that is neither loose
        // nor has a spot ends with only its jack end placed.
        if (spot != nullptr && ! c.loose)
        {
            c.plugged = true;
            c.socketEnd.position = spot->centre;
        }
        else if (c.loose && route.destination >= kFirstKnobDestination && route.destination <= kLastKnobDestination)
        {
            const auto r = scene.slotRects[(size_t) destinationSlot (route.destination)];
            // Centred across the plate, a little above its bottom. At scale 1 a plate at (100,
            // 200) sized 80 by 120 gives (140, 290).
            c.loosePoint = { r.getX() + r.getWidth() * 0.5f, r.getY() + r.getHeight() - kLooseLift * s };
        }
    }

    // Both passes read the positions set above, and fanOut also fills drawPosition, which
    // plugStacks relies on.
    fanOut (records);
    pickColours (records);
    return records;
}

void CableModel::fanOut (CableRecords& records) const
{
    // Ends at one whole pixel share a spot, jack end before socket end of a cable.
    std::vector<std::pair<juce::Point<int>, std::vector<EndRef>>> groups;
    auto add = [&groups] (CableEndpoint& end, juce::Point<float> far)
    {
        // Grouping is by rounded pixel: 9.6 and 10.4 meet at 10, while 10.6 belongs to 11.
        const auto key = pixelOf (end.position);
        for (auto& group : groups)
            if (group.first == key)
            {
                group.second.push_back ({ &end, far });
                return;
            }
        groups.push_back ({ key, { { &end, far } } });
    };

    for (auto& c : records)
    {
        if (! c.active)
            continue;
        // An unplugged cable adds just its jack end, aimed at the loose point.
        add (c.jackEnd, c.plugged ? c.socketEnd.position : c.loosePoint);
        if (c.plugged)
            add (c.socketEnd, c.jackEnd.position);
    }

    const float radius = kPlugRadius * scene.scale;
    for (auto& [key, ends] : groups)
    {
        const int n = (int) ends.size();
        // Two or three ends sit 0.448 rad apart; five share the full spread at 1.3 / 4 = 0.325. A
        // lone end gets 0, which also avoids dividing by zero.
        const float h = n > 1 ? juce::jmin (kFanSpread / (float) (n - 1), kFanStep) : 0.0f;
        // Sorting a copy leaves ends in route order, which index needs, while the copy gives the
        // left-to-right rank for the angle. The stable sort keeps route order when two far points
        // have the same x.
        auto sorted = ends;
        std::stable_sort (sorted.begin(), sorted.end(), [] (const EndRef& a, const EndRef& b) { return a.far.x < b.far.x; });
        for (int j = 0; j < n; ++j)
        {
            auto& end = *ends[(size_t) j].end;
            const auto rank = (int) (std::find_if (sorted.begin(), sorted.end(),
                                                   [&end] (const EndRef& e) { return e.end == &end; }) - sorted.begin());
            end.index = j;
            end.count = n;
            end.radius = radius;
            end.drawPosition = end.position;
            // Centres the angles on straight down: three ends get -0.448, 0 and 0.448, the
            // leftmost far point taking the lowest.
            end.fanAngle = ((float) rank - (float) (n - 1) * 0.5f) * h;
        }
    }
}

// Works greedily in route order. A cable is compared only with earlier ones, whose colours are
// already final, so changing a later route does not recolour the ones before it.
void CableModel::pickColours (CableRecords& records) const
{
    const float reach = kColourNeighbourhood * scene.scale;
    auto pointsOf = [] (const CableRecord& c)
    {
        // An unplugged cable repeats its jack position to fill the pair; its loose point plays no
        // part in the colour choice.
        return std::array<juce::Point<float>, 2> { c.jackEnd.position, c.plugged ? c.socketEnd.position : c.jackEnd.position };
    };

    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& c = records[(size_t) i];
        if (! c.active)
            continue;
        c.colour = cableColour (c.source);

        std::vector<juce::Colour> nearby;
        const auto mine = pointsOf (c);
        for (int e = 0; e < i; ++e)
        {
            const auto& earlier = records[(size_t) e];
            if (! earlier.active)
                continue;
            bool near = false;
            for (auto a : mine)
                for (auto b : pointsOf (earlier))
                    near = near || a.getDistanceFrom (b) < reach;
            if (near)
                nearby.push_back (earlier.colour);
        }
        if (nearby.empty())
            continue;

        auto nearest = [&nearby] (juce::Colour x)
        {
            double d = 1e9;
            for (auto other : nearby)
                d = std::min (d, redmeanDistance (x, other));
            return d;
        };
        if (nearest (c.colour) >= kColourClash)
            continue;

        // The entry whose nearest neighbour is farthest; a later one must beat it by
        // more than 1.
        double best = -1.0;
        // Starting from -1, even the first entry needs a distance above 0, so a colour already
        // worn nearby cannot win. If all entries are taken, the cable keeps its source's colour.
        for (auto entry : cablePalette)
            if (const double d = nearest (juce::Colour (entry)); d > best + 1.0)
            {
                c.colour = juce::Colour (entry);
                best = d;
            }
    }
}

// Needs records from buildCables, since it compares draw positions. The first end at a spot sets
// the stack's position, radius and key; later ones add only their route.
std::vector<PlugStack> CableModel::plugStacks (const CableRecords& records)
{
    std::vector<PlugStack> stacks;
    auto place = [&stacks] (bool atJack, const CableEndpoint& end, int key, int route)
    {
        // A jack and a socket in the same place stay separate stacks.
        for (auto& stack : stacks)
            if (stack.atJack == atJack && stack.position.getDistanceFrom (end.drawPosition) < 0.5f)
            {
                stack.routes.push_back (route);
                return;
            }
        stacks.push_back ({ end.drawPosition, end.radius, atJack, key, { route } });
    };

    for (const auto& c : records)
        if (c.active && c.plugged)
            place (false, c.socketEnd, c.destination, c.route);
    for (const auto& c : records)
        if (c.active)
            place (true, c.jackEnd, c.source, c.route);
    return stacks;
}

// Takes the first hit, not the nearest. As plugStacks lists sockets first, a socket wins where it
// overlaps a jack.
int CableModel::stackAt (const std::vector<PlugStack>& stacks, juce::Point<float> p, float slack)
{
    for (size_t i = 0; i < stacks.size(); ++i)
        if (stacks[i].position.getDistanceFrom (p) <= stacks[i].radius + slack)
            return (int) i;
    return -1;
}

// Places the plugs on an arc around centre, then clamps each into the layer. A single plug has
// step 0 and sits straight above or below at 2.8 plug radii.
std::vector<juce::Point<float>> CableModel::fanPositions (juce::Point<float> centre, int n) const
{
    const float s = scene.scale;
    const float R = kPlugRadius * s;
    float d = 2.8f * R, step = 0.0f;
    if (n >= 2)
    {
        // At most 0.75 rad between neighbours and 3 rad in all, and never closer than
        // 2.35 plug radii.
        step = juce::jmin (0.75f * (float) (n - 1), 3.0f) / (float) (n - 1);
        // Neighbours on a circle of radius d are 2 d sin(step / 2) apart, solved here for d. Two
        // plugs at 0.75 rad need about 3.2 radii, nine at 0.375 rad about 6.3.
        d = juce::jmax (d, 2.35f * R / (2.0f * std::sin (step / 2.0f)));
    }
    const float inset = 2.0f * s + R;
    // Insetting by a plug radius plus 2 design pixels keeps whole plugs inside. The zero floor
    // keeps the clamp limits in order when the layer is smaller than the inset.
    const auto area = juce::Rectangle<float> (scene.bounds.getX() + inset, scene.bounds.getY() + inset,
                                              juce::jmax (0.0f, scene.bounds.getWidth() - 2.0f * inset),
                                              juce::jmax (0.0f, scene.bounds.getHeight() - 2.0f * inset));
    // Near the top edge the fan opens downwards.
    const bool down = centre.y < 12.0f * s + d;

    std::vector<juce::Point<float>> positions;
    for (int i = 0; i < n; ++i)
    {
        const float a = ((float) i - (float) (n - 1) / 2.0f) * step;
        const float x = juce::jlimit (area.getX(), area.getRight(), centre.x + std::sin (a) * d);
        const float y = juce::jlimit (area.getY(), area.getBottom(), down ? centre.y + std::cos (a) * d : centre.y - std::cos (a) * d);
        positions.push_back ({ x, y });
    }
    return positions;
}

bool CableModel::isNear (const SocketSpot& spot, juce::Point<float> p) const
{
    return spot.centre.getDistanceFrom (p) <= kDropReach * scene.scale + spot.radius;
}

// 0 can stand for no socket because destinations start at 1. The validity callback is asked only
// about spots in reach that would beat the best so far.
int CableModel::dropDestination (juce::Point<float> p, int source, const std::function<bool (int, int)>& isRouteValid) const
{
    int best = 0;
    float bestValue = 0.0f;
    for (const auto& spot : scene.spots)
    {
        // Measured from the rim, so size counts: at scale 1 a radius of 20 at distance 25 gives -5
        // and beats a radius of 8 at distance 16, which gives -2.
        const float value = spot.centre.getDistanceFrom (p) - (kDropReach * scene.scale + spot.radius);
        if (value <= 0.0f && (best == 0 || value < bestValue) && isRouteValid (source, spot.destination))
        {
            best = spot.destination;
            bestValue = value;
        }
    }
    return best;
}

juce::Point<float> CableModel::snapTarget (juce::Point<float> p, int source, const std::function<bool (int, int)>& isRouteValid) const
{
    for (const auto& spot : scene.spots)
        if (isNear (spot, p) && isRouteValid (source, spot.destination))
            return spot.centre;
    return p;
}

// The result depends on order as well as values, so callers must list routes, modules and spots
// the same way each time for hashes to be comparable.
std::uint64_t CableModel::changeHash (const std::array<Route, kNumRoutes>& routes, const std::array<int, kNumSlots>& modules,
                                      const std::vector<SocketSpot>& spots,
                                      const std::function<float (int slot, int knob)>& knobValue)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto fold = [&h] (int v)
    {
        // Sign extension gives negative values such as an index of -1 a fixed 64-bit pattern.
        h ^= (std::uint64_t) (std::int64_t) v;
        h *= 0x100000001b3ull;
    };
    for (const auto& r : routes)
    {
        fold (r.source);
        fold (r.destination);
        fold (juce::roundToInt (r.depth * 1000.0f));
    }
    for (int m : modules)
        fold (m);
    for (const auto& spot : spots)
    {
        fold (juce::roundToInt (spot.centre.x));
        fold (juce::roundToInt (spot.centre.y));
        // A fixed socket has slot and knob -1, which must not reach the callback.
        if (! spot.fixed)
            fold (juce::roundToInt (knobValue (spot.slot, spot.knob) * 1000.0f));
    }
    return h;
}

//==============================================================================
namespace cabletext
{
    // The sign comes from the rounded number, so -0.004 reads +0%.
    juce::String signedPercent (float depth)
    {
        const int p = juce::roundToInt (depth * 100.0f);
        return juce::String (p < 0 ? "-" : "+") + juce::String (std::abs (p)) + "%";
    }

    juce::String routeStatus (int route, const Route& r, const juce::String& sourceName, const juce::String& destinationName)
    {
        if (r.source == 0)
            return "ROUTE " + juce::String (route + 1) + " EMPTY";
        return (sourceName + " TO " + destinationName.replace (" > ", " ")).toUpperCase() + " " + signedPercent (r.depth);
    }

    juce::String knobCables (const std::vector<CableIn>& cables)
    {
        if (cables.empty())
            return {};
        juce::StringArray items;
        for (const auto& c : cables)
            // The sign follows the depth itself, so a depth just below zero reads -0%.
            items.add ("cable " + juce::String (c.route + 1) + " from " + c.sourceName + ", " + (c.depth >= 0.0f ? "+" : "-")
                       + juce::String (std::abs (juce::roundToInt (c.depth * 100.0f))) + "%");
        return "Socket: " + juce::String ((int) cables.size()) + (cables.size() == 1 ? " cable in: " : " cables in: ")
             + items.joinIntoString ("; ") + ".";
    }

    juce::String toSocketCardText (const juce::String& name)
    {
        static const juce::String allowed ("0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        // Arrows go first, so each leaves one space instead of three, and upper-casing must
        // precede the filter, which knows capitals only.
        auto text = name.replace (" > ", " ").toUpperCase();
        juce::String out;
        for (auto c : text)
            out += allowed.containsChar (c) ? c : (juce::juce_wchar) ' ';
        return out.trim();
    }
}

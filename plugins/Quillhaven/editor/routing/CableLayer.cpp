/*
 * Shows the patch cables over the face and turns pointer gestures into changes of the processor's
 * routes. Positions are not stored: a fresh model is built from the editor and the processor for
 * each paint, hit test or gesture step. The mode field steers everything: 0 is idle, 1 pulls a new
 * cable from a jack, 2 moves a plug and 3 shows a stack fanned out. Painting splits into a cached
 * still picture and the part that follows the pointer, so a change has to repaint the area of each
 * part it touches. Routes are changed in dropCable alone, which is why a gesture can be dropped at
 * any earlier point.
 */
#include "CableLayer.h"

#include "CableDrawing.h"
#include "editor/FacePalette.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/rack/SlotView.h"
#include "qk/Cursors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Replaces the clock when set and must then return milliseconds. The layer uses differences
// between two readings, so the starting point is free.
std::function<double()> cableClock;

double cableClockNow()
{
    return cableClock ? cableClock() : juce::Time::getMillisecondCounterHiRes();
}

namespace
{
    using namespace cablemodel;
    using Priority = juce::AccessibilityHandler::AnnouncementPriority;

    // A press that moves less than this (design pixels) is a click.
    constexpr float kClickSlop = 4.0f;
    // How close to a jack or a stack a press or the pointer must be, design pixels.
    constexpr float kJackReach = 15.0f;
    constexpr float kStackSlack = 1.5f;
    // A knob socket takes presses this far round its cap.
    constexpr float kSocketSlack = 3.0f;
    // A fanned plug is lifted after the pointer rests within this reach for this long.
    constexpr float kArmReach = 12.04f;
    constexpr double kArmMs = 1000.0;
    // A route list meter is repainted when its live value moved more than this: well under
    // a pixel of the meter at any scale, so nothing visible is skipped.
    constexpr float kMeterStep = 0.004f;
    // The hold ring gets about 30 redraws over the 1000 ms hold.
    constexpr int kArmHz = 30;
    // The pointer must leave the centre of a fan by this much before a plug counts as
    // nearest.
    constexpr float kFanDeadZone = 3.0f;
    // The card stays while the pointer is this close to its stack.
    constexpr float kCardStay = kPlugRadius + 8.0f;
    constexpr int kCardHideMs = 250;
    // The drawn nuts and the cables' floor above the layer's bottom edge.
    constexpr float kNutRadius = 9.0f;
    constexpr float kFloorLift = 6.0f;
    // Cables not emphasised while one is; stacks without it.
    constexpr float kDimmedCable = 0.3f;
    constexpr float kDimmedStack = 0.55f;

    const juce::Colour& kPlateEdge = FacePalette::brass;
    const juce::Colour& kRing = FacePalette::brass;
    const juce::Colour& kSocketDisc = FacePalette::ink;
    const juce::Colour kSocketRim { 0xff4a4132 };
    const juce::Colour& kLabel = FacePalette::cream;
    const juce::Colour& kHoldTrack = FacePalette::ink;
    const juce::Colour& kHoldArc = FacePalette::amber;

    // The result depends on the order of the values, so equal states must be folded in the same
    // order. Unsigned overflow in the multiplication wraps and is intended.
    void fold (std::uint64_t& h, std::uint64_t v)
    {
        h ^= v;
        h *= 0x100000001b3ull;
    }

    // Hashes the exact bits, so the smallest change of a float counts. Zero and minus zero differ
    // as well, which costs at most a needless redraw.
    void foldFloat (std::uint64_t& h, float f)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &f, sizeof bits);
        fold (h, bits);
    }

    juce::Rectangle<float> around (juce::Point<float> c, float r) { return { c.x - r, c.y - r, 2.0f * r, 2.0f * r }; }

    bool holdsRoute (const std::vector<int>& v, int x) { return std::find (v.begin(), v.end(), x) != v.end(); }
}

// Tells whether a control that carries a "route" property belongs to the emphasised cable. The
// editor is found by walking up the parents, so a control outside an editor gives false.
bool isEmphasisedRouteControl (const juce::Component& c)
{
    const auto& props = c.getProperties();
    if (! props.contains ("route"))
        return false;
    const int route = (int) props["route"];
    // emphasisedRoute returns -1 when nothing is emphasised, so without this test a control with
    // route -1 would count as a match.
    if (route < 0)
        return false;
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* editor = dynamic_cast<MoonforgeEditor*> (p))
            return route == editor->cableLayer.emphasisedRoute();
    return false;
}

// One snapshot for a single paint: the still and the moving part read the same records, so they
// can't disagree about positions. Records are indexed by route, and the stacks hold indices into
// them.
struct CableLayer::Frame
{
    CableModel model;
    CableRecords records;
    std::vector<PlugStack> stacks;
    float s = 1.0f;
    int emphasised = -1;
};

CableLayer::CableLayer (MoonforgeEditor& e, MoonforgeProcessor& p) : editor (e), processor (p), card (e, p, *this)
{
    card.setVisible (false);
    card.setAccessible (false);
    card.setWantsKeyboardFocus (false);
    card.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    card.setInterceptsMouseClicks (true, true);
    addChildComponent (card);

    setInterceptsMouseClicks (true, false);
    setTitle ("Cables");
    setAccessible (false);
    setWantsKeyboardFocus (false);
    armTimer.callback = [this] { checkArm(); };
}

CableLayer::~CableLayer()
{
    // The timer's callback captures this, so it is stopped before the members go away.
    armTimer.stopTimer();
}

//==============================================================================
// The model.

CableModel CableLayer::model() const
{
    // Gathers what the model needs as values in component pixels. Each call reads everything
    // again, so code that asks several questions keeps one model instead of calling this
    // repeatedly.
    CableScene scene;
    scene.scale = editor.getScale();
    scene.bounds = getLocalBounds().toFloat();
    scene.spots = editor.socketSpots();
    // Source 0 means an unused route and has no jack. A source whose centre the editor can't give
    // keeps an empty entry, and the drawing and hit tests skip it.
    for (int source = 1; source < kNumRouteSources; ++source)
    {
        juce::Point<float> centre;
        if (editor.jackCentre (source, centre))
            scene.jacks[(size_t) source] = centre;
    }
    for (int r = 0; r < kNumRoutes; ++r)
    {
        scene.routes[(size_t) r] = processor.getRoute (r);
        scene.loose[(size_t) r] = processor.isRouteLoose (r);
    }
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (editor.slots[(size_t) slot] != nullptr)
            scene.slotRects[(size_t) slot] = editor.designToComponent (editor.slots[(size_t) slot]->plateRect);
    return CableModel (std::move (scene));
}

CableRecords CableLayer::buildCables() const
{
    return model().buildCables();
}

// The order matters: the records come from the model, and the stacks are grouped from those
// records.
CableLayer::Frame CableLayer::makeFrame() const
{
    Frame f { model(), {}, {}, editor.getScale(), emphasisedRoute() };
    f.records = f.model.buildCables();
    f.stacks = plugStacks (f.records);
    return f;
}

bool CableLayer::reaches (int source, int destination) const
{
    return processor.isRouteValid (source, destination);
}

// Brings the view up to date with the processor and is cheap when nothing changed: a hash of
// routes, modules, sockets and knob values decides between a full repaint and a few meters.
void CableLayer::update()
{
    // Returning before the hash is stored means that a change made during a gesture or a zoom is
    // still noticed by the first call afterwards.
    if (editor.zoomedSlot >= 0 || mode != 0)
        return;

    const auto spots = editor.socketSpots();
    std::array<Route, kNumRoutes> routes;
    for (int r = 0; r < kNumRoutes; ++r)
        routes[(size_t) r] = processor.getRoute (r);
    std::array<int, kNumSlots> modules;
    for (int slot = 0; slot < kNumSlots; ++slot)
        modules[(size_t) slot] = processor.getSlotModule (slot);
    const auto hash = CableModel::changeHash (routes, modules, spots, [this] (int slot, int knob)
    {
        auto* parameter = processor.parameters.getParameter (getKnobParameterId (slot, knob));
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    });

    // An equal hash says nothing about live modulation values, so the card and the list's meters
    // are still refreshed.
    if (hash == lastHash)
    {
        if (card.isVisible())
            card.repaint();
        if (editor.routePanel.isOpen)
            repaintMovedMeters (routes);
        return;
    }

    lastHash = hash;
    refreshKnobCableTexts();
    if (card.isVisible())
    {
        // The stack under an open card may have gained, lost or moved cables. It is looked up
        // again at the card's anchor and shown afresh with its pinned state, or the card is closed
        // if no stack is there any more.
        const auto stacks = plugStacks (buildCables());
        const int i = stackAt (stacks, card.anchor, 0.5f);
        if (i >= 0)
            showSocketCard (stacks[(size_t) i], card.pinned);
        else
            closeSocketCard();
    }
    repaint();
    editor.routePanel.repaint();
}

// Only the meter cells whose live value moved are repainted: the rest of the list and the
// layer hold still while nothing but the modulation moves.
void CableLayer::repaintMovedMeters (const std::array<Route, kNumRoutes>& routes)
{
    auto& panel = editor.routePanel;
    for (int r = 0; r < kNumRoutes; ++r)
    {
        const int source = routes[(size_t) r].source;
        if (source == 0)
            continue;
        const float value = source >= 1 && source < kNumRouteSources ? (float) processor.engine.liveSources[source] : 0.0f;
        if (std::abs (value - meterValues[r]) <= kMeterStep)
            continue;
        // The value is stored only along with a repaint, so slow drift adds up instead of being
        // lost: from 0.500 a step to 0.503 is skipped, and the next to 0.505 differs by 0.005 and
        // is drawn.
        meterValues[r] = value;
        const auto m = panel.meterRect (r).expanded (2.0f);
        panel.repaint (m.getSmallestIntegerContainer());
    }
}

void CableLayer::refreshKnobCableTexts()
{
    for (const auto& spot : editor.socketSpots())
    {
        if (spot.fixed || spot.slot < 0)
            continue;
        // The list is handed over even when it is empty, so that a knob whose last cable went is
        // told as well.
        std::vector<cabletext::CableIn> cables;
        for (int r = 0; r < kNumRoutes; ++r)
        {
            const auto route = processor.getRoute (r);
            if (route.source != 0 && route.destination == spot.destination)
                cables.push_back ({ r, processor.getSourceName (route.source), route.depth });
        }
        editor.slots[(size_t) spot.slot]->setKnobCables (spot.knob, cabletext::knobCables (cables));
    }
}

// Gives the route to highlight, or -1. A gesture on an existing cable wins over hovering, and
// hovering over the picked cable. Pulling a new cable, mode 1, has no route yet and so falls
// through to the last two.
int CableLayer::emphasisedRoute() const
{
    if (mode == 3)
        return fanPick;
    if (mode == 2)
        return dragRoute;
    if (hoveredRoute >= 0)
        return hoveredRoute;
    // The picked route may have been cleared since it was picked, so it counts only while it still
    // has a source.
    if (pickedRoute >= 0 && pickedRoute < kNumRoutes && processor.getRoute (pickedRoute).source != 0)
        return pickedRoute;
    return -1;
}

//==============================================================================
// Painting.

void CableLayer::drawPlug (juce::Graphics& g, juce::Point<float> c, float R, juce::Colour colour, int number, bool highlight,
                           float drawScale, float s) const
{
    cabledraw::drawPlug (g, editor.kit, c, R, colour, number, highlight, drawScale, s);
}

void CableLayer::drawPlugStack (juce::Graphics& g, juce::Point<float> c, float R, const std::vector<juce::Colour>& colours,
                                int emphasised, bool highlight, float, float s) const
{
    // A stack is made of plain shapes and has no art or text, so the drawing scale is not needed.
    cabledraw::drawPlugStack (g, c, R, colours, emphasised, highlight, s);
}

void CableLayer::paint (juce::Graphics& g)
{
    if (editor.zoomedSlot >= 0)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (editor.getFittedArea());
    const auto f = makeFrame();
    const float drawScale = editor.kit.drawScale (g);

    // Only the part that follows the pointer moves: the rest is drawn once into a picture
    // at the screen's density and copied pixel for pixel until something in it changes, so
    // a drag, a knob turned in the routing view or any repaint of the face below costs a
    // copy of the area, not sixteen cables.
    const float density = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The picture is sized in physical pixels: a layer of 800 by 500 at density 2 needs 1600 by
    // 1000.
    const int w = juce::roundToInt ((float) getWidth() * density), h = juce::roundToInt ((float) getHeight() * density);
    const auto key = stillKey (f, drawScale);
    // An empty layer is skipped, as there is no picture to make. Otherwise a new key or a new
    // size, for instance after a move to a screen of another density, brings a redraw.
    if (w > 0 && h > 0 && (key != stillImageKey || stillImage.getWidth() != w || stillImage.getHeight() != h))
    {
        // The picture's memory is kept while the size stays the same. It is cleared first, because
        // drawing over it would leave the old cables in the transparent parts.
        if (stillImage.getWidth() != w || stillImage.getHeight() != h)
            stillImage = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        else
            stillImage.clear (stillImage.getBounds());
        {
            // The inner block ends this painter before drawnArea reads the pixels. The scale lets
            // paintStill work in component pixels as it would on screen.
            juce::Graphics still (stillImage);
            still.addTransform (juce::AffineTransform::scale (density));
            still.reduceClipRegion (editor.getFittedArea());
            paintStill (still, f, drawScale);
        }
        stillImageKey = key;
        stillArea = drawnArea (stillImage, density);
    }
    if (stillImage.isValid() && ! stillArea.isEmpty())
    {
        // Copied only where it holds anything: the route list's side and the margins stay
        // as the face below drew them.
        juce::Graphics::ScopedSaveState copied (g);
        g.reduceClipRegion (stillArea);
        // Scaling by one over the density cancels the screen's own scale, so one picture pixel
        // lands on one screen pixel.
        g.drawImageTransformed (stillImage, juce::AffineTransform::scale (1.0f / density));
    }
    paintMoving (g, f, drawScale);
}

juce::Rectangle<int> CableLayer::drawnArea (const juce::Image& image, float density)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // left starts past the last column and the others at -1, so the first row with content sets
    // all four, and right still at -1 at the end means an empty picture.
    int left = image.getWidth(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* line = pixels.getLinePointer (y);
        auto alpha = [&] (int x) { return reinterpret_cast<const juce::PixelARGB*> (line + x * pixels.pixelStride)->getAlpha(); };
        int x0 = 0;
        while (x0 < image.getWidth() && alpha (x0) == 0)
            ++x0;
        if (x0 == image.getWidth())
            continue;
        // The search from the right stops at x0, which is known to be drawn, so a row with a
        // single pixel works too.
        int x1 = image.getWidth() - 1;
        while (x1 > x0 && alpha (x1) == 0)
            --x1;
        left = juce::jmin (left, x0);
        right = juce::jmax (right, x1);
        top = top < 0 ? y : top;
        bottom = y;
    }
    // An empty rectangle makes paint skip the copy. Otherwise 1 is added because right and bottom
    // are the last drawn pixels: columns 10 to 19 at density 2 give x 5 and width 5.
    if (right < 0)
        return {};
    // In component pixels, rounded outwards.
    return juce::Rectangle<float> ((float) left / density, (float) top / density, (float) (right + 1 - left) / density,
                                   (float) (bottom + 1 - top) / density)
        .getSmallestIntegerContainer();
}

// Sums up what the still picture depends on. A value that paintStill newly reads has to be folded
// in here, or the old picture goes on being copied after it changes.
std::uint64_t CableLayer::stillKey (const Frame& f, float drawScale) const
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    fold (h, (std::uint64_t) getWidth());
    fold (h, (std::uint64_t) getHeight());
    foldFloat (h, drawScale);
    fold (h, (std::uint64_t) mode);
    // Adding 1 turns the -1 for no emphasis into 0.
    fold (h, (std::uint64_t) (f.emphasised + 1));
    // Counted in mode 2 alone, where the moved plug and its cable are left out of the still
    // picture. The pointer's position is not folded in, since it would force a redraw at each step
    // of a drag.
    fold (h, (std::uint64_t) (mode == 2 ? dragRoute + 1 : 0));
    fold (h, (std::uint64_t) (mode == 1 ? dragSource : 0));
    for (const auto& c : f.records)
    {
        // Three flags share one number: an active, plugged cable gives 3, an active, loose one
        // that isn't plugged gives 5.
        fold (h, (std::uint64_t) (c.active ? 1 : 0) | (c.plugged ? 2u : 0u) | (c.loose ? 4u : 0u));
        fold (h, (std::uint64_t) c.source);
        fold (h, c.colour.getARGB());
        for (const auto* end : { &c.jackEnd, &c.socketEnd })
        {
            foldFloat (h, end->drawPosition.x);
            foldFloat (h, end->drawPosition.y);
            foldFloat (h, end->fanAngle);
        }
        foldFloat (h, c.loosePoint.x);
        foldFloat (h, c.loosePoint.y);
    }
    for (const auto& spot : f.model.getScene().spots)
    {
        foldFloat (h, spot.centre.x);
        foldFloat (h, spot.centre.y);
        foldFloat (h, spot.radius);
    }
    for (const auto& jack : f.model.getScene().jacks)
    {
        // A missing jack still folds two values, so the ones after it keep their places in the
        // sequence.
        foldFloat (h, jack.has_value() ? jack->x : -1.0f);
        foldFloat (h, jack.has_value() ? jack->y : -1.0f);
    }
    for (const auto& view : editor.slots)
        fold (h, view != nullptr && view->module != 0 ? 1u : 0u);
    return h;
}

// Draws from back to front: plates, nuts, cable shadows, cables, plugs, labels and rings. What
// follows the pointer is left to paintMoving, which draws on top of this picture.
void CableLayer::paintStill (juce::Graphics& g, const Frame& f, float drawScale) const
{
    const float s = f.s;
    const int b = f.emphasised;
    const auto& scene = f.model.getScene();

    for (const auto& view : editor.slots)
    {
        if (view == nullptr || view->module == 0)
            continue;
        const auto r = editor.designToComponent (view->plateRect);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle (r, 6.0f * s);
        // Half of the 1.5 stroke, so that the edge stays inside the plate.
        const float inset = 0.75f * s;
        g.setColour (kPlateEdge.withAlpha (0.28f));
        g.drawRoundedRectangle ({ r.getX() + inset, r.getY() + inset, juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
                                  juce::jmax (0.0f, r.getHeight() - 2.0f * inset) },
                                6.0f * s, 1.5f * s);
    }

    auto* plateArt = editor.findArt ("jackPlate");
    auto* nutArt = editor.findArt ("jackNut");
    for (const auto& spot : scene.spots)
    {
        if (! spot.fixed)
        {
            // The plate edges above left a low alpha in the context, which would fade the art.
            g.setOpacity (1.0f);
            if (! qk::drawArt (plateArt, g, around (spot.centre, spot.radius + 3.0f * s), drawScale,
                               juce::RectanglePlacement::stretchToFit))
            {
                const auto disc = around (spot.centre, spot.radius + 3.0f * s);
                g.setColour (kSocketDisc);
                g.fillEllipse (disc);
                g.setColour (kSocketRim);
                g.drawEllipse (disc, s);
            }
        }
        cabledraw::drawJackNut (g, nutArt, spot.centre, kNutRadius * s, drawScale, s);
    }
    for (const auto& jack : scene.jacks)
        if (jack.has_value())
            cabledraw::drawJackNut (g, nutArt, *jack, kNutRadius * s, drawScale, s);

    const float floorY = (float) getHeight() - kFloorLift * s;
    // With nothing emphasised all cables are drawn in full; otherwise the others are dimmed.
    auto alphaOf = [b] (int r) { return b < 0 || b == r ? 1.0f : kDimmedCable; };
    // The plug being moved and its cable follow the pointer: drawn by paintMoving.
    auto moving = [this] (int r) { return mode == 2 && r == dragRoute; };

    // Indexed by route and filled once, because both the shadow pass and the body pass need the
    // same curve.
    std::array<juce::Path, kNumRoutes> paths;
    for (const auto& c : f.records)
        if (c.active && c.plugged && ! moving (c.route))
            paths[(size_t) c.route] = cabledraw::cablePath (c.jackEnd.drawPosition, c.jackEnd.fanAngle, c.socketEnd.drawPosition,
                                                            c.socketEnd.fanAngle, s, floorY);
    // These shadows come before any body, so a plugged cable casts none on top of another. A loose
    // cable draws its own shadow together with its body.
    for (const auto& c : f.records)
        if (c.active && c.plugged && ! moving (c.route))
            cabledraw::drawCableShadow (g, paths[(size_t) c.route], s, alphaOf (c.route));

    auto* endArt = editor.findArt ("cableEnd");
    auto drawBody = [&] (const CableRecord& c, float alpha, bool highlight)
    {
        // An unplugged cable whose loose point is at the origin has no place for its end and is
        // not drawn.
        if (c.plugged)
            cabledraw::drawCable (g, paths[(size_t) c.route], c.colour, s, alpha, highlight);
        else if (! c.loosePoint.isOrigin())
            cabledraw::drawLooseCable (g, endArt, c.jackEnd.drawPosition, c.loosePoint, s, c.colour, alpha, drawScale);
    };
    for (const auto& c : f.records)
        if (c.active && c.route != b && ! moving (c.route))
            drawBody (c, alphaOf (c.route), false);
    // The emphasised cable goes last, so that it lies over the ones it crosses.
    if (b >= 0 && b < kNumRoutes && f.records[(size_t) b].active && ! moving (b))
        drawBody (f.records[(size_t) b], 1.0f, true);

    // While a plug is moved it is taken out of its socket's stack but stays at the jack, where the
    // cable is still attached. A stack left without plugs is skipped.
    for (const auto& stack : f.stacks)
    {
        std::vector<int> routes;
        for (int r : stack.routes)
            if (! (moving (r) && ! stack.atJack))
                routes.push_back (r);
        if (routes.empty())
            continue;
        // drawPlugStack wants a position in the list, not a route: with routes 2, 5, 7 and route 5
        // emphasised, c is 1. It stays at -1 when the emphasised cable is elsewhere, and the stack
        // then fades.
        int c = -1;
        for (size_t i = 0; i < routes.size(); ++i)
            if (routes[i] == b)
                c = (int) i;
        const bool faded = b >= 0 && c < 0;
        // A layer as large as the clip would cost a picture of the whole face per stack:
        // it covers the plug, its shadows and halo only.
        juce::Graphics::ScopedSaveState aroundStack (g);
        if (faded)
        {
            g.reduceClipRegion (around (stack.position, stack.radius + 8.0f * s).getSmallestIntegerContainer());
            g.beginTransparencyLayer (kDimmedStack);
        }
        if (routes.size() >= 2)
        {
            std::vector<juce::Colour> colours;
            for (int r : routes)
                colours.push_back (f.records[(size_t) r].colour);
            drawPlugStack (g, stack.position, stack.radius, colours, c, c >= 0, drawScale, s);
        }
        else
        {
            // Plugs are numbered from 1, so route 0 shows as 1.
            drawPlug (g, stack.position, stack.radius, f.records[(size_t) routes[0]].colour, routes[0] + 1, c >= 0, drawScale, s);
        }
        // The layer must end before aroundStack goes out of scope and restores the clip that was
        // in force when it began.
        if (faded)
            g.endTransparencyLayer();
    }

    // The label ends 6 design pixels left of the nut. At s = 1 its box runs from 71 to 15 pixels
    // left of the socket's centre, and the text is set against the near side.
    for (const auto& spot : scene.spots)
        if (spot.fixed)
            qk::drawGlyphText (g, editor.kit, spot.destination == kDestinationPitch ? "PITCH" : "VOLUME",
                               { spot.centre.x - kNutRadius * s - 6.0f * s - 56.0f * s, spot.centre.y - 6.0f * s, 56.0f * s,
                                 12.0f * s },
                               juce::Justification::centredRight, drawScale, kLabel);

    // The sockets a new cable may reach, ringed; the one within reach is drawn brighter
    // over its ring by paintMoving.
    if (mode == 1 && scene.jacks[(size_t) juce::jlimit (0, kNumRouteSources - 1, dragSource)].has_value())
    {
        g.setColour (kRing.withAlpha (0.45f));
        for (const auto& spot : scene.spots)
            if (reaches (dragSource, spot.destination))
                g.drawEllipse (around (spot.centre, 5.0f * s + spot.radius), 1.6f * s);
    }
}

// Draws the part that changes with the pointer or the hold clock. What is drawn here must lie
// within movingBounds, because a plain drag step repaints just that area.
void CableLayer::paintMoving (juce::Graphics& g, const Frame& f, float drawScale) const
{
    const float s = f.s;
    const float R = kPlugRadius * s;
    const float floorY = (float) getHeight() - kFloorLift * s;
    const auto isValid = [this] (int source, int destination) { return reaches (source, destination); };

    if (mode == 2 && dragRoute >= 0 && dragRoute < kNumRoutes && f.records[(size_t) dragRoute].active)
    {
        const auto& c = f.records[(size_t) dragRoute];
        // The plug is shown where the model snaps it, not at the raw pointer. movingBounds asks
        // with the same arguments; if the two differed, the repainted area could miss the plug.
        const auto target = f.model.snapTarget (dragPoint, dragSource, isValid);
        const auto path = cabledraw::cablePath (c.jackEnd.drawPosition, c.jackEnd.fanAngle, target, 0.0f, s, floorY);
        cabledraw::drawCableShadow (g, path, s, 1.0f);
        cabledraw::drawCable (g, path, c.colour, s, 1.0f, true);
        drawPlug (g, target, R, c.colour, dragRoute + 1, true, drawScale, s);
    }

    if (mode == 3)
    {
        const auto positions = f.model.fanPositions (fanCentre, (int) fanRoutes.size());
        auto colourOf = [&f] (int r) { return r >= 0 && r < kNumRoutes ? f.records[(size_t) r].colour : juce::Colours::grey; };
        // The spokes are drawn in a pass of their own before the plugs, so that none crosses a
        // plug.
        for (size_t j = 0; j < positions.size(); ++j)
        {
            g.setColour (colourOf (fanRoutes[j]).darker (0.4f).withAlpha (0.85f));
            g.drawLine ({ fanCentre, positions[j] }, 2.0f * s);
        }
        for (size_t j = 0; j < positions.size(); ++j)
        {
            const int r = fanRoutes[j];
            drawPlug (g, positions[j], R, colourOf (r), r + 1, r == fanPick, drawScale, s);
            if (r != armedRoute)
                continue;
            const float R2 = 12.1f * s;
            // The share of the hold that has passed: 500 ms of 1000 gives 0.5 and half a ring. The
            // minimum of 0.02 below makes the arc visible from the first moment.
            const float progress = (float) juce::jlimit (0.0, 1.0, (cableClockNow() - armStart) / kArmMs);
            g.setColour (kHoldTrack.withAlpha (0.55f));
            g.drawEllipse (around (positions[j], R2), 3.6f * s);
            juce::Path arc;
            arc.addCentredArc (positions[j].x, positions[j].y, R2, R2, 0.0f, 0.0f,
                               juce::jmax (progress, 0.02f) * juce::MathConstants<float>::twoPi, true);
            g.setColour (kHoldArc);
            g.strokePath (arc, juce::PathStrokeType (2.4f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    const auto& scene = f.model.getScene();
    if (mode == 1 && dragSource > 0 && dragSource < kNumRouteSources && scene.jacks[(size_t) dragSource].has_value())
    {
        // Brightens the ring of a socket that is both near the pointer and valid for this source,
        // over the fainter one in the still picture.
        g.setColour (kRing.withAlpha (0.95f));
        for (const auto& spot : scene.spots)
            if (f.model.isNear (spot, dragPoint) && reaches (dragSource, spot.destination))
                g.drawEllipse (around (spot.centre, 5.0f * s + spot.radius), 3.0f * s);

        const auto jack = *scene.jacks[(size_t) dragSource];
        const auto target = f.model.snapTarget (dragPoint, dragSource, isValid);
        const auto colour = cableColour (dragSource);
        const auto path = cabledraw::cablePath (jack, 0.0f, target, 0.0f, s, floorY);
        cabledraw::drawCableShadow (g, path, s, 1.0f);
        cabledraw::drawCable (g, path, colour, s, 1.0f, true);
        // The new cable has no route until it is dropped, so both plugs go without a number.
        drawPlug (g, jack, R, colour, 0, false, drawScale, s);
        drawPlug (g, target, R, colour, 0, false, drawScale, s);
    }
}

// Gives the area that paintMoving covers for the current gesture, in component pixels, or nothing
// when idle.
juce::Rectangle<int> CableLayer::movingBounds() const
{
    if (mode == 0)
        return {};

    const auto m = model();
    const float s = m.getScene().scale;
    // Everything drawn round a point or along a path stays within this (shadows, halos,
    // the hold ring).
    const float reach = 18.0f * s;
    const auto isValid = [this] (int source, int destination) { return reaches (source, destination); };
    juce::Rectangle<float> area;
    auto add = [&area] (juce::Rectangle<float> r) { area = area.isEmpty() ? r : area.getUnion (r); };

    if (mode == 3)
    {
        add (around (fanCentre, reach));
        for (auto p : m.fanPositions (fanCentre, (int) fanRoutes.size()))
            add (around (p, reach));
    }
    else
    {
        std::optional<juce::Point<float>> from;
        float fan = 0.0f;
        if (mode == 1 && dragSource > 0 && dragSource < kNumRouteSources)
            from = m.getScene().jacks[(size_t) dragSource];
        if (mode == 2 && dragRoute >= 0 && dragRoute < kNumRoutes)
        {
            // The cable records are needed in mode 2 alone, to find where the moved cable leaves
            // its jack. An inactive route leaves from empty, and no area is added.
            const auto records = m.buildCables();
            if (records[(size_t) dragRoute].active)
            {
                from = records[(size_t) dragRoute].jackEnd.drawPosition;
                fan = records[(size_t) dragRoute].jackEnd.fanAngle;
            }
        }
        if (from.has_value())
        {
            const auto target = m.snapTarget (dragPoint, dragSource, isValid);
            const auto path = cabledraw::cablePath (*from, fan, target, 0.0f, s, (float) getHeight() - kFloorLift * s);
            add (path.getBounds().expanded (reach));
            add (around (*from, reach));
            add (around (target, reach));
        }
        // The bright ring reaches 5 plus half its stroke of 3, so 6.5 design pixels past the
        // socket; 8 covers it.
        if (mode == 1)
            for (const auto& spot : m.getScene().spots)
                if (m.isNear (spot, dragPoint))
                    add (around (spot.centre, spot.radius + 8.0f * s));
    }
    return area.getSmallestIntegerContainer().expanded (2);
}

void CableLayer::repaintMoving()
{
    const auto now = movingBounds();
    // The previous area is included so that the plug and cable drawn there are wiped out.
    repaint (lastMovingBounds.getUnion (now));
    lastMovingBounds = now;
}

void CableLayer::visibilityChanged()
{
    // The still picture is worth keeping only while the routing view shows.
    if (! isVisible())
    {
        // Dropping the picture frees its memory. The empty image also fails the size test in
        // paint, so it is drawn anew when the layer shows again.
        stillImage = {};
        stillImageKey = 0;
        stillArea = {};
    }
}

//==============================================================================
// Hit testing and the pointer.

CableHit CableLayer::hitAt (juce::Point<float> p) const
{
    // Finds what lies under a point, in order of precedence: a plug in a socket, then a jack, then
    // a bare socket. A hidden layer or a zoomed slot gives nothing.
    if (! isVisible() || editor.zoomedSlot >= 0)
        return {};

    const auto m = model();
    const float s = m.getScene().scale;
    if (mode == 0)
    {
        const auto records = m.buildCables();
        // Jack stacks are passed over here, so that a press on a jack pulls a new cable even when
        // others already leave it.
        for (const auto& stack : plugStacks (records))
            if (! stack.atJack && stack.position.getDistanceFrom (p) <= kStackSlack * s + stack.radius)
            {
                // In a shared socket the picked cable is the one taken; without it, the last of
                // the stack.
                const int route = holdsRoute (stack.routes, pickedRoute) ? pickedRoute : stack.routes.back();
                return { CableHit::plugStack, records[(size_t) route].source, route };
            }
    }
    for (int source = 1; source < kNumRouteSources; ++source)
        if (const auto& jack = m.getScene().jacks[(size_t) source]; jack.has_value() && jack->getDistanceFrom (p) <= kJackReach * s)
            return { CableHit::jack, source, -1 };
    // A socket hit starts no gesture, but it makes hitTest claim the point, so the press doesn't
    // go to the knob below.
    for (const auto& spot : m.getScene().spots)
        if (spot.centre.getDistanceFrom (p) <= spot.radius + (spot.fixed ? 0.0f : kSocketSlack * s))
            return { CableHit::socket, 0, -1 };
    return {};
}

// A false answer passes the pointer to what lies under the layer, so the face stays usable between
// the cables. The card's area has to be claimed as well, because JUCE asks the parent before it
// looks at a child.
bool CableLayer::hitTest (int x, int y)
{
    if (card.isVisible() && card.getBounds().contains (x, y))
        return true;
    return hitAt ({ (float) x, (float) y }).kind != CableHit::nothing;
}

void CableLayer::mouseDown (const juce::MouseEvent& e)
{
    const float s = editor.getScale();
    const auto hit = hitAt (e.position);
    downPoint = dragPoint = e.position;
    touchPress = e.source.isTouch();

    // A card opened by hovering gives way to the gesture, while a pinned one stays until the
    // pointer has really moved.
    if ((hit.kind == CableHit::jack || hit.kind == CableHit::plugStack) && card.isVisible() && ! card.pinned)
        closeSocketCard();

    if (hit.kind == CableHit::jack)
    {
        mode = 1;
        dragSource = hit.source;
        editor.setCableVeil (dragSource);
        editor.showStatusMessage (processor.getSourceName (dragSource).toUpperCase() + " CABLE");
    }
    else if (hit.kind == CableHit::plugStack)
    {
        // hitAt returns a single route, so the stack is looked up again to see whether several
        // plugs share the socket. Two or more fan out first, and no veil is set until one of them
        // is lifted.
        const auto stacks = plugStacks (buildCables());
        const int i = stackAt (stacks, e.position, kStackSlack * s);
        if (i >= 0 && ! stacks[(size_t) i].atJack && stacks[(size_t) i].routes.size() >= 2)
        {
            mode = 3;
            fanCentre = stacks[(size_t) i].position;
            fanRoutes = stacks[(size_t) i].routes;
            fanPick = -1;
            announceFan();
            lastMovingBounds = movingBounds();
            repaint();
            return;
        }
        mode = 2;
        dragRoute = hit.route;
        dragSource = hit.source;
        editor.setCableVeil (dragSource);
        editor.showStatusMessage (editor.routeStatusText (dragRoute));
    }
    // Records where the gesture starts, so that the first repaintMoving can wipe it.
    lastMovingBounds = movingBounds();
    repaint();
}

void CableLayer::mouseDrag (const juce::MouseEvent& e)
{
    const float s = editor.getScale();
    dragPoint = e.position;
    // Read before the fan's choice changes below, because the comparison at the end needs the old
    // value.
    const int emphasisBefore = emphasisedRoute();

    // Within the click slop the card stays open, so that a click can still close a pinned card
    // through clickStack.
    if (card.isVisible() && (mode == 1 || mode == 2) && dragPoint.getDistanceFrom (downPoint) >= kClickSlop * s)
        closeSocketCard();

    if (mode == 3 && ! fanRoutes.empty())
    {
        const auto positions = model().fanPositions (fanCentre, (int) fanRoutes.size());
        size_t b = 0;
        // The comparison is strict, so of two plugs at the same distance the earlier one is kept.
        for (size_t i = 1; i < positions.size(); ++i)
            if (positions[i].getDistanceFrom (dragPoint) < positions[b].getDistanceFrom (dragPoint))
                b = i;
        if (positions[b].getDistanceFrom (dragPoint) <= kArmReach * s)
        {
            const int r = fanRoutes[b];
            // The clock starts when another plug becomes the nearest within reach. Small moves
            // around the same plug keep armStart, so the hold goes on counting.
            if (r != armedRoute)
            {
                armedRoute = r;
                armStart = cableClockNow();
                armTimer.startTimerHz (kArmHz);
            }
            fanPick = r;
            // The hold can run out during a move or while the pointer rests, so both this place
            // and checkArm test it. The lift empties fanRoutes, so nothing after it may use b.
            if (cableClockNow() - armStart >= kArmMs)
                liftFannedPlug (r);
        }
        else
        {
            // Out of reach the hold is given up and must start again. The nearest plug is still
            // highlighted, unless the pointer is so close to the centre that no direction is
            // clear.
            armedRoute = -1;
            armTimer.stopTimer();
            fanPick = dragPoint.getDistanceFrom (fanCentre) > kFanDeadZone * s ? fanRoutes[b] : -1;
        }
    }

    // A change of the emphasised cable changes the still part too.
    if (emphasisedRoute() != emphasisBefore)
        repaint();
    else
        repaintMoving();
}

void CableLayer::mouseUp (const juce::MouseEvent& e)
{
    dragPoint = e.position;
    const float moved = dragPoint.getDistanceFrom (downPoint);

    // Letting go of a fan moves no cable. A touch opens the stack's card instead, as it has no
    // hovering to do so.
    if (mode == 3)
    {
        armedRoute = -1;
        armTimer.stopTimer();
        mode = 0;
        fanRoutes.clear();
        fanPick = -1;
        // mode is already 0 here, so the stack is looked up in its resting state.
        if (touchPress)
            clickStack (dragPoint);
        repaint();
    }
    else if ((mode == 1 || mode == 2) && moved < kClickSlop * editor.getScale())
    {
        editor.hideCableVeil();
        // Kept because the fields are reset before the click is handled. The slop is in design
        // pixels: at scale 1.5 a press that moves less than 6 pixels is a click.
        const int wasMode = mode, route = dragRoute;
        mode = 0;
        dragRoute = -1;
        // A touch or a click on a jack toggles the stack's card. A mouse click on a plug picks its
        // cable, or unpicks it if it was the picked one.
        if (touchPress || wasMode == 1)
            clickStack (dragPoint);
        else
            pickCable (route == pickedRoute ? -1 : route);
        repaint();
    }
    else if (mode == 1 || mode == 2)
    {
        // dropCable reads mode, dragRoute and dragSource, so they are reset after it.
        dropCable (dragPoint);
        editor.hideCableVeil();
        mode = 0;
        dragRoute = -1;
        repaint();
        editor.routePanel.repaint();
    }
    else
    {
        mode = 0;
        dragRoute = -1;
        repaint();
        editor.routePanel.repaint();
    }
}

void CableLayer::mouseMove (const juce::MouseEvent& e)
{
    const float s = editor.getScale();
    const auto hit = hitAt (e.position);
    setMouseCursor (hit.kind == CableHit::jack || hit.kind == CableHit::plugStack ? qk::draggingHandCursor()
                                                                                     : juce::MouseCursor::NormalCursor);

    const auto stacks = plugStacks (buildCables());
    const int at = stackAt (stacks, e.position, kStackSlack * s);
    int hovered = -1;
    // Over a stack of several plugs no single cable is meant, so none is highlighted.
    if (hit.kind == CableHit::plugStack)
        hovered = at >= 0 && stacks[(size_t) at].routes.size() >= 2 ? -1 : hit.route;
    hoverRoute (hovered);

    if (e.source.isTouch() || mode != 0)
        return;

    if (at >= 0)
    {
        const auto& stack = stacks[(size_t) at];
        // Coming back to the stack whose card is open stops a pending hide instead of building the
        // card again.
        if (! card.isVisible() || card.anchor != stack.position)
            showSocketCard (stack, false);
        else
            card.stopTimer();
    }
    else if (card.isVisible() && ! card.pinned && e.position.getDistanceFrom (card.anchor) > kCardStay * s)
    {
        card.scheduleHide();
    }
}

void CableLayer::mouseExit (const juce::MouseEvent& e)
{
    if (mode != 0)
        return;
    const auto p = e.getEventRelativeTo (this).position;
    // Moving onto the card leaves the layer too. Returning here keeps the card open and the
    // highlight as it is.
    if (card.isVisible() && card.getBounds().toFloat().contains (p))
        return;
    if (hoveredRoute >= 0)
    {
        hoveredRoute = -1;
        repaint();
        editor.routePanel.repaint();
    }
    // A hide already under way is not started again, so its delay doesn't grow.
    if (card.isVisible() && ! card.pinned && ! e.source.isTouch() && ! card.isTimerRunning())
        card.startTimer (kCardHideMs);
}

//==============================================================================
// Gestures and their results.

void CableLayer::checkArm()
{
    // The timer stops itself if the fan has closed or nothing is armed any longer.
    if (mode != 3 || armedRoute < 0)
    {
        armTimer.stopTimer();
        return;
    }
    if (cableClockNow() - armStart >= kArmMs)
        liftFannedPlug (armedRoute);
    // The pointer may be at rest, so the timer has to repaint for the hold ring to grow.
    repaintMoving();
}

// Turns the fan into the drag of one of its plugs within the same press. dragPoint still holds the
// last pointer position, so the plug appears there without waiting for a move.
void CableLayer::liftFannedPlug (int route)
{
    armedRoute = -1;
    armTimer.stopTimer();
    mode = 2;
    dragRoute = route;
    // Reading the source from the route sets what the veil, the snapping and the later drop go by.
    dragSource = processor.getRoute (route).source;
    fanPick = -1;
    fanRoutes.clear();
    editor.setCableVeil (dragSource);
    editor.showStatusMessage (editor.routeStatusText (route));
    lastMovingBounds = movingBounds();
    repaint();
}

void CableLayer::announceFan()
{
    juce::StringArray items;
    for (int r : fanRoutes)
        items.add ("plug " + juce::String (r + 1) + ", cable from " + processor.getSourceName (processor.getRoute (r).source));
    editor.announce ("Cables fanned out: " + items.joinIntoString ("; ") + ". Drag one to another input.", Priority::low);
}

// Carries out the drop at p. dropDestination gives 0 where no socket takes the cable: a new cable
// then comes to nothing, while a moved one is removed.
void CableLayer::dropCable (juce::Point<float> p)
{
    const int c = model().dropDestination (p, dragSource, [this] (int source, int destination) { return reaches (source, destination); });
    auto tell = [this] (const juce::String& text)
    {
        editor.showStatusMessage (text);
        editor.announce (text, Priority::medium);
    };

    if (mode == 1)
    {
        if (c == 0)
            return;
        // A source that already reaches c gets that route back, its depth unchanged.
        const int route = processor.addRoute (dragSource, c, 0.5f);
        // A negative result means no route was free, and nothing was added.
        tell (route < 0 ? juce::String ("ALL 16 CABLES USED") : editor.routeStatusText (route));
        return;
    }

    if (c == 0)
    {
        processor.clearRoute (dragRoute);
        tell ("CABLE REMOVED");
        return;
    }
    // Keeps a source from having two cables to one destination. If routes 2 and 5 share a source
    // and 5 already goes to c, dropping 2 on c clears 2 and leaves 5. A cable dropped back on its
    // own socket is simply set there again.
    const int existing = processor.findRoute (dragSource, c);
    if (existing < 0 || existing == dragRoute)
        processor.setRouteDestination (dragRoute, c);
    else
        // The moved cable merges into the one that already links its source there.
        processor.clearRoute (dragRoute);
    // Looked up again, because after a merge the remaining route is not the one that was dragged.
    tell (editor.routeStatusText (processor.findRoute (dragSource, c)));
}

// Ends any gesture without touching the processor, so a moved cable is drawn back in its old
// socket. The veil is up in modes 1 and 2 alone, so it is taken down just for those.
void CableLayer::cancelDrag()
{
    if (mode == 1 || mode == 2)
        editor.hideCableVeil();
    armedRoute = -1;
    armTimer.stopTimer();
    mode = 0;
    dragRoute = -1;
    fanRoutes.clear();
    fanPick = -1;
    closeSocketCard();
    repaint();
}

// Makes a cable the picked one, or clears the choice with -1. Both the layer and the list repaint,
// since both may show the emphasis.
void CableLayer::pickCable (int route)
{
    pickedRoute = route;
    if (route >= 0)
    {
        editor.showStatusMessage (editor.routeStatusText (route));
        if (editor.routePanel.isOpen)
            editor.routePanel.scrollToRoute (route);
    }
    repaint();
    editor.routePanel.repaint();
}

void CableLayer::hoverRoute (int route)
{
    // mouseMove calls this at each step, so an unchanged cable must not cost two repaints.
    if (route == hoveredRoute)
        return;
    hoveredRoute = route;
    if (route >= 0)
        editor.showStatusMessage (editor.routeStatusText (route));
    repaint();
    editor.routePanel.repaint();
}

void CableLayer::showSocketCard (const PlugStack& stack, bool pinned)
{
    // A screen reader reaches a component only through accessible parents: the layer is
    // one while a pinned card is on it, and otherwise stays out of the way.
    setAccessible (pinned);
    card.showFor (stack.position, stack.routes, stack.atJack, stack.key, pinned);
}

void CableLayer::closeSocketCard()
{
    if (! card.isVisible())
        return;
    // The card's own state is reset before it is hidden, so the next one doesn't start out pinned
    // or with a lit row.
    card.pinned = false;
    card.hoveredRow = -1;
    card.stopTimer();
    card.setVisible (false);
    setAccessible (false);
    // A highlight can outlast the pointer's leaving, because mouseExit keeps it while the pointer
    // is on the card. It has to go with the card.
    if (hoveredRoute >= 0)
    {
        hoveredRoute = -1;
        repaint();
        editor.routePanel.repaint();
    }
}

// Toggles the pinned card of the stack at p. A card that is merely hovered becomes pinned, one at
// another stack is replaced, and a point away from any stack does nothing.
void CableLayer::clickStack (juce::Point<float> p)
{
    const auto stacks = plugStacks (buildCables());
    const int i = stackAt (stacks, p, kStackSlack * editor.getScale());
    if (i < 0)
        return;
    const auto& stack = stacks[(size_t) i];
    if (card.isVisible() && card.pinned && card.anchor == stack.position)
        closeSocketCard();
    else
        showSocketCard (stack, true);
}

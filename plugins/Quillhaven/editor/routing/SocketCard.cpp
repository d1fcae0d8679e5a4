/*
 * Draws and runs a card that lists the cables meeting at one plug, with a depth bar and a remove
 * key in each row. CableLayer supplies the anchor and the route numbers through showFor, which
 * rebuilds the row controls when the routes differ, places the card and lays the rows out. The
 * controls paint nothing but a focus glow: paint draws the picture beneath them from the same rect
 * functions, so both must change together. Depth, source and destination are read from the
 * processor at each paint. An unpinned card goes away by a timer that pointer movement over it
 * stops.
 */
#include "SocketCard.h"

#include "CableLayer.h"
#include "CableModel.h"
#include "editor/FacePalette.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/controls/ControlParameterIndex.h"
#include "editor/controls/FocusGlow.h"

namespace
{
    // Design pixels of the card.
    constexpr float kWidth = 256.0f;
    constexpr float kRowHeight = 22.0f;
    // Rows start 28 down and the card is 22 per row plus 36 high, so 8 stay free below the last
    // row: three rows make a card of 102, with rows from 28 to 94.
    constexpr float kFirstRowTop = 28.0f;
    constexpr float kHeaderHeight = 36.0f;
    constexpr float kMargin = 4.0f;
    constexpr float kOffset = 14.0f;
    // The anchor's plug with its halo, which the card must not cover.
    constexpr float kAnchorBox = 23.2f;
    // The pointer this close to the anchor keeps the card up.
    constexpr float kStayNear = 12.6f;

    const juce::Colour& kFace = FacePalette::cardFace;
    const juce::Colour& kRim = FacePalette::cardRim;
    const juce::Colour kMuted { 0xff9a8e7a };
    const juce::Colour& kText = FacePalette::cream;
    const juce::Colour kRowLit { 0xff3a3229 };
    const juce::Colour kRemoveHot { 0xff6a3a2a };
    const juce::Colour kRemoveText { 0xffbfb39c };
    const juce::Colour kRemoveTextHot { 0xffffd9c8 };

    // Takes a row index and the scale and returns scaled pixels from the card's top edge; callers
    // must not scale the result again.
    float top (int i, float s) { return (kFirstRowTop + kRowHeight * (float) i) * s; }
    float mid (int i, float s) { return top (i, s) + kRowHeight * 0.5f * s; }

    // Rounds position and size separately, so controls of equal size stay equal in every row
    // wherever their fractional tops fall.
    juce::Rectangle<int> rounded (juce::Rectangle<float> r)
    {
        return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
                 juce::roundToInt (r.getHeight()) };
    }
}

namespace socketcard
{
    // Tries the right, left, lower and upper side of the anchor in that order and takes the first
    // place that, once pushed inside the layer, leaves the plug uncovered. With scale 1, two rows,
    // a layer 1000 wide and the anchor at x 900, the right side is pushed back from 914 to 740 and
    // covers the plug, so the left side at 630 is taken.
    juce::Rectangle<float> placeCard (juce::Point<float> a, int n, float s, juce::Rectangle<float> layer)
    {
        const float w = kWidth * s, h = (kRowHeight * (float) n + kHeaderHeight) * s;
        const float m = kMargin * s;
        const juce::Rectangle<float> area { layer.getX() + m, layer.getY() + m, juce::jmax (0.0f, layer.getWidth() - 2.0f * m),
                                            juce::jmax (0.0f, layer.getHeight() - 2.0f * m) };
        // The box reaches 11.6 from the anchor and the cards start 14 away, so a candidate can
        // touch it only after being pushed inward.
        const auto box = juce::Rectangle<float> (kAnchorBox * s, kAnchorBox * s).withCentre (a);
        const float o = kOffset * s;
        const juce::Point<float> candidates[] = {
            { a.x + o, a.y - h / 2.0f }, { a.x - o - w, a.y - h / 2.0f }, { a.x - w / 2.0f, a.y + o }, { a.x - w / 2.0f, a.y - o - h },
        };

        std::optional<juce::Rectangle<float>> first;
        for (auto c : candidates)
        {
            // Pushed inside the area; the left and top edges win when it does not fit.
            const float x = juce::jmax (area.getX(), juce::jmin (c.x, area.getRight() - w));
            const float y = juce::jmax (area.getY(), juce::jmin (c.y, area.getBottom() - h));
            const juce::Rectangle<float> r { x, y, w, h };
            if (! first.has_value())
                first = r;
            if (! r.intersects (box))
                return r;
        }
        // When every side covers the plug, the pushed right-hand place is used. The value is set
        // by then, as the first pass of the loop fills it.
        return *first;
    }

    juce::Rectangle<float> rowRect (int i, float w, float s) { return { 8.0f * s, top (i, s), w - 16.0f * s, kRowHeight * s }; }

    // The parts of a row are chained from the right edge: each rect is measured from the one to
    // its right, so widening one shifts those to its left. At width 256 and scale 1 the remove key
    // spans 232 to 248, the depth text 194 to 230, the bar 148 to 192 and the open key 8 to 144.
    juce::Rectangle<float> removeRect (int i, float w, float s)
    {
        return { w - 24.0f * s, mid (i, s) - 8.0f * s, 16.0f * s, 16.0f * s };
    }

    juce::Rectangle<float> depthTextRect (int i, float w, float s)
    {
        return { removeRect (i, w, s).getX() - 2.0f * s - 36.0f * s, mid (i, s) - 4.0f * s, 36.0f * s, 8.0f * s };
    }

    juce::Rectangle<float> barRect (int i, float w, float s)
    {
        return { depthTextRect (i, w, s).getX() - 2.0f * s - 44.0f * s, mid (i, s) - 6.0f * s, 44.0f * s, 12.0f * s };
    }

    juce::Rectangle<float> openRect (int i, float w, float s)
    {
        return { 8.0f * s, top (i, s), barRect (i, w, s).getX() - 4.0f * s - 8.0f * s, kRowHeight * s };
    }
}

//==============================================================================
SocketCard::RowControls::Part::Part() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A click leaves the keyboard focus where it was; the keys are still reached by keyboard,
    // since rebuildControls makes them want the focus.
    setMouseClickGrabsKeyboardFocus (false);
}

void SocketCard::RowControls::Part::paintButton (juce::Graphics& g, bool, bool)
{
    if (hasKeyboardFocus (false))
        drawFocusGlow (g, getLocalBounds().toFloat(), 2.0f);
}

// Replaces the slider's own drawing, because the card paints the track, fill and live marker
// underneath; only the focus glow is added here.
void SocketCard::RowControls::Bar::paint (juce::Graphics& g)
{
    if (hasKeyboardFocus (false))
        drawFocusGlow (g, getLocalBounds().toFloat(), 2.0f);
}

//==============================================================================
SocketCard::SocketCard (MoonforgeEditor& e, MoonforgeProcessor& p, CableLayer& l) : editor (e), processor (p), layer (l)
{
    setTitle ("Socket card");
}

SocketCard::~SocketCard()
{
    juce::Timer::stopTimer();
    // The controls go while the card is still whole, since they hold it as their mouse listener
    // and their click handlers capture it.
    rows.clear();
}

// Names the far end of the cable, as the near end is already in the heading: destinations on a
// jack's card, sources otherwise.
juce::String SocketCard::rowName (int route) const
{
    const auto r = processor.getRoute (route);
    return atJack ? processor.getDestinationName (r.destination) : processor.getSourceName (r.source);
}

juce::String SocketCard::headName() const
{
    return atJack ? processor.getSourceName (key) + " out" : processor.getDestinationName (key);
}

void SocketCard::showFor (juce::Point<float> a, std::vector<int> newRoutes, bool jack, int newKey, bool pin)
{
    anchor = a;
    // Both comparisons need the old state, so they come before routes is moved into and pinned is
    // overwritten.
    const bool same = newRoutes == routes;
    const bool newlyPinned = pin && ! pinned;
    routes = std::move (newRoutes);
    atJack = jack;
    key = newKey;
    pinned = pin;

    // A card shown by hovering stays hidden from assistive technology; only a pinned one is
    // announced, with its cables spelled out in the description.
    setAccessible (pinned);
    if (pinned)
    {
        setTitle ("Socket card");
        setDescription (describe());
    }
    // The list may have become shorter; with no routes the range shrinks to -1 alone, which means
    // no row.
    hoveredRow = juce::jlimit (-1, (int) routes.size() - 1, hoveredRow);

    juce::Timer::stopTimer();
    // Keeping the controls when the routes are unchanged lets the focus, or a drag on a depth bar,
    // survive repeated calls.
    if (! same || rows.size() != routes.size())
        rebuildControls();

    placeCard();
    setVisible (true);
    toFront (false);
    repaint();

    // Focus moves only on the change to pinned, so later updates do not pull it back to the first
    // row. It comes after setVisible because a hidden component cannot take it.
    if (newlyPinned && ! rows.empty())
        rows.front()->open.grabKeyboardFocus();
}

void SocketCard::scheduleHide()
{
    // A running timer is left alone, so repeated calls cannot keep putting off the hide.
    if (isVisible() && ! pinned && ! isTimerRunning())
        startTimer (socketcard::kHideMs);
}

void SocketCard::placeCard()
{
    const auto r = socketcard::placeCard (anchor, (int) routes.size(), editor.getScale(), layer.getLocalBounds().toFloat());
    setBounds (r.getSmallestIntegerContainer());
    layoutRows();
}

void SocketCard::rebuildControls()
{
    rows.clear();
    int order = 1;
    for (int r : routes)
    {
        auto row = std::make_unique<RowControls>();
        const auto n = juce::String (r + 1);
        const auto name = rowName (r);

        row->open.setTitle ("Cable " + n + ": " + name);
        row->open.setDescription ("Opens the patch bay on cable " + n + ".");
        row->open.setHelpText ("Opens the patch bay at this cable and picks it, as clicking its row in the route list does.");
        // The handlers capture the route number, counted from 0, and not the row index; the texts
        // show it plus one.
        row->open.onClick = [this, r] { openRowInPatchBay (r); };

        row->remove.setTitle ("Cable " + n + ": remove");
        row->remove.setDescription ("Takes cable " + n + " out.");
        row->remove.setHelpText ("Takes this cable out, as the X on its row in the patch bay does, or dragging its plug off the face.");
        row->remove.onClick = [this, r] { takeCableOut (r); };

        auto& bar = row->depth;
        bar.setSliderStyle (juce::Slider::LinearHorizontal);
        bar.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // With the wheel off, scrolling over the card cannot change a depth by accident.
        bar.setScrollWheelEnabled (false);
        bar.setTitle ("Cable " + n + " depth");
        bar.setDescription ("How far cable " + n + " moves its knob, as a share of the knob's travel, either way.");
        bar.setHelpText ("Depth of this cable, minus 100 to plus 100 percent of the knob's travel: the same as in the patch bay. "
                         "Double-click for 0.");
        // The modifier lets a single Alt-click reset the bar as a double-click does.
        bar.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        bar.setWantsKeyboardFocus (true);
        const auto depthId = getRouteDepthParameterId (r);
        setControlParameterIndex (bar, processor.parameters.getParameter (depthId));
        if (processor.parameters.getParameter (depthId) != nullptr)
            row->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, depthId, bar);

        row->open.setWantsKeyboardFocus (true);
        row->remove.setWantsKeyboardFocus (true);
        // Tab goes through a row before the next: open, depth, remove are 1, 2, 3 in the first row
        // and 4, 5, 6 in the second.
        row->open.setExplicitFocusOrder (order);
        bar.setExplicitFocusOrder (order + 1);
        row->remove.setExplicitFocusOrder (order + 2);
        order += 3;

        for (juce::Component* c : { (juce::Component*) &row->open, (juce::Component*) &row->depth, (juce::Component*) &row->remove })
        {
            addAndMakeVisible (c);
            // The controls cover much of the card, so their mouse events are passed to it as well;
            // without this the row highlight and the hide timer would stop following the pointer
            // over them.
            c->addMouseListener (this, false);
        }
        rows.push_back (std::move (row));
    }
    layoutRows();
}

void SocketCard::layoutRows()
{
    const float s = editor.getScale(), w = (float) getWidth();
    // Stops at the shorter list, so a resize cannot index past either one.
    for (size_t i = 0; i < rows.size() && i < routes.size(); ++i)
    {
        rows[i]->open.setBounds (rounded (socketcard::openRect ((int) i, w, s)));
        rows[i]->depth.setBounds (rounded (socketcard::barRect ((int) i, w, s)));
        rows[i]->remove.setBounds (rounded (socketcard::removeRect ((int) i, w, s)));
    }
}

void SocketCard::resized()
{
    layoutRows();
}

// Lower bounds count and upper ones do not, so a point on a shared edge belongs to one row: at
// scale 1, y 50 is the second row. The header and side margins give -1.
int SocketCard::rowAt (juce::Point<float> p) const
{
    const float s = editor.getScale(), w = (float) getWidth();
    for (int i = 0; i < (int) routes.size(); ++i)
        if (p.x >= 8.0f * s && p.x < w - 8.0f * s && p.y >= top (i, s) && p.y < top (i, s) + kRowHeight * s)
            return i;
    return -1;
}

juce::String SocketCard::describe() const
{
    juce::StringArray items;
    for (int r : routes)
    {
        const auto route = processor.getRoute (r);
        items.add ("cable " + juce::String (r + 1)
                   + (atJack ? " to " + processor.getDestinationName (route.destination)
                             : " from " + processor.getSourceName (route.source))
                   + ", " + cabletext::signedPercent (route.depth));
    }
    return headName() + ": " + juce::String ((int) routes.size()) + (routes.size() == 1 ? " cable: " : " cables: ")
         + items.joinIntoString ("; ");
}

void SocketCard::paint (juce::Graphics& g)
{
    const float s = editor.getScale();
    const float drawScale = editor.kit.drawScale (g);
    const auto bounds = getLocalBounds().toFloat();
    const float W = bounds.getWidth();

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (bounds, 8.0f * s);
    const auto inner = juce::Rectangle<float> (2.0f * s, 2.0f * s, juce::jmax (0.0f, W - 4.0f * s),
                                               juce::jmax (0.0f, bounds.getHeight() - 4.0f * s));
    g.setColour (kFace);
    g.fillRoundedRectangle (inner, 7.0f * s);
    g.setColour (kRim);
    g.drawRoundedRectangle (inner, 7.0f * s, 1.6f * s);

    const int n = (int) routes.size();
    qk::drawGlyphText (g, editor.kit, juce::String (n) + (n == 1 ? " CABLE" : " CABLES"), { 10.0f * s, 13.0f * s, W - 20.0f * s, 10.0f * s },
                       juce::Justification::centredRight, drawScale, kMuted);
    // The heading gives up 62 on the right for the cable count drawn on the same line.
    qk::drawGlyphText (g, editor.kit, cabletext::toSocketCardText (headName()),
                       { 10.0f * s, 13.0f * s, W - 20.0f * s - 62.0f * s, 10.0f * s }, juce::Justification::centredLeft, drawScale,
                       kText);

    const auto records = layer.buildCables();
    const int emphasised = layer.emphasisedRoute();
    const auto pointer = getMouseXYRelative().toFloat();
    const bool pointerOver = isMouseOver (true);
    for (int i = 0; i < n; ++i)
    {
        const int r = routes[(size_t) i];
        const auto route = processor.getRoute (r);
        // The records are indexed by route number, not by row, and the clamp keeps the index
        // inside the array. An inactive record's colour is not used; it is derived from the source
        // instead.
        const auto& record = records[(size_t) juce::jlimit (0, kNumRoutes - 1, r)];
        const auto colour = record.active ? record.colour : cableColour (route.source);

        // Lights the row under the pointer and also the row of the route emphasised in the cable
        // layer, so the two views agree.
        if (i == hoveredRow || r == emphasised)
        {
            const auto row = socketcard::rowRect (i, W, s);
            g.setColour (kRowLit);
            g.fillRoundedRectangle (row, 4.0f * s);
            g.setColour (colour);
            g.drawRoundedRectangle (row.reduced (0.6f * s), 4.0f * s, 1.2f * s);
        }

        layer.drawPlug (g, { 20.0f * s, mid (i, s) }, cablemodel::kPlugRadius * s, colour, r + 1, false, drawScale, s);

        const auto bar = socketcard::barRect (i, W, s);
        const juce::Rectangle<float> track { bar.getX(), bar.getY() + 2.5f * s, 44.0f * s, 7.0f * s };
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (track, 2.0f * s);
        g.setColour (colour.withAlpha (0.45f));
        g.drawRoundedRectangle (track, 2.0f * s, 0.8f * s);

        const float innerX = bar.getX() + 1.5f * s, innerTop = bar.getY() + 4.0f * s, iw = 41.0f * s;
        const float cx = innerX + iw / 2.0f;
        // The bar fills from the centre, half the inner width standing for full depth. At width
        // 256 and scale 1 the centre is 170, and a depth of -0.5 fills back 10.25 to 159.75.
        const float end = cx + juce::jlimit (-1.0f, 1.0f, route.depth) * 0.5f * iw;
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (juce::jmin (cx, end), innerTop, std::abs (end - cx) + 0.5f * s, 4.0f * s));
        g.setColour (kMuted);
        g.fillRect (juce::Rectangle<float> (cx - 0.5f * s, bar.getY() + 1.5f * s, s, 9.0f * s));

        // The source's live value as the route moves its knob now.
        const float live = route.source >= 1 && route.source < kNumRouteSources ? (float) processor.engine.liveSources[route.source] : 0.0f;
        // A source number outside the live range counts as 0 and leaves the marker at the centre.
        // A live value of 0.5 at depth -0.5 gives -0.25, a quarter of the way to the left end.
        const float moved = juce::jlimit (-1.0f, 1.0f, live * route.depth);
        g.setColour (juce::Colours::white);
        g.fillRect (juce::Rectangle<float> (cx + moved * 0.5f * iw - 0.8f * s, bar.getY() + 2.5f * s, 1.6f * s, 7.0f * s));

        qk::drawGlyphText (g, editor.kit, cabletext::signedPercent (route.depth), socketcard::depthTextRect (i, W, s),
                           juce::Justification::centredRight, drawScale, kText);
        const auto open = socketcard::openRect (i, W, s);
        qk::drawGlyphText (g, editor.kit, cabletext::toSocketCardText (rowName (r)),
                           { 34.0f * s, mid (i, s) - 4.0f * s, open.getRight() - 34.0f * s, 8.0f * s },
                           juce::Justification::centredLeft, drawScale, colour.brighter (0.35f));

        const auto remove = socketcard::removeRect (i, W, s);
        // The pointer's position is reported even when it is elsewhere or over something in front,
        // hence the extra pointerOver test.
        const bool hot = pointerOver && remove.expanded (s).contains (pointer);
        g.setColour (hot ? kRemoveHot : kRowLit);
        g.fillRoundedRectangle (remove, 3.0f * s);
        qk::drawGlyphText (g, editor.kit, "X", remove, juce::Justification::centred, drawScale, hot ? kRemoveTextHot : kRemoveText);
    }
}

void SocketCard::mouseMove (const juce::MouseEvent& e)
{
    juce::Timer::stopTimer();
    // The event may come from a row control, in that control's coordinates, so it is converted
    // before the row is looked up.
    const int row = rowAt (e.getEventRelativeTo (this).position);
    if (row != hoveredRow)
    {
        hoveredRow = row;
        layer.hoverRoute (row >= 0 && row < (int) routes.size() ? routes[(size_t) row] : -1);
    }
    repaint();
}

void SocketCard::mouseEnter (const juce::MouseEvent&)
{
    // Passing from the card onto one of its controls sends an exit, which starts the timer, and
    // then an enter, which stops it here.
    juce::Timer::stopTimer();
}

void SocketCard::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the controls arrive here too and are left to them; otherwise setting a depth
    // would also pick the cable. What remains is the rest of the row, such as the percentage,
    // where a press picks the cable and a second one unpicks it.
    if (e.eventComponent != this)
        return;
    const int row = rowAt (e.position);
    if (row >= 0 && row < (int) routes.size())
    {
        const int r = routes[(size_t) row];
        layer.pickCable (layer.pickedRoute == r ? -1 : r);
    }
    repaint();
}

void SocketCard::mouseExit (const juce::MouseEvent& e)
{
    // The end of a touch does not start the timer, so a card opened by tapping is not hidden by
    // lifting the finger.
    if (! e.source.isTouch() && isVisible() && ! pinned && ! isTimerRunning())
        startTimer (socketcard::kHideMs);
    // The pointer has only moved between the card and its controls, so the highlight stays.
    if (isMouseOver (true))
        return;
    hoveredRow = -1;
    if (layer.hoveredRoute >= 0)
    {
        layer.hoveredRoute = -1;
        layer.repaint();
        editor.routePanel.repaint();
    }
    repaint();
}

void SocketCard::timerCallback()
{
    // Makes the timer fire once; it runs again only if restarted, as below while a button is held.
    juce::Timer::stopTimer();
    if (pinned || ! isVisible() || isMouseOver (true))
        return;
    // A held button (a drag from the card, a depth being set) keeps it up.
    if (juce::Desktop::getInstance().getMainMouseSource().isDragging())
    {
        startTimer (socketcard::kHideMs);
        return;
    }
    // The anchor is in the cable layer's coordinates, so the pointer is measured there and not in
    // the card's.
    const auto pointer = layer.getMouseXYRelative().toFloat();
    if (pointer.getDistanceFrom (anchor) > kStayNear * editor.getScale())
        layer.closeSocketCard();
}

void SocketCard::openRowInPatchBay (int route)
{
    if (! editor.routingView)
        editor.setRoutingView (true);
    layer.pickCable (route);
    repaint();
}

// Clears the route at once, drops the pick if it was this cable and drops any hover, since the
// rows are about to move up. The card itself is updated later.
void SocketCard::takeCableOut (int route)
{
    processor.clearRoute (route);
    if (route == layer.pickedRoute)
    {
        layer.pickedRoute = -1;
        layer.repaint();
        editor.routePanel.repaint();
    }
    if (layer.hoveredRoute >= 0)
    {
        layer.hoveredRoute = -1;
        layer.repaint();
        editor.routePanel.repaint();
    }
    editor.routePanel.refreshRows (true);

    // The card's own rows go with the stack; it is looked up again once this click is over.
    juce::MessageManager::callAsync ([card = juce::WeakReference<SocketCard> (this)]
    {
        if (card == nullptr || ! card->isVisible())
            return;
        auto& owner = card->layer;
        const auto stacks = CableLayer::plugStacks (owner.buildCables());
        // The stack is found again by position because its routes have changed: if no plug is left
        // at the anchor the card closes, otherwise it is shown with the remaining cables and stays
        // pinned if it was.
        const int i = CableLayer::stackAt (stacks, card->anchor, 0.5f);
        if (i < 0)
            owner.closeSocketCard();
        else
            owner.showSocketCard (stacks[(size_t) i], card->pinned);
        owner.repaint();
    });
}

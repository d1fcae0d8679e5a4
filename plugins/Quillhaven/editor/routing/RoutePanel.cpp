/*
 * Shows the routes as a scrolling list and lets mouse and keyboard edit them. The processor holds
 * the routes: the keys change them there, then refreshRows copies sources and destinations back
 * into the row controls, while each depth slider is tied to its parameter by an attachment. Layout
 * measures how many lines each destination needs, and scrolling, hit testing and painting all
 * build on those counts and on firstRow. Focus entering a row sets keyboardRoute, which tells the
 * soft keys below the list which route to act on. The picked cable is held by the editor's cable
 * layer, so list and face share it, and the Look and ValueLabel classes paint the child controls
 * in LCD style.
 */
#include "RoutePanel.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "StatusText.h"
#include "editor/FaceGeometry.h"
#include "editor/FacePalette.h"
#include "editor/PluginEditor.h"
#include "editor/controls/ControlParameterIndex.h"
#include "editor/controls/FocusGlow.h"
#include "editor/lcd/LcdPainters.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"
#include "editor/routing/CableLayer.h"
#include "editor/routing/CableModel.h"

namespace
{
    // Design pixels of the panel.
    constexpr float kRowsTop = 70.0f;
    // The rows' area between the count line and the soft keys.
    constexpr float kRowsHeight = 679.81f;
    // Rows are laid from these heights, so the area holds eleven one-line rows (638 of 679.81) or
    // eight two-line rows (608).
    constexpr float kOneLineRow = 58.0f;
    // Must stay kOneLineRow plus kSecondLine, 58 + 18, because layoutRows moves the depth controls
    // down by kSecondLine inside this height.
    constexpr float kTwoLineRow = 76.0f;
    // A second destination line pushes the depth bar and Clear key down this far.
    constexpr float kSecondLine = 18.0f;
    // A shown row's place; hidden rows go far outside the panel.
    constexpr float kHiddenTop = -4000.0f;
    // More than the tallest row, so parked rows do not overlap. The last one parks at 15 * 80 -
    // 4000 = -2800, still far above the panel.
    constexpr float kHiddenRowPitch = 80.0f;
    // Must match the width layoutRows gives the destination label: measureRows wraps with this
    // value and drawLabel wraps again with the label's real width.
    constexpr float kDestinationWidth = 170.0f;
    // 110 design pixels of drag upwards add a full depth of 1.
    constexpr float kDepthDragPixels = 110.0f;
    // Design pixels added on both sides of the 4 pixel meter, which makes a strip 12 wide to grab.
    constexpr float kMeterGrab = 4.0f;
    // A route started from None reaches its first knob at a quarter depth.
    constexpr float kNewRouteDepth = 0.25f;
    // Counts None, source 0, as one of the steps, so stepping round the sources passes through the
    // empty state.
    constexpr int kSourceCount = kNumRouteSources;
    // The top key's width in dot cells; resized adds 16 design pixels to it.
    constexpr int kHeaderKeyCells = 38;

    const juce::Colour& kRule = LcdPalette::rule;
    const juce::Colour& kTag = LcdPalette::label;
    const juce::Colour& kMuted = LcdPalette::muted;
    const juce::Colour& kText = LcdPalette::text;
    const juce::Colour kUnlitSegment (0xff28463c);
    const juce::Colour kKeyColour (0xff3a332a);
    const juce::Colour& kKeyText = FacePalette::cream;

    // Measuring and drawing both go through this, so they wrap the same text.
    juce::String withoutArrows (const juce::String& text) { return text.replace (" > ", " "); }

    juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }

    // The dot size in design pixels: two design pixels are scaled up, snapped, then divided back
    // by s. Wrapping needs it in this unit because its widths are in design pixels too.
    float dotCell (float s) { return snapToPixels (2.0f * s) / s; }

    void setTexts (juce::Component& c, const juce::String& title, const juce::String& description, const juce::String& help)
    {
        c.setTitle (title);
        c.setDescription (description);
        c.setHelpText (help);
    }
}

//==============================================================================
RoutePanel::RoutePanel (MoonforgeEditor& e, MoonforgeProcessor& p) : editor (e), processor (p)
{
    // Stays hidden until openList gives it bounds and shows it.
    setVisible (false);
    setTitle ("Route list");
    setDescription ("The patch bay as a list: sixteen routes, each with a source, a destination, a depth, and a Clear button.");
    setWantsKeyboardFocus (false);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    // Has to exist before the rows are set up, since setUpRow hands this pointer to every control.
    look = std::make_unique<Look> (*this);

    for (int i = 0; i < kNumRoutes; ++i)
        setUpRow (i);

    closeKey.setColour (juce::TextButton::buttonColourId, kKeyColour);
    closeKey.setColour (juce::TextButton::textColourOffId, kKeyText);
    setTexts (closeKey, "Close route list", "Leaves the routing view and closes the route list.",
              "Leaves the routing view and closes the route list. Escape does the same.");
    closeKey.onClick = [this] { editor.setRoutingView (false); };
    addAndMakeVisible (closeKey);

    setTexts (headerCloseKey, "Close route list, top key", "Leaves the routing view and closes the route list.",
              "The lit key at the top right: leaves the routing view and closes the route list. Escape does the same.");
    headerCloseKey.setMouseClickGrabsKeyboardFocus (false);
    headerCloseKey.onClick = [this] { editor.setRoutingView (false); };
    // These properties are tags that the Look reads to choose a drawing style; they have no effect
    // on behaviour.
    headerCloseKey.getProperties().set ("headerKey", true);
    headerCloseKey.setLookAndFeel (look.get());
    addAndMakeVisible (headerCloseKey);
    closeKey.getProperties().set ("litKey", true);

    // A table entry for one key. The action takes the route as an argument because the target is
    // not known until the key is pressed.
    struct SoftKey
    {
        juce::TextButton& key;
        const char* title;
        const char* description;
        const char* help;
        std::function<void (int)> action;
    };
    const SoftKey softKeys[] = {
        { sourceKey, "Selected route, next source", "Chooses the next source for the route the keyboard is on.",
          "The next source for the route last reached from the keyboard (else the picked cable, else route 1).",
          [this] (int r) { stepSource (r, 1); } },
        { destinationKey, "Selected route, next destination", "Chooses the next knob for the route the keyboard is on.",
          "The next knob for the route last reached from the keyboard (else the picked cable, else route 1).",
          [this] (int r) { stepDestination (r, 1); } },
        { depthKey, "Selected route, depth", "Moves the keyboard to the depth of the route it is on.",
          "Puts the keyboard on that route's depth: the arrow keys then set it.",
          [this] (int r) { rows[(size_t) r].depthSlider.grabKeyboardFocus(); } },
        { clearKey, "Selected route, clear", "Takes out the route the keyboard is on.",
          "Takes out the route last reached from the keyboard (else the picked cable).",
          [this] (int r)
          {
              processor.clearRoute (r);
              refreshRows (false);
          } },
        { pickKey, "Selected route, pick its cable", "Picks the cable of the route the keyboard is on, or lets it go.",
          "Picks that route's cable on the face (drawn on top, the rest dimmed); again lets it go.",
          [this] (int r)
          {
              // Pressing again on the picked route passes -1, which lets the cable go.
              pickRoute (r == pickedRoute() ? -1 : r);
              repaint();
          } },
    };
    for (const auto& k : softKeys)
    {
        setTexts (k.key, k.title, k.description, k.help);
        // The table dies with the constructor, so the handler needs its own copy of the action.
        auto action = k.action;
        // selectedRoute runs at each click, so the key follows the focus and the picked cable.
        k.key.onClick = [this, action] { action (selectedRoute()); };
        // A mouse click leaves the keyboard focus where it was, on the row being edited for
        // instance.
        k.key.setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (k.key);
    }
    for (auto* key : { &sourceKey, &destinationKey, &depthKey, &clearKey, &pickKey, &closeKey })
    {
        key->getProperties().set ("softKey", true);
        key->setLookAndFeel (look.get());
    }

    headerCloseKey.setExplicitFocusOrder (1);
    closeKey.setExplicitFocusOrder (2);
    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& row = rows[(size_t) i];
        // Six controls a row: route 1 takes 3 to 8 and route 16 takes 93 to 98. The list order
        // below is therefore the Tab order.
        int order = 3 + 6 * i;
        for (juce::Component* c : std::initializer_list<juce::Component*> { &row.sourcePrev, &row.sourceNext, &row.destinationPrev,
                                                                            &row.destinationNext, &row.depthSlider, &row.clearButton })
            c->setExplicitFocusOrder (order++);
    }
    // Follows on from the rows, 3 + 6 * 16 = 99. A further control in each row or a different
    // number of routes would need a new start here.
    int order = 99;
    for (auto* key : { &sourceKey, &destinationKey, &depthKey, &clearKey, &pickKey })
        key->setExplicitFocusOrder (order++);
    // Registered with the desktop, which outlives the panel, so the destructor has to take it off
    // again.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

RoutePanel::~RoutePanel()
{
    // Comes first, so no focus callback reaches the panel while its controls are being taken
    // apart.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // JUCE requires that no component still refers to a LookAndFeel when it is deleted, so every
    // control lets go of it before the reset below. A control added to setUpRow with this look
    // belongs in this list as well.
    for (auto& row : rows)
        for (juce::Component* c : std::initializer_list<juce::Component*> { &row.nameLabel, &row.sourceLabel, &row.destinationLabel,
                                                                            &row.sourcePrev, &row.sourceNext, &row.destinationPrev,
                                                                            &row.destinationNext, &row.clearButton, &row.depthSlider })
            c->setLookAndFeel (nullptr);
    for (auto* key : { &closeKey, &headerCloseKey, &sourceKey, &destinationKey, &depthKey, &clearKey, &pickKey })
        key->setLookAndFeel (nullptr);
    look.reset();
}

// Sets up what stays the same for the life of a row. Source, destination and description texts are
// filled in later by refreshRows.
void RoutePanel::setUpRow (int i)
{
    auto& row = rows[(size_t) i];
    const juce::String n (i + 1);

    for (auto* label : { &row.nameLabel, &row.sourceLabel, &row.destinationLabel })
    {
        label->setColour (juce::Label::textColourId, kKeyText);
        // Clicks pass through the labels to the panel, so pressing on a row's text reaches
        // mouseDown and picks the route.
        label->setInterceptsMouseClicks (false, false);
        label->setAccessible (true);
    }
    row.nameLabel.setJustificationType (juce::Justification::centredLeft);
    row.sourceLabel.setJustificationType (juce::Justification::centred);
    row.destinationLabel.setJustificationType (juce::Justification::centred);
    row.nameLabel.setText ("Route " + n, juce::dontSendNotification);
    row.nameLabel.setTitle ("Route " + n);
    row.sourceLabel.setTitle ("Route " + n + " source");
    row.destinationLabel.setTitle ("Route " + n + " destination");

    struct RowKey
    {
        juce::TextButton& key;
        juce::String title, description, help;
        std::function<void()> action;
    };
    const RowKey keys[] = {
        { row.sourcePrev, "Route " + n + " source, previous",
          "Chooses the previous source for route " + n + ". Going past None empties the route.",
          "Previous source for this route. Past None the route is empty.", [this, i] { stepSource (i, -1); } },
        { row.sourceNext, "Route " + n + " source, next",
          "Chooses the next source for route " + n + ": Mod 1 to 3, Amp Env, Velocity, Key, Mod Wheel, Aftertouch, Random.",
          "Next source for this route. A new route starts at a quarter depth on the first knob it can reach.",
          [this, i] { stepSource (i, 1); } },
        { row.destinationPrev, "Route " + n + " destination, previous", "Chooses the previous knob this route can move.",
          "Previous knob. Effect knobs take only Mod Wheel and Aftertouch; Pitch and Volume are here only.",
          [this, i] { stepDestination (i, -1); } },
        { row.destinationNext, "Route " + n + " destination, next",
          "Chooses the next knob this route can move, ending with Pitch and Volume.", "Next knob this source can reach.",
          [this, i] { stepDestination (i, 1); } },
        { row.clearButton, "Route " + n + " clear", "Takes route " + n + " out.",
          "Takes this route out. The same as dragging its cable off the face.",
          [this, i]
          {
              // The processor changes first; refreshRows then sees that the route differs from
              // what the row shows and updates it.
              processor.clearRoute (i);
              refreshRows (false);
          } },
    };
    for (const auto& k : keys)
    {
        k.key.setColour (juce::TextButton::buttonColourId, kKeyColour);
        k.key.setColour (juce::TextButton::textColourOffId, kKeyText);
        k.key.setMouseClickGrabsKeyboardFocus (false);
        setTexts (k.key, k.title, k.description, k.help);
        k.key.onClick = k.action;
    }

    for (juce::Component* c : std::initializer_list<juce::Component*> { &row.nameLabel, &row.sourceLabel, &row.destinationLabel,
                                                                        &row.sourcePrev, &row.sourceNext, &row.destinationPrev,
                                                                        &row.destinationNext, &row.clearButton, &row.depthSlider })
    {
        // The zero-based route number on each control. The Look uses it to tell whether the
        // control sits in the emphasised row, and drawLabel to look up the route.
        c->getProperties().set ("route", i);
        c->setLookAndFeel (look.get());
    }
    // Only labels with this tag are painted by drawLabel. The name label goes without, because
    // paint draws the row number itself.
    row.sourceLabel.getProperties().set ("lcd", true);
    row.destinationLabel.getProperties().set ("lcd", true);

    auto& slider = row.depthSlider;
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 70, 16);
    slider.setTextBoxIsEditable (true);
    // With the wheel off, the slider passes wheel events up to the panel, so turning it over a
    // depth bar scrolls the list and leaves the depth alone.
    slider.setScrollWheelEnabled (false);
    setTexts (slider, "Route " + n + " depth",
              "How far route " + n + " moves its knob, as a share of the knob's travel, either way.",
              "Depth of this route, minus 100 to plus 100 percent of the knob's travel. Double-click for 0.");
    slider.setDoubleClickReturnValue (true, 0.0);
    slider.setWantsKeyboardFocus (true);
    // Without a parameter the slider stays unattached, so moving it changes no route.
    if (auto* parameter = processor.parameters.getParameter (getRouteDepthParameterId (i)))
    {
        setControlParameterIndex (slider, parameter);
        // Keeps slider and parameter in step both ways, which is why refreshRows does not handle
        // depth. The last argument is the undo manager, and none is used.
        row.depthAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, nullptr);
    }

    for (juce::Component* c : std::initializer_list<juce::Component*> { &row.nameLabel, &row.sourceLabel, &row.destinationLabel,
                                                                        &row.sourcePrev, &row.sourceNext, &row.destinationPrev,
                                                                        &row.destinationNext, &row.clearButton, &row.depthSlider })
        addAndMakeVisible (c);
}

//==============================================================================
void RoutePanel::openList()
{
    // Set before the refresh, because refreshRows repaints only while the list is open.
    isOpen = true;
    // Bounds must come before the refresh, which skips the layout while the panel has no width.
    setBounds (editor.designToComponent (facegeometry::routePanel()).toNearestInt());
    setVisible (true);
    toFront (false);
    // Forced, so every row is rewritten even where source and destination match what it last
    // showed; a route's loose mark and description are fetched anew too.
    refreshRows (true);
    // JUCE calls resized by itself only when the size changes, so reopening at the same size needs
    // this call.
    resized();
    for (auto& row : rows)
        row.depthSlider.setWantsKeyboardFocus (true);
    // Done last because a component can take the focus only while it is showing. The focus
    // callbacks then make route 1 the keyboard route and scroll to the top.
    rows[0].sourceNext.grabKeyboardFocus();
    editor.announce ("Route list open.", juce::AccessibilityHandler::AnnouncementPriority::medium);
}

// Does nothing when the list is already closed, so repeated calls do not move the focus. With
// restoreFocus the keyboard returns to the key for the route view; without it the caller decides
// where it goes.
void RoutePanel::closeList (bool restoreFocus)
{
    if (! isOpen)
        return;
    isOpen = false;
    setVisible (false);
    if (restoreFocus)
        editor.routesKey.grabKeyboardFocus();
    editor.repaint();
}

// Brings the rows in line with the processor. Without force, a row is rewritten only if its source
// or destination differs from the shown copy, so calling this often costs little.
void RoutePanel::refreshRows (bool force)
{
    bool changed = force;
    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& row = rows[(size_t) i];
        const auto route = processor.getRoute (i);
        if (! force && route.source == row.shownSource && route.destination == row.shownDestination)
            continue;
        // One changed row is enough to lay out the whole list, since its line count can move every
        // row below it.
        changed = true;
        row.shownSource = route.source;
        row.shownDestination = route.destination;
        const bool used = route.source != 0;
        row.sourceLabel.setText (used ? processor.getSourceName (route.source) : juce::String ("None"), juce::dontSendNotification);
        juce::String destination ("-");
        if (used)
            destination = processor.getDestinationName (route.destination) + (processor.isRouteLoose (i) ? " (loose)" : "");
        row.destinationLabel.setText (destination, juce::dontSendNotification);
        row.nameLabel.setText ("Route " + juce::String (i + 1), juce::dontSendNotification);
        const auto description = processor.describeRoute (i);
        for (auto* label : { &row.nameLabel, &row.destinationLabel, &row.sourceLabel })
            label->setDescription (description);
        // The two source keys are left out: an empty row needs them to start a route.
        for (juce::Component* c : std::initializer_list<juce::Component*> { &row.depthSlider, &row.clearButton, &row.destinationPrev,
                                                                            &row.destinationNext })
            c->setEnabled (used);
        // Tells assistive technology that the label's text has changed, where a handler exists.
        for (auto* label : { &row.nameLabel, &row.sourceLabel, &row.destinationLabel })
            if (auto* handler = label->getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
    // Before the first opening the width is 0 and there is nothing to lay out.
    if (changed && getWidth() > 0)
    {
        layoutRows();
        if (isOpen)
            repaint();
    }
}

//==============================================================================
float RoutePanel::getScale() const { return editor.getScale(); }

// In design pixels, from the counts measureRows stored. The clamp lets callers pass a route
// outside the list without reading past the array.
float RoutePanel::rowHeight (int route) const
{
    return lineCount[(size_t) juce::jlimit (0, kNumRoutes - 1, route)] >= 2 ? kTwoLineRow : kOneLineRow;
}

// Adds up the rows from firstRow, so it means something only for routes at or after it. With
// firstRow 2, a one-line row 2 and a two-line row 3, row 4 starts at 70 + 58 + 76 = 204.
float RoutePanel::rowTop (int route) const
{
    float t = kRowsTop;
    for (int i = firstRow; i < route && i < kNumRoutes; ++i)
        t += rowHeight (i);
    return t;
}

// Counts the rows from first that fit whole. A row that would cross the bottom edge is left out,
// so eleven one-line rows show and a twelfth, ending at 696, does not. The result is at least 1,
// which keeps scrolling and paging moving.
int RoutePanel::visibleRows (int first) const
{
    if (first > kNumRoutes - 1)
        return 1;
    int count = 0;
    float total = 0.0f;
    for (int i = juce::jmax (0, first); i < kNumRoutes; ++i)
    {
        total += rowHeight (i);
        if (total > kRowsHeight)
            break;
        ++count;
    }
    return juce::jmax (1, count);
}

// The smallest first row that still brings the last route into view. With one-line rows throughout
// it is 5, as 5 + 11 = 16. It depends on the line counts, so measureRows has to run first.
int RoutePanel::maxFirstRow() const
{
    for (int f = 0; f < kNumRoutes; ++f)
        if (f + visibleRows (f) >= kNumRoutes)
            return f;
    return kNumRoutes - 1;
}

// The row's highlight and click area in panel pixels. Each is 2 design pixels shorter than its
// row, leaving a gap between neighbours. Routes that are scrolled out all share one place far
// above the panel, where no click can land.
juce::Rectangle<float> RoutePanel::rowRect (int route) const
{
    const float s = getScale();
    const bool shown = route >= firstRow && route < firstRow + visibleRows (firstRow);
    const float t = shown ? rowTop (route) : kHiddenTop;
    return { 18.0f * s, (t - 1.0f) * s, 250.0f * s, (rowHeight (route) - 2.0f) * s };
}

// The thin upright bar at the left of a row, 50 design pixels high in a one-line row and 68 in a
// two-line one. The same rectangle serves for painting and for grabbing.
juce::Rectangle<float> RoutePanel::meterRect (int route) const
{
    const float s = getScale();
    const bool shown = route >= firstRow && route < firstRow + visibleRows (firstRow);
    const float t = shown ? rowTop (route) : kHiddenTop;
    return { 21.0f * s, (t + 2.0f) * s, 4.0f * s, (rowHeight (route) - 8.0f) * s };
}

// Reads the labels' text, so refreshRows must have filled them. The clamp to one or two lines is
// the same limit drawLabel uses: empty text still takes a line, and a third line is dropped.
void RoutePanel::measureRows()
{
    const float cell = dotCell (getScale());
    for (int i = 0; i < kNumRoutes; ++i)
    {
        const auto lines = wrapLcdText (withoutArrows (rows[(size_t) i].destinationLabel.getText()), kDestinationWidth, cell);
        lineCount[(size_t) i] = juce::jlimit (1, 2, lines.size());
    }
}

void RoutePanel::layoutRows()
{
    measureRows();
    // Line counts may have changed since the last layout, which can lower the limit. Everything
    // placed below depends on firstRow, so it is corrected first.
    firstRow = juce::jlimit (0, maxFirstRow(), firstRow);
    const float s = getScale();
    const int shownEnd = firstRow + visibleRows (firstRow);
    auto place = [s] (juce::Component& c, float x, float y, float w, float h)
    {
        c.setBounds (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s));
    };
    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& row = rows[(size_t) i];
        // The text stays on the label for assistive technology while the visible number is painted
        // by the panel.
        row.nameLabel.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
        // Rows out of view are parked but remain visible components, so Tab can still reach their
        // enabled controls; followFocus then scrolls the row in.
        const float a = (i >= firstRow && i < shownEnd) ? rowTop (i) : (float) i * kHiddenRowPitch + kHiddenTop;
        const float b = lineCount[(size_t) i] >= 2 ? kSecondLine : 0.0f;
        place (row.nameLabel, 27, a + 1, 30, 16);
        place (row.sourcePrev, 57, a + 1, 16, 16);
        place (row.sourceLabel, 75, a + 1, 170, 16);
        place (row.sourceNext, 247, a + 1, 16, 16);
        place (row.destinationPrev, 57, a + 19, 16, 16);
        place (row.destinationLabel, 75, a + 19, 170, 16 + b);
        place (row.destinationNext, 247, a + 19, 16, 16);
        place (row.depthSlider, 75, a + 37 + b, 168, 16);
        place (row.clearButton, 247, a + 37 + b, 16, 16);
    }
}

void RoutePanel::resized()
{
    layoutRows();
    const float s = getScale();
    // Design pixels. With a dot cell of 2 this is 38 * 2 + 16 = 92, so the key runs from 173 to
    // its fixed right edge at 265.
    const float k = dotCell (s) * (float) kHeaderKeyCells + 16.0f;
    auto place = [s] (juce::Component& c, float x, float y, float w, float h)
    {
        c.setBounds (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s));
    };
    place (headerCloseKey, 265.0f - k, 19.0f, k, 24.0f);
    int j = 0;
    for (auto* key : { &sourceKey, &destinationKey, &depthKey, &clearKey, &pickKey, &closeKey })
    {
        // Three columns and two rows. The fifth key, j = 4, lands in column 1 of row 1, at x =
        // 101.4 and y = 789.
        place (*key, (float) (j % 3) * 87.2f + 14.2f, 761.0f + (float) (j / 3) * 28.0f, 83.2f, 24.0f);
        ++j;
    }
}

//==============================================================================
void RoutePanel::stepSource (int r, int step)
{
    const auto route = processor.getRoute (r);
    // Adding the count before the remainder keeps the number positive: stepping back from None
    // gives (0 - 1 + 10) % 10 = 9.
    const int source = (route.source + step + kSourceCount) % kSourceCount;
    if (source == 0)
    {
        processor.clearRoute (r);
    }
    else
    {
        int destination = route.destination;
        // A route keeps its destination if the new source can reach it. An empty route's stored
        // destination is ignored, so a new route starts from the list of valid ones.
        if (route.source == 0 || ! processor.isRouteValid (source, destination))
        {
            // With nowhere to go the route is left as it was, and the step has no effect.
            const auto valid = processor.getValidDestinations (source);
            if (valid.isEmpty())
                return;
            destination = valid.getFirst();
        }
        // A route that already had a source keeps its depth through the change.
        processor.setRoute (r, source, destination, route.source != 0 ? route.depth : kNewRouteDepth);
    }
    refreshRows (false);
}

void RoutePanel::stepDestination (int r, int step)
{
    // An empty route has no source to judge destinations by, so the step is ignored.
    const auto route = processor.getRoute (r);
    if (route.source == 0)
        return;
    const auto valid = processor.getValidDestinations (route.source);
    const int n = valid.size();
    if (n == 0)
        return;
    // Stays -1 when the present destination is not among those the source can reach, as with a
    // loose route. The step then goes to the first valid one, whichever way it was pressed.
    int c = -1;
    for (int i = 0; i < n; ++i)
        if (valid[i] == route.destination)
            c = i;
    // Wraps at both ends: with five destinations, stepping back from index 0 gives (0 + 5 - 1) % 5
    // = 4.
    processor.setRouteDestination (r, c < 0 ? valid.getFirst() : valid[(c + n + step) % n]);
    refreshRows (false);
}

int RoutePanel::pickedRoute() const { return editor.cableLayer.pickedRoute; }

// The cable layer draws the picked route on top and dims the rest.
void RoutePanel::pickRoute (int route) { editor.cableLayer.pickCable (route); }

// The last row the keyboard was in comes before the picked cable, and route 1 is the fallback, so
// the soft keys have a valid index to work with.
int RoutePanel::selectedRoute() const
{
    if (keyboardRoute >= 0)
        return keyboardRoute;
    if (pickedRoute() >= 0)
        return pickedRoute();
    return 0;
}

bool RoutePanel::isEmphasisedRouteControl (const juce::Component& control) const
{
    // Controls outside the rows have no such property. The void test matters because a void value
    // converts to 0 and would pass for route 1.
    const auto& route = control.getProperties()["route"];
    return ! route.isVoid() && (int) route == editor.cableLayer.emphasisedRoute();
}

//==============================================================================
void RoutePanel::scrollToRoute (int r)
{
    // Moves the list no further than needed to show the whole row: upwards the row becomes the
    // first, downwards the last that fits.
    r = juce::jlimit (0, kNumRoutes - 1, r);
    measureRows();
    // Goes down one row at a time because heights differ. With one-line rows and firstRow 0, route
    // index 12 stops at f = 2, where rows 2 to 12 are in view.
    int f = firstRow;
    if (r < f)
        f = r;
    else
        while (r >= f + visibleRows (f) && f < kNumRoutes - 1)
            ++f;
    f = juce::jlimit (0, maxFirstRow(), f);
    // A row already in view costs no layout or repaint, which suits a call made on every focus
    // change.
    if (f != firstRow)
    {
        firstRow = f;
        layoutRows();
        repaint();
    }
}

// Returns whether the list moved. A step past either end is cut to the limit, so a large page step
// still reaches the first or last position.
bool RoutePanel::scrollBy (int step)
{
    measureRows();
    const int f = juce::jlimit (0, maxFirstRow(), firstRow + step);
    if (f == firstRow)
        return false;
    firstRow = f;
    layoutRows();
    repaint();
    return true;
}

void RoutePanel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Ignores events that have next to no vertical movement, such as a purely sideways scroll.
    if (std::abs (wheel.deltaY) < 0.001f)
        return;
    // A positive delta moves towards the first route, or the other way when the system reports a
    // reversed wheel. The list moves one row per event, however large the delta.
    scrollBy (wheel.isReversed == (wheel.deltaY > 0.0f) ? 1 : -1);
}

// Returns -1 in the gaps between rows and outside the list as well as for parked rows.
int RoutePanel::routeAt (juce::Point<float> p) const
{
    for (int r = 0; r < kNumRoutes; ++r)
        if (rowRect (r).contains (p))
            return r;
    return -1;
}

bool RoutePanel::isOnMeter (int route, juce::Point<float> p) const
{
    const float grab = kMeterGrab * getScale();
    // Each call moves one edge and keeps the opposite one, so the strip grows sideways and its
    // height stays the same.
    return meterRect (route).withLeft (meterRect (route).getX() - grab).withRight (meterRect (route).getRight() + grab).contains (p);
}

void RoutePanel::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before the early returns, so a press that misses the meter cannot carry on an
    // earlier drag.
    dragRoute = -1;
    const auto p = e.position;
    const int r = routeAt (p);
    if (r < 0)
        return;
    const auto route = processor.getRoute (r);
    if (route.source == 0)
        return;
    if (isOnMeter (r, p))
    {
        dragRoute = r;
        // The drag is worked out from this depth and position each time, not added up step by
        // step, so rounding does not build up and moving back restores the starting depth.
        dragStartDepth = route.depth;
        dragStartY = p.y;
    }
    // A press on the meter picks the route and leaves it picked, so the cable stands out while its
    // depth is dragged. Elsewhere on the row a second press lets it go.
    pickRoute (dragRoute < 0 && r == pickedRoute() ? -1 : r);
    repaint();
}

void RoutePanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragRoute < 0)
        return;
    // The screen's y grows downwards, hence start minus current. At scale 1, 55 pixels up add 0.5,
    // so a depth of 0.2 becomes 0.7 and one of 0.8 stops at 1.
    const float depth = juce::jlimit (-1.0f, 1.0f, dragStartDepth + (dragStartY - e.position.y) / (kDepthDragPixels * getScale()));
    processor.setRouteDepth (dragRoute, depth);
    editor.showStatusMessage (editor.routeStatusText (dragRoute));
    repaint (rowRect (dragRoute).expanded (2.0f).getSmallestIntegerContainer());
}

void RoutePanel::mouseMove (const juce::MouseEvent& e)
{
    // Only the meters of routes in use show the resize cursor, matching mouseDown, which starts no
    // drag on an empty row.
    for (int r = 0; r < kNumRoutes; ++r)
        if (processor.getRoute (r).source != 0 && isOnMeter (r, e.position))
        {
            setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
            return;
        }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

bool RoutePanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        editor.setRoutingView (false);
        return true;
    }
    if (key == juce::KeyPress::pageUpKey || key == juce::KeyPress::pageDownKey)
    {
        measureRows();
        // One row less than a full page, so a row from the old view stays as a landmark: eleven
        // visible rows move by ten.
        const int page = juce::jmax (visibleRows (firstRow) - 1, 1);
        scrollBy (key == juce::KeyPress::pageDownKey ? page : -page);
        // The key counts as handled even at the end of the list, so it does not travel on to the
        // parent.
        return true;
    }
    return false;
}

void RoutePanel::focusOfChildComponentChanged (FocusChangeType)
{
    // This callback does not say which component has the focus, so it is asked for.
    followFocus (juce::Component::getCurrentlyFocusedComponent());
}

// Hears of focus changes anywhere in the application, so it must keep to the panel's own children.
// A change may arrive through both callbacks; the second merely sets the same route again.
void RoutePanel::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr && isParentOf (focused))
        followFocus (focused);
}

// Finds the row that holds the focused component. keyboardRoute is not cleared when the focus goes
// elsewhere, so the soft keys go on acting on the last row used.
void RoutePanel::followFocus (juce::Component* focused)
{
    if (focused == nullptr)
        return;
    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& row = rows[(size_t) i];
        // The parent test catches the slider's value box and its text editor, which take the focus
        // themselves.
        for (juce::Component* c : std::initializer_list<juce::Component*> { &row.sourcePrev, &row.sourceNext, &row.destinationPrev,
                                                                            &row.destinationNext, &row.depthSlider, &row.clearButton })
            if (c == focused || c->isParentOf (focused))
            {
                keyboardRoute = i;
                scrollToRoute (i);
                return;
            }
    }
}

//==============================================================================
void RoutePanel::paint (juce::Graphics& g)
{
    const float s = getScale();
    const float cell = 2.0f * s;
    drawMenuBezel (g, editor, getLocalBounds().toFloat(), 13.0f, 66.0f, s);

    // The title may use the space up to 8 design pixels before the close key. The key's width is
    // in screen pixels, so it is divided by the scale first.
    drawLcdLabel (g, "PATCH BAY", { 21 * s, 19 * s, (244.0f - (float) headerCloseKey.getWidth() / s - 8.0f) * s, 24 * s }, cell,
                  juce::Justification::centredLeft, LcdPalette::bright, true, cell);
    g.setColour (kRule);
    g.fillRect (21 * s, 47 * s, 244 * s, s);

    // Counts over all routes, not just those scrolled into view.
    int usedCount = 0;
    for (int i = 0; i < kNumRoutes; ++i)
        usedCount += processor.getRoute (i).source != 0 ? 1 : 0;
    const juce::Rectangle<float> countLine (21 * s, 51 * s, 244 * s, 16 * s);
    drawLcdLabel (g, juce::String (usedCount) + " OF " + juce::String (kNumRoutes), countLine, cell, juce::Justification::centredLeft,
                  LcdPalette::bright, true, cell);
    // Whole rows only; with firstRow 2 and eleven rows the header reads ROUTES 3-13. When
    // everything fits, the range is left out.
    const int v = visibleRows (firstRow);
    if (v < kNumRoutes)
        drawLcdLabel (g, "ROUTES " + juce::String (firstRow + 1) + "-" + juce::String (firstRow + v), countLine, cell,
                      juce::Justification::centredRight, kTag, false, cell);

    const int e = editor.cableLayer.emphasisedRoute();
    // Built by the same layer that draws the cables, so a row's meter takes the colour its cable
    // got after clashes were settled.
    const auto records = editor.cableLayer.buildCables();
    for (int r = firstRow; r < juce::jmin (firstRow + v, kNumRoutes); ++r)
    {
        const auto route = processor.getRoute (r);
        const bool used = route.source != 0;
        const float t = rowTop (r);
        const auto& record = records[(size_t) r];
        // A route whose source has no jack gets no record, so its source's own colour stands in.
        // For an empty route the value is not used.
        const juce::Colour c = record.active ? record.colour : cableColour (route.source);
        juce::Colour ink = used ? LcdPalette::bright : kMuted;
        bool lit = used;
        // The emphasised row is inverted, with dark ink on a bright block.
        if (r == e)
        {
            g.setColour (LcdPalette::bright);
            g.fillRoundedRectangle (rowRect (r), s);
            ink = LcdPalette::screen;
            lit = false;
        }
        drawLcdLabel (g, twoDigits (r + 1), { 27 * s, (t + 1) * s, 30 * s, 16 * s }, cell, juce::Justification::centredLeft, ink,
                      lit, cell);

        const auto m = meterRect (r);
        const float b = m.getBottom();
        const float h = m.getHeight();
        if (used)
        {
            g.setColour (c.withAlpha (0.35f));
            g.fillRect (m);
            // The middle of the meter serves for destinations that are not knobs. For a knob it is
            // the current normalised value; destinations count from 1, so 1 is taken off before
            // splitting into slot and knob.
            float base = 0.5f;
            if (route.destination >= 1 && route.destination <= kNumSlots * kKnobsPerSlot)
                if (auto* knob = processor.parameters.getParameter (
                        getKnobParameterId ((route.destination - 1) / kKnobsPerSlot, (route.destination - 1) % kKnobsPerSlot)))
                    base = knob->getValue();
            const float live = route.source >= 1 && route.source < kNumRouteSources ? (float) processor.engine.liveSources[route.source]
                                                                                  : 0.0f;
            // Where a source at full strength takes the value, cut to the meter. From a base of
            // 0.5 and a depth of 0.35 this is 0.85; with live at -1, now comes to 0.15.
            const float reach = juce::jlimit (0.0f, 1.0f, base + route.depth);
            const float now = juce::jlimit (0.0f, 1.0f, base + live * route.depth);
            g.setColour (record.loose ? c.withAlpha (0.4f) : c);
            // The fill spans base and reach in either direction, since the depth may be negative.
            // The extra half pixel below leaves a thin line to see at depth 0.
            const float top = b - juce::jmax (reach, base) * h;
            g.fillRect (m.getX(), top, m.getWidth(), (b - juce::jmin (reach, base) * h + 0.5f * s) - top);
            g.setColour (r == e ? LcdPalette::screen : kText);
            // A small tick beside the bar marks the base. The white line after it marks the
            // present value and sticks out on both sides, so it shows against any fill.
            g.fillRect (m.getRight(), b - base * h - 0.5f * s, 2 * s, s);
            g.setColour (juce::Colours::white);
            g.fillRect (m.getX() - s, b - now * h - 0.8f * s, m.getWidth() + 2 * s, 1.6f * s);
        }
        else
        {
            g.setColour (r == e ? LcdPalette::screen : kRule);
            g.drawRect (m, 0.8f * s);
        }
    }

    if (v < kNumRoutes)
    {
        // The track is as long as the rows on show, and the thumb takes v sixteenths of it. Eleven
        // one-line rows give a track of 638 and a thumb of about 439; at the last position,
        // firstRow 5 of 5, the thumb touches the bottom. The lower limit of 1 avoids a division by
        // zero.
        const float track = rowTop (firstRow + v) - kRowsTop;
        const float thumb = (float) v * track / (float) kNumRoutes;
        const float y = kRowsTop + (track - thumb) * (float) firstRow / (float) juce::jmax (maxFirstRow(), 1);
        g.setColour (kRule);
        g.fillRect (266 * s, kRowsTop * s, 3 * s, track * s);
        g.setColour (kTag);
        g.fillRect (266 * s, y * s, 3 * s, thumb * s);
    }
}

//==============================================================================
RoutePanel::Look::Look (RoutePanel& p) : panel (p) {}

namespace
{
    // The ink of a control's dot text: dark on the emphasised route's bright row, muted
    // when the control (or a label's route) is out of use, else lit.
    struct Ink
    {
        juce::Colour colour;
        bool lit;
    };

    // Emphasis is tested first because that row's background is bright: muted or lit ink is meant
    // for the dark screen.
    Ink inkFor (bool emphasised, bool disabled)
    {
        if (emphasised)
            return { LcdPalette::screen, false };
        if (disabled)
            return { kMuted, false };
        return { LcdPalette::bright, true };
    }
}

void RoutePanel::Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over, bool down)
{
    const float s = panel.getScale();
    const auto bounds = button.getLocalBounds().toFloat();
    const auto& props = button.getProperties();
    // The tags set in the constructor choose the style. The top key has a fixed caption, so its
    // button text is ignored, while soft keys show theirs. Row keys carry neither tag and get a
    // background only while hovered or pressed.
    if ((bool) props["headerKey"])
        drawHeaderKey (g, bounds, "X CLOSE", s, over, down);
    else if ((bool) props["softKey"])
        drawSoftKey (g, bounds, button.getButtonText().toUpperCase(), s, false, button.isEnabled(), over, down, (bool) props["litKey"]);
    else if (over || down)
    {
        // The tint contrasts with what lies behind it: dark on the emphasised row, bright
        // elsewhere, and stronger while pressed.
        g.setColour ((panel.isEmphasisedRouteControl (button) ? LcdPalette::screen : LcdPalette::bright).withAlpha (down ? 0.35f : 0.15f));
        g.fillRoundedRectangle (bounds, 1.5f * s);
    }
    if (button.hasKeyboardFocus (false))
        drawFocusGlow (g, bounds, 2.0f * s);
}

void RoutePanel::Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& props = button.getProperties();
    // The background pass already drew these captions, so drawing here would put the text down
    // twice.
    if ((bool) props["softKey"] || (bool) props["headerKey"])
        return;
    const float s = panel.getScale();
    // The clear key is only 16 design pixels wide, so its caption is shown as a single letter; the
    // button's own text is unchanged.
    const auto text = button.getButtonText() == "Clear" ? juce::String ("X") : button.getButtonText();
    const auto ink = inkFor (panel.isEmphasisedRouteControl (button), ! button.isEnabled());
    drawLcdLabel (g, text, button.getLocalBounds().toFloat(), 2.0f * s, juce::Justification::centred, ink.colour, ink.lit, 2.0f * s);
}

void RoutePanel::Look::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (! (bool) label.getProperties()["lcd"])
        return;
    const float s = panel.getScale();
    const int route = label.getProperties()["route"];
    // refreshRows disables keys and sliders but not labels, so the muted look has to come from the
    // route itself.
    const bool used = panel.processor.getRoute (route).source != 0;
    const auto ink = inkFor (panel.isEmphasisedRouteControl (label), ! used);
    const auto lines = wrapLcdText (withoutArrows (label.getText()), (float) label.getWidth() / s, dotCell (s));
    // At least one line and at most two, the same limits as in measureRows, so the text stays
    // within the height laid out for it.
    const int count = juce::jmin (juce::jmax (lines.size(), 1), 2);
    for (int i = 0; i < count; ++i)
        drawLcdLabel (g, i < lines.size() ? lines[i] : juce::String(), { 0.0f, 18.0f * (float) i * s, (float) label.getWidth(), 16.0f * s },
                      2.0f * s, juce::Justification::centredLeft, ink.colour, ink.lit, 2.0f * s);
}

// Maps the slider's travel to -4 to 4 around the centre: 0.5 gives 0, 1 gives 4 and 0 gives -4. A
// depth of +35% sits at 0.675 and lights one segment, as 1.4 rounds to 1.
int RoutePanel::Look::litSegments (double proportion) { return juce::roundToInt ((2.0 * proportion - 1.0) * 4.0); }

bool RoutePanel::Look::isSegmentLit (int i, int n, bool enabled)
{
    // The centre segment is lit whenever the slider is enabled. A positive n lights 1 to n, a
    // negative one n to -1, and a disabled slider shows no lit segment.
    return enabled && (i == 0 || (0 < i && i <= n) || (n <= i && i < 0));
}

void RoutePanel::Look::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float s = panel.getScale();
    const bool emphasised = panel.isEmphasisedRouteControl (slider);
    const bool enabled = slider.isEnabled();
    // Lengths are rounded in physical pixels and converted back, so segments and gaps come out
    // equal and sharp. The lower limit keeps the divisions by this factor from blowing up.
    const float ps = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const float hs = std::round (8.0f * s * ps) / ps;
    const float gap = std::round (s * ps) / ps;
    // Nine segments and eight gaps must fit, so the width is rounded down. At scale 1 on a plain
    // display, 92 pixels give (92 - 8) / 9, cut to 9, and the whole bar takes 89.
    const float ws = std::floor (((float) width - 8.0f * gap) / 9.0f * ps) / ps;
    const float pitch = ws + gap;
    // The lit count comes from the slider's value; the position arguments are not used.
    const int n = litSegments (slider.valueToProportionOfLength (slider.getValue()));
    const float top = std::round ((((float) height - hs) * 0.5f + (float) y) * ps) / ps;
    const float segmentHeight = std::round (hs * ps) / ps;
    for (int i = -4; i <= 4; ++i)
    {
        const bool lit = isSegmentLit (i, n, enabled);
        g.setColour (lit ? (emphasised ? LcdPalette::screen : LcdPalette::bright) : (emphasised ? kText : kUnlitSegment));
        g.fillRect (std::round (((float) (i + 4) * pitch + (float) x) * ps) / ps, top, ws, segmentHeight);
    }
    if (slider.hasKeyboardFocus (false))
        drawFocusGlow (g, slider.getLocalBounds().toFloat(), 2.0f * s);
}

// Puts the value box on the right and leaves 6 design pixels before the bar. At scale 1 a slider
// 168 wide gets a box of 70 and a bar of 92. On a narrower slider the box is capped at the full
// width and the bar shrinks to 0, not below.
juce::Slider::SliderLayout RoutePanel::Look::getSliderLayout (juce::Slider& slider)
{
    const float s = panel.getScale();
    const auto b = slider.getLocalBounds();
    const int d = juce::jmin (juce::roundToInt (70.0f * s), b.getWidth());
    juce::Slider::SliderLayout layout;
    layout.textBoxBounds = { b.getX() + b.getWidth() - d, b.getY(), d, b.getHeight() };
    layout.sliderBounds = { b.getX(), b.getY(), juce::jmax (0, b.getWidth() - d - juce::roundToInt (6.0f * s)), b.getHeight() };
    return layout;
}

// JUCE's slider takes ownership of the returned label. The panel owns the slider, so a plain
// pointer to the panel is enough in the callbacks, while the slider itself is checked before use.
juce::Label* RoutePanel::Look::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new routelcd::ValueLabel();
    auto* owner = &panel;
    juce::Component::SafePointer<juce::Slider> safeSlider (&slider);
    label->isEmphasised = [owner, safeSlider] { return safeSlider != nullptr && owner->isEmphasisedRouteControl (*safeSlider); };
    label->scale = [owner] { return owner->getScale(); };
    label->setJustificationType (juce::Justification::centredRight);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    return label;
}

//==============================================================================
namespace routelcd
{
    juce::TextEditor* ValueLabel::createEditorComponent()
    {
        auto* e = juce::Label::createEditorComponent();
        // The editor takes the typing but is fully transparent; paint shows its contents in dot
        // letters instead.
        e->setAlpha (0.0f);
        return e;
    }

    void ValueLabel::paint (juce::Graphics& g)
    {
        // Both callbacks are optional. A label without them draws at scale 1 and without emphasis.
        const float sc = scale ? scale() : 1.0f;
        const bool emphasised = isEmphasised ? isEmphasised() : false;
        auto text = getText();
        // During editing the text comes from the live editor, as the label's own text changes only
        // when the edit is accepted. The underscore stands for the cursor.
        if (auto* e = getCurrentTextEditor())
            text = e->getText() + "_";
        const bool enabled = getParentComponent() == nullptr || getParentComponent()->isEnabled();
        const auto ink = inkFor (emphasised, ! enabled);
        drawLcdLabel (g, text, getLocalBounds().toFloat(), 2.0f * sc, juce::Justification::centredRight, ink.colour, ink.lit, 2.0f * sc);
        auto* e = getCurrentTextEditor();
        // While a value is being typed the focus is on the inner editor, so both are checked to
        // keep the glow on.
        if (hasKeyboardFocus (false) || (e != nullptr && e->hasKeyboardFocus (false)))
            drawFocusGlow (g, getLocalBounds().toFloat(), 2.0f * sc);
    }

    void ValueLabel::textEditorTextChanged (juce::TextEditor& e)
    {
        juce::Label::textEditorTextChanged (e);
        // The editor is invisible, so each typed character appears only once the label is drawn
        // again.
        repaint();
    }
}

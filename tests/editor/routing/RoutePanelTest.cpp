#include "../OpenFace.h"
#include "../Snapshots.h"

#include "ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
    // What a click on the key runs (triggerClick would only post it).
    void click (juce::Button& b) { b.onClick(); }

    // The panel open in the routing view of a face at design size (scale 1).
    struct OpenList : facetest::OpenFace
    {
        OpenList()
        {
            editor->setRoutingView (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        RoutePanel& panel() { return editor->routePanel; }
        Route route (int r) { return processor.getRoute (r); }

        // Focus on a control; the desktop tells the list of the move asynchronously.
        void focus (juce::Component& c)
        {
            c.grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        juce::MouseEvent mouseAt (juce::Point<float> p)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            return { source, p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel(), &panel(), juce::Time::getCurrentTime(), p,
                     juce::Time::getCurrentTime(), 1, false };
        }
    };
}

// Every field of every route edited through the list's own keys and depth bar; the
// processor holds exactly what the list shows.
TEST (RoutePanel, EditsEveryFieldOfAllSixteenRoutes)
{
    OpenList face;
    auto& panel = face.panel();
    ASSERT_TRUE (panel.isOpen);

    for (int r = 0; r < kNumRoutes; ++r)
    {
        auto& row = panel.rows[(size_t) r];
        SCOPED_TRACE ("route " + std::to_string (r + 1));
        ASSERT_EQ (face.route (r).source, 0);
        EXPECT_FALSE (row.depthSlider.isEnabled());
        EXPECT_EQ (row.sourceLabel.getText(), "None");
        EXPECT_EQ (row.destinationLabel.getText(), "-");

        // From None forward: Mod 1 on the first knob it reaches, at a quarter depth.
        click (row.sourceNext);
        const auto first = face.processor.getValidDestinations (1);
        ASSERT_FALSE (first.isEmpty());
        EXPECT_EQ (face.route (r).source, 1);
        EXPECT_EQ (face.route (r).destination, first[0]);
        EXPECT_FLOAT_EQ (face.route (r).depth, 0.25f);
        EXPECT_EQ (row.sourceLabel.getText(), MoonforgeProcessor::getSourceName (1));
        EXPECT_TRUE (row.depthSlider.isEnabled());

        // Source steps go through all nine sources, one per route, keeping the depth.
        for (int k = 1; k < 1 + r % 9; ++k)
            click (row.sourceNext);
        const int source = 1 + r % 9;
        EXPECT_EQ (face.route (r).source, source);
        EXPECT_FLOAT_EQ (face.route (r).depth, 0.25f);
        EXPECT_TRUE (face.processor.isRouteValid (source, face.route (r).destination));

        // The destination steps forward and back through the source's list, wrapping.
        const auto valid = face.processor.getValidDestinations (source);
        const int at = valid.indexOf (face.route (r).destination);
        click (row.destinationNext);
        EXPECT_EQ (face.route (r).destination, valid[(at + 1) % valid.size()]);
        click (row.destinationPrev);
        click (row.destinationPrev);
        EXPECT_EQ (face.route (r).destination, valid[(at - 1 + valid.size()) % valid.size()]);
        EXPECT_EQ (row.destinationLabel.getText().upToFirstOccurrenceOf (" (loose)", false, false),
                   face.processor.getDestinationName (face.route (r).destination));

        // The depth through its slider, which is bound to the route's depth parameter.
        const float depth = -0.9f + 0.11f * (float) r;
        row.depthSlider.setValue (depth, juce::sendNotificationSync);
        EXPECT_NEAR (face.route (r).depth, depth, 1.0e-4f);
    }

    // Clear on every row empties the route; a step back from None gives Random.
    for (int r = 0; r < kNumRoutes; ++r)
    {
        click (panel.rows[(size_t) r].clearButton);
        EXPECT_EQ (face.route (r).source, 0) << r;
    }
    click (panel.rows[5].sourcePrev);
    EXPECT_EQ (face.route (5).source, kNumRouteSources - 1);
    EXPECT_FLOAT_EQ (face.route (5).depth, 0.25f);
}

TEST (RoutePanel, SoftKeysActOnTheKeyboardRowElsePickedElseRouteOne)
{
    OpenList face;
    auto& panel = face.panel();
    panel.keyboardRoute = -1;
    face.editor->cableLayer.pickedRoute = -1;

    click (panel.sourceKey);
    EXPECT_EQ (face.route (0).source, 1);
    click (panel.pickKey);
    EXPECT_EQ (face.editor->cableLayer.pickedRoute, 0);
    click (panel.pickKey);
    EXPECT_EQ (face.editor->cableLayer.pickedRoute, -1);

    face.editor->cableLayer.pickedRoute = 3;
    click (panel.sourceKey);
    EXPECT_EQ (face.route (3).source, 1);

    face.focus (panel.rows[7].sourceNext);
    EXPECT_EQ (panel.keyboardRoute, 7);
    click (panel.sourceKey);
    click (panel.destinationKey);
    const auto valid = face.processor.getValidDestinations (1);
    EXPECT_EQ (face.route (7).destination, valid[1 % valid.size()]);
    click (panel.depthKey);
    EXPECT_TRUE (panel.rows[7].depthSlider.hasKeyboardFocus (true));
    click (panel.clearKey);
    EXPECT_EQ (face.route (7).source, 0);
    EXPECT_EQ (face.route (3).source, 1);
}

// With one-line rows eleven fit: 11 x 58 = 638 <= 679.81 < 12 x 58.
TEST (RoutePanel, PagesElevenOneLineRowsAndScrollsToAFocusedRow)
{
    OpenList face;
    auto& panel = face.panel();
    EXPECT_EQ (panel.visibleRows (0), 11);
    EXPECT_EQ (panel.maxFirstRow(), 5);
    EXPECT_EQ (panel.firstRow, 0);

    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_EQ (panel.firstRow, 0);
    panel.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
    EXPECT_EQ (panel.firstRow, 5);
    panel.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
    EXPECT_EQ (panel.firstRow, 5);
    EXPECT_LT (panel.rowRect (0).getY(), -1000.0f);
    EXPECT_FLOAT_EQ (panel.rowRect (5).getY(), 69.0f);

    // The wheel scrolls one row, also over a depth bar, and leaves the depth alone.
    face.panel().stepSource (12, 1);
    const float depth = face.route (12).depth;
    panel.mouseWheelMove (face.mouseAt (panel.meterRect (12).getCentre()), { 0.0f, 0.5f, false, false, false });
    EXPECT_EQ (panel.firstRow, 4);
    EXPECT_FLOAT_EQ (face.route (12).depth, depth);

    face.focus (panel.rows[1].sourceNext);
    face.focus (panel.rows[0].sourceNext);
    EXPECT_EQ (panel.firstRow, 0);
    face.focus (panel.rows[15].sourceNext);
    EXPECT_EQ (panel.keyboardRoute, 15);
    EXPECT_EQ (panel.firstRow, 5);
}

TEST (RoutePanel, MeterDragSetsTheDepthAndAClickOnThePickedRowLetsItGo)
{
    OpenList face;
    auto& panel = face.panel();
    panel.stepSource (2, 1);
    face.processor.setRouteDepth (2, 0.0f);

    const auto meter = panel.meterRect (2).getCentre();
    panel.mouseDown (face.mouseAt (meter));
    EXPECT_EQ (panel.dragRoute, 2);
    EXPECT_EQ (face.editor->cableLayer.pickedRoute, 2);
    panel.mouseDrag (face.mouseAt (meter.translated (0.0f, -55.0f)));
    EXPECT_NEAR (face.route (2).depth, 0.5f, 1.0e-4f);
    face.tick();
    EXPECT_EQ (face.editor->status.lcdText, face.editor->routeStatusText (2));
    EXPECT_TRUE (face.editor->status.lcdText.endsWith ("+50%")) << face.editor->status.lcdText;
    panel.mouseDrag (face.mouseAt (meter.translated (0.0f, -110.0f)));
    EXPECT_NEAR (face.route (2).depth, 1.0f, 1.0e-4f);
    panel.mouseDrag (face.mouseAt (meter.translated (0.0f, -300.0f)));
    EXPECT_FLOAT_EQ (face.route (2).depth, 1.0f);

    // A press on the picked row's meter keeps it picked; elsewhere on the row lets it go.
    panel.mouseDown (face.mouseAt (meter));
    EXPECT_EQ (face.editor->cableLayer.pickedRoute, 2);
    panel.mouseDown (face.mouseAt (panel.rowRect (2).getCentre()));
    EXPECT_EQ (panel.dragRoute, -1);
    EXPECT_EQ (face.editor->cableLayer.pickedRoute, -1);
}

// A cable picked anywhere (its plug, the socket card, the list) brings its row into view;
// a moving live source updates only that route's meter.
TEST (RoutePanel, APickedCableScrollsToItsRowAndALiveSourceMovesItsMeter)
{
    OpenList face;
    auto& panel = face.panel();
    panel.stepSource (14, 1);
    ASSERT_EQ (panel.firstRow, 0);
    face.editor->cableLayer.pickCable (14);
    EXPECT_EQ (panel.firstRow, 4);
    face.tick();
    EXPECT_EQ (face.editor->status.lcdText, face.editor->routeStatusText (14));
    face.editor->cableLayer.pickCable (0);
    EXPECT_EQ (panel.firstRow, 0);

    auto& layer = face.editor->cableLayer;
    const int source = face.route (14).source;
    ASSERT_GT (source, 0);
    layer.update();
    face.processor.engine.liveSources[source] = 0.5f;
    layer.update();
    EXPECT_FLOAT_EQ (layer.meterValues[14], 0.5f);
    // Moves within the step are not repainted and not taken.
    face.processor.engine.liveSources[source] = 0.503f;
    layer.update();
    EXPECT_FLOAT_EQ (layer.meterValues[14], 0.5f);
    face.processor.engine.liveSources[source] = 0.0f;
}

TEST (RoutePanel, EscapeLeavesTheRoutingViewAndFocusOrderRunsRowByRow)
{
    OpenList face;
    auto& panel = face.panel();
    EXPECT_EQ (panel.headerCloseKey.getExplicitFocusOrder(), 1);
    EXPECT_EQ (panel.rows[0].sourcePrev.getExplicitFocusOrder(), 3);
    EXPECT_EQ (panel.rows[15].clearButton.getExplicitFocusOrder(), 8 + 6 * 15);
    EXPECT_EQ (panel.pickKey.getExplicitFocusOrder(), 103);
    EXPECT_TRUE (std::any_of (face.announcements.begin(), face.announcements.end(),
                              [] (auto& a) { return a.first == "Route list open."; }));

    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isOpen);
    EXPECT_FALSE (face.editor->routingView);
}

// The depth bar: the middle segment and every segment from it towards the value.
TEST (RoutePanelLook, DepthBarLightsFromTheMiddleTowardsTheValue)
{
    struct Case
    {
        double depth;
        int n;
        const char* lit;  // segments -4 .. 4
    };
    const Case cases[] = {
        { 0.0, 0, "....#...." }, { 1.0, 4, "....#####" }, { -0.5, -2, "..###...." }, { 0.1, 0, "....#...." }, { -1.0, -4, "#####...." },
    };
    for (const auto& c : cases)
    {
        const int n = RoutePanel::Look::litSegments ((c.depth + 1.0) * 0.5);
        EXPECT_EQ (n, c.n) << c.depth;
        std::string lit;
        for (int i = -4; i <= 4; ++i)
            lit += RoutePanel::Look::isSegmentLit (i, n, true) ? '#' : '.';
        EXPECT_EQ (lit, c.lit) << c.depth;
        for (int i = -4; i <= 4; ++i)
            EXPECT_FALSE (RoutePanel::Look::isSegmentLit (i, n, false));
    }
}

TEST (RoutePanelLook, PaintsAsPartOfTheLcd)
{
    OpenList face;
    auto& panel = face.panel();
    panel.stepSource (0, 1);
    panel.rows[2].depthSlider.grabKeyboardFocus();
    auto* box = dynamic_cast<routelcd::ValueLabel*> (panel.rows[0].depthSlider.getChildComponent (0));
    if (box == nullptr)
        for (auto* child : panel.rows[0].depthSlider.getChildren())
            if (auto* v = dynamic_cast<routelcd::ValueLabel*> (child))
                box = v;
    ASSERT_NE (box, nullptr);

    // While typing, the framework's editor stays invisible and the box shows a caret.
    box->showEditor();
    auto* typing = box->getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);
    EXPECT_EQ (typing->getAlpha(), 0.0f);
    box->hideEditor (true);

    const auto picture = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_EQ (picture.getWidth(), 286);
    EXPECT_TRUE (facetest::saveSnapshot (picture, "route-list"));
}

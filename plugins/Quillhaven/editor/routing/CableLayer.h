#pragma once

#include "SocketCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MoonforgeEditor;
class MoonforgeProcessor;

// The routing view's layer over the whole face: jacks, sockets and the patch cables of
// the routes, and the socket card it owns. It covers the editor and is shown only in the
// routing view. Clicks pass through it to the face wherever it has nothing of its own,
// so the knobs still turn.
class CableLayer : public juce::Component
{
public:
    CableLayer (MoonforgeEditor& editor, MoonforgeProcessor& processor);

    // The tick's check for changes of routes, modules and knob values (repaints on one).
    void update();
    // Gives every slot knob the text of the cables that end on it.
    void refreshKnobCableTexts();

    // Ends any cable gesture: the dragged cable is dropped nowhere, the cable veil and
    // the socket card go.
    void cancelDrag();
    void closeSocketCard();
    bool isSocketCardVisible() const { return card.isVisible(); }

    // The route drawn brightest (hovered, picked or dragged); -1 for none.
    int emphasisedRoute() const;

    bool hitTest (int x, int y) override;

    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    // 0 idle, 1 dragging a new cable from a jack, 2 dragging a plug, 3 a fanned stack.
    int mode = 0;
    int hoveredRoute = -1;
    int pickedRoute = -1;
    SocketCard card;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableLayer)
};

#include "CableLayer.h"

CableLayer::CableLayer (MoonforgeEditor& e, MoonforgeProcessor& p) : editor (e), processor (p), card (e, p, *this)
{
    card.setVisible (false);
    card.setAccessible (false);
    card.setWantsKeyboardFocus (false);
    card.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    addChildComponent (card);

    setInterceptsMouseClicks (true, false);
    setAccessible (false);
    setWantsKeyboardFocus (false);
}

void CableLayer::update() {}

void CableLayer::refreshKnobCableTexts() {}

void CableLayer::cancelDrag()
{
    mode = 0;
    closeSocketCard();
}

void CableLayer::closeSocketCard()
{
    card.setVisible (false);
}

int CableLayer::emphasisedRoute() const
{
    if (hoveredRoute >= 0)
        return hoveredRoute;
    return pickedRoute;
}

bool CableLayer::hitTest (int, int)
{
    // No jack or plug is drawn yet, so nothing of the layer's takes a click.
    return false;
}

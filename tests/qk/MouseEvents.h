#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qktest
{
    // Mouse events for components that sit in no window: what a peer would send, built
    // by hand on the desktop's main mouse source. Positions are in the component's own
    // coordinates.
    struct Mouse
    {
        juce::Component& target;
        juce::Point<float> downAt {};
        juce::Time downTime = juce::Time::getCurrentTime();
        // Each event is a little later than the one before: JUCE ignores a wheel event
        // with the time of the last one.
        juce::int64 clock = 0;

        juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1, bool dragged = false)
        {
            const auto time = downTime + juce::RelativeTime::milliseconds (++clock);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &target, &target, time, downAt, downTime,
                                     clicks, dragged);
        }

        void enter (juce::Point<float> at = {}) { target.mouseEnter (event (at, {})); }
        void exit (juce::Point<float> at = {}) { target.mouseExit (event (at, {})); }

        void press (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
        {
            downAt = at;
            downTime = juce::Time::getCurrentTime();
            target.mouseDown (event (at, mods, clicks));
        }

        void dragTo (juce::Point<float> at)
        {
            target.mouseDrag (event (at, juce::ModifierKeys::leftButtonModifier, 1, true));
        }

        void release (juce::Point<float> at, bool dragged = false, int clicks = 1)
        {
            target.mouseUp (event (at, {}, clicks, dragged));
        }

        // A press and release in place.
        void click (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            press (at, mods);
            release (at);
        }

        // Two clicks in place: JUCE calls mouseDoubleClick after the second release.
        void doubleClick (juce::Point<float> at)
        {
            click (at);
            press (at, juce::ModifierKeys::leftButtonModifier, 2);
            release (at, false, 2);
            target.mouseDoubleClick (event (at, {}, 2));
        }

        void wheel (float deltaY, juce::Point<float> at = {})
        {
            juce::MouseWheelDetails details {};
            details.deltaY = deltaY;
            target.mouseWheelMove (event (at, {}), details);
        }
    };
}

#include "PartsDrawer.h"

#include "editor/PluginEditor.h"

PartsDrawer::PartsDrawer (MoonforgeEditor& e) : editor (e)
{
    setTitle ("Parts drawer");
    setDescription ("Every module of one slot's family.");
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);
}

void PartsDrawer::close (bool refocus)
{
    if (slot < 0)
        return;
    const int closed = slot;
    slot = -1;
    setVisible (false);
    if (refocus)
        editor.focusPlate (closed);
}

bool PartsDrawer::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        close (true);
        return true;
    }
    return false;
}

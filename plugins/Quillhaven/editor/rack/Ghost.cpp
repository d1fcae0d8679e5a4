/*
 * Draws the dragged entry at the editor's ghostRect, looking it up in the drawer at each paint, so
 * the drawer must stay open during the drag.
 */
#include "Ghost.h"

#include "ModuleTiles.h"
#include "editor/PluginEditor.h"

Ghost::Ghost (MoonforgeEditor& e) : editor (e)
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setWantsKeyboardFocus (false);
}

void Ghost::paint (juce::Graphics& g)
{
    auto& drawer = editor.partsDrawer;
    if (editor.draggedPart < 0 || ! drawer.isOpen() || editor.draggedPart >= (int) drawer.entries.size())
        return;

    // From design pixels to the editor's space, then to this component's own.
    const auto tile = editor.designToComponent (editor.ghostRect) - getPosition().toFloat();
    paintLiftedShadow (g, tile, editor.getScale());
    g.setOpacity (1.0f);
    editor.paintModuleTile (g, drawer.entries[(size_t) editor.draggedPart], drawer.slot, tile);
}

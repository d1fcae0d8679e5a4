#include "RoutePanel.h"

#include "PluginProcessor.h"
#include "editor/FaceGeometry.h"
#include "editor/PluginEditor.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"

namespace
{
    // Design pixels of the panel: the rows under a heading.
    constexpr float kPad = 12.0f;
    constexpr float kHeadingHeight = 30.0f;
    constexpr float kRowHeight = 48.0f;
    constexpr float kCell = 1.6f;
    constexpr float kCorner = 6.0f;
}

RoutePanel::RoutePanel (MoonforgeEditor& e, MoonforgeProcessor& p) : editor (e), processor (p)
{
    setTitle ("Route list");
    setDescription ("The sixteen routes of the patch bay.");
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);
}

void RoutePanel::openList()
{
    isOpen = true;
    setBounds (editor.designToComponent (facegeometry::routePanel()).toNearestInt());
    setVisible (true);
    toFront (false);
    refreshRows (true);
    editor.announce ("Route list open.", juce::AccessibilityHandler::AnnouncementPriority::medium);
}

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

void RoutePanel::refreshRows (bool force)
{
    bool changed = force;
    for (int i = 0; i < kNumRoutes; ++i)
    {
        const auto text = processor.describeRoute (i);
        if (text != rowTexts[(size_t) i])
        {
            rowTexts[(size_t) i] = text;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

void RoutePanel::paint (juce::Graphics& g)
{
    const float s = editor.getScale();
    const auto area = getLocalBounds().toFloat();
    g.setColour (LcdPalette::screen);
    g.fillRoundedRectangle (area, kCorner * s);
    g.setColour (LcdPalette::rule);
    g.drawRoundedRectangle (area.reduced (0.5f), kCorner * s, 1.5f * s);

    const float w = area.getWidth() - 2.0f * kPad * s;
    drawDotText (g, "ROUTES", { kPad * s, kPad * s, w, kHeadingHeight * s * 0.5f }, 2.0f * s,
                 juce::Justification::centredLeft, LcdPalette::bright, LcdPalette::glow.withAlpha (0.2f), kCell * s);
    for (int i = 0; i < kNumRoutes; ++i)
    {
        const float y = (kPad + kHeadingHeight + kRowHeight * (float) i) * s;
        const auto row = wrapLcdText (rowTexts[(size_t) i], w, kCell * s);
        for (int line = 0; line < juce::jmin (2, row.size()); ++line)
            drawDotText (g, row[line], { kPad * s, y + (float) line * 16.0f * s, w, 14.0f * s }, kCell * s,
                         juce::Justification::centredLeft, LcdPalette::text, {}, kCell * s);
        g.setColour (LcdPalette::rule);
        g.fillRect (kPad * s, y + (kRowHeight - 6.0f) * s, w, juce::jmax (1.0f, 0.8f * s));
    }
}

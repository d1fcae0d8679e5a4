/*
 * Draws the browser's keys in one of three looks and works out the text they show. A repaint reads
 * the public fields as they stand at that moment, so whoever changes caption, badge, style or lit
 * also has to ask for a repaint. The text goes from shownText, by way of filterChipText for a
 * filter chip, to the LCD drawing functions, with sizes multiplied by the editor's current scale.
 */
#include "Chip.h"

#include "editor/PluginEditor.h"
#include "editor/controls/FocusGlow.h"
#include "editor/lcd/LcdPainters.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"

namespace mfbrowse
{
    Chip::Chip (const juce::String& labelText, MoonforgeEditor& e, bool toggles)
        : juce::Button (labelText), label (labelText), editor (&e)
    {
        setClickingTogglesState (toggles);
        // A click leaves the keyboard focus where it was, so typing in a text field can go on
        // after a chip is pressed.
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setTitle (labelText);
    }

    juce::String Chip::shownText() const
    {
        return caption.isNotEmpty() ? caption : label.toUpperCase();
    }

    juce::String Chip::filterChipText (float areaWidth, float cellSize) const
    {
        const auto shown = shownText();
        if (getToggleState() && badge.isNotEmpty())
        {
            const auto withBadge = shown + " " + badge;
            // Measured at the snapped cell size; a badge that does not fit is dropped whole, not
            // cut.
            if (dotTextWidth (withBadge, snapToPixels (cellSize)) <= areaWidth)
                return withBadge;
        }
        return shown;
    }

    void Chip::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        const float s = editor->getScale();
        const auto r = getLocalBounds().toFloat();
        const auto none = juce::Colours::transparentBlack;

        if (style == litKey)
        {
            const auto box = down ? r.translated (0.0f, s) : r;
            g.setColour (highlighted || down ? LcdPalette::glow : LcdPalette::bright);
            g.fillRoundedRectangle (box, 2.5f * s);
            drawDotText (g, shownText(), box, 2.0f * s, juce::Justification::centred, LcdPalette::screen, none, 2.0f * s);
        }
        else if (style == filterChip)
        {
            juce::Colour ink;
            // A chip that is on ignores hover, press and the disabled state; those colour only a
            // chip that is off.
            if (getToggleState())
            {
                g.setColour (LcdPalette::bright);
                g.fillRoundedRectangle (r, s);
                ink = LcdPalette::screen;
            }
            else
                ink = ! isEnabled() ? LcdPalette::muted : (highlighted || down) ? LcdPalette::bright : LcdPalette::text;

            // Left-aligned text starts 4 design pixels in and the width shrinks by as much: at
            // scale 2 a chip 100 pixels wide leaves 92 for text and badge.
            const auto area = justification == juce::Justification::centredLeft
                                ? juce::Rectangle<float> (r.getX() + 4.0f * s, r.getY(), juce::jmax (0.0f, r.getWidth() - 4.0f * s), r.getHeight())
                                : r;
            const float cell = s * cellScale;
            drawDotText (g, filterChipText (area.getWidth(), cell), area, cell, juce::Justification (justification), ink,
                         none, cell);
        }
        else
        {
            drawSoftKey (g, r, shownText(), s, getToggleState(), isEnabled(), highlighted, down, lit);
        }

        if (hasKeyboardFocus (false))
            drawFocusGlow (g, r, 2.0f * s);
    }
}

/*
 * Draws knobs, buttons, toggles and read-out boxes from the kit's art where it can, and from
 * palette-coloured shapes otherwise. A picture counts as drawn only when its draw call reports
 * success, so a null kit, a missing picture and a failed draw all fall through to the shapes.
 * Frame counts come from the kit's layout documents, and the drawing scale is asked of the kit for
 * the graphics at hand on each paint. The menu methods keep pop-ups inside the plug-in editor,
 * which they find by walking up a component's parents.
 */
#include "LookAndFeel.h"

#include "RotatedArtCache.h"

namespace qk
{
    namespace
    {
        constexpr float kDefaultKnobMargin = 6.0f;
        constexpr float kDisabledVeilAlpha = 0.55f;

        // The walk starts at c itself and accepts null; the result is null when no editor encloses
        // it.
        juce::AudioProcessorEditor* enclosingEditor (juce::Component* c)
        {
            for (; c != nullptr; c = c->getParentComponent())
                if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (c))
                    return editor;
            return nullptr;
        }
    }

    int buttonArtFrame (int frameCount, bool downOrOn, bool highlighted)
    {
        // Pressed or on wins over hovered. A two-frame strip shows frame 0 when hovered, and a
        // one-frame strip shows frame 0 even when pressed, as jmin (1, 0) is 0. frameCount must be
        // at least 1, because 0 would give frame -1.
        const int frame = downOrOn ? 1 : (frameCount >= 3 && highlighted ? 2 : 0);
        return juce::jmin (frame, frameCount - 1);
    }

    void drawReadoutBox (juce::Graphics& g, const ArtKit* kit, juce::Rectangle<float> area, float corner)
    {
        if (kit != nullptr && kit->bezel != nullptr && ! area.isEmpty()
            && drawArt (kit->bezel, g, area, kit->drawScale (g), juce::RectanglePlacement::stretchToFit))
            return;

        // With panel art but no bezel drawn, the area is left untouched so that the panel shows
        // through.
        if (kit != nullptr && kit->panel != nullptr)
            return;

        g.setColour (Palette::background.darker (0.4f));
        g.fillRoundedRectangle (area, corner);
        g.setColour (Palette::outline);
        // The half-unit inset keeps the one-unit stroke inside the area: for x 10 and width 40 the
        // line's centre runs from 10.5 to 49.5, so the stroke covers 10 to 50.
        g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                juce::jmax (0.0f, area.getHeight() - 1.0f), corner, 1.0f);
    }

    LookAndFeel::LookAndFeel()
    {
        // These replace the defaults the V4 base constructor has already set. A colour set on a
        // component itself still takes precedence over them.
        setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
        setColour (juce::Slider::rotarySliderFillColourId, Palette::accent);
        setColour (juce::Slider::rotarySliderOutlineColourId, Palette::accentDark);
        setColour (juce::Slider::thumbColourId, Palette::text);
        setColour (juce::Slider::textBoxTextColourId, Palette::text);
        // A transparent box and outline let whatever is painted behind the slider's value show.
        setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        setColour (juce::Label::textColourId, Palette::text);
        setColour (juce::TextButton::buttonColourId, Palette::panel);
        setColour (juce::TextButton::buttonOnColourId, Palette::accent);
        setColour (juce::TextButton::textColourOffId, Palette::text);
        setColour (juce::TextButton::textColourOnId, Palette::background);
        setColour (juce::ToggleButton::textColourId, Palette::text);
        setColour (juce::ToggleButton::tickColourId, Palette::accent);
        setColour (juce::ComboBox::backgroundColourId, Palette::panel);
        setColour (juce::ComboBox::textColourId, Palette::text);
        setColour (juce::ComboBox::outlineColourId, Palette::outline);
        setColour (juce::PopupMenu::backgroundColourId, Palette::panel);
        setColour (juce::PopupMenu::textColourId, Palette::text);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accent);
        setColour (juce::PopupMenu::highlightedTextColourId, Palette::background);
    }

    void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                        float startAngle, float endAngle, juce::Slider& slider)
    {
        // A slider can set its own margin through this property, for instance 0 to let its art
        // fill the bounds.
        const float margin = (float) slider.getProperties().getWithDefault ("qkKnobMargin", kDefaultKnobMargin);
        const float ax = (float) x + margin, ay = (float) y + margin;
        const float aw = juce::jmax (0.0f, (float) width - 2.0f * margin);
        const float ah = juce::jmax (0.0f, (float) height - 2.0f * margin);
        const juce::Rectangle<float> area (ax, ay, aw, ah);
        const float cx = ax + aw / 2.0f, cy = ay + ah / 2.0f;
        const float r = juce::jmin (aw, ah) / 2.0f;
        const float angle = startAngle + position * (endAngle - startAngle);

        if (kit != nullptr)
        {
            const auto artName = slider.getProperties().getWithDefault ("qkKnobArt", "knob").toString();
            if (auto* set = kit->find (artName))
            {
                // Without a frame count in the documents the art is one picture, which is turned
                // to the angle; a count above 1 makes it a strip with one frame per position.
                const int n = kit->docs.frames (artName, 1);
                const float scale = kit->drawScale (g);
                bool drawn = false;
                juce::Rectangle<float> drawnArea;

                if (n > 1)
                {
                    drawnArea = area;
                    // Positions 0 and 1 map to the first and last frames: with 101 frames,
                    // position 0.25 picks frame 25. The strip's frames carry the turn, so the
                    // angle is not used here.
                    drawn = drawArtFrame (set, g, area, scale, juce::roundToInt ((float) (n - 1) * position), n);
                }
                else
                {
                    // A turned picture needs a square about the centre. A 60 by 80 slider with
                    // margin 6 leaves 48 by 68, so r is 24 and the square is 48 by 48.
                    drawnArea = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({ cx, cy });
                    drawn = rotatedArtCacheOf (slider).draw (set, g, drawnArea, scale, angle);
                }

                if (drawn)
                {
                    // The art has no disabled frame here, so a veil of the background colour dims
                    // just the part the art was given.
                    if (! slider.isEnabled())
                    {
                        g.setColour (Palette::background.withAlpha (kDisabledVeilAlpha));
                        g.fillRect (drawnArea);
                    }
                    return;
                }
            }
        }

        const bool enabled = slider.isEnabled();
        // The arc's radius is pulled in by half the stroke, so its outer edge reaches r exactly.
        // With r 24, t is 3.36 and arcRadius 22.32; below r of about 21.4 the 3-unit minimum
        // applies.
        const float t = juce::jmax (3.0f, 0.14f * r);
        const float arcRadius = r - t / 2.0f;
        const juce::PathStrokeType stroke (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        juce::Path track;
        track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
        g.setColour (enabled ? Palette::accentDark : Palette::outline);
        g.strokePath (track, stroke);

        // At position 0 the value arc has no length, so only the track is drawn.
        if (position > 0.0f)
        {
            juce::Path value;
            value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
            g.setColour (enabled ? Palette::accent : Palette::textDim);
            g.strokePath (value, stroke);
        }

        const float rb = arcRadius - 1.4f * t;
        g.setColour (Palette::panel);
        g.fillEllipse (cx - rb, cy - rb, 2.0f * rb, 2.0f * rb);
        g.setColour (Palette::outline);
        g.drawEllipse (cx - rb, cy - rb, 2.0f * rb, 2.0f * rb, 1.5f);

        const float w = juce::jmax (3.0f, 0.12f * rb);
        juce::Path pointer;
        // The pointer is built upright around the origin, then turned and moved to the centre;
        // doing the move first would swing it around the component's corner. Angle 0 points up, as
        // it does for the arcs. With rb 17.6 it runs from 13.6 to about 5.7 units above the
        // centre.
        pointer.addRoundedRectangle (-w / 2.0f, 4.0f - rb, w, 0.45f * rb, w / 2.0f);
        g.setColour (Palette::text);
        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
    }

    juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
    {
        auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
        // getLabelFont hands back the label's own font, so this size is the one used to draw the
        // value.
        label->setFont (plainFont (14.0f));
        label->setJustificationType (juce::Justification::centred);
        return label;
    }

    juce::Font LookAndFeel::getLabelFont (juce::Label& label)
    {
        return label.getFont();
    }

    void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool down)
    {
        // Leaves one unit free on every side, so the outline is not cut off at the bounds: an 80
        // by 28 button gives a 78 by 26 area at (1, 1).
        const auto area = button.getLocalBounds().toFloat().withTrimmedLeft (1.0f).withTrimmedTop (1.0f)
                              .withWidth (juce::jmax (0.0f, (float) button.getWidth() - 2.0f))
                              .withHeight (juce::jmax (0.0f, (float) button.getHeight() - 2.0f));
        const bool on = button.getToggleState();

        if (kit != nullptr && kit->button != nullptr)
        {
            const int n = kit->docs.frames ("button", 2);
            if (drawArtFrame (kit->button, g, area, kit->drawScale (g), buttonArtFrame (n, down || on, highlighted), n))
                return;
        }

        // The colour passed in by the button is ignored; the fill depends on the toggle state, and
        // pressed takes precedence over hovered.
        auto fill = on ? Palette::accent : Palette::panel;
        if (down)
            fill = fill.darker (0.2f);
        else if (highlighted)
            fill = fill.brighter (0.08f);

        g.setColour (fill);
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (Palette::outline);
        g.drawRoundedRectangle (area, 6.0f, 1.0f);
    }

    void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
    {
        const auto area = button.getLocalBounds().toFloat();

        if (kit != nullptr && kit->toggle != nullptr)
        {
            const int n = kit->docs.frames ("toggle", 2);
            // Only on and off select a frame, limited to the strip's last one, so a single-frame
            // strip looks the same in both states.
            const int frame = juce::jmin (n - 1, button.getToggleState() ? 1 : 0);
            const float scale = kit->drawScale (g);

            if (drawArtFrame (kit->toggle, g, area, scale, frame, n))
            {
                // The toggle's strip is not asked for a hover frame, so hovering is shown as a
                // faint wash over the art, left out while pressed.
                if (highlighted && ! down)
                {
                    g.setColour (Palette::text.withAlpha (0.08f));
                    g.fillRoundedRectangle (area, 4.0f);
                }

                // The caption takes the middle 40% of the height: 9 to 21 in a toggle 30 high.
                // With panel art no caption is drawn over the toggle's art.
                if (kit->panel == nullptr)
                {
                    const auto textArea = juce::Rectangle<float> (area.getX() + 2.0f, area.getY() + 0.3f * area.getHeight(),
                                                                  juce::jmax (0.0f, area.getWidth() - 4.0f),
                                                                  juce::jmax (0.0f, 0.4f * area.getHeight()));
                    drawGlyphText (g, *kit, button.getButtonText(), textArea, juce::Justification::centred,
                                   scale, Palette::text);
                }
                return;
            }
        }

        // Without toggle art this can still use the kit's button art. The caption is drawn either
        // way, dark when on to stand out against the accent fill.
        drawButtonBackground (g, button, Palette::panel, highlighted, down);
        g.setColour (button.getToggleState() ? Palette::background : Palette::text);
        g.setFont (plainFont (14.0f));
        g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
    }

    juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
    {
        // A parent chosen by the caller wins; next comes the editor around the target, which makes
        // the menu a child of the editor instead of a desktop window of its own.
        if (auto* parent = options.getParentComponent())
            return parent;

        if (auto* target = options.getTargetComponent())
            if (auto* editor = enclosingEditor (target))
                return editor;

        return juce::LookAndFeel_V2::getParentComponentForMenuOptions (options);
    }

    juce::PopupMenu::Options LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
    {
        auto options = juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label);

        if (auto* editor = enclosingEditor (box.getParentComponent()))
        {
            // Estimates the full menu height with some slack: 10 items of 24 with a border of 2
            // need 240 + 4 + 8 = 252, which fits an editor at least 284 high. The jmax keeps a
            // label without height from making every item count as nothing.
            const int needed = box.getNumItems() * juce::jmax (1, label.getHeight())
                               + 2 * getPopupMenuBorderSizeWithOptions (options) + 8;
            // The base options ask for the selected item to be visible, which can shift the menu.
            // Id 0 drops that request when all items fit; a longer menu keeps it, so that it opens
            // with the selection in view.
            if (editor->getHeight() - 32 >= needed)
                options = options.withItemThatMustBeVisible (0);
        }

        return options;
    }
}

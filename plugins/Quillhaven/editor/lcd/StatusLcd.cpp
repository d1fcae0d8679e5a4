/*
 * Chooses between a passing status and the preset name for one line of text, and paints that line,
 * the keys beside it and further text displays. show stores a status with its time; refresh lets a
 * changed value of the focused control replace it, decides whether it still counts, and compares
 * the resulting texts with the last ones to tell what needs repainting. Both must be given times
 * from the same clock. The painters hold no state: what they draw comes from their arguments and
 * the fixed layout.
 */
#include "StatusLcd.h"

#include "LcdPalette.h"
#include "LcdText.h"
#include "editor/FaceGeometry.h"
#include "editor/FacePalette.h"
#include "engine/EngineSnapshot.h"

namespace
{
    // The LCD at rest shows the preset name dimmer than a status.
    const juce::Colour kRestingInk { 0xff6fe8c8 };
    constexpr float kRestingInkAlpha = 0.55f;
    constexpr float kStatusGlowAlpha = 0.3f;
    constexpr float kRestingGlowAlpha = 0.1f;
    // The status text's area runs from here to the next key.
    constexpr float kLcdTextLeft = 828.0f;
    constexpr float kLcdTextWidth = 255.0f;
    // The clip runs from 826 to 1084 and the text from 828 to 1083, which leaves the glow 2 pixels
    // on the left and 1 on the right.
    constexpr float kLcdClipLeft = 826.0f;
    constexpr float kLcdClipWidth = 258.0f;

    const juce::Colour kStepKeyFill { 0xff1b2a24 };
    const juce::Colour kStepKeyDownFill { 0xff2f4a41 };
    constexpr float kStepKeyCorner = 3.0f;

    const juce::Colour kKeyEdge { 0xff3c342a };
    const juce::Colour& kRoutingEdge = FacePalette::brass;
    constexpr float kPresetKeyCorner = 5.0f;

    juce::Rectangle<int> roundedRect (float x, float y, float w, float h)
    {
        return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (juce::jmax (0.0f, w)),
                 juce::roundToInt (juce::jmax (0.0f, h)) };
    }

    // The outline of r drawn half a pixel inside it.
    juce::Rectangle<float> insideOutline (juce::Rectangle<float> r)
    {
        // A width of 10 gives 9, from 0.5 to 9.5; a rectangle thinner than a pixel gives zero, not
        // a negative size.
        return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                 juce::jmax (0.0f, r.getHeight() - 1.0f) };
    }
}

bool StatusLcd::show (const LcdStatus& st, bool held, double now)
{
    if (st.isEmpty())
        return false;
    status = st;
    statusHeld = held;
    statusTime = now;
    return true;
}

StatusLcd::Changes StatusLcd::refresh (const LcdStatus& focused, float focusedValue, bool mouseButtonDown, double now,
                                       const juce::String& presetName, const juce::String& tags,
                                       const std::function<juce::String (const LcdStatus&)>& textOf)
{
    // A change of the focused control's value (keys, automation, a preset) shows it; the
    // first refresh after the focus moved only remembers the value.
    if (focused.paramId.isNotEmpty())
    {
        // When the focus goes from one control at 0.2 to another at 0.7, the statuses differ and
        // 0.7 is only stored; 0.8 at the next refresh then shows the control.
        if (focused == focusStatus && focusedValue != focusValue)
        {
            status = focused;
            // During a drag the held state stays as show set it; without a button the status runs
            // on time alone.
            if (! mouseButtonDown)
                statusHeld = false;
            statusTime = now;
        }
        focusValue = focusedValue;
    }
    focusStatus = focused;

    if (statusHeld && ! mouseButtonDown)
        statusHeld = false;

    // A status set at 10.0 shows at 11.9 but no longer at 12.0, unless it is held.
    const bool shows = ! status.isEmpty() && (statusHeld || now - statusTime < kShowSeconds);
    // Without a textOf the status's own text is used, which is empty for one made by slotStatus or
    // controlStatus.
    const auto text = shows ? (textOf ? textOf (status) : status.text) : presetName;

    Changes changes;
    if (tags != modeTagsText)
    {
        modeTagsText = tags;
        changes.tags = true;
    }
    if (presetName != presetKeyText)
    {
        presetKeyText = presetName;
        changes.presetKey = true;
    }
    // The state is compared as well as the text: a status that reads just like the preset name
    // still needs a repaint, as its ink and glow differ.
    if (text != lcdText || shows != lcdShowsStatus)
    {
        lcdText = text;
        lcdShowsStatus = shows;
        changes.lcd = true;
    }
    return changes;
}

juce::String modeTagText (int voiceMode, bool sequencerOn)
{
    juce::StringArray tags;
    if (voiceMode == 1)
        tags.add ("MONO");
    else if (voiceMode == 2)
        tags.add ("LEGATO");
    if (sequencerOn)
        tags.add ("SEQ");
    return tags.joinIntoString (" ");
}

juce::String presetKeyDescription (const juce::String& tags)
{
    juce::String description ("Presets: the factory ones by kind of sound, and your own.");
    // The replacement looks for capitals, so it has to come before the lower-casing.
    if (tags.isNotEmpty())
        description << " Tag beside the name: " << tags.replace ("SEQ", "sequencer").toLowerCase() << ".";
    return description;
}

namespace statuspaint
{
    void drawPresetStepKey (juce::Graphics& g, juce::Rectangle<float> r, int direction, bool down)
    {
        g.setColour (down ? kStepKeyDownFill : kStepKeyFill);
        g.fillRoundedRectangle (r, kStepKeyCorner);
        g.setColour (LcdPalette::bright.withAlpha (0.7f));
        g.drawRoundedRectangle (insideOutline (r), kStepKeyCorner, 1.5f);

        const float d = (float) direction;
        const auto c = r.getCentre();
        juce::Path arrow;
        // The sign of direction turns the arrow: with the centre at 100, +1 puts the tip at 108
        // and the base at 94.4, -1 the tip at 92 and the base at 105.6.
        arrow.addTriangle (c.x + 8.0f * d, c.y, c.x - 5.6f * d, c.y - 8.0f, c.x - 5.6f * d, c.y + 8.0f);
        g.setColour (LcdPalette::bright);
        g.fillPath (arrow);
    }

    void paintLcd (juce::Graphics& g, juce::Rectangle<float> textRow, const juce::String& text, bool showsStatus,
                   bool previousDown, bool nextDown)
    {
        // Drawn before the clip is narrowed to the text, which would cut the keys off.
        drawPresetStepKey (g, facegeometry::previousPresetKey(), -1, previousDown);
        drawPresetStepKey (g, facegeometry::nextPresetKey(), 1, nextDown);

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedRect (kLcdClipLeft, textRow.getY() - 1.5f, kLcdClipWidth, textRow.getHeight() + 3.0f));
        const auto ink = showsStatus ? LcdPalette::bright : kRestingInk.withAlpha (kRestingInkAlpha);
        const auto glow = LcdPalette::glow.withAlpha (showsStatus ? kStatusGlowAlpha : kRestingGlowAlpha);
        drawLcdText (g, text, { kLcdTextLeft, textRow.getY(), kLcdTextWidth, textRow.getHeight() }, lcdstyle::blockDots,
                     ink, glow, -1);
    }

    void paintPresetButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& name)
    {
        g.setColour (LcdPalette::screen);
        g.fillRoundedRectangle (r, kPresetKeyCorner);
        g.setColour (kKeyEdge);
        g.drawRoundedRectangle (insideOutline (r), kPresetKeyCorner, 1.5f);

        // The menu mark: four squares in a square.
        g.setColour (LcdPalette::bright.withAlpha (0.9f));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                g.fillRect (r.getX() + 10.0f + 8.0f * (float) i, r.getY() + r.getHeight() / 2.0f - 8.0f + 8.0f * (float) j,
                            6.0f, 6.0f);

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedRect (r.getX() + 26.5f, r.getY() + 11.5f, r.getWidth() - 33.0f, r.getHeight() - 14.0f));
        // The name starts 13 pixels down, below the mode tags, whose row ends at 2.5 + 8 = 10.5.
        drawLcdText (g, name, { r.getX() + 28.0f, r.getY() + 13.0f, r.getWidth() - 36.0f, r.getHeight() - 17.0f },
                     lcdstyle::blockDots, LcdPalette::bright.withAlpha (0.9f), LcdPalette::glow.withAlpha (0.2f), -1);
    }

    void paintModeTags (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& tags)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedRect (r.getX() + 26.5f, r.getY() + 1.0f, r.getWidth() - 33.0f, 11.0f));
        drawLcdText (g, tags, { r.getX() + 28.0f, r.getY() + 2.5f, r.getWidth() - 36.0f, 8.0f }, lcdstyle::blockDots,
                     LcdPalette::bright.withAlpha (0.8f), LcdPalette::glow.withAlpha (0.15f), -1);
    }

    void paintRoutesLcd (juce::Graphics& g, int usedRoutes, bool routingView)
    {
        const auto key = facegeometry::routesKey();
        g.setColour (LcdPalette::screen);
        g.fillRoundedRectangle (key, kPresetKeyCorner);
        g.setColour (routingView ? kRoutingEdge : kKeyEdge);
        g.drawRoundedRectangle (insideOutline (key), kPresetKeyCorner, routingView ? 2.2f : 1.5f);

        // A plug: its body and two pins.
        g.setColour (LcdPalette::bright.withAlpha (0.9f));
        // The plug and the text below have fixed positions that do not follow routesKey(): if the
        // key moves in the layout, these numbers must change too.
        g.fillRoundedRectangle (27.0f, 65.0f, 8.0f, 10.0f, 2.0f);
        // The pins reach from 62 to 65.5, half a pixel into the body, so no seam shows between
        // them.
        g.fillRect (28.5f, 62.0f, 1.6f, 3.5f);
        g.fillRect (31.9f, 62.0f, 1.6f, 3.5f);

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (42, 68, 203, 14);
        drawLcdText (g, "ROUTES " + juce::String (usedRoutes) + " OF " + juce::String (kNumRoutes),
                     { 44.0f, 69.0f, 200.0f, 11.0f }, lcdstyle::blockDots, LcdPalette::bright.withAlpha (0.9f),
                     LcdPalette::glow.withAlpha (0.2f), -1);
    }
}

/*
 * Paints drawer tiles at whatever size the caller gives. paintModuleTile takes its scale from the
 * area's width against the slot's plate, then goes one of three ways: the bay panel with its tag,
 * the plate art with knob caps, or the family's blank plate darkened under a name tag. The slot
 * supplies the plate's size and family, the entry supplies the art. The panel, tile and shadow
 * painters restore the graphics state when they end; paintTileTag leaves its last colour set.
 */
#include "ModuleTiles.h"

#include "RackVocabulary.h"
#include "SlotView.h"
#include "editor/FaceGeometry.h"
#include "editor/PluginEditor.h"

#include "Rack.h"

namespace
{
    const juce::Colour kDark { 0xff0d0a07 };
    const juce::Colour kCream { 0xffeee3c6 };
    const juce::Colour kTagText { 0xff2a1d10 };

    // A module without plate art: its family's blank plate, nearly black, under its name.
    constexpr float kNamelessDarkness = 0.82f;
    // Widths are shares of the tile's width; heights are design pixels, multiplied by the tile's
    // scale.
    constexpr float kNameTagWidth = 0.8f;
    constexpr float kNameTagHeight = 24.0f;
    constexpr float kBayTagWidth = 0.7f;
    constexpr float kBayTagHeight = 22.0f;
    constexpr float kBayTagArtWidth = 0.9f;

    constexpr float kTagAlpha = 0.94f;
    constexpr float kTagOutlineAlpha = 0.35f;
    // A glyph is about this wide for its height.
    constexpr float kGlyphAspect = 0.72f;

    // The layers overlap, so their darkness adds up: four at 0.12 give about 0.4 in the middle (1
    // - 0.88^4).
    constexpr int kShadowLayers = 4;
    constexpr float kShadowAlpha = 0.12f;

    juce::Rectangle<float> centredBox (juce::Rectangle<float> area, float w, float h)
    {
        return { area.getCentreX() - w / 2.0f, area.getCentreY() - h / 2.0f, w, h };
    }
}

void paintBayPanel (juce::Graphics& g, const qk::ArtKit& kit, juce::Rectangle<float> plateRect,
                    juce::Rectangle<float> area, float unit)
{
    if (kit.panel == nullptr || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    const auto& panel = kit.panel->imageFor (kit.drawScale (g));
    if (! panel.isValid())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);

    // The plate's piece of the panel, widened to whole image pixels.
    const float k = (float) panel.getWidth() / (float) facegeometry::designWidth;
    // With an image twice the design width, a plate from x 10.25 to 60.25 covers 20.5 to 120.5 and
    // is widened to 20 to 121. The intersection keeps the piece inside the image; if nothing is
    // left, the shading is still drawn.
    const auto source = (plateRect * k).getSmallestIntegerContainer().getIntersection (panel.getBounds());
    if (source.getWidth() > 0 && source.getHeight() > 0)
        g.drawImageTransformed (panel.getClippedImage (source),
                                juce::AffineTransform::scale (area.getWidth() / (float) source.getWidth(),
                                                              area.getHeight() / (float) source.getHeight())
                                    .translated (area.getX(), area.getY()));

    // The unit cancels out unless the plate comes to less than one pixel, leaving area over plate:
    // 60 over 120 gives 0.5.
    drawBayShading (g, area, area.getWidth() * unit / juce::jmax (1.0f, plateRect.getWidth() * unit));
}

void paintTileTag (juce::Graphics& g, const qk::ArtKit& kit, juce::Rectangle<float> box, const juce::String& text, float u,
                   float drawScale)
{
    g.setColour (kCream.withAlpha (kTagAlpha));
    g.fillRoundedRectangle (box, 2.0f * u);
    g.setColour (kDark.withAlpha (kTagOutlineAlpha));
    g.drawRoundedRectangle (box, 2.0f * u, u);

    const juce::Rectangle<float> inner (box.getX() + 4.0f * u, box.getY() + 3.0f * u, box.getWidth() - 8.0f * u,
                                        box.getHeight() - 6.0f * u);
    // The text takes the full height unless its estimated width would overflow: nine characters in
    // a box 100 wide and 16 high get 100 / (0.72 * 9), about 15.4. Counting at least one character
    // covers an empty text.
    const float h = juce::jmin (inner.getWidth() / (kGlyphAspect * (float) juce::jmax (1, text.length())), inner.getHeight());
    qk::drawGlyphText (g, kit, text, { inner.getX(), inner.getCentreY() - h / 2.0f, inner.getWidth(), h },
                       juce::Justification::centred, drawScale, kTagText);
}

juce::Rectangle<float> noSoundTagBox (juce::Rectangle<float> a, float u)
{
    const float w = a.getWidth(), h = a.getHeight();
    // A tile of 100 by 200 at scale 1 gets a box 84 wide, 8 from the left and 160 down, with a
    // height of 22, the smaller of 22 and 26.
    return { a.getX() + 0.08f * w, a.getBottom() - 0.2f * h, 0.84f * w, juce::jmin (22.0f * u, 0.13f * h) };
}

void paintModuleTile (juce::Graphics& g, MoonforgeEditor& editor, const PartsDrawer::PartEntry& entry, int slot,
                      juce::Rectangle<float> area)
{
    if (slot < 0 || slot >= kNumSlots)
        return;
    const auto plate = editor.slots[(size_t) slot]->plateRect;
    // A plate 240 wide shown in an area of 120 gives 0.5; the lower bound keeps an empty plate
    // from dividing by zero.
    const float u = area.getWidth() / juce::jmax (1.0f, plate.getWidth());
    auto& kit = editor.kit;
    const float a = kit.drawScale (g);

    juce::Graphics::ScopedSaveState saved (g);
    // Images are drawn with the current opacity, so one left by earlier drawing would make the
    // tile see-through.
    g.setOpacity (1.0f);

    if (entry.isEmptyBay)
    {
        editor.paintBayPanel (g, slot, area, u);
        auto* tag = kit.find ("drawerTagEmptyBay");
        const auto size = tag != nullptr ? tag->logicalSize() : juce::Point<int>();
        if (size.x > 0)
        {
            // Tag art keeps the tile's scale until it would pass 90% of the width: at scale 1, art
            // 300 wide on a tile of 240 shrinks by 0.72 to 216.
            const float k = juce::jmin (u, kBayTagArtWidth * area.getWidth() / (float) size.x);
            qk::drawArt (tag, g, centredBox (area, (float) size.x * k, (float) size.y * k), a,
                         juce::RectanglePlacement::stretchToFit);
        }
        else
        {
            paintTileTag (g, kit, centredBox (area, kBayTagWidth * area.getWidth(), kBayTagHeight * u), "EMPTY BAY", u, a);
        }
        return;
    }

    if (auto* art = entry.artKey.isNotEmpty() ? kit.find (entry.artKey) : nullptr)
    {
        qk::drawArt (art, g, area, a, juce::RectanglePlacement::stretchToFit);
        if (auto* cap = kit.find (editor.moduleCapArt (entry.artKey)))
            for (const auto& name : editor.moduleLayouts.layoutNames (entry.artKey))
                if (name.startsWith ("knob"))
                {
                    // The rectangle is relative to the plate's corner, so it is scaled before the
                    // tile's position is added; the other way round the position would be scaled
                    // too.
                    const auto r = editor.moduleCapRect (entry.artKey, name);
                    qk::drawArt (cap, g, (r * u) + area.getPosition(), a, juce::RectanglePlacement::stretchToFit);
                }
    }
    else
    {
        // Also the way for an entry whose art key is set but not found in the kit.
        qk::drawArt (kit.find (blankPlateArt (getSlotFamily (slot))), g, area, a, juce::RectanglePlacement::stretchToFit);
        g.setColour (kDark.withAlpha (kNamelessDarkness));
        g.fillRect (area);
        paintTileTag (g, kit, centredBox (area, kNameTagWidth * area.getWidth(), kNameTagHeight * u), entry.name, u, a);
    }

    // Drawn last to lie over the plate and its darkening. The empty bay has already returned and
    // does not get this tag.
    if (entry.module <= 0)
        paintTileTag (g, kit, noSoundTagBox (area, u), "NO SOUND YET", u, a);
}

void paintLiftedShadow (juce::Graphics& g, juce::Rectangle<float> p, float s)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.setColour (juce::Colours::black.withAlpha (kShadowAlpha));
    for (int i = 0; i < kShadowLayers; ++i)
    {
        // At scale 1 the layers reach 1, 3, 5 and 7 past the sides, but 3, 6.5, 10 and 13.5 below
        // the bottom, because each also sits lower than the one before; the shadow so falls mostly
        // downwards.
        const float l = (float) (2 * i + 1) * s;
        g.fillRoundedRectangle (p.getX() - l, p.getY() + (1.5f * (float) i + 2.0f) * s - l,
                                juce::jmax (0.0f, p.getWidth() + 2.0f * l), juce::jmax (0.0f, p.getHeight() + 2.0f * l),
                                (float) (2 * i + 3) * s);
    }
}

#include "ModuleTiles.h"

#include "SlotView.h"
#include "editor/FaceGeometry.h"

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
    const auto source = (plateRect * k).getSmallestIntegerContainer().getIntersection (panel.getBounds());
    if (source.getWidth() > 0 && source.getHeight() > 0)
        g.drawImageTransformed (panel.getClippedImage (source),
                                juce::AffineTransform::scale (area.getWidth() / (float) source.getWidth(),
                                                              area.getHeight() / (float) source.getHeight())
                                    .translated (area.getX(), area.getY()));

    drawBayShading (g, area, area.getWidth() * unit / juce::jmax (1.0f, plateRect.getWidth() * unit));
}

/*
 * Draws cables, plugs and nuts into the caller's graphics context and keeps no state between
 * calls. A caller first builds a curve with cablePath, then passes that same path to
 * drawCableShadow and drawCable, so that several cables can have their shadows laid down before
 * their bodies. Nuts and loose ends come from art where it can be drawn and from plain shapes
 * otherwise. Most of these functions leave their last colour or gradient set in the context, so
 * callers set their own before drawing on.
 */
#include "CableDrawing.h"

#include "editor/FacePalette.h"

#include <cmath>

namespace
{
    const juce::Colour kHalo { 0xfffff3d0 };
    const juce::Colour& kHole = FacePalette::well;
    const juce::Colour kLooseEnd { 0xffb8b2a6 };
    const juce::Colour kNumberText { 0xfff2ead6 };

    // The unplugged end's art is 60 by 14.
    constexpr float kLooseEndLength = 34.0f;
    constexpr float kLooseEndAspect = 14.0f / 60.0f;
    // The socket hole of a single plug, as a share of its radius.
    constexpr float kPlugHole = 0.627907f;

    juce::PathStrokeType roundStroke (float thickness)
    {
        return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    juce::Rectangle<float> circle (juce::Point<float> c, float r) { return { c.x - r, c.y - r, 2.0f * r, 2.0f * r }; }

    void strokeCircle (juce::Graphics& g, juce::Point<float> c, float r, float thickness)
    {
        juce::Path p;
        p.addEllipse (circle (c, r));
        g.strokePath (p, roundStroke (thickness));
    }

    // Three faint discs shift down and right while they shrink, from 1.06 R at (1, 1.8) to 1.00 R
    // at (2.6, 4.2) design pixels. Where all three overlap the darkness is 1 - 0.86 cubed, about
    // 0.36, and it fades towards the edge. The halo goes over them and reaches 2 design pixels
    // past the plug, which must be drawn afterwards.
    void plugShadows (juce::Graphics& g, juce::Point<float> c, float R, bool highlight, float s)
    {
        g.setColour (juce::Colours::black.withAlpha (0.14f));
        for (int i = 0; i < 3; ++i)
            g.fillEllipse (circle (c.translated ((1.0f + 0.8f * (float) i) * s, (1.8f + 1.2f * (float) i) * s),
                                   (1.06f - 0.03f * (float) i) * R));
        if (highlight)
        {
            g.setColour (kHalo.withAlpha (0.9f));
            g.fillEllipse (circle (c, R + 2.0f * s));
        }
    }
}

namespace cabledraw
{
    juce::Path cablePath (juce::Point<float> a, float fanA, juce::Point<float> b, float fanB, float s, float floorY)
    {
        // At least 1, so that the divisions by L below hold when both ends coincide.
        const float L = juce::jmax (a.getDistanceFrom (b), 1.0f);
        // The sag grows with the length, less than in proportion, as a real cable's does.
        const float sag = std::sqrt ((0.15f * L + 40.0f * s) * 3.0f * L * 0.125f);
        // k is how far the control points hang from the line between the ends. For s = 1 and a
        // level cable of 200, sag is the root of 70 * 75, about 72.5, and k about 104; a vertical
        // cable of the same length gets 0.3 of that, about 31.
        const float k = (sag + 6.0f * s) * 1.33f * (0.3f + 0.7f * juce::jlimit (0.0f, 1.0f, std::abs (b.x - a.x) / L));
        // Lean in radians towards the other end, mirrored for b. The fan angle is added after the
        // clamp, so plugs with different fan angles still part when the lean is at its limit of
        // 0.5.
        const float tA = juce::jlimit (-0.5f, 0.5f, 0.7f * (b.x - a.x) / L) + fanA;
        const float tB = juce::jlimit (-0.5f, 0.5f, 0.7f * (a.x - b.x) / L) + fanB;
        // y grows downwards, so this is the lowest allowed point. A cubic curve stays within the
        // hull of its four points, so holding both control points at or above it keeps the whole
        // curve there. An end that lies below the floor moves the limit down to itself.
        const float low = juce::jmax (a.y, b.y, floorY);
        // Angle 0 points straight down the screen.
        const juce::Point<float> cp1 { a.x + 0.22f * (b.x - a.x) + std::sin (tA) * k,
                                       juce::jmin (low, a.y + 0.22f * (b.y - a.y) + std::cos (tA) * k) };
        const juce::Point<float> cp2 { b.x + 0.22f * (a.x - b.x) + std::sin (tB) * k,
                                       juce::jmin (low, b.y + 0.22f * (a.y - b.y) + std::cos (tB) * k) };
        juce::Path p;
        p.startNewSubPath (a);
        p.cubicTo (cp1, cp2, b);
        return p;
    }

    void drawCableShadow (juce::Graphics& g, const juce::Path& path, float s, float alpha)
    {
        // The offset is applied while stroking, so the caller's path stays unmoved and can be used
        // again for the body.
        const auto moved = juce::AffineTransform::translation (2.5f * s, 5.0f * s);
        // A wide faint stroke under a narrower, darker one gives the shadow a soft edge.
        g.setColour (juce::Colours::black.withAlpha (0.09f * alpha));
        g.strokePath (path, roundStroke (7.5f * s), moved);
        g.setColour (juce::Colours::black.withAlpha (0.15f * alpha));
        g.strokePath (path, roundStroke (4.2f * s), moved);
    }

    void drawCable (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float s, float alpha, bool highlight)
    {
        // The halo goes first because the body covers its middle: 7.6 against 4.4 leaves a glow of
        // 1.6 design pixels on each side.
        if (highlight)
        {
            g.setColour (kHalo.withAlpha (0.45f));
            g.strokePath (path, roundStroke (7.6f * s));
        }
        // The dark stroke is wider than the coloured one, which leaves an edge of 0.7 design
        // pixels on either side.
        g.setColour (colour.darker (0.85f).withAlpha (alpha));
        g.strokePath (path, roundStroke (4.4f * s));
        g.setColour (colour.withMultipliedAlpha (alpha));
        g.strokePath (path, roundStroke (3.0f * s));
        // A thin light line shifted up and left puts the light on the same side as on the plugs.
        g.setColour (juce::Colours::white.withAlpha (0.3f * alpha));
        g.strokePath (path, roundStroke (0.9f * s), juce::AffineTransform::translation (-0.6f * s, -0.7f * s));
    }

    void drawLooseCable (juce::Graphics& g, qk::ArtSet* cableEnd, juce::Point<float> a, juce::Point<float> b, float s,
                         juce::Colour colour, float alpha, float drawScale)
    {
        juce::Path path;
        path.startNewSubPath (a);
        // One control point lies straight below a and the other straight above b, so the cable
        // leaves the jack downwards and meets the hanging end without a kink.
        path.cubicTo ({ a.x, a.y + 60.0f * s }, { b.x, b.y - 50.0f * s }, b);
        drawCableShadow (g, path, s, alpha);
        drawCable (g, path, colour.withSaturation (0.35f * colour.getSaturation()).darker (0.4f), s, 0.9f * alpha, false);

        // The unplugged end, drawn lying to the right of b and turned to hang straight down.
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, b.x, b.y));
        g.setOpacity (alpha);
        // The thickness follows the art's shape: 34 * 14 / 60 is about 7.9 design pixels. Half of
        // it is taken off b.y so that the turned piece hangs centred under b.
        const float d = kLooseEndLength * s * kLooseEndAspect;
        const juce::Rectangle<float> end { b.x, b.y - d / 2.0f, kLooseEndLength * s, d };
        if (! qk::drawArt (cableEnd, g, end, drawScale, juce::RectanglePlacement::stretchToFit))
        {
            g.setColour (kLooseEnd.withAlpha (alpha));
            g.fillRoundedRectangle (end, 2.0f * s);
        }
    }

    void drawJackNut (juce::Graphics& g, qk::ArtSet* nut, juce::Point<float> c, float r, float drawScale, float s)
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (circle (c.translated (0.6f * s, 1.2f * s), 1.05f * r));
        // The shadow's colour left an alpha of 0.35 in the context, which would also fade the art.
        g.setOpacity (1.0f);
        if (! qk::drawArt (nut, g, circle (c, r), drawScale, juce::RectanglePlacement::stretchToFit))
            drawNut (g, c, r, s);
    }

    void drawNut (juce::Graphics& g, juce::Point<float> c, float r, float s)
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (circle (c.translated (0.08f * r, 0.16f * r), 1.08f * r));

        juce::Path hex;
        // The start angle of 30 degrees puts corners at the left and right and flat sides at the
        // top and bottom.
        hex.addPolygon (c, 6, r, juce::MathConstants<float>::pi / 6.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9d6cf), c.x - 0.7f * r, c.y - 0.9f * r,
                                                 juce::Colour (0xff59564f), c.x + 0.7f * r, c.y + 0.9f * r, false));
        g.fillPath (hex);
        g.setColour (juce::Colour (0xff1c1a17));
        g.strokePath (hex, juce::PathStrokeType (0.9f * s));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb7b3aa), c.x - 0.4f * r, c.y - 0.5f * r,
                                                 juce::Colour (0xff6a665e), c.x + 0.4f * r, c.y + 0.6f * r, false));
        g.fillEllipse (circle (c, 0.7f * r));
        g.setColour (juce::Colours::black);
        g.fillEllipse (circle (c, 0.42f * r));
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillEllipse (juce::Rectangle<float> (0.2f * r, 0.14f * r).withCentre ({ c.x - 0.38f * r, c.y - 0.5f * r }));
    }

    void drawPlug (juce::Graphics& g, const qk::ArtKit& kit, juce::Point<float> c, float R, juce::Colour colour, int number,
                   bool highlight, float drawScale, float s)
    {
        plugShadows (g, c, R, highlight, s);

        // A radial gradient centred up and left of the plug's middle. It runs about 1.84 R, so the
        // pure colour at 0.45 lies some 0.83 R from the bright spot and the far rim falls just
        // short of the darkest tone.
        juce::ColourGradient body (colour.brighter (0.5f), c.x - 0.45f * R, c.y - 0.55f * R, colour.darker (0.9f),
                                   c.x + 0.75f * R, c.y + 0.85f * R, true);
        body.addColour (0.45, colour);
        g.setGradientFill (body);
        g.fillEllipse (circle (c, R));

        g.setColour (colour.darker (0.55f).withAlpha (0.8f));
        strokeCircle (g, c, 0.86f * R, 0.7f * s);
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        strokeCircle (g, c, R, 0.9f * s);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillEllipse (juce::Rectangle<float> (0.36f * R, 0.2f * R).withCentre ({ c.x - 0.5f * R, c.y - 0.66f * R }));

        const float h2 = kPlugHole * R;
        g.setColour (kHole);
        g.fillEllipse (circle (c, h2));
        g.setColour (juce::Colours::black);
        strokeCircle (g, c, h2, 0.6f * s);

        // Numbers start at 1; passing 0 draws a plug without one. The text box is 2.6 hole radii
        // wide, wider than the hole itself, which is 2.
        if (number > 0)
        {
            g.setOpacity (1.0f);
            qk::drawGlyphText (g, kit, juce::String (number),
                               juce::Rectangle<float> (2.6f * h2, 1.22f * h2).withCentre ({ c.x, c.y + 0.1f * s }),
                               juce::Justification::centred, drawScale, kNumberText);
        }
    }

    void drawPlugStack (juce::Graphics& g, juce::Point<float> c, float R, const std::vector<juce::Colour>& colours,
                        int emphasised, bool highlight, float s)
    {
        plugShadows (g, c, R, highlight, s);

        // An empty list counts as one segment, which avoids a division by zero and gives a grey
        // disc.
        const int m = juce::jmax ((int) colours.size(), 1);
        const float segment = juce::MathConstants<float>::twoPi / (float) m;
        // Angles run clockwise from the top: with four colours, segment 1 covers 90 to 180
        // degrees, the lower right quarter.
        auto pie = [&] (int i, float radius)
        {
            juce::Path p;
            p.addPieSegment (circle (c, radius), (float) i * segment, (float) (i + 1) * segment, 0.0f);
            return p;
        };
        for (int i = 0; i < m; ++i)
        {
            g.setColour (i < (int) colours.size() ? colours[(size_t) i] : juce::Colours::grey);
            g.fillPath (pie (i, R));
        }

        // The segments are flat, so one translucent gradient from white through clear to black
        // shades them together, with the same geometry as the single plug's body.
        juce::ColourGradient shade (juce::Colours::white.withAlpha (0.42f), c.x - 0.45f * R, c.y - 0.55f * R,
                                    juce::Colours::black.withAlpha (0.5f), c.x + 0.75f * R, c.y + 0.85f * R, true);
        shade.addColour (0.45, juce::Colours::transparentBlack);
        g.setGradientFill (shade);
        g.fillEllipse (circle (c, R));

        g.setColour (kHole.withAlpha (0.85f));
        for (int i = 0; i < m; ++i)
        {
            const float a = (float) i * segment;
            juce::Path line;
            line.startNewSubPath (c);
            // With angle 0 at the top, sine gives x and minus cosine gives y, so the dividing
            // lines fall on the segments' edges.
            line.lineTo (c.x + std::sin (a) * R, c.y - std::cos (a) * R);
            g.strokePath (line, roundStroke (0.9f * s));
        }

        // The emphasis is an index into the colours, not a route number; a value out of range
        // outlines nothing. The radius is drawn in by 0.6 because half of the 1.3 stroke lies
        // outside the path.
        if (emphasised >= 0 && emphasised < m)
        {
            g.setColour (kHalo);
            g.strokePath (pie (emphasised, R - 0.6f * s), juce::PathStrokeType (1.3f * s));
        }

        g.setColour (juce::Colours::black.withAlpha (0.85f));
        strokeCircle (g, c, R, 0.9f * s);
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.fillEllipse (juce::Rectangle<float> (0.36f * R, 0.2f * R).withCentre ({ c.x - 0.5f * R, c.y - 0.66f * R }));

        g.setColour (kHole);
        // The hole is 0.3 R here against about 0.63 R on a single plug, which leaves more of each
        // colour to see.
        g.fillEllipse (circle (c, 0.3f * R));
        g.setColour (juce::Colours::black);
        strokeCircle (g, c, 0.3f * R, 0.6f * s);
    }
}

/*
 * Fits a design of fixed size into the bounds the host gives and paints the surroundings of a
 * derived editor's controls. Geometry starts from the fitted area: the scale is read back from its
 * rounded width, and named rectangles from the layout documents are scaled and shifted by it. A
 * size change goes through resized, which updates the scale and the badge before it hands the
 * content area to layoutContent. Painting is either flat with a title bar, when there is no panel
 * art, or letterbox first and panel second.
 */
#include "EditorBase.h"

#include <cmath>

namespace qk
{
    namespace
    {
        constexpr int kMaxEditorSide = 6000;
        // Serves both as the floor of the opening scale and as the lower resize limit; if the two
        // differed, the editor could open smaller than its own limit.
        constexpr float kMinSizeFraction = 0.6f;
        constexpr float kFallbackInitialScale = 1.5f;
        constexpr float kMaxInitialScale = 1.5f;
        // The editor opens at most this share of the display's height, and of its width,
        // when it can grow; a smaller screen may fill a bit more before it shrinks.
        constexpr float kPreferredHeightShare = 0.7f;
        constexpr float kScreenShare = 0.9f;
        // The letterbox margins are shaded only when they are clearly visible.
        constexpr float kVignetteThreshold = 1.02f;
        // ARGB: black at 77/255, about 30% opacity, reached at the corners of the window.
        constexpr juce::uint32 kVignetteEdge = 0x4d000000;
        // Title bar of editors without panel art, in design pixels.
        constexpr int kTitleBarHeight = 30;
        constexpr int kTitlePad = 12;
        constexpr int kBadgeSide = 24;
    }

    const juce::Identifier& controlParameterIndexId()
    {
        static const juce::Identifier id ("qkControlParameterIndex");
        return id;
    }

    //==========================================================================
    EditorBase::EditorBase (juce::AudioProcessor& audioProcessor, ProductInfo productToShow, const ArtSource& art,
                            int w, int h)
        : juce::AudioProcessorEditor (audioProcessor),
          product (std::move (productToShow)),
          artCache (ArtStoreCache::shared()),
          kit (*artCache->storeFor (art)),
          logoBadge (product.maker)
    {
        // Members are initialised in the order the class declares them: artCache has to precede
        // kit, which takes a store the cache owns, and product has to precede logoBadge, which
        // reads product.maker after productToShow was moved from. Destruction runs in reverse, so
        // the cache share outlives the kit.
        designWidth = w;
        designHeight = h;
        lookAndFeel.kit = &kit;
        setLookAndFeel (&lookAndFeel);

        logoBadge.kit = &kit;
        logoBadge.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        logoBadge.onClick = [this] { showAbout(); };
        // Added hidden; resized shows it once it has found a picture named "logo".
        addChildComponent (logoBadge);

        // Promises that paint covers every pixel, so both paths of paint must go on filling the
        // whole bounds.
        setOpaque (true);
    }

    EditorBase::EditorBase (juce::AudioProcessor& audioProcessor, ProductInfo productToShow, int w, int h)
        : EditorBase (audioProcessor, std::move (productToShow), ArtSource {}, w, h)
    {
    }

    EditorBase::~EditorBase()
    {
        // lookAndFeel is a member and is destroyed before the base class, so the component has to
        // let go of it first.
        setLookAndFeel (nullptr);
    }

    // Empty hooks for derived editors: resized calls layoutContent as its last step, and
    // releaseArtMemory calls artMemoryReleased between the purge and the repaint. An override need
    // not call these versions.
    void EditorBase::layoutContent (juce::Rectangle<int>) {}
    void EditorBase::artMemoryReleased() {}
    void EditorBase::visibilityChanged() {}

    juce::Rectangle<int> EditorBase::getFittedArea() const
    {
        const auto local = getLocalBounds();
        if (designWidth <= 0 || designHeight <= 0)
            return local;

        // The smaller ratio makes the whole design fit. An 800 by 600 design in a 1000 by 600
        // window gets min (1.25, 1.0) = 1.0, so the area is 800 by 600 at x = 500 - 400 = 100,
        // with margins at the left and right.
        const float s = juce::jmin ((float) local.getWidth() / (float) designWidth,
                                    (float) local.getHeight() / (float) designHeight);
        const int fw = juce::roundToInt ((float) designWidth * s);
        const int fh = juce::roundToInt ((float) designHeight * s);
        return { local.getWidth() / 2 + local.getX() - fw / 2, local.getHeight() / 2 + local.getY() - fh / 2, fw, fh };
    }

    float EditorBase::getScale() const
    {
        if (designWidth < 1)
            return 1.0f;
        // Uses the fitted width after rounding, so the scale can differ slightly from the ratio in
        // getFittedArea but agrees with the pixels that are really covered.
        return (float) getFittedArea().getWidth() / (float) designWidth;
    }

    // Both the documents and the fallback use design pixels relative to the panel's top left
    // corner; the result is in the editor's own coordinates. Position and size are rounded
    // separately, so the right edge may be a pixel away from the rounded design edge.
    juce::Rectangle<int> EditorBase::layoutRect (const juce::String& name, juce::Rectangle<float> fallback) const
    {
        const auto r = kit.docs.rect (name, fallback);
        const float s = getScale();
        const auto f = getFittedArea();
        return { f.getX() + juce::roundToInt (r.getX() * s), f.getY() + juce::roundToInt (r.getY() * s),
                 juce::roundToInt (r.getWidth() * s), juce::roundToInt (r.getHeight() * s) };
    }

    juce::Rectangle<int> EditorBase::getContentBounds() const
    {
        // A "content" rectangle counts even without panel art. With panel art but no such
        // rectangle, an 800 by 600 design falls back to 12, 30, 776, 558.
        if (kit.panel != nullptr || kit.docs.hasRect ("content"))
            return layoutRect ("content", { (float) kTitlePad, (float) kTitleBarHeight,
                                            (float) (designWidth - 2 * kTitlePad),
                                            (float) (designHeight - kTitleBarHeight - kTitlePad) });

        // The flat layout also pads below the title bar: at scale 1, 800 by 600 gives 12, 42, 776,
        // 546. The jmax calls keep very small windows from producing negative sizes.
        const float s = getScale();
        const auto f = getFittedArea();
        const int bar = juce::roundToInt ((float) kTitleBarHeight * s);
        const int pad = juce::roundToInt ((float) kTitlePad * s);
        const int below = juce::jmax (0, f.getHeight() - bar);
        return { f.getX() + pad, f.getY() + bar + pad, juce::jmax (0, f.getWidth() - 2 * pad),
                 juce::jmax (0, below - 2 * pad) };
    }

    juce::Rectangle<int> EditorBase::getLogoBounds() const
    {
        if (kit.panel != nullptr && kit.docs.hasRect ("logo"))
            return layoutRect ("logo", {});

        // Puts the badge at the right end of the title bar. At scale 1 and a design width of 800
        // it sits at x = 800 - 12 - 24 = 764, and y = 3 centres its 24 pixels in the bar's 30.
        const float s = getScale();
        const auto f = getFittedArea();
        const int side = juce::roundToInt ((float) kBadgeSide * s);
        return { f.getX() + juce::roundToInt ((float) (designWidth - kTitlePad - kBadgeSide) * s),
                 f.getY() + juce::roundToInt (3.0f * s), side, side };
    }

    float EditorBase::initialScale (float dw, float dh, int w, int h)
    {
        if (w < 1 || h < 1)
            return 1.0f;
        if (dw <= 0.0f || dh <= 0.0f)
            return kFallbackInitialScale;

        // An 800 by 600 design on a 1920 by 1080 display gets min (1.26, 2.16) = 1.26. Results of
        // 1 or more are capped at kMaxInitialScale.
        const float s = juce::jmin (dh * kPreferredHeightShare / (float) h, dw * kScreenShare / (float) w);
        if (s >= 1.0f)
            return juce::jmin (s, kMaxInitialScale);

        // The preferred share would shrink the design, so the larger height share is tried, but
        // never to grow past 1. With a height of 800 and a design height of 600, 0.93 becomes 1.2
        // and is cut to 1, if the width allows. The floor wins even when the result is larger than
        // the screen.
        const float t = juce::jmin (dh * kScreenShare / (float) h, dw * kScreenShare / (float) w);
        return juce::jmax (juce::jmin (t, 1.0f), kMinSizeFraction);
    }

    float EditorBase::initialScaleFor (int w, int h)
    {
        if (w < 1 || h < 1)
            return 1.0f;

        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const juce::Displays::Display* candidates[] = {
            displays.getPrimaryDisplay(),
            displays.getDisplayForPoint (juce::Desktop::getMousePosition()),
        };

        // Width and height are minimised independently over the primary display and the one under
        // the mouse, so the size suits either. Areas of 1920 by 1080 and 1080 by 1920 give 1080 by
        // 1080.
        int minWidth = 0, minHeight = 0;
        bool any = false;
        for (auto* display : candidates)
        {
            if (display == nullptr)
                continue;
            const auto user = display->userArea;
            if (user.getWidth() <= 0 || user.getHeight() <= 0)
                continue;
            minWidth = any ? juce::jmin (minWidth, user.getWidth()) : user.getWidth();
            minHeight = any ? juce::jmin (minHeight, user.getHeight()) : user.getHeight();
            any = true;
        }

        if (! any)
            return kFallbackInitialScale;

        return initialScale ((float) minWidth, (float) minHeight, w, h);
    }

    // Setting a new size triggers resized and through it the virtual layoutContent, so call this
    // only when the controls that layoutContent places exist.
    void EditorBase::applyInitialSize()
    {
        setResizable (true, true);
        setResizeLimits (juce::roundToInt (kMinSizeFraction * (float) designWidth),
                         juce::roundToInt (kMinSizeFraction * (float) designHeight),
                         kMaxEditorSide, kMaxEditorSide);

        const float scale = initialScaleFor (designWidth, designHeight);
        setSize (juce::roundToInt ((float) designWidth * scale), juce::roundToInt ((float) designHeight * scale));
    }

    void EditorBase::showAbout()
    {
        // The panel is built on first use and then kept; resized keeps it covering the editor.
        if (aboutPanel == nullptr)
        {
            aboutPanel = std::make_unique<AboutPanel> (product);
            addChildComponent (*aboutPanel);
        }

        aboutPanel->setBounds (getLocalBounds());
        aboutPanel->setVisible (true);
        aboutPanel->toFront (true);
    }

    void EditorBase::releaseArtMemory()
    {
        // The store may be shared with other editors that use the same art table, and their
        // decoded images go too. The hook runs before the repaint, because painting decodes the
        // images again.
        if (kit.store != nullptr)
            kit.store->purgeImages();

        artMemoryReleased();

        if (isShowing())
            repaint();
    }

    int EditorBase::getControlParameterIndex (juce::Component& component)
    {
        if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
            return -1;

        // Walks up from the component and stops short of the editor, so a child part of a control
        // reports its control's index. The nearest component carrying the property wins.
        for (auto* c = &component; c != nullptr && c != this; c = c->getParentComponent())
        {
            const auto& props = c->getProperties();
            if (props.contains (controlParameterIndexId()))
                return (int) props[controlParameterIndexId()];
        }

        return -1;
    }

    //==========================================================================
    void EditorBase::paint (juce::Graphics& g)
    {
        if (kit.panel == nullptr)
        {
            g.fillAll (Palette::background);
            paintTitleBar (g);
            return;
        }

        paintLetterbox (g);
        paintPanel (g, kit.drawScale (g));
    }

    void EditorBase::paintLetterbox (juce::Graphics& g)
    {
        const float drawScale = kit.drawScale (g);
        // An opaque panel hides all that lies under it, so the background and the
        // backdrop go only where the letterbox shows them (and one pixel into the
        // panel's edge, which may cover a pixel partly at a fractional scale).
        juce::Graphics::ScopedSaveState saved (g);
        // An RGB image has no alpha channel, so nothing under it can show; any other format keeps
        // the full fill. The exclusion ends with the saved state and does not clip the panel drawn
        // afterwards.
        if (kit.panel != nullptr && kit.panel->imageFor (drawScale).getFormat() == juce::Image::RGB)
            g.excludeClipRegion (getFittedArea().reduced (1));
        g.fillAll (Palette::background);
        if (kit.panel != nullptr)
            paintBackdrop (g, getFittedArea().toFloat(), drawScale);
    }

    void EditorBase::paintPanel (juce::Graphics& g, float drawScale)
    {
        const auto fitted = getFittedArea().toFloat();
        if (kit.panel == nullptr || fitted.getWidth() <= 0.0f || fitted.getHeight() <= 0.0f)
            return;
        // The lettering is stretched over the same rectangle, after the panel, so the two stay
        // aligned at every scale.
        drawArt (kit.panel, g, fitted, drawScale, juce::RectanglePlacement::stretchToFit);
        if (kit.lettering != nullptr)
            drawArt (kit.lettering, g, fitted, drawScale, juce::RectanglePlacement::stretchToFit);
    }

    void EditorBase::paintBackdrop (juce::Graphics& g, juce::Rectangle<float> fitted, float drawScale)
    {
        if (auto* backdrop = kit.find ("backdrop"))
        {
            const auto& tile = backdrop->imageFor (drawScale);
            if (tile.isValid())
            {
                g.setTiledImageFill (tile, 0, 0, 1.0f);
                g.fillAll();
            }
        }

        const auto bounds = getLocalBounds().toFloat();
        // Half diagonals of the fitted area and of the window. For 800 by 600 inside 1000 by 600
        // they are 500 and about 583; 500 * 1.02 = 510 is below 583, so the vignette is drawn. An
        // empty window returns here, before the division by r.
        const float f = std::hypot (fitted.getWidth(), fitted.getHeight()) * 0.5f;
        const float r = std::hypot (bounds.getWidth(), bounds.getHeight()) * 0.5f;
        if (f * kVignetteThreshold >= r)
            return;

        const auto centre = bounds.getCentre();
        juce::ColourGradient vignette (juce::Colours::transparentBlack, centre.x, centre.y,
                                       juce::Colour (kVignetteEdge), centre.x, centre.y + r, true);
        // Keeps the gradient clear out to the circle through the fitted area's corners, here at
        // 500 / 583 = 0.86, and darkens from there. The limits hold this stop strictly between the
        // two end colours.
        vignette.addColour (juce::jlimit (0.001, 0.999, (double) (f / r)), juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillAll();
    }

    void EditorBase::paintTitleBar (juce::Graphics& g)
    {
        const float s = designWidth < 1 ? 1.0f : (float) getFittedArea().getWidth() / (float) designWidth;
        const auto f = getFittedArea();
        const int pad = juce::roundToInt ((float) kTitlePad * s);
        const int bar = juce::jmax (0, juce::jmin (juce::roundToInt ((float) kTitleBarHeight * s), f.getHeight()));
        juce::Rectangle<int> row (f.getX() + pad, f.getY(), juce::jmax (0, f.getWidth() - 2 * pad), bar);

        g.setColour (Palette::text);
        g.setFont (boldFont (16.0f * s));
        g.drawText (product.name, row, juce::Justification::centredLeft, true);

        if (logoBadge.isVisible())
        {
            // The name has already been drawn over the full row; now the row is cut to end 6
            // design pixels before the badge, for the version and the rule below. With the badge
            // at 764 that is 758. Taking the minimum for both ends prevents a negative width if
            // the badge lies left of the row.
            const int edge = logoBadge.getX() - juce::roundToInt (6.0f * s);
            const int left = juce::jmin (row.getX(), edge);
            const int right = juce::jmin (row.getRight(), edge);
            row = { left, row.getY(), juce::jmax (0, right - left), row.getHeight() };
        }

        g.setColour (Palette::textDim);
        g.setFont (plainFont (12.0f * s));
        g.drawText ("v" + product.version, row, juce::Justification::centredRight, true);

        g.setColour (Palette::outline);
        g.drawHorizontalLine (f.getY() + bar, (float) row.getX(), (float) row.getRight());
    }

    void EditorBase::resized()
    {
        // Set before layoutContent runs, so controls that read kit.scale during layout see the new
        // value.
        kit.scale = designWidth < 1 ? 1.0f : (float) getFittedArea().getWidth() / (float) designWidth;

        if (aboutPanel != nullptr)
            aboutPanel->setBounds (getLocalBounds());

        if (kit.find ("logo") != nullptr)
        {
            logoBadge.setVisible (true);
            logoBadge.setBounds (getLogoBounds());
        }
        else
        {
            logoBadge.setVisible (false);
        }

        layoutContent (getContentBounds());
    }
}

/*
 * Builds a set of named pictures for a synthesiser's face and turns a picture into a bitmap.
 * Positions, sizes and captions come mostly from the shared layout returned by face(); the small
 * helpers at the top draw single parts such as a key or a knob scale, and the paint functions
 * combine them. allPictures() draws nothing itself: it pairs a name and a size with a painter, and
 * render() later runs that painter on a fresh transparent image. Parts that light up or move are
 * kept as separate pictures, so their shapes and sizes have to agree with what the panel and the
 * plates print beneath them.
 */
#include "Pictures.h"

#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"

#include <cmath>

namespace artgen
{
    namespace
    {
        // The face's palette: a dark warm panel, cream print, brass trim, amber and LCD
        // green light.
        const juce::Colour panelTop (0xff2b2620), panelBottom (0xff1b1814);
        const juce::Colour print (0xffd9ccb0), printDim (0xff9c8f76);
        const juce::Colour brass (0xffb08d57), brassDark (0xff6b5536);
        const juce::Colour recess (0xff0f0d0b);
        const juce::Colour keyBody (0xff2e2923), keyEdge (0xff4d4439);
        // Amber lights the push keys, the keys in a plate's lamp groups and the feeler glow. The
        // green below it lights the seqLamp lamps, the IN keys and the scope traces.
        const juce::Colour amber (0xffffb347), amberDeep (0xffe8932a);
        const juce::Colour lcdGreen (0xff3dffd0), lcdScreen (0xff0d1410);
        const juce::Colour fur (0xff7a5230), furDark (0xff553820), belly (0xffd2b28a);
        const juce::Colour quill (0xff3b2a1c), quillTip (0xffeadcbc);

        // The drawing works in single precision.
        constexpr float pi = (float) kPi;

        // text() and section() both measure with this font, so a width worked out from it matches
        // the letters drawn at the same height and weight.
        juce::Font faceFont (float height, bool bold = true)
        {
            return juce::Font ("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain);
        }

        // Text fitted into a rectangle: shrinks horizontally before it would overflow.
        void text (juce::Graphics& g, const juce::String& s, Rect area, float height, juce::Colour colour,
                   juce::Justification just = juce::Justification::centred, bool bold = true)
        {
            // The squeeze stops at half width. A string 120 wide in an area of 80 is scaled to
            // 0.67 and fits; one 200 wide would need 0.4, gets 0.5, and is still 100 wide. The
            // test for a width above zero keeps an empty string from becoming a divisor.
            auto font = faceFont (height, bold);
            const float width = font.getStringWidthFloat (s);
            if (width > area.getWidth() && width > 0.0f)
                font.setHorizontalScale (juce::jmax (0.5f, area.getWidth() / width));
            g.setColour (colour);
            g.setFont (font);
            // The last argument turns ellipses off, so a caption that is still too long gets no
            // dots.
            g.drawText (s, area, just, false);
        }

        // The slot runs through the centre at the given angle in radians, three quarters of the
        // radius to each side. The offset dark disc has to come first, because the head then
        // covers all but its lower right rim.
        void screw (juce::Graphics& g, juce::Point<float> c, float r, float angle)
        {
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillEllipse (c.x - r + 0.4f, c.y - r + 0.6f, 2 * r, 2 * r);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffcfc3a8), c.x - r, c.y - r,
                                                     juce::Colour (0xff6d6452), c.x + r, c.y + r, false));
            g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
            g.setColour (juce::Colour (0xff3a342a));
            const float dx = std::cos (angle) * r * 0.75f, dy = std::sin (angle) * r * 0.75f;
            g.drawLine (c.x - dx, c.y - dy, c.x + dx, c.y + dy, r * 0.35f);
        }

        // A push key: the same shape unlit on the panel and lit in its overlay, so the lit
        // picture lands exactly on the printed one.
        void key (juce::Graphics& g, Rect r, const juce::String& caption, bool lit, juce::Colour light = amber)
        {
            // Low keys get tighter corners: a height of 8 gives 2, while a height of 12 or more
            // gives the full 3. Both states use this value, which keeps their outlines identical.
            const float corner = juce::jmin (3.0f, r.getHeight() * 0.25f);
            if (lit)
            {
                g.setGradientFill (juce::ColourGradient (light.brighter (0.35f), r.getCentreX(), r.getY(),
                                                         light.darker (0.25f), r.getCentreX(), r.getBottom(), false));
                g.fillRoundedRectangle (r, corner);
                g.setColour (juce::Colours::white.withAlpha (0.35f));
                // The gloss is a strip across the upper part of the key. On a key 40 by 20 it
                // starts 4.8 in from the left, is 30.4 wide and 6 high, and sits 1 below the top
                // edge.
                g.fillRoundedRectangle (r.reduced (r.getWidth() * 0.12f, 0).withHeight (r.getHeight() * 0.3f).translated (0, 1.0f), corner);
                g.setColour (light.darker (0.6f));
                g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
                if (caption.isNotEmpty())
                    text (g, caption, r.reduced (2.0f, 0), juce::jmin (r.getHeight() * 0.62f, 10.0f), juce::Colour (0xff2a1d10));
                return;
            }

            // The shadow reaches 1 unit below the key's rectangle, so it belongs only to the unlit
            // key printed on a larger picture. The lit key has none and stays within its
            // rectangle, which is the whole size of its own picture.
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRoundedRectangle (r.translated (0, 1.0f), corner);
            g.setGradientFill (juce::ColourGradient (keyBody.brighter (0.15f), r.getCentreX(), r.getY(),
                                                     keyBody.darker (0.3f), r.getCentreX(), r.getBottom(), false));
            g.fillRoundedRectangle (r, corner);
            g.setColour (keyEdge);
            g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
            if (caption.isNotEmpty())
                text (g, caption, r.reduced (2.0f, 0), juce::jmin (r.getHeight() * 0.62f, 10.0f), printDim);
        }

        // paintPanel() prints the dark state and allPictures() makes the lit one as its own
        // picture. Both fill the same rectangle with the same corner radius, so the lit lamp
        // covers the dark one, outline included.
        void lamp (juce::Graphics& g, Rect r, bool lit)
        {
            if (lit)
            {
                g.setColour (lcdGreen);
                g.fillRoundedRectangle (r, 2.0f);
                g.setColour (juce::Colours::white.withAlpha (0.6f));
                g.fillRoundedRectangle (r.reduced (r.getWidth() * 0.25f, r.getHeight() * 0.3f), 1.0f);
                return;
            }
            g.setColour (juce::Colour (0xff16201c));
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (juce::Colour (0xff2f3d37));
            g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);
        }

        // The printed scale round a knob: ticks over the 300-degree sweep.
        void knobScale (juce::Graphics& g, Rect r, float inner, float outer, juce::Colour colour, int ticks = 11)
        {
            // Angles are measured from straight up, clockwise positive, and the cosine is negated
            // because y grows downwards. With 11 ticks the step is 30 degrees: tick 0 at -150
            // points to the lower left, tick 5 at 0 points up, tick 10 to the lower right. The
            // count has to be at least 2, since the step divides by one less than it. The two end
            // ticks are drawn heavier.
            const auto c = r.getCentre();
            g.setColour (colour);
            for (int i = 0; i < ticks; ++i)
            {
                const float a = (-150.0f + 300.0f * (float) i / (float) (ticks - 1)) * pi / 180.0f;
                const float s = std::sin (a), k = -std::cos (a);
                const float w = (i == 0 || i == ticks - 1) ? 1.6f : 1.0f;
                g.drawLine (c.x + s * inner, c.y + k * inner, c.x + s * outer, c.y + k * outer, w);
            }
        }

        // The disc grows only 1.5 beyond the knob's rectangle. paintPanel() draws its ticks first,
        // starting 2 beyond the knob's edge, so a larger well would cover their inner ends.
        void knobWell (juce::Graphics& g, Rect r)
        {
            const auto c = r.getCentre();
            const float rad = r.getWidth() * 0.5f;
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c0a08), c.x, c.y, juce::Colour (0xff2a241d),
                                                     c.x, c.y + rad, true));
            g.fillEllipse (r.expanded (1.5f));
        }

        void jackHole (juce::Graphics& g, Rect r)
        {
            const auto c = r.getCentre();
            const float rad = r.getWidth() * 0.5f;
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8cdb3), c.x - rad, c.y - rad,
                                                     juce::Colour (0xff5d5444), c.x + rad, c.y + rad, false));
            g.fillEllipse (r);
            g.setColour (juce::Colour (0xff050403));
            // The reduction leaves a hole of 0.55 times the outer radius: a jack of radius 10 gets
            // a hole of radius 5.5 inside its metal ring.
            g.fillEllipse (r.reduced (rad * 0.45f));
        }

        // Only the width is used, so the icon assumes a square rectangle. The lens is centred at
        // 0.4 of the width with radius 0.25, which puts its rim on the diagonal at about 0.58; the
        // handle starts exactly there.
        void magnifier (juce::Graphics& g, Rect r, juce::Colour colour)
        {
            const float s = r.getWidth();
            g.setColour (colour);
            g.drawEllipse (r.getX() + s * 0.15f, r.getY() + s * 0.15f, s * 0.5f, s * 0.5f, juce::jmax (1.0f, s * 0.09f));
            g.drawLine (r.getX() + s * 0.58f, r.getY() + s * 0.58f, r.getX() + s * 0.88f, r.getY() + s * 0.88f, s * 0.12f);
        }

        // The frame is painted 3 units outside the rectangle, so the rectangle itself stays free
        // for a plate and neighbouring parts have to leave that margin.
        void bay (juce::Graphics& g, Rect r)
        {
            g.setColour (juce::Colour (0xff3d352b));
            g.fillRoundedRectangle (r.expanded (3.0f), 5.0f);
            g.setColour (recess);
            g.fillRoundedRectangle (r, 3.0f);
            // Rails and their holes: where a plate's screws go.
            g.setColour (juce::Colour (0xff1d1915));
            g.fillRect (r.getX() + 4, r.getY() + 3, r.getWidth() - 8, 6.0f);
            g.fillRect (r.getX() + 4, r.getBottom() - 9, r.getWidth() - 8, 6.0f);
            g.setColour (juce::Colour (0xff050403));
            // The holes sit 9 in from the sides and 6 in from top and bottom, the middle of each
            // 6-unit rail. plateBody() puts its screws at the same insets, so change both together
            // or the screws of a plate as large as the bay miss the holes.
            for (float x : { r.getX() + 9.0f, r.getRight() - 9.0f })
                for (float y : { r.getY() + 6.0f, r.getBottom() - 6.0f })
                    g.fillEllipse (x - 2.2f, y - 2.2f, 4.4f, 4.4f);
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.drawRoundedRectangle (r.expanded (3.0f).reduced (0.5f), 5.0f, 1.0f);
        }

        void section (juce::Graphics& g, const Section& s)
        {
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.fillRoundedRectangle (s.rect, 6.0f);
            g.setColour (brassDark);
            g.drawRoundedRectangle (s.rect.reduced (0.5f), 6.0f, 1.2f);
            // The caption is measured at the same height and weight that text() uses below. The
            // tab is 12 wider than the caption, so text() has no reason to squeeze it.
            auto font = faceFont (9.0f);
            const float w = font.getStringWidthFloat (s.caption) + 12.0f;
            Rect tab (s.rect.getX() + 10.0f, s.rect.getY() - 5.0f, w, 10.0f);
            // The tab straddles the top border, 5 above and 5 below, and has to hide the line
            // behind the caption. It is filled with the panel's own gradient colour at that
            // height, so it blends in: a section starting at y 95 takes the colour the panel has
            // at y 100. If the panel gradient changes, this has to follow.
            g.setColour (panelTop.interpolatedWith (panelBottom, (s.rect.getY() + 5) / Face::height));
            g.fillRect (tab);
            text (g, s.caption, tab, 9.0f, brass);
        }

        // The rectangle given is the screen itself; the frame goes 3 units beyond it on each side.
        // The screen is left blank here.
        void lcdWindow (juce::Graphics& g, Rect r)
        {
            g.setColour (juce::Colour (0xff3c342a));
            g.fillRoundedRectangle (r.expanded (3.0f), 6.0f);
            g.setColour (lcdScreen);
            g.fillRoundedRectangle (r, 5.0f);
        }

        //======================================================================
        void paintPanel (juce::Graphics& g)
        {
            // Painted from back to front: ground, burrow, windows, section frames, then the parts
            // that sit inside them. Section fills are translucent and would darken anything
            // already drawn beneath them, so bays, knobs and keys come afterwards. Keys and lamps
            // are printed unlit.
            const auto& f = face();
            g.setGradientFill (juce::ColourGradient (panelTop, 0, 0, panelBottom, 0, Face::height, false));
            g.fillAll();

            // Brushed grain: fine horizontal lines, faint.
            for (float y = 2.0f; y < Face::height; y += 3.0f)
            {
                // Lines fall at y 2, 5, 8, 11, 14 and so on. Those divisible by 7 are 14, 35, 56,
                // which makes one line in seven a little brighter and breaks up the regular
                // pattern.
                g.setColour (juce::Colours::white.withAlpha (((int) y % 7 == 0) ? 0.018f : 0.008f));
                g.fillRect (0.0f, y, Face::width, 1.0f);
            }

            // The critter's burrow.
            Rect den (10, 96, 282, 684);
            // The gradient is radial, centred at (151, 420), and its second point lies 324 units
            // above, on the burrow's top edge. The bottom edge at y 780 is 360 away, past that
            // radius, so it simply keeps the outer colour.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff15110d), den.getCentreX(), 420,
                                                     juce::Colour (0xff231d17), den.getCentreX(), 96, true));
            g.fillRoundedRectangle (den, 60.0f);
            g.setColour (brassDark.withAlpha (0.6f));
            g.drawRoundedRectangle (den, 60.0f, 1.5f);

            lcdWindow (g, f.presetButton);
            lcdWindow (g, f.routesLcd);

            for (auto& s : f.sections)
                section (g, s);

            for (auto& slot : f.slots)
                bay (g, slot.rect);

            for (auto& k : f.knobs)
            {
                // Here the ticks lie outside the knob: one 60 wide gets ticks from radius 32 to
                // 35. On plates the ticks lie inside the knob's rectangle instead.
                knobScale (g, k.rect, k.rect.getWidth() * 0.5f + 2.0f, k.rect.getWidth() * 0.5f + 5.0f, printDim);
                knobWell (g, k.rect);
                text (g, k.caption, { k.rect.getCentreX() - 34, k.rect.getY() - 20, 68, 11 }, 9.0f, print);
            }

            for (auto& k : f.keys)
            {
                // The name prefix alone decides between a lamp and a key. allPictures() makes the
                // same test for the lit versions, so both have to change together or the wrong
                // shape lights up.
                if (k.name.startsWith ("seqLamp"))
                    lamp (g, k.rect, false);
                else
                    key (g, k.rect, k.caption, false);
            }

            text (g, "RATE", { 380, 626, 106, 11 }, 8.5f, print);
            text (g, "ARP", { 494, 626, 94, 11 }, 8.5f, print);
            // The layout has to supply at least 16 fader travels, since the count is fixed here.
            for (int n = 0; n < 16; ++n)
            {
                const auto t = f.faderTravel[n];
                g.setColour (recess);
                g.fillRoundedRectangle (t.withSizeKeepingCentre (4.0f, t.getHeight()), 2.0f);
                g.setColour (printDim.withAlpha (0.6f));
                for (int i = 0; i <= 4; ++i)
                {
                    // Five marks, inset 6 at both ends. That is half the height of the 12-unit cap
                    // from paintFaderCap(), so the end marks meet the cap's centre line when it
                    // touches the ends of its travel. A travel of 112 starting at y 0 gets marks
                    // at 6, 31, 56, 81 and 106, the middle one heavier.
                    const float y = t.getY() + 6.0f + (t.getHeight() - 12.0f) * (float) i / 4.0f;
                    g.drawLine (t.getX() - 5.0f, y, t.getX() - 1.5f, y, i == 2 ? 1.2f : 0.7f);
                }
            }

            // Matched to the layout's jacks purely by position. Adding or reordering jacks there
            // means changing this list in the same way, because the loop runs over the number of
            // jacks and not over the captions.
            const char* jackCaptions[] = { "AMP ENV", "VELOCITY", "KEY", "WHEEL", "AFTERT.", "RANDOM" };
            for (size_t i = 0; i < f.jacks.size(); ++i)
            {
                const auto r = f.jacks[i].second;
                jackHole (g, r.reduced (3.0f));
                text (g, jackCaptions[i], { r.getCentreX() - 34, r.getY() - 13, 68, 10 }, 8.0f, print);
            }

            lcdWindow (g, f.lcd);

            text (g, "QUILLHAVEN", { 1090, 500, 172, 30 }, 21.0f, brass);
            text (g, "MODULAR RACK SYNTHESISER", { 1090, 530, 172, 12 }, 7.5f, printDim);
            text (g, "PEBBLEWICK", { 1126, 800, 100, 14 }, 10.0f, printDim);
            text (g, "AUDIO", { 1126, 814, 100, 12 }, 8.0f, printDim);

            for (float x : { 8.0f, Face::width - 8.0f })
                for (float y : { 8.0f, Face::height - 8.0f })
                    screw (g, { x, y }, 4.0f, 0.6f);
        }

        // Draws the bare metal for plates of all kinds, from the picture's own origin. The left
        // and right screws have different slot angles so that they don't look stamped.
        void plateBody (juce::Graphics& g, float w, float h, juce::Colour metal)
        {
            Rect r (0, 0, w, h);
            g.setGradientFill (juce::ColourGradient (metal.brighter (0.18f), 0, 0, metal.darker (0.25f), 0, h, false));
            g.fillRoundedRectangle (r, 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawLine (4, 1, w - 4, 1, 1.0f);
            g.setColour (metal.darker (0.7f));
            g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
            for (float x : { 9.0f, w - 9.0f })
                for (float y : { 6.0f, h - 6.0f })
                    screw (g, { x, y }, 2.6f, x < w / 2 ? 0.4f : 1.9f);
        }

        // The little scope window printed on a source plate: a sketch of what it plays.
        void sourceScope (juce::Graphics& g, const juce::String& name, Rect r)
        {
            g.setColour (lcdScreen);
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);

            juce::Path wave;
            const auto inner = r.reduced (6.0f, 4.0f);
            const int points = 96;
            // The fixed seed gives the same noise sequence at each run, so the picture comes out
            // the same whenever it is rendered.
            juce::Random noise (0x50075);
            // The end is included, giving 97 points for 96 steps; the last has t equal to 1 and
            // lands on the right edge.
            for (int i = 0; i <= points; ++i)
            {
                const float t = (float) i / (float) points;
                // Runs from 0 towards 1 three times across the window. At t 0.5 the product is 1.5
                // and the phase 0.5, which puts the falling ramp below at 0.
                const float phase = t * 3.0f - std::floor (t * 3.0f);
                float v = 0.0f;
                // The shape is chosen by the exact module name, and each formula stays within -1
                // to 1. The second rounds a sine to quarter steps, so 0.6 becomes 2.4, then 2,
                // then 0.5. A name that matches none gets the last shape, a sine that has decayed
                // to about 0.05 at the right edge; a renamed module therefore falls through to it
                // without any error.
                if (name == "GRUBWELL")      v = 1.0f - 2.0f * phase;
                else if (name == "MOTHPANE") v = std::round (std::sin (2.0f * pi * t * 2.0f) * 4.0f) / 4.0f;
                else if (name == "SPROCKLE") v = std::sin (2.0f * pi * t * 3.0f + 1.8f * std::sin (2.0f * pi * t * 6.0f));
                else if (name == "SOOTBIN")  v = (noise.nextFloat() * 2.0f - 1.0f) * 0.8f;
                else                         v = std::sin (2.0f * pi * t * 3.0f) * std::exp (-3.0f * t);
                // The value is subtracted because y grows downwards. A factor of 0.45 keeps full
                // swing inside the window: in the 180 by 20 rectangle used by paintPlate() the
                // inner height is 12, so the trace moves 5.4 up and down.
                const juce::Point<float> pt (inner.getX() + inner.getWidth() * t, inner.getCentreY() - v * inner.getHeight() * 0.45f);
                if (i == 0) wave.startNewSubPath (pt); else wave.lineTo (pt);
            }
            // A wide faint stroke goes first and a thin bright one on top of it, which makes the
            // trace seem to glow.
            g.setColour (lcdGreen.withAlpha (0.25f));
            g.strokePath (wave, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (lcdGreen.withAlpha (0.9f));
            g.strokePath (wave, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        void paintPlate (juce::Graphics& g, const PlateLayout& p)
        {
            // The style is read for all plates, so it must be set even where the module is null. A
            // null module selects one of the two plain designs below, with a neutral metal colour
            // instead of the family's.
            const auto& st = *p.style;
            const auto metal = p.module != nullptr ? st.metal : juce::Colour (0xff3a342d);
            plateBody (g, st.width, st.height, metal);

            if (p.module == nullptr)
            {
                if (p.blank)
                {
                    g.setColour (juce::Colours::black.withAlpha (0.25f));
                    // Slits 6 apart fill the middle 30 per cent of the height. A plate 110 high
                    // runs from 38.5 up to 71.5 and gets six, the last at 68.5.
                    for (float y = st.height * 0.35f; y < st.height * 0.65f; y += 6.0f)
                        g.fillRoundedRectangle (st.width * 0.25f, y, st.width * 0.5f, 2.5f, 1.2f);
                    text (g, "BLANK", { 0, st.height * 0.14f, st.width, 14 }, 10.0f, printDim.withAlpha (0.7f));
                    return;
                }

                juce::Graphics::ScopedSaveState saved (g);
                Rect band (0, st.height * 0.4f, st.width, 26);
                g.reduceClipRegion (band.toNearestInt());
                g.setColour (amberDeep);
                g.fillRect (band);
                g.setColour (juce::Colour (0xff1b1610));
                // Each stripe is 8 wide at a pitch of 16, so dark and amber are equal, and it
                // leans 26 to the right over the band's height of 26, a slope of 45 degrees.
                // Starting at -30 puts the first stripe's top corner at -4, so the pattern has no
                // gap at the left edge.
                for (float x = -30; x < st.width + 30; x += 16)
                {
                    juce::Path stripe;
                    stripe.addQuadrilateral (x, band.getBottom(), x + 8, band.getBottom(), x + 34, band.getY(), x + 26, band.getY());
                    g.fillPath (stripe);
                }
                g.setColour (juce::Colour (0xffeee3c6));
                // The label shrinks with the plate but never exceeds 104. The text area is 4
                // narrower: a plate 90 wide gets a label of 80 and a text area of 76, so the
                // letters keep clear of the label's ends.
                g.fillRect (band.withSizeKeepingCentre (juce::jmin (st.width - 10, 104.0f), 14));
                text (g, "PART MISSING", band.withSizeKeepingCentre (juce::jmin (st.width - 14, 100.0f), 14), 9.0f,
                      juce::Colour (0xff2a1d10));
                key (g, p.in.rect, p.in.caption, false);
                magnifier (g, p.zoom, print.withAlpha (0.7f));
                return;
            }

            const auto& m = *p.module;
            const bool narrowPlate = m.family == ModuleFamily::modulator;
            const float nameHeight = narrowPlate ? 12.0f : 15.0f;
            const float left = narrowPlate ? 14.0f : 16.0f;
            // Normally the name may run up to 4 units before the magnifier: with a left margin of
            // 16 and the icon at x 200 that leaves 180. Modulator plates ignore this and use the
            // full width between their margins. text() squeezes a longer name to suit.
            const float nameWidth = st.zoom.getX() - left - 4.0f;
            const float nameTop = narrowPlate ? 8.5f : 7.0f;
            const float textWidth = narrowPlate ? st.width - 2.0f * left : nameWidth;
            text (g, m.spec().name, { left, nameTop, textWidth, nameHeight + 1 }, nameHeight, print, juce::Justification::centredLeft);
            text (g, m.spec().title, { left, nameTop + nameHeight + 1.0f, textWidth, 9 }, narrowPlate ? 7.5f : 8.5f,
                  print.withAlpha (0.7f), juce::Justification::centredLeft, false);
            g.setColour (metal.darker (0.5f));
            g.drawLine (4, st.titleHeight - (narrowPlate ? 0.5f : 4.0f), st.width - 4, st.titleHeight - (narrowPlate ? 0.5f : 4.0f), 0.8f);

            // The scope has a fixed place that isn't worked out from the layout, and it is drawn
            // only on a source plate without lamp groups. Moving a source's knobs or title doesn't
            // move it.
            if (m.family == ModuleFamily::source && p.lampGroups.empty())
                sourceScope (g, m.spec().name, { 32, 46, 180, 20 });

            for (auto& k : p.knobs)
            {
                const float rad = k.rect.getWidth() * 0.5f;
                text (g, k.caption, { k.rect.getCentreX() - 26, k.rect.getY() - 11, 52, 10 }, 7.5f, print);
                g.setColour (juce::Colours::black.withAlpha (0.35f));
                g.fillEllipse (k.rect.translated (0.5f, 1.0f));
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a342c), k.rect.getX(), k.rect.getY(),
                                                         juce::Colour (0xff16130f), k.rect.getRight(), k.rect.getBottom(), false));
                g.fillEllipse (k.rect);
                // These ticks lie on the disc, so they are drawn after it. They fill the ring
                // between the cap and the disc's rim: a cap radius of 12 in a rectangle 40 wide
                // gives ticks from 13.5 to 18.5. The rectangle's radius has to exceed the cap's by
                // more than 3, or the ticks vanish or turn inside out.
                knobScale (g, k.rect, st.capRadius + 1.5f, rad - 1.5f, print.withAlpha (0.75f));
            }

            for (size_t i = 0; i < p.lampGroups.size(); ++i)
            {
                // A group must hold at least one key, because its first one starts the union, and
                // the captions run parallel to the groups by index. The union centres the caption
                // over the whole row: keys spanning x 20 to 40 and 44 to 64 give it a width of 44
                // from x 20.
                const auto& keys = p.lampGroups[i];
                auto top = keys.front().rect;
                for (auto& k : keys)
                    top = top.getUnion (k.rect);
                text (g, p.lampGroupCaptions[i], { top.getX(), top.getY() - 9.0f, top.getWidth(), 8.5f }, 7.0f, print);
                for (auto& k : keys)
                    key (g, k.rect, k.caption, false);
            }

            key (g, p.in.rect, p.in.caption, false);
            magnifier (g, p.zoom, print.withAlpha (0.7f));
            // An empty rectangle in the layout means that the plate has no jack.
            if (! p.jack.isEmpty())
                jackHole (g, p.jack);
        }

        // The pointer is drawn straight up, which matches the middle tick of knobScale(). At a
        // side of 48 it runs from y 5.3 to 19.7, ending short of the centre.
        void paintCap (juce::Graphics& g, float side, juce::Colour body, juce::Colour pointer)
        {
            const float r = side * 0.5f;
            Rect disc (0, 0, side, side);
            g.setGradientFill (juce::ColourGradient (body.brighter (0.5f), r * 0.5f, r * 0.3f, body.darker (0.5f), side, side, false));
            g.fillEllipse (disc.reduced (0.5f));
            // Knurled rim.
            g.setColour (body.darker (0.6f));
            for (int i = 0; i < 36; ++i)
            {
                // One ridge each 10 degrees, between 0.84 and 0.98 of the radius. The inner disc
                // drawn next has 0.8 of the radius, so it stops just short of them; enlarging it
                // would hide the knurling.
                const float a = 2.0f * pi * (float) i / 36.0f;
                g.drawLine (r + std::sin (a) * r * 0.84f, r - std::cos (a) * r * 0.84f,
                            r + std::sin (a) * r * 0.98f, r - std::cos (a) * r * 0.98f, side * 0.018f);
            }
            g.setGradientFill (juce::ColourGradient (body.brighter (0.3f), r, r * 0.3f, body.darker (0.2f), r, side, false));
            g.fillEllipse (disc.reduced (r * 0.2f));
            g.setColour (pointer);
            g.drawLine (r, r * 0.22f, r, r * 0.82f, side * 0.085f);
        }

        // The control point lies above the middle of the straight line by the bend, and a
        // quadratic curve rises half as far as that: a bend of 10 lifts the stalk by 5.
        juce::Path stalk (juce::Point<float> pivot, juce::Point<float> tip, float bend)
        {
            juce::Path p;
            p.startNewSubPath (pivot);
            const auto mid = (pivot + tip) * 0.5f;
            p.quadraticTo (mid.x, mid.y - bend, tip.x, tip.y);
            return p;
        }

        void paintFeeler (juce::Graphics& g, juce::Point<float> pivot, juce::Point<float> tip, float bend, bool glow)
        {
            // The glow picture holds only light, without the feeler itself, so it has to be laid
            // over the plain one. Both use the same pivot, tip and bend, which keeps the light on
            // the stalk. The halo fades to nothing at 16 from the tip, exactly the radius of the
            // disc it fills.
            if (glow)
            {
                g.setGradientFill (juce::ColourGradient (amber.withAlpha (0.95f), tip.x, tip.y, amber.withAlpha (0.0f),
                                                         tip.x + 16.0f, tip.y, true));
                g.fillEllipse (tip.x - 16, tip.y - 16, 32, 32);
                g.setColour (amber.withAlpha (0.35f));
                g.strokePath (stalk (pivot, tip, bend), juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                return;
            }
            g.setColour (furDark);
            g.strokePath (stalk (pivot, tip, bend), juce::PathStrokeType (3.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff1c8), tip.x - 2, tip.y - 3, amberDeep, tip.x + 5, tip.y + 5, true));
            g.fillEllipse (tip.x - 6.5f, tip.y - 6.5f, 13, 13);
        }

        // The critter's eyes in the eye frame's own coordinates; the body carries the open
        // eyes looking ahead, the frames cover them.
        const juce::Point<float> eyeCentres[2] = { { 36, 32 }, { 92, 32 } };
        // With the dark rim, 2 wider, an eye reaches 21 from its centre. The two eyes therefore
        // cover x 15 to 57 and 71 to 113, and y 11 to 53, all of which has to fit the layout's eye
        // rectangle.
        constexpr float eyeRadius = 19.0f;

        // The look offset moves the pupil and its highlight together. The pupil's radius is 10
        // inside a white of 19, so an offset of up to 9 stays on the white. The lid runs from 0
        // for open to 1 for shut.
        void eye (juce::Graphics& g, juce::Point<float> c, juce::Point<float> look, float lid)
        {
            g.setColour (juce::Colour (0xff2a1a0e));
            g.fillEllipse (c.x - eyeRadius - 2, c.y - eyeRadius - 2, 2 * eyeRadius + 4, 2 * eyeRadius + 4);
            g.setColour (juce::Colour (0xfffbf6ea));
            g.fillEllipse (c.x - eyeRadius, c.y - eyeRadius, 2 * eyeRadius, 2 * eyeRadius);
            const auto p = c + look;
            g.setColour (juce::Colour (0xff1a110a));
            g.fillEllipse (p.x - 10, p.y - 10, 20, 20);
            g.setColour (juce::Colours::white);
            g.fillEllipse (p.x - 6, p.y - 7, 6, 6);

            if (lid > 0.0f)
            {
                // The clip keeps the square lid inside the round eye. It has to be undone at the
                // end of this block, since eyes() draws the second eye next with the same graphics
                // context and would otherwise find it clipped away.
                juce::Graphics::ScopedSaveState saved (g);
                juce::Path ball;
                ball.addEllipse (c.x - eyeRadius - 2, c.y - eyeRadius - 2, 2 * eyeRadius + 4, 2 * eyeRadius + 4);
                g.reduceClipRegion (ball);
                // Measured down from the top of the rim: 0.5 puts the lid's edge at the eye's
                // centre and 1 puts it 21 below, at the bottom of the rim.
                const float edge = c.y - eyeRadius - 2 + (2 * eyeRadius + 4) * lid;
                g.setColour (fur);
                g.fillRect (c.x - eyeRadius - 3, c.y - eyeRadius - 3, 2 * eyeRadius + 6, edge - (c.y - eyeRadius - 3));
                g.setColour (juce::Colour (0xff2a1a0e));
                g.drawLine (c.x - eyeRadius, edge, c.x + eyeRadius, edge, 2.2f);
            }
        }

        // Used both for the eyes on the body and for the separate frames, so a frame placed at the
        // layout's eye rectangle covers the body's eyes exactly.
        void eyes (juce::Graphics& g, juce::Point<float> look, float lid)
        {
            for (auto c : eyeCentres)
                eye (g, c, look, lid);
        }

        void paintCritter (juce::Graphics& g)
        {
            const auto& f = face();
            // Work in face coordinates: the picture's origin is the critter rectangle's.
            g.addTransform (juce::AffineTransform::translation (-f.critter.getX(), -f.critter.getY()));

            const juce::Point<float> head (150, 258);
            // Quills fan out from the back and the crown.
            juce::Random rng (0x5eed);
            // Seventy quills spread from -100 to +100 degrees, about 2.9 apart. The seed is fixed
            // and each quill draws one random number, so the fan is the same each time.
            for (int i = 0; i < 70; ++i)
            {
                const float a = (-100.0f + 200.0f * (float) i / 69.0f) * pi / 180.0f;
                // The angle is in radians here, so the crown is the part within about 52 degrees
                // of upright. Those quills start on an ellipse round the head, and the others on a
                // taller one round the back.
                const bool crown = std::abs (a) < 0.9f;
                const juce::Point<float> base = crown ? head + juce::Point<float> (std::sin (a) * 80, -std::cos (a) * 70)
                                                      : juce::Point<float> (150 + std::sin (a) * 112, 470 - std::cos (a) * 210);
                const float len = (crown ? 34.0f : 46.0f) + rng.nextFloat() * 14.0f;
                const juce::Point<float> dir (std::sin (a), -std::cos (a));
                // At right angles to the quill's direction. Six units to each side make its base
                // 12 wide.
                const juce::Point<float> side (dir.y, -dir.x);
                juce::Path q;
                q.addTriangle (base + side * 6.0f, base - side * 6.0f, base + dir * len);
                g.setColour (quill);
                g.fillPath (q);
                juce::Path t;
                // At 70 per cent of its length the quill has tapered from a half width of 6 to
                // 1.8, and the pale tip starts with just that half width. The two edges line up;
                // change one number and the tip steps in or out.
                t.addTriangle (base + dir * (len * 0.7f) + side * 1.8f, base + dir * (len * 0.7f) - side * 1.8f, base + dir * len);
                g.setColour (quillTip);
                g.fillPath (t);
            }

            // Body and head.
            g.setGradientFill (juce::ColourGradient (fur.brighter (0.2f), 110, 300, furDark, 250, 740, false));
            // Body and head have to follow the quills so that they cover the roots. The crown's
            // roots lie on an ellipse of 80 by 70 round the head, inside the head's own 96 by 89.
            g.fillEllipse (28, 300, 244, 440);
            g.fillEllipse (head.x - 96, head.y - 88, 192, 178);
            g.setGradientFill (juce::ColourGradient (belly.brighter (0.1f), 140, 400, belly.darker (0.2f), 150, 700, true));
            g.fillEllipse (62, 350, 176, 360);

            // Paws and feet.
            g.setColour (furDark);
            g.fillEllipse (40, 470, 56, 40);
            g.fillEllipse (204, 470, 56, 40);
            g.fillEllipse (60, 702, 80, 40);
            g.fillEllipse (160, 702, 80, 40);
            g.setColour (belly.darker (0.3f));
            for (float x : { 72.0f, 90.0f, 108.0f, 180.0f, 198.0f, 216.0f })
                g.fillEllipse (x, 728, 9, 8);

            // Face.
            g.setColour (belly.withAlpha (0.9f));
            // The features from here to the smile are placed from the head point and move with it.
            // The eyes come from the layout and the body has fixed coordinates, so moving the head
            // alone pulls the face apart.
            g.fillEllipse (head.x - 62, head.y - 10, 124, 86);
            g.setColour (juce::Colour (0xffe59a8c).withAlpha (0.55f));
            g.fillEllipse (head.x - 72, head.y + 28, 30, 18);
            g.fillEllipse (head.x + 42, head.y + 28, 30, 18);
            g.setColour (juce::Colour (0xff3a2215));
            g.fillEllipse (head.x - 13, head.y + 22, 26, 18);
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.fillEllipse (head.x - 6, head.y + 24, 8, 5);
            juce::Path smile;
            smile.startNewSubPath (head.x - 16, head.y + 48);
            smile.quadraticTo (head.x, head.y + 60, head.x + 16, head.y + 48);
            g.setColour (juce::Colour (0xff3a2215));
            g.strokePath (smile, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // This shift adds to the first one, so the eyes land at their place relative to the
            // critter: with the critter at (12, 100) and the eyes at (86, 220) they start at (74,
            // 120). It must stay last, as anything drawn after it would move too.
            g.addTransform (juce::AffineTransform::translation (f.eyes.getX(), f.eyes.getY()));
            eyes (g, {}, 0.0f);
        }

        // Drawn for a size of 44 by 44, while the picture takes its size from the layout's logo
        // rectangle. The two have to agree, or the disc is cut off or leaves a gap.
        void paintLogo (juce::Graphics& g)
        {
            Rect r (0, 0, 44, 44);
            g.setGradientFill (juce::ColourGradient (brass.brighter (0.3f), 8, 6, brassDark, 40, 42, false));
            g.fillEllipse (r.reduced (1));
            g.setColour (juce::Colour (0xff231d16));
            g.fillEllipse (r.reduced (5));
            // A quill: the vane and its shaft.
            juce::Path vane;
            vane.startNewSubPath (13, 33);
            vane.cubicTo (14, 20, 24, 10, 33, 9);
            vane.cubicTo (32, 19, 24, 29, 13, 33);
            g.setColour (print);
            g.fillPath (vane);
            g.setColour (brassDark);
            g.drawLine (12, 35, 30, 13, 1.3f);
        }

        void paintMenuBezel (juce::Graphics& g)
        {
            Rect r (0, 0, 360, 860);
            juce::Path frame;
            frame.addRoundedRectangle (r, 16.0f);
            frame.addRoundedRectangle (r.reduced (13.0f), 6.0f);
            // Even-odd filling turns the inner rectangle into a hole, so the middle of the bezel
            // stays transparent. With non-zero winding, both outlines run the same way and the
            // whole shape would be filled. The opening is 334 by 834, starting at (13, 13).
            frame.setUsingNonZeroWinding (false);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4032), 0, 0, juce::Colour (0xff1f1a14), 360, 860, false));
            g.fillPath (frame);
            g.setColour (brass.withAlpha (0.7f));
            g.drawRoundedRectangle (r.reduced (1.0f), 16.0f, 1.2f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRoundedRectangle (r.reduced (12.5f), 6.0f, 1.0f);
        }

        void paintDrawerBox (juce::Graphics& g)
        {
            Rect r (0, 0, 286, 828);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3127), 0, 0, juce::Colour (0xff1d1813), 0, 828, false));
            g.fillRoundedRectangle (r, 10.0f);
            g.setColour (brass.withAlpha (0.8f));
            g.drawRoundedRectangle (r.reduced (1.0f), 10.0f, 1.5f);
            // The well starts at y 44.5, just below the 44 units of the title picture, which has
            // the same width as the box. The strip above is left without lettering so that one box
            // serves all the titles.
            Rect inner (12.5f, 44.5f, 260.3f, 764.5f);
            g.setColour (recess);
            g.fillRoundedRectangle (inner, 5.0f);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.drawRoundedRectangle (inner.expanded (1.5f), 6.0f, 1.0f);
            for (float x : { 10.0f, 276.0f })
                for (float y : { 10.0f, 818.0f })
                    screw (g, { x, y }, 3.2f, 0.8f);
        }

        void paintDrawerTitle (juce::Graphics& g, const juce::String& title)
        {
            text (g, "PARTS", { 20, 6, 246, 12 }, 9.5f, printDim);
            // Capitals are for the print only; allPictures() uses the word as it comes when it
            // builds the picture's name.
            text (g, title.toUpperCase(), { 20, 17, 246, 22 }, 18.0f, print);
        }

        void paintTag (juce::Graphics& g, const juce::String& caption)
        {
            Rect r (0, 0, 120, 24);
            g.setColour (juce::Colour (0xffeee3c6).withAlpha (0.94f));
            g.fillRoundedRectangle (r.reduced (1), 2.0f);
            g.setColour (juce::Colour (0xff0d0a07).withAlpha (0.35f));
            g.drawRoundedRectangle (r.reduced (1), 2.0f, 1.0f);
            text (g, caption, r.reduced (6, 3), 12.0f, juce::Colour (0xff2a1d10));
        }

        void paintJackPlate (juce::Graphics& g)
        {
            juce::Path hex;
            for (int i = 0; i < 6; ++i)
            {
                // Starting at 30 degrees puts corners at the top and bottom and upright edges at
                // the sides. A radius of 15.5 about (16, 16) brings the lowest corner to y 31.5,
                // within the 32-unit picture once the thin outline is added.
                const float a = pi / 6.0f + 2.0f * pi * (float) i / 6.0f;
                const juce::Point<float> p (16 + std::cos (a) * 15.5f, 16 + std::sin (a) * 15.5f);
                if (i == 0) hex.startNewSubPath (p); else hex.lineTo (p);
            }
            hex.closeSubPath();
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4132), 4, 4, juce::Colour (0xff1a1611), 28, 28, false));
            g.fillPath (hex);
            g.setColour (brassDark);
            g.strokePath (hex, juce::PathStrokeType (1.0f));
        }

        void paintJackNut (juce::Graphics& g)
        {
            Rect r (0, 0, 24, 24);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6dcc4), 4, 3, juce::Colour (0xff6b614e), 20, 22, false));
            g.fillEllipse (r.reduced (0.5f));
            g.setColour (juce::Colour (0xff4a4236));
            g.drawEllipse (r.reduced (4.0f), 1.0f);
            g.setColour (juce::Colour (0xff050403));
            // The hole is painted dark and opaque, so it hides whatever the nut is laid over.
            g.fillEllipse (r.reduced (7.0f));
        }

        // The plug points right: a ribbed sleeve from 0 to 40, then a thin pin whose rounded end
        // reaches x 59 of the picture's 60. Both are centred on y 7, the middle of its height.
        void paintCableEnd (juce::Graphics& g)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d2c4), 0, 2, juce::Colour (0xff77705f), 0, 12, false));
            g.fillRoundedRectangle (0, 1, 40, 12, 3.0f);
            g.setColour (juce::Colour (0xff3a352c));
            for (float x : { 8.0f, 14.0f, 20.0f })
                g.drawLine (x, 2, x, 12, 1.0f);
            g.setColour (juce::Colour (0xffcdbb8a));
            g.fillRect (40.0f, 4.0f, 16.0f, 6.0f);
            g.fillEllipse (53.0f, 4.0f, 6.0f, 6.0f);
        }

        // The size of 22 by 12 is fixed here, whereas the picture's size comes from the layout's
        // first fader cap; keep them equal. The line at y 6 marks the cap's centre, which the
        // panel's fader marks are spaced for.
        void paintFaderCap (juce::Graphics& g)
        {
            Rect r (0, 0, 22, 12);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9dfc8), 0, 0, juce::Colour (0xff8d8470), 0, 12, false));
            g.fillRoundedRectangle (r.reduced (0.5f), 2.5f);
            g.setColour (juce::Colour (0xff2a241c));
            g.drawLine (3, 6, 19, 6, 1.4f);
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.drawRoundedRectangle (r.reduced (0.5f), 2.5f, 0.8f);
        }

        Picture picture (const juce::String& name, Rect size, std::function<void (juce::Graphics&)> paint)
        {
            // Only the width and height are kept, so callers may pass a rectangle in face
            // coordinates. The painter has to draw from (0, 0) in return, which is why the callers
            // below move or shift their shapes.
            return { name, size.getWidth(), size.getHeight(), std::move (paint) };
        }

        // Draws a key picture in its own coordinates.
        std::function<void (juce::Graphics&)> keyPainter (const Key& k, bool lit, juce::Colour light)
        {
            // The key is copied into the painter, which runs long after this call. One caller
            // passes a local variable, and a reference to that would be dead by then.
            return [k, lit, light] (juce::Graphics& g) {
                key (g, k.rect.withPosition (0, 0), k.caption, lit, light);
            };
        }
    }

    std::vector<Picture> allPictures()
    {
        const auto& f = face();
        std::vector<Picture> list;

        list.push_back (picture ("panel", { 0, 0, Face::width, Face::height }, paintPanel));

        // In each pair the first colour is the cap's body and the second its pointer.
        const std::pair<const char*, std::pair<juce::Colour, juce::Colour>> caps[] = {
            { "capBlack", { juce::Colour (0xff2a2826), juce::Colour (0xfff2ead8) } },
            { "capBrass", { juce::Colour (0xffb08d57), juce::Colour (0xff2a1d10) } },
            { "capWick",  { juce::Colour (0xffe6d8b8), juce::Colour (0xffb5401f) } },
            { "capVoice", { juce::Colour (0xff3f4a3c), juce::Colour (0xffffb347) } },
            { "capAmp",   { juce::Colour (0xffa0502a), juce::Colour (0xfff7e9cf) } },
            { "capSeq",   { juce::Colour (0xff2f5a52), juce::Colour (0xffa8ffe6) } },
        };
        for (auto& c : caps)
        {
            // Copied out of the local table, since the painter outlives it.
            const auto colours = c.second;
            list.push_back (picture (c.first, { 0, 0, 48, 48 }, [colours] (juce::Graphics& g) {
                paintCap (g, 48.0f, colours.first, colours.second);
            }));
        }

        for (auto& k : f.keys)
        {
            if (k.name.startsWith ("seqLamp"))
            {
                // Moved to the origin, because the painter fills this rectangle directly and the
                // picture has no room for its place on the face.
                const auto r = k.rect.withPosition (0, 0);
                list.push_back (picture (k.name, r, [r] (juce::Graphics& g) { lamp (g, r, true); }));
            }
            else
            {
                list.push_back (picture (k.name, k.rect, keyPainter (k, true, amber)));
            }
        }

        // One cap serves all the faders, with its size taken from the first.
        list.push_back (picture ("seqFaderCap", f.faderCap[0].withPosition (0, 0), paintFaderCap));

        for (auto& p : f.plates)
        {
            // The painter holds a reference to the plate and not a copy, so the layout's plates
            // must stay alive and in place until the pictures have been rendered.
            const auto& plate = p;
            list.push_back (picture (p.artKey, { 0, 0, p.style->width, p.style->height },
                                     [&plate] (juce::Graphics& g) { paintPlate (g, plate); }));
            // Lit keys are made only for plates with a module, one for the IN key in green and one
            // for each lamp key in amber. Their sizes and captions are the ones paintPlate()
            // prints unlit.
            if (p.module != nullptr)
            {
                list.push_back (picture (p.in.name, p.in.rect, keyPainter (p.in, true, lcdGreen)));
                for (auto& group : p.lampGroups)
                    for (auto& k : group)
                        list.push_back (picture (k.name, k.rect, keyPainter (k, true, amber)));
            }
        }

        // A lit IN key tied to no module, with the size it has on source plates.
        const Key genericIn { "inLit", styleOf (ModuleFamily::source).in, "IN" };
        list.push_back (picture ("inLit", genericIn.rect, keyPainter (genericIn, true, lcdGreen)));
        list.push_back (picture ("menuBezel", { 0, 0, 360, 860 }, paintMenuBezel));
        list.push_back (picture ("drawerBox", { 0, 0, 286, 828 }, paintDrawerBox));
        for (auto family : kFamilies)
        {
            const auto title = drawerTitleWord (family);
            list.push_back (picture ("drawerTitle" + title, { 0, 0, 286, 44 },
                                     [title] (juce::Graphics& g) { paintDrawerTitle (g, title); }));
        }
        list.push_back (picture ("drawerTagEmptyBay", { 0, 0, 120, 24 }, [] (juce::Graphics& g) { paintTag (g, "EMPTY BAY"); }));
        list.push_back (picture ("jackPlate", { 0, 0, 32, 32 }, paintJackPlate));
        list.push_back (picture ("jackNut", { 0, 0, 24, 24 }, paintJackNut));
        list.push_back (picture ("cableEnd", { 0, 0, 60, 14 }, paintCableEnd));

        list.push_back (picture ("critter", f.critter, paintCritter));
        // Each frame has a look offset and a lid. Negative y looks up, and the largest offset is
        // 8, which keeps the pupil's edge at 18 inside the white's 19. The blink frames look
        // straight ahead.
        const std::pair<const char*, std::pair<juce::Point<float>, float>> frames[] = {
            { "critterBlinkHalf", { {}, 0.5f } },   { "critterBlinkClosed", { {}, 1.0f } },
            { "critterLookUp", { { 0, -7 }, 0.0f } }, { "critterLookDown", { { 0, 7 }, 0.0f } },
            { "critterLookLeft", { { -8, 0 }, 0.0f } }, { "critterLookRight", { { 8, 0 }, 0.0f } },
        };
        for (auto& fr : frames)
        {
            const auto look = fr.second.first;
            const float lid = fr.second.second;
            list.push_back (picture (fr.first, f.eyes, [look, lid] (juce::Graphics& g) { eyes (g, look, lid); }));
        }

        // The layout gives pivots in face coordinates; subtracting the picture's corner makes them
        // local. A feeler picture at (100, 60) with its pivot at (150, 140) has it at (50, 80).
        const auto lPivot = f.feelerLPivot - f.feelerL.getPosition();
        const auto rPivot = f.feelerRPivot - f.feelerR.getPosition();
        // The plain and glowing pictures of a side share their size, pivot and tip, so they can be
        // stacked. The halo needs 16 units round the tip: at (17, 17) it starts 1 in from the top
        // and left edges, and on the right feeler it spans x 39 to 71.
        for (bool glow : { false, true })
        {
            list.push_back (picture (glow ? "feelerLGlow" : "feelerL", f.feelerL, [lPivot, glow] (juce::Graphics& g) {
                paintFeeler (g, lPivot, { 17, 17 }, 10.0f, glow);
            }));
            list.push_back (picture (glow ? "feelerRGlow" : "feelerR", f.feelerR, [rPivot, glow] (juce::Graphics& g) {
                paintFeeler (g, rPivot, { 55, 17 }, 10.0f, glow);
            }));
        }

        auto logo = picture ("logo", f.logo, paintLogo);
        // The logo is the only picture here that sets this flag; the rest keep what picture()
        // gives them.
        logo.toolkit = true;
        list.push_back (logo);
        return list;
    }

    juce::Image render (const Picture& picture, int density)
    {
        // Part pixels are rounded up so that no edge is lost: a width of 60.1 at density 2 is
        // 120.2 and gives 121. Taking off 0.01 first absorbs floating-point error, so 66.00001
        // gives 66 and not 67. The minimum of 1 keeps a very thin picture from getting an empty
        // image.
        const int w = juce::jmax (1, (int) std::ceil (picture.width * (float) density - 0.01f));
        const int h = juce::jmax (1, (int) std::ceil (picture.height * (float) density - 0.01f));
        // The image starts cleared, so whatever the painter leaves alone stays transparent. The
        // software type keeps the pixels in ordinary memory instead of a platform's native image.
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The scale comes from the rounded pixel size and not from the density, so the drawing
        // reaches the last row and column: 121 pixels for 60.1 units is about 2.013. The picture's
        // width and height must be above zero, as both are divisors here.
        g.addTransform (juce::AffineTransform::scale ((float) w / picture.width, (float) h / picture.height));
        picture.paint (g);
        return image;
    }
}

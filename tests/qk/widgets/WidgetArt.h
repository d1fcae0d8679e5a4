#pragma once

#include "../ArtFixtures.h"

#include "qk/ArtStore.h"
#include "qk/Palette.h"

#include <functional>
#include <memory>

namespace qktest
{
    // Paints one picture of a named set at a density into a canvas of its logical size
    // times that density.
    using ArtPainter = std::function<void (juce::Graphics&, float width, float height)>;

    // What a component's own paint draws, at 1x, into a clear picture of its size.
    inline juce::Image paintedImage (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paint (g);
        return image;
    }

    inline juce::Colour centrePixel (juce::Component& component)
    {
        return paintedImage (component).getPixelAt (component.getWidth() / 2, component.getHeight() / 2);
    }

    inline juce::MemoryBlock pngOfImage (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // A horizontal strip of frames, each painted by frame index into its own cell.
    inline ArtPainter stripOf (int frames, std::function<void (juce::Graphics&, juce::Rectangle<float> cell, int frame)> paintFrame)
    {
        return [frames, paintFrame] (juce::Graphics& g, float width, float height) {
            const float cell = width / (float) frames;
            for (int i = 0; i < frames; ++i)
                paintFrame (g, { cell * (float) i, 0.0f, cell, height }, i);
        };
    }

    // Pictures in the spirit of an editor's art, distinct enough to tell apart in a snapshot.
    namespace art
    {
        // A knob cap pointing at twelve o'clock: a turned image shows its angle.
        inline void cap (juce::Graphics& g, float w, float h)
        {
            const auto disc = juce::Rectangle<float> (w, h).reduced (w * 0.04f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5b5650), disc.getCentreX(), disc.getY(),
                                                     juce::Colour (0xff24211e), disc.getCentreX(), disc.getBottom(), false));
            g.fillEllipse (disc);
            g.setColour (juce::Colour (0xff0e0d0c));
            g.drawEllipse (disc, w * 0.03f);
            g.setColour (qk::Palette::text);
            g.fillRoundedRectangle (w * 0.47f, h * 0.1f, w * 0.06f, h * 0.32f, w * 0.03f);
        }

        // A dial of 31 frames whose lit arc grows frame by frame.
        inline constexpr int kDialFrames = 31;
        inline void dialFrame (juce::Graphics& g, juce::Rectangle<float> cell, int frame)
        {
            const auto c = cell.getCentre();
            const float r = juce::jmin (cell.getWidth(), cell.getHeight()) * 0.42f;
            const float start = -2.6179938f, end = 2.6179938f;
            const float at = start + (end - start) * (float) frame / (float) (kDialFrames - 1);
            juce::Path track, lit;
            track.addCentredArc (c.x, c.y, r, r, 0.0f, start, end, true);
            lit.addCentredArc (c.x, c.y, r, r, 0.0f, start, at, true);
            const juce::PathStrokeType stroke (r * 0.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            g.setColour (juce::Colour (0xff303a44));
            g.strokePath (track, stroke);
            g.setColour (juce::Colour (0xff57c7ff));
            g.strokePath (lit, stroke);
            g.setColour (juce::Colour (0xff1a2026));
            g.fillEllipse (juce::Rectangle<float> (r * 1.3f, r * 1.3f).withCentre (c));
        }

        inline void bezel (juce::Graphics& g, float w, float h)
        {
            g.setColour (juce::Colour (0xff101418));
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.2f);
            g.setColour (juce::Colour (0xff57c7ff).withAlpha (0.6f));
            g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, h * 0.2f, juce::jmax (1.0f, h * 0.06f));
        }

        inline void panel (juce::Graphics& g, float w, float h)
        {
            g.fillAll (juce::Colour (0xff3a3631));
            g.setColour (juce::Colour (0xff46413b));
            for (float y = 0.0f; y < h; y += h / 8.0f)
                g.drawHorizontalLine ((int) y, 0.0f, w);
        }

        // Four lamp frames: off, gold, green, red.
        inline void lampFrame (juce::Graphics& g, juce::Rectangle<float> cell, int frame)
        {
            const juce::Colour colours[] { juce::Colour (0xff2b2b2b), juce::Colour (0xffffd040),
                                           juce::Colour (0xff40e060), juce::Colour (0xffff4040) };
            const auto disc = cell.reduced (cell.getWidth() * 0.15f);
            g.setColour (colours[juce::jlimit (0, 3, frame)]);
            g.fillEllipse (disc);
            g.setColour (juce::Colours::black);
            g.drawEllipse (disc, juce::jmax (1.0f, cell.getWidth() * 0.05f));
        }

        // Three button frames: up, down (or on), hovered.
        inline void buttonFrame (juce::Graphics& g, juce::Rectangle<float> cell, int frame)
        {
            const juce::Colour colours[] { juce::Colour (0xff4a4f57), juce::Colour (0xff2f7fbf), juce::Colour (0xff5a616b) };
            g.setColour (colours[juce::jlimit (0, 2, frame)]);
            g.fillRoundedRectangle (cell.reduced (cell.getHeight() * 0.06f), cell.getHeight() * 0.18f);
        }

        // Three selector frames, each with its own number of bars.
        inline void selectorFrame (juce::Graphics& g, juce::Rectangle<float> cell, int frame)
        {
            g.setColour (juce::Colour (0xff262a30));
            g.fillRoundedRectangle (cell.reduced (1.0f), cell.getHeight() * 0.2f);
            g.setColour (juce::Colour (0xffffb347));
            const float bar = cell.getWidth() / 10.0f;
            for (int i = 0; i <= frame; ++i)
                g.fillRect (cell.getX() + bar * (1.5f + 2.0f * (float) i), cell.getY() + cell.getHeight() * 0.3f,
                            bar, cell.getHeight() * 0.4f);
        }

        // Words drawn as art: each frame a different mark.
        inline void wordFrame (juce::Graphics& g, juce::Rectangle<float> cell, int frame)
        {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (cell.getHeight() * 0.5f, juce::Font::bold));
            g.drawText (juce::StringArray { "ONE", "TWO", "SIX" }[frame], cell, juce::Justification::centred, false);
        }
    }

    // An editor's art table built at run time: named sets at 1x, 2x and 3x, the toolkit's
    // shipped "common.json" and an optional "art.json"; with its store and an editor's kit.
    class WidgetArt
    {
    public:
        struct Set
        {
            juce::String name;
            int width, height;   // logical size in design pixels
            ArtPainter paint;
        };

        explicit WidgetArt (std::vector<Set> sets, const juce::String& artJson = {}, bool withCommonJson = true)
        {
            if (withCommonJson)
                table.addText ("common_json", juce::File (QUILLHAVEN_SOURCE_DIR).getChildFile ("qk/resources/common.json")
                                                  .loadFileAsString());
            if (artJson.isNotEmpty())
                table.addText ("art_json", artJson);

            for (auto& set : sets)
                for (int density = 1; density <= 3; ++density)
                {
                    juce::Image image (juce::Image::ARGB, set.width * density, set.height * density, true);
                    {
                        juce::Graphics g (image);
                        set.paint (g, (float) image.getWidth(), (float) image.getHeight());
                    }
                    table.add ((set.name + juce::String (density) + "x_png").toStdString(), pngOfImage (image));
                }

            store = std::make_unique<qk::ArtStore> (table.source());
            kit = qk::ArtKit (*store);
        }

        static Set cap (const juce::String& name = "knob") { return { name, 40, 40, art::cap }; }
        static Set dial (const juce::String& name = "dial")
        {
            return { name, 40 * art::kDialFrames, 40, stripOf (art::kDialFrames, art::dialFrame) };
        }
        static Set bezel() { return { "bezel", 40, 14, art::bezel }; }
        static Set panel() { return { "panel", 64, 64, art::panel }; }
        static Set lamp() { return { "lamp", 4 * 16, 16, stripOf (4, art::lampFrame) }; }
        static Set button() { return { "button", 3 * 60, 24, stripOf (3, art::buttonFrame) }; }
        static Set selector() { return { "selector", 3 * 60, 20, stripOf (3, art::selectorFrame) }; }
        static Set words() { return { "words", 3 * 60, 24, stripOf (3, art::wordFrame) }; }

        // A strip of 10 x 10 frames, each filled with one of the colours: a frame is told
        // by the colour it draws.
        static Set solidStrip (const juce::String& name, std::vector<juce::Colour> colours)
        {
            const int frames = (int) colours.size();
            return { name, 10 * frames, 10, stripOf (frames, [colours] (juce::Graphics& g, juce::Rectangle<float> cell, int frame) {
                g.setColour (colours[(size_t) frame]);
                g.fillRect (cell);
            }) };
        }

        FakeTable table;
        std::unique_ptr<qk::ArtStore> store;
        qk::ArtKit kit;
    };
}

#include "Commands.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/browser/PresetRows.h"
#include "editor/rack/SlotView.h"
#include "packs/PackLister.h"
#include "presets/FactoryLibrary.h"

#include "qk/ScreenlessWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

#include <sys/resource.h>

namespace
{
    constexpr double kSampleRate = 48000.0;
    constexpr int kBlockSize = 512;
    constexpr int kTickHz = 30;
    // Long enough for the message loop to run dry after a preset load.
    constexpr double kSettleSeconds = 0.5;

    double cpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
             + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    double millisecondsSince (juce::int64 started)
    {
        return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) * 1000.0;
    }

    // A picture of the editor's size at a pixel density, as a window of that density
    // holds the face; kept between runs, as a window keeps its back buffer.
    struct Canvas
    {
        Canvas (const juce::Component& c, int pixelDensity)
            : image (juce::Image::ARGB, c.getWidth() * pixelDensity, c.getHeight() * pixelDensity, true,
                     juce::SoftwareImageType()),
              density (pixelDensity)
        {
        }

        // The time of one paint of what the painter draws, clipped to an area of the
        // editor (all of it when empty).
        double time (const std::function<void (juce::Graphics&)>& painter, const juce::RectangleList<int>& area = {})
        {
            const auto started = juce::Time::getHighResolutionTicks();
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale ((float) density));
                if (! area.isEmpty())
                    g.reduceClipRegion (area);
                painter (g);
            }
            return millisecondsSince (started);
        }

        juce::Image image;
        int density;
    };

    struct Figures
    {
        double mean = 0.0, worst = 0.0;
    };

    Figures repeat (int repeats, const std::function<double()>& run)
    {
        run();  // decodes the art this density needs
        Figures f;
        for (int i = 0; i < repeats; ++i)
        {
            const double ms = run();
            f.mean += ms / repeats;
            f.worst = std::max (f.worst, ms);
        }
        return f;
    }

    juce::String row (const juce::String& label, Figures f)
    {
        return label + "\t" + juce::String (f.mean, 2) + "\t" + juce::String (f.worst, 2);
    }

    int filledSlots (const MoonforgeProcessor& processor)
    {
        int filled = 0;
        for (int slot = 0; slot < kNumSlots; ++slot)
            filled += processor.getSlotModule (slot) != 0 ? 1 : 0;
        return filled;
    }

    // The factory preset with the most slots filled, the first of them.
    int busiestFactoryPreset (MoonforgeProcessor& processor)
    {
        int best = 0, bestFilled = -1;
        for (int i = 0; i < MoonforgeProcessor::getNumFactoryPresets(); ++i)
        {
            processor.applyFactoryPreset (i);
            if (const int filled = filledSlots (processor); filled > bestFilled)
            {
                best = i;
                bestFilled = filled;
            }
        }
        return best;
    }

    // The full repaint at each density, with the kept background and with everything
    // drawn anew (as the first paint at a new size does), then where the time of one at
    // 2x goes.
    void reportPaint (MoonforgeEditor& face, int repeats)
    {
        std::cout << "density\tmean ms\tworst ms\n";
        for (const bool kept : { true, false })
        {
            face.keepsBackground = kept;
            for (int density = 1; density <= 3; ++density)
            {
                Canvas canvas (face, density);
                const auto paint = [&] { return canvas.time ([&] (juce::Graphics& g) { face.paintEntireComponent (g, true); }); };
                // The first paint at a size draws it all; the second keeps the background.
                paint();
                std::cout << row (juce::String (density) + (kept ? "x" : "x, all drawn anew"), repeat (repeats, paint)) << "\n";
            }
        }
        face.keepsBackground = true;

        Canvas canvas (face, 2);
        canvas.time ([&] (juce::Graphics& g) { face.paintEntireComponent (g, true); });
        auto children = [&] (const std::function<bool (juce::Component&)>& which)
        {
            return [&face, which] (juce::Graphics& g)
            {
                for (auto* child : face.getChildren())
                    if (child->isVisible() && which (*child))
                    {
                        juce::Graphics::ScopedSaveState saved (g);
                        g.setOrigin (child->getPosition());
                        child->paintEntireComponent (g, true);
                    }
            };
        };
        auto isSlot = [] (juce::Component& c) { return dynamic_cast<SlotView*> (&c) != nullptr; };
        std::cout << "at 2x:\n";
        std::cout << row ("  background, lamps, LCDs", repeat (repeats, [&]
        {
            return canvas.time ([&] (juce::Graphics& g) { face.paint (g); });
        })) << "\n";
        std::cout << row ("  slot views over it", repeat (repeats, [&] { return canvas.time (children (isSlot)); })) << "\n";
        std::cout << row ("  global knobs and keys", repeat (repeats, [&]
        {
            return canvas.time (children ([&] (juce::Component& c) { return ! isSlot (c) && &c != &face.overlay; }));
        })) << "\n";
        std::cout << row ("  mascot", repeat (repeats, [&]
        {
            return canvas.time (children ([&] (juce::Component& c) { return &c == &face.overlay; }));
        })) << "\n";
    }

    // The routing view with all sixteen routes in cables: the full repaint of the face at
    // each density, the cable layer's share of it at 2x, and one step of a cable pulled
    // from a jack (the area it leaves to repaint, painted at 2x), as the pointer moves.
    void reportRouting (MoonforgeEditor& face, MoonforgeProcessor& processor, int repeats)
    {
        const int knobs[] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        for (int i = 0; i < kNumRoutes; ++i)
            processor.setRoute (i, 1 + i % 9, knobs[i % 8], 0.1f * (float) (i % 7) - 0.3f);
        face.setRoutingView (true);
        face.tick();

        std::cout << "routing view, " << kNumRoutes << " cables\ndensity\tmean ms\tworst ms\n";
        for (int density = 1; density <= 3; ++density)
        {
            Canvas canvas (face, density);
            std::cout << row (juce::String (density) + "x", repeat (repeats, [&]
            {
                return canvas.time ([&] (juce::Graphics& g) { face.paintEntireComponent (g, true); });
            })) << "\n";
        }
        Canvas canvas (face, 2);
        auto layerPaint = [&] (juce::Graphics& g)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (face.cableLayer.getPosition());
            face.cableLayer.paintEntireComponent (g, true);
        };
        std::cout << row ("  of which the cable layer at 2x, kept", repeat (repeats, [&] { return canvas.time (layerPaint); }))
                  << "\n";
        // Picking another cable each time redraws the whole layer.
        int picked = 0;
        std::cout << row ("  the cable layer at 2x, redrawn", repeat (repeats, [&]
        {
            face.cableLayer.pickCable (picked++ % kNumRoutes);
            return canvas.time (layerPaint);
        })) << "\n";
        face.cableLayer.pickCable (-1);

        // A drag from the velocity jack towards the rack, in steps of 6 pixels.
        auto& layer = face.cableLayer;
        juce::Point<float> jack;
        face.jackCentre (RouteSource::velocity, jack);
        auto event = [&layer] (juce::Point<float> at, bool dragged)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                     dragged ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &layer, &layer, now, at,
                                     now, 1, dragged);
        };
        juce::RectangleList<int> dirty;
        layer.mouseDown (event (jack, false));
        canvas.time ([&] (juce::Graphics& g) { face.paintEntireComponent (g, true); });
        Figures step;
        double pixels = 0.0;
        const int steps = juce::jmax (repeats, 20);
        for (int i = 1; i <= steps; ++i)
        {
            dirty.clear();
            const auto at = jack.translated (-3.0f * (float) i, -6.0f * (float) i);
            // What the drag leaves to repaint: where the moving cable was and is now.
            const auto was = layer.movingArea();
            layer.mouseDrag (event (at, true));
            const auto area = was.getUnion (layer.movingArea());
            dirty.add (area);
            pixels += (double) area.getWidth() * area.getHeight() / steps;
            const double ms = canvas.time ([&] (juce::Graphics& g) { face.paintEntireComponent (g, true); }, dirty);
            step.mean += ms / steps;
            step.worst = std::max (step.worst, ms);
        }
        layer.cancelDrag();
        std::cout << row ("  one step of a pulled cable at 2x", step) << "\t" << juce::String (pixels, 0) << " px a step\n";

        face.setRoutingView (false);
        for (int i = 0; i < kNumRoutes; ++i)
            processor.clearRoute (i);
    }

    // The tick's own cost, and the area it leaves to repaint and what painting that costs
    // at 2x, over a number of ticks with one thirtieth of a second of audio rendered
    // (untimed) before each.
    void reportTicks (MoonforgeEditor& face, MoonforgeProcessor& processor, const juce::String& label, int ticks,
                      bool playing)
    {
        juce::AudioBuffer<float> audio (2, kBlockSize);
        const int samplesPerTick = (int) (kSampleRate / kTickHz);
        juce::RectangleList<int> dirty;
        face.repaintObserver = [&dirty] (juce::Rectangle<int> area) { dirty.add (area); };

        Canvas canvas (face, 2);
        Figures tick, repaintMs;
        double pixels = 0.0;
        for (int i = 0; i < ticks; ++i)
        {
            for (int done = 0; done < samplesPerTick; done += kBlockSize)
            {
                juce::MidiBuffer midi;
                if (playing && done == 0 && i % 15 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (i / 15) % 12, (juce::uint8) 100), 0);
                audio.clear();
                processor.processBlock (audio, midi);
            }

            dirty.clear();
            const auto started = juce::Time::getHighResolutionTicks();
            face.tick();
            const double ms = millisecondsSince (started);
            tick.mean += ms / ticks;
            tick.worst = std::max (tick.worst, ms);

            for (auto& r : dirty)
                pixels += (double) r.getWidth() * r.getHeight() / ticks;
            if (! dirty.isEmpty())
            {
                const double paint = canvas.time ([&] (juce::Graphics& g) { face.paintEntireComponent (g, true); }, dirty);
                repaintMs.mean += paint / ticks;
                repaintMs.worst = std::max (repaintMs.worst, paint);
            }
        }
        face.repaintObserver = nullptr;

        std::cout << row (label + " tick", tick) << "\t" << juce::String (pixels, 0) << " px dirty a tick\n";
        std::cout << row (label + " repaint of it at 2x", repaintMs) << "\n";
    }

    // The preset browser's filter pass, which runs on every key typed in its search box:
    // every factory preset, 300 own presets and four packs of 50, filtered as a search is
    // typed letter by letter and with a category and a tag on.
    void reportBrowserFilter (int repeats)
    {
        constexpr int ownPresets = 300, packs = 4, presetsPerPack = 50;
        auto rows = makeFactoryRows (getFactoryLibrary());
        const auto factoryRows = rows.size();
        juce::Array<juce::File> own;
        for (int i = 0; i < ownPresets; ++i)
            own.add (juce::File ("/bench/My Preset " + juce::String (i) + ".quillhaven"));
        juce::Array<InstalledPack> installed;
        for (int p = 0; p < packs; ++p)
        {
            InstalledPack pack;
            pack.name = "Pack " + juce::String (p);
            pack.author = "Bench";
            for (int i = 0; i < presetsPerPack; ++i)
            {
                pack.presetFiles.add (juce::File ("/bench/" + pack.name + "/Sound " + juce::String (i) + ".quillhaven"));
                pack.presetMeta.add ({ "Bass", { "DARK" } });
            }
            installed.add (pack);
        }
        appendUserAndPackRows (rows, factoryRows, own, installed);
        const juce::StringArray favourites { "F Deep Bass", "U Pack 1/Sound 3" };

        std::cout << "browser filter pass over " << rows.size() << " rows\tmean ms\tworst ms\n";
        const auto pass = [&] (const PresetFilterSettings& settings)
        {
            return repeat (repeats, [&]
            {
                const auto started = juce::Time::getHighResolutionTicks();
                const auto result = filterRows (rows, settings, favourites);
                const double ms = millisecondsSince (started);
                return ms + (result.shownCount < 0 ? 1.0 : 0.0);
            });
        };
        for (const auto* typed : { "", "b", "ba", "bas", "bass", "bass d", "bass da", "zzzz" })
        {
            PresetFilterSettings settings;
            settings.searchQuery = typed;
            std::cout << row (juce::String ("  search \"") + typed + "\"", pass (settings)) << "\n";
        }
        PresetFilterSettings narrowed;
        narrowed.category = "Bass";
        narrowed.tags = { "DARK" };
        narrowed.searchQuery = "a";
        std::cout << row ("  category, tag and search", pass (narrowed)) << "\n";
        PresetFilterSettings favs;
        favs.scope = scopeFavourites;
        std::cout << row ("  favourites", pass (favs)) << "\n";
    }
}

// face: the editor's costs, as each face change reports them. A full repaint of the face
// with the software renderer at 1x, 2x and 3x (mean and worst of the repeats, after one
// paint that decodes the art) for the fresh instrument and for the busiest factory preset
// with every slot filled, and where the time goes at 2x; the cost of one tick with
// nothing changing and with the sequencer and notes running, with the area it leaves to
// repaint; and the share of one core the process takes while the editor sits open with
// nothing changing: the editor's and the processor's timers and the message loop; and
// the preset browser's filter pass over every factory preset and a few hundred more.
int runFaceBench (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, { "repeat", "seconds", "ticks" }))
        return misuse;

    int repeats = 20, ticks = 300;
    double seconds = 3.0;
    juce::String error;
    if (! line.readInteger ("repeat", 1, 100000, repeats, error) || ! line.readNumber ("seconds", 0.1, 3600.0, seconds, error)
        || ! line.readInteger ("ticks", 1, 1000000, ticks, error))
        return reportFailure (error, 2);

    MoonforgeProcessor processor;
    processor.setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    processor.prepareToPlay (kSampleRate, kBlockSize);
    const int busiest = busiestFactoryPreset (processor);
    processor.loadFactoryPreset (0);

    // The framework's message loop stops for good once told to, so this runs once.
    const auto idleShare = [] (double forSeconds)
    {
        // The message loop as an application runs it, waiting for its messages; a timed
        // loop of the framework's own would poll and cost more than what it measures.
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        std::thread stopper ([forSeconds]
        {
            std::this_thread::sleep_for (std::chrono::duration<double> (forSeconds));
            juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        });
        juce::MessageManager::getInstance()->runDispatchLoop();
        stopper.join();
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        return 100.0 * (cpuSeconds() - cpuBefore) / wall;
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* face = dynamic_cast<MoonforgeEditor*> (editor.get());
    if (face == nullptr)
        return reportFailure ("the processor made no face");
    face->setSize (face->designWidth, face->designHeight);
    // Shown in a window without a screen, so that it ticks; the bench runs the ticks.
    qk::ScreenlessWindow window (*face);
    face->timer.stopTimer();

    std::cout << "full repaint of the face, software renderer, " << repeats << " runs\n";
    std::cout << "fresh instrument (" << shownPresetName (processor) << ", " << filledSlots (processor) << " slots filled)\n";
    reportPaint (*face, repeats);

    processor.loadFactoryPreset (busiest);
    // No factory preset fills every slot; the empty ones get their family's first module.
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (processor.getSlotModule (slot) == 0)
            processor.setSlotModule (slot, 1);
    face->presetLoaded();
    face->tick();
    std::cout << "busiest factory preset, " << shownPresetName (processor) << ", with every slot filled\n";
    reportPaint (*face, repeats);

    // The face under its layers: a zoomed slot over the zoom veil, a plate lifted over the
    // drag veil, the parts drawer with a tile's ghost.
    const auto designPoint = [face] (float x, float y) { return face->designToComponent ({ x, y, 0.0f, 0.0f }).getPosition().roundToInt(); };
    face->zoomSlot (0);
    std::cout << "zoomed Source 1 over the zoom veil\n";
    reportPaint (*face, repeats);
    face->closeZoom();
    face->beginPlateDrag (4, face->designToComponent (face->slots[4]->plateRect).getCentre().roundToInt());
    face->dragPlate (designPoint (640.0f, 200.0f));
    std::cout << "Filter 1 lifted over the drag veil\n";
    reportPaint (*face, repeats);
    face->endPlateDrag();
    face->openPartsDrawer (1);
    face->beginPartDrag (0, face->designToComponent (face->partsDrawer.tileRect (0)).getCentre().roundToInt(), { 0.5f, 0.5f });
    face->dragPart (designPoint (700.0f, 500.0f));
    std::cout << "parts drawer of Source 2 with a tile's ghost\n";
    reportPaint (*face, repeats);
    face->cancelPartDrag();
    face->partsDrawer.close (false);

    reportRouting (*face, processor, repeats);

    std::cout << "editor tick, " << ticks << " ticks\t\tmean ms\tworst ms\n";
    face->tick();
    reportTicks (*face, processor, "idle", ticks, false);
    auto setReal = [&processor] (const juce::String& id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    setReal (paramid::seqOn, 1.0f);
    setReal (paramid::seqLatch, 1.0f);
    reportTicks (*face, processor, "sequencer and notes", ticks, true);

    processor.loadFactoryPreset (0);
    face->presetLoaded();
    face->timer.startTimerHz (kTickHz);
    // The loop first handles what the preset load left queued (the attachments' updates,
    // the repaints): idle is what follows.
    idleShare (kSettleSeconds);
    const double withEditor = idleShare (seconds);
    std::cout << "idle open editor: " << juce::String (withEditor, 2) << " % of one core over "
              << juce::String (seconds, 1) << " s\n";

    face->timer.stopTimer();
    reportBrowserFilter (repeats);

    // The open browser: the whole face with it, and the drawer alone, at 2x.
    face->presetDrawer.open();
    {
        Canvas canvas (*face, 2);
        std::cout << "with the preset browser open, at 2x\tmean ms\tworst ms\n";
        std::cout << row ("  whole face", repeat (repeats, [&]
        {
            return canvas.time ([&] (juce::Graphics& g) { face->paintEntireComponent (g, true); });
        })) << "\n";
        std::cout << row ("  preset browser", repeat (repeats, [&]
        {
            return canvas.time ([&] (juce::Graphics& g)
            {
                g.setOrigin (face->presetDrawer.getPosition());
                face->presetDrawer.paintEntireComponent (g, true);
            });
        })) << "\n";
    }
    face->presetDrawer.close (false);

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    processor.releaseResources();
    return 0;
}

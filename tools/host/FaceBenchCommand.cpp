#include "Commands.h"

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include <sys/resource.h>

namespace
{
    double cpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
             + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    // The whole face painted with the software renderer into a picture of the design size
    // at a pixel density, as a window of that density repaints it.
    double paintMilliseconds (MoonforgeEditor& editor, int density)
    {
        juce::Image picture (juce::Image::ARGB, editor.getWidth() * density, editor.getHeight() * density, true,
                             juce::SoftwareImageType());
        const auto started = juce::Time::getHighResolutionTicks();
        {
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale ((float) density));
            editor.paintEntireComponent (g, true);
        }
        return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) * 1000.0;
    }
}

// face: the editor's costs, as each face change reports them. A full repaint of the face
// at 1x, 2x and 3x (mean and worst of the repeats, after one paint that decodes the
// art), and the share of one core the process takes while the editor sits open with
// nothing changing: the editor's and the processor's timers and the message loop, off
// screen.
int runFaceBench (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, { "repeat", "seconds" }))
        return misuse;

    int repeats = 20;
    double seconds = 3.0;
    juce::String error;
    if (! line.readInteger ("repeat", 1, 100000, repeats, error) || ! line.readNumber ("seconds", 0.1, 3600.0, seconds, error))
        return reportFailure (error, 2);

    MoonforgeProcessor processor;
    // The framework's message loop stops for good once told to, so this runs once.
    const auto idleShare = [seconds]
    {
        // The message loop as an application runs it, waiting for its messages; a timed
        // loop of the framework's own would poll and cost more than what it measures.
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        std::thread stopper ([seconds]
        {
            std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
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

    std::cout << "full repaint of the face, software renderer, " << repeats << " runs\n";
    std::cout << "density\tmean ms\tworst ms\n";
    for (int density = 1; density <= 3; ++density)
    {
        paintMilliseconds (*face, density);
        double total = 0.0, worst = 0.0;
        for (int run = 0; run < repeats; ++run)
        {
            const double ms = paintMilliseconds (*face, density);
            total += ms;
            worst = std::max (worst, ms);
        }
        std::cout << density << "x\t" << juce::String (total / repeats, 2) << "\t" << juce::String (worst, 2) << "\n";
    }

    std::cout << "editor tick: the face has no tick of its own yet\n";

    const double withEditor = idleShare();
    std::cout << "idle open editor: " << juce::String (withEditor, 2) << " % of one core over "
              << juce::String (seconds, 1) << " s\n";

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    return 0;
}

#include "RealWindow.h"
#include "Snapshots.h"

#include "PluginProcessor.h"
#include "engine/EngineSnapshot.h"
#include "qk/EditorBase.h"

#include <map>

#include <gtest/gtest.h>

namespace
{
    // The factory preset that fills the most slots, with the bays it leaves empty given
    // their family's first module: every slot filled.
    juce::MemoryBlock busyState()
    {
        MoonforgeProcessor processor;
        int busy = 0, bestFilled = -1;
        for (int i = 0; i < MoonforgeProcessor::getNumFactoryPresets(); ++i)
        {
            processor.loadFactoryPreset (i);
            int filled = 0;
            for (int slot = 0; slot < kNumSlots; ++slot)
                filled += processor.getSlotModule (slot) != 0 ? 1 : 0;
            if (filled > bestFilled)
                busy = i, bestFilled = filled;
        }
        processor.loadFactoryPreset (busy);
        for (int slot = 0; slot < kNumSlots; ++slot)
            if (processor.getSlotModule (slot) == 0)
                processor.setSlotModule (slot, 1);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // The Standalone keeps the instrument's state in its settings file and restores it
    // when it starts, as after a session with that preset.
    bool writeStandaloneSettings (const juce::File& home, const juce::MemoryBlock& state)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "filterState");
        value->setAttribute ("val", state.toBase64Encoding());
        const auto file = home.getChildFile (".config").getChildFile ("Quillhaven.settings");
        return file.getParentDirectory().createDirectory() && properties.writeTo (file) && file.existsAsFile();
    }

    // Rows of a picture that a comparison leaves out, first and past-the-end.
    using RowBand = std::pair<int, int>;

    bool samePictures (const juce::Image& a, const juce::Image& b, RowBand skipped = {})
    {
        if (a.getBounds() != b.getBounds())
            return false;
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            if ((y < skipped.first || y >= skipped.second) && std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (pa.pixelStride * a.getWidth())) != 0)
                return false;
        return true;
    }
}

// The Standalone opened on a private X server with the Init preset and with a busy rack
// (every slot filled): its window shows the whole face at 1x, 2x and 3x the design size,
// and letterboxed in a window wider than the face. The pictures are left beside the
// snapshots. (A virtual X server gives the framework no display scale, so the window's
// size sets the face's scale.)
TEST (StandaloneWindow, ShowsTheRackAtEveryScaleAndLetterboxed)
{
    if (! facetest::RealWindow::isAvailable() || facetest::RealWindow::standaloneProgram().isEmpty())
        GTEST_SKIP() << "this build found no Xvfb or xdotool, or has no Standalone";

    constexpr int kDesignWidth = 1280, kDesignHeight = 840;
    const auto busy = busyState();
    std::map<int, juce::Image> initPictures;

    for (const bool isBusy : { false, true })
    {
        const juce::String preset = isBusy ? "busy" : "init";
        SCOPED_TRACE (preset);

        facetest::RealWindow::Options options;
        options.screenWidth = 5200;
        options.screenHeight = 2800;
        options.program = facetest::RealWindow::standaloneProgram();
        options.programWindowTitle = "Quillhaven";
        if (isBusy)
            options.prepareHome = [&] (const juce::File& home) { return writeStandaloneSettings (home, busy); };
        facetest::RealWindow window (options);
        ASSERT_TRUE (window.open()) << window.getError();

        // The window's frame (title bar and borders) round the editor at its first size.
        const auto opened = window.windowBounds();
        ASSERT_TRUE (opened.has_value()) << window.getError();
        const float firstScale = qk::EditorBase::initialScale ((float) options.screenWidth, (float) options.screenHeight,
                                                               kDesignWidth, kDesignHeight);
        const int frameWidth = opened->getWidth() - juce::roundToInt ((float) kDesignWidth * firstScale);
        const int frameHeight = opened->getHeight() - juce::roundToInt ((float) kDesignHeight * firstScale);
        ASSERT_TRUE (frameWidth >= 0 && frameWidth < 100 && frameHeight >= 0 && frameHeight < 100)
            << "window " << opened->toString() << " for an editor at " << firstScale;

        for (int density = 1; density <= 3; ++density)
            for (const bool letterboxed : { false, true })
            {
                const auto name = "standalone-" + preset + "-" + juce::String (density) + "x" + (letterboxed ? "-letterboxed" : "");
                SCOPED_TRACE (name);
                const int width = (kDesignWidth + (letterboxed ? 400 : 0)) * density + frameWidth;
                const int height = kDesignHeight * density + frameHeight;
                ASSERT_TRUE (window.resizeWindow (width, height)) << window.getError();
                ASSERT_TRUE (window.waitUntil ([&] { auto b = window.windowBounds(); return b && b->getWidth() == width
                                                                                             && b->getHeight() == height
                                                                                             && b->getPosition().isOrigin(); }))
                    << window.getError();

                // The window is drawn when no part of it is left black (what the server
                // shows where nothing has been drawn yet) and two pictures in a row agree;
                // letterboxed, when the margins left and right of the face are alike and
                // the face between them is not.
                const auto drawn = [&] (const juce::Image& picture)
                {
                    const int x0 = frameWidth, x1 = width - 1 - frameWidth, y0 = frameHeight, y1 = height - 1 - frameWidth;
                    const int y = (y0 + y1) / 2;
                    for (auto p : { juce::Point<int> (x0, y0), { x1, y0 }, { x0, y1 }, { x1, y1 }, { width / 2, y } })
                        if ((picture.getPixelAt (p.x, p.y).getARGB() & 0xffffff) == 0)
                            return false;
                    return ! letterboxed
                        || (picture.getPixelAt (x0, y) == picture.getPixelAt (x1, y)
                            && picture.getPixelAt (x0, y) != picture.getPixelAt (width / 2, y));
                };
                // The mascot's feelers sway all the time (design rows 118 to 241, with the
                // swing): their rows are left out, wherever the frame puts the face.
                const RowBand feelers { 117 * density, 242 * density + frameHeight };
                std::optional<juce::Image> shown, last;
                EXPECT_TRUE (window.waitUntil ([&]
                {
                    last = shown;
                    shown = window.captureWindow();
                    return shown && last && samePictures (*shown, *last, feelers) && drawn (*shown);
                }, 15000)) << window.getError();
                ASSERT_TRUE (shown.has_value());
                EXPECT_TRUE (facetest::saveSnapshot (*shown, name));
                // The busy rack shows other plates than Init's.
                if (! letterboxed && ! isBusy)
                    initPictures[density] = *shown;
                if (! letterboxed && isBusy && initPictures.count (density) != 0)
                {
                    EXPECT_FALSE (samePictures (*shown, initPictures[density]));
                }
            }
    }
}

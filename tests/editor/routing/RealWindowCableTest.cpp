#include "../RealWindow.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "editor/FaceGeometry.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double kSampleRate = 48000.0;
    constexpr int kBlock = 256;

    // A second of a held note from a saved state, both channels mixed, with one route
    // cleared first when asked.
    std::vector<float> renderNote (const juce::MemoryBlock& state, int clearedRoute = -1)
    {
        MoonforgeProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        if (clearedRoute >= 0)
            processor.clearRoute (clearedRoute);
        processor.setRateAndBufferSizeDetails (kSampleRate, kBlock);
        processor.prepareToPlay (kSampleRate, kBlock);
        juce::AudioBuffer<float> buffer (2, kBlock);
        std::vector<float> out;
        for (int done = 0; done < (int) kSampleRate; done += kBlock)
        {
            juce::MidiBuffer midi;
            if (done == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int i = 0; i < kBlock; ++i)
                out.push_back (buffer.getSample (0, i) + buffer.getSample (1, i));
        }
        processor.releaseResources();
        return out;
    }

    double rms (const std::vector<float>& x)
    {
        double sum = 0.0;
        for (float v : x)
            sum += (double) v * v;
        return std::sqrt (sum / (double) juce::jmax ((size_t) 1, x.size()));
    }
}

// A patch made with real X input in the routing view: a cable from Mod 1's jack to Filter
// 1's cutoff, a second from the same jack to its resonance, and the second taken out again
// by dragging its plug off into the open. The route parameters are read back from the
// instrument, and a render of the saved state has the cutoff cable in it: clearing that
// route from the same state changes the sound.
TEST (RealWindow, APatchMadeWithCablesIsWrittenAndHeard)
{
    if (! facetest::RealWindow::isAvailable())
        GTEST_SKIP() << "this build found no Xvfb or xdotool";

    facetest::RealWindow window;
    ASSERT_TRUE (window.open()) << window.getError();

    // The parameters hold routes as choices and indices; a local instrument converts.
    MoonforgeProcessor local;
    auto real = [&] (const juce::String& id)
    {
        const float normalised = window.parameter (id);
        return normalised < 0.0f ? -1 : juce::roundToInt (local.parameters.getParameter (id)->convertFrom0to1 (normalised));
    };
    auto designPoint = [&] (const juce::String& command) -> std::optional<juce::Point<int>>
    {
        const auto answer = window.ask (command);
        if (! answer.has_value())
            return {};
        const auto parts = juce::StringArray::fromTokens (*answer, " ", {});
        return window.designToScreen ({ parts[0].getFloatValue(), parts[1].getFloatValue() });
    };

    // The fresh instrument's filter and first modulator are out; put them in, so that the
    // cable is heard.
    for (int slot : { kFirstFilterSlot, kFirstModSlot })
        ASSERT_TRUE (window.setParameter (getInParameterId (slot), 1.0f)) << window.getError();
    ASSERT_TRUE (window.click (window.designToScreen (facegeometry::routesKey().getCentre()))) << window.getError();
    ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("visible Cables").value_or ("") == "1"; })) << "the routing view";

    const int cutoff = knobDestination (kFirstFilterSlot, 0), resonance = knobDestination (kFirstFilterSlot, 1);
    const auto jack = designPoint ("jack " + juce::String (RouteSource::mod1));
    const auto cutoffSocket = designPoint ("socket " + juce::String (cutoff));
    const auto resonanceSocket = designPoint ("socket " + juce::String (resonance));
    ASSERT_TRUE (jack && cutoffSocket && resonanceSocket) << window.getError();

    ASSERT_TRUE (window.drag (*jack, *cutoffSocket, 12)) << window.getError();
    EXPECT_TRUE (window.waitUntil ([&] { return real (getRouteSourceParameterId (0)) == RouteSource::mod1; }));
    EXPECT_EQ (real (getRouteDestinationParameterId (0)), cutoff);
    EXPECT_NEAR (window.parameter (getRouteDepthParameterId (0)), 0.75f, 1.0e-5f) << "half depth of -1..1";

    ASSERT_TRUE (window.drag (*jack, *resonanceSocket, 12)) << window.getError();
    EXPECT_TRUE (window.waitUntil ([&] { return real (getRouteSourceParameterId (1)) == RouteSource::mod1; }));
    EXPECT_EQ (real (getRouteDestinationParameterId (1)), resonance);
    EXPECT_TRUE (window.screenshot ("real-window-two-cables")) << window.getError();

    // Off the plug into the open rack below the filters; the hand comes back to the plug
    // from there rather than pressing again where it let go.
    const auto open = window.designToScreen ({ 640.0f, 700.0f });
    ASSERT_TRUE (window.moveTo (open)) << window.getError();
    ASSERT_TRUE (window.drag (*resonanceSocket, open, 12)) << window.getError();
    EXPECT_TRUE (window.waitUntil ([&] { return real (getRouteSourceParameterId (1)) == RouteSource::none; }));
    EXPECT_EQ (real (getRouteSourceParameterId (0)), RouteSource::mod1) << "the first cable stays";
    EXPECT_TRUE (window.screenshot ("real-window-one-cable-left")) << window.getError();

    const auto stateFile = window.getHome().getChildFile ("patched.state");
    ASSERT_TRUE (window.ask ("save-state " + stateFile.getFullPathName()).has_value()) << window.getError();
    juce::MemoryBlock state;
    ASSERT_TRUE (stateFile.loadFileAsData (state));

    const auto patched = renderNote (state), unpatched = renderNote (state, 0);
    ASSERT_GT (rms (unpatched), 1.0e-3) << "the note sounds";
    std::vector<float> difference (patched.size());
    for (size_t i = 0; i < patched.size(); ++i)
        difference[i] = patched[i] - unpatched[i];
    EXPECT_GT (rms (difference), 0.05 * rms (unpatched)) << "the cutoff cable is heard: " << rms (difference) << " of " << rms (unpatched);
}

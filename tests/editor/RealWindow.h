#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace facetest
{
    // The face in a real window, driven by real X input. Each RealWindow starts its own X
    // server (Xvfb, on a display it picks free), opens the face host program on it with a
    // temporary home, and talks to the host to read the instrument back: the processor
    // lives in the host, so parameter values are exact and immediate. Mouse and keyboard
    // go through xdotool at screen coordinates mapped from the layout documents and the
    // window's scale. Everything it started is ended, and the home removed, when it goes.
    //
    // A test:
    //     facetest::RealWindow window;
    //     ASSERT_TRUE (window.open()) << window.getError();
    //     const auto knob = window.designToScreen (window.designRect ("knobVel").getCentre());
    //     window.drag (knob, knob.translated (0, -50));
    //     EXPECT_TRUE (window.waitUntil ([&] { return window.parameter ("amp_vel") > 0.6f; }));
    //     window.screenshot ("real-window-velocity");
    class RealWindow
    {
    public:
        struct Options
        {
            int width = 1280;   // the editor's size in the window
            int height = 840;
            int screenWidth = 1600;
            int screenHeight = 1100;
            int timeoutMs = 20000;  // for the server, the window and each command
            // A program to open instead of the face host (the Standalone): it takes no
            // commands, so only the input, the window's size and the screen's pictures
            // work on it. Its window is found by this title.
            juce::String program, programWindowTitle;
            // Called with the temporary home before the program starts, to put its
            // settings there.
            std::function<bool (const juce::File&)> prepareHome;
        };

        RealWindow();
        explicit RealWindow (Options options);
        ~RealWindow();

        // Whether this build found the X server and xdotool and built the host.
        static bool isAvailable();

        // Starts the server and the host and waits for the window; false (with the reason
        // in getError) when any of it fails.
        bool open();
        const juce::String& getError() const noexcept { return error; }
        const juce::File& getHome() const noexcept { return home; }

        // Where the face is: the layout documents' rectangle of a key (design pixels) and a
        // design point on the screen, through the window's position and the editor scale.
        juce::Rectangle<float> designRect (const juce::String& layoutKey) const;
        juce::Point<int> designToScreen (juce::Point<float> design) const;
        float getEditorScale() const noexcept { return scale; }

        // Real input. Each call returns when xdotool has sent it.
        bool moveTo (juce::Point<int> screen);
        bool click (juce::Point<int> screen, int clicks = 1);
        // Presses at from, moves in steps to to, releases there.
        bool drag (juce::Point<int> from, juce::Point<int> to, int steps = 8);
        // Notches of the wheel at a point: positive turns it away from the user (up).
        bool wheel (juce::Point<int> screen, int notches);
        // One key by its X name ("Up", "Tab", "shift+Tab").
        bool key (const juce::String& keyName);

        // One command to the host and its answer without the "ok" (see tests/facehost);
        // nothing, with the reason in getError, for an error answer or none in time.
        std::optional<juce::String> ask (const juce::String& command);
        // A parameter's normalised value, or -1 when it cannot be read.
        float parameter (const juce::String& id);
        bool setParameter (const juce::String& id, float normalised);

        // Polls the condition until it holds or the time is up; never a fixed wait.
        bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

        // What the window shows, written beside the snapshots as <name>.png.
        bool screenshot (const juce::String& name);

        // The program's window: its place and size on the screen (screen pixels), a new
        // size for it at the screen's top-left corner, and what the screen shows there, read from the X server (false,
        // with the reason, when it cannot).
        std::optional<juce::Rectangle<int>> windowBounds();
        bool resizeWindow (int width, int height);
        std::optional<juce::Image> captureWindow();

        // Whether this build has the Standalone to open.
        static juce::String standaloneProgram();

    private:
        struct Process;

        bool fail (const juce::String& why);
        // Runs xdotool with the arguments on this window's display and waits for it.
        bool xdotool (const juce::StringArray& arguments);
        bool readGeometry();
        // Runs xdotool and gives its standard output.
        std::optional<juce::String> xdotoolOutput (const juce::StringArray& arguments);
        juce::String windowTitle() const;
        juce::String displayName;
        // Waits until the framework has the pointer at a point, with its button down or up.
        bool waitForPointer (juce::Point<int> at, bool down);
        // A press near the last one, sooner than the framework's double-click time, would
        // count as its second click: such a press waits out that time first.
        void keepApartFromLastPress (juce::Point<int> at);

        Options options;
        juce::String error;
        juce::File home;
        std::unique_ptr<Process> server, host;
        std::vector<std::string> environment;
        juce::Point<int> editorOrigin;
        juce::Rectangle<int> fitted;
        float scale = 1.0f, displayScale = 1.0f;
        juce::Point<int> lastPressAt { -1000, -1000 };
        juce::uint32 lastPressMs = 0;
    };
}

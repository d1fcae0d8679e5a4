// The face in a real window, for tests that drive it with real X input: the processor and
// its editor live in this program, which shows the editor at the top-left corner of the
// screen and answers a test's questions on standard input, one line each:
//
//   showing               the editor's window is on screen: "1" or "0"
//   geometry              where the face is: the editor's top-left corner on the screen,
//                         its size, its fitted area inside it, the editor scale and the
//                         display scale (x y w h fx fy fw fh scale displayScale)
//   value <id>            a parameter's normalised value and its text
//   set <id> <value>      sets a parameter's normalised value as one host gesture
//   parameters            every parameter as <id>=<normalised value>, separated by spaces
//   state <file>          gives the instrument the saved state in the file, as a host
//                         restores a session or a preset of its own
//   shown                 what the face shows of the preset: the preset key's text, then
//                         each slot view's module, separated by "|"
//   focused               the title of the component that holds the keyboard focus
//   slot <i>              the module in rack slot i (0..11)
//   saved                 the processor's saved state, base64
//   render                one note on the rack as it stands (RackRender.h): its RMS
//   bounds <title>        the screen bounds of the first component with that title
//   description <title>   the accessible description of the first component with that title
//   snapshot <file>       writes what the window shows as a PNG
//   visible <title>       whether the first component with that title is showing: "1" or "0"
//   jack <source>         the design point of a route source's jack in the routing view
//   socket <destination>  the design point of a route destination's socket
//   save-state <file>     writes the instrument's saved state into the file
//   preset                the current preset: factory index, preset name and pack name,
//                         each after a "|"
//   save-preset <name>    saves the rack as a user preset of that name: "1" or "0"
//   drop <x> <y> <files>  lets go of files ("|" between paths) over a screen point as a
//                         file manager's drag does: "1" when the face took them
//   quit                  closes the editor and ends the program
//
// Every answer is one line on standard output, "@@ ok ..." or "@@ error ...", so that
// anything else written there cannot be mistaken for one. The end of standard input also
// ends the program: it never outlives its test.
//
//   quillhaven-facehost [--size <width>x<height>]

#include "PluginProcessor.h"
#include "RackRender.h"
#include "editor/PluginEditor.h"
#include "editor/rack/SlotView.h"
#include "files/AtomicFileWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>
#include <optional>
#include <iostream>
#include <string>
#include <thread>

namespace
{
    const char* const kWindowTitle = "Quillhaven face host";

    class HostWindow : public juce::DocumentWindow
    {
    public:
        explicit HostWindow (juce::Component& content)
            : juce::DocumentWindow (kWindowTitle, juce::Colours::black, 0, true)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&content, true);
            setTopLeftPosition (0, 0);
            setVisible (true);
        }
    };

    juce::Component* findByTitle (juce::Component& root, const juce::String& title)
    {
        if (root.getTitle() == title)
            return &root;
        for (auto* child : root.getChildren())
            if (auto* found = findByTitle (*child, title))
                return found;
        return nullptr;
    }

    juce::String describe (juce::Rectangle<int> r)
    {
        return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
             + juce::String (r.getHeight());
    }

    class FaceHost
    {
    public:
        FaceHost (int width, int height)
        {
            editor.reset (dynamic_cast<MoonforgeEditor*> (processor.createEditorIfNeeded()));
            jassert (editor != nullptr);
            editor->setSize (width, height);
            window = std::make_unique<HostWindow> (*editor);
        }

        ~FaceHost()
        {
            window.reset();
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        // On the message thread: the answer to one command line.
        juce::String answer (const juce::String& line)
        {
            const auto command = line.upToFirstOccurrenceOf (" ", false, false);
            const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();

            if (command == "showing")
                return ok (editor->isShowing() && editor->getPeer() != nullptr ? "1" : "0");

            if (command == "geometry")
            {
                const auto origin = editor->getScreenPosition();
                double displayScale = 1.0;
                if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                    displayScale = display->scale;
                return ok (describe ({ origin.x, origin.y, editor->getWidth(), editor->getHeight() }) + " "
                           + describe (editor->getFittedArea()) + " " + juce::String (editor->getScale()) + " "
                           + juce::String (displayScale * juce::Desktop::getInstance().getGlobalScaleFactor()));
            }

            if (command == "value" || command == "set")
            {
                auto* parameter = processor.parameters.getParameter (rest.upToFirstOccurrenceOf (" ", false, false));
                if (parameter == nullptr)
                    return error ("no such parameter");
                if (command == "set")
                {
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost (rest.fromFirstOccurrenceOf (" ", false, false).getFloatValue());
                    parameter->endChangeGesture();
                }
                return ok (juce::String (parameter->getValue(), 9) + " " + parameter->getCurrentValueAsText());
            }

            if (command == "parameters")
            {
                juce::StringArray all;
                for (auto* parameter : processor.getParameters())
                    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                        all.add (withId->paramID + "=" + juce::String (parameter->getValue(), 9));
                return ok (all.joinIntoString (" "));
            }

            if (command == "state")
            {
                juce::MemoryBlock chunk;
                if (! juce::File (rest).loadFileAsData (chunk))
                    return error ("cannot read " + rest);
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                return ok ({});
            }

            if (command == "shown")
            {
                juce::StringArray shown { editor->status.presetKeyText };
                for (auto& view : editor->slots)
                    shown.add (juce::String (view->module));
                return ok (shown.joinIntoString ("|"));
            }

            // Where the framework's last mouse event had the pointer, and whether its
            // button is down: a test waits on this between a press, the moves and the
            // release of a drag. (The pointer's own place on the screen can be ahead of
            // the events the framework has handled.)
            if (command == "pointer")
            {
                const auto source = juce::Desktop::getInstance().getMainMouseSource();
                const auto at = events.lastAt.roundToInt();
                return ok (juce::String (at.x) + " " + juce::String (at.y) + " " + (source.isDragging() ? "down" : "up"));
            }

            // The rack, read back as a test checks what the face did to it.
            if (command == "slot")
                return ok (juce::String (processor.getSlotModule (rest.getIntValue())));
            if (command == "saved")
            {
                juce::MemoryBlock block;
                processor.getStateInformation (block);
                return ok (block.toBase64Encoding());
            }
            if (command == "render")
                return ok (juce::String (facetest::renderNoteRms (processor), 12));

            if (command == "focused")
            {
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                return ok (focused != nullptr ? focused->getTitle() : juce::String());
            }

            if (command == "bounds")
            {
                auto* found = findByTitle (*editor, rest);
                if (found == nullptr)
                    return error ("no component titled " + rest);
                return ok (describe (found->getScreenBounds()));
            }

            if (command == "snapshot")
            {
                const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
                juce::MemoryOutputStream png;
                if (! juce::PNGImageFormat().writeImageToStream (image, png))
                    return error ("cannot encode the picture");
                return written (rest, png.getData(), png.getDataSize());
            }

            if (command == "visible")
            {
                auto* found = findByTitle (*editor, rest);
                return ok (found != nullptr && found->isShowing() ? "1" : "0");
            }

            // The routing view's places, in design pixels, which the test maps to the
            // screen as it does the layout documents' rectangles.
            if (command == "jack" || command == "socket")
            {
                std::optional<juce::Point<float>> at;
                if (command == "jack")
                {
                    juce::Point<float> centre;
                    if (editor->jackCentre (rest.getIntValue(), centre))
                        at = centre;
                }
                else
                {
                    for (const auto& spot : editor->socketSpots())
                        if (spot.destination == rest.getIntValue())
                            at = spot.centre;
                }
                if (! at.has_value())
                    return error ("none there");
                const auto design = (*at - editor->getFittedArea().getPosition().toFloat()) / editor->getScale();
                return ok (juce::String (design.x, 3) + " " + juce::String (design.y, 3));
            }

            if (command == "save-state")
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                return written (rest, state.getData(), state.getSize());
            }

            if (command == "description")
            {
                auto* found = findByTitle (*editor, rest);
                return found != nullptr ? ok (found->getDescription()) : error ("no component titled " + rest);
            }

            if (command == "preset")
            {
                const auto current = processor.getPresetBookkeeping();
                return ok (juce::String (current.factoryIndex) + "|" + current.presetName + "|" + current.packName);
            }

            if (command == "save-preset")
                return ok (processor.saveUserPreset (rest) ? "1" : "0");

            if (command == "drop")
            {
                // What the window's X drag-and-drop handler does when a file manager's
                // drag is let go over it: the peer finds the drop target under the point.
                const auto parts = juce::StringArray::fromTokens (rest, " ", {});
                auto* peer = editor->getPeer();
                if (parts.size() < 3 || peer == nullptr)
                    return error ("drop <x> <y> <file>|<file>...");
                juce::ComponentPeer::DragInfo drag;
                drag.files = juce::StringArray::fromTokens (rest.fromFirstOccurrenceOf (" ", false, false)
                                                                .fromFirstOccurrenceOf (" ", false, false), "|", {});
                drag.position = peer->globalToLocal (juce::Point<int> (parts[0].getIntValue(), parts[1].getIntValue()));
                const bool taken = peer->handleDragMove (drag);
                return ok (taken && peer->handleDragDrop (drag) ? "1" : "0");
            }

            if (command == "quit")
            {
                juce::JUCEApplicationBase::quit();
                return ok ({});
            }

            return error ("unknown command " + command);
        }

    private:
        static juce::String ok (const juce::String& text) { return text.isEmpty() ? "ok" : "ok " + text; }
        static juce::String error (const juce::String& text) { return "error " + text; }
        // Writes a picture or a state through the checked writer: a failed write leaves
        // whatever the file held and says why.
        static juce::String written (const juce::String& path, const void* data, size_t size)
        {
            const auto outcome = writeFileSafely (juce::File (path), data, size);
            return outcome ? ok ({}) : error ("cannot write " + path + ": " + outcome.reason);
        }

        // Every mouse event the framework hands to a component, by where it happened.
        struct MouseEvents : juce::MouseListener
        {
            MouseEvents() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
            ~MouseEvents() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

            void seen (const juce::MouseEvent& e)
            {
                // Where the framework had the pointer for this event, not its rounded-down
                // copy in whole pixels, and not mapped back through a component the
                // event has just moved (a dragged plate).
                lastAt = e.source.getScreenPosition().roundToInt();
            }
            void mouseMove (const juce::MouseEvent& e) override { seen (e); }
            void mouseEnter (const juce::MouseEvent& e) override { seen (e); }
            void mouseDown (const juce::MouseEvent& e) override { seen (e); }
            void mouseDrag (const juce::MouseEvent& e) override { seen (e); }
            void mouseUp (const juce::MouseEvent& e) override { seen (e); }

            juce::Point<int> lastAt { -1, -1 };
        };

        MoonforgeProcessor processor;
        std::unique_ptr<MoonforgeEditor> editor;
        std::unique_ptr<HostWindow> window;
        MouseEvents events;
    };

    // An application of its own, as the Standalone is: the framework then owns the message
    // loop and turns the X server's complaints (an atom no window manager made) into log
    // lines instead of ending the program.
    class FaceHostApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return kWindowTitle; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String&) override
        {
            int width = 1280, height = 840;
            const auto arguments = getCommandLineParameterArray();
            const auto size = arguments.indexOf ("--size");
            if (size >= 0 && size + 1 < arguments.size())
            {
                width = juce::jmax (1, arguments[size + 1].upToFirstOccurrenceOf ("x", false, false).getIntValue());
                height = juce::jmax (1, arguments[size + 1].fromFirstOccurrenceOf ("x", false, false).getIntValue());
            }

            host = std::make_unique<FaceHost> (width, height);
            reader = std::thread ([this] { readCommands(); });
        }

        void shutdown() override
        {
            if (reader.joinable())
                reader.join();
            host.reset();
        }

        void systemRequestedQuit() override { quit(); }
        void anotherInstanceStarted (const juce::String&) override {}

    private:
        // Commands are read here and answered on the message thread, one at a time.
        void readCommands()
        {
            std::string line;
            while (std::getline (std::cin, line))
            {
                const auto command = juce::String (line).trim();
                if (command.isEmpty())
                    continue;

                std::promise<juce::String> reply;
                auto answered = reply.get_future();
                juce::MessageManager::callAsync ([&] { reply.set_value (host->answer (command)); });
                std::cout << "@@ " << answered.get() << std::endl;
                if (command == "quit")
                    return;
            }
            juce::MessageManager::callAsync ([] { quit(); });
        }

        std::unique_ptr<FaceHost> host;
        std::thread reader;
    };

    juce::JUCEApplicationBase* createFaceHost() { return new FaceHostApplication(); }
}

// What START_JUCE_APPLICATION writes, which a program built with the plug-in's settings
// may not use.
int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createFaceHost;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}

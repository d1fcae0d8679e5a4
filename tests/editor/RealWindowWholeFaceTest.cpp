#include "RealWindow.h"
#include "Snapshots.h"
#include "packs/PackTestSupport.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "editor/FaceGeometry.h"
#include "files/AtomicFileWriter.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kDesignWidth = 1280, kDesignHeight = 840;
    const char* const kPresetsFolder = ".config/Pebblewick Audio/Quillhaven/Presets";

    std::optional<juce::Rectangle<int>> boundsOf (facetest::RealWindow& window, const juce::String& title)
    {
        const auto parts = juce::StringArray::fromTokens (window.ask ("bounds " + title).value_or (""), " ", "");
        if (parts.size() != 4)
            return std::nullopt;
        return juce::Rectangle<int> (parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue(), parts[3].getIntValue());
    }

    // A click on the centre of the component with that title, once the host has seen the
    // pointer arrive there (a button takes a click only where it saw the pointer go down).
    // The list lays its rows out again on the tick after a route changes, so the key is
    // taken where it has stayed for several polls in a row (a tick is far shorter).
    bool clickOn (facetest::RealWindow& window, const juce::String& title)
    {
        std::optional<juce::Rectangle<int>> bounds;
        int same = 0;
        window.waitUntil ([&]
        {
            const auto now = boundsOf (window, title);
            same = now.has_value() && now == bounds ? same + 1 : 0;
            bounds = now;
            return same >= 6;
        });
        if (! bounds.has_value())
            return false;
        const auto at = bounds->getCentre();
        const auto seen = juce::String (at.x) + " " + juce::String (at.y) + " ";
        return window.moveTo (at) && window.waitUntil ([&] { return window.ask ("pointer").value_or ("").startsWith (seen); })
            && window.click (at);
    }

    bool typeText (facetest::RealWindow& window, const juce::String& text)
    {
        for (auto c : text)
            if (! window.key (c == ' ' ? juce::String ("space") : juce::String::charToString (c)))
                return false;
        return true;
    }

    // Every file under from copied to the same place under to, each through the checked
    // writer: what the musician's home held when the first session closed.
    bool copyTree (const juce::File& from, const juce::File& to)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (from, true, "*", juce::File::findFiles))
        {
            const auto target = to.getChildFile (entry.getFile().getRelativePathFrom (from));
            if (! target.getParentDirectory().createDirectory() || ! copyFileSafely (entry.getFile(), target))
                return false;
        }
        return true;
    }

    // The Standalone restores the instrument from its settings file when it starts and
    // writes it back there when its window is closed.
    bool writeStandaloneState (const juce::File& home, const juce::MemoryBlock& state)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "filterState");
        value->setAttribute ("val", state.toBase64Encoding());
        const auto file = home.getChildFile (".config/Quillhaven.settings");
        return file.getParentDirectory().createDirectory() && writeFileSafely (file, properties.toString());
    }

    std::optional<juce::MemoryBlock> readStandaloneState (const juce::File& home)
    {
        const auto xml = juce::parseXML (home.getChildFile (".config/Quillhaven.settings"));
        if (xml == nullptr)
            return std::nullopt;
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
            {
                juce::MemoryBlock state;
                if (state.fromBase64Encoding (value->getStringAttribute ("val")))
                    return state;
            }
        return std::nullopt;
    }

    // Every parameter of an instrument given the state, as "id=value" joined by spaces
    // in the tree's order, as the face host's parameters command lists them.
    juce::String parametersOf (const juce::MemoryBlock& state)
    {
        MoonforgeProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        juce::StringArray values;
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                values.add (withId->paramID + "=" + juce::String (withId->getValue()));
        return values.joinIntoString (" ");
    }

    // A folder of its own for the life of the object, made at once under a name no other
    // test process picks (they run side by side).
    struct ScratchFolder
    {
        ScratchFolder() { folder.createDirectory(); }
        ~ScratchFolder() { folder.deleteRecursively(); }
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("quillhaven-session-" + juce::String (juce::Random().nextInt64()), {}, false);
    };

    // A factory preset found by typing its whole name in the search box: one whose name
    // is made of letters and spaces and is no part of another's.
    int typableFactoryPreset()
    {
        const int n = MoonforgeProcessor::getNumFactoryPresets();
        for (int i = 1; i < n; ++i)
        {
            const auto name = MoonforgeProcessor::getFactoryPresetName (i).toLowerCase();
            if (name.isEmpty() || ! name.containsOnly ("abcdefghijklmnopqrstuvwxyz "))
                continue;
            bool alone = true;
            for (int j = 0; j < n && alone; ++j)
                alone = j == i || ! MoonforgeProcessor::getFactoryPresetName (j).toLowerCase().contains (name);
            if (alone)
                return i;
        }
        return -1;
    }
}

// A musician's session from start to finish with real X input: two cables patched in the
// routing view, one route's destination stepped in the route list, a factory preset loaded
// from the browser and the load undone, the sound saved as an own preset by name through
// the save dialog, and a pack let go over the face as a file manager's drag does. Then the
// session is closed and the instrument reopened in the Standalone on the same home: the
// state it restores and writes back on closing, the preset file and the installed pack are
// all as the musician left them.
//
// The session itself runs in the face host: the harness's drags wait at each stage until
// the framework has seen it, and a file manager's drop is handed to the window's peer as
// the X drag-and-drop handler does; the Standalone answers no questions and no program in
// the test's X server could start such a drop.
TEST (RealWindow, AWholeSessionIsAsTheMusicianLeftItAfterReopening)
{
    if (! facetest::RealWindow::isAvailable() || facetest::RealWindow::standaloneProgram().isEmpty())
        GTEST_SKIP() << "this build found no Xvfb or xdotool, or has no Standalone";

    const int factory = typableFactoryPreset();
    ASSERT_GE (factory, 0);
    MoonforgeProcessor local;
    auto asReal = [&local] (const juce::String& id, float normalised)
    {
        return normalised < 0.0f ? -1 : juce::roundToInt (local.parameters.getParameter (id)->convertFrom0to1 (normalised));
    };
    const int cutoff = knobDestination (kFirstFilterSlot, 0), resonance = knobDestination (kFirstFilterSlot, 1);
    const auto reachable = local.getValidDestinations (RouteSource::mod1);
    ASSERT_GE (reachable.indexOf (resonance), 0);
    const int stepped = reachable[(reachable.indexOf (resonance) + 1) % reachable.size()];

    const ScratchFolder keptHome;
    juce::MemoryBlock leftState;
    juce::String leftParameters;
    {
        facetest::RealWindow window;
        ASSERT_TRUE (window.open()) << window.getError();
        auto real = [&] (const juce::String& id) { return asReal (id, window.parameter (id)); };
        auto designPoint = [&] (const juce::String& command) -> std::optional<juce::Point<int>>
        {
            const auto parts = juce::StringArray::fromTokens (window.ask (command).value_or (""), " ", {});
            if (parts.size() != 2)
                return {};
            return window.designToScreen ({ parts[0].getFloatValue(), parts[1].getFloatValue() });
        };
        auto routesAreThePatch = [&]
        {
            return real (getRouteSourceParameterId (0)) == RouteSource::mod1 && real (getRouteDestinationParameterId (0)) == cutoff
                && real (getRouteSourceParameterId (1)) == RouteSource::mod1 && real (getRouteDestinationParameterId (1)) == stepped;
        };

        // The pointer is on the face, as the host sees it, before the first click.
        const auto routesKey = window.designToScreen (facegeometry::routesKey().getCentre());
        ASSERT_TRUE (window.moveTo (routesKey));
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("pointer").value_or ("").startsWith (juce::String (routesKey.x) + " "); }));
        ASSERT_TRUE (window.click (routesKey)) << window.getError();
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("visible Route list").value_or ("") == "1"; })) << "the routing view";

        // Two cables from Mod 1: to the cutoff and to the resonance of Filter 1.
        const auto jack = designPoint ("jack " + juce::String (RouteSource::mod1));
        const auto cutoffSocket = designPoint ("socket " + juce::String (cutoff));
        const auto resonanceSocket = designPoint ("socket " + juce::String (resonance));
        ASSERT_TRUE (jack && cutoffSocket && resonanceSocket) << window.getError();
        ASSERT_TRUE (window.drag (*jack, *cutoffSocket, 12)) << window.getError();
        ASSERT_TRUE (window.waitUntil ([&] { return real (getRouteDestinationParameterId (0)) == cutoff; }));
        ASSERT_TRUE (window.drag (*jack, *resonanceSocket, 12)) << window.getError();
        ASSERT_TRUE (window.waitUntil ([&] { return real (getRouteDestinationParameterId (1)) == resonance; }));

        // The second route's destination one step on, from its row in the list.
        ASSERT_TRUE (clickOn (window, "Route 2 destination, next")) << window.getError();
        ASSERT_TRUE (window.waitUntil (routesAreThePatch)) << "route 2 goes to " << real (getRouteDestinationParameterId (1)) << ", not " << stepped << " (from " << resonance << ")";
        EXPECT_TRUE (window.screenshot ("real-window-session-patched")) << window.getError();
        // The list lies over the Routes key: its own Close key leaves the routing view.
        ASSERT_TRUE (clickOn (window, "Close route list")) << window.getError();
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("visible Route list").value_or ("") == "0"; })) << "the rack view";

        // A factory preset from the browser, found by its name, then the load undone.
        const auto presetKey = window.designToScreen (window.designRect ("presetButton").getCentre());
        ASSERT_TRUE (window.moveTo (presetKey));
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("pointer").value_or ("").startsWith (juce::String (presetKey.x) + " "); }));
        ASSERT_TRUE (window.click (presetKey));
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("focused").value_or ("") == "Search presets"; })) << "the browser";
        ASSERT_TRUE (typeText (window, MoonforgeProcessor::getFactoryPresetName (factory).toLowerCase()));
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("description Search presets").value_or ("").endsWith ("1 preset matches."); }));
        ASSERT_TRUE (window.key ("Return"));
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("preset").value_or ("").startsWith (juce::String (factory) + "|"); }))
            << window.ask ("preset").value_or ("?");
        EXPECT_FALSE (routesAreThePatch()) << "the factory preset replaced the patch";
        ASSERT_TRUE (clickOn (window, "Undo load")) << window.getError();
        ASSERT_TRUE (window.waitUntil (routesAreThePatch)) << "undo brings the patch back";

        // Saved by name through the save dialog: its field starts with the whole name
        // selected, so the typed name replaces it.
        const auto presets = window.getHome().getChildFile (kPresetsFolder);
        ASSERT_TRUE (clickOn (window, "Save as")) << window.getError();
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("focused").value_or ("") == "Preset name"; })) << "the save dialog";
        ASSERT_TRUE (typeText (window, "zq night"));
        EXPECT_TRUE (window.screenshot ("real-window-session-save")) << window.getError();
        ASSERT_TRUE (window.key ("Return"));
        ASSERT_TRUE (window.waitUntil ([&] { return presets.getChildFile ("zq night.quillhaven").existsAsFile(); }));
        ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("preset").value_or ("").contains ("|zq night|"); }));

        // A pack (and a file the face does not take) let go over the middle of the face.
        const auto pack = window.getHome().getChildFile ("Night Shift.quillpack");
        const auto packBytes = packtest::PackArchive()
                                   .add ("pack.json", "{ \"format\": 1, \"name\": \"Night Shift\", \"author\": \"Ann\", \"about\": \"Dark\" }")
                                   .add ("Warm Pad.quillhaven", packtest::presetXml ("STATE", "0.125"))
                                   .bytes();
        ASSERT_TRUE (writeFileSafely (pack, packBytes));
        const auto notes = window.getHome().getChildFile ("notes.txt");
        ASSERT_TRUE (writeFileSafely (notes, juce::String ("not a preset")));
        const auto middle = window.designToScreen ({ kDesignWidth / 2.0f, kDesignHeight / 2.0f });
        EXPECT_EQ (window.ask ("drop " + juce::String (middle.x) + " " + juce::String (middle.y) + " " + notes.getFullPathName() + "|"
                               + pack.getFullPathName())
                       .value_or ("?"),
                   "1");
        const auto installed = presets.getChildFile ("Packs/Night Shift");
        ASSERT_TRUE (window.waitUntil ([&] { return installed.getChildFile ("Warm Pad.quillhaven").existsAsFile(); }));
        EXPECT_TRUE (routesAreThePatch()) << "a pack leaves the sound alone";
        EXPECT_TRUE (window.screenshot ("real-window-session-pack")) << window.getError();

        const auto stateFile = window.getHome().getChildFile ("left.state");
        ASSERT_TRUE (window.ask ("save-state " + stateFile.getFullPathName()).has_value()) << window.getError();
        ASSERT_TRUE (stateFile.loadFileAsData (leftState));
        ASSERT_TRUE (keptHome.folder.isDirectory());
        ASSERT_TRUE (copyTree (window.getHome().getChildFile (".config"), keptHome.folder.getChildFile (".config")));
    }
    leftParameters = parametersOf (leftState);

    // Reopened: the Standalone on a home holding what the session left.
    facetest::RealWindow::Options options;
    options.program = facetest::RealWindow::standaloneProgram();
    options.programWindowTitle = "Quillhaven";
    options.prepareHome = [&] (const juce::File& home)
    {
        return copyTree (keptHome.folder, home) && writeStandaloneState (home, leftState);
    };
    facetest::RealWindow standalone (options);
    ASSERT_TRUE (standalone.open()) << standalone.getError();
    const auto frame = standalone.windowBounds();
    ASSERT_TRUE (frame.has_value()) << standalone.getError();
    // The frame round the editor: equal borders left, right and below, the title bar on
    // top with the close button at its right end.
    const int editorWidth = kDesignWidth, editorHeight = kDesignHeight;
    const int border = (frame->getWidth() - editorWidth) / 2;
    const int titleBar = frame->getHeight() - editorHeight - border;
    ASSERT_TRUE (border >= 0 && border < 20 && titleBar > 10 && titleBar < 60) << frame->toString();
    // Drawn once the middle of the face is no longer the server's black.
    std::optional<juce::Image> shown;
    EXPECT_TRUE (standalone.waitUntil ([&]
    {
        shown = standalone.captureWindow();
        return shown.has_value() && (shown->getPixelAt (shown->getWidth() / 2, shown->getHeight() / 2).getARGB() & 0xffffff) != 0;
    }, 15000)) << standalone.getError();
    if (shown.has_value())
    {
        EXPECT_TRUE (facetest::saveSnapshot (*shown, "real-window-session-reopened"));
    }

    // Closed again with its close button: the Standalone writes the state it holds.
    const auto settings = standalone.getHome().getChildFile (".config/Quillhaven.settings");
    const auto written = settings.loadFileAsString();
    ASSERT_TRUE (standalone.click ({ frame->getRight() - border - titleBar / 2, frame->getY() + border + titleBar / 2 }))
        << standalone.getError();
    ASSERT_TRUE (standalone.waitUntil ([&] { return settings.loadFileAsString() != written && readStandaloneState (standalone.getHome()); },
                                       15000))
        << "the Standalone wrote no state on closing";
    const auto reopened = readStandaloneState (standalone.getHome());
    ASSERT_TRUE (reopened.has_value());
    EXPECT_EQ (parametersOf (*reopened), leftParameters);

    // The saved preset holds the patch, and the pack is installed with its preset.
    const auto presets = standalone.getHome().getChildFile (kPresetsFolder);
    MoonforgeProcessor fromFile;
    ASSERT_TRUE (fromFile.loadPresetFile (presets.getChildFile ("zq night.quillhaven")));
    EXPECT_EQ (fromFile.getRoute (0).source, RouteSource::mod1);
    EXPECT_EQ (fromFile.getRoute (0).destination, cutoff);
    EXPECT_EQ (fromFile.getRoute (1).source, RouteSource::mod1);
    EXPECT_EQ (fromFile.getRoute (1).destination, stepped);
    EXPECT_EQ (fromFile.getPresetBookkeeping().presetName, "zq night");
    const auto packed = presets.getChildFile ("Packs/Night Shift/Warm Pad.quillhaven");
    ASSERT_TRUE (packed.existsAsFile());
    MoonforgeProcessor fromPack;
    EXPECT_TRUE (fromPack.loadPresetFile (packed));
    EXPECT_NEAR (fromPack.parameters.getParameter (getKnobParameterId (0, 0))->getValue(), 0.125f, 1.0e-4f);
}

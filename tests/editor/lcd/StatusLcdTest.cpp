#include "editor/OpenFace.h"
#include "qk/MouseEvents.h"

#include "ParameterIds.h"
#include "editor/lcd/StatusLcd.h"

#include <gtest/gtest.h>

namespace
{
    // The mouse buttons as the framework last saw them, for a status held while one is
    // down; put back when the scope ends.
    struct ButtonsDown
    {
        explicit ButtonsDown (juce::ModifierKeys mods) { juce::ModifierKeys::currentModifiers = mods; }
        ~ButtonsDown() { juce::ModifierKeys::currentModifiers = {}; }
    };

    struct StatusLcdFace : facetest::OpenFace
    {
        const juce::String& lcd() const { return editor->status.lcdText; }
        bool showsStatus() const { return editor->status.lcdShowsStatus; }
        void at (double t)
        {
            seconds = t;
            editor->refreshStatus();
        }
        juce::String presetName() const { return shownPresetName (processor); }
    };
}

// At rest the LCD shows the preset; a message, a slot or a control shows instead for two
// seconds on the face's clock, the newest at once in place of the older; then the preset
// comes back at the next refresh.
TEST (StatusLcd, ANewerStatusReplacesTheShownOneAndEachLastsTwoSeconds)
{
    StatusLcdFace face;
    const auto name = face.presetName();
    ASSERT_TRUE (name.isNotEmpty());
    EXPECT_EQ (face.lcd(), name);
    EXPECT_FALSE (face.showsStatus());

    face.at (10.0);
    face.editor->showStatusMessage ("CABLE REMOVED");
    EXPECT_EQ (face.lcd(), "CABLE REMOVED");
    EXPECT_TRUE (face.showsStatus());
    face.at (11.99);
    EXPECT_EQ (face.lcd(), "CABLE REMOVED");

    // The slot's status replaces the message and counts its own two seconds.
    face.at (12.0);
    face.editor->showSlotStatus (0);
    EXPECT_EQ (face.lcd(), "GRUBWELL Saw Pit");
    face.at (13.0);
    EXPECT_EQ (face.lcd(), "GRUBWELL Saw Pit");
    face.at (13.99);
    EXPECT_TRUE (face.showsStatus());
    face.at (14.0);
    EXPECT_EQ (face.lcd(), name) << "two seconds after it was set";
    EXPECT_FALSE (face.showsStatus());

    // Nothing to show changes nothing.
    face.editor->showStatusMessage ({});
    face.editor->showSlotStatus (-1);
    face.editor->showControlStatus ({}, true);
    EXPECT_EQ (face.lcd(), name);
    EXPECT_FALSE (face.showsStatus());

    // A preset load clears a status at once.
    face.editor->showStatusMessage ("SAVED");
    face.editor->presetLoaded();
    EXPECT_EQ (face.lcd(), name);
}

// What a slot's status and a control's status read: the module, an empty bay, a part the
// catalogue lacks, a caption with the parameter's value text, and nothing for a
// parameter the instrument does not have.
TEST (StatusLcd, ReadsTheSlotsModuleAndTheControlsValue)
{
    StatusLcdFace face;
    const struct
    {
        LcdStatus status;
        std::function<void()> before;
        juce::String reads;
    } cases[] = {
        { slotStatus (4), {}, "SLURRIDGE Slop Valve" },
        { slotStatus (2), [&] { face.setReal (getTypeParameterId (2), 0.0f); }, "PARTS ON ORDER" },
        { slotStatus (2), [&] { face.setReal (getTypeParameterId (2), 31.0f); }, "PART MISSING" },
        { controlStatus (paramid::ampVelocity, "VEL"), [&] { face.setParameter (paramid::ampVelocity, 0.25f); },
          "VEL " + face.processor.parameters.getParameter (paramid::ampVelocity)->getText (0.25f, 1024) },
        { controlStatus ("no_such", "NOTHING"), {}, "" },
    };

    double t = 100.0;
    for (auto& c : cases)
    {
        if (c.before)
            c.before();
        face.at (t += 10.0);
        face.editor->showControlStatus (c.status, false);
        EXPECT_EQ (face.lcd(), c.reads) << c.reads;
        EXPECT_TRUE (face.showsStatus()) << "an empty text still shows for two seconds";
    }
}

// A status set while a mouse button is down stays until the button is let go; from then
// the two seconds count from the release's own status.
TEST (StatusLcd, AControlHeldByTheMouseStaysUntilReleased)
{
    StatusLcdFace face;
    const auto velocity = controlStatus (paramid::ampVelocity, "VEL");
    face.at (50.0);
    {
        ButtonsDown held (juce::ModifierKeys::leftButtonModifier);
        face.editor->showControlStatus (velocity, true);
        face.at (57.0);
        EXPECT_TRUE (face.showsStatus()) << "held far past two seconds";
        EXPECT_TRUE (face.lcd().startsWith ("VEL "));
    }
    face.editor->showControlStatus (velocity, false);
    face.at (58.9);
    EXPECT_TRUE (face.showsStatus());
    face.at (59.0);
    EXPECT_FALSE (face.showsStatus());

    // Without the release's status, the hold ends with the button and the time is up.
    {
        ButtonsDown held (juce::ModifierKeys::leftButtonModifier);
        face.at (60.0);
        face.editor->showControlStatus (velocity, true);
        face.at (65.0);
        EXPECT_TRUE (face.showsStatus());
    }
    face.at (65.1);
    EXPECT_FALSE (face.showsStatus());
}

// The mouse on any control of the face shows it, through the editor's listening to every
// child: a press on a key shows the key's caption and value, and a press on the plain
// panel shows nothing new.
TEST (StatusLcd, TheMouseOnAControlShowsItsCaptionAndValue)
{
    StatusLcdFace face;
    face.at (200.0);
    auto& key = face.editor->gateKeys[2];
    qktest::Mouse mouse { key };
    {
        ButtonsDown held (juce::ModifierKeys::leftButtonModifier);
        face.editor->mouseDown (mouse.event ({ 2.0f, 2.0f }, juce::ModifierKeys::leftButtonModifier));
    }
    EXPECT_EQ (face.lcd(), "STEP 3 GATE " + face.processor.parameters.getParameter ("q3_on")->getCurrentValueAsText());
    face.editor->mouseUp (mouse.event ({ 2.0f, 2.0f }, {}));
    face.at (202.5);
    EXPECT_FALSE (face.showsStatus());

    qktest::Mouse onPanel { *face.editor };
    face.editor->mouseDown (onPanel.event ({ 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (face.showsStatus());
}

// The control with the keyboard focus shows itself when its value changes by the keys,
// the host or a preset; the first refresh after the focus moves only takes its value.
TEST (StatusLcd, TheFocusedControlShowsWhenItsValueChanges)
{
    StatusLcdFace face;
    face.at (300.0);
    face.editor->velocityKnob.slider.grabKeyboardFocus();
    ASSERT_TRUE (face.editor->velocityKnob.slider.hasKeyboardFocus (false));
    face.at (300.1);
    EXPECT_FALSE (face.showsStatus()) << "taking the focus shows nothing";

    face.setParameter (paramid::ampVelocity, 0.8f);
    face.at (300.2);
    EXPECT_TRUE (face.showsStatus());
    EXPECT_TRUE (face.lcd().startsWith ("VEL "));
    face.at (302.2);
    EXPECT_FALSE (face.showsStatus());

    face.editor->outputKnob.slider.grabKeyboardFocus();
    face.at (302.3);
    EXPECT_FALSE (face.showsStatus()) << "moving the focus without a change";
}

// The tags above the preset name follow the voice mode and the sequencer, and the preset
// key says them in words.
TEST (StatusLcd, ModeTagsFollowTheVoiceModeAndTheSequencer)
{
    EXPECT_EQ (modeTagText (0, false), "");
    EXPECT_EQ (modeTagText (1, false), "MONO");
    EXPECT_EQ (modeTagText (2, true), "LEGATO SEQ");
    EXPECT_EQ (modeTagText (0, true), "SEQ");
    EXPECT_EQ (presetKeyDescription ("MONO SEQ"),
               "Presets: the factory ones by kind of sound, and your own. Tag beside the name: mono sequencer.");
    EXPECT_EQ (presetKeyDescription (""), "Presets: the factory ones by kind of sound, and your own.");

    StatusLcdFace face;
    face.setReal (paramid::mode, 2.0f);
    face.setReal (paramid::seqOn, 1.0f);
    face.settle();
    EXPECT_EQ (face.editor->status.modeTagsText, "LEGATO SEQ");
    EXPECT_TRUE (face.editor->presetKey.getDescription().endsWith ("Tag beside the name: legato sequencer."));
    EXPECT_TRUE (face.repaints.empty());
    face.setReal (paramid::seqOn, 0.0f);
    face.tick();
    EXPECT_EQ (face.editor->status.modeTagsText, "LEGATO");
    EXPECT_TRUE (face.repainted (face.editor->designToRepaintArea (face.editor->artRect ("presetButton"), 1.0f)));
}

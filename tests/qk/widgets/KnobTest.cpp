#include "../HeadlessWindow.h"
#include "../MouseEvents.h"
#include "../StubParameters.h"
#include "WidgetArt.h"

#include "qk/EditorBase.h"
#include "qk/widgets/Knob.h"

#include <gtest/gtest.h>

namespace
{
    using Stub = qktest::StubParameterProcessor;

    juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    float normalised (Stub& stub, const juce::String& id) { return stub.parameter (id).getValue(); }
}

TEST (Knob, BindsToItsParameterOrStaysAWorkingUnboundSlider)
{
    Stub stub;
    qk::Knob bound (stub.tree, Stub::levelId, "Level");
    EXPECT_TRUE (bound.isBound());
    EXPECT_EQ (bound.label.getText(), "Level");
    EXPECT_EQ (bound.slider.getTitle(), "Level");
    EXPECT_EQ (bound.valueWindow.getTitle(), "Level");
    EXPECT_EQ (bound.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (bound.slider.getMouseDragSensitivity(), qk::Knob::kDragPixelsForFullRange);
    EXPECT_EQ ((int) bound.slider.getProperties()[qk::controlParameterIndexId()],
               stub.parameter (Stub::levelId).getParameterIndex());
    bool labelTakesClicks = true, labelChildrenTakeClicks = true;
    bound.label.getInterceptsMouseClicks (labelTakesClicks, labelChildrenTakeClicks);
    EXPECT_FALSE (labelTakesClicks);
    EXPECT_FALSE (bound.valueWindow.isVisible());

    bound.slider.setValue (-6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (stub.valueOf (Stub::levelId), -6.0f);

    qk::Knob unbound (stub.tree, "missing", "Nothing");
    EXPECT_FALSE (unbound.isBound());
    EXPECT_FALSE (unbound.slider.getProperties().contains (qk::controlParameterIndexId()));
    unbound.slider.setValue (7.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (unbound.slider.getValue(), 7.0);
    EXPECT_FLOAT_EQ (stub.valueOf (Stub::levelId), -6.0f) << "the unbound knob changes no parameter";
}

// With knob art the sweep comes from the layout documents, wrapped into JUCE's range of
// angles: -150..150 degrees from twelve o'clock become 3.6651914..8.9011793 radians.
TEST (Knob, ArtTakesTheSweepOfTheDocumentsAndDropsTheTextBox)
{
    Stub stub;
    qk::Knob knob (stub.tree, Stub::levelId, "Level");
    const auto juceSweep = knob.slider.getRotaryParameters();
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob.slider.getTextBoxWidth(), 72);
    EXPECT_EQ (knob.slider.getTextBoxHeight(), 18);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());

    qktest::WidgetArt art ({ qktest::WidgetArt::cap ("cap") });
    knob.setArtKit (&art.kit, "cap");
    ASSERT_TRUE (knob.hasKnobArt());
    const auto sweep = knob.slider.getRotaryParameters();
    EXPECT_NEAR (sweep.startAngleRadians, 3.6651914f, 1e-6f);
    EXPECT_NEAR (sweep.endAngleRadians, 8.9011793f, 1e-6f);
    EXPECT_TRUE (sweep.stopAtEnd);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.label.isVisible()) << "no panel art: the knob shows its own title";
    EXPECT_TRUE (knob.isValueWindowActive());

    // Art the kit lacks: back to the drawn knob with its text box.
    knob.setArtKit (&art.kit, "nowhere");
    EXPECT_FALSE (knob.hasKnobArt());
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_FALSE (knob.isValueWindowActive());

    // Knob art without documents keeps the slider's own sweep; panel art hides the title,
    // which the panel shows.
    qktest::WidgetArt bare ({ qktest::WidgetArt::cap(), qktest::WidgetArt::panel() }, {}, false);
    qk::Knob plain (stub.tree, Stub::levelId, "Level");
    plain.setArtKit (&bare.kit, "knob");
    EXPECT_EQ (plain.slider.getRotaryParameters().startAngleRadians, juceSweep.startAngleRadians);
    EXPECT_EQ (plain.slider.getRotaryParameters().endAngleRadians, juceSweep.endAngleRadians);
    EXPECT_FALSE (plain.label.isVisible());
}

TEST (Knob, LaysOutTitleSliderAndReadOut)
{
    Stub stub;
    qk::Knob knob (stub.tree, Stub::levelId, "Level");
    knob.setBounds (0, 0, 60, 78);
    EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (0, 0, 60, 18));
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 18, 60, 60));
    EXPECT_EQ (knob.valueWindow.getBounds(), juce::Rectangle<int> (11, 18 + 36, 37, 14));

    knob.setLabelVisible (false);
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 60, 78));

    knob.setLabelVisible (true);
    knob.setSize (60, 10);
    EXPECT_EQ (knob.label.getHeight(), 10) << "a knob lower than its title gives it all";
    EXPECT_EQ (knob.slider.getHeight(), 0);
}

// The read-out shows the parameter's own text for its value: a choice's name, a level in
// decibels, a frequency in hertz or kilohertz.
TEST (Knob, HoverShowsTheParametersValueText)
{
    struct Case { juce::String id; double value; juce::String text; };
    const Case cases[] {
        { Stub::choiceId, 1.0, "Square" },
        { Stub::levelId, -6.0, "-6.0 dB" },
        { Stub::levelId, 3.5, "+3.5 dB" },
        { Stub::frequencyId, 1200.0, "1.20 kHz" },
        { Stub::frequencyId, 440.0, "440 Hz" },
    };

    Stub stub;
    qktest::WidgetArt art ({ qktest::WidgetArt::cap() });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        qk::Knob knob (stub.tree, c.id, "Knob");
        knob.setArtKit (&art.kit, "knob");
        knob.setBounds (0, 0, 60, 78);
        knob.slider.setValue (c.value, juce::sendNotificationSync);

        qktest::Mouse mouse { knob.slider };
        EXPECT_FALSE (knob.valueWindow.isVisible());
        knob.mouseEnter (mouse.event ({ 30, 30 }, {}));
        EXPECT_TRUE (knob.valueWindow.isVisible());
        EXPECT_EQ (knob.valueWindow.getText(), c.text);
        EXPECT_EQ (knob.valueWindow.getDescription(), "Knob: " + c.text);
        knob.mouseExit (mouse.event ({ 90, 30 }, {}));
        EXPECT_FALSE (knob.valueWindow.isVisible());
    }
}

TEST (Knob, ReadOutFollowsTheValueAndStaysUpWhileTurning)
{
    Stub stub;
    qktest::WidgetArt art ({ qktest::WidgetArt::cap() });
    qk::Knob knob (stub.tree, Stub::levelId, "Level");
    knob.setArtKit (&art.kit, "knob");
    knob.setBounds (0, 0, 60, 78);
    qktest::Mouse mouse { knob.slider };

    knob.mouseEnter (mouse.event ({ 30, 30 }, {}));
    stub.parameter (Stub::levelId).setValueNotifyingHost (stub.parameter (Stub::levelId).convertTo0to1 (-12.0f));
    EXPECT_EQ (knob.valueWindow.getText(), "-12.0 dB") << "a host's change reaches the read-out";

    // A drag that leaves the knob keeps the read-out until the button comes up.
    mouse.press ({ 30, 30 });
    mouse.dragTo ({ 130, 30 });
    knob.mouseExit (mouse.event ({ 130, 30 }, juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_TRUE (knob.valueWindow.isVisible());
    EXPECT_NE (knob.valueWindow.getText(), "-12.0 dB");
    mouse.release ({ 130, 30 }, true);
    knob.mouseExit (mouse.event ({ 130, 30 }, {}));
    EXPECT_FALSE (knob.valueWindow.isVisible());
}

TEST (Knob, ReadOutOnlyWithArtAndWhenWanted)
{
    Stub stub;
    qk::Knob drawn (stub.tree, Stub::levelId, "Level");
    qktest::Mouse overDrawn { drawn.slider };
    drawn.mouseEnter (overDrawn.event ({ 10, 10 }, {}));
    EXPECT_FALSE (drawn.valueWindow.isVisible()) << "without knob art the text box shows the value";

    qktest::WidgetArt art ({ qktest::WidgetArt::cap() });
    qk::Knob quiet (stub.tree, Stub::levelId, "Level");
    quiet.setShowsValueOnHover (false);
    quiet.setArtKit (&art.kit, "knob");
    qktest::Mouse overQuiet { quiet.slider };
    quiet.mouseEnter (overQuiet.event ({ 10, 10 }, {}));
    EXPECT_FALSE (quiet.valueWindow.isVisible());

    quiet.setShowsValueOnHover (true);
    quiet.mouseEnter (overQuiet.event ({ 10, 10 }, {}));
    EXPECT_TRUE (quiet.valueWindow.isVisible());
    quiet.setShowsValueOnHover (false);
    EXPECT_FALSE (quiet.valueWindow.isVisible()) << "switching it off takes it down";
}

// Dragging turns the knob by (right + up) / 250 of its range, measured from where the
// press was, in the parameter's normalised range (so a logarithmic sweep moves evenly in
// octaves); a choice lands on the nearest of its values.
TEST (Knob, DragTurnsByTheDragRatio)
{
    struct Case { juce::String id; juce::Point<float> by; float expectedChange; float tolerance; };
    constexpr float ratio = 1.0f / (float) qk::Knob::kDragPixelsForFullRange;
    const Case cases[] {
        { Stub::levelId, { 30, -20 }, 50 * ratio, 0.1f / 36.0f },     // right 30, up 20
        { Stub::levelId, { -10, 15 }, -25 * ratio, 0.1f / 36.0f },    // left 10, down 15
        { Stub::frequencyId, { 0, -50 }, 50 * ratio, 1e-5f },
        { Stub::frequencyId, { -40, 0 }, -40 * ratio, 1e-5f },
        { Stub::choiceId, { 125, 0 }, 0.5f, 1e-6f },                  // Saw to Square
        { Stub::choiceId, { 10, 0 }, 0.0f, 1e-6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " by " + c.by.toString());
        Stub stub;
        qk::Knob knob (stub.tree, c.id, "Knob");
        knob.setBounds (0, 0, 60, 78);
        const float before = normalised (stub, c.id);

        qktest::Mouse mouse { knob.slider };
        const juce::Point<float> from { 30, 30 };
        mouse.press (from);
        mouse.dragTo (from + c.by * 0.5f);
        mouse.dragTo (from + c.by);
        mouse.release (from + c.by, true);
        EXPECT_NEAR (normalised (stub, c.id) - before, c.expectedChange, c.tolerance);
    }
}

// The wheel moves the knob by 0.15 of its range per unit of travel (a choice by at least
// one value), an arrow key by one step of the parameter or 1 % of the range when it has
// none, and a double-click returns it to the parameter's default.
TEST (Knob, WheelKeysAndDoubleClickStepAndReset)
{
    struct Case { juce::String id; float wheelChange; float keyStep; float defaultValue; };
    const Case cases[] {
        { Stub::levelId, 0.1f * 0.15f * 36.0f, 0.1f, 0.0f },
        { Stub::frequencyId, 0.0f, 0.01f * 19980.0f, 1000.0f },
        { Stub::choiceId, 1.0f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        Stub stub;
        qk::Knob knob (stub.tree, c.id, "Knob");
        knob.setBounds (0, 0, 60, 78);
        qktest::Mouse mouse { knob.slider };

        float before = stub.valueOf (c.id);
        const float beforeNormalised = normalised (stub, c.id);
        mouse.wheel (0.1f);
        if (c.id == Stub::frequencyId)
            EXPECT_NEAR (normalised (stub, c.id) - beforeNormalised, 0.1f * 0.15f, 1e-5f);
        else
            EXPECT_NEAR (stub.valueOf (c.id) - before, c.wheelChange, 0.051f);

        before = stub.valueOf (c.id);
        EXPECT_TRUE (knob.slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_NEAR (stub.valueOf (c.id) - before, c.keyStep, c.keyStep * 1e-3f);
        EXPECT_TRUE (knob.slider.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_NEAR (stub.valueOf (c.id), before, c.keyStep * 1e-3f);

        mouse.doubleClick ({ 30, 30 });
        EXPECT_NEAR (stub.valueOf (c.id), c.defaultValue, 1e-3f);
    }
}

// Without art the text box below the knob takes typed values in the parameter's own
// words; with art there is no text box to type into.
TEST (Knob, TypedTextSetsTheValueWhereThereIsATextBox)
{
    struct Case { juce::String id; juce::String typed; float value; };
    const Case cases[] {
        { Stub::levelId, "-6.5", -6.5f },
        { Stub::frequencyId, "2.5k", 2500.0f },
        { Stub::choiceId, "Noise", 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        Stub stub;
        qk::Knob knob (stub.tree, c.id, "Knob");
        knob.setBounds (0, 0, 80, 100);
        auto* box = textBoxOf (knob.slider);
        ASSERT_NE (box, nullptr);

        // A click opens the box for typing (JUCE asks the screen whether a click is inside
        // a component, so here the box is opened as the click opens it); the typing and
        // the return key are key events sent to the box's text editor.
        qktest::HeadlessWindow window (knob);
        EXPECT_TRUE (box->isEditableOnSingleClick());
        knob.slider.showTextBox();
        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        for (auto character : c.typed)
            editor->keyPressed (juce::KeyPress (0, {}, character));
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The editor tells its label about the return key through a posted message.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        EXPECT_EQ (box->getCurrentTextEditor(), nullptr);
        EXPECT_NEAR (stub.valueOf (c.id), c.value, 1e-3f);
    }

    Stub stub;
    qktest::WidgetArt art ({ qktest::WidgetArt::cap() });
    qk::Knob knob (stub.tree, Stub::levelId, "Level");
    knob.setArtKit (&art.kit, "knob");
    EXPECT_EQ (textBoxOf (knob.slider), nullptr);
}

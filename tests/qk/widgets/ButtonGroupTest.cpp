/*
 * Checks a group of radio buttons bound to a choice parameter: how the buttons are built from the
 * choices, how clicks and host changes travel between buttons and parameter, how the area is
 * divided, and what is left when the parameter is not found. Each test makes its stub processor
 * before the group, so the group is destroyed while the parameter tree it was given still exists.
 * Button states are read in button order through one helper, so a single comparison covers the lit
 * button and the unlit ones together.
 */
#include "../MouseEvents.h"
#include "../StubParameters.h"
#include "WidgetArt.h"

#include "qk/EditorBase.h"
#include "qk/UniqueId.h"
#include "qk/widgets/ButtonGroup.h"

#include <gtest/gtest.h>

namespace
{
    using Stub = qktest::StubParameterProcessor;

    std::vector<bool> toggles (const qk::ButtonGroup& group)
    {
        std::vector<bool> on;
        for (auto* button : group.getButtons())
            on.push_back (button->getToggleState());
        return on;
    }
}

TEST (ButtonGroup, OneRadioButtonPerChoice)
{
    Stub stub;
    qk::ButtonGroup group (stub.tree, Stub::choiceId, "Shape");
    EXPECT_EQ (group.getTitle(), "Shape");
    EXPECT_TRUE (group.isFocusContainer());
    EXPECT_EQ ((int) group.getProperties()[qk::controlParameterIndexId()], stub.parameter (Stub::choiceId).getParameterIndex());

    const auto& buttons = group.getButtons();
    // An assertion that stops the test, because the loop below dereferences buttons 0 to 2 and a
    // shorter array would hand it a null pointer.
    ASSERT_EQ (buttons.size(), 3);
    const juce::StringArray choices { "Saw", "Square", "Noise" };
    // Neighbours join: the first button connects only on its right, the middle one on both sides,
    // the last only on its left.
    const int edges[] { juce::Button::ConnectedOnRight, juce::Button::ConnectedOnRight | juce::Button::ConnectedOnLeft,
                        juce::Button::ConnectedOnLeft };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (choices[i]);
        EXPECT_EQ (buttons[i]->getName(), choices[i]);
        EXPECT_EQ (buttons[i]->getButtonText(), choices[i]);
        EXPECT_EQ (buttons[i]->getTitle(), choices[i]);
        EXPECT_EQ (buttons[i]->getDescription(), "Shape: " + choices[i]);
        EXPECT_EQ (buttons[i]->getConnectedEdgeFlags(), edges[i]);
        EXPECT_TRUE (buttons[i]->getClickingTogglesState());
        // Compared with the first button and not with a fixed number, since the id depends on how
        // many were taken earlier in the process.
        EXPECT_EQ (buttons[i]->getRadioGroupId(), buttons[0]->getRadioGroupId());
        EXPECT_TRUE (buttons[i]->isVisible());
    }
    EXPECT_EQ (toggles (group), (std::vector<bool> { true, false, false })) << "the default choice is on at once";

    group.setHelpText ("The waveform.");
    EXPECT_EQ (group.getHelpText(), "The waveform.");
    EXPECT_EQ (buttons[2]->getHelpText(), "The waveform.");

    qktest::WidgetArt art ({ qktest::WidgetArt::button() });
    group.setArtKit (&art.kit);
    // The address must match: the buttons share the caller's kit and hold no copy of it.
    EXPECT_EQ (buttons[1]->kit, &art.kit);
}

// Each group takes one id from the process-wide counter, the next group the next one.
TEST (ButtonGroup, GroupsTakeConsecutiveRadioIds)
{
    Stub stub;
    qk::ButtonGroup first (stub.tree, Stub::choiceId, "First");
    qk::ButtonGroup second (stub.tree, Stub::choiceId, "Second");
    const int id = first.getButtons()[0]->getRadioGroupId();
    EXPECT_GE (id, qk::kFirstUniqueId);
    EXPECT_EQ (second.getButtons()[0]->getRadioGroupId(), id + 1);
    // If the first group has id n, the second has n + 1 and this call returns n + 2, so a group
    // takes one id however many buttons it has.
    EXPECT_EQ (qk::nextUniqueId(), id + 2);
}

TEST (ButtonGroup, ClicksSetTheParameterAndTheParameterLightsItsButton)
{
    Stub stub;
    qk::ButtonGroup group (stub.tree, Stub::choiceId, "Shape");
    // Gives each of the three buttons 50 x 30 px, so the point (10, 10) used below lies inside the
    // button.
    group.setBounds (0, 0, 150, 30);
    const auto& buttons = group.getButtons();

    qktest::Mouse noise { *buttons[2] };
    noise.click ({ 10, 10 });
    EXPECT_FLOAT_EQ (stub.valueOf (Stub::choiceId), 2.0f);
    EXPECT_EQ (toggles (group), (std::vector<bool> { false, false, true }));

    // The second click lands on a button that is already on; an ordinary toggle would go off here
    // and leave the group with no choice.
    noise.click ({ 10, 10 });
    EXPECT_FLOAT_EQ (stub.valueOf (Stub::choiceId), 2.0f);
    EXPECT_EQ (toggles (group), (std::vector<bool> { false, false, true })) << "a radio button stays on";

    auto& parameter = stub.parameter (Stub::choiceId);
    // The host side works in the normalised range: choice 1 of 0..2 becomes 0.5, which must light
    // the middle button.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (1.0f));
    EXPECT_EQ (toggles (group), (std::vector<bool> { false, true, false })) << "a host's change reaches the buttons";
}

// A row shares the width out in order, the remainder to the last button; a group set
// vertical, or taller than wide, is a column.
TEST (ButtonGroup, LaysItsButtonsOutInARowOrAColumn)
{
    Stub stub;
    qk::ButtonGroup group (stub.tree, Stub::choiceId, "Shape");
    const auto& buttons = group.getButtons();

    // 100 / 3 is 33, so the cuts fall at 0, 33 and 66 and the last button gets the remaining 34.
    group.setBounds (0, 0, 100, 20);
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (0, 0, 33, 20));
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (33, 0, 33, 20));
    EXPECT_EQ (buttons[2]->getBounds(), juce::Rectangle<int> (66, 0, 34, 20));

    // No new bounds are set, so the switch itself must lay the buttons out again. The cuts down
    // the 20 px height are 0, 6 and 13.
    group.setVertical (true);
    EXPECT_TRUE (group.isVertical());
    EXPECT_EQ (buttons[2]->getBounds(), juce::Rectangle<int> (0, 13, 100, 7)) << "heights 6, 7 and 7";

    group.setVertical (false);
    // The flag is off, yet 100 is more than 30, so the shape alone makes a column with the second
    // button at y = 33.
    group.setBounds (0, 0, 30, 100);
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (0, 33, 30, 33));
}

TEST (ButtonGroup, WithoutItsParameterTheGroupIsEmpty)
{
    Stub stub;
    qk::ButtonGroup group (stub.tree, "missing", "Nothing");
    EXPECT_EQ (group.getParameter(), nullptr);
    EXPECT_TRUE (group.getButtons().isEmpty());
    EXPECT_FALSE (group.getProperties().contains (qk::controlParameterIndexId()));
    // These three calls carry no expectation: they only have to return when there are no buttons
    // to lay out or pass anything on to.
    group.setBounds (0, 0, 100, 20);
    group.setHelpText ("help");
    group.setArtKit (nullptr);
}

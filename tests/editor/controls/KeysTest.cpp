/*
 * Checks that a group of radio keys and the choice parameter behind it stay in step in both
 * directions. The fixture builds groups on a real processor's parameters; the tests then either
 * click a key and read the parameter back, or set the parameter and read which keys are lit. Key
 * index and parameter value are the same number here, so the two can be compared directly. A click
 * takes effect only once the message loop has run, while a parameter change is expected to show at
 * once.
 */
#include "editor/controls/Keys.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "qk/EditorBase.h"

#include <gtest/gtest.h>

namespace
{
    class RadioKeys : public ::testing::Test
    {
    protected:
        juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

        // A group as the face builds it for a choice parameter, with as many keys as lit
        // art keys.
        void build (mfface::Keys& keys, const char* id, int count, const juce::String& name, int group)
        {
            auto& p = parameter (id);
            // Both mappings are set before the build, as the keys already show the current value
            // when it returns.
            keys.indexToValue = [] (int i) { return (float) i; };
            keys.valueToIndex = [] (float v) { return juce::roundToInt (v); };
            juce::StringArray choices;
            // Only the first `count` choices get a key; a parameter with more choices can still
            // take values that no key stands for.
            for (int i = 0; i < count; ++i)
                choices.add (p.getAllValueStrings()[i]);
            keys.build (p, choices, name, "Help for " + name + ".", group);
        }

        // The parameter stores 0 to 1; converting back gives the choice index, so with three
        // choices a stored 0.5 reads as 1.
        float realValue (const char* id)
        {
            auto& p = parameter (id);
            return p.convertFrom0to1 (p.getValue());
        }

        // Takes the notifying path, as listeners must hear of the change: index 1 of six choices
        // is sent as 0.2.
        void setRealValue (const char* id, float value)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        // One flag per key in key order, so comparing the vectors also checks the number of keys.
        static std::vector<bool> lit (const mfface::Keys& keys)
        {
            std::vector<bool> states;
            for (auto& key : keys.keys)
                states.push_back (key->getToggleState());
            return states;
        }

        // triggerClick only posts the click; without running the loop, the checks after it would
        // still see the old state.
        static void click (juce::Button& key)
        {
            key.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        // Outlives the keys, which are locals of the test bodies, so their parameter still exists
        // when they are destroyed.
        MoonforgeProcessor processor;
    };
}

TEST_F (RadioKeys, EachKeyStandsForOneChoiceOfItsGroup)
{
    mfface::Keys mode, routing;
    EXPECT_EQ (mode.currentIndex(), -1) << "no parameter yet";

    build (mode, paramid::mode, 3, "Voice mode", 16641);
    build (routing, paramid::filterRouting, 2, "Filter routing", 16642);
    ASSERT_EQ (mode.keys.size(), 3u);
    ASSERT_EQ (routing.keys.size(), 2u);

    const juce::String names[] = { "Poly", "Mono", "Legato" };
    for (int i = 0; i < 3; ++i)
    {
        auto& key = *mode.keys[(size_t) i];
        EXPECT_EQ (key.getRadioGroupId(), 16641);
        EXPECT_TRUE (key.getClickingTogglesState());
        EXPECT_FALSE (key.getMouseClickGrabsKeyboardFocus());
        EXPECT_EQ (key.getTitle(), "Voice mode " + names[i]);
        EXPECT_EQ (key.getDescription(), "Voice mode: " + names[i]);
        EXPECT_EQ (key.getHelpText(), "Help for Voice mode.");
        // Every key of the group carries the index of the one parameter they share.
        EXPECT_EQ ((int) key.getProperties()[qk::controlParameterIndexId()], parameter (paramid::mode).getParameterIndex());
    }
    for (auto& key : routing.keys)
        EXPECT_EQ (key->getRadioGroupId(), 16642);

    // The keys show the current value at once.
    EXPECT_EQ (lit (mode), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (mode.currentIndex(), 0);

    // A click sets the parameter; the group's other keys go dark, the other group's stay.
    click (*mode.keys[2]);
    EXPECT_FLOAT_EQ (realValue (paramid::mode), 2.0f);
    EXPECT_EQ (lit (mode), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (lit (routing), (std::vector<bool> { true, false }));
    EXPECT_EQ (mode.currentIndex(), 2);

    // Clicking the lit key again leaves it lit and the value as it was.
    click (*mode.keys[2]);
    EXPECT_FLOAT_EQ (realValue (paramid::mode), 2.0f);
    EXPECT_EQ (lit (mode), (std::vector<bool> { false, false, true }));

    click (*routing.keys[1]);
    EXPECT_FLOAT_EQ (realValue (paramid::filterRouting), 1.0f);
    EXPECT_EQ (lit (mode), (std::vector<bool> { false, false, true }));
}

TEST_F (RadioKeys, TheHostsChangesLightExactlyTheMatchingKey)
{
    mfface::Keys arp;
    // Three keys for a six-choice parameter: values past them light nothing.
    build (arp, paramid::seqArp, 3, "Arpeggiator", 16644);

    setRealValue (paramid::seqArp, 1.0f);
    EXPECT_EQ (lit (arp), (std::vector<bool> { false, true, false }));
    setRealValue (paramid::seqArp, 5.0f);
    EXPECT_EQ (lit (arp), (std::vector<bool> { false, false, false }));
    EXPECT_EQ (arp.currentIndex(), 5) << "the index the value maps to, which no key has";

    // Built again (a slot's module changed): new keys, bound afresh, showing the value.
    build (arp, paramid::seqArp, 6, "Arpeggiator", 16644);
    ASSERT_EQ (arp.keys.size(), 6u);
    // The value is still 5 from the host's change above, so the sixth key lights without a new
    // change.
    EXPECT_EQ (lit (arp), (std::vector<bool> { false, false, false, false, false, true }));
    click (*arp.keys[0]);
    EXPECT_FLOAT_EQ (realValue (paramid::seqArp), 0.0f);
}

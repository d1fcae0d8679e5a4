#include "RealWindow.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "Rack.h"
#include "editor/PluginEditor.h"
#include "engine/ModuleCatalogue.h"
#include "qk/widgets/Knob.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
    using Values = std::map<juce::String, float>;

    // Every parameter of the instrument in the window, by id.
    Values readAll (facetest::RealWindow& window)
    {
        Values values;
        for (const auto& pair : juce::StringArray::fromTokens (window.ask ("parameters").value_or (""), " ", ""))
            values[pair.upToFirstOccurrenceOf ("=", false, false)] = pair.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        return values;
    }

    std::set<juce::String> changedBetween (const Values& before, const Values& after)
    {
        std::set<juce::String> changed;
        for (const auto& [id, value] : after)
            if (auto it = before.find (id); it == before.end() || it->second != value)
                changed.insert (id);
        return changed;
    }

    juce::String listed (const std::set<juce::String>& ids)
    {
        juce::StringArray all;
        for (auto& id : ids)
            all.add (id);
        return all.joinIntoString (", ");
    }

    juce::Point<int> centreOf (const juce::String& bounds)
    {
        const auto n = juce::StringArray::fromTokens (bounds, " ", "");
        return { n[0].getIntValue() + n[2].getIntValue() / 2, n[1].getIntValue() + n[3].getIntValue() / 2 };
    }
}

// Real X input on the face's keys and a slot's cap knob: each changes exactly the
// parameters it stands for, read back from the instrument in the host; then a state the
// host gives the instrument shows on the face at once, its preset name on the preset key
// and its modules on the plates.
TEST (RealWindow, FaceKeysAndASlotKnobChangeExactlyTheirParameters)
{
    if (! facetest::RealWindow::isAvailable())
        GTEST_SKIP() << "this build found no Xvfb or xdotool";

    facetest::RealWindow window;
    ASSERT_TRUE (window.open()) << window.getError();
    ASSERT_FLOAT_EQ (window.getEditorScale(), 1.0f);

    const auto shownModules = [&]
    {
        return juce::StringArray::fromTokens (window.ask ("shown").value_or (""), "|", "");
    };
    // The first filled slot of the fresh rack.
    const auto shownAtStart = shownModules();
    ASSERT_EQ (shownAtStart.size(), 1 + kNumSlots) << shownAtStart.joinIntoString ("|");
    int slot = -1;
    for (int i = 0; i < kNumSlots && slot < 0; ++i)
        if (shownAtStart[1 + i].getIntValue() > 0)
            slot = i;
    ASSERT_GE (slot, 0);

    // Its first knob that sits on the plate as a cap knob.
    const auto* spec = findModule (getSlotFamily (slot), shownAtStart[1 + slot].getIntValue());
    ASSERT_NE (spec, nullptr);
    int knob = -1;
    juce::String knobBounds;
    for (int k = 0; k < spec->knobCount && knob < 0; ++k)
        if (auto b = window.ask ("bounds " + juce::String (getSlotName (slot)) + " " + spec->knobs[k].name))
            knob = k, knobBounds = *b;
    ASSERT_GE (knob, 0) << "no cap knob on " << getSlotName (slot);

    const auto inBounds = window.ask ("bounds " + juce::String (getSlotName (slot)) + " in");
    ASSERT_TRUE (inBounds.has_value()) << window.getError();

    const auto designCentre = [&] (const char* key) { return window.designToScreen (window.designRect (key).getCentre()); };

    const auto knobId = getKnobParameterId (slot, knob);
    const float knobStart = window.parameter (knobId);
    // Up adds: a knob past its middle is dragged down instead, so that it does not stop
    // at its end.
    const int knobPixels = knobStart > 0.5f ? 40 : -40;
    const float knobEnd = knobStart - (float) knobPixels / (float) qk::Knob::kDragPixelsForFullRange;

    struct Action
    {
        const char* what;
        std::function<bool()> act;
        juce::String parameter;
        // The parameter's value afterwards, read from the value before.
        std::function<float (float)> expected;
        float tolerance = 1.0e-6f;
    };
    const auto toggled = [] (float before) { return before > 0.5f ? 0.0f : 1.0f; };
    const Action actions[] = {
        { "a click on step 5's gate key", [&] { return window.click (designCentre ("seqG5Lit")); },
          getStepGateParameterId (4), toggled },
        { "a click on the slot's In key", [&] { return window.click (centreOf (*inBounds)); }, getInParameterId (slot),
          toggled },
        { "a click on the mono voice key", [&] { return window.click (designCentre ("voiceMonoLit")); }, paramid::mode,
          [] (float) { return 0.5f; } },
        { "a click on the sequencer switch", [&] { return window.click (designCentre ("seqOnLit")); }, paramid::seqOn,
          toggled },
        { "a drag on the slot's cap knob",
          [&]
          {
              const auto cap = centreOf (knobBounds);
              return window.drag (cap, cap.translated (0, knobPixels));
          },
          // Within 1 % of the drag's share of the range, which is what a hand can tell.
          knobId, [&] (float) { return knobEnd; }, 0.01f * std::abs (knobEnd - knobStart) },
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.what);
        const auto before = readAll (window);
        ASSERT_FALSE (before.empty()) << window.getError();
        ASSERT_EQ (before.count (action.parameter), 1u) << action.parameter;
        const float wanted = action.expected (before.at (action.parameter));

        ASSERT_TRUE (action.act()) << window.getError();
        EXPECT_TRUE (window.waitUntil ([&] { return std::abs (window.parameter (action.parameter) - wanted) <= action.tolerance; }))
            << action.parameter << " reads " << window.parameter (action.parameter) << ", expected " << wanted;
        const auto changed = changedBetween (before, readAll (window));
        EXPECT_EQ (changed, std::set<juce::String> { action.parameter }) << "changed: " << listed (changed);
    }
    EXPECT_TRUE (window.screenshot ("real-window-face-keys")) << window.getError();

    // The host restores a state with every slot filled: the face shows it within a tick.
    MoonforgeProcessor source;
    int busy = 0, bestFilled = -1;
    for (int i = 0; i < MoonforgeProcessor::getNumFactoryPresets(); ++i)
    {
        source.loadFactoryPreset (i);
        int filled = 0;
        for (int s = 0; s < kNumSlots; ++s)
            filled += source.getSlotModule (s) != 0 ? 1 : 0;
        if (filled > bestFilled)
            busy = i, bestFilled = filled;
    }
    source.loadFactoryPreset (busy);
    juce::StringArray expected { shownPresetName (source) };
    for (int s = 0; s < kNumSlots; ++s)
        expected.add (juce::String (source.getSlotModule (s)));
    ASSERT_NE (expected, shownModules());

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);
    const auto file = window.getHome().getChildFile ("host-state.bin");
    ASSERT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()) && file.getSize() == (juce::int64) chunk.getSize());
    ASSERT_TRUE (window.ask ("state " + file.getFullPathName()).has_value()) << window.getError();
    // The tick runs 30 times a second: half a second is fifteen of them.
    EXPECT_TRUE (window.waitUntil ([&] { return shownModules() == expected; }, 500))
        << "shown: " << shownModules().joinIntoString ("|") << ", expected " << expected.joinIntoString ("|");
    EXPECT_TRUE (window.screenshot ("real-window-host-preset")) << window.getError();
}

#include "OpenFace.h"
#include "Snapshots.h"
#include "qk/MouseEvents.h"

#include "ParameterIds.h"

#include <gtest/gtest.h>

#include <ArtData.h>

namespace
{
    juce::Rectangle<int> placed (MoonforgeEditor& editor, juce::Rectangle<float> design)
    {
        return editor.designToComponent (design).toNearestInt();
    }

    // The mean brightness of an area of a picture.
    float brightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x, ++n)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();
        return n > 0 ? (float) (sum / n) : 0.0f;
    }
}

// The face's children lie in their stacking order, bottom to top: the global controls,
// the sequencer, the preset and Routes keys, then the layers, with the veils on top; the
// layers that later states show start hidden.
TEST (EditorConstruction, BuildsTheChildrenInTheirStackingOrder)
{
    facetest::OpenFace face;
    auto& e = *face.editor;

    std::vector<juce::Component*> order;
    for (auto* knob : e.getGlobalKnobs())
        order.push_back (knob);
    for (auto* group : e.getChoiceKeyGroups())
        for (auto& key : group->keys)
            order.push_back (key.get());
    order.push_back (&e.seqOnKey);
    order.push_back (&e.seqLatchKey);
    for (size_t i = 0; i < kNumSteps; ++i)
        for (juce::Component* c : { (juce::Component*) &e.gateKeys[i], (juce::Component*) &e.accentKeys[i],
                                    (juce::Component*) &e.slideKeys[i], (juce::Component*) &e.pitchFaders[i] })
            order.push_back (c);
    for (juce::Component* c : { (juce::Component*) &e.presetKey, (juce::Component*) &e.routesKey,
                                (juce::Component*) &e.overlay, (juce::Component*) &e.cableLayer,
                                (juce::Component*) &e.partsDrawer, (juce::Component*) &e.presetDrawer,
                                (juce::Component*) &e.prevPresetKey, (juce::Component*) &e.nextPresetKey,
                                (juce::Component*) &e.routePanel, (juce::Component*) &e.ghost,
                                (juce::Component*) &e.dragVeil, (juce::Component*) &e.zoomVeil })
        order.push_back (c);

    ASSERT_EQ (order.size(), (size_t) (13 + 17 + 2 + 64 + 12));
    int last = -1;
    for (auto* c : order)
    {
        const int at = e.getIndexOfChildComponent (c);
        ASSERT_GT (at, last) << c->getTitle();
        last = at;
    }
    // Above the zoom veil only the framework's corner resizer.
    for (int i = last + 1; i < e.getNumChildComponents(); ++i)
        EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (e.getChildComponent (i)), nullptr);

    for (juce::Component* shown : { (juce::Component*) &e.overlay, (juce::Component*) &e.prevPresetKey,
                                    (juce::Component*) &e.nextPresetKey, (juce::Component*) &e.routesKey })
        EXPECT_TRUE (shown->isVisible());
    for (juce::Component* hidden : { (juce::Component*) &e.cableLayer, (juce::Component*) &e.partsDrawer,
                                     (juce::Component*) &e.presetDrawer, (juce::Component*) &e.routePanel,
                                     (juce::Component*) &e.ghost, (juce::Component*) &e.dragVeil,
                                     (juce::Component*) &e.zoomVeil })
        EXPECT_FALSE (hidden->isVisible());

    // The layers that only paint take no clicks; the drag veil lets them through.
    bool self = true, children = true;
    e.overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    e.ghost.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    e.dragVeil.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    e.zoomVeil.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);

    // The art came from the generated table, all of it.
    EXPECT_EQ (MoonforgeEditor::artSource().count, ArtData::namedResourceListSize);
    EXPECT_TRUE (e.artJson["modules"].isObject());
}

// Every lamp the face paints, in the tick's order, starting from the processor's values:
// a reopened editor shows at once what the processor holds.
TEST (EditorConstruction, LampsAndCapsStartFromTheProcessor)
{
    MoonforgeProcessor processor;
    auto set = [&] (const juce::String& id, float real)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (real));
    };
    set (paramid::seqOn, 1.0f);
    set (paramid::seqArp, 3.0f);
    set ("q3_pitch", 12.0f);
    processor.currentStep = 6;

    auto editor = std::make_unique<MoonforgeEditor> (processor);
    const auto& lamps = editor->getLitLamps();
    ASSERT_EQ (lamps.size(), (size_t) 83);
    EXPECT_EQ (lamps.front().artKey, "seqOnLit");
    EXPECT_EQ (lamps[2].artKey, "voicePolyLit");
    EXPECT_EQ (lamps[19].artKey, "seqG1Lit");
    EXPECT_EQ (lamps.back().artKey, "seqLamp16Lit");

    auto lit = [&] (const juce::String& key)
    {
        for (auto& lamp : lamps)
            if (lamp.artKey == key)
                return lamp.lit;
        ADD_FAILURE() << "no lamp " << key;
        return false;
    };
    EXPECT_TRUE (lit ("seqOnLit"));
    EXPECT_FALSE (lit ("seqLatchLit"));
    EXPECT_TRUE (lit ("seqArp4Lit"));
    EXPECT_FALSE (lit ("seqArp1Lit"));
    EXPECT_TRUE (lit ("voicePolyLit"));
    EXPECT_TRUE (lit ("seqLamp7Lit"));
    EXPECT_FALSE (lit ("seqLamp1Lit"));
    EXPECT_TRUE (lit ("seqG1Lit")) << "the default pattern plays every step";
    EXPECT_NEAR (editor->pitchCache[2], 36.0f / 48.0f, 1.0e-6f);

    processor.editorBeingDeleted (editor.get());
}

// The global and sequencer keys sit on their lit art, the step faders on their travel
// widened for the finger, and a drag over the cap's free travel sweeps the whole range.
TEST (EditorConstruction, PlacesKeysAndFadersOnTheirArt)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    EXPECT_EQ (e.seqOnKey.getBounds(), placed (e, e.artRect ("seqOnLit")));
    EXPECT_EQ (e.modeKeys.keys[1]->getBounds(), placed (e, e.artRect ("voiceMonoLit")));
    EXPECT_EQ (e.slideKeys[15].getBounds(), placed (e, e.artRect ("seqS16Lit")));
    EXPECT_EQ (e.presetKey.getBounds(), placed (e, e.artRect ("presetButton")));
    EXPECT_EQ (e.routesKey.getBounds(), juce::Rectangle<int> (16, 56, 236, 28));
    EXPECT_EQ (e.prevPresetKey.getBounds(), juce::Rectangle<int> (790, 791, 32, 41));
    EXPECT_EQ (e.nextPresetKey.getBounds(), juce::Rectangle<int> (1089, 791, 32, 41));
    EXPECT_EQ (e.partsDrawer.getBounds(), juce::Rectangle<int> (6, 6, 286, 828));
    EXPECT_EQ (e.presetDrawer.getBounds(), juce::Rectangle<int> (8, 90, 284, 748));

    // Step 1's travel is (616.75, 646, 8, 72) under a cap 12 high.
    ASSERT_EQ (e.artRect ("seqFader1Travel"), juce::Rectangle<float> (616.75f, 646.0f, 8.0f, 72.0f));
    EXPECT_EQ (e.pitchFaders[0].getBounds(), juce::Rectangle<int> (612, 646, 18, 72));
    EXPECT_EQ (e.pitchFaders[0].getMouseDragSensitivity(), 60);

    // Half as large again, and letterboxed by 100 pixels each side.
    e.setSize (2120, 1260);
    EXPECT_EQ (e.getFittedArea(), juce::Rectangle<int> (100, 0, 1920, 1260));
    EXPECT_EQ (e.pitchFaders[0].getBounds(), juce::Rectangle<int> (100 + 918, 969, 27, 108));
    EXPECT_EQ (e.pitchFaders[0].getMouseDragSensitivity(), 90);
    EXPECT_EQ (e.routesKey.getBounds(), juce::Rectangle<int> (124, 84, 354, 42));

    // The fader's cap moves with its cached value: top at +24, bottom at -24.
    e.pitchCache[0] = 1.0f;
    EXPECT_EQ (e.faderCapRect (1), juce::Rectangle<float> (609.75f, 646.0f, 22.0f, 12.0f));
    e.pitchCache[0] = 0.0f;
    EXPECT_EQ (e.faderCapRect (1), juce::Rectangle<float> (609.75f, 706.0f, 22.0f, 12.0f));
}

// The texts of the keys and faders, their bindings and their keyboard manners: a click
// never takes the focus, Tab reaches every one.
TEST (EditorConstruction, ControlsCarryTheirTextsAndBindings)
{
    facetest::OpenFace face;
    auto& e = *face.editor;

    auto& mono = *e.modeKeys.keys[1];
    EXPECT_EQ (mono.getTitle(), "Voice mode Mono");
    EXPECT_EQ (mono.getDescription(), "Voice mode: Mono");
    EXPECT_EQ (mono.getRadioGroupId(), 16641);
    EXPECT_EQ (e.filterRoutingKeys.keys.size(), (size_t) 2);
    EXPECT_EQ (e.seqRateKeys.keys[2]->getTitle(), "Sequencer rate 1/8T");
    EXPECT_EQ (e.seqArpKeys.keys[5]->getTitle(), "Arpeggiator Random");
    EXPECT_EQ (e.seqArpKeys.keys[0]->getRadioGroupId(), 16644);

    EXPECT_EQ (e.accentKeys[2].getTitle(), "Step 3 accent");
    EXPECT_EQ (e.accentKeys[2].getHelpText(), "Step 3: lit plays this step harder (full velocity).");
    EXPECT_EQ (e.seqLatchKey.getTitle(), "Sequencer latch");
    EXPECT_EQ (e.pitchFaders[9].getTitle(), "Step 10 pitch");
    EXPECT_TRUE (e.pitchFaders[9].isDoubleClickReturnEnabled());
    EXPECT_EQ (e.pitchFaders[9].getDoubleClickReturnValue(), 0.0) << "0 semitones";
    EXPECT_EQ (e.prevPresetKey.getHelpText(),
               "Loads the previous preset in the list as the browser has it filtered. Hold Shift to jump to the "
               "previous category instead.");
    EXPECT_EQ (e.presetKey.getTitle(), "Browse presets");
    EXPECT_EQ (e.routesKey.getTitle(), "Routes");

    // Status entries: the step fader by its caption.
    bool faderEntry = false;
    for (auto& entry : e.getStatusControls())
        faderEntry = faderEntry || (entry.control == &e.pitchFaders[4] && entry.caption == "STEP 5 PITCH"
                                    && entry.paramId == "q5_pitch");
    EXPECT_TRUE (faderEntry);

    // The keys are bound: a click writes the parameter, the parameter lights the key.
    e.gateKeys[4].setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (face.value ("q5_on"), 0.0f);
    face.setParameter ("q5_acc", 1.0f);
    EXPECT_TRUE (e.accentKeys[4].getToggleState());
    e.pitchFaders[4].setValue (-7.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (face.processor.parameters.getRawParameterValue ("q5_pitch")->load(), -7.0f);

    // The lit arpeggiator key clicked again stays lit, the parameter unchanged.
    face.setReal (paramid::seqArp, 2.0f);
    ASSERT_TRUE (e.seqArpKeys.keys[2]->getToggleState());
    qktest::Mouse mouse { *e.seqArpKeys.keys[2] };
    mouse.click ({ 3.0f, 3.0f });
    EXPECT_TRUE (e.seqArpKeys.keys[2]->getToggleState());
    EXPECT_FLOAT_EQ (face.processor.parameters.getRawParameterValue (paramid::seqArp)->load(), 2.0f);

    // Keys never take the focus on a click; Tab reaches every control.
    std::vector<juce::Component*> reachable;
    for (auto* knob : e.getGlobalKnobs())
        reachable.push_back (&knob->slider);
    for (auto* group : e.getChoiceKeyGroups())
        for (auto& key : group->keys)
            reachable.push_back (key.get());
    for (size_t i = 0; i < kNumSteps; ++i)
        for (juce::Component* c : { (juce::Component*) &e.gateKeys[i], (juce::Component*) &e.accentKeys[i],
                                    (juce::Component*) &e.slideKeys[i], (juce::Component*) &e.pitchFaders[i] })
            reachable.push_back (c);
    for (juce::Component* c : { (juce::Component*) &e.seqOnKey, (juce::Component*) &e.seqLatchKey,
                                (juce::Component*) &e.presetKey, (juce::Component*) &e.routesKey,
                                (juce::Component*) &e.prevPresetKey, (juce::Component*) &e.nextPresetKey })
        reachable.push_back (c);

    const auto traversed = e.createKeyboardFocusTraverser()->getAllComponents (&e);
    for (auto* c : reachable)
    {
        EXPECT_NE (std::find (traversed.begin(), traversed.end(), c), traversed.end()) << c->getTitle();
        if (auto* button = dynamic_cast<juce::Button*> (c))
        {
            EXPECT_FALSE (button->getMouseClickGrabsKeyboardFocus()) << c->getTitle();
        }
    }
}

// Steps past the step count are greyed: with 8 steps, step 12's keys are darker than with
// 16, step 4's the same.
TEST (EditorConstruction, StepsPastTheStepCountAreGreyed)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    const auto step4 = placed (e, e.artRect ("seqG4Lit").getUnion (e.artRect ("seqS4Lit")));
    const auto step12 = placed (e, e.artRect ("seqG12Lit").getUnion (e.artRect ("seqS12Lit")));

    face.setReal (paramid::seqSteps, 16.0f);
    face.settle();
    const auto all = e.createComponentSnapshot (e.getLocalBounds());
    face.setReal (paramid::seqSteps, 8.0f);
    face.tick();
    EXPECT_TRUE (face.repainted (step12)) << "the step block is repainted";
    const auto eight = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_TRUE (facetest::saveSnapshot (eight, "face-eight-steps"));

    EXPECT_FLOAT_EQ (brightness (eight, step4), brightness (all, step4));
    EXPECT_LT (brightness (eight, step12), 0.75f * brightness (all, step12));
}

#include "OpenFace.h"

#include "ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
    struct TickFace : facetest::OpenFace
    {
        juce::Rectangle<int> area (const juce::String& key, float margin = 2.0f)
        {
            return editor->designToRepaintArea (editor->artRect (key), margin);
        }

        bool lit (const juce::String& key) const
        {
            for (auto& lamp : editor->getLitLamps())
                if (lamp.artKey == key)
                    return lamp.lit;
            ADD_FAILURE() << "no lamp " << key;
            return false;
        }
    };
}

// With nothing changing, a tick repaints nothing at all.
TEST (EditorTick, RepaintsNothingWhenNothingChanged)
{
    TickFace face;
    face.settle();
    for (int i = 0; i < 10; ++i)
        face.tick();
    EXPECT_TRUE (face.repaints.empty()) << face.repaints.size() << " repaints, the first " << face.repaints[0].toString();
}

// Each read-out of the processor reaches the face at the next tick, and only the pieces
// that show it are repainted: the switch lamps, the key groups, the running step, the
// step count, the fader caps (old and new place), the routes count and the preset name.
TEST (EditorTick, ReadsEachReadOutAndRepaintsOnlyWhatChanged)
{
    TickFace face;
    auto& e = *face.editor;
    face.settle();

    face.setReal (paramid::seqOn, 1.0f);
    face.setReal ("q4_acc", 1.0f);
    face.tick();
    EXPECT_TRUE (face.lit ("seqOnLit"));
    EXPECT_TRUE (face.lit ("seqA4Lit"));
    EXPECT_TRUE (face.repainted (face.area ("seqOnLit")));
    EXPECT_TRUE (face.repainted (face.area ("seqA4Lit")));
    EXPECT_FALSE (face.repainted (face.area ("seqA5Lit")));
    face.repaints.clear();

    face.setReal (paramid::mode, 2.0f);
    face.setReal (paramid::seqRate, 5.0f);
    face.tick();
    EXPECT_TRUE (face.lit ("voiceLegatoLit"));
    EXPECT_FALSE (face.lit ("voicePolyLit"));
    EXPECT_TRUE (face.lit ("seqRate6Lit"));
    EXPECT_TRUE (face.repainted (face.area ("voicePolyLit")));
    EXPECT_TRUE (face.repainted (face.area ("voiceLegatoLit")));
    face.repaints.clear();

    // The running step lights exactly its lamp; a stopped sequencer lights none.
    face.processor.currentStep = 2;
    face.tick();
    for (int n = 1; n <= kNumSteps; ++n)
        EXPECT_EQ (face.lit ("seqLamp" + juce::String (n) + "Lit"), n == 3) << n;
    face.processor.currentStep = -1;
    face.tick();
    for (int n = 1; n <= kNumSteps; ++n)
        EXPECT_FALSE (face.lit ("seqLamp" + juce::String (n) + "Lit")) << n;
    face.repaints.clear();

    // A host automating step 3's pitch moves its cap: both places are repainted.
    const auto before = e.designToRepaintArea (e.faderCapRect (3), 2.0f);
    face.setReal ("q3_pitch", 24.0f);
    face.tick();
    const auto after = e.designToRepaintArea (e.faderCapRect (3), 2.0f);
    EXPECT_NE (before, after);
    EXPECT_TRUE (face.repainted (before));
    EXPECT_TRUE (face.repainted (after));
    EXPECT_EQ (face.repaints.size(), (size_t) 2);
    face.repaints.clear();

    // 16 steps to 8 repaints the step block once; further ticks nothing.
    face.setReal (paramid::seqSteps, 8.0f);
    face.tick();
    EXPECT_EQ (e.lastSeqSteps, 8);
    const auto block = e.designToRepaintArea (e.artRect ("seqLamp1Lit").getUnion (e.artRect ("seqS16Lit")), 6.0f);
    EXPECT_TRUE (face.repainted (block));
    face.repaints.clear();
    face.tick();
    EXPECT_TRUE (face.repaints.empty());

    // The Routes LCD follows the number of routes in use.
    EXPECT_EQ (e.routesCount, 0);
    face.processor.addRoute (1, 33, 0.5f);
    face.processor.addRoute (4, 97, -0.25f);
    face.tick();
    EXPECT_EQ (e.routesCount, 2);
    EXPECT_TRUE (face.repainted (e.designToRepaintArea ({ 16, 56, 236, 28 }, 1.0f)));
    face.repaints.clear();

    // A preset chosen by the host shows on the preset key and the LCD at once.
    face.processor.loadFactoryPreset (1);
    face.tick();
    EXPECT_EQ (e.status.presetKeyText, MoonforgeProcessor::getFactoryPresetName (1));
    EXPECT_EQ (e.status.lcdText, MoonforgeProcessor::getFactoryPresetName (1));
    EXPECT_TRUE (face.repainted (face.area ("presetButton", 1.0f)));
    EXPECT_TRUE (face.repainted (face.area ("lcd", 1.0f)));
}

// The mascot's read-outs: the output peak is taken by an exchange with 0, so each tick
// sees the loudest sample since the one before; a note played while the editor was
// closed does not count, one played while it is open does.
TEST (EditorTick, TakesTheOutputPeakAndTheNoteCounter)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    face.processor.noteCounter = 7;
    face.processor.outputPeak = 0.7f;
    face.tick();
    EXPECT_FLOAT_EQ (e.mascot.lastPeak, 0.7f);
    EXPECT_EQ (face.processor.outputPeak.load(), 0.0f);
    face.tick();
    EXPECT_EQ (e.mascot.lastPeak, 0.0f);

    // Bumped to 1 by the first tick and decaying since (0.18 s time constant).
    EXPECT_GT (e.mascot.noteBump, 0.5f) << "the counter moved after the editor opened";
    MoonforgeProcessor played;
    played.noteCounter = 3;
    auto reopened = std::make_unique<MoonforgeEditor> (played);
    EXPECT_EQ (reopened->mascot.lastNoteCounter, 3);
    EXPECT_EQ (reopened->mascot.noteBump, 0.0f);
    played.editorBeingDeleted (reopened.get());
}

// The tick's clock: the first step is a thirtieth of a second, a stalled message thread
// counts a tenth at most, and a hidden editor does nothing at all.
TEST (EditorTick, StepsTheClockAndStandsStillWhileHidden)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    face.seconds = 20.0;
    e.tick();
    EXPECT_NEAR (e.animClock, 1.0 / 30.0, 1.0e-9);
    face.seconds = 20.5;
    e.tick();
    EXPECT_NEAR (e.animClock, 1.0 / 30.0 + 0.1, 1.0e-9);

    e.setVisible (false);
    face.processor.outputPeak = 0.5f;
    face.seconds = 21.0;
    e.tick();
    EXPECT_NEAR (e.animClock, 1.0 / 30.0 + 0.1, 1.0e-9);
    EXPECT_EQ (face.processor.outputPeak.load(), 0.5f) << "nothing is polled";
    e.setVisible (true);
}

#include "../OpenFace.h"
#include "../Snapshots.h"
#include "Rack.h"
#include "editor/rack/SlotView.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float kTick = 1.0f / 30.0f;

    // The eye frames a mascot shows over a run of ticks, with a note held (or not) for the
    // whole run: one character per tick.
    std::string eyeTrace (Mascot& m, juce::Random& random, int ticks, int heldNote, double& clock)
    {
        std::string trace;
        Mascot::Readings readings;
        readings.heldNote = heldNote;
        for (int i = 0; i < ticks; ++i)
        {
            clock += kTick;
            readings.clock = clock;
            m.advance (kTick, readings, random);
            trace += (char) ('0' + m.eyeFrame);
        }
        return trace;
    }

    Mascot freshMascot (juce::Random& random)
    {
        Mascot m;
        m.blinkIn = 2.0f + 8.0f * random.nextFloat();
        m.glanceIn = 5.0f + 5.0f * random.nextFloat();
        return m;
    }
}

// The same seed plays the same blinks and glances; another seed plays others. Over a
// minute of silence there are blinks (1 2 1) and glances (5 or 6).
TEST (Mascot, BlinksAndGlancesAreDeterministicUnderASeededRandom)
{
    auto run = [] (juce::int64 seed)
    {
        juce::Random random (seed);
        auto m = freshMascot (random);
        double clock = 0.0;
        return eyeTrace (m, random, 60 * 30, -1, clock);
    };
    const auto a = run (1234), b = run (1234), c = run (99);
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c);
    EXPECT_NE (a.find ("12"), std::string::npos);
    EXPECT_TRUE (a.find ('5') != std::string::npos || a.find ('6') != std::string::npos);
}

// With a note held the eyes follow its pitch; blinks still show, glances never do.
TEST (Mascot, EyesFollowTheHeldNoteAndGlanceOnlyInSilence)
{
    struct Case
    {
        int note;
        int frame;
    };
    for (const Case c : { Case { 52, Mascot::lookDown }, Case { 53, Mascot::ahead }, Case { 66, Mascot::ahead },
                          Case { 67, Mascot::lookUp }, Case { -1, Mascot::ahead } })
    {
        Mascot m;
        m.blinkIn = 100.0f;
        m.glanceIn = 100.0f;
        juce::Random random (1);
        double clock = 0.0;
        eyeTrace (m, random, 1, c.note, clock);
        EXPECT_EQ (m.eyeFrame, c.frame) << c.note;
    }

    juce::Random random (7);
    auto m = freshMascot (random);
    double clock = 0.0;
    const auto held = eyeTrace (m, random, 60 * 30, 60, clock);
    EXPECT_NE (held.find ('2'), std::string::npos) << "blinks go on while a note is held";
    EXPECT_EQ (held.find_first_of ("56"), std::string::npos);

    // Released: no glance for the first 2.5 s of silence, even when one is due.
    m.glanceIn = 0.0f;
    m.blinkIn = 100.0f;
    m.eyeQueue.clear();
    const auto after = eyeTrace (m, random, 74, -1, clock);
    EXPECT_EQ (after.find_first_of ("56"), std::string::npos);
    const auto later = eyeTrace (m, random, 60, -1, clock);
    EXPECT_NE (later.find_first_of ("56"), std::string::npos);
}

// A change of frame cross-fades over 60 ms: at 30 Hz the fade takes two ticks.
TEST (Mascot, ReleasingANoteFadesTheEyesBackAhead)
{
    Mascot m;
    m.blinkIn = m.glanceIn = 100.0f;
    juce::Random random (3);
    double clock = 0.0;
    eyeTrace (m, random, 5, 40, clock);
    ASSERT_EQ (m.eyeFrame, Mascot::lookDown);
    EXPECT_EQ (m.eyeFade, 1.0f);
    eyeTrace (m, random, 1, -1, clock);
    EXPECT_EQ (m.eyeFrame, Mascot::ahead);
    EXPECT_EQ (m.previousEyeFrame, Mascot::lookDown);
    EXPECT_EQ (m.eyeFade, 0.0f);
    eyeTrace (m, random, 1, -1, clock);
    EXPECT_NEAR (m.eyeFade, kTick / 0.06f, 1.0e-5f);
    eyeTrace (m, random, 1, -1, clock);
    EXPECT_EQ (m.eyeFade, 1.0f);
}

// The feelers swing wider and glow with the level; silence brings both back to rest.
TEST (Mascot, FeelersSwayWithTheOutputLevel)
{
    auto angleAt = [] (float peak, float& level)
    {
        Mascot m;
        m.blinkIn = m.glanceIn = 100.0f;
        juce::Random random (1);
        Mascot::Readings r;
        r.peak = peak;
        for (int i = 0; i < 30; ++i)
        {
            r.clock = 1.3 + i * kTick;
            m.advance (kTick, r, random);
        }
        level = m.glowLevel;
        return m.feelerAngleL;
    };
    float quiet = 0.0f, loud = 0.0f;
    const float still = angleAt (0.0f, quiet);
    const float swung = angleAt (1.0f, loud);
    EXPECT_EQ (quiet, 0.0f);
    EXPECT_GT (loud, 0.99f);
    EXPECT_NEAR (swung, still * 1.8f, std::abs (still) * 0.02f + 1.0e-4f);

    // -42 dB shows nothing; the level then falls to 0 in silence.
    float floorLevel = 0.0f;
    angleAt (juce::Decibels::decibelsToGain (-42.0f), floorLevel);
    EXPECT_EQ (floorLevel, 0.0f);

    Mascot m;
    m.level = 1.0f;
    juce::Random random (1);
    for (int i = 0; i < 120; ++i)
        m.advance (kTick, {}, random);
    EXPECT_EQ (m.glowLevel, 0.0f);
}

// A note-on wiggles the feelers; the wiggle decays and stops.
TEST (Mascot, NoteOnWigglesTheFeelers)
{
    Mascot m;
    juce::Random random (1);
    Mascot::Readings r;
    r.noteCounter = 1;
    m.advance (kTick, r, random);
    EXPECT_NEAR (m.noteBump, std::exp (-kTick / 0.18f), 1.0e-5f);
    for (int i = 0; i < 30; ++i)
        m.advance (kTick, r, random);
    EXPECT_EQ (m.noteBump, 0.0f);
}

// The face ticks at 60 Hz only while a blink or glance plays.
TEST (Mascot, SwitchesTheTimerBetween30And60Hz)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    e.timer.startTimerHz (30);
    e.mascot.blinkIn = 0.0f;
    face.tick();
    ASSERT_FALSE (e.mascot.eyeQueue.empty());
    EXPECT_EQ (e.timerHz, 60);
    EXPECT_EQ (e.timer.getTimerInterval(), 1000 / 60);

    e.mascot.blinkIn = 100.0f;
    for (int i = 0; i < 12 && ! e.mascot.eyeQueue.empty(); ++i)
        face.tick();
    face.tick();
    EXPECT_TRUE (e.mascot.eyeQueue.empty());
    EXPECT_EQ (e.timerHz, 30);
    EXPECT_EQ (e.timer.getTimerInterval(), 1000 / 30);
    e.timer.stopTimer();

    // The blink repainted the eye area, not the face; the feelers every tick.
    EXPECT_TRUE (face.repainted (e.designToRepaintArea (e.artRect ("critterBlinkHalf"), 2.0f)));
    EXPECT_FALSE (face.repainted (e.getLocalBounds()));
    EXPECT_GE (face.feelerRepaints.size(), 2u);
}

// The drag feedback over the slots: during a plate drag every other slot of its family is
// outlined in amber (the one under the plate lit), the dragged slot is not, and the bin
// shows; with nothing dragged only the critter is drawn.
TEST (DragOverlay, OutlinesTheFamilysSlotsAndShowsTheBinDuringAPlateDrag)
{
    facetest::OpenFace face;
    auto& e = *face.editor;
    auto picture = [&]
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        e.paintMascot (g);
        return image;
    };
    const auto still = picture();

    int dragged = -1, target = -1, stranger = -1;
    for (int i = 0; i < kNumSlots && dragged < 0; ++i)
        for (int j = 0; j < kNumSlots && dragged < 0; ++j)
            if (i != j && getSlotFamily (i) == getSlotFamily (j))
                dragged = i, target = j;
    for (int i = 0; i < kNumSlots; ++i)
        if (getSlotFamily (i) != getSlotFamily (dragged))
            stranger = i;
    ASSERT_GE (target, 0);
    ASSERT_GE (stranger, 0);

    e.draggedSlot = dragged;
    e.targetSlot = target;
    e.overBin = true;
    const auto dragging = picture();
    e.draggedSlot = -1;
    e.targetSlot = -1;
    e.overBin = false;
    EXPECT_TRUE (facetest::saveSnapshot (dragging, "drag-overlay"));

    // The top edge of a plate grown by 3 design pixels, at scale 1.
    auto edge = [&] (int slot)
    {
        const auto p = e.slots[(size_t) slot]->plateRect;
        return e.designToComponent ({ p.getCentreX(), p.getY() - 3.0f, 1.0f, 1.0f }).getPosition().toInt();
    };
    auto differs = [&] (juce::Point<int> p) { return dragging.getPixelAt (p.x, p.y) != still.getPixelAt (p.x, p.y); };
    EXPECT_TRUE (differs (edge (target)));
    EXPECT_FALSE (differs (edge (dragged)));
    EXPECT_FALSE (differs (edge (stranger)));
    EXPECT_TRUE (differs (e.designToComponent (facegeometry::bin()).getCentre().toInt()));
    EXPECT_TRUE (picture().getPixelAt (edge (target).x, edge (target).y) == still.getPixelAt (edge (target).x, edge (target).y));
}

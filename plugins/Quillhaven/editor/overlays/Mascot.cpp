/*
 * Animates a creature's eyes, feelers and glow, and paints it in an overlay together with the drag
 * feedback. animate gathers readings from the processor and hands them to advance, which moves the
 * animation state on without touching the editor; then it asks for repaints of the parts that move
 * and sets the timer rate. paint only reads that state, and its order is the layering: slot
 * targets beneath the creature, the bin on top. The overlay component takes no mouse or keyboard
 * input and leaves the drawing to the editor.
 */
#include "Mascot.h"

#include "PluginProcessor.h"
#include "Rack.h"
#include "editor/FacePalette.h"
#include "editor/PluginEditor.h"
#include "editor/rack/SlotView.h"

#include <cmath>

namespace
{
    // Degrees to radians in single precision, as the feeler angles are kept.
    constexpr float kRadiansPerDegree = 0.017453292f;
    // The feelers sway this far past their layout rectangles.
    constexpr float kFeelerMargin = 12.0f;
    constexpr float kEyeMargin = 2.0f;
    constexpr float kGlowThreshold = 0.01f;

    // A blink: half, closed, half.
    const std::vector<Mascot::EyeStep> kBlink { { Mascot::blinkHalf, 0.07f }, { Mascot::blinkClosed, 0.05f }, { Mascot::blinkHalf, 0.12f } };
    // One blink in seven or so is followed by a quick second one.
    constexpr float kDoubleBlinkChance = 0.15f;
    // Glances come only after this long without a held note.
    constexpr float kGlanceSilence = 2.5f;
    // A change of eye frame cross-fades over 60 ms.
    constexpr float kEyeFadeSeconds = 0.06f;
    // Notes below 53 (F3) look down, 67 (G4) and above look up.
    constexpr int kLowNote = 53;
    constexpr int kHighNote = 67;
    // -42 dB and below shows no level, -6 dB and above the full level.
    constexpr float kLevelFloorDb = -42.0f;
    constexpr float kLevelRangeDb = 36.0f;
    constexpr float kLevelAttack = 0.03f, kLevelRelease = 0.35f;
    // The smoothed level nears zero but would not reach it, so below this it is cut to zero.
    constexpr float kLevelZero = 0.005f;
    // The note-on wiggle: 9 Hz, 6 degrees, dying with a 0.18 s time constant.
    constexpr float kBumpDecay = 0.18f;
    constexpr float kBumpZero = 0.01f;
    constexpr float kWiggleDegrees = 6.0f;
    constexpr float kWiggleRadiansPerSecond = 18.0f * juce::MathConstants<float>::pi;
    // A full level swings the feelers 80 % wider.
    constexpr float kLevelSwell = 0.8f;
    constexpr int kRestHz = 30, kEyeHz = 60;

    const char* const kFeelers[] = { "feelerL", "feelerR" };

    // The drag feedback: amber outlines round the slots that can take the dragged plate or
    // part, the one under it lit, and the bin, red while the plate is over it.
    const juce::Colour& kAmber = FacePalette::amber;
    const juce::Colour& kBinHot = FacePalette::hot;
    const juce::Colour& kBinFill = FacePalette::ink;
    constexpr float kTargetGrow = 3.0f;
    constexpr float kBinGrow = 8.0f;

    // Three soft rings, widest first.
    template <typename DrawRing>
    void drawRings (float s, DrawRing&& ring)
    {
        for (const float width : { 6.0f, 4.0f, 2.0f })
            ring (width * s);
    }

    void paintTargets (juce::Graphics& g, MoonforgeEditor& editor, float s)
    {
        const int family = editor.dragFamily();
        if (family < 0)
            return;
        const float corner = 6.0f * s;
        for (int i = 0; i < kNumSlots; ++i)
        {
            if (getSlotFamily (i) != family || i == editor.draggedSlot || editor.slots[(size_t) i] == nullptr)
                continue;
            const auto plate = editor.slots[(size_t) i]->plateRect;
            const juce::Rectangle<float> grown (plate.getX() - kTargetGrow, plate.getY() - kTargetGrow,
                                                juce::jmax (0.0f, plate.getWidth() + 2.0f * kTargetGrow),
                                                juce::jmax (0.0f, plate.getHeight() + 2.0f * kTargetGrow));
            if (! editor.passesClip (g, grown))
                continue;
            // The clip test above works in design pixels; drawing needs the overlay's own
            // coordinates, so its position is taken off.
            const auto r = editor.designToComponent (grown) - editor.overlay.getPosition().toFloat();
            if (i == editor.targetSlot)
            {
                g.setColour (kAmber.withAlpha (0.12f));
                g.fillRoundedRectangle (r, corner);
                g.setColour (kAmber.withAlpha (0.35f));
                drawRings (s, [&] (float width) { g.drawRoundedRectangle (r, corner, width); });
            }
            else
            {
                juce::Path outline, dashed;
                outline.addRoundedRectangle (r, corner);
                const float dashes[] = { 7.0f * s, 5.0f * s };
                juce::PathStrokeType (1.6f * s).createDashedStroke (dashed, outline, dashes, 2);
                g.setColour (kAmber.withAlpha (0.35f));
                g.fillPath (dashed);
            }
        }
    }

    void paintBin (juce::Graphics& g, MoonforgeEditor& editor, float s)
    {
        // The targets go by the drag family, the bin by the dragged slot: a drag without a slot
        // shows no bin.
        if (editor.draggedSlot < 0)
            return;
        const bool over = editor.overBin;
        const auto square = facegeometry::bin().expanded (over ? kBinGrow : 0.0f);
        if (! editor.passesClip (g, square))
            return;
        const auto r = editor.designToComponent (square) - editor.overlay.getPosition().toFloat();
        const auto hot = over ? kBinHot : kAmber;
        g.setColour (kBinFill.withAlpha (over ? 0.8f : 0.58f));
        g.fillEllipse (r);
        g.setColour (hot.withAlpha (over ? 0.55f : 0.35f));
        drawRings (s, [&] (float width) { g.drawEllipse (r, width); });
        const float side = r.getWidth(), h = 0.22f * side;
        const auto c = r.getCentre();
        juce::Path cross;
        cross.startNewSubPath (c.x - h, c.y - h);
        cross.lineTo (c.x + h, c.y + h);
        cross.startNewSubPath (c.x + h, c.y - h);
        cross.lineTo (c.x - h, c.y + h);
        g.setColour (hot);
        g.strokePath (cross, juce::PathStrokeType (0.075f * side, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    // Read by eye frame number, so the order has to match the frames' values. eyeArt does not read
    // the entry for ahead.
    const char* const kEyeArt[] = { "", "critterBlinkHalf", "critterBlinkClosed", "critterLookUp",
                                    "critterLookDown", "critterLookLeft", "critterLookRight" };
}

juce::String Mascot::eyeArt (int frame)
{
    return frame > ahead && frame < numEyeFrames ? juce::String (kEyeArt[frame]) : juce::String();
}

// Moves the state on by dt seconds and is true when the eyes need repainting. The order counts:
// level and noteBump are brought up to date before swayFeelers uses them, and the queue before
// wantedFrame.
bool Mascot::advance (float dt, const Readings& readings, juce::Random& random)
{
    lastPeak = readings.peak;
    if (readings.noteCounter != lastNoteCounter)
    {
        lastNoteCounter = readings.noteCounter;
        noteBump = 1.0f;
    }

    const int note = readings.heldNote;
    silence = note < 0 ? silence + dt : 0.0f;
    blinkIn -= dt;
    glanceIn -= dt;

    // A queue filled in this call starts to play in the next, so its first step keeps its full
    // length.
    if (eyeQueue.empty())
        queueEyes (random);
    else
        playQueue (dt);

    bool eyesChanged = false;
    const int wanted = wantedFrame (note);
    if (wanted != eyeFrame)
    {
        previousEyeFrame = eyeFrame;
        eyeFrame = wanted;
        eyeFade = 0.0f;
        eyesChanged = true;
    }
    else if (eyeFade < 1.0f)
    {
        // At 60 calls a second each of these adds 0.0167 / 0.06 = 0.28 to the fade, so it is full
        // after four.
        eyeFade = juce::jmin (1.0f, eyeFade + dt / kEyeFadeSeconds);
        eyesChanged = true;
    }

    followLevel (dt, readings.peak);
    // The decay depends on time and not on the call rate: from 1 it falls below 0.01 after 0.18 *
    // ln 100 = 0.83 seconds.
    noteBump *= std::exp (-dt / kBumpDecay);
    if (noteBump < kBumpZero)
        noteBump = 0.0f;
    swayFeelers (dt, readings.clock);
    return eyesChanged;
}

// Runs only with an empty queue, and a blink that is due goes before a glance.
void Mascot::queueEyes (juce::Random& random)
{
    if (blinkIn <= 0.0f)
    {
        eyeQueue = kBlink;
        // blinkIn goes on counting while the 0.24 second blink plays, so a value of 0.25 to 0.35
        // puts the second one right behind it. Otherwise the wait is random with a long tail: a
        // draw of 0 gives 1.7, raised to 2, and 0.5 gives 1.7 + 1.66 = 3.36 seconds. The factor
        // 0.999 keeps the logarithm's argument above zero.
        if (random.nextFloat() < kDoubleBlinkChance)
            blinkIn = 0.25f + 0.1f * random.nextFloat();
        else
            blinkIn = juce::jlimit (2.0f, 10.0f, 1.7f - 2.4f * std::log (1.0f - 0.999f * random.nextFloat()));
    }
    else if (glanceIn <= 0.0f && silence > kGlanceSilence)
    {
        const bool leftFirst = random.nextBool();
        eyeQueue.clear();
        if (random.nextFloat() < 0.4f)
        {
            eyeQueue.push_back ({ blinkHalf, 0.05f });
            eyeQueue.push_back ({ blinkClosed, 0.05f });
        }
        eyeQueue.push_back ({ leftFirst ? lookLeft : lookRight, 0.4f + 1.2f * random.nextFloat() });
        if (random.nextFloat() < 0.3f)
            eyeQueue.push_back ({ leftFirst ? lookRight : lookLeft, 0.4f + 0.9f * random.nextFloat() });
        glanceIn = 5.0f + 5.0f * random.nextFloat();
        blinkIn = juce::jmax (1.0f, blinkIn);
    }
    eyeStep = 0;
    eyeStepLeft = eyeQueue.empty() ? 0.0f : eyeQueue.front().seconds;
}

// Time past the end of a step carries over into the next.
void Mascot::playQueue (float dt)
{
    eyeStepLeft -= dt;
    // With 0.01 left and dt = 0.03 the rest is -0.02, and a next step of 0.05 starts with 0.03. A
    // long dt can pass several steps; clearing the queue ends the loop.
    while (! eyeQueue.empty() && eyeStepLeft <= 0.0f)
    {
        ++eyeStep;
        if (eyeStep < eyeQueue.size())
            eyeStepLeft += eyeQueue[eyeStep].seconds;
        else
            eyeQueue.clear();
    }
}

// Blinks show whatever is held; glances show only in silence.
int Mascot::wantedFrame (int note) const
{
    int frame = ahead;
    if (note >= 0 && note < kLowNote)
        frame = lookDown;
    else if (note >= kHighNote)
        frame = lookUp;
    if (! eyeQueue.empty() && eyeStep < eyeQueue.size())
    {
        const int step = eyeQueue[eyeStep].frame;
        if (step == blinkHalf || step == blinkClosed || note < 0)
            frame = step;
    }
    return frame;
}

void Mascot::followLevel (float dt, float peak)
{
    // Zero has no logarithm, so silence counts as -100 dB. A peak of 0.1 is -20 dB and gives (-20
    // + 42) / 36 = 0.61.
    const float db = peak > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (peak)) : -100.0f;
    const float target = juce::jlimit (0.0f, 1.0f, (db - kLevelFloorDb) / kLevelRangeDb);
    const float tau = target > level ? kLevelAttack : kLevelRelease;
    // The share of the way covered lies between 0 and 1 for a dt of zero or more, so the level
    // cannot overshoot its target, however late the call.
    level += (1.0f - std::exp (-dt / tau)) * (target - level);
    if (level < kLevelZero)
        level = 0.0f;
    glowLevel = level;
}

// The angles come straight from the clock and do not add up from call to call. They stay within
// (1.5 + 4.3) * 1.8 + 6 = 16.4 degrees either way. The wiggle has opposite signs, so the feelers
// swing against each other.
void Mascot::swayFeelers (float, double clock)
{
    const float t = (float) clock;
    const float w = juce::MathConstants<float>::twoPi * t;
    const float wiggle = std::sin (kWiggleRadiansPerSecond * t) * kWiggleDegrees * noteBump;
    const float swell = 1.0f + kLevelSwell * level;
    feelerAngleL = (1.5f * std::sin (w / 2.9f + 0.7f) + 4.3f * std::sin (w / 5.3f)) * swell - wiggle;
    feelerAngleR = (1.5f * std::sin (w / 3.4f + 4.0f) + 4.3f * std::sin (w / 6.1f + 2.1f)) * swell + wiggle;
}

int Mascot::wantedTimerHz() const { return eyeQueue.empty() ? kRestHz : kEyeHz; }

void Mascot::animate (MoonforgeEditor& editor, float dt)
{
    auto& processor = editor.processor;
    Readings readings;
    readings.noteCounter = processor.noteCounter.load (std::memory_order_relaxed);
    readings.heldNote = processor.lastHeldNote.load (std::memory_order_relaxed);
    // Takes the peak and leaves zero behind, so another reader would find only what came after
    // this.
    readings.peak = processor.outputPeak.exchange (0.0f);
    readings.clock = editor.animClock;

    // The area of blinkHalf stands for the other eye frames too, here and in paint: art that
    // reaches more than the margin beyond it would not be repainted fully.
    if (advance (dt, readings, editor.random))
        editor.repaintDesign (editor.artRect (eyeArt (blinkHalf)), kEyeMargin);
    for (const char* key : kFeelers)
        editor.repaintDesign (editor.artRect (key), kFeelerMargin);

    const int hz = wantedTimerHz();
    if (hz != editor.timerHz)
    {
        editor.timerHz = hz;
        // A timer stopped on purpose (the editor hidden, a test or bench that ticks by
        // hand) stays stopped.
        if (editor.timer.isTimerRunning())
            editor.timer.startTimerHz (hz);
    }
}

void Mascot::paint (juce::Graphics& g, MoonforgeEditor& editor) const
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (editor.getFittedArea() - editor.overlay.getPosition());
    const float s = editor.getScale();
    paintTargets (g, editor, s);

    const auto critter = editor.artRect ("critter");
    if (editor.passesClip (g, critter))
        editor.drawArt (g, "critter", critter, {}, 1.0f);

    if (editor.passesClip (g, editor.artRect (eyeArt (blinkHalf))))
    {
        // Between two frames with art the old one stays opaque while the new one fades in over it,
        // or the critter beneath would show through. When the new frame is ahead, which has no
        // art, the old one fades out: at eyeFade 0.25 it is drawn at 0.75.
        if (eyeFade < 1.0f && previousEyeFrame != ahead)
            editor.drawArt (g, eyeArt (previousEyeFrame), editor.artRect (eyeArt (previousEyeFrame)), {},
                            eyeFrame != ahead ? 1.0f : 1.0f - eyeFade);
        if (eyeFrame != ahead)
            editor.drawArt (g, eyeArt (eyeFrame), editor.artRect (eyeArt (eyeFrame)), {}, eyeFade);
    }

    for (int i = 0; i < 2; ++i)
    {
        const juce::String key (kFeelers[i]);
        const auto r = editor.artRect (key);
        if (! editor.passesClip (g, r.expanded (kFeelerMargin)))
            continue;
        const auto pivot = editor.artRect (key + "Pivot").getPosition();
        const float angle = (i == 0 ? feelerAngleL : feelerAngleR) * kRadiansPerDegree;
        const auto turn = juce::AffineTransform::rotation (angle, pivot.x, pivot.y);
        editor.drawArt (g, key, r, turn, 1.0f);
        if (glowLevel > kGlowThreshold)
            editor.drawArt (g, key + "Glow", editor.artRect (key + "Glow"), turn, glowLevel);
    }
    paintBin (g, editor, s);
}

Overlay::Overlay (MoonforgeEditor& e) : editor (e)
{
    // Both flags are off, so clicks on this component and its children go to what lies beneath.
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setWantsKeyboardFocus (false);
}

void Overlay::paint (juce::Graphics& g)
{
    editor.paintMascot (g);
}

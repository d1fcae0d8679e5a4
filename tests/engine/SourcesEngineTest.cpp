// The four later sources inside the engine: each sounds in every source slot at the
// usual rates, and the voice start, retrigger, Mono restart, Legato and slot reset
// treat their states as the instrument expects.

#include "EngineTestSupport.h"
#include "engine/EngineRandom.h"
#include "engine/ModuleCatalogue.h"
#include "engine/DspConstants.h"
#include "engine/SynthEngine.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
    constexpr int kPolyMode = 0, kMonoMode = 1, kLegatoMode = 2;

    // Source slot (0-based) holds a module at its knob defaults, Level up; every
    // other slot is empty.
    void useSource (MoonforgeProcessor& processor, int slot, int module)
    {
        for (int s = 0; s < kNumSlots; ++s)
            setParameter (processor, getInParameterId (s), s == slot ? 1.0f : 0.0f);

        setParameter (processor, getTypeParameterId (slot), (float) module);
        const auto* spec = findModule (ModuleFamily::source, module);

        for (int k = 0; k < kKnobsPerSlot; ++k)
            setParameter (processor, getKnobParameterId (slot, k),
                          k < spec->knobCount ? (float) spec->knobs[k].defaultValue : 0.0f);
    }

    std::unique_ptr<MoonforgeProcessor> processorWith (int slot, int module, double rate = kRate)
    {
        auto processor = std::make_unique<MoonforgeProcessor>();
        useSource (*processor, slot, module);
        processor->prepareToPlay (rate, 512);
        return processor;
    }

    // Takes the parameters in and renders through a first fade-in.
    void settle (MoonforgeProcessor& processor)
    {
        applyParameters (processor);
        renderEngine (processor, 1024);
    }
}

TEST (SourcesInEngine, EverySourceSoundsInEverySlotAtEveryRate)
{
    // A held note at the bottom, middle and top of the keyboard: finite, and its
    // RMS over 0.2 s above -50 dBFS.
    for (int module : { modules::kMothpane, modules::kSprockle, modules::kTwangery, modules::kSootbin })
    {
        // Every rate in Source 1, and the other two slots at 48 kHz.
        struct Where { double rate; int slot; };

        for (const auto& [rate, slot] : { Where { 44100.0, 0 }, Where { 48000.0, 0 }, Where { 96000.0, 0 },
                                          Where { 192000.0, 0 }, Where { 48000.0, 1 }, Where { 48000.0, 2 } })
        {
            auto processor = processorWith (slot, module, rate);
            const int length = (int) (0.2 * rate);

            for (int note : { 21, 60, 108 })
            {
                const auto out = render (*processor, { { 0, noteOn (note) }, { length - 1, noteOff (note) } }, length, 512);
                bool finite = true;

                for (int i = 0; i < length; ++i)
                    finite = finite && std::isfinite (out.getSample (0, i)) && std::isfinite (out.getSample (1, i));

                EXPECT_TRUE (finite) << module << " " << rate << " " << slot << " " << note;
                EXPECT_GT (out.getRMSLevel (0, 0, length), 0.003) << module << " " << rate << " " << slot << " " << note;
                render (*processor, {}, (int) (0.3 * rate), 512); // let it die away
            }
        }
    }
}

TEST (SourcesInEngine, AStartFromSilenceResetsAndSeedsTheSourceStates)
{
    auto processor = processorWith (1, modules::kTwangery);
    settle (*processor);
    auto& engine = processor->engine;
    auto& voice = engine.voices[0];
    voice.sootbin[0].prevGain = 0.5;
    voice.sprockle[2].carrierPhase = 0.25;
    voice.sprockle[2].indexEnv = 0.1;
    engine.noteOn (60, 1.0f);

    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ (voice.twangery[slot].noiseState, voiceSeed (voice.stamp, SeededKind::twangery, slot));
        EXPECT_TRUE (voice.twangery[slot].pluckPending);
        const uint32_t white = voiceSeed (voice.stamp, SeededKind::sootbin, slot);
        EXPECT_EQ (voice.sootbin[slot].whiteState, white);
        EXPECT_EQ (voice.sootbin[slot].crackleState, (white ^ 0x6a09e667u) != 0 ? (white ^ 0x6a09e667u) : 1u);
        EXPECT_EQ (voice.sprockle[slot].indexEnv, 1.0);
    }

    EXPECT_LT (voice.sootbin[0].prevGain, 0.0);       // every SOOTBIN state starts clean
    EXPECT_EQ (voice.sprockle[2].carrierPhase, 0.25); // SPROCKLE phases only where it is the module
    EXPECT_EQ (voice.twangery[1].cachedPitch, -1e9);  // the string in its slot is at rest

    // A first block of a fresh string has no ramps and plucks.
    renderEngine (*processor, 32);
    EXPECT_TRUE (voice.twangery[1].hasPrev);
    EXPECT_FALSE (voice.twangery[1].pluckPending);
    EXPECT_GT (voice.twangery[1].burstLeft, 0);
}

TEST (SourcesInEngine, ARetriggerReplucksAndRestartsTheIndexButKeepsTheSound)
{
    for (int module : { modules::kTwangery, modules::kSprockle })
    {
        auto processor = processorWith (0, module);
        setParameter (*processor, "mode", (float) kPolyMode);
        setParameter (*processor, "s1_k4", 0.5f); // a SPROCKLE Decay that falls
        settle (*processor);
        auto& engine = processor->engine;
        engine.noteOn (57, 1.0f);
        renderEngine (*processor, 4800);
        auto& voice = engine.voices[0];

        if (module == modules::kTwangery)
        {
            const int writeIndex = voice.twangery[0].writeIndex;
            engine.noteOn (57, 1.0f); // the same key again, on the sounding voice
            EXPECT_TRUE (voice.twangery[0].pluckPending);
            EXPECT_EQ (voice.twangery[0].writeIndex, writeIndex); // the line keeps ringing
        }
        else
        {
            const double phase = voice.sprockle[0].carrierPhase;
            ASSERT_LT (voice.sprockle[0].indexEnv, 1.0);
            engine.noteOn (57, 1.0f);
            EXPECT_EQ (voice.sprockle[0].indexEnv, 1.0);
            EXPECT_EQ (voice.sprockle[0].carrierPhase, phase);
            EXPECT_GE (voice.sprockle[0].prevIndex, 0.0); // the ramp carries on from where it was
        }
    }
}

TEST (SourcesInEngine, MonoRestartsTheBowAndLegatoOnlyMovesThePitch)
{
    for (int mode : { kMonoMode, kLegatoMode })
    {
        auto processor = processorWith (0, modules::kTwangery);
        setParameter (*processor, "mode", (float) mode);
        setParameter (*processor, "s1_k1", 0.5f); // Bow
        settle (*processor);
        auto& engine = processor->engine;
        auto& voice = engine.voices[0];
        engine.noteOn (50, 1.0f);
        renderEngine (*processor, 9600);
        ASSERT_GT (voice.twangery[0].exciteEnv, 0.5);

        engine.noteOn (55, 1.0f); // while 50 is held

        if (mode == kMonoMode)
        {
            EXPECT_EQ (voice.twangery[0].exciteEnv, 0.0);
            EXPECT_TRUE (voice.twangery[0].pluckPending);
        }
        else
        {
            EXPECT_GT (voice.twangery[0].exciteEnv, 0.5);
            EXPECT_FALSE (voice.twangery[0].pluckPending);
        }
    }

    // Legato leaves the SPROCKLE index decaying.
    auto processor = processorWith (0, modules::kSprockle);
    setParameter (*processor, "mode", (float) kLegatoMode);
    setParameter (*processor, "s1_k4", 0.5f);
    settle (*processor);
    auto& engine = processor->engine;
    engine.noteOn (50, 1.0f);
    renderEngine (*processor, 4800);
    const double env = engine.voices[0].sprockle[0].indexEnv;
    ASSERT_LT (env, 1.0);
    engine.noteOn (55, 1.0f);
    EXPECT_EQ (engine.voices[0].sprockle[0].indexEnv, env);
}

TEST (SourcesInEngine, ASlotResetLeavesAStringInAnotherSlotRinging)
{
    auto processor = processorWith (0, modules::kTwangery);
    setParameter (*processor, "s2_in", 1.0f);
    setParameter (*processor, "s2_type", (float) modules::kSootbin);
    settle (*processor);
    auto& engine = processor->engine;
    engine.noteOn (45, 1.0f);
    renderEngine (*processor, 4800);

    const float* line0 = engine.stringLine (0, 0);
    double energy = 0.0;

    for (int i = 0; i < engine.stringLineLength; ++i)
        energy += (double) line0[i] * line0[i];

    ASSERT_GT (energy, 0.0);
    const uint64_t stamp = engine.voices[0].stamp;
    engine.voices[0].sootbin[1].whiteState = 12345;
    engine.resetSlot (1);

    double after = 0.0;

    for (int i = 0; i < engine.stringLineLength; ++i)
        after += (double) line0[i] * line0[i];

    EXPECT_EQ (after, energy);
    EXPECT_EQ (engine.voices[0].sootbin[1].whiteState, voiceSeed (stamp, SeededKind::sootbin, 1));
    EXPECT_TRUE (engine.voices[0].twangery[1].pluckPending);
    EXPECT_FALSE (engine.voices[0].twangery[0].pluckPending);

    // Resetting the string's own slot forgets its line.
    engine.resetSlot (0);
    EXPECT_EQ (engine.voices[0].twangery[0].written, 0);
}

TEST (SourcesInEngine, MonoSourcesComeOutTheSameOnBothSidesAndUnisonSpreads)
{
    // The mono sources, and MOTHPANE at one copy, leave a mono voice whose left
    // buffer is copied to the right; MOTHPANE's copies spread it.
    struct Case { int module; float unisonKnob; bool stereo; };

    for (const auto& c : { Case { modules::kSprockle, 0.0f, false }, Case { modules::kTwangery, 0.0f, false },
                           Case { modules::kSootbin, 0.0f, false }, Case { modules::kMothpane, 0.0f, false },
                           Case { modules::kMothpane, 0.5f, true } })
    {
        auto processor = processorWith (0, c.module);

        if (c.module == modules::kMothpane)
            setParameter (*processor, "s1_k7", c.unisonKnob);

        const auto out = render (*processor, { { 0, noteOn (60) } }, 4800, 256);
        double difference = 0.0, level = 0.0;

        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            difference += std::abs (out.getSample (0, i) - out.getSample (1, i));
            level += std::abs (out.getSample (0, i));
        }

        ASSERT_GT (level, 0.0) << c.module;

        if (c.stereo)
            EXPECT_GT (difference, 0.01 * level) << c.module;
        else
            EXPECT_EQ (difference, 0.0) << c.module;
    }
}

TEST (SourcesInEngine, RenderingAndSwappingSourcesNeverAllocates)
{
    // Each source in Source 1 at Bow or Unison 7 where that applies, with notes
    // starting and stopping and the slot changing module under them, at a high rate.
    auto processor = processorWith (0, modules::kMothpane, 96000.0);
    setParameter (*processor, "s1_k7", 1.0f);
    juce::AudioBuffer<float> buffer (2, 256);
    int allocations = 0;

    for (int b = 0; b < 64; ++b)
    {
        if (b % 16 == 8)
            setParameter (*processor, "s1_type", (float) (modules::kMothpane + (b / 16) % 4));

        juce::MidiBuffer midi;
        midi.addEvent (noteOn (30 + (b * 7) % 60), (b * 37) % 256);

        if (b > 3)
            midi.addEvent (noteOff (30 + ((b - 3) * 7) % 60), (b * 53) % 256);

        allocguard::Scope guard;
        processor->processBlock (buffer, midi);
        allocations += allocguard::count();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_GT (processor->outputPeak.load(), 0.0f);
}

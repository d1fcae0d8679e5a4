// The shapers and filters inside the engine: each module in its slots, series and
// parallel, the comb lines of the pool, and the level matchers' restart on a retune.

#include "EngineTestSupport.h"
#include "engine/ModuleCatalogue.h"
#include "engine/DspConstants.h"
#include "engine/SynthEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace enginetest;

namespace
{
    // A held C3 for 0.25 s through whatever the rack holds.
    juce::AudioBuffer<float> renderHeldNote (MoonforgeProcessor& processor)
    {
        return render (processor, { { 0, noteOn (48) } }, 12000, 256);
    }

    double bufferRms (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }

    double difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        double sum = 0.0;
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double d = a.getSample (0, i) - b.getSample (0, i);
            sum += d * d;
        }
        return std::sqrt (sum / a.getNumSamples());
    }
}

// Every shaper in the shaper slot and every filter in either filter slot, in series and in
// parallel, sounds: the output is finite, not silent, and differs from the dry note by at
// least 1 % of its RMS.
TEST (FiltersInEngine, EveryModuleSoundsInItsSlots)
{
    auto dryProcessor = makeProcessor();
    const auto dry = renderHeldNote (*dryProcessor);
    const double dryRms = bufferRms (dry, 0);
    ASSERT_GT (dryRms, 1e-3);

    struct Case
    {
        int slot, module, routing;
    };
    std::vector<Case> cases;
    for (int module = 1; module <= 2; ++module)
        cases.push_back ({ kShaperSlot, module, 0 });
    for (int slot : { kFirstFilterSlot, kFirstFilterSlot + 1 })
        for (int module = 1; module <= 4; ++module)
            for (int routing : { 0, 1 })
                cases.push_back ({ slot, module, routing });

    for (const auto& c : cases)
    {
        auto processor = makeProcessor();
        setSlotModule (*processor, c.slot, c.module);
        setParameter (*processor, "filter_routing", (float) c.routing);
        const auto out = renderHeldNote (*processor);
        const auto* name = findModule (modules::familyOfSlot (c.slot), c.module)->name;
        EXPECT_TRUE (allFinite (out)) << name << " in slot " << c.slot;
        EXPECT_GT (bufferRms (out, 0), 0.1 * dryRms) << name << " in slot " << c.slot << " routing " << c.routing;
        EXPECT_GT (difference (out, dry), 0.01 * dryRms) << name << " in slot " << c.slot << " routing " << c.routing;
    }
}

// A note on voice 0 with COMBWALLOP in Filter 2 writes only that voice's two lines of
// that filter slot: line (voice x 2 + slot) x 2 + channel of the pool.
TEST (FiltersInEngine, CombLinesAreLaidOutPerVoiceSlotAndChannel)
{
    auto processor = makeProcessor();
    setSlotModule (*processor, kFirstFilterSlot + 1, modules::kCombwallop);
    renderHeldNote (*processor);

    auto& engine = processor->engine;
    const int length = engine.combLineLength;
    ASSERT_EQ (engine.combPool.size(), (size_t) length * 64);
    for (int line = 0; line < 64; ++line)
    {
        const float* begin = engine.combPool.data() + (size_t) line * (size_t) length;
        const bool written = std::any_of (begin, begin + length, [] (float v) { return v != 0.0f; });
        const bool expected = line == (0 * 2 + 1) * 2 + 0 || line == (0 * 2 + 1) * 2 + 1;
        EXPECT_EQ (written, expected) << "line " << line;
    }
    EXPECT_EQ (engine.combBuffer (0, 1, 1), engine.combPool.data() + 3 * (size_t) length);
}

TEST (FiltersInEngine, CombSlotPassesWhileThePoolIsEmpty)
{
    SynthEngine engine;
    engine.activeType[kFirstFilterSlot] = modules::kCombwallop;
    const float knobs[8] { 0.5f, 0.9f, 0.3f, 1.0f, 1.0f };
    EXPECT_EQ (engine.combBuffer (0, 0, 0), nullptr);
    EXPECT_FALSE (engine.beginFilterSlot (engine.voices[0], 0, knobs, 60.0, 32, 1.0f, 1.0f, false, 1, 0.1));
}

// Legato: a second key while the first is held changes the note without a restart; the
// level matchers of GOBMOUTH and COMBWALLOP then start a new fast phase.
TEST (FiltersInEngine, LegatoNoteChangeRestartsTheLevelMatchers)
{
    auto processor = makeProcessor();
    setParameter (*processor, "mode", 2.0f);
    setSlotModule (*processor, kFirstFilterSlot, modules::kGobmouth);
    setSlotModule (*processor, kFirstFilterSlot + 1, modules::kCombwallop);
    render (*processor, { { 0, noteOn (48) } }, 48000, 256);

    auto& voice = processor->engine.voices[0];
    EXPECT_EQ (voice.gobmouth[0].levelMatch.holdBlocks, 0);
    EXPECT_EQ (voice.combwallop[1].levelMatch.holdBlocks, 0);

    render (*processor, { { 0, noteOn (52) } }, 256, 256);
    const int fastBlocks = (int) std::ceil (0.08 * kRate / 32);
    EXPECT_EQ (voice.note, 52);
    EXPECT_EQ (voice.gobmouth[0].levelMatch.holdBlocks, fastBlocks - 256 / 32);
    EXPECT_EQ (voice.combwallop[1].levelMatch.holdBlocks, fastBlocks - 256 / 32);
}

// A note starting from silence and a reset of the slot both forget the voice's comb
// lines and reset the comb's state, so no old echo returns: what follows is, to the bit,
// what follows with the lines truly zeroed.
TEST (FiltersInEngine, VoiceStartAndSlotResetForgetTheCombLines)
{
    // Two processors with the same history; in the second the lines are zeroed for real
    // at each restart.
    std::unique_ptr<MoonforgeProcessor> processors[2] { makeProcessor(), makeProcessor() };
    std::vector<float> outputs[2];

    for (int p = 0; p < 2; ++p)
    {
        auto& processor = *processors[p];
        setSlotModule (processor, kFirstFilterSlot, modules::kCombwallop);
        setParameter (processor, "amp_r", 0.0f);
        render (processor, { { 0, noteOn (48) }, { 6000, noteOff (48) } }, 24000, 256);

        auto& engine = processor.engine;
        auto& voice = engine.voices[0];
        const auto zeroLines = [&] { if (p == 1) std::fill (engine.combPool.begin(), engine.combPool.end(), 0.0f); };
        const auto play = [&]
        {
            std::vector<float> left (2048), right (2048);
            renderEngine (processor, 2048, left.data(), right.data());
            outputs[p].insert (outputs[p].end(), left.begin(), left.end());
            outputs[p].insert (outputs[p].end(), right.begin(), right.end());
        };

        ASSERT_FALSE (voice.active);
        ASSERT_TRUE (std::any_of (engine.combPool.begin(), engine.combPool.end(), [] (float v) { return v != 0.0f; }))
            << "the silent voice's lines still hold its last note";

        zeroLines();
        engine.noteOn (50, 0.8f);
        EXPECT_EQ (voice.combwallop[0].written, 0);
        EXPECT_EQ (voice.combwallop[0].prevDelay, -1.0);
        play();

        zeroLines();
        engine.resetSlot (kFirstFilterSlot);
        EXPECT_EQ (voice.combwallop[0].written, 0);
        EXPECT_EQ (voice.combwallop[0].writeIndex, 0);
        play();
    }

    ASSERT_EQ (outputs[0].size(), outputs[1].size());
    EXPECT_EQ (std::memcmp (outputs[0].data(), outputs[1].data(), outputs[0].size() * sizeof (float)), 0);
    EXPECT_GT (*std::max_element (outputs[0].begin(), outputs[0].end()), 0.0f);
}

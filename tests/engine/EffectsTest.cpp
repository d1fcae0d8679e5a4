// What the three effects share: line sizes, an exactly dry Mix 0, exact silence after
// their tails, run splitting, and resets that forget the lines without zeroing them.

#include "EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace effects_test;

namespace
{
    // Per effect: knob settings that exercise it with a short tail, and its Mix knob.
    template <typename Effect> struct Setting;

    template <> struct Setting<PaddlewakeChorus>
    {
        static constexpr int mixKnob = 4;
        static std::array<float, 8> knobs() { return { 0.7f, 0.8f, 0.6f, 0.5f, 0.5f }; }
    };

    template <> struct Setting<DrippleDelay>
    {
        static constexpr int mixKnob = 5;
        // 30 ms, feedback 57 %, tone 60 %, wobble 50 %, mix 50 %.
        static std::array<float, 8> knobs() { return { exponentialKnob (30.0, 20.0, 2000.0), 0.0f, 0.6f, 0.6f, 0.5f, 0.5f }; }
    };

    template <> struct Setting<CavepuddingReverb>
    {
        static constexpr int mixKnob = 3;
        // Size 30 %, 250 ms decay, damping 40 %, mix 50 %.
        static std::array<float, 8> knobs() { return { 0.3f, exponentialKnob (250.0, 200.0, 20000.0), 0.4f, 0.5f }; }
    };

    // The instance skips silent runs without touching its lines.
    bool isSkippingSilence (const PaddlewakeChorus& fx) { return fx.silentCount >= fx.lineLength; }
    bool isSkippingSilence (const DrippleDelay& fx) { return fx.clean; }
    bool isSkippingSilence (const CavepuddingReverb& fx) { return fx.clean; }

    template <typename Effect>
    class EffectFamily : public ::testing::Test {};

    using EffectTypes = ::testing::Types<PaddlewakeChorus, DrippleDelay, CavepuddingReverb>;
    TYPED_TEST_SUITE (EffectFamily, EffectTypes);
}

TEST (Effects, LineSizesFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int chorus, delay, reverb;
        std::array<int, 4> diffusers;
    };

    const Case cases[] {
        { 44100.0, 1768, 88414, 4152, { 210, 158, 234, 138 } },
        { 48000.0, 1924, 96232, 4519, { 229, 172, 255, 150 } },
        { 96000.0, 3844, 192460, 9033, { 458, 345, 510, 300 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PaddlewakeChorus chorus;
        DrippleDelay delay;
        CavepuddingReverb reverb;
        chorus.prepare (c.rate);
        delay.prepare (c.rate);
        reverb.prepare (c.rate);

        EXPECT_EQ (chorus.lineLength, c.chorus);
        EXPECT_EQ ((int) chorus.leftLine.size(), c.chorus);
        EXPECT_EQ ((int) chorus.rightLine.size(), c.chorus);
        EXPECT_EQ (delay.lineLength, c.delay);
        EXPECT_EQ ((int) delay.leftLine.size(), c.delay);
        EXPECT_EQ ((int) delay.rightLine.size(), c.delay);
        EXPECT_EQ (reverb.lineCapacity, c.reverb);

        for (const auto& line : reverb.lines)
            EXPECT_EQ ((int) line.size(), c.reverb);

        for (int d = 0; d < 4; ++d)
        {
            EXPECT_EQ (reverb.diffuserLengths[d], c.diffusers[(size_t) d]);
            EXPECT_EQ ((int) reverb.diffusers[d].size(), c.diffusers[(size_t) d]);
        }
    }
}

TEST (Effects, UnpreparedInstancesLeaveTheSignalAlone)
{
    const auto input = noise (64);
    auto s = input;
    const float knobs[8] { 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f };

    PaddlewakeChorus chorus;
    DrippleDelay delay;
    CavepuddingReverb reverb;
    chorus.update (knobs, 48000.0, kBlock);
    delay.update (DrippleDelay::makeParams (knobs, 120.0), kBlock);
    reverb.update (reverb.makeParams (knobs), kBlock);
    chorus.process (s.left.data(), s.right.data(), 0, kBlock, 1.0f, 1.0f);
    delay.process (s.left.data(), s.right.data(), 0, kBlock, 1.0f, 1.0f);
    reverb.process (s.left.data(), s.right.data(), 0, kBlock, 1.0f, 1.0f);

    EXPECT_EQ (s.left, input.left);
    EXPECT_EQ (s.right, input.right);
}

// Mix 0, or a slot faded to gain 0, passes the input bit for bit, with the lines busy.
TYPED_TEST (EffectFamily, MixZeroOrSlotGainZeroIsExactlyDry)
{
    struct Case
    {
        float mix, gain;
    };

    for (const Case c : { Case { 0.0f, 1.0f }, Case { 0.0f, 0.4f }, Case { 0.7f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "mix " << c.mix << " gain " << c.gain);
        Driver<TypeParam> driver;
        driver.knobs = Setting<TypeParam>::knobs();
        driver.knobs[Setting<TypeParam>::mixKnob] = c.mix;
        driver.gain = c.gain;

        const auto input = noise (48000, 0.9f);
        auto s = input;
        driver.render (s);

        EXPECT_EQ (s.left, input.left);
        EXPECT_EQ (s.right, input.right);
    }
}

// After a burst, once the tail has died away, digital silence in gives digital silence
// out, and the effect has gone back to skipping silent runs.
TYPED_TEST (EffectFamily, SilenceAfterTheTailIsExactSilence)
{
    Driver<TypeParam> driver;
    driver.knobs = Setting<TypeParam>::knobs();
    driver.knobs[Setting<TypeParam>::mixKnob] = 1.0f;

    const size_t burst = 4800, total = 4 * 48000;
    auto s = noise (burst);
    s.left.resize (total, 0.0f);
    s.right.resize (total, 0.0f);
    driver.render (s);

    EXPECT_GT (peak (s.left, burst, burst + 4800), 0.0f) << "the effect has a tail";
    EXPECT_TRUE (isSkippingSilence (driver.fx));

    Stereo after (48000);
    driver.render (after);
    EXPECT_EQ (peak (after.left), 0.0f);
    EXPECT_EQ (peak (after.right), 0.0f);
    EXPECT_TRUE (isSkippingSilence (driver.fx));
}

// Splitting control blocks into runs (as MIDI events and sequencer steps do) changes
// nothing: every sample sees the same ramps whatever run it falls in. That holds on fresh
// lines and on lines a reset only cleared lazily, where the runs' reads must still find
// every sample written since, whichever way each run read them, when a knob then sends
// the reads deeper.
TYPED_TEST (EffectFamily, RunsInsideABlockMatchWholeBlocks)
{
    for (const bool lazilyCleared : { false, true })
    {
        SCOPED_TRACE (lazilyCleared ? "after a reset" : "fresh lines");
        const auto input = noise (9600);
        auto whole = input, split = input, single = input;

        for (auto* s : { &whole, &split, &single })
        {
            Driver<TypeParam> driver;
            driver.knobs = Setting<TypeParam>::knobs();
            driver.run = s == &whole ? kBlock : s == &split ? 7 : 1;

            if (lazilyCleared)
                driver.fx.reset();

            driver.render (*s, 0, 4800);
            driver.knobs[0] = 0.9f; // a knob moves halfway through
            driver.knobs[Setting<TypeParam>::mixKnob] = 0.8f;
            driver.render (*s, 4800);
        }

        EXPECT_EQ (split.left, whole.left);
        EXPECT_EQ (split.right, whole.right);
        EXPECT_EQ (single.left, whole.left);
        EXPECT_EQ (single.right, whole.right);
    }
}

// A reset after heavy use sounds exactly like a freshly prepared instance, even though
// the long lines are forgotten rather than zeroed; stale values, NaNs included, are
// never heard.
TYPED_TEST (EffectFamily, ResetSoundsLikeAFreshInstance)
{
    Driver<TypeParam> used, fresh;
    used.knobs = fresh.knobs = Setting<TypeParam>::knobs();
    used.knobs[Setting<TypeParam>::mixKnob] = fresh.knobs[Setting<TypeParam>::mixKnob] = 1.0f;

    auto loud = noise (3 * 48000, 1.0f, 99u);
    used.render (loud);

    // Poison whatever the reset may leave in memory.
    if constexpr (std::is_same_v<TypeParam, DrippleDelay>)
    {
        std::fill (used.fx.leftLine.begin(), used.fx.leftLine.end(), std::numeric_limits<float>::quiet_NaN());
        std::fill (used.fx.rightLine.begin(), used.fx.rightLine.end(), 1.0e30f);
    }
    else if constexpr (std::is_same_v<TypeParam, CavepuddingReverb>)
    {
        for (auto& line : used.fx.lines)
            std::fill (line.begin(), line.end(), std::numeric_limits<float>::quiet_NaN());
    }

    used.fx.reset();

    // Longer than the longest line, so the output covers the lines filling up again.
    const auto input = noise (3 * 48000, 0.5f, 7u);
    auto a = input, b = input;
    used.render (a);
    fresh.render (b);

    EXPECT_TRUE (allFinite (a));
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

// A NaN knob (a host writing garbage) may spoil the sound, which the engine catches and
// answers with a reset, but it must never send a read outside the lines; after the
// reset the effect plays normally again.
TYPED_TEST (EffectFamily, NaNKnobsNeverReadOutsideTheLines)
{
    Driver<TypeParam> driver;
    driver.knobs.fill (std::numeric_limits<float>::quiet_NaN());
    auto spoiled = noise (9600);
    driver.render (spoiled);

    driver.fx.reset();
    driver.knobs = Setting<TypeParam>::knobs();
    auto s = noise (9600);
    driver.render (s);
    EXPECT_TRUE (allFinite (s));
}

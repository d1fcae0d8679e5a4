// The voice mix against its plain sample-by-sample form: envelope step, block gain
// ramp and steal fade per sample, exactly as the voice's level is defined. The mix
// steps the envelope a stage at a time and scales in a separate loop; the results
// must be identical to the last bit.

#include "engine/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    // Aiming above full level makes the curve cross 1.0 after a finite number of samples; aimed at
    // 1.0 it would only creep towards it.
    constexpr double kAttackTarget = 1.3;
    // Multiplying by a coefficient below one never gets to zero by itself, so a level under this
    // floor counts as silence and ends the envelope.
    constexpr double kEnvelopeFloor = 1e-5;
    constexpr double kStealFadeSeconds = 0.003;

    // Mixes count samples and leaves envelope and fade where the next run picks them up. mixL and
    // mixR already point at the run's first sample, while the voice's own buffers are indexed from
    // the start of its rendered block.
    void plainMix (const SynthEngine& engine, EngineVoice& voice, float* mixL, float* mixR, int offset, int count)
    {
        const int b = offset - voice.renderStart;
        const double stealStep = 1.0 / (engine.sampleRate * kStealFadeSeconds);
        // Divided by the whole rendered block, not by count, so the ramp carries on unbroken from
        // one run to the next.
        const double gainSpan = (voice.gainEnd - voice.gainStart) / voice.renderCount;

        for (int i = 0; i < count; ++i)
        {
            auto& value = voice.ampValue;

            if (voice.ampStage == 1)
            {
                value += (kAttackTarget - value) * voice.attackCoef;

                // From 0.995 with a coefficient of 0.01 the level goes to 0.99805 and then past
                // 1.0, so the second sample is clamped and the third is the first to decay.
                if (value >= 1.0)
                {
                    value = 1.0;
                    voice.ampStage = 2;
                }
            }
            else if (voice.ampStage == 2)
            {
                value = voice.sustainLevel + (value - voice.sustainLevel) * voice.decayCoef;

                // Only a sustain below the floor lets the decay end the voice; with a higher one
                // stage 2 lasts until something else changes the stage. From 2.0e-5 with 0.97 the
                // end comes on the 23rd sample.
                if (voice.sustainLevel < kEnvelopeFloor && value < kEnvelopeFloor)
                {
                    value = 0.0;
                    voice.ampStage = 0;
                }
            }
            else if (voice.ampStage == 3)
            {
                value *= voice.releaseCoef;

                if (value < kEnvelopeFloor)
                {
                    value = 0.0;
                    voice.ampStage = 0;
                }
            }

            // The + 1 puts the first sample one step into the ramp and the last one on gainEnd:
            // from 0.25 to 0.75 over 32 samples, the first gain is 0.265625.
            const double gain = voice.gainStart + gainSpan * (b + i + 1);
            double steal = 1.0;

            if (voice.stealPending)
            {
                voice.stealFade = std::max (voice.stealFade - stealStep, 0.0);
                steal = voice.stealFade;
            }

            // Kept in double, and in this order, until the cast: another grouping or an earlier
            // rounding could change the last bit, which the test compares.
            const double scale = gain * value * steal;
            mixL[i] += (float) (voice.bufferLeft[b + i] * scale);
            mixR[i] += (float) (voice.bufferRight[b + i] * scale);
        }

        if (voice.ampStage == 0)
        {
            // Looked at once per run, after its last sample. A stolen voice that has gone silent
            // stays active for its pending note, and its fade is cut to zero as there is nothing
            // left to fade.
            if (voice.stealPending)
                voice.stealFade = 0.0;
            else
                voice.active = false;
        }
    }

    struct VoiceCase
    {
        const char* what;
        int stage;
        double value;
        double sustain;
        bool stealPending;
    };

    // Unlike ==, this tells 0.0f from -0.0f.
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

TEST (VoiceMix, EqualsThePlainSampleBySampleForm)
{
    // Each case is mixed in uneven runs across the 32-sample block, through every
    // stage and every hand-over between stages, with and without a steal.
    const VoiceCase cases[] = {
        { "attack", 1, 0.0, 0.6, false },
        { "attack reaching full level", 1, 0.995, 0.6, false },
        { "decay toward a held sustain", 2, 1.0, 0.6, false },
        { "decay with no sustain, ending", 2, 2.0e-5, 0.0, false },
        { "release", 3, 0.5, 0.6, false },
        { "release falling silent", 3, 1.2e-5, 0.6, false },
        { "off", 0, 0.0, 0.6, false },
        { "attack while stolen", 1, 0.2, 0.6, true },
        { "release ending while stolen", 3, 1.1e-5, 0.6, true },
    };

    auto engine = std::make_unique<SynthEngine>();
    // Has to add up to the 32 samples of the block, as the offsets into the buffers are built from
    // it: 0, 5, 18 and 19.
    const int runs[] = { 5, 13, 1, 13 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto mixed = std::make_unique<EngineVoice>();
        auto& voice = *mixed;
        voice.active = true;
        voice.ampStage = c.stage;
        voice.ampValue = c.value;
        voice.sustainLevel = c.sustain;
        voice.attackCoef = 0.01;
        voice.decayCoef = 0.97;
        voice.releaseCoef = 0.9;
        voice.stealPending = c.stealPending;
        voice.stealFade = 0.05;
        voice.renderStart = 0;
        voice.renderCount = SynthEngine::kControlBlock;
        voice.gainStart = 0.25;
        voice.gainEnd = 0.75;

        for (int i = 0; i < SynthEngine::kControlBlock; ++i)
        {
            voice.bufferLeft[i] = 0.9f * std::sin (0.37f * (float) i);
            voice.bufferRight[i] = -0.8f * std::cos (0.23f * (float) i);
        }

        // Copied once the voice is fully set up and before either mix, since both mixes change the
        // voice they work on.
        auto plain = std::make_unique<EngineVoice> (voice);
        float mixL[SynthEngine::kControlBlock] {}, mixR[SynthEngine::kControlBlock] {};
        float plainL[SynthEngine::kControlBlock] {}, plainR[SynthEngine::kControlBlock] {};
        // The left side starts from a level other than zero, so a mix that overwrote instead of
        // adding would show.
        std::fill (std::begin (mixL), std::end (mixL), 0.125f);
        std::copy (std::begin (mixL), std::end (mixL), std::begin (plainL));

        int offset = 0;

        for (const int run : runs)
        {
            engine->mixVoice (voice, mixL + offset, mixR + offset, offset, run);
            plainMix (*engine, *plain, plainL + offset, plainR + offset, offset, run);
            offset += run;
        }

        for (int i = 0; i < SynthEngine::kControlBlock; ++i)
        {
            EXPECT_TRUE (sameBits (mixL[i], plainL[i])) << "left sample " << i << ": " << mixL[i] << " vs " << plainL[i];
            EXPECT_TRUE (sameBits (mixR[i], plainR[i])) << "right sample " << i << ": " << mixR[i] << " vs " << plainR[i];
        }

        // The state left behind must match exactly as well, because the next block goes on from
        // it.
        EXPECT_EQ (voice.ampValue, plain->ampValue);
        EXPECT_EQ (voice.ampStage, plain->ampStage);
        EXPECT_EQ (voice.stealFade, plain->stealFade);
        EXPECT_EQ (voice.active, plain->active);
    }
}

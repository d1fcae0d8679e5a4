#include "SourceTestSupport.h"

#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"
#include "engine/Sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdint>
#include <complex>
#include <vector>

namespace
{
    using namespace sourcetest;

    using modules::kTwangery;

    Knobs twangeryKnobs (int exciteMode, float dampingValue, float brightnessValue, float bodyValue, double decayMs)
    {
        Knobs k (kTwangery);
        k.set (twangery::excite, exciteMode).setNormalised (twangery::damping, dampingValue).setNormalised (twangery::brightness, brightnessValue)
         .setNormalised (twangery::body, bodyValue).set (twangery::decay, decayMs).setNormalised (twangery::level, 1.0f);
        return k;
    }

    // A string with its own line, as one voice's slot holds it.
    struct StringUnderTest
    {
        double rate;
        std::vector<float> line;
        TwangeryString string;

        explicit StringUnderTest (double sampleRate)
            : rate (sampleRate), line ((size_t) std::ceil (sampleRate / 20.0) + 8, 0.0f)
        {
            string.resetForSilence();
            string.seed (0x1234567u);
        }

        Stereo play (const Knobs& knobs, double pitch, int samples, bool gate = true)
        {
            return renderBlocks (samples, [&] (float* l, float* r, int n)
                                 {
                                     EXPECT_FALSE (string.render (knobs.values, pitch, rate, line.data(), (int) line.size(),
                                                                  gate, l, r, n, 1.0f, 1.0f));
                                 });
        }
    };

    double rmsDb (const std::vector<float>& x, double fromSeconds, double lengthSeconds, double rate)
    {
        const auto from = (size_t) (fromSeconds * rate);
        return 10.0 * std::log10 (meanSquare (x, from, from + (size_t) (lengthSeconds * rate)));
    }
}

TEST (Twangery, WithoutALineItRendersNothing)
{
    TwangeryString string;
    string.seed (5);
    float left[32] {}, right[32] {};
    const Knobs knobs = twangeryKnobs (0, 0.3f, 0.6f, 0.3f, 1000.0);
    EXPECT_FALSE (string.render (knobs.values, 60.0, 48000.0, nullptr, 0, true, left, right, 32, 1.0f, 1.0f));

    for (float v : left)
        EXPECT_EQ (v, 0.0f);

    EXPECT_EQ (string.levelEstimate, 0.0);
    EXPECT_TRUE (string.pluckPending); // the pluck still waits for a line
}

TEST (Twangery, APluckRingsDownSixtyDecibelsInTheDecayTime)
{
    // Body 0, Damping 0, a dark pluck: the RMS 1 s after the first window is 60 dB
    // below it, within 3 dB.
    for (double rate : { 48000.0, 96000.0 })
    {
        StringUnderTest s (rate);
        const auto out = s.play (twangeryKnobs (0, 0.0f, 0.2f, 0.0f, 1000.0), 57.0, (int) (1.3 * rate));
        ASSERT_TRUE (allFinite (out.left));
        const double drop = rmsDb (out.left, 0.1, 0.1, rate) - rmsDb (out.left, 1.1, 0.1, rate);
        EXPECT_NEAR (drop, 60.0, 3.0) << rate;
        EXPECT_LE (s.string.loopGain, 0.99999);
    }
}

TEST (Twangery, ThePluckKeepsItsHarmonicPhasesAndTakesTheExpectedMagnitudes)
{
    // A 200 Hz string at 48 kHz has a whole-sample period of 240: the burst's
    // first six harmonics, with the correction, have exactly the expected power.
    StringUnderTest s (48000.0);
    const Knobs knobs = twangeryKnobs (0, 0.3f, 0.5f, 0.0f, 1000.0);
    float left[32] {}, right[32] {};

    // Run the coefficient design through a first block of silence from Bow with
    // the gate off, then ask for a pluck.
    Knobs silent = knobs;
    silent.set (twangery::excite, 1);
    s.string.render (silent.values, pitchOf (200.0), 48000.0, s.line.data(), (int) s.line.size(), false, left, right, 32, 1.0f, 1.0f);
    ASSERT_NEAR (s.string.period, 240.0, 1e-9);

    auto& st = s.string;
    st.burstLeft = 240;
    const uint32_t state0 = st.noiseState;
    const double lowpass0 = st.noiseLowpass;
    st.preparePluckBurst (st.exciteCoef, st.noiseGain);
    ASSERT_EQ (st.harmonicCount, 6);

    // The burst as the render plays it.
    uint32_t state = state0;
    double lowpass = lowpass0;
    double burst[240], plain[240];

    for (int n = 0; n < 240; ++n)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = (double) (float) ((double) state * (1.0 / 2147483648.0) - 1.0);
        lowpass += st.exciteCoef * (st.noiseGain * white - lowpass);
        plain[n] = 0.2 * lowpass;
        burst[n] = plain[n];

        for (int k = 0; k < 6; ++k)
            burst[n] += std::real (std::complex<double> (st.burstCorrRe[k], st.burstCorrIm[k]) * std::polar (1.0, 2.0 * kPi * (k + 1) * n / 240.0));
    }

    const double pole = 1.0 - st.exciteCoef;

    for (int k = 1; k <= 6; ++k)
    {
        std::complex<double> x, x0;

        for (int n = 0; n < 240; ++n)
        {
            x += burst[n] * std::polar (1.0, -2.0 * kPi * k * n / 240.0);
            x0 += plain[n] * std::polar (1.0, -2.0 * kPi * k * n / 240.0);
        }

        const double w = 2.0 * kPi * k / 240.0;
        const double expected = std::sqrt (st.exciteCoef * st.exciteCoef / (1.0 - 2.0 * pole * std::cos (w) + pole * pole)
                                           * 240.0 * 0.04 * st.noiseGain * st.noiseGain / 3.0);
        EXPECT_NEAR (std::abs (x), expected, 1e-6 * expected) << k;
        EXPECT_NEAR (std::arg (x * std::conj (x0)), 0.0, 1e-6) << k;
    }

    // Harmonic 7 is left as the noise made it.
    std::complex<double> x7, p7;

    for (int n = 0; n < 240; ++n)
    {
        x7 += burst[n] * std::polar (1.0, -2.0 * kPi * 7 * n / 240.0);
        p7 += plain[n] * std::polar (1.0, -2.0 * kPi * 7 * n / 240.0);
    }

    EXPECT_LT (std::abs (x7 - p7), 1e-6 * std::abs (p7));
}

TEST (Twangery, PitchIsHeldBetweenTwentyHertzAndAQuarterOfTheRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        StringUnderTest low (rate), high (rate);
        low.play (twangeryKnobs (0, 0.3f, 0.6f, 0.3f, 1000.0), 0.0, 32);
        high.play (twangeryKnobs (0, 0.3f, 0.6f, 0.3f, 1000.0), 155.0, 32); // above 48 kHz
        EXPECT_NEAR (low.string.period, rate / 20.0, 1e-9) << rate;
        EXPECT_NEAR (high.string.period, 4.0, 1e-9) << rate;
        EXPECT_LE (low.string.period, (double) low.line.size() - 4.0);
    }
}

TEST (Twangery, SmallBendsKeepTheIntegerDelay)
{
    StringUnderTest s (48000.0);
    const Knobs knobs = twangeryKnobs (0, 0.3f, 0.6f, 0.0f, 2000.0);
    s.play (knobs, 60.0, 64);
    const int delay = s.string.delayInt;

    for (double bend = 0.0; bend <= 0.05; bend += 0.005)
    {
        s.play (knobs, 60.0 + bend, 32);
        EXPECT_EQ (s.string.delayInt, delay) << bend;
    }

    s.play (knobs, 62.0, 32); // a whole tone is too far
    EXPECT_NE (s.string.delayInt, delay);
}

TEST (Twangery, BowSustainsWhileHeldAndRingsOutAfterRelease)
{
    for (int mode : { 1, 2 })
    {
        StringUnderTest s (48000.0);
        const Knobs knobs = twangeryKnobs (mode, 0.3f, 0.6f, 0.3f, 5000.0);
        const auto held = s.play (knobs, 50.0, 96000, true);
        const double early = rmsDb (held.left, 0.5, 0.2, 48000.0), late = rmsDb (held.left, 1.7, 0.2, 48000.0);
        EXPECT_NEAR (early, late, 1.5) << mode;  // sustained
        EXPECT_GT (late, -40.0) << mode;
        EXPECT_EQ (s.string.burstLeft, 0);

        const auto released = s.play (knobs, 50.0, 48000, false);
        EXPECT_LT (s.string.exciteEnv, 1e-6);
        EXPECT_LT (rmsDb (released.left, 0.8, 0.1, 48000.0), late - 6.0) << mode;
        EXPECT_TRUE (allFinite (released.left));
    }
}

TEST (Twangery, ARetriggerPlucksIntoTheRingingLine)
{
    StringUnderTest s (48000.0);
    const Knobs knobs = twangeryKnobs (0, 0.3f, 0.6f, 0.0f, 4000.0);
    s.play (knobs, 60.0, 4800);
    const float before = s.line[100];
    s.string.seed (0xabcdefu);
    EXPECT_TRUE (s.string.pluckPending);
    float l[32] {}, r[32] {};
    s.string.render (knobs.values, 60.0, 48000.0, s.line.data(), (int) s.line.size(), true, l, r, 32, 1.0f, 1.0f);
    EXPECT_FALSE (s.string.pluckPending);
    EXPECT_GT (s.string.burstLeft, 0);
    EXPECT_NE (before, 0.0f); // the line was ringing, and was not cleared

    // A reset from silence forgets it: the next note plays, to the bit, as on a string
    // whose line is zero, though the old samples are still in the line (NaN among them).
    s.line[7] = std::numeric_limits<float>::quiet_NaN();
    s.string.resetForSilence();
    EXPECT_EQ (s.string.cachedPitch, -1e9);
    EXPECT_EQ (s.string.written, 0);
    StringUnderTest fresh (48000.0);

    for (auto* string : { &s.string, &fresh.string })
        string->seed (0x2468aceu);

    // Long enough for the new note to read the line all round.
    const auto again = s.play (knobs, 40.0, 9600), clean = fresh.play (knobs, 40.0, 9600);
    EXPECT_EQ (again.left, clean.left);
}

TEST (Twangery, BodyAtFullIsOnlyTheResonances)
{
    // With Body 100 the plain string is gone: a 5 kHz string shows little of its
    // fundamental: the highest resonance, at 1250 Hz, is far below it.
    StringUnderTest plain (48000.0), boxed (48000.0);
    const auto a = plain.play (twangeryKnobs (0, 0.3f, 0.8f, 0.0f, 2000.0), pitchOf (5000.0), 8192);
    const auto b = boxed.play (twangeryKnobs (0, 0.3f, 0.8f, 1.0f, 2000.0), pitchOf (5000.0), 8192);
    const auto pa = powerSpectrum (a.left, 0, 8192), pb = powerSpectrum (b.left, 0, 8192);
    auto band = [] (const std::vector<double>& p, double hz)
    {
        const auto bin = (size_t) std::lround (hz / 48000.0 * 8192);
        double sum = 0.0;
        for (size_t k = bin - 3; k <= bin + 3; ++k)
            sum += p[k];
        return sum;
    };
    EXPECT_LT (band (pb, 5000.0) / band (pa, 5000.0), 0.1);
    EXPECT_TRUE (allFinite (b.left));
}

TEST (Twangery, RenderedBitsArePinned)
{
    // Pluck, Bow and Blow; the Body off, at rest and moving; a string at the 20 Hz
    // floor and one in the middle of the keyboard; a second pluck into the ringing
    // line; blocks of uneven length. The bits are those of the plain sample-by-sample
    // form; the value pinned is a hash of the output and of the line.
    struct Case { int mode; float bodyFrom, bodyTo; double pitch; uint64_t expected; };
    const Case cases[] {
        { 0, 0.0f, 0.0f, 60.0, 0x99c94b1ff2fa0a96ull },
        { 0, 0.4f, 0.4f, 10.0, 0x5f4636cdc946d1c8ull },
        { 0, 0.0f, 1.0f, 45.0, 0xaf9f9e61922d080aull },
        { 1, 0.7f, 0.7f, 52.0, 0x7c87f492cc728c08ull },
        { 2, 1.0f, 0.2f, 67.0, 0x312e81ba3c521328ull },
    };
    const int lengths[] { 32, 7, 32, 1, 19, 32, 32, 25 };

    for (const auto& c : cases)
    {
        StringUnderTest s (48000.0);
        Knobs knobs = twangeryKnobs (c.mode, 0.4f, 0.6f, c.bodyFrom, 900.0);
        uint64_t h = 0xcbf29ce484222325ull;

        for (int round = 0; round < 40; ++round)
        {
            if (round == 20)
                s.string.seed (0x89abcdefu);

            for (int b = 0; b < 8; ++b)
            {
                const float t = std::min (1.0f, (float) (round * 8 + b) / 120.0f);
                knobs.setNormalised (twangery::body, c.bodyFrom + (c.bodyTo - c.bodyFrom) * t);
                const int n = lengths[b];
                float left[32] {}, right[32] {};
                s.string.render (knobs.values, c.pitch, s.rate, s.line.data(), (int) s.line.size(), round < 30,
                                 left, right, n, 0.5f, 0.9f);
                h = hashBits (h, left, 32);
                h = hashBits (h, right, 32);
            }
        }

        h = hashBits (h, s.line.data(), s.line.size());

        EXPECT_EQ (h, c.expected) << "mode " << c.mode << " body " << c.bodyFrom << " to " << c.bodyTo;
    }
}

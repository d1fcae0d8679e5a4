#include "engine/DspTables.h"
#include "engine/Filters.h"
#include "engine/Loudness.h"
#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"

#include "ShaperFilterSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <type_traits>

using namespace testsignals;

namespace
{
    constexpr double kRate = 48000.0;
    constexpr double kMaxCoefficient = 6.313751514675041; // tan(0.45 pi)

    float filterKnob (int module, int knob, double real) { return knobAt (ModuleFamily::filter, module, knob, real); }

    // Each module's knobs in catalogue order: real values where the knob has a unit,
    // normalised ones for the plain percentages.
    std::array<float, 8> slurridgeKnobs (double cutoffHz, double resonance, int mode, double key, double driveDb)
    {
        const auto m = modules::kSlurridge;
        return { filterKnob (m, slurridge::cutoff, cutoffHz), (float) resonance, filterKnob (m, slurridge::mode, mode),
                 (float) key, filterKnob (m, slurridge::drive, driveDb) };
    }

    std::array<float, 8> sogbottomKnobs (double cutoffHz, double resonance, double driveDb, double key, int slope)
    {
        const auto m = modules::kSogbottom;
        return { filterKnob (m, sogbottom::cutoff, cutoffHz), (float) resonance, filterKnob (m, sogbottom::drive, driveDb),
                 (float) key, filterKnob (m, sogbottom::slope, slope) };
    }

    std::array<float, 8> gobmouthKnobs (double vowel, double sizePercent, double resonance, double mix)
    {
        const auto m = modules::kGobmouth;
        return { filterKnob (m, gobmouth::vowel, vowel), filterKnob (m, gobmouth::size, sizePercent), (float) resonance,
                 (float) mix };
    }

    std::array<float, 8> combKnobs (double tune, double feedbackPercent, double damping, double key, double mix)
    {
        const auto m = modules::kCombwallop;
        return { filterKnob (m, combwallop::tune, tune), filterKnob (m, combwallop::feedback, feedbackPercent),
                 (float) damping, (float) key, (float) mix };
    }

    // A voice's two comb lines at the pool's length for a rate.
    struct CombLines
    {
        explicit CombLines (double rate) : length ((int) std::ceil (rate / 20.0) + 8), data ((size_t) (2 * length), 0.0f) {}
        float* left() { return data.data(); }
        float* right() { return data.data() + length; }
        int length;
        std::vector<float> data;
    };

    // Steady-state gain of a sine through a filter over the last 100 periods of a
    // two-second render (the frequency is chosen to give whole periods).
    template <typename Process>
    double sineGain (double frequency, double amplitude, double rate, Process&& process)
    {
        const int samples = (int) (2.0 * rate);
        const auto output = renderInBlocks (sine (frequency, amplitude, rate, samples), process);
        const size_t from = (size_t) (samples - (int) std::round (100.0 * rate / frequency));
        return toneAmplitude (output, frequency, rate, from) / amplitude;
    }

    // The frequency within [low, high] at which |H| of an impulse response peaks.
    double peakFrequency (const std::vector<float>& response, double low, double high, double step, double rate)
    {
        double best = low, bestMagnitude = -1.0;
        for (double f = low; f <= high; f += step)
        {
            const double m = toneAmplitude (response, f, rate, 0, false);
            if (m > bestMagnitude)
            {
                bestMagnitude = m;
                best = f;
            }
        }
        return best;
    }
}

//==============================================================================
// SLURRIDGE

TEST (Slurridge, CutoffCoefficientIsPrewarpedAndCapped)
{
    struct Case
    {
        double fc, rate, g;
    };
    const Case cases[] = {
        { 21600.0, 96000.0, 2.793112 },                            // above 10 kHz: the 48 kHz voicing
        { 10000.0, 96000.0, 0.339454 },                            // the exact prewarp up to 10 kHz
        { 21600.0, 48000.0, kMaxCoefficient },                     // 0.45 x 48000
        { 21600.0, 44100.0, kMaxCoefficient },                     // held at the ceiling
        { 1000.0, 44100.0, std::tan (kPi * 1000.0 / 44100.0) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (SlurridgeFilter::cutoffCoefficient (c.fc, c.rate), c.g, 1e-6) << c.fc << " Hz at " << c.rate;
}

// At low rates the reference frequency of the prewarp would pass 0.45 x rate (and its
// tangent pi / 2 at 20 kHz): it is held below, so g stays finite, positive and rising.
TEST (Slurridge, CoefficientStaysStableAtLowSampleRates)
{
    for (double rate : { 8000.0, 11025.0, 16000.0, 20000.0, 22050.0, 32000.0, 192000.0 })
    {
        double previous = 0.0;
        for (double fc = 16.0; fc <= 21600.0; fc *= 1.01)
        {
            const double g = SlurridgeFilter::cutoffCoefficient (fc, rate);
            ASSERT_TRUE (std::isfinite (g)) << fc << " Hz at " << rate;
            ASSERT_GT (g, 0.0) << fc << " Hz at " << rate;
            ASSERT_LE (g, kMaxCoefficient) << fc << " Hz at " << rate;
            ASSERT_GE (g, previous) << fc << " Hz at " << rate;
            previous = g;
        }
    }

    // Rendered: the resonant high-cutoff filter with a loud input stays bounded.
    for (double rate : { 8000.0, 16000.0, 22050.0 })
        for (int mode : { 0, 2 })
        {
            SlurridgeFilter filter;
            const auto knobs = slurridgeKnobs (20000.0, 1.0, mode, 1.0, 0.0);
            const auto output = renderInBlocks (noise (2.0, (int) rate), [&] (float* l, float* r, int n)
                { filter.process (knobs.data(), 96.0, rate, l, r, n, 1.0f, 1.0f, false, 1, 1.0); });
            EXPECT_LT (peak (output), 200.0) << "mode " << mode << " at " << rate;
        }
}

// Steady-state gain of a 1 kHz sine with the cutoff at 1 kHz, no key tracking, per mode;
// at 48 kHz the coefficient is the exact prewarp, so the analogue values hold (tolerance
// 0.02 dB; the notch must be below -60 dB).
TEST (Slurridge, ResponsesAtTheCutoff)
{
    struct Case
    {
        int mode;
        double resonance, expectedDb;
    };
    const Case cases[] = {
        { 0, 0.0, db (0.5) },  // low-pass, k = 2: 1/k
        { 1, 0.0, 0.0 },       // band-pass scaled by k: unity at the centre
        { 2, 0.0, db (0.5) },  // high-pass
        { 0, 1.0, db (25.0) }, // k = 0.04: the low-pass peaks at 1/k, 28 dB
        { 1, 1.0, 0.0 },
        { 3, 0.5, 0.0 },       // notch: checked for depth below
    };
    for (const auto& c : cases)
    {
        SlurridgeFilter filter;
        const auto knobs = slurridgeKnobs (1000.0, c.resonance, c.mode, 0.0, 0.0);
        const double gain = sineGain (1000.0, 0.01, kRate, [&] (float* l, float* r, int n)
            { filter.process (knobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1, 0.007); });
        if (c.mode == 3)
            EXPECT_LT (db (gain), -60.0);
        else
            EXPECT_NEAR (db (gain), c.expectedDb, 0.02) << "mode " << c.mode << " resonance " << c.resonance;
    }
}

// The plain form of one SLURRIDGE sample loop, with the choices made per sample.
static void plainSvfLoop (int response, bool drive, bool parallel, const SvfRamp& r, float* buffer, int count,
                          double& ic1, double& ic2, double& xPrev, double& antiPrev)
{
    for (int i = 0; i < count; ++i)
    {
        const double p = i + 1;
        const double x = buffer[i];
        double u = x;
        if (drive)
        {
            const double v = (r.drive + p * r.dDrive) * x;
            const double F = std::log (std::cosh (v));
            const double q = std::fabs (v - xPrev) > 1e-6 ? (F - antiPrev) / (v - xPrev) : std::tanh ((v + xPrev) / 2);
            u = x + (r.blend + p * r.dBlend) * ((r.makeup + p * r.dMakeup) * q - x);
            xPrev = v;
            antiPrev = F;
        }
        const double a1 = r.a1 + p * r.da1, a2 = r.a2 + p * r.da2, a3 = r.a3 + p * r.da3;
        const double e = u - ic2;
        const double band = a1 * ic1 + a2 * e;
        const double low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2 * band - ic1;
        ic2 = 2 * low - ic2;
        const double y = response == 1 ? r.k * band : response == 2 ? u - r.k * band - low : response == 3 ? u - r.k * band : low;
        const double s = r.gainStart + (double) (r.gainEnd - r.gainStart) * i / count;
        buffer[i] = (float) (parallel ? y : x + s * (y - x));
    }
}

// A ramp whose cutoff moves from g0 to g1 over the given steps, with the drive, makeup
// and blend moving too, and a slot gain fading from gainStart to gainEnd.
static SvfRamp movingSvfRamp (double g0, double g1, double k, int steps, double drive, double makeup, double blend,
                              float gainStart, float gainEnd)
{
    SvfRamp ramp;
    ramp.a1 = 1 / (1 + g0 * (g0 + k));
    ramp.a2 = g0 * ramp.a1;
    ramp.a3 = g0 * ramp.a2;
    const double a1End = 1 / (1 + g1 * (g1 + k));
    ramp.da1 = (a1End - ramp.a1) / steps;
    ramp.da2 = (g1 * a1End - ramp.a2) / steps;
    ramp.da3 = (g1 * g1 * a1End - ramp.a3) / steps;
    ramp.k = k;
    ramp.drive = drive, ramp.dDrive = 0.05;
    ramp.makeup = makeup, ramp.dMakeup = -0.002;
    ramp.blend = blend, ramp.dBlend = 0.01;
    ramp.gainStart = gainStart, ramp.gainEnd = gainEnd;
    return ramp;
}

// Calls check (response, drive, parallel) with each of the sixteen loop variants' settings
// as compile-time constants.
template <typename Check>
static void forEverySvfLoop (Check check)
{
    const auto withResponse = [&] (auto response)
    {
        check (response, std::false_type {}, std::false_type {});
        check (response, std::false_type {}, std::true_type {});
        check (response, std::true_type {}, std::false_type {});
        check (response, std::true_type {}, std::true_type {});
    };
    withResponse (std::integral_constant<int, 0> {});
    withResponse (std::integral_constant<int, 1> {});
    withResponse (std::integral_constant<int, 2> {});
    withResponse (std::integral_constant<int, 3> {});
}

template <int response, bool drive, bool parallel>
static void expectLoopMatchesPlainForm()
{
    const SvfRamp ramp = movingSvfRamp (0.2, 0.35, 0.3, 32, 3.0, 0.4, 0.6, 0.2f, 0.9f);

    auto fast = noise (0.8, 32, 77u + response), plain = fast;
    double f1 = 0.1, f2 = -0.2, fx = 0.3, fa = std::log (std::cosh (0.3));
    double p1 = f1, p2 = f2, px = fx, pa = fa;
    SlurridgeFilter::runLoop<response, drive, parallel> (ramp, fast.data(), 32, f1, f2, fx, fa);
    plainSvfLoop (response, drive, parallel, ramp, plain.data(), 32, p1, p2, px, pa);
    for (int i = 0; i < 32; ++i)
        ASSERT_NEAR (fast[(size_t) i], plain[(size_t) i], 1e-6) << response << drive << parallel << " sample " << i;
    EXPECT_NEAR (f1, p1, 1e-9);
    EXPECT_NEAR (f2, p2, 1e-9);
    EXPECT_NEAR (fx, px, 1e-12);
    EXPECT_NEAR (fa, pa, 1e-9);
}

TEST (Slurridge, EverySpecialisedLoopMatchesThePlainForm)
{
    forEverySvfLoop ([] (auto response, auto drive, auto parallel)
                     { expectLoopMatchesPlainForm<decltype (response)::value, decltype (drive)::value, decltype (parallel)::value>(); });
}

// Both channels of a stereo voice in one loop: lane for lane the single-channel loop.
template <int response, bool drive, bool parallel>
static void expectPairMatchesSingleLoops()
{
    const SvfRamp ramp = movingSvfRamp (0.25, 0.4, 0.2, 29, 4.0, 0.3, 0.5, 0.1f, 0.8f);

    auto left = noise (0.8, 32, 91u + response), right = noise (0.6, 32, 191u + response);
    auto singleLeft = left, singleRight = right;
    double ic1[2] = { 0.1, -0.3 }, ic2[2] = { -0.2, 0.25 }, xPrev[2] = { 0.3, -0.1 };
    double antiPrev[2] = { dsp::lnCosh (dsp::logCoshTable(), 0.3), dsp::lnCosh (dsp::logCoshTable(), -0.1) };
    double single[4][2];
    for (int c = 0; c < 2; ++c)
    {
        single[0][c] = ic1[c], single[1][c] = ic2[c], single[2][c] = xPrev[c], single[3][c] = antiPrev[c];
        SlurridgeFilter::runLoop<response, drive, parallel> (ramp, c == 0 ? singleLeft.data() : singleRight.data(), 29,
                                                             single[0][c], single[1][c], single[2][c], single[3][c]);
    }
    SlurridgeFilter::runLoopPair<response, drive, parallel> (ramp, left.data(), right.data(), 29, ic1, ic2, xPrev, antiPrev);
    EXPECT_EQ (std::memcmp (left.data(), singleLeft.data(), sizeof (float) * 32), 0) << response << drive << parallel;
    EXPECT_EQ (std::memcmp (right.data(), singleRight.data(), sizeof (float) * 32), 0) << response << drive << parallel;
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (ic1[c], single[0][c]);
        EXPECT_EQ (ic2[c], single[1][c]);
        EXPECT_EQ (xPrev[c], single[2][c]);
        EXPECT_EQ (antiPrev[c], single[3][c]);
    }
}

TEST (Slurridge, StereoPairLoopsMatchTheSingleChannelLoops)
{
    forEverySvfLoop ([] (auto response, auto drive, auto parallel)
                     { expectPairMatchesSingleLoops<decltype (response)::value, decltype (drive)::value, decltype (parallel)::value>(); });
}

TEST (Slurridge, DriveFadesInAndHoldsTheLevelOfSmallSignals)
{
    const auto input = sine (440.0, 0.001, kRate, 9600);
    const auto run = [&] (double driveDb, double level)
    {
        SlurridgeFilter filter;
        const auto knobs = slurridgeKnobs (3000.0, 0.3, 0, 0.0, driveDb);
        auto out = renderInBlocks (input, [&] (float* l, float* r, int n)
            { filter.process (knobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, false, 1, level); });
        return std::make_pair (out, filter.blend);
    };
    const auto [clean, blendOff] = run (0.0, 0.0);
    const auto [halfway, blendHalf] = run (3.0, 0.0); // half raw, half the made-up curve
    const auto [driven, blendFull] = run (24.0, 0.0);
    EXPECT_EQ (blendOff, 0.0);
    EXPECT_DOUBLE_EQ (blendHalf, 0.5);
    EXPECT_EQ (blendFull, 1.0);

    // Near zero the curve's slope is the drive gain and the makeup is its reciprocal: a
    // small signal comes through at the undriven level (within 0.01 dB; the anti-aliased
    // curve only adds its half-sample average, 0.004 dB down at 440 Hz).
    EXPECT_NEAR (db (rms (driven, 4800) / rms (clean, 4800)), 0.0, 0.01);
    EXPECT_NEAR (db (rms (halfway, 4800) / rms (clean, 4800)), 0.0, 0.01);
}

TEST (Slurridge, SeriesCrossfadeStartsOnTheRawInput)
{
    SlurridgeFilter filter;
    auto buffer = noise (0.5, 32);
    const auto input = buffer;
    const auto knobs = slurridgeKnobs (200.0, 0.5, 0, 0.0, 12.0);
    filter.process (knobs.data(), 60.0, kRate, buffer.data(), nullptr, 32, 0.0f, 1.0f, false, 1, 0.3);
    EXPECT_EQ (buffer[0], input[0]);
    EXPECT_NE (buffer[31], input[31]);
}

//==============================================================================
// SOGBOTTOM

// Small-signal gain of a sine at the cutoff (Resonance 0): each one-pole stage is 3 dB
// down there, so -12 dB from the fourth stage and -6 dB from the second (tolerance
// 0.05 dB); a 50 Hz sine passes within 0.05 dB and 9.6 kHz is far down.
TEST (Sogbottom, GainAtTheCutoffIsThreeDecibelsPerStage)
{
    struct Case
    {
        double frequency;
        int slope;
        double expectedDb, toleranceDb;
    };
    const Case cases[] = { { 1000.0, 1, -12.04, 0.05 }, { 1000.0, 0, -6.02, 0.05 }, { 50.0, 1, 0.0, 0.05 },
                           { 9600.0, 1, -80.0, 15.0 } };
    for (const auto& c : cases)
    {
        SogbottomLadder ladder;
        const auto knobs = sogbottomKnobs (1000.0, 0.0, 0.0, 0.0, c.slope);
        const double gain = sineGain (c.frequency, 0.001, kRate, [&] (float* l, float* r, int n)
            { ladder.process (knobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1, 0.0); });
        EXPECT_NEAR (db (gain), c.expectedDb, c.toleranceDb) << c.frequency << " Hz slope " << c.slope;
    }
}

// At full Resonance a short burst leaves the ladder singing at its cutoff, bounded by the
// curve; measured by zero crossings over the last half second (within 3 %).
TEST (Sogbottom, FullResonanceSelfOscillatesAtTheCutoffAndStaysBounded)
{
    SogbottomLadder ladder;
    const auto knobs = sogbottomKnobs (800.0, 1.0, 0.0, 0.0, 1);
    std::vector<float> input ((size_t) kRate * 2, 0.0f);
    const auto burst = noise (0.01, 512);
    std::copy (burst.begin(), burst.end(), input.begin());
    const auto output = renderInBlocks (input, [&] (float* l, float* r, int n)
        { ladder.process (knobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1, 0.0); });

    EXPECT_GT (rms (output, (size_t) kRate), 0.05);
    EXPECT_LT (peak (output), 10.0);
    int crossings = 0;
    for (size_t i = (size_t) (1.5 * kRate); i + 1 < output.size(); ++i)
        crossings += (output[i] < 0.0f) != (output[i + 1] < 0.0f);
    EXPECT_NEAR (crossings / 2.0 / 0.5, 800.0, 24.0);
}

TEST (Filters, LoopsStayBoundedAtMaximumResonanceOrFeedbackWithLoudInput)
{
    const auto input = noise (20.0, 48000);
    SlurridgeFilter svf;
    const auto svfKnobs = slurridgeKnobs (500.0, 1.0, 0, 0.0, 24.0);
    const auto svfOut = renderInBlocks (input, [&] (float* l, float* r, int n)
        { svf.process (svfKnobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1, 10.0); });
    EXPECT_LT (peak (svfOut), 100.0); // driven: the curve bounds the filter's input

    SogbottomLadder ladder;
    const auto ladderKnobs = sogbottomKnobs (500.0, 1.0, 24.0, 0.0, 1);
    const auto ladderOut = renderInBlocks (input, [&] (float* l, float* r, int n)
        { ladder.process (ladderKnobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1, 10.0); });
    EXPECT_LT (peak (ladderOut), 100.0);

    GobmouthFormant formant;
    const auto formantKnobs = gobmouthKnobs (2.0, 200.0, 1.0, 1.0);
    const auto formantOut = renderInBlocks (input, [&] (float* l, float* r, int n)
        { formant.process (formantKnobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1); });
    EXPECT_LT (peak (formantOut), 1000.0);

    for (double feedback : { 100.0, -100.0 })
    {
        CombLines lines (kRate);
        CombwallopComb comb;
        const auto knobs = combKnobs (0.0, feedback, 0.0, 1.0, 1.0);
        const auto out = renderInBlocks (input, [&] (float* l, float* r, int n)
            { comb.process (knobs.data(), 48.0, kRate, lines.left(), lines.right(), lines.length, l, r, n, 1.0f, 1.0f, true, 1); });
        // The soft limit keeps every value in the loop below 3 in magnitude.
        EXPECT_LT (peak (lines.data), 3.0) << "feedback " << feedback;
        EXPECT_LT (peak (out), 3.0 * 4.0 * 20.0);
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));
    }
}

//==============================================================================
// GOBMOUTH

// The K-weighting at 48 kHz: about +0.44 dB at 1 kHz, -13.3 dB at 20 Hz, +4.0 dB at 10 kHz
// (within 0.05 dB); frequencies outside 1 Hz .. 0.4999 x rate are held at the ends.
TEST (Gobmouth, KWeightingPowerAtItsReferencePoints)
{
    const auto weightDb = [] (double f, double rate) { return 10.0 * std::log10 (dsp::kWeightingPower (f, rate)); };
    EXPECT_NEAR (weightDb (1000.0, kRate), 0.44, 0.05);
    EXPECT_NEAR (weightDb (20.0, kRate), -13.3, 0.05);
    EXPECT_NEAR (weightDb (10000.0, kRate), 4.0, 0.05);
    EXPECT_EQ (dsp::kWeightingPower (0.0, kRate), dsp::kWeightingPower (1.0, kRate));
    EXPECT_EQ (dsp::kWeightingPower (30000.0, kRate), dsp::kWeightingPower (0.4999 * kRate, kRate));
}

TEST (Gobmouth, VowelTablesMorphInTheLogarithm)
{
    const double a[3][3] = { { 600, 0, 60 }, { 1040, -7, 70 }, { 2250, -9, 110 } };
    const double u[3][3] = { { 350, 0, 40 }, { 600, -20, 80 }, { 2400, -32, 100 } };
    for (int j = 0; j < 3; ++j)
    {
        const auto atA = GobmouthFormant::formantAt (0.0, j);
        const auto atU = GobmouthFormant::formantAt (4.0, j);
        EXPECT_NEAR (atA.frequency, a[j][0], 1e-9);
        EXPECT_NEAR (atA.levelDb, a[j][1], 1e-12);
        EXPECT_NEAR (atA.bandwidth, a[j][2], 1e-9);
        EXPECT_NEAR (atU.frequency, u[j][0], 1e-9);
        EXPECT_NEAR (atU.levelDb, u[j][1], 1e-12);
        EXPECT_NEAR (atU.bandwidth, u[j][2], 1e-9);
    }
    // Halfway between I and O: the second formant at sqrt(1750 x 750) and -20.5 dB.
    const auto between = GobmouthFormant::formantAt (2.5, 1);
    EXPECT_NEAR (between.frequency, std::sqrt (1750.0 * 750.0), 1e-9);
    EXPECT_NEAR (between.frequency, 1145.6, 0.05);
    EXPECT_NEAR (between.levelDb, -20.5, 1e-12);
}

// The impulse response of the throat alone (Mix 100 %, the level match held at unity)
// peaks at each formant of the vowel; Size 50 % halves them. Peaks found on a 1 Hz grid
// within +-25 % of each formant and expected within 3 % of it (the neighbouring bands
// pull them a little).
TEST (Gobmouth, ResponsePeaksAtTheFormants)
{
    struct Case
    {
        double vowel, size;
        double formants[3];
    };
    const Case cases[] = { { 0.0, 100.0, { 600, 1040, 2250 } }, { 0.0, 50.0, { 300, 520, 1125 } },
                           { 1.0, 100.0, { 400, 1620, 2400 } } };
    for (const auto& c : cases)
    {
        GobmouthFormant formant;
        const auto knobs = gobmouthKnobs (c.vowel, c.size, 0.8, 1.0);
        const auto response = renderInBlocks (impulse (9600), [&] (float* l, float* r, int n)
        {
            formant.levelMatch.msDry = formant.levelMatch.msWet = 1.0;
            formant.process (knobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1);
        });
        for (double f : c.formants)
            EXPECT_NEAR (peakFrequency (response, 0.75 * f, 1.25 * f, 1.0, kRate), f, 0.03 * f)
                << "vowel " << c.vowel << " size " << c.size << " formant " << f;
    }
}

// A saw at C3 through the throat comes out about as loud as it went in, whatever the
// vowel: output against input RMS over the last half of one second, within 1.5 dB.
TEST (Gobmouth, VowelChangesTheSoundNotTheLevel)
{
    std::vector<float> input (48000);
    const double frequency = 130.8127826502993;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double phase = std::fmod (frequency * (double) i / kRate, 1.0);
        input[i] = (float) (0.5 * (2.0 * phase - 1.0));
    }
    for (double vowel : { 0.0, 1.0, 2.0, 2.5, 3.0, 4.0 })
    {
        GobmouthFormant formant;
        const auto knobs = gobmouthKnobs (vowel, 100.0, 0.5, 1.0);
        const auto output = renderInBlocks (input, [&] (float* l, float* r, int n)
            { formant.process (knobs.data(), 60.0, kRate, l, r, n, 1.0f, 1.0f, true, 1); });
        EXPECT_NEAR (db (rms (output, 24000) / rms (input, 24000)), 0.0, 1.5) << "vowel " << vowel;
    }
}

TEST (Gobmouth, MixZeroPassesTheInputAndTheMatchStaysAtUnity)
{
    GobmouthFormant formant;
    const auto input = noise (0.4, 9600);
    const auto knobs = gobmouthKnobs (1.5, 120.0, 0.7, 0.0);
    const auto output = renderInBlocks (input, [&] (float* l, float* r, int n)
        { formant.process (knobs.data(), 60.0, kRate, l, r, n, 0.5f, 1.0f, false, 1); });
    EXPECT_EQ (output, input);
    EXPECT_EQ (formant.levelMatch.gain, 1.0);
}

TEST (Gobmouth, HighRateLowPassRunsAboveSixtyKilohertz)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
    {
        GobmouthFormant formant;
        std::vector<float> buffer (32, 0.0f);
        const auto knobs = gobmouthKnobs (0.0, 100.0, 0.5, 1.0);
        formant.process (knobs.data(), 60.0, rate, buffer.data(), nullptr, 32, 1.0f, 1.0f, true, 1);
        EXPECT_EQ (formant.highRate, rate > 60000.0);
    }
}

//==============================================================================
// LevelMatch

TEST (LevelMatch, SilenceDriftsToUnityAndARetuneFollowsFast)
{
    LevelMatch match;
    match.update (kRate, 1, 32);
    EXPECT_EQ (match.gainBlockStart, 1.0); // no gain yet: starts at 1

    // A wet signal four times quieter: the gain rises to the clamp of 4 with the 50 ms
    // per-block smoothing.
    for (int block = 0; block < 1500; ++block)
    {
        for (int i = 0; i < 32; ++i)
            match.detect (0, 0.4, 0.1);
        match.update (kRate, 1, 32);
    }
    EXPECT_NEAR (match.gain, 4.0, 1e-6);

    // A note change without a retrigger: the measurement restarts (ratio 1 from empty mean
    // squares) and the next 80 ms of blocks follow it with the 8 ms smoothing.
    const double before = match.gain;
    match.restartMeasurement();
    match.update (kRate, 1, 32);
    EXPECT_EQ (match.holdBlocks, (int) std::ceil (0.08 * kRate / 32) - 1);
    EXPECT_NEAR (match.gain, before + (1.0 - before) * (1.0 - std::exp (-32.0 / (0.008 * kRate))), 1e-12);

    // Silence: both mean squares decay, the ratio goes to 1 and the gain drifts there.
    for (int block = 0; block < 3000; ++block)
    {
        for (int i = 0; i < 32; ++i)
            match.detect (0, 0.0, 0.0);
        match.update (kRate, 1, 32);
    }
    EXPECT_NEAR (match.gain, 1.0, 1e-3);
}

//==============================================================================
// COMBWALLOP

// The worked 48 kHz design: pitch 60 with full key tracking, Tune 0, Feedback +-80 %
// (fb = +-0.792), Damping 30 % (a damping factor of 2^5.6).
TEST (Combwallop, DesignOfTheWorkedExample)
{
    const double f = 261.6255653005986;
    const double dampingFactor = std::pow (2.0, 5.6);

    const auto positive = CombwallopComb::designFor (f, 0.792, dampingFactor, kRate);
    EXPECT_NEAR (positive.a, 0.189936, 1e-6);
    EXPECT_NEAR (positive.firstEstimate, 183.23392, 1e-5);
    EXPECT_NEAR (positive.delay, 183.23359, 1e-5);
    EXPECT_NEAR (positive.norm, 0.208134, 1e-6);

    const auto negative = CombwallopComb::designFor (f, -0.792, dampingFactor, kRate);
    EXPECT_NEAR (negative.firstEstimate, 91.49977, 1e-5);
    EXPECT_NEAR (negative.delay, 91.49911, 1e-5);

    // Zero feedback: the slope is 0 everywhere, the search stops at once.
    const auto open = CombwallopComb::designFor (f, 0.0, dampingFactor, kRate);
    EXPECT_EQ (open.norm, 1.0);
    EXPECT_DOUBLE_EQ (open.delay, open.firstEstimate - 0.05);

    // The same design reached through the knobs.
    CombLines lines (kRate);
    CombwallopComb comb;
    std::vector<float> buffer (32, 0.0f);
    const auto knobs = combKnobs (0.0, 80.0, 0.3, 1.0, 1.0);
    comb.process (knobs.data(), 60.0, kRate, lines.left(), lines.right(), lines.length, buffer.data(), nullptr, 32,
                  1.0f, 1.0f, true, 1);
    EXPECT_NEAR (comb.dampingFactor, dampingFactor, 1e-5); // the knob is stored as a float
    EXPECT_NEAR (comb.delay, 183.23359, 1e-5);
    EXPECT_NEAR (comb.norm, 0.208134, 1e-6);
}

TEST (Combwallop, TuningFollowsKeyAndTuneWithinItsRange)
{
    struct Case
    {
        double tune, key, pitch, frequency;
    };
    const Case cases[] = {
        { 24.0, 0.0, 30.0, 1046.5022612023945 }, { 24.0, 0.0, 90.0, 1046.5022612023945 },
        { 24.0, 1.0, 108.0, 6000.0 },             // held at rate / 8
        { -24.0, 1.0, 0.0, 20.0 },                // held at 20 Hz
    };
    for (const auto& c : cases)
    {
        CombLines lines (kRate);
        CombwallopComb comb;
        std::vector<float> buffer (32, 0.0f);
        const auto knobs = combKnobs (c.tune, 50.0, 0.5, c.key, 1.0);
        comb.process (knobs.data(), c.pitch, kRate, lines.left(), lines.right(), lines.length, buffer.data(), nullptr, 32,
                      1.0f, 1.0f, true, 1);
        const auto expected = CombwallopComb::designFor (c.frequency, 0.5 * 0.99, comb.dampingFactor, kRate);
        EXPECT_NEAR (comb.delay, std::min (expected.delay, lines.length - 4.0), 1e-9) << c.frequency;
    }
}

// The impulse response of the comb alone (Mix 100 %, the level match held at unity) peaks
// on the tuned frequency with unity gain; negative feedback rings the odd harmonics only.
// Peaks found on a 0.01 Hz grid; the peak gain within 1 %.
TEST (Combwallop, ResponsePeaksOnTheTunedFrequency)
{
    const double f = 261.6255653005986;
    for (double feedback : { 80.0, -80.0 })
    {
        CombLines lines (kRate);
        CombwallopComb comb;
        const auto knobs = combKnobs (0.0, feedback, 0.3, 1.0, 1.0);
        const auto response = renderInBlocks (impulse (12000), [&] (float* l, float* r, int n)
        {
            comb.levelMatch.msDry = comb.levelMatch.msWet = 1.0;
            comb.process (knobs.data(), 60.0, kRate, lines.left(), lines.right(), lines.length, l, r, n, 1.0f, 1.0f, true, 1);
        });
        EXPECT_NEAR (peakFrequency (response, f - 3.0, f + 3.0, 0.01, kRate), f, 0.02) << "feedback " << feedback;
        EXPECT_NEAR (toneAmplitude (response, f, kRate, 0, false), 1.0, 0.01) << "feedback " << feedback;

        const double second = toneAmplitude (response, 2.0 * f, kRate, 0, false);
        const double third = toneAmplitude (response, 3.0 * f, kRate, 0, false);
        if (feedback > 0)
            EXPECT_GT (second, 0.5);
        else
        {
            EXPECT_LT (second, 0.3);
            EXPECT_GT (third, 0.5);
        }
    }
}

// Batch reads against the sample-by-sample form: the same signal, settings that sweep
// the delay within a block, jump it, and run it short enough (negative feedback at the
// top of the range) for inline reads; mono then stereo. Bit for bit.
TEST (Combwallop, BatchReadsEqualSampleBySampleReads)
{
    CombLines linesA (kRate), linesB (kRate);
    CombwallopComb batch, plain;
    auto left = noise (0.5, 32, 11u), right = noise (0.5, 32, 12u);
    for (int block = 0; block < 200; ++block)
    {
        const bool top = block >= 150; // 6 kHz with negative feedback: a delay under 5 samples
        const double pitch = top ? 100.0 : 48.0 + 12.0 * std::sin (block * 0.05) + (block % 50 == 0 ? 7.0 : 0.0);
        const auto knobs = combKnobs (top ? 24.0 : 0.0, top ? -95.0 : 90.0, 0.2, 1.0, 0.5);
        const int channels = block < 100 ? 1 : 2;
        const int count = 1 + (block * 7) % 32;
        auto la = left, ra = right, lb = left, rb = right;
        batch.process (knobs.data(), pitch, kRate, linesA.left(), linesA.right(), linesA.length, la.data(), ra.data(),
                       count, 0.3f, 0.8f, false, channels);
        plain.processSampleBySample (knobs.data(), pitch, kRate, linesB.left(), linesB.right(), linesB.length, lb.data(),
                                     rb.data(), count, 0.3f, 0.8f, false, channels);
        ASSERT_EQ (la, lb) << "block " << block;
        ASSERT_EQ (ra, rb) << "block " << block;
        left = noise (0.5, 32, 100u + (uint32_t) block);
        right = noise (0.5, 32, 1000u + (uint32_t) block);
    }
    EXPECT_EQ (linesA.data, linesB.data);
    EXPECT_LT (batch.delay, 5.0); // the last blocks did read inline
}

// Whatever the solver gives, the delay is held to the line length minus 4: with a line
// too short for the tuned period, every read stays inside it (the guard zones hold NaN,
// so a read outside would poison the output).
TEST (Combwallop, DelayIsHeldInsideTheLine)
{
    const int length = 64;
    std::vector<float> storage ((size_t) (2 * length + 64), std::numeric_limits<float>::quiet_NaN());
    float* leftLine = storage.data() + 16;
    float* rightLine = leftLine + length + 16;
    CombwallopComb comb;
    comb.reset();

    const auto knobs = combKnobs (0.0, 80.0, 0.3, 1.0, 1.0);
    const auto output = renderInBlocks (noise (0.5, 4800), [&] (float* l, float* r, int n)
        { comb.process (knobs.data(), 60.0, kRate, leftLine, rightLine, length, l, r, n, 1.0f, 1.0f, true, 2); });
    EXPECT_GT (comb.delay, (double) length);
    EXPECT_EQ (comb.prevDelay, length - 4.0);
    for (float v : output)
        ASSERT_TRUE (std::isfinite (v));
}

//==============================================================================
// Every filter: after mono blocks the right channel continues from the left's state, so a
// stereo block with the same signal on both sides gives identical channels.
TEST (Filters, RightChannelContinuesFromTheLeftAfterMonoBlocks)
{
    SlurridgeFilter svf;
    SogbottomLadder ladder;
    GobmouthFormant formant;
    CombwallopComb comb;
    CombLines lines (kRate);
    const auto svfKnobs = slurridgeKnobs (800.0, 0.7, 2, 0.5, 9.0);
    const auto ladderKnobs = sogbottomKnobs (600.0, 0.8, 6.0, 0.5, 1);
    const auto formantKnobs = gobmouthKnobs (1.7, 90.0, 0.6, 0.8);
    const auto comKnobs = combKnobs (3.0, 70.0, 0.4, 1.0, 0.7);

    auto left = noise (0.4, 64 * 32), right = left;
    for (int block = 0; block < 64; ++block)
    {
        float* l = left.data() + block * 32;
        float* r = right.data() + block * 32;
        const int channels = block < 40 ? 1 : 2;
        svf.process (svfKnobs.data(), 55.0, kRate, l, r, 32, 1.0f, 1.0f, false, channels, 0.2);
        ladder.process (ladderKnobs.data(), 55.0, kRate, l, r, 32, 1.0f, 1.0f, false, channels, 0.2);
        formant.process (formantKnobs.data(), 55.0, kRate, l, r, 32, 1.0f, 1.0f, false, channels);
        comb.process (comKnobs.data(), 55.0, kRate, lines.left(), lines.right(), lines.length, l, r, 32, 1.0f, 1.0f,
                      false, channels);
        if (block == 39)
        {
            EXPECT_EQ (svf.ic1[1], svf.ic1[0]);
            EXPECT_EQ (ladder.stageState[1][3], ladder.stageState[0][3]);
            EXPECT_EQ (formant.ic2[1][2], formant.ic2[0][2]);
            EXPECT_EQ (comb.loopLow[1], comb.loopLow[0]);
            EXPECT_TRUE (std::equal (lines.left(), lines.left() + lines.length, lines.right()));
        }
    }
    EXPECT_TRUE (std::equal (left.begin() + 40 * 32, left.end(), right.begin() + 40 * 32));
}

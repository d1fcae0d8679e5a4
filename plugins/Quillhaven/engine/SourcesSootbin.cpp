/*
 * Makes noise whose spectrum slides from brown through flat to violet, fades it into a resonant
 * band-pass of itself and adds random clicks. SootbinTables integrates the weighted spectrum for
 * one sample rate ahead of time; SootbinNoise reads the results to hold loudness steady as colour,
 * tuning and resonance move. forRate builds a rate's tables once and shares them read-only.
 * beginBlock turns the knobs into ramps kept in block, and run then follows these sample by
 * sample, adding to the buffers. The filters in run and the formulas in the tables describe the
 * same signal, so they have to change together.
 */
#include "Sources.h"

#include "DspTables.h"
#include "EngineRandom.h"
#include "Loudness.h"
#include "ModuleCatalogue.h"
#include "DspConstants.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <list>
#include <mutex>

namespace
{
    // Brings noise of mean square 1/3, that of a uniform value in -1 to 1, to mean square 1: 3 x
    // 1/3 = 1. The spectrum formulas below assume this unit level.
    constexpr double kSqrt3 = 1.7320508075688772;
    // A difference of two independent unit-power samples has power 2, so this factor brings the
    // violet part back to 1.
    constexpr double kInvSqrt2 = 0.70710678118654752;

    constexpr double kBrownLeakHz = 30.0;
    constexpr double kPlainNoisePower = 1.0 / 3.0;     // every colour is weighted to this
    constexpr double kReferenceRate = 48000.0;         // colours are matched to their loudness here
    constexpr double kLoudnessTopHz = 22050.0;
    constexpr double kResonanceFloorHz = 16.0;
    constexpr double kResonanceTopShare = 0.45;        // of the sample rate
    constexpr double kRowsPerOctave = 6.0;
    constexpr double kQSteps = 8.0;                    // grid columns per doubling of Q
    constexpr double kMaxResonanceOctaves = 8.0;       // Q = 2^(8 r), 1 to 256
    constexpr int kCentrePoints = 32;
    constexpr int kTailPoints = 48;
    constexpr double kTailFloorHz = 5.0;
    constexpr double kAntiAliasTopHz = 24000.0;
    constexpr double kDustClicksPerSecond = 1500.0;
    constexpr double kClickDecay = 0.6;                // per sample
    constexpr double kClickScale = 1.5;
    constexpr uint32_t kCrackleSalt = 0x6a09e667u;

    // SOOTBIN's catalogue entry, looked up when the library loads (the catalogue is a
    // constant table), never on the audio thread.
    const ModuleSpec& kSootbinSpec = *findModule (ModuleFamily::source, modules::kSootbin);

    // The brown, flat and violet weights of a Colour fraction.
    struct ColourWeights
    {
        double brown, flat, violet;

        explicit ColourWeights (double colour)
        {
            // The three weights sum to 1, and brown and violet are never both above zero: 0.25
            // gives 0.5, 0.5, 0; 0.5 gives 0, 1, 0; 0.75 gives 0, 0.5, 0.5. The grid sums rely on
            // this, as they hold no brown-violet cross term.
            const double m = std::clamp (colour, 0.0, 1.0);
            brown = m < 0.5 ? 1.0 - 2.0 * m : 0.0;
            flat = m < 0.5 ? 2.0 * m : 2.0 - 2.0 * m;
            violet = m < 0.5 ? 0.0 : 2.0 * m - 1.0;
        }
    };

    // One trapezoidal state-variable step; returns the band output and leaves the
    // low output in low.
    inline double svfStep (double u, double& ic1, double& ic2, double a1, double a2, double a3, double& low)
    {
        // Both outputs are worked out from the old ic1 and ic2 before either is overwritten;
        // updating a state any earlier would change the filter.
        const double hp = u - ic2;
        const double band = a1 * ic1 + a2 * hp;
        low = ic2 + a2 * ic1 + a3 * hp;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        return band;
    }
}

//==============================================================================
namespace
{
    // The colour filter's squared magnitude from its brown and violet parts at a point.
    double response (const ColourWeights& w, std::complex<double> brown, std::complex<double> violet)
    {
        // The parts are summed as complex values before squaring, because all three come from the
        // same noise and so interfere; adding their powers alone would give a wrong level between
        // two colours.
        return std::norm (w.brown * brown + w.flat + w.violet * violet);
    }

    // A point of the spectrum as the colour sums read it: the filter's parts and the
    // weighting there.
    struct SpectrumPoint
    {
        std::complex<double> brown, violet;
        double weight;
    };

    // The grid's centre points of one resonance column: the band-pass's shape is the same
    // in the variable x / b for every row, so these depend on the column alone.
    struct CentrePoint
    {
        double eps, root, shape;
    };

    // A tail point of one grid row: its place, the band-pass detuning there (the same for
    // every column) and what it adds per unit weight.
    struct TailPoint
    {
        double omega, detune, weight;
        SootbinTables::GridTerms terms;
    };

    // The reference rate's colour gains and loudness per colour step, which every other
    // rate matches: built once per process.
    struct ReferenceColours
    {
        double gain[SootbinTables::kColourSteps + 1] {};
        double loudness[SootbinTables::kColourSteps + 1] {};
    };

    const ReferenceColours& referenceColours()
    {
        // The static's initialiser runs once even when several threads arrive together; the others
        // wait. It calls buildSharingPoints and not prepare, since only the colour gains and
        // loudness are needed and the resonance grid would be wasted work.
        static const ReferenceColours colours = []
        {
            ReferenceColours made;
            SootbinTables reference;
            reference.buildSharingPoints (kReferenceRate);
            std::copy (std::begin (reference.colourGain), std::end (reference.colourGain), made.gain);
            reference.colourLoudnessSharingPoints (made.loudness);
            return made;
        }();
        return colours;
    }
}

std::complex<double> SootbinTables::brownPart (double omega) const
{
    // Frequency response of run's leaky average, y = leak y + (1 - leak) n, times brownGain.
    // beginBlock folds the same brownGain into brownWeight, so the two stay in step.
    return (1.0 - colourLeak) * brownGain / (1.0 - colourLeak * std::polar (1.0, -omega));
}

std::complex<double> SootbinTables::violetPart (double omega) const
{
    // Response of the difference between a sample and the one rateFactor samples earlier, which
    // run takes from its history.
    return (1.0 - std::polar (1.0, -rateFactor * omega)) * kInvSqrt2;
}

SootbinTables::GridTerms SootbinTables::gridTermsAt (double omega) const
{
    // Expanding |b B + f + v V|^2 gives b^2 |B|^2 + f^2 + v^2 |V|^2 + 2 b f Re B + 2 f v Re V.
    // Storing the colour-free factors lets one grid serve every colour; lookup puts the weights
    // back.
    const auto brown = brownPart (omega);
    const auto violet = violetPart (omega);
    return { std::norm (brown), std::norm (violet), brown.real(), violet.real() };
}

void SootbinTables::addGridTerms (const GridTerms& terms, double weight, double* out)
{
    // The order of the slots is a contract with lookup: brown power, flat, violet power,
    // brown-flat cross, flat-violet cross. The flat part's own power is 1, so its slot collects
    // the bare weight.
    out[0] += weight * terms.brownPower;
    out[1] += weight;
    out[2] += weight * terms.violetPower;
    out[3] += weight * terms.brownReal;
    out[4] += weight * terms.violetReal;
}

void SootbinTables::addGridTerms (double omega, double weight, double* out) const
{
    addGridTerms (gridTermsAt (omega), weight, out);
}

double SootbinTables::colourResponse (double colour, double omega) const
{
    return response (ColourWeights (colour), brownPart (omega), violetPart (omega));
}

double SootbinTables::weightAt (double omega) const
{
    // Linear interpolation over 0 to pi. At omega = pi, p equals kCurveSteps, so k is held at the
    // last segment and the fraction becomes 1, which reads the final entry without passing the
    // end.
    const double p = std::clamp (omega / kPi, 0.0, 1.0) * kCurveSteps;
    const int k = std::min ((int) p, kCurveSteps - 1);
    const double curve = weightCurve[k] + (p - k) * (weightCurve[k + 1] - weightCurve[k]);

    if (! highRate)
        return curve;

    // Power response of the anti-alias low-pass, 1 / (1 + r^16), in the tangent-warped frequency
    // where r = 1 is its corner. Including it here makes the integrals see the noise as run
    // filters it at high rates.
    const double r = std::tan (omega / 2.0) / antiAliasWarp;
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    return curve / (1.0 + r8 * r8);
}

void SootbinTables::setRateTerms (double rate)
{
    sampleRate = rate;
    // Pole of the one-pole low-pass with its corner near 30 Hz; it moves closer to 1 as the rate
    // rises, which keeps the corner at the same frequency.
    colourLeak = std::exp (-kTwoPi * kBrownLeakHz / rate);
    // With unit noise in, the leaky average has power (1 - leak) / (1 + leak); the inverse root
    // brings it back to 1.
    brownGain = std::sqrt ((1.0 + colourLeak) / (1.0 - colourLeak));
    // The violet difference spans about the same time at each family of rates: one sample at
    // 48000, two at 96000, four at 192000.
    rateFactor = rate > 140000.0 ? 4 : rate > 66000.0 ? 2 : 1;

    for (int i = 0; i <= kCurveSteps; ++i)
        weightCurve[i] = dsp::kWeightingPower (std::max (i * rate / (2.0 * kCurveSteps), 1.0), rate);

    // The weighted power of each colour across the whole band is taken without the
    // anti-alias filter, which is not set yet.
    highRate = false;
}

void SootbinTables::setAntiAlias (double rate)
{
    // Has to run after the full-band colour sums: weightAt starts to apply the anti-alias response
    // as soon as highRate is true.
    highRate = rate > 50000.0;
    // The corner is 24000 Hz or 0.45 of the rate, whichever is lower. At 96000 that is 24000 Hz,
    // giving tan(pi / 4) = 1.
    antiAliasWarp = std::tan (kPi * std::min (kResonanceTopShare * rate, kAntiAliasTopHz) / rate);
    const double g = antiAliasWarp;

    for (int k = 0; k < kAntiAliasSections; ++k)
    {
        // The damping values are those of the pole pairs of an eighth-order Butterworth low-pass,
        // whose power response is the 1 / (1 + r^16) used by weightAt. Changing the order means
        // changing both places.
        const double zeta = 2.0 * std::cos ((2 * k + 1) * kPi / 16.0);
        antiAliasA1[k] = 1.0 / ((zeta + g) * g + 1.0);
        antiAliasA2[k] = g * antiAliasA1[k];
        antiAliasA3[k] = g * antiAliasA2[k];
    }
}

void SootbinTables::build (double rate)
{
    // The rate terms come first, as colourResponse and weightAt read them.
    setRateTerms (rate);

    for (int j = 0; j <= kColourSteps; ++j)
    {
        const double m = j / (double) kColourSteps;
        double sum = 0.0;

        for (int n = 0; n < kCurveSteps; ++n)
        {
            const double theta = (n + 0.5) * kPi / kCurveSteps;
            sum += colourResponse (m, theta) * weightAt (theta);
        }

        // The sum over kCurveSteps midpoints divided by their number is the mean weighted power,
        // and the gain brings it to 1/3. A mean of 1/12 gives sqrt(4) = 2.
        colourGain[j] = std::sqrt (kPlainNoisePower / (sum / kCurveSteps));
    }

    setAntiAlias (rate);
}

namespace
{
    // The points (n + 0.5) x span / kCurveSteps for n = 0 .. kCurveSteps - 1, the
    // places the colour sums visit, each worked out once.
    std::vector<SpectrumPoint> pointsAcross (const SootbinTables& tables, double span)
    {
        std::vector<SpectrumPoint> points ((size_t) SootbinTables::kCurveSteps);

        for (int n = 0; n < SootbinTables::kCurveSteps; ++n)
        {
            // Midpoints keep clear of both ends of the span, so omega = pi, where the tangent in
            // weightAt blows up, is not visited. The weight is read with highRate as it stands, so
            // the caller's place in the build order matters.
            const double omega = (n + 0.5) * span / SootbinTables::kCurveSteps;
            points[(size_t) n] = { tables.brownPart (omega), tables.violetPart (omega), tables.weightAt (omega) };
        }

        return points;
    }

    // The weighted response of colour step j summed over the points, in their order.
    double colourSum (int j, const std::vector<SpectrumPoint>& points)
    {
        const ColourWeights w (j / (double) SootbinTables::kColourSteps);
        double sum = 0.0;

        for (const auto& point : points)
            sum += response (w, point.brown, point.violet) * point.weight;

        return sum;
    }
}

void SootbinTables::buildSharingPoints (double rate)
{
    setRateTerms (rate);
    // Does the sums of build, but evaluates the filter parts once per point and not once per
    // colour step. The points have to be taken between setRateTerms and setAntiAlias, to leave the
    // anti-alias response out.
    const auto points = pointsAcross (*this, kPi);

    for (int j = 0; j <= kColourSteps; ++j)
        colourGain[j] = std::sqrt (kPlainNoisePower / (colourSum (j, points) / kCurveSteps));

    setAntiAlias (rate);
}

double SootbinTables::colourLoudness (double colour) const
{
    // The band stops at 22050 Hz or just under half the rate. At 48000 Hz the top is 0.91875 pi.
    const double top = kTwoPi * std::min (0.4999 * sampleRate, kLoudnessTopHz) / sampleRate;
    double sum = 0.0;

    for (int n = 0; n < kCurveSteps; ++n)
    {
        const double omega = (n + 0.5) * top / kCurveSteps;
        sum += colourResponse (colour, omega) * weightAt (omega);
    }

    // Step width times sum is the integral; dividing by pi puts it on the same scale as the
    // full-band mean in build. colourGain is not applied, so the result is the power at unit gain.
    return sum * top / kCurveSteps / kPi;
}

void SootbinTables::colourLoudnessSharingPoints (double* loudness) const
{
    const double top = kTwoPi * std::min (0.4999 * sampleRate, kLoudnessTopHz) / sampleRate;
    const auto points = pointsAcross (*this, top);

    for (int j = 0; j <= kColourSteps; ++j)
        loudness[j] = colourSum (j, points) * top / kCurveSteps / kPi;
}

void SootbinTables::integrateTail (double from, double to, double b, double q, double* out) const
{
    // An empty stretch adds nothing. It does occur: for a 16 Hz centre the lower tail would end
    // near 0.236 x 16 = 3.8 Hz, below the 5 Hz floor.
    if (from >= to)
        return;

    const double logFrom = std::log (from);
    const double step = (std::log (to) - logFrom) / kTailPoints;

    for (int n = 0; n < kTailPoints; ++n)
    {
        // Points are evenly spaced in log frequency, so each one's width is omega x step; that is
        // where the omega factor in the weight below comes from.
        const double omega = std::exp (logFrom + (n + 0.5) * step);
        const double x = std::tan (omega / 2.0);
        // Detuning in the warped variable x = tan(omega / 2): zero at the centre b and symmetric
        // in ratio, so x = 2b gives 1.5 and x = b / 2 gives -1.5. The band-pass power is then 1 at
        // the centre whatever q is.
        const double detune = x / b - b / x;
        const double band = 1.0 / (1.0 + q * q * detune * detune);
        addGridTerms (omega, weightAt (omega) * band * omega * step, out);
    }
}

void SootbinTables::integrateEntry (double omega0, double q, double* out) const
{
    const double b = std::tan (omega0 / 2.0);
    // At u = reach, tan(u) = 4q, so eps = 2 and root = sqrt 5. This ties the centre stretch to the
    // tail limits below; changing the 4 without the root5 terms would leave a gap or an overlap.
    const double reach = std::atan (4.0 * q);
    const double du = 2.0 * reach / kCentrePoints;
    double sums[kGridValues] {};

    // Around the centre, in the variable where the band-pass's shape is flat: x / b
    // runs from sqrt 5 - 2 to sqrt 5 + 2.
    for (int n = 0; n < kCentrePoints; ++n)
    {
        // u runs evenly over -reach to reach at midpoints, from -0.96875 to 0.96875 of it with 32
        // points.
        const double u = ((n + 0.5) / (kCentrePoints / 2) - 1.0) * reach;
        // With x / b = root + eps, the detuning is 2 eps, so q times it equals tan(u) and the
        // band-pass power is cos^2(u). That cancels the sec^2(u) from the change of variable,
        // which is why no band factor appears in the sum and a peak with Q of 256 needs no more
        // points than one with Q of 1.
        const double eps = std::tan (u) / (2.0 * q);
        const double root = std::sqrt (eps * eps + 1.0);
        const double x = (root + eps) * b;
        const double omega = 2.0 * std::atan (x);
        // The factors after the weight are dx/du with the band-pass power already cancelled, then
        // 2 / (1 + x^2), which is d omega / dx.
        addGridTerms (omega, weightAt (omega) * (1.0 + eps / root) * b / (2.0 * q) * 2.0 / (1.0 + x * x) * du, sums);
    }

    const double root5 = std::sqrt (5.0);
    integrateTail (kTwoPi * kTailFloorHz / sampleRate, 2.0 * std::atan ((root5 - 2.0) * b), b, q, sums);
    // The upper tail ends just below 24000 Hz at high rates and just below half the rate
    // otherwise.
    integrateTail (2.0 * std::atan ((root5 + 2.0) * b), std::min (kReferenceRate / sampleRate, 1.0) * 0.999 * kPi, b, q, sums);

    for (int v = 0; v < kGridValues; ++v)
        out[v] = sums[v] / kPi;
}

void SootbinTables::matchReferenceLoudness (const double* referenceGain, const double* referenceLoudness,
                                            const double* loudnessHere)
{
    // Each colour as loud below 22050 Hz as at the reference rate.
    for (int j = 0; j <= kColourSteps; ++j)
        colourGain[j] = referenceGain[j] * std::sqrt (referenceLoudness[j] / loudnessHere[j]);
}

void SootbinTables::sizeGrid (double rate)
{
    baseOctave = std::log2 (kResonanceFloorHz);
    const double top = kResonanceTopShare * rate;
    // Six rows per octave from 16 Hz, plus one to close the last interval. At 48000 the top is
    // 21600 Hz, 10.4 octaves up, giving ceil(62.39) + 1 = 64 rows.
    resonanceRows = (int) std::ceil ((std::log2 (top) - baseOctave) * kRowsPerOctave) + 1;
    resonanceGrid.assign ((size_t) resonanceRows * kResonanceColumns * kGridValues, 0.0);
}

void SootbinTables::preparePointByPoint (double rate)
{
    // Follows the same formulas as prepare but works out every point afresh, through
    // colourLoudness and integrateEntry. A change to the sums in one path has to be made in the
    // other for their tables to agree.
    build (rate);

    if (rate != kReferenceRate)
    {
        SootbinTables reference;
        reference.build (kReferenceRate);
        double referenceGain[kColourSteps + 1], referenceLoudness[kColourSteps + 1], loudnessHere[kColourSteps + 1];

        for (int j = 0; j <= kColourSteps; ++j)
        {
            const double m = j / (double) kColourSteps;
            referenceGain[j] = reference.colourGain[j];
            referenceLoudness[j] = reference.colourLoudness (m);
            loudnessHere[j] = colourLoudness (m);
        }

        matchReferenceLoudness (referenceGain, referenceLoudness, loudnessHere);
    }

    sizeGrid (rate);
    const double top = kResonanceTopShare * rate;

    for (int i = 0; i < resonanceRows; ++i)
    {
        // The last row can land above the top frequency, as 16 x 2^(63/6) = 23170 Hz does against
        // 21600 at 48000, so it is pulled back to the top.
        const double f = std::min (std::pow (2.0, i / kRowsPerOctave + baseOctave), top);

        for (int j = 0; j < kResonanceColumns; ++j)
            integrateEntry (kTwoPi * f / rate, std::pow (2.0, j / kQSteps),
                            resonanceGrid.data() + ((size_t) i * kResonanceColumns + (size_t) j) * kGridValues);
    }
}

void SootbinTables::prepare (double rate)
{
    buildSharingPoints (rate);

    // At the reference rate the gains just built are already the target, so no matching is done.
    if (rate != kReferenceRate)
    {
        double loudnessHere[kColourSteps + 1];
        colourLoudnessSharingPoints (loudnessHere);
        const auto& reference = referenceColours();
        matchReferenceLoudness (reference.gain, reference.loudness, loudnessHere);
    }

    // The grid is sized first because the fill reads resonanceRows and baseOctave and writes
    // straight into the storage. The fill also needs setAntiAlias to have run, since the resonant
    // band is weighted with the anti-alias response.
    sizeGrid (rate);
    fillGridSharingPoints (rate);
}

const SootbinTables& SootbinTables::forRate (double rate)
{
    // One entry per rate, never moved or removed; the lock guards the list alone, so
    // engines preparing at different rates build side by side, and those at one rate
    // wait for its single build.
    struct Entry
    {
        explicit Entry (double r) : rate (r) {}
        const double rate;
        // A once_flag can be neither copied nor moved, so entries are constructed in place in a
        // list, whose elements keep their addresses as it grows.
        std::once_flag built;
        SootbinTables tables;
    };

    static std::mutex listLock;
    static std::list<Entry> entries;
    Entry* entry = nullptr;

    {
        const std::lock_guard<std::mutex> guard (listLock);

        for (auto& candidate : entries)
            if (std::memcmp (&candidate.rate, &rate, sizeof (rate)) == 0)
                entry = &candidate;

        if (entry == nullptr)
            entry = &entries.emplace_back (rate);
    }

    // Runs outside the list lock. If the build throws, the flag stays unset and the next caller at
    // that rate tries again. The returned reference stays valid until the statics are destroyed at
    // exit.
    std::call_once (entry->built, [entry] { entry->tables.prepare (entry->rate); });
    return entry->tables;
}

const SootbinTables& SootbinTables::unprepared()
{
    static const SootbinTables empty;
    return empty;
}

void SootbinTables::fillGridSharingPoints (double rate)
{
    // integrateEntry for every row and column, with what a row or a column shares
    // worked out once: the same operations on the same values, in the same order.
    const double top = kResonanceTopShare * rate;
    const double root5 = std::sqrt (5.0);
    double q[kResonanceColumns], du[kResonanceColumns];
    // Everything here depends on Q alone; the row's b enters later, when x is formed.
    std::vector<CentrePoint> centre ((size_t) kResonanceColumns * kCentrePoints);

    for (int j = 0; j < kResonanceColumns; ++j)
    {
        q[j] = std::pow (2.0, j / kQSteps);
        const double reach = std::atan (4.0 * q[j]);
        du[j] = 2.0 * reach / kCentrePoints;

        for (int n = 0; n < kCentrePoints; ++n)
        {
            const double u = ((n + 0.5) / (kCentrePoints / 2) - 1.0) * reach;
            auto& point = centre[(size_t) j * kCentrePoints + (size_t) n];
            point.eps = std::tan (u) / (2.0 * q[j]);
            point.root = std::sqrt (point.eps * point.eps + 1.0);
            point.shape = 1.0 + point.eps / point.root;
        }
    }

    // A row's two tails: their points, and each tail's step (0 points when it is empty).
    std::vector<TailPoint> tails ((size_t) 2 * kTailPoints);
    int tailCounts[2] {};
    double tailSteps[2] {};

    const auto layTail = [this, &tails, &tailCounts, &tailSteps] (int tail, double from, double to, double b)
    {
        // The buffer is reused from row to row, so the count is cleared before the early return;
        // otherwise an empty tail would add the previous row's points.
        tailCounts[tail] = 0;

        if (from >= to)
            return;

        const double logFrom = std::log (from);
        const double step = (std::log (to) - logFrom) / kTailPoints;

        for (int n = 0; n < kTailPoints; ++n)
        {
            auto& point = tails[(size_t) (tail * kTailPoints + n)];
            point.omega = std::exp (logFrom + (n + 0.5) * step);
            const double x = std::tan (point.omega / 2.0);
            point.detune = x / b - b / x;
            point.weight = weightAt (point.omega);
            point.terms = gridTermsAt (point.omega);
        }

        tailCounts[tail] = kTailPoints;
        tailSteps[tail] = step;
    };

    for (int i = 0; i < resonanceRows; ++i)
    {
        const double f = std::min (std::pow (2.0, i / kRowsPerOctave + baseOctave), top);
        const double omega0 = kTwoPi * f / rate;
        const double b = std::tan (omega0 / 2.0);
        layTail (0, kTwoPi * kTailFloorHz / sampleRate, 2.0 * std::atan ((root5 - 2.0) * b), b);
        layTail (1, 2.0 * std::atan ((root5 + 2.0) * b), std::min (kReferenceRate / sampleRate, 1.0) * 0.999 * kPi, b);

        for (int j = 0; j < kResonanceColumns; ++j)
        {
            double sums[kGridValues] {};

            for (int n = 0; n < kCentrePoints; ++n)
            {
                const auto& point = centre[(size_t) j * kCentrePoints + (size_t) n];
                const double x = (point.root + point.eps) * b;
                // The frequency depends on both row and column, so the weight and filter terms at
                // centre points cannot be shared as the tail points are.
                const double omega = 2.0 * std::atan (x);
                addGridTerms (omega, weightAt (omega) * point.shape * b / (2.0 * q[j]) * 2.0 / (1.0 + x * x) * du[j], sums);
            }

            for (int tail = 0; tail < 2; ++tail)
                for (int n = 0; n < tailCounts[tail]; ++n)
                {
                    const auto& point = tails[(size_t) (tail * kTailPoints + n)];
                    const double band = 1.0 / (1.0 + q[j] * q[j] * point.detune * point.detune);
                    addGridTerms (point.terms, point.weight * band * point.omega * tailSteps[tail], sums);
                }

            double* out = resonanceGrid.data() + ((size_t) i * kResonanceColumns + (size_t) j) * kGridValues;

            for (int v = 0; v < kGridValues; ++v)
                out[v] = sums[v] / kPi;
        }
    }
}

double SootbinTables::lookup (double colourValue, double frequency, double resonanceValue) const
{
    // Tables without a filled grid give zero power, which beginBlock lifts to a tiny positive
    // floor.
    if (resonanceRows <= 0 || resonanceGrid.size() < (size_t) resonanceRows * kResonanceColumns * kGridValues)
        return 0.0;

    const double p = std::clamp ((std::log2 (frequency) - baseOctave) * kRowsPerOctave, 0.0, (double) (resonanceRows - 1));
    // The row is kept one below the last so that a next row exists; p = 63 of 64 rows becomes row
    // 62 with fraction 1. The outer max covers a grid of a single row, where nextRow equals row
    // and the fraction is 0.
    const int row = std::max (std::min ((int) p, resonanceRows - 2), 0);
    const int nextRow = std::min (row + 1, resonanceRows - 1);
    const double rowFraction = nextRow == row ? 0.0 : p - row;

    // Column j holds Q = 2^(j / 8) while beginBlock uses Q = 2^(8 r), so the two line up when
    // there are 8 x 8 + 1 = 65 columns. The steps per doubling, the octave range and the column
    // count have to change together.
    const double q = std::clamp (resonanceValue, 0.0, 1.0) * (kResonanceColumns - 1);
    const int column = std::min ((int) q, kResonanceColumns - 2);
    const double columnFraction = q - column;

    auto at = [this] (int i, int j) { return resonanceGrid.data() + ((size_t) i * kResonanceColumns + (size_t) j) * kGridValues; };
    const double* v00 = at (row, column);
    const double* v01 = at (row, column + 1);
    const double* v10 = at (nextRow, column);
    const double* v11 = at (nextRow, column + 1);
    double value[kGridValues];

    for (int v = 0; v < kGridValues; ++v)
    {
        const double lower = v00[v] + columnFraction * (v01[v] - v00[v]);
        const double upper = v10[v] + columnFraction * (v11[v] - v10[v]);
        value[v] = lower + rowFraction * (upper - lower);
    }

    const ColourWeights w (colourValue);
    // Puts the colour weights back into the expanded square, using the slot order of addGridTerms.
    // The result is the band-passed power before the colour gain.
    return w.violet * w.violet * value[2] + w.brown * w.brown * value[0] + w.flat * w.flat * value[1]
         + 2.0 * w.brown * w.flat * value[3] + 2.0 * w.flat * w.violet * value[4];
}

//==============================================================================
void SootbinNoise::seed (uint32_t seedValue)
{
    whiteState = seedValue;
    // The salt starts the click generator at a different state from the white one. A seed equal to
    // the salt would XOR to 0, and that case becomes 1.
    crackleState = seedValue ^ kCrackleSalt;

    if (crackleState == 0)
        crackleState = 1;
}

void SootbinNoise::resetForSilence()
{
    brownState = 0.0;
    std::fill (std::begin (history), std::end (history), 0.0);
    bandIc1 = bandIc2 = 0.0;
    click = 0.0;
    std::fill (std::begin (antiAliasIc1), std::end (antiAliasIc1), 0.0);
    std::fill (std::begin (antiAliasIc2), std::end (antiAliasIc2), 0.0);
    // Negative values mark "no previous block": prevGain makes the next beginBlock start on its
    // targets, and cachedColour forces the coefficients to be worked out again for a knob in 0 to
    // 1. The random states are left alone, so the noise sequence carries on.
    prevGain = -1.0;
    prevLevel = -1.0f;
    cachedColour = -1.0f;
}

double SootbinNoise::compensation (double cosTheta, double sinTheta, double power)
{
    // The root of sin^2 P y^2 + 2 sin cos P y = sin^2 / 3, written so that it stays
    // exact as the angle goes to 0, where it tends to 0.
    return (sinTheta / 3.0) / (std::sqrt (cosTheta * cosTheta * power * power + sinTheta * sinTheta * power / 3.0)
                               + power * cosTheta);
}

bool SootbinNoise::render (const float* knobs, double pitch, double sampleRate, const SootbinTables& tables,
                           float* left, float* right, int count, float gainStart, float gainEnd)
{
    const bool stereo = beginBlock (knobs, pitch, sampleRate, tables, count, gainStart, gainEnd);
    // beginBlock has to come first, since run reads its ramps from block. The split allows a block
    // to be run in consecutive pieces that together cover 0 to count.
    run (left, right, 0, count);
    return stereo;
}

bool SootbinNoise::beginBlock (const float* knobs, double pitch, double sampleRate, const SootbinTables& tables,
                               int count, float gainStart, float gainEnd)
{
    const float colourKnob = knobs[sootbin::colour];
    const float tuneKnob = knobs[sootbin::tune];
    const float resonanceKnob = knobs[sootbin::resonance];
    const double tunedPitch = pitch + mapKnob (kSootbinSpec.knobs[sootbin::tune], tuneKnob);

    // Writing the tests as not-equal through == makes a NaN count as changed. The tables are not
    // part of the test, so they are taken to depend on sampleRate alone.
    if (! (colourKnob == cachedColour) || ! (tuneKnob == cachedTune) || ! (resonanceKnob == cachedResonance)
        || ! (tunedPitch == cachedPitch) || sampleRate != cachedRate)
    {
        const double c = std::clamp ((double) colourKnob, 0.0, 1.0) * SootbinTables::kColourSteps;
        const int j = std::min ((int) c, SootbinTables::kColourSteps - 1);
        gain = tables.colourGain[j] + (c - j) * (tables.colourGain[j + 1] - tables.colourGain[j]);

        const double r = resonanceKnob;
        // Pitch 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz. The centre is then held
        // to the range the grid covers.
        const double f = 440.0 * std::pow (2.0, (tunedPitch - 69.0) / 12.0);
        const double top = kResonanceTopShare * sampleRate;
        const double centre = f > top ? top : std::max (f, kResonanceFloorHz);
        // The inverse of Q: r = 0.5 gives 2^-4, a Q of 16. It serves both as the filter's damping
        // and, in run, as the factor that brings the band output's peak back to 1.
        damp = std::pow (2.0, -kMaxResonanceOctaves * r);
        const double g = std::tan (kPi * centre / sampleRate);
        a1 = 1.0 / ((g + damp) * g + 1.0);
        a2 = g * a1;
        a3 = g * a2;

        // The grid holds power at unit gain, while run feeds the filter noise already scaled by
        // gain, hence gain squared. The floor keeps compensation from dividing by zero.
        const double power = std::max (tables.lookup (colourKnob, centre, r) * gain * gain, 1e-30);
        // A quarter-circle blend: r = 0 is the plain noise, r = 1 the band-pass alone.
        const double theta = r * kPi / 2.0;
        blendCos = std::cos (theta);
        blendSin = std::sin (theta);
        comp = compensation (blendCos, blendSin, power);

        cachedColour = colourKnob;
        cachedTune = tuneKnob;
        cachedResonance = resonanceKnob;
        cachedPitch = tunedPitch;
        cachedRate = sampleRate;
    }

    // The block's end values become the next block's start values; the first block
    // after a reset starts on them, without a ramp.
    if (prevGain < 0.0)
    {
        prevGain = gain;
        prevCos = blendCos;
        prevSin = blendSin;
        prevComp = comp;
        prevA1 = a1;
        prevA2 = a2;
        prevA3 = a3;
        prevDamp = damp;
    }

    // Each value's straight line from the previous block's end to this one's, which
    // becomes the next block's start.
    auto& b = block;
    b.count = count;
    // count has to be at least 1.
    const double inverse = 1.0 / count;
    const auto ramp = [inverse] (double& from, double to)
    {
        const dsp::Ramp line { from, (to - from) * inverse };
        from = to;
        return line;
    };
    // Either end being above zero keeps the filter running, so a block that fades resonance out is
    // still heard to its end.
    b.resonant = blendSin > 0.0 || prevSin > 0.0;
    b.gain = ramp (prevGain, gain);
    b.cos = ramp (prevCos, blendCos);
    b.sin = ramp (prevSin, blendSin);
    b.comp = ramp (prevComp, comp);
    b.damp = ramp (prevDamp, damp);
    b.a1 = ramp (prevA1, a1);
    b.a2 = ramp (prevA2, a2);
    b.a3 = ramp (prevA3, a3);

    const ColourWeights weights (colourKnob);
    // The normalising factors are folded in here, so run can use the bare leaky average and the
    // bare difference. Unlike the gain, these weights are not ramped; they hold for the whole
    // block.
    b.brownWeight = weights.brown * tables.brownGain;
    b.flatWeight = weights.flat;
    b.violetWeight = weights.violet * kInvSqrt2;
    b.leak = tables.colourLeak;
    // Kept within the history's length, as run indexes it with lag - 1.
    b.lag = std::clamp ((int) tables.rateFactor, 1, kHistory);
    const double dustKnob = knobs[sootbin::dust];
    // Chance of a click in one sample. A dust knob of 0.5 at 48000 gives 0.25 x 1500 / 48000 =
    // 0.0078, or 375 clicks a second on average.
    b.density = dustKnob * dustKnob * kDustClicksPerSecond / sampleRate;
    // Only the address is kept, so the tables have to outlive the run calls for this block.
    b.tables = &tables;

    levelEstimate = b.level.begin (knobs[sootbin::level], prevLevel, gainStart, gainEnd);
    // The result tells the caller whether the channels differ; run writes the same sample to both.
    return false;
}

void SootbinNoise::run (float* left, float* right, int first, int end)
{
    const auto& b = block;
    const auto& tables = *b.tables;
    const bool antiAlias = tables.highRate;
    const int lag = b.lag;
    const float inverseCount = 1.0f / (float) b.count;

    for (int i = first; i < end; ++i)
    {
        // Ramps are read from 1 to count, so the block's last sample reaches the new value and the
        // next block moves on from there.
        const int s = i + 1;
        double n = (double) engine_random::nextBipolar (whiteState) * kSqrt3;

        // The low-pass comes before the colouring, so the brown and violet parts and the history
        // all work on the filtered noise, as weightAt assumes.
        if (antiAlias)
        {
            for (int k = 0; k < kAntiAliasSections; ++k)
            {
                double low;
                svfStep (n, antiAliasIc1[k], antiAliasIc2[k], tables.antiAliasA1[k], tables.antiAliasA2[k], tables.antiAliasA3[k], low);
                n = low;
            }
        }

        brownState = b.leak * brownState + (1.0 - b.leak) * n;
        // Read before the history shifts: history[0] is still the previous sample here, so lag - 1
        // is the one lag samples back.
        const double violet = n - history[lag - 1];

        for (int h = kHistory - 1; h > 0; --h)
            history[h] = history[h - 1];

        history[0] = n;

        const double a = (b.brownWeight * brownState + b.flatWeight * n + b.violetWeight * violet) * b.gain.at (s);
        double out = b.cos.at (s) * a;

        if (b.resonant)
        {
            double low;
            const double band = svfStep (a, bandIc1, bandIc2, b.a1.at (s), b.a2.at (s), b.a3.at (s), low);
            // damp brings the filter's peak to 1, the level the grid and compensation assume;
            // without it the resonant part would grow with Q.
            out += b.comp.at (s) * b.sin.at (s) * band * b.damp.at (s);
        }

        // Decays before a new click is added, so the click sounds at full height first: 1.5, then
        // 0.9, then 0.54. It runs even with no dust, letting the last click die away.
        click *= kClickDecay;

        if (b.density > 0.0)
        {
            // Maps a 32-bit value to 0 up to but not including 1.
            const double u = ((double) engine_random::step (crackleState) * (1.0 / 2147483648.0) - 1.0) * 0.5 + 0.5;

            if (u < b.density)
            {
                const float x = engine_random::nextBipolar (crackleState);
                // Heights run from 0.375 to 1.5 for x in -1 to 1; the 0.25 share keeps clicks from
                // being too small to hear as such. The sign of x sets the click's direction.
                const double magnitude = (0.75 * std::abs ((double) x) + 0.25) * kClickScale;
                click += x < 0.0f ? -magnitude : magnitude;
            }
        }

        // The slot gain is read at i and the level at i + 1. With a count of 4 the gain is taken
        // at 0, 0.25, 0.5, 0.75 of its line and the level at 0.25, 0.5, 0.75, 1.
        const float slotGain = b.level.gainStart + (b.level.gainEnd - b.level.gainStart) * ((float) i * inverseCount);
        const float lv = b.level.from + (b.level.now - b.level.from) * ((float) (i + 1) * inverseCount);
        // Clicks join after the colour gain and the resonance, so those knobs do not change them;
        // the level and slot gain do.
        const float sample = slotGain * lv * (float) (click + out);
        left[i] += sample;
        right[i] += sample;
    }
}

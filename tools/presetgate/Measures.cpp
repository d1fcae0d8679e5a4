/*
 * Turns stretches of a rendered stereo take into figures that can be compared: levels, spectra,
 * the course of the envelope, how well partials fit a harmonic series, and time-by-band
 * fingerprints. Stretches are half-open sample ranges whose end is cut to the take's length. The
 * spectral figures share one path: frames of the mid signal are cut, windowed and transformed to
 * power per bin, then averaged or summed into bands. The functions that compare fingerprints look
 * only at the cells, so the reference level chosen when a fingerprint is made decides whether
 * loudness counts in the comparison. The transforms and the band table are built on first use and
 * shared by later calls.
 */
#include "Measures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace measures
{
    namespace
    {
        using audition::kRate;
        using audition::Take;

        constexpr double kPi = 3.14159265358979323846;

        // Momentary loudness: 400 ms windows, a new one every 100 ms, and the meters'
        // offset, which reads a full-scale 997 Hz sine in one channel as -3 LUFS.
        constexpr double kMomentarySeconds = 0.4;
        constexpr double kMomentaryHopSeconds = 0.1;
        constexpr double kLoudnessOffset = -0.691;

        // The K-weighting of loudness meters at 48 kHz: a high shelf of +4 dB above about
        // 1.7 kHz (the head's effect), then a high-pass at about 38 Hz. The coefficients
        // are the meters' own for this rate; the renders are always at it.
        struct Biquad
        {
            // The feedback coefficients a1 and a2 are subtracted in run(), with a leading
            // coefficient of 1 implied. z1 and z2 carry the filter's memory from one sample to the
            // next, so an instance serves one channel and one pass.
            double b0, b1, b2, a1, a2;
            double z1 = 0.0, z2 = 0.0;

            double run (double x)
            {
                // The order matters: y needs the old z1, and z1 needs the old z2, so z2 is written
                // last.
                const double y = b0 * x + z1;
                z1 = b1 * x - a1 * y + z2;
                z2 = b2 * x - a2 * y;
                return y;
            }
        };

        constexpr Biquad kHeadShelf { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
        constexpr Biquad kLowCut { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };

        // Filters from sample 0 even when the caller measures a later stretch, so the filters'
        // memory at the stretch's start is that of the sound before it and not a sudden onset. The
        // result is indexed by take position; `to` must not exceed x.size().
        std::vector<double> kWeightedSquares (const std::vector<float>& x, int64_t to)
        {
            // Copies of the constants, so that each channel starts with cleared memory.
            Biquad shelf = kHeadShelf, cut = kLowCut;
            std::vector<double> squares ((size_t) to);
            for (int64_t i = 0; i < to; ++i)
            {
                const double y = cut.run (shelf.run (x[(size_t) i]));
                squares[(size_t) i] = y * y;
            }
            return squares;
        }

        // Envelope frames: 10 ms of mean square every 5 ms.
        constexpr int kEnvelopeHop = 240;
        constexpr int kEnvelopeWindow = 480;
        constexpr double kAttackWithinDb = 3.0;
        constexpr double kDecayDepthDb = 20.0;

        // Partials: an FFT of about a third of a second (2.9 Hz bins), read from 20 ms
        // after the loudest moment, when the strike is over and the partials ring.
        constexpr int kPartialFft = 16384;
        constexpr double kPartialStartSeconds = 0.02;
        constexpr double kPartialSeconds = 0.5;
        constexpr double kPartialLowHz = 40.0;
        constexpr double kPartialHighHz = 12000.0;
        constexpr double kPartialFloor = 1e-3;   // 30 dB under the strongest: clear of the window's side lobes
        // About 15 Hz at 2.93 Hz per bin. The main lobe of a Hann window is four bins wide, so a
        // maximum nearer than this to a stronger one is taken as part of it.
        constexpr int kPartialSeparationBins = 5;
        constexpr int kMaxPartials = 12;
        constexpr int kFundamentalSeeds = 4;     // the strongest partials the fundamental is sought from
        constexpr int kMaxHarmonicNumber = 8;

        // Fingerprints: 4096-point frames (85 ms, 11.7 Hz bins) every 1024 samples (21 ms).
        constexpr int kPrintFft = 4096;
        constexpr int kPrintHop = 1024;
        constexpr double kLowestBandHz = 40.0;
        constexpr float kPrintFloorDb = -70.0f;
        constexpr double kMovingBandsWithinDb = 40.0;
        // A cell more than 60 dB under the loudest (10 dB over the floor) is taken as
        // silence: nothing in it is heard at any sensible volume.
        constexpr double kHeardWithinDb = 60.0;

        //======================================================================
        // A radix-2 FFT of real frames: the frame is read as n/2 complex points (even
        // samples real, odd imaginary), transformed, and the two interleaved spectra
        // are separated. Butterflies are written out in real arithmetic, so the
        // compiler's guarded complex multiply stays out of the loop.
        class Fft
        {
        public:
            // The size must be a power of two: the bit reversal and the doubling butterfly stages
            // both depend on it. After construction the tables are only read.
            explicit Fft (int size) : n (size), half (size / 2)
            {
                for (int k = 0; k < half; ++k)
                {
                    cosines.push_back (std::cos (2.0 * kPi * k / half));
                    sines.push_back (-std::sin (2.0 * kPi * k / half));
                }
                // Runs to k = half inclusive, because power() also puts out the bin at half the
                // sampling rate.
                for (int k = 0; k <= half; ++k)
                {
                    splitCos.push_back (std::cos (2.0 * kPi * k / n));
                    splitSin.push_back (-std::sin (2.0 * kPi * k / n));
                }
                // bits is log2 of half. With half = 8, index 3 (binary 011) is reversed to 6
                // (binary 110).
                int bits = 0;
                while ((1 << bits) < half)
                    ++bits;
                for (int i = 0; i < half; ++i)
                {
                    int r = 0;
                    for (int b = 0; b < bits; ++b)
                        r |= ((i >> b) & 1) << (bits - 1 - b);
                    reversed.push_back (r);
                }
                // Divided by n and not n - 1: the periodic form of the window, whose copies
                // overlapped by half add up to a constant.
                for (int i = 0; i < n; ++i)
                    window.push_back (0.5 - 0.5 * std::cos (2.0 * kPi * i / n));
            }

            // Power per bin 0..n/2 of the Hann-windowed frame x[0..n).
            void power (const double* x, double* out, std::vector<double>& work) const
            {
                // The caller owns the scratch space, which keeps this method const and lets
                // threads share one Fft as long as each brings its own work. The first half holds
                // real parts, the second imaginary ones; out needs n/2 + 1 places.
                work.resize ((size_t) n);
                double* re = work.data();
                double* im = work.data() + half;
                for (int i = 0; i < half; ++i)
                {
                    // Writing the input in bit-reversed order lets the butterflies work in place
                    // and leave the spectrum in natural order.
                    const int j = reversed[(size_t) i];
                    re[j] = x[2 * i] * window[(size_t) (2 * i)];
                    im[j] = x[2 * i + 1] * window[(size_t) (2 * i + 1)];
                }
                for (int length = 2; length <= half; length <<= 1)
                {
                    // step stretches the one table over every stage: with half = 8192 and length =
                    // 4, k = 1 reads entry 2048, a quarter turn.
                    const int step = half / length, middle = length / 2;
                    for (int start = 0; start < half; start += length)
                        for (int k = 0; k < middle; ++k)
                        {
                            const double c = cosines[(size_t) (k * step)], s = sines[(size_t) (k * step)];
                            const int a = start + k, b = a + middle;
                            const double tr = c * re[b] - s * im[b], ti = c * im[b] + s * re[b];
                            // The b half is written first because it still needs the old values at
                            // a.
                            re[b] = re[a] - tr;
                            im[b] = im[a] - ti;
                            re[a] += tr;
                            im[a] += ti;
                        }
                }
                // X[k] = E[k] + w^k O[k], with E and O the spectra of the even and odd samples.
                for (int k = 0; k <= half; ++k)
                {
                    // The modulo folds both k = 0 and k = half onto entry 0. There the split
                    // factor is 1 and -1, which gives E + O for the lowest bin and E - O for the
                    // highest.
                    const int a = k % half, b = (half - k) % half;
                    const double er = 0.5 * (re[a] + re[b]), ei = 0.5 * (im[a] - im[b]);
                    const double orr = 0.5 * (im[a] + im[b]), oi = -0.5 * (re[a] - re[b]);
                    const double c = splitCos[(size_t) k], s = splitSin[(size_t) k];
                    const double xr = er + c * orr - s * oi, xi = ei + c * oi + s * orr;
                    // Not scaled by the size: a sine of amplitude A centred on a bin reads (A * n
                    // / 4) squared. Powers from different FFT sizes are therefore comparable only
                    // as ratios within their own spectrum.
                    out[k] = xr * xr + xi * xi;
                }
            }

        private:
            int n, half;
            std::vector<double> cosines, sines, splitCos, splitSin, window;
            std::vector<int> reversed;
        };

        // Keeps one transform per size for the life of the program. The lock is held while a
        // transform is built, so two threads asking for a new size get the same one. The returned
        // reference stays valid when other sizes are added, since the map holds pointers and
        // nothing is erased.
        const Fft& fftOfSize (int size)
        {
            static std::mutex lock;
            static std::map<int, std::unique_ptr<Fft>> made;
            std::lock_guard<std::mutex> guard (lock);
            auto& fft = made[size];
            if (fft == nullptr)
                fft = std::make_unique<Fft> (size);
            return *fft;
        }

        // Content in opposite phase in the two channels cancels here, so the measures built on it
        // don't see it.
        double mid (const Take& take, int64_t i) { return 0.5 * ((double) take.left[(size_t) i] + (double) take.right[(size_t) i]); }

        // The mid signal of frame [start, start + n), zeros past the stretch's end.
        void midFrame (const Take& take, int64_t start, int64_t to, int n, std::vector<double>& frame)
        {
            frame.assign ((size_t) n, 0.0);
            // Positions before the take's start stay zero too. `to` must already be cut to the
            // take's length, because this loop checks against nothing else.
            for (int i = 0; i < n && start + i < to; ++i)
                if (start + i >= 0)
                    frame[(size_t) i] = mid (take, start + i);
        }

        // Takes power, not amplitude, hence the factor 10. The lower bound turns digital silence
        // into -300 dB instead of minus infinity.
        double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1e-30)); }

        //======================================================================
        // Which bins fall into which 1/3-octave band, by the share of each bin's width
        // inside the band, so that the narrow low bands still read the bins they cut.
        struct BandWeights
        {
            // One entry per band and bin that overlap. Neighbouring bands share an edge, so a bin
            // cut by it appears in both with its weight divided between them, and no power is
            // counted twice.
            struct Cell
            {
                int band, bin;
                double weight;
            };
            std::vector<Cell> cells;
        };

        const BandWeights& bandWeights()
        {
            // Built once, at the first call; the language makes the initialisation of a local
            // static safe across threads.
            static const BandWeights weights = []
            {
                BandWeights w;
                const double binHz = kRate / kPrintFft;
                for (int b = 0; b < Fingerprint::kBands; ++b)
                {
                    const double centre = kLowestBandHz * std::pow (2.0, b / 3.0);
                    const double lo = centre * std::pow (2.0, -1.0 / 6.0), hi = centre * std::pow (2.0, 1.0 / 6.0);
                    // The range reaches a bin further on either side than the edges suggest, and
                    // the overlap test drops what lies outside. The 40 Hz band spans 35.6 to 44.9
                    // Hz: bin 2 ends at 29.3 Hz and is dropped, bin 3 counts with 0.46 and bin 4
                    // with 0.33.
                    for (int k = std::max (0, (int) (lo / binHz) - 1); k <= std::min (kPrintFft / 2, (int) (hi / binHz) + 1); ++k)
                    {
                        const double overlap = std::min (hi, (k + 0.5) * binHz) - std::max (lo, (k - 0.5) * binHz);
                        if (overlap > 0.0)
                            w.cells.push_back ({ b, k, overlap / binHz });
                    }
                }
                return w;
            }();
            return weights;
        }

        struct Peak
        {
            double hz, amplitude;
        };

        // Returns the peaks strongest first, an order inharmonicity() relies on when it picks its
        // seeds. Silence gives an empty list.
        std::vector<Peak> strongestPartials (const Spectrum& s)
        {
            const auto& p = s.power;
            // Both limits keep a neighbour on either side of k, which the maximum test and the
            // parabola read.
            const int lo = std::max (1, (int) (kPartialLowHz / s.binHz));
            const int hi = std::min ((int) p.size() - 2, (int) (kPartialHighHz / s.binHz));
            double strongest = 0.0;
            for (int k = lo; k <= hi; ++k)
                strongest = std::max (strongest, p[(size_t) k]);

            std::vector<std::pair<double, int>> maxima;
            // Strict on the left but not on the right, so two equal neighbouring bins give one
            // maximum, and an all-zero spectrum gives none.
            for (int k = lo; k <= hi; ++k)
                if (p[(size_t) k] > p[(size_t) k - 1] && p[(size_t) k] >= p[(size_t) k + 1] && p[(size_t) k] >= strongest * kPartialFloor)
                    maxima.emplace_back (p[(size_t) k], k);
            std::sort (maxima.begin(), maxima.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

            std::vector<int> kept;
            std::vector<Peak> peaks;
            for (const auto& [power, k] : maxima)
            {
                if ((int) peaks.size() == kMaxPartials)
                    break;
                // Going from strong to weak, the stronger of two close maxima wins. Only kept bins
                // block others; a maximum that was itself dropped does not.
                if (std::any_of (kept.begin(), kept.end(), [k = k] (int other) { return std::abs (other - k) < kPartialSeparationBins; }))
                    continue;
                // The true frequency between the bins, from the parabola through the
                // logarithms of the peak and its neighbours.
                const double a = std::log (p[(size_t) k - 1] + 1e-30), b = std::log (power + 1e-30), c = std::log (p[(size_t) k + 1] + 1e-30);
                // Negative at a real peak; otherwise the bin's own centre is used. With logarithms
                // 1, 3, 2 it is -3 and the offset 0.17, towards the stronger right neighbour.
                const double denominator = a - 2.0 * b + c;
                const double offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
                kept.push_back (k);
                peaks.push_back ({ (k + std::clamp (offset, -0.5, 0.5)) * s.binHz, std::sqrt (power) });
            }
            return peaks;
        }
    }

    //==========================================================================
    double loudestMomentary (const Take& take, int64_t from, int64_t to)
    {
        to = std::min (to, take.length());
        // An empty stretch reads -200, whereas a silent one reads about -300.7 from the lower
        // bound in toDb().
        if (to <= from)
            return -200.0;
        const auto left = kWeightedSquares (take.left, to), right = kWeightedSquares (take.right, to);
        const auto window = (int64_t) (kMomentarySeconds * kRate), hop = (int64_t) (kMomentaryHopSeconds * kRate);
        double loudest = 0.0;

        // The first window is always taken, even if the stretch is shorter than 400 ms; later ones
        // must fit whole. A stretch of 450 ms is thus judged by its first 400 ms alone.
        for (int64_t start = from; start == from || start + window <= to; start += hop)
        {
            double sum = 0.0;
            for (int64_t i = start; i < std::min (start + window, to); ++i)
                sum += left[(size_t) i] + right[(size_t) i];
            // Divided by the full window even when fewer samples were summed, so the missing part
            // counts as silence: a steady sound of 100 ms reads 6 dB lower than one of 400 ms.
            loudest = std::max (loudest, sum / (double) window);
        }
        return kLoudnessOffset + toDb (loudest);
    }

    // The largest sample magnitude of either channel, linear and without interpolation between
    // samples. An empty stretch gives 0.
    double peak (const Take& take, int64_t from, int64_t to)
    {
        double p = 0.0;
        for (int64_t i = std::max<int64_t> (0, from); i < std::min (to, take.length()); ++i)
            p = std::max ({ p, (double) std::abs (take.left[(size_t) i]), (double) std::abs (take.right[(size_t) i]) });
        return p;
    }

    //==========================================================================
    double Spectrum::total (double fromHz, double toHz) const
    {
        double sum = 0.0;
        // The upper limit is excluded, so ranges that meet at a frequency add up without counting
        // its bin twice.
        for (size_t k = 0; k < power.size(); ++k)
            if (k * binHz >= fromHz && k * binHz < toHz)
                sum += power[k];
        return sum;
    }

    // The mean frequency weighted by power, not amplitude. Limiting it to 20 Hz to 20 kHz keeps a
    // constant offset from pulling it down; 0 means there was no power in that range.
    double Spectrum::centroid() const
    {
        double weighted = 0.0, sum = 0.0;
        for (size_t k = 0; k < power.size(); ++k)
            if (k * binHz >= 20.0 && k * binHz <= 20000.0)
            {
                weighted += k * binHz * power[k];
                sum += power[k];
            }
        return sum > 0.0 ? weighted / sum : 0.0;
    }

    // The bins end at half of kRate, so the total up to kRate takes in the whole spectrum.
    // Together with shareAbove() at the same frequency this makes 1, except for silence, where
    // both are 0.
    double Spectrum::shareBelow (double hz) const
    {
        const double all = total (0.0, kRate);
        return all > 0.0 ? total (0.0, hz) / all : 0.0;
    }

    double Spectrum::shareAbove (double hz) const
    {
        const double all = total (0.0, kRate);
        return all > 0.0 ? total (hz, kRate) / all : 0.0;
    }

    // Averages the power of frames that overlap by half. fftSize must be a power of two, as Fft
    // requires.
    Spectrum spectrum (const Take& take, int64_t from, int64_t to, int fftSize)
    {
        to = std::min (to, take.length());
        const auto& fft = fftOfSize (fftSize);
        Spectrum s;
        s.binHz = kRate / fftSize;
        s.power.assign ((size_t) fftSize / 2 + 1, 0.0);
        std::vector<double> frame, power ((size_t) fftSize / 2 + 1);
        std::vector<double> work;
        int frames = 0;

        // At least one frame is read, filled up with zeros if the stretch is shorter, so the
        // division by frames below is never by zero. After that only whole frames count, and a
        // remainder at the end is left out.
        for (int64_t start = from; start == from || start + fftSize <= to; start += fftSize / 2)
        {
            midFrame (take, start, to, fftSize, frame);
            fft.power (frame.data(), power.data(), work);
            for (size_t k = 0; k < power.size(); ++k)
                s.power[k] += power[k];
            ++frames;
        }
        for (auto& p : s.power)
            p /= frames;
        return s;
    }

    // A ratio of powers: 0 for identical channels, 1 when only one channel sounds.
    double sideOverMid (const Take& take, int64_t from, int64_t to)
    {
        double side = 0.0, middle = 0.0;
        for (int64_t i = std::max<int64_t> (0, from); i < std::min (to, take.length()); ++i)
        {
            const double l = take.left[(size_t) i], r = take.right[(size_t) i];
            side += 0.25 * (l - r) * (l - r);
            middle += 0.25 * (l + r) * (l + r);
        }
        // Channels in exact opposite phase have no mid at all and get a very large finite number;
        // silence gives 0.
        return middle > 0.0 ? side / middle : (side > 0.0 ? 1e9 : 0.0);
    }

    //==========================================================================
    Envelope envelope (const Take& take)
    {
        std::vector<double> levels;
        // Averages the power of the two channels instead of using mid(), so sound in opposite
        // phase still counts. A take shorter than one window yields no levels and returns the
        // default Envelope.
        for (int64_t start = 0; start + kEnvelopeWindow <= take.length(); start += kEnvelopeHop)
        {
            double sum = 0.0;
            for (int64_t i = start; i < start + kEnvelopeWindow; ++i)
                sum += 0.5 * ((double) take.left[(size_t) i] * take.left[(size_t) i] + (double) take.right[(size_t) i] * take.right[(size_t) i]);
            levels.push_back (toDb (sum / kEnvelopeWindow));
        }

        Envelope e;
        if (levels.empty())
            return e;

        const auto loudest = (size_t) (std::max_element (levels.begin(), levels.end()) - levels.begin());
        const double top = levels[loudest];
        // The time at which a frame ends: 10 ms for frame 0, then 5 ms more for each.
        const auto seconds = [] (size_t frame) { return (double) (frame * kEnvelopeHop + kEnvelopeWindow) / kRate; };

        // Needs no bounds check, since the loudest frame itself meets the condition and ends the
        // search.
        size_t attack = 0;
        while (levels[attack] < top - kAttackWithinDb)
            ++attack;
        e.attackSeconds = seconds (attack);
        e.loudestSeconds = seconds (loudest);

        // Stops at the first frame 20 dB down, even if the sound rises again later.
        size_t decay = loudest;
        while (decay < levels.size() && levels[decay] > top - kDecayDepthDb)
            ++decay;
        e.decays = decay < levels.size();
        // If the level never fell that far, decay stands one past the last frame, and this is
        // roughly the time left after the loudest moment rather than a decay time; read it
        // together with decays.
        e.decaySeconds = seconds (decay) - seconds (loudest);

        // The last frame that ends no later than the release. A release at sample 48000 gives
        // (48000 - 480) / 240 = 198, whose window ends exactly there. Releases before the first
        // frame or after the last use the nearest one.
        const auto release = (size_t) std::max<int64_t> (0, (take.releaseSample - kEnvelopeWindow) / kEnvelopeHop);
        e.heldDb = levels[std::min (release, levels.size() - 1)] - top;
        return e;
    }

    //==========================================================================
    double inharmonicity (const Take& take, double noteHz)
    {
        // The loudest moment of the note, in 10 ms steps.
        int64_t loudestAt = 0;
        // Below any possible sum, so the first frame is accepted even when silent.
        double loudest = -1.0;
        for (int64_t start = 0; start + kEnvelopeWindow <= take.length(); start += kEnvelopeWindow)
        {
            double sum = 0.0;
            for (int64_t i = start; i < start + kEnvelopeWindow; ++i)
                sum += mid (take, i) * mid (take, i);
            if (sum > loudest)
            {
                loudest = sum;
                loudestAt = start;
            }
        }

        const auto from = loudestAt + (int64_t) (kPartialStartSeconds * kRate);
        // Half a second is 24000 samples. A second frame, 8192 samples on, would need 24576, so
        // spectrum() reads a single frame here.
        const auto to = std::min (take.length(), from + (int64_t) (kPartialSeconds * kRate));
        const auto peaks = strongestPartials (spectrum (take, from, std::max (to, from + 1), kPartialFft));
        // One partial fits any series it belongs to, so there is nothing to measure.
        if (peaks.size() < 2)
            return 0.0;

        // The mean distance of the partials from whole multiples of f0, weighted by amplitude. For
        // f0 = 200 Hz, partials at 200 Hz (amplitude 1) and 410 Hz (amplitude 0.5) lie 0 and 0.05
        // off, which gives 0.025 / 1.5 = 0.017.
        const auto spread = [&peaks] (double f0)
        {
            double sum = 0.0, weights = 0.0;
            for (const auto& p : peaks)
            {
                const double r = p.hz / f0;
                // The nearest multiple is at least 1, so a partial far under f0 isn't matched to
                // zero; its distance is capped at 0.5, the most a partial between two multiples
                // can have.
                sum += p.amplitude * std::min (0.5, std::abs (r - std::max (1.0, std::round (r))));
                weights += p.amplitude;
            }
            return sum / weights;
        };

        // The worst value spread() can give, and the result if no candidate is high enough.
        double best = 0.5;
        for (int seed = 0; seed < std::min<int> (kFundamentalSeeds, (int) peaks.size()); ++seed)
            for (int h = 1; h <= kMaxHarmonicNumber; ++h)
            {
                const double f0 = peaks[(size_t) seed].hz / h;
                // A low enough fundamental has multiples close to any partial and would make every
                // sound look harmonic. Candidates therefore stop at an octave under the note, with
                // 3% to spare: for 440 Hz the limit is 213.4 Hz, so a partial at 880 Hz may be the
                // 4th harmonic (220 Hz) but not the 5th (176 Hz).
                if (f0 >= 0.5 * noteHz * 0.97)
                    best = std::min (best, spread (f0));
            }
        return best;
    }

    //==========================================================================
    Fingerprint fingerprint (const Take& take, int64_t from, int64_t to, const float* referenceDb)
    {
        to = std::min (to, take.length());
        const auto& fft = fftOfSize (kPrintFft);
        const auto& weights = bandWeights();
        std::vector<double> frame, power ((size_t) kPrintFft / 2 + 1);
        std::vector<double> work;
        std::vector<double> raw;

        // One row per whole hop, while each frame looks 4096 samples ahead. The last rows are thus
        // filled up with zeros, and a remainder shorter than a hop gets no row.
        for (int64_t start = from; start + kPrintHop <= to; start += kPrintHop)
        {
            midFrame (take, start, to, kPrintFft, frame);
            fft.power (frame.data(), power.data(), work);
            double bands[Fingerprint::kBands] {};
            for (const auto& cell : weights.cells)
                bands[cell.band] += power[(size_t) cell.bin] * cell.weight;
            double all = 0.0;
            for (double p : power)
                all += p;
            for (double b : bands)
                raw.push_back (toDb (b));
            // The level of the whole spectrum closes each row, after the bands. The readers below
            // find it at column kBands.
            raw.push_back (toDb (all));
        }

        Fingerprint f;
        double top = -300.0;
        // The level column is left out, so the reference is the loudest single band and the level
        // column itself may rise above 0 dB.
        for (size_t i = 0; i < raw.size(); ++i)
            if (i % Fingerprint::kColumns != Fingerprint::kBands)
                top = std::max (top, raw[i]);
        // Without a given reference the loudest band cell becomes 0 dB and overall volume drops
        // out. Passing another fingerprint's reference keeps the difference in volume between the
        // two.
        f.reference = referenceDb != nullptr ? *referenceDb : (float) top;
        f.cells.reserve (raw.size());
        for (double v : raw)
            f.cells.push_back (std::max (kPrintFloorDb, (float) (v - f.reference)));
        return f;
    }

    // The root mean square difference in dB over all cells, the level column included. Two empty
    // fingerprints are 0 apart.
    double distance (const Fingerprint& a, const Fingerprint& b)
    {
        const size_t common = std::min (a.cells.size(), b.cells.size());
        double sum = 0.0;
        for (size_t i = 0; i < common; ++i)
        {
            const double d = a.cells[i] - b.cells[i];
            sum += d * d;
        }
        // Rows that only one side has are compared with the floor, as if the shorter one went on
        // in silence: a cell at -40 dB adds a difference of 30 dB.
        for (const auto* longer : { &a, &b })
            for (size_t i = common; i < longer->cells.size(); ++i)
            {
                const double d = longer->cells[i] - kPrintFloorDb;
                sum += d * d;
            }
        const size_t cells = std::max (a.cells.size(), b.cells.size());
        return cells > 0 ? std::sqrt (sum / (double) cells) : 0.0;
    }

    // Like distance(), but over shared rows only, and a cell counts if either side is heard there.
    // A pair of -30 and -70 dB counts as 40; a pair of -65 and -70 is skipped and doesn't dilute
    // the mean. With no heard cell the result is 0.
    double heardDistance (const Fingerprint& a, const Fingerprint& b)
    {
        const size_t common = std::min (a.cells.size(), b.cells.size());
        double sum = 0.0;
        size_t heard = 0;
        for (size_t i = 0; i < common; ++i)
            if (std::max (a.cells[i], b.cells[i]) >= -kHeardWithinDb)
            {
                const double d = a.cells[i] - b.cells[i];
                sum += d * d;
                ++heard;
            }
        return heard > 0 ? std::sqrt (sum / (double) heard) : 0.0;
    }

    // The standard deviation over time of each band, in dB, averaged over the bands that are loud
    // enough. It takes its own reference, so the take's volume has no part in it; fewer than two
    // frames give 0.
    double movement (const Take& take, int64_t from, int64_t to)
    {
        const auto f = fingerprint (take, from, to);
        const int frames = f.frames();
        if (frames < 2)
            return 0.0;

        // Each frame's bands against the frame's own level: what changes is the
        // tone's shape, not its loudness.
        double total = 0.0;
        int bands = 0;
        for (int b = 0; b < Fingerprint::kBands; ++b)
        {
            double sum = 0.0, squares = 0.0, level = 0.0;
            for (int t = 0; t < frames; ++t)
            {
                const auto* row = f.cells.data() + (size_t) t * Fingerprint::kColumns;
                const double v = row[b] - row[Fingerprint::kBands];
                sum += v;
                squares += v * v;
                level += row[b];
            }
            // A band near the floor is held at -70 dB while the level column moves, so the
            // difference above would report changes of volume as changes of tone.
            if (level / frames < -kMovingBandsWithinDb)
                continue;
            const double mean = sum / frames;
            // Rounding can make the variance of a steady band slightly negative, which the square
            // root must not see.
            total += std::sqrt (std::max (0.0, squares / frames - mean * mean));
            ++bands;
        }
        return bands > 0 ? total / bands : 0.0;
    }

    // The share of the first sound's power that exceeds the second's, cell by cell. Swapping the
    // arguments changes the result, and both need the same reference for the powers to be
    // comparable. A cell at -10 dB against -13 dB adds about 0.05 of its 0.1, a share of one half.
    double addedShare (const Fingerprint& with, const Fingerprint& without)
    {
        double added = 0.0, all = 0.0;
        for (size_t i = 0; i < with.cells.size(); ++i)
        {
            // The level column repeats the power of the bands and would count it twice.
            if (i % Fingerprint::kColumns == Fingerprint::kBands)
                continue;
            const double a = std::pow (10.0, with.cells[i] / 10.0);
            const double b = i < without.cells.size() ? std::pow (10.0, without.cells[i] / 10.0) : 0.0;
            // Cells where the second sound is stronger add nothing, so losses don't cancel gains
            // elsewhere.
            added += std::max (0.0, a - b);
            all += a;
        }
        return all > 0.0 ? added / all : 0.0;
    }
}

#pragma once

#include "Audition.h"

#include <vector>

// What a listener would notice in a take, as numbers: loudness, spectrum, stereo
// image, envelope, partials, movement, and a fingerprint to tell two sounds apart.
// Every measure reads a stretch of a take [from, to) in samples.
namespace measures
{
    // The loudest 400 ms of the stretch, K-weighted over both channels, in LUFS (the
    // momentary loudness of broadcast meters, windows 100 ms apart).
    double loudestMomentary (const audition::Take& take, int64_t from, int64_t to);

    double peak (const audition::Take& take, int64_t from, int64_t to);

    // The power spectrum of the mid signal, averaged over Hann-windowed frames.
    struct Spectrum
    {
        std::vector<double> power; // per bin, up to half the rate
        double binHz = 0.0;

        double total (double fromHz, double toHz) const;
        double centroid() const;          // Hz, over 20 Hz .. 20 kHz
        double shareBelow (double hz) const;
        double shareAbove (double hz) const;
    };
    Spectrum spectrum (const audition::Take& take, int64_t from, int64_t to, int fftSize);

    // Energy of the side signal over that of the mid signal.
    double sideOverMid (const audition::Take& take, int64_t from, int64_t to);

    // The envelope of a single note that starts at sample 0, from 5 ms frames.
    struct Envelope
    {
        double attackSeconds = 0.0;  // from the note to within 3 dB of the loudest frame
        double loudestSeconds = 0.0; // from the note to the loudest frame
        double decaySeconds = 0.0;   // from the loudest frame to 20 dB under it; the take's end when never
        double heldDb = 0.0;         // the level as the key goes up, against the loudest frame
        bool decays = false;         // fell 20 dB under the loudest frame inside the take
    };
    Envelope envelope (const audition::Take& take);

    // How far the strongest partials of a note stand from any harmonic series: the
    // amplitude-weighted mean distance of each partial from the nearest whole multiple
    // of the best-fitting fundamental, in fundamentals (0 harmonic, 0.5 at most). The
    // fundamental is sought at and above half the played note, so a sound an octave
    // down on its note still reads as harmonic.
    double inharmonicity (const audition::Take& take, double noteHz);

    // A short-time 1/3-octave spectrum: one row per frame of about 21 ms, 27 bands from
    // 40 Hz to 16 kHz and the frame's level, in dB under a reference and no lower than
    // 70 dB under it.
    struct Fingerprint
    {
        static constexpr int kBands = 27;
        static constexpr int kColumns = kBands + 1; // the bands, then the frame's level
        std::vector<float> cells;                   // frames x kColumns
        float reference = 0.0f;                     // the loudest band cell, in dB

        int frames() const { return (int) (cells.size() / kColumns); }
    };
    // With referenceDb given, the cells are placed under it instead of under the
    // take's own loudest cell, so two takes compared on one reference keep their
    // difference in level.
    Fingerprint fingerprint (const audition::Take& take, int64_t from, int64_t to, const float* referenceDb = nullptr);
    // The RMS difference of two fingerprints in dB over every cell; the shorter is
    // taken as silent past its end.
    double distance (const Fingerprint& a, const Fingerprint& b);
    // The same over the cells heard in either (within 60 dB of the reference) and the
    // frames they share: what a controller does to a note, judged where the note
    // sounds. Silence both takes share (the bands a dark sound leaves empty, the frames
    // after a pluck has died) says nothing about the move and would only water it down.
    double heardDistance (const Fingerprint& a, const Fingerprint& b);

    // How much the tone's shape changes while a key is held: the mean over the bands
    // of each band's standard deviation in time, in dB, each band read against its
    // frame's level, for bands within 40 dB of the loudest.
    double movement (const audition::Take& take, int64_t from, int64_t to);

    // The share of the energy in one fingerprint that another lacks, band by band and
    // frame by frame: what the effects add to a sound, with the dry sound's
    // fingerprint taken on the wet one's reference.
    double addedShare (const Fingerprint& with, const Fingerprint& without);
}

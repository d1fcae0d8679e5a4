#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The wavetable bank behind MOTHPANE: 8 tables of 8 frames, every wave at the same
// perceived loudness and stored at 10 band-limited resolutions so a note can always
// read one that does not alias. Built once per process, read-only afterwards.
struct WavetableBank
{
    static constexpr int kTables = 8;
    static constexpr int kFramesPerTable = 8;
    static constexpr int kWaves = kTables * kFramesPerTable;
    static constexpr int kLevels = 10;
    static constexpr int kMaxHarmonics = 512;         // level 0; each level keeps one octave less
    static constexpr int kSpectrumSize = kMaxHarmonics + 1;
    static constexpr int kHalfSineSteps = 1024;       // half a cycle; the table holds one more entry

    // Samples per cycle of each level; every level is followed by one guard sample
    // equal to its first, so linear interpolation may read one past the end.
    int32_t levelSizes[kLevels] {};
    int32_t levelOffsets[kLevels] {};
    int32_t waveStride = 0;
    std::vector<float> samples;
    std::vector<float> halfSine;

    // The first sample of level `level` of wave table x 8 + frame.
    const float* wave (int waveIndex, int level) const
    {
        return samples.data() + (size_t) waveIndex * (size_t) waveStride + (size_t) levelOffsets[level];
    }

    // Highest harmonic held by a level.
    static constexpr int harmonicsAtLevel (int level) { return kMaxHarmonics >> level; }
};

// The process-wide bank, built on first use (thread-safe); prepareToPlay calls it
// first so the audio thread only ever reads it.
const WavetableBank& wavetableBank();

void buildWavetableBank (WavetableBank& bank);

// One wave's spectrum: cosine and sine amplitudes of harmonics 0..512 (0, the DC
// term, stays 0), filled by the recipe of table 0..7 at position 0..1.
void makeWaveFrame (int table, double position, double* cosines, double* sines);
void bellSpectrum (double index, double* cosines, double* sines);
void growlSpectrum (double drive, double* cosines, double* sines);

// The gain that brings a spectrum to the K-weighted power of a saw from -1 to 1,
// measured for a 220 Hz fundamental at 48 kHz; 0 for a silent spectrum.
double waveLoudnessGain (const double* cosines, const double* sines);

// In-place radix-2 complex transform of two equal arrays whose length is a power of
// two; the exponent's sign is + for the inverse. Neither direction scales. Up to 8192
// points it reads its twiddle factors from tables built once per process.
void fft (double* real, double* imaginary, int size, bool inverse);

// The same transform working out every twiddle factor as it goes: the plain form
// whose results fft reproduces to the bit.
void fftComputingTwiddles (double* real, double* imaginary, int size, bool inverse);

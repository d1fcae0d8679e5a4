#pragma once

// The factory library's stated limits: what the quality gate holds every preset to,
// and what the preset generator aims at when it levels and names the presets.
namespace limits
{
    // Every preset's loudest 400 ms (momentary loudness, LUFS) on its category's phrase
    // sits within kLoudnessTolerance of one library level: switching presets never asks
    // for the volume knob. The generator levels each preset onto it.
    constexpr double kLibraryLoudness = -20.0;
    constexpr double kLoudnessTolerance = 4.0;
    // The generator keeps every peak this far under full scale, levelling a preset with
    // sharp transients a little under the library level when it must.
    constexpr double kPeakCeilingDb = -2.0;

    // Audible: the phrase peaks above -40 dBFS. Unclipped: at most 0 dBFS.
    constexpr double kAudiblePeak = 0.01;
    constexpr double kClipPeak = 1.0;

    // A bass carries its weight where speakers play it: at most this share of its
    // energy below 30 Hz on its phrase.
    constexpr double kSubSonicHz = 30.0;
    constexpr double kMaxSubSonicShare = 0.10;

    // Bells and metal ring with partials off the harmonic series: the weighted mean
    // distance of the strongest partials from the best harmonic series, in fundamentals.
    // A plain saw or organ reads under 0.01.
    constexpr double kMinInharmonicity = 0.05;

    // Envelope windows on a single note: pads swell and hold, plucks and hits strike
    // at once and die away on their own.
    constexpr double kPadAttackMinSeconds = 0.04;
    constexpr double kPadAttackMaxSeconds = 2.5;
    constexpr double kPadHeldMinDb = -12.0;
    constexpr double kPluckAttackMaxSeconds = 0.015;
    constexpr double kPluckDecayMinSeconds = 0.08;
    constexpr double kPluckDecayMaxSeconds = 2.5;
    constexpr double kHitAttackMaxSeconds = 0.01;
    constexpr double kHitDecayMinSeconds = 0.02;
    constexpr double kHitDecayMaxSeconds = 2.0;

    // The image holds up in mono: less side energy than mid energy.
    constexpr double kMaxSideOverMid = 1.0;

    // A played preset is at least this much louder at velocity 120 than at 40.
    constexpr int kSoftVelocity = 40;
    constexpr int kHardVelocity = 120;
    constexpr double kMinVelocityRangeDb = 6.0;
    // Velocity brightens a note when its centroid rises by at least this ratio.
    constexpr double kBrighterRatio = 1.05;

    // The mod wheel (and aftertouch, where a preset routes it) moves the sound at least
    // this far: the fingerprint distance, in dB, between a note with the controller
    // down and fully up, over the cells either note is heard in.
    constexpr double kMinControllerDistanceDb = 1.5;

    // At least this share of presets lies further from every other preset than from
    // its own render a semitone higher.
    constexpr double kMinDistinctShare = 0.9;
}

#pragma once

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The corner of the DC blockers (the output's and the shapers'): low enough to pass
// every note the instrument plays, high enough to settle an offset within a beat.
constexpr double kDcBlockerHz = 5.0;

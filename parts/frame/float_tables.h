// Sine and cosine tables as the programs' runtime builds them: with its 6-byte reals (a 40-bit
// mantissa), which put pi just below its true value and give a sine of 1 - 5.5e-12, not 1, at an
// exact quarter turn. A table that truncates therefore holds one less than its amplitude there
// (127 for 128), and one that rounds holds the full amplitude; every other entry is the same
// formula in double precision.
//
// Entry i = Convert(Wave(i * pi / half_period) * amplitude + offset).
#pragma once

#include <cstdint>
#include <span>

namespace frame {

// The runtime's pi: the 40-bit-mantissa real nearest below it.
inline constexpr double kRuntimePi = 3.1415926535883045;
// What the runtime's sine gives at an exact quarter turn, in magnitude.
inline constexpr double kQuarterTurnSine = 1.0 - 5.5e-12;

enum class Wave { kSine, kCosine };
// Trunc: toward zero. Round: to the nearest integer, halves away from zero.
enum class Conversion { kTrunc, kRound };

// The runtime's Sin or Cos of index * pi / half_period.
double RuntimeWave(Wave wave, int index, int half_period);

std::int32_t TableEntry(Wave wave, int index, int half_period, double amplitude, double offset,
                        Conversion conversion);

// Fills entries 0 .. size - 1.
void BuildTable(std::span<std::int16_t> table, Wave wave, int half_period, double amplitude,
                double offset, Conversion conversion);

}  // namespace frame

// The tunnel's fixed schedules: which slice enters next, how wide the squeezed copy of a row is,
// how fast the width index runs at each stretch of the flight, and how the twist speeds up and
// slows down again in phases.
#pragma once

#include <array>
#include <cstdint>

namespace tunnel {

// The order in which the slices enter the tunnel; the program starts at index 4.
inline constexpr std::array<std::uint8_t, 8> kSliceSequence = {1, 1, 1, 2, 0, 0, 0, 3};

// WidthTable: entry i = Trunc(Sin(i pi / 128) x 38 + 90), 52 to 127. The runtime's sine falls
// just short of 1 at the quarter turn, so entry 64 is 127, not 128.
using WidthTable = std::array<std::uint8_t, 256>;
WidthTable BuildWidthTable();

// What the width index gains on the update tick numbered `total` (counted after the tick's own
// increment): 1, 3, 6, 3, 1 over five stretches of 256 ticks from tick 1000, 0 elsewhere. The
// five stretches add 256 x 14 = 3584 = 14 x 256, so the byte index comes back to where it was.
std::uint8_t WidthStep(std::uint16_t total);

// The twist runs while total is in this range.
inline constexpr std::uint16_t kTwistFirstTick = 2281;
inline constexpr std::uint16_t kTwistLastTick = 3459;

// The column's gain on a tick of the twist, by phase and turn of the tunnel: in phases 1 to 3
// on every 8th, 4th and 2nd angle, then 1 to 4 every tick, back down 4 to 1, then every 2nd,
// 4th and 8th angle again, and none from phase 15 on.
std::uint8_t TwistIncrement(std::uint8_t phase, std::uint8_t angle);

}  // namespace tunnel

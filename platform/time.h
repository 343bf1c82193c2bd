// Virtual time of the PC: one 64-bit nanosecond clock that only the machine advances.
#pragma once

#include <cstdint>
#include <limits>

namespace vpc {

using Nanos = std::int64_t;

// Wide enough for a count of periods times a period numerator.
__extension__ typedef __int128 Wide;

inline constexpr Nanos kNever = std::numeric_limits<Nanos>::max();
inline constexpr Nanos kMicrosecond = 1'000;
inline constexpr Nanos kMillisecond = 1'000'000;
inline constexpr Nanos kSecond = 1'000'000'000;

// Time of the n-th period after `start` for a period of period_num / period_den nanoseconds,
// computed from the start each time so that rounding never accumulates.
constexpr Nanos PeriodTime(Nanos start, std::int64_t n, std::int64_t period_num,
                           std::int64_t period_den) {
  return start + static_cast<Nanos>((static_cast<Wide>(n) * period_num) / period_den);
}

}  // namespace vpc

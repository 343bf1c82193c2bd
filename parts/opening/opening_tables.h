// The opening's plain-number tables and the shared state its effects work on.
#pragma once

#include <array>
#include <cstdint>

namespace opening {

inline constexpr int kRings = 32;
inline constexpr int kRingPoints = 16;
inline constexpr int kDots = kRings * kRingPoints;

// Radius of each of the 32 rings of the dot object, from its tip to its base.
inline constexpr std::array<std::uint8_t, kRings> RingRadii = {
    2,  4,  3,  8,  12, 18, 20, 20, 19, 18, 18, 18, 18, 19, 19, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 19, 19, 20, 22, 19};

// Byte offset of each row of the chained 320x200 screen.
inline constexpr std::array<std::uint16_t, 200> RowOffsetTable = [] {
  std::array<std::uint16_t, 200> rows{};
  for (int y = 0; y < 200; ++y) rows[y] = static_cast<std::uint16_t>(320 * y);
  return rows;
}();

// 256 entries a turn, amplitude 128, truncated: 127 at the quarter turns.
struct SineTables {
  std::array<std::int16_t, 256> sine_table_256{};
  std::array<std::int16_t, 256> cosine_table_256{};
};

void BuildSineTables(SineTables& tables);

}  // namespace opening

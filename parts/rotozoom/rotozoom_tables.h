// The rotozoom program's tables: 248 steps make a full turn, so that an angle index stays a
// byte-sized count while the sine keeps a 12-bit fraction. All entries are truncated.
#pragma once

#include <array>
#include <cstdint>

namespace rotozoom {

inline constexpr int kTurn = 248;

// An index brought back into 0..247 after a step of either sign.
inline int WrapTurn(int i) {
  while (i < 0) i += kTurn;
  while (i >= kTurn) i -= kTurn;
  return i;
}

struct RotozoomTables {
  std::array<std::int16_t, 256> sine_table_248{};    // Sin(i*pi/124)*4096; room for 256
  std::array<std::int16_t, 256> cosine_table_248{};  // Cos(i*pi/124)*4096
  std::array<std::int16_t, 256> zoom_table_248{};    // Sin(i*pi/248)*128: a half sine over a turn
  std::array<std::int16_t, 256> plasma_path_x{};     // Sin(i*pi/124)*50 + 48: plasma window column
  std::array<std::int16_t, 256> plasma_path_y{};     // Cos(i*pi/124)*40 + 78: plasma window row
  std::array<std::int16_t, 512> wobble_table_512{};  // Sin(i*pi/62)*16: a period of 124 entries
};

void BuildRotozoomTables(RotozoomTables& tables);

// The grey levels the title's colour groups pulse through, one group further each frame.
inline constexpr std::array<std::uint8_t, 8> GreyPulseTable = {0, 16, 32, 16, 0, 12, 24, 12};

// The grid picture's steps through its 16 x 16 palette grid, one pair per stage of the music.
inline constexpr std::array<std::int16_t, 18> GridStepX = {1, 2, 2, 3, 5, -5, -3, 6,  -7,
                                                           0, 2, 2, 4, 6, 6,  2,  14, 2};
inline constexpr std::array<std::int16_t, 18> GridStepY = {2,  1,  2,  2,  3, 9, 5, 7, 3,
                                                           14, 10, 12, 14, 4, 3, 5, 7, 3};

}  // namespace rotozoom

// The twister's tables: one wave table used twice over, and 256 precomputed cross-sections of a
// square bar. A row of TwisterRows says, for each of the bar's 64 screen columns, which texture
// column shows there; building it is a matter of projecting the bar's four edges, which lie a
// quarter turn (128 of 512 steps) apart, and stretching a texture half over each face between
// two edges that face the viewer.
#pragma once

#include <array>
#include <cstdint>

namespace greetings {

inline constexpr int kTwisterColumns = 64;
inline constexpr int kTwisterRowCount = 256;

struct TwisterTables {
  // First 256 sin(i pi / 256) for the build, then entries 0..255 replaced by
  // 128 cos(i pi / 128) + 128 (0..256) for the per-frame angle formula.
  std::array<std::int16_t, 512> twister_wave_table{};
  // [v][k]: texture column (0..63) at bar column k; 0 where no face is seen.
  std::array<std::array<std::uint8_t, kTwisterColumns>, kTwisterRowCount> twister_rows{};
};

void BuildTwisterTables(TwisterTables& tables);
// The bar at `angle` (512 steps a turn) into row `row`: left half of the texture on the left face.
void BuildTwisterRow(TwisterTables& tables, std::int16_t angle, std::int16_t row);
// The same with the two texture halves exchanged.
void BuildTwisterRowSwapped(TwisterTables& tables, std::int16_t angle, std::int16_t row);

// The twister row drawn on screen row y in a frame with phases a and b: a wave along the bar
// (moved by a) added to an angle common to all rows (moved by b). A wave value of 256 is row 0.
std::uint8_t TwisterRowIndex(const TwisterTables& tables, std::uint8_t a, std::uint8_t b, int y);

}  // namespace greetings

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

// What the greetings effect's ticks move: the two phases, the bar's top row and the fade level
// (64 is the palette itself).
struct TwisterTickState {
  std::uint8_t a = 0, b = 0;  // phase a: the wave along the bar; phase b: the common angle
  int bar_top_row = 199;      // BarTopRow
  int fade_level = 1;
};

inline constexpr int kTwisterFadeLevels = 64;
inline constexpr std::uint16_t kTwisterFadeOutPosition = 6;

// One tick: phase a moves on, phase b on every second tick; the bar grows a row; at positions
// 1 to 5 the text scrolls (the result says so); from position 6 the fade level falls, before it
// rises to 64. `position` reads the song position, afresh for each test.
template <typename Position>
bool TwisterTick(TwisterTickState& s, Position&& position) {
  ++s.a;
  if ((s.a & 1) == 0) ++s.b;
  if (s.bar_top_row > 0) --s.bar_top_row;
  const std::uint16_t scroll_position = position();
  const bool scroll = scroll_position > 0 && scroll_position < kTwisterFadeOutPosition;
  if (position() >= kTwisterFadeOutPosition) {
    if (s.fade_level > 0) --s.fade_level;
  } else if (s.fade_level < kTwisterFadeLevels) {
    ++s.fade_level;
  }
  return scroll;
}

}  // namespace greetings

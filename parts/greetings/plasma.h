// The two-layer plasma's tables and its frame: two windows into one 256x256 texture added texel
// by texel, the second window's rows shifted one by one along a sine running down the screen,
// drawn as 160x80 pixel pairs that the CRTC shows five scan lines tall.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cpu.h"

namespace greetings {

inline constexpr int kPlasmaRows = 80;
inline constexpr int kPlasmaPairs = 160;

struct PlasmaTables {
  // LayerPathX: low byte of trunc(50 sin(i pi / 128)) + 48; -1 is stored as 255.
  std::array<std::uint8_t, 256> layer_path_x{};
  // LayerPathY: trunc(40 cos(i pi / 128)) + 78.
  std::array<std::uint8_t, 256> layer_path_y{};
  // PlasmaRowShift: trunc(512 sin(i pi / 128)), two periods.
  std::array<std::int16_t, 512> plasma_row_shift{};
};

void BuildPlasmaTables(PlasmaTables& tables);

// What the plasma's ticks move: the two windows' path phases, the row wave's phase t and the
// fade level (128 is the palette itself).
struct PlasmaTickState {
  std::uint8_t phase1 = 0, phase2 = 0, t = 0;
  int fade_level = 1;
};

inline constexpr int kPlasmaFadeLevels = 128;

// One tick: phase 1 moves on every second tick, phase 2 falls by one on each tick that leaves
// phase 1 on a multiple of 4, t moves on; the fade level falls once `fading` says so (the song
// at position 8 row 32 or later), before it rises to 128.
template <typename Fading>
void PlasmaTick(PlasmaTickState& s, Fading&& fading) {
  if ((s.t & 1) == 0) ++s.phase1;
  if ((s.phase1 & 3) == 0) --s.phase2;
  ++s.t;
  if (fading()) {
    if (s.fade_level > 0) --s.fade_level;
  } else if (s.fade_level < kPlasmaFadeLevels) {
    ++s.fade_level;
  }
}

// A window's top-left texel offset at path step p: row LayerPathY[p], column LayerPathX[p].
inline std::uint16_t PathOffset(const PlasmaTables& t, std::uint8_t p) {
  return static_cast<std::uint16_t>(t.layer_path_y[p] * 256 + t.layer_path_x[p]);
}

// Rows 0..79 of the chained screen: pair k of row y is T[s + 256y + k] + T[s + 256y + e + k]
// with e = d + PlasmaRowShift[t + y]; every offset wraps at 64 KB, inside the texture.
void DrawPlasmaFrame(vpc::Cpu& cpu, const PlasmaTables& tables, std::uint16_t s, std::uint16_t d,
                     std::uint16_t t, std::uint16_t texture);

}  // namespace greetings

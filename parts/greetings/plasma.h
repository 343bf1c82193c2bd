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

// A window's top-left texel offset at path step p: row LayerPathY[p], column LayerPathX[p].
inline std::uint16_t PathOffset(const PlasmaTables& t, std::uint8_t p) {
  return static_cast<std::uint16_t>(t.layer_path_y[p] * 256 + t.layer_path_x[p]);
}

// Rows 0..79 of the chained screen: pair k of row y is T[s + 256y + k] + T[s + 256y + e + k]
// with e = d + PlasmaRowShift[t + y]; every offset wraps at 64 KB, inside the texture.
void DrawPlasmaFrame(vpc::Cpu& cpu, const PlasmaTables& tables, std::uint16_t s, std::uint16_t d,
                     std::uint16_t t, std::uint16_t texture);

}  // namespace greetings

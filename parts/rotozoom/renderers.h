// The program's three renderers into the low-resolution screen. Each computes 160 x 100 texels
// and stores each one twice, as a pixel pair; the rows then show four scan lines tall.
#pragma once

#include <cstdint>

#include "parts/rotozoom/rotozoom_tables.h"
#include "platform/cpu.h"

namespace rotozoom {

// A rotated and zoomed view of a 256 x 256 texture. (u, v) are 8.8 fixed point and wrap at 256
// texels; a texel step is the high word of trig value x zoom. The texel at (u, v) lands on pair
// 79 of row 50, and the picture turns about it.
void DrawRotozoomToScreen(vpc::Cpu& cpu, std::uint16_t u, std::uint16_t v, std::int16_t sine,
                          std::int16_t cosine, std::int16_t zoom, std::uint16_t texture);

// Sum of two windows of a texture, modulo 256; window offsets are row x 256 + column and wrap
// at 64 KB. The wobble shifts the second window sideways row by row.
void DrawPlasmaWobble(vpc::Cpu& cpu, const RotozoomTables& tables, std::uint16_t base,
                      std::uint16_t delta, std::uint16_t wobble_start, std::uint16_t texture);
// The same without the wobble, plus a colour offset that grows by `band_step` a row.
void DrawPlasmaBands(vpc::Cpu& cpu, std::uint16_t base, std::uint16_t delta,
                     std::uint16_t band_step, std::uint16_t texture);

}  // namespace rotozoom

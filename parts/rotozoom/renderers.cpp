/*
 * Each renderer fills a 160 x 100 array on the stack from a 64 KB texture block, then ShowPairs
 * widens it and copies it to the screen in one go. Texture offsets are cut to 16 bits, so they
 * wrap round inside the block. Without a direct pointer to the block, nothing is drawn and the
 * screen keeps its last picture.
 */
#include "parts/rotozoom/renderers.h"

#include "parts/rotozoom/rotozoom_context.h"

namespace rotozoom {

namespace {
// The shift rounds down, not toward zero: 16384 x 6144 gives 1536, six texels, but -1 x 6144 gives
// -1.
std::int16_t StepOf(std::int16_t trig, std::int16_t zoom) {
  return static_cast<std::int16_t>((static_cast<std::int32_t>(trig) * zoom) >> 16);
}
}  // namespace

void DrawRotozoomToScreen(vpc::Cpu& cpu, std::uint16_t u0, std::uint16_t v0, std::int16_t sine,
                          std::int16_t cosine, std::int16_t zoom, std::uint16_t texture) {
  const std::uint8_t* t = cpu.Conventional(texture, 0, 65536);
  if (t == nullptr) return;
  const std::uint16_t du = static_cast<std::uint16_t>(StepOf(cosine, zoom));
  const std::uint16_t dv = static_cast<std::uint16_t>(StepOf(sine, zoom));
  // Start 80 steps left of the centre and 50 rows up; a row down is the step turned a quarter.
  std::uint16_t row_u = static_cast<std::uint16_t>(u0 - 80 * du + 50 * dv);
  std::uint16_t row_v = static_cast<std::uint16_t>(v0 - 80 * dv - 50 * du);
  std::uint8_t pairs[kLowRows * kPairs];
  std::uint8_t* out = pairs;
  for (int r = 0; r < kLowRows; ++r) {
    std::uint16_t u = row_u, v = row_v;
    for (int k = 0; k < kPairs; ++k) {
      // Stepping comes before the read, so k = 79 has taken 80 steps. On row 50 these cancel the
      // 80 steps back, and the row moves cancel the 50 up, leaving exactly (u0, v0).
      u = static_cast<std::uint16_t>(u + du);
      v = static_cast<std::uint16_t>(v + dv);
      *out++ = t[(v & 0xFF00) | (u >> 8)];
    }
    row_u = static_cast<std::uint16_t>(row_u - dv);
    row_v = static_cast<std::uint16_t>(row_v + du);
  }
  ShowPairs(cpu, pairs);
}

void DrawPlasmaWobble(vpc::Cpu& cpu, const RotozoomTables& tables, std::uint16_t base,
                      std::uint16_t delta, std::uint16_t wobble_start, std::uint16_t texture) {
  const std::uint8_t* t = cpu.Conventional(texture, 0, 65536);
  if (t == nullptr) return;
  std::uint8_t pairs[kLowRows * kPairs];
  for (int r = 0; r < kLowRows; ++r) {
    // The mask lets wobble_start be any value; the table repeats after 512 rows.
    const auto d =
        static_cast<std::uint16_t>(delta + tables.wobble_table_512[(wobble_start + r) & 511]);
    for (int k = 0; k < kPairs; ++k) {
      // A window running past column 255 carries into the next texture row: from column 200, k =
      // 56 reads column 0 one row down.
      const auto s = static_cast<std::uint16_t>(base + 256 * r + k);
      pairs[r * kPairs + k] =
          static_cast<std::uint8_t>(t[s] + t[static_cast<std::uint16_t>(s + d)]);
    }
  }
  ShowPairs(cpu, pairs);
}

void DrawPlasmaBands(vpc::Cpu& cpu, std::uint16_t base, std::uint16_t delta,
                     std::uint16_t band_step, std::uint16_t texture) {
  const std::uint8_t* t = cpu.Conventional(texture, 0, 65536);
  if (t == nullptr) return;
  std::uint8_t pairs[kLowRows * kPairs];
  // Only the low byte of the band reaches the sum, so with a step of 16 the offsets repeat every
  // 16 rows.
  std::uint16_t band = 0;
  for (int r = 0; r < kLowRows; ++r) {
    for (int k = 0; k < kPairs; ++k) {
      const auto s = static_cast<std::uint16_t>(base + 256 * r + k);
      pairs[r * kPairs + k] =
          static_cast<std::uint8_t>(t[s] + t[static_cast<std::uint16_t>(s + delta)] + band);
    }
    band = static_cast<std::uint16_t>(band + band_step);
  }
  ShowPairs(cpu, pairs);
}

}  // namespace rotozoom

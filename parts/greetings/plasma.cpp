/*
 * Builds the plasma's wave tables and draws its frames from them. The tables must be filled before
 * the first frame. Each frame adds two windows of one texture into a local buffer, then copies
 * that to video memory in one block.
 */
#include "parts/greetings/plasma.h"

#include "parts/frame/float_tables.h"

namespace greetings {

void BuildPlasmaTables(PlasmaTables& tables) {
  using frame::Conversion;
  using frame::TableEntry;
  using frame::Wave;
  for (int i = 0; i < 256; ++i) {
    // Truncated before the offset is added: the path's column reaches -1 (stored 255).
    tables.layer_path_x[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
        TableEntry(Wave::kSine, i, 128, 50.0, 0.0, Conversion::kTrunc) + 48);
    // Rows stay between 38 and 118, so unlike the column this never wraps in a byte.
    tables.layer_path_y[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
        TableEntry(Wave::kCosine, i, 128, 40.0, 0.0, Conversion::kTrunc) + 78);
  }
  frame::BuildTable(tables.plasma_row_shift, Wave::kSine, 128, 512.0, 0.0, Conversion::kTrunc);
}

void DrawPlasmaFrame(vpc::Cpu& cpu, const PlasmaTables& tables, std::uint16_t s, std::uint16_t d,
                     std::uint16_t t, std::uint16_t texture) {
  const std::uint8_t* low = cpu.Conventional(texture, 0, 32768);
  const std::uint8_t* high =
      cpu.Conventional(static_cast<std::uint16_t>(texture + 0x800), 0, 32768);
  if (low == nullptr || high == nullptr) return;
  const auto texel = [&](std::uint16_t offset) {
    return offset < 32768 ? low[offset] : high[offset - 32768];
  };
  std::array<std::uint8_t, kPlasmaRows * 320> screen;
  for (int y = 0; y < kPlasmaRows; ++y) {
    // Two periods in the table let t + y pass 255 without a wrap: t = 255, y = 79 reads entry 334.
    // A shift of 300 moves this row's second window one texture row down and 44 columns across.
    const std::uint16_t e =
        static_cast<std::uint16_t>(d + tables.plasma_row_shift[static_cast<std::size_t>(t + y)]);
    const std::uint16_t first = static_cast<std::uint16_t>(s + 256 * y);
    std::uint8_t* out = screen.data() + y * 320;
    for (int k = 0; k < kPlasmaPairs; ++k) {
      const std::uint16_t a = static_cast<std::uint16_t>(first + k);
      // The sum wraps in a byte: 200 + 100 is stored as 44, still even.
      const std::uint8_t c =
          static_cast<std::uint8_t>(texel(a) + texel(static_cast<std::uint16_t>(a + e)));
      out[2 * k] = c;
      out[2 * k + 1] = c;
    }
  }
  cpu.WriteBlock(0xA000, 0, screen.data(), screen.size());
}

}  // namespace greetings

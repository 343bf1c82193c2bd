/*
 * Moves colours between the palette buffer and the VGA's DAC, which steps through components and
 * entries by itself once the start index is set.
 */
#include "parts/greetings/greetings_palette.h"

#include "parts/frame/vga_registers.h"

namespace greetings {

void WriteFadedPalette(vpc::Cpu& cpu, const screen::PaletteBuffer& palette, int level, int shift) {
  cpu.Out8(frame::kDacWriteIndex, 0);
  for (const screen::PaletteEntry& e : palette) {
    // At shift 6, level 32 sends a component of 63 as 2016 >> 6 = 31.
    for (int c = 0; c < 3; ++c)
      cpu.Out8(frame::kDacData, static_cast<std::uint8_t>((e[c] * level) >> shift));
  }
}

void ReadPaletteFromDac(vpc::Cpu& cpu, screen::PaletteBuffer& palette, int first, int count,
                        bool invert) {
  cpu.Out8(frame::kDacReadIndex, static_cast<std::uint8_t>(first));
  for (int i = first; i < first + count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t v = cpu.In8(frame::kDacData);
      // For a 6-bit v, xor 63 gives 63 - v: 10 becomes 53.
      palette[static_cast<std::size_t>(i)][c] = static_cast<std::uint8_t>(invert ? v ^ 63 : v);
    }
  }
}

}  // namespace greetings

/*
 * Fades DAC colours from a start to a target. ReadDacRun fetches the starts, and with the targets
 * placed 128 entries higher TakeDeltas replaces the starts by differences, from which WriteMorph
 * can show any level.
 */
#include "parts/landscape/palette_morph.h"

#include "parts/frame/vga_registers.h"

namespace landscape {

void ReadDacRun(vpc::Cpu& cpu, screen::PaletteBuffer& palette, int first, int count) {
  cpu.Out8(frame::kDacReadIndex, static_cast<std::uint8_t>(first));
  for (int e = first; e < first + count; ++e) {
    for (int ch = 0; ch < 3; ++ch) palette[e][ch] = cpu.In8(frame::kDacData);
  }
}

void TakeDeltas(screen::PaletteBuffer& palette, int first, int count) {
  for (int e = first; e < first + count; ++e) {
    for (int ch = 0; ch < 3; ++ch) {
      // The start is overwritten, so a second call would spoil the delta. 10 - 40 is stored as 226
      // and read back as -30.
      palette[e][ch] = static_cast<std::uint8_t>(palette[e + 128][ch] - palette[e][ch]);
    }
  }
}

void WriteMorph(vpc::Cpu& cpu, const screen::PaletteBuffer& palette, int first, int count,
                int level) {
  cpu.Out8(frame::kDacWriteIndex, static_cast<std::uint8_t>(first));
  for (int e = first; e < first + count; ++e) {
    for (int ch = 0; ch < 3; ++ch) {
      // The shift floors toward minus infinity: a falling channel lies on the start's side.
      const int delta = static_cast<std::int8_t>(palette[e][ch]);
      cpu.Out8(frame::kDacData,
               static_cast<std::uint8_t>(palette[e + 128][ch] - ((delta * level) >> 8)));
    }
  }
}

}  // namespace landscape

/*
 * Interpolates linear colour ramps and puts them either straight into the DAC or into a palette
 * buffer. Both writers take each channel from RampComponent, so equal arguments give equal
 * colours.
 */
#include "parts/rotozoom/palette_ramps.h"

#include "parts/frame/vga_registers.h"

namespace rotozoom {

std::uint8_t RampComponent(std::uint8_t c1, std::uint8_t c2, int i, int n) {
  if (n == 0) return c1;
  // Six-bit components fit the 16 bits: at most 63 * 255 = 16065. Falling from 40 to 0, step 10 of
  // 63 gives 40 - 400 / 63 = 34.
  const auto product = static_cast<std::int16_t>((c2 - c1) * i);
  return static_cast<std::uint8_t>(c1 + product / n);
}

void SetDacRamp(vpc::Cpu& cpu, std::uint8_t first, std::uint8_t last, Colour a, Colour b) {
  const int n = static_cast<std::uint8_t>(last - first);
  cpu.Out8(frame::kDacWriteIndex, first);
  for (int i = 0; i <= n; ++i) {
    cpu.Out8(frame::kDacData, RampComponent(a.r, b.r, i, n));
    cpu.Out8(frame::kDacData, RampComponent(a.g, b.g, i, n));
    cpu.Out8(frame::kDacData, RampComponent(a.b, b.b, i, n));
  }
}

void SetBufferRamp(screen::PaletteBuffer& buffer, std::uint8_t first, std::uint8_t last, Colour a,
                   Colour b) {
  // When first equals last, n is 0 and the single entry takes colour a.
  const int n = static_cast<std::uint8_t>(last - first);
  for (int i = 0; i <= n; ++i) {
    screen::PaletteEntry& e = buffer[static_cast<std::uint8_t>(first + i)];
    e.red = RampComponent(a.r, b.r, i, n);
    e.green = RampComponent(a.g, b.g, i, n);
    e.blue = RampComponent(a.b, b.b, i, n);
  }
}

}  // namespace rotozoom

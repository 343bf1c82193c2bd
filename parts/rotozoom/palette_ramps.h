// The program's own palette ramps. Unlike the screen library's gradients they truncate toward
// the ramp's first colour: step i of n adds (c2 - c1) * i / n, the product kept to 16 signed
// bits and the quotient truncated toward zero.
#pragma once

#include <cstdint>

#include "parts/frame/vga_registers.h"
#include "platform/cpu.h"
#include "screen/palette_buffer.h"

namespace rotozoom {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{63, 63, 63};

// The component of step i of a ramp of n steps (n = 0 gives the first colour).
std::uint8_t RampComponent(std::uint8_t c1, std::uint8_t c2, int i, int n);

// Entries first..last from colour a to colour b, one stream after one index write.
void SetDacRamp(vpc::Cpu& cpu, std::uint8_t first, std::uint8_t last, Colour a, Colour b);
// The same ramp into PaletteBuffer (the fourth byte untouched).
void SetBufferRamp(screen::PaletteBuffer& buffer, std::uint8_t first, std::uint8_t last, Colour a,
                   Colour b);

// DAC entries first..last := component(c, k) for entry c, channel k (0 red, 1 green, 2 blue):
// one index write, then one stream; the DAC keeps each value's low six bits.
template <typename Component>
void WriteDacFormula(vpc::Cpu& cpu, int first, int last, Component component) {
  cpu.Out8(frame::kDacWriteIndex, static_cast<std::uint8_t>(first));
  for (int c = first; c <= last; ++c) {
    for (int k = 0; k < 3; ++k)
      cpu.Out8(frame::kDacData, static_cast<std::uint8_t>(component(c, k)));
  }
}

struct Ramp {
  std::uint8_t first, last;
  Colour a, b;
};
// Writes ramps in the order given.
template <typename Ramps>
void SetDacRamps(vpc::Cpu& cpu, const Ramps& ramps) {
  for (const Ramp& ramp : ramps) SetDacRamp(cpu, ramp.first, ramp.last, ramp.a, ramp.b);
}

}  // namespace rotozoom

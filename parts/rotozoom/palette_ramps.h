// The program's own palette ramps. Unlike the screen library's gradients they truncate toward
// the ramp's first colour: step i of n adds (c2 - c1) * i / n, the product kept to 16 signed
// bits and the quotient truncated toward zero.
#pragma once

#include <cstdint>

#include "parts/frame/palette_buffer.h"
#include "platform/cpu.h"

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
void SetBufferRamp(frame::PaletteBuffer& buffer, std::uint8_t first, std::uint8_t last, Colour a,
                   Colour b);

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

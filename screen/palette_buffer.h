// PaletteBuffer, the working copy of the palette that fades scale, and the fade arithmetic the
// programs share. Components are 6-bit DAC values; the DAC keeps only the low six bits of what it
// is given, so a fade may hand it any byte.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

struct PaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0;
  std::uint8_t spare = 0;
  std::uint8_t& operator[](int c) { return c == 0 ? red : (c == 1 ? green : blue); }
  std::uint8_t operator[](int c) const { return c == 0 ? red : (c == 1 ? green : blue); }
};
using PaletteBuffer = std::array<PaletteEntry, 256>;

// A fade from white over a buffer held inverted (each value XOR 63): (value * level) >> shift,
// inverted back. Level 0 is white, level 2^shift the colour itself.
inline std::uint8_t FadeFromWhite(std::uint8_t inverted, int level, int shift) {
  return static_cast<std::uint8_t>(((inverted * level) >> shift) ^ 63);
}

// A fade toward a background over a buffer of signed differences d = background - colour:
// background - ((d * level) asr shift), kept to its low byte. Level 0 is the background, level
// 2^shift the colour. The product is a 16-bit signed one and the shift arithmetic (toward minus
// infinity); its low byte is the same as a logical shift's.
inline std::uint8_t FadeFromBackground(std::uint8_t background, std::uint8_t difference, int level,
                                       int shift) {
  const auto product = static_cast<std::int16_t>(static_cast<std::int8_t>(difference) * level);
  return static_cast<std::uint8_t>(background - (product >> shift));
}

}  // namespace screen

// The DAC writes the greetings program's fades share: all 256 entries from PaletteBuffer through
// port 3C8h/3C9h, and PaletteBuffer filled from what the DAC holds (3C7h, three reads an entry).
#pragma once

#include <cstdint>

#include "platform/cpu.h"
#include "screen/palette_buffer.h"

namespace greetings {

// Every component (value * level) shr shift: level 2^shift shows the buffer as it is.
void WriteFadedPalette(vpc::Cpu& cpu, const screen::PaletteBuffer& palette, int level, int shift);

// Entries first .. first + count - 1 read back from the DAC; `invert` stores each xor 63.
void ReadPaletteFromDac(vpc::Cpu& cpu, screen::PaletteBuffer& palette, int first, int count,
                        bool invert);

}  // namespace greetings

// The opening's first palette, laid out so that dots and text mix by adding colour indices, and
// the difference encodings of PaletteBuffer through which the dot scenes fade in and out.
//
// The screen starts at 0, the background. Each dot lowers a pixel by one: 255 is the brightened
// background, further overlaps run toward cyan at 244 and white at 230. Text adds 16..27, so text
// on background shows the logo's colours 16..27 and text on a dot wraps into 1..26, where 1..15
// hold a ramp from cyan to colour 16.
#pragma once

#include <cstdint>
#include <span>

#include "platform/cpu.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace opening {

// Writes `count` entries of `buffer` from `first` on, as they are, through one index write.
void WriteDacRun(vpc::Cpu& cpu, const screen::PaletteBuffer& buffer, int first, int count);
// Reads the whole DAC into `buffer`.
void ReadDac(vpc::Cpu& cpu, screen::PaletteBuffer& buffer);
// 768 bytes of (red, green, blue) into a buffer.
void LoadPalette(screen::PaletteBuffer& buffer, std::span<const std::uint8_t, 768> palette);

// The DAC and PaletteBuffer for the dot scenes, from the logo palette; leaves PaletteBuffer in the
// difference form of the fade-in (entries 1..31 and 230..255; entry 0 the background).
void SetUpDotPalette(vpc::Cpu& cpu, screen::ScreenLibrary& screen, screen::PaletteBuffer& buffer,
                     std::span<const std::uint8_t, 768> logo_palette);

// Undoes the fade-in encoding and makes every entry 1..255 background minus colour.
void PrepareDotFadeOut(screen::PaletteBuffer& buffer);

// DAC entries first..first+count-1 := background - ((difference * level) asr 7), level 0..128.
void WriteDotFade(vpc::Cpu& cpu, const screen::PaletteBuffer& buffer, int first, int count,
                  int level);

// Every DAC entry := ((inverted * level) >> 5) XOR 63, level 0 (white) to 32 (the colours).
void WriteWhiteFlash(vpc::Cpu& cpu, const screen::PaletteBuffer& inverted, int level);

}  // namespace opening

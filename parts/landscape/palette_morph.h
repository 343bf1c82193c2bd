// The finale's palette work on PaletteBuffer: entries 0..127 hold start colours, then per
// channel the delta target - start as a signed byte; entries 128..255 hold the targets. A morph
// at level L shows target - floor(delta * L / 256): almost the start at 255, the target at 0.
#pragma once

#include <cstdint>

#include "platform/cpu.h"
#include "screen/palette_buffer.h"

namespace landscape {

// DAC entries first..first + count - 1 into the buffer from the same index, in one stream.
void ReadDacRun(vpc::Cpu& cpu, screen::PaletteBuffer& palette, int first, int count);
// Entries first..first + count - 1 := target (first + 128 + j) - start, per channel, as bytes.
void TakeDeltas(screen::PaletteBuffer& palette, int first, int count);
// DAC entries first.. of the morph at `level`, in one stream.
void WriteMorph(vpc::Cpu& cpu, const screen::PaletteBuffer& palette, int first, int count,
                int level);

}  // namespace landscape

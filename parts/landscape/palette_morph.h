// The finale's palette work on PaletteBuffer: entries 0..127 hold start colours, then per
// channel the delta target - start as a signed byte; entries 128..255 hold the targets. A morph
// at level L shows target - floor(delta * L / 256): almost the start at 255, the target at 0.
#pragma once

#include <cstdint>

#include "parts/frame/palette_buffer.h"
#include "platform/cpu.h"

namespace landscape {

// DAC entries first..first + count - 1 into the buffer from the same index, in one stream.
void ReadDacRun(vpc::Cpu& cpu, frame::PaletteBuffer& palette, int first, int count);
// Entries first..first + count - 1 := target (first + 128 + j) - start, per channel, as bytes.
void TakeDeltas(frame::PaletteBuffer& palette, int first, int count);
// DAC entries first.. of the morph at `level`, in one stream.
void WriteMorph(vpc::Cpu& cpu, const frame::PaletteBuffer& palette, int first, int count,
                int level);

}  // namespace landscape

// The program's two 256 x 256 textures, each built from a quarter mirrored about the middle
// row and the middle column, and the fade-in source palette of the pattern rotozoom.
#pragma once

#include <cstdint>
#include <span>

#include "parts/frame/part_frame.h"
#include "parts/rotozoom/rotozoom_context.h"

namespace rotozoom {

// Fills a 64 KB block: the quarter into the top-left, then each texel copied to its three
// mirror images.
void MirrorQuarter(vpc::Cpu& cpu, std::uint16_t segment, std::span<const std::uint8_t> quarter);

// Fade-in source, the two blocks (both requested, then both tested), the two textures.
void PrepareRotozoomTextures(RotozoomContext& context, frame::PartFrame& frame);

}  // namespace rotozoom

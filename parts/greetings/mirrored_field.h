// The 256x256 textures the plasma and the cube build from a 128x128 field: each byte made even
// (and FEh) and mirrored into all four quadrants, so the texture tiles seamlessly at 64 KB and
// any sum of two texels is even.
#pragma once

#include <cstdint>
#include <span>

#include "platform/cpu.h"

namespace greetings {

inline constexpr std::uint16_t kMirroredFieldParagraphs = 0x1000;

// Masked quarter first, row by row, then the three mirror images, into the block at `segment`.
void BuildMirroredField(vpc::Cpu& cpu, std::uint16_t segment, std::span<const std::uint8_t> source);

}  // namespace greetings

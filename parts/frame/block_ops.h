// The runtime's block move and fill, on the PC's memory (conventional or video) by segment and
// offset. Offsets wrap at 64 KB within their segment, as a string instruction's do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"
#include "platform/registers.h"

namespace frame {

// Copies `count` bytes; overlapping blocks come out as if copied through a temporary buffer
// (the runtime copies backwards when the destination lies above the source).
void BlockMove(vpc::Cpu& cpu, vpc::FarPtr source, vpc::FarPtr destination, std::size_t count);

// Stores `value` `count` times from `destination` upward.
void BlockFill(vpc::Cpu& cpu, vpc::FarPtr destination, std::uint8_t value, std::size_t count);

}  // namespace frame

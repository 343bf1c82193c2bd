// The character set the BIOS loads into plane 2 for text mode: 8 x 16 cells drawn for this PC
// (printable ASCII; other codes blank except the full block DBh).
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

// 256 characters x 16 rows, bit 7 = leftmost dot.
const std::array<std::uint8_t, 256 * 16>& TextFont();

}  // namespace vpc

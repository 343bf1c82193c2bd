/*
 * Fills a 64 KB block with a symmetric texture through direct pointers, taking only the top left
 * quarter from the source.
 */
#include "parts/greetings/mirrored_field.h"

namespace greetings {

void BuildMirroredField(vpc::Cpu& cpu, std::uint16_t segment,
                        std::span<const std::uint8_t> source) {
  // 65536 bytes: one pointer per half, as a 16-bit offset cannot span the block.
  std::uint8_t* low = cpu.Conventional(segment, 0, 32768);
  // 800h paragraphs of 16 bytes are 32768 bytes, so this half starts at row 128.
  std::uint8_t* high = cpu.Conventional(static_cast<std::uint16_t>(segment + 0x800), 0, 32768);
  if (low == nullptr || high == nullptr) return;
  const auto texel = [&](int row, int column) -> std::uint8_t& {
    return row < 128 ? low[row * 256 + column] : high[(row - 128) * 256 + column];
  };
  for (int i = 0; i < 128; ++i) {
    for (int j = 0; j < 128; ++j)
      texel(i, j) = source[static_cast<std::size_t>(i * 128 + j)] & 0xFE;
  }
  for (int i = 0; i < 128; ++i) {
    for (int j = 0; j < 128; ++j) {
      // Texel (5, 10) also lands at (250, 10), (5, 245) and (250, 245).
      const std::uint8_t v = texel(i, j);
      texel(255 - i, j) = v;
      texel(i, 255 - j) = v;
      texel(255 - i, 255 - j) = v;
    }
  }
}

}  // namespace greetings

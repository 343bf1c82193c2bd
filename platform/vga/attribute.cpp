#include "platform/vga/attribute.h"

namespace vpc {

bool AttributeController::Write(std::uint8_t value) {
  if (!data_state) {
    index = value & 0x3F;
    data_state = true;
    return false;
  }
  data_state = false;
  const int i = index & 0x1F;
  // Palette writes are accepted whatever PAS says; software normally clears PAS for them.
  if (reg[i] == value) return false;
  reg[i] = value;
  Rebuild(pel_mask);
  return true;
}

void AttributeController::Rebuild(std::uint8_t mask) {
  pel_mask = mask;
  const std::uint8_t plane_enable = reg[0x12] & 0x0F;
  const bool select45 = (reg[0x10] & 0x80) != 0;
  const int colour_select = reg[0x14];
  for (int v = 0; v < 16; ++v) {
    const std::uint8_t e = reg[v & plane_enable] & 0x3F;
    int dac = select45 ? (colour_select & 3) << 4 | (e & 0x0F) : e;
    dac |= (colour_select & 0x0C) << 4;
    map16[v] = static_cast<std::uint8_t>(dac & mask);
  }
  // 8-bit colour: each nibble goes through the palette on its own and the low four bits of the two
  // lookups make the index.
  map256_identity = true;
  for (int p = 0; p < 256; ++p) {
    const int high = reg[(p >> 4) & plane_enable] & 0x0F;
    const int low = reg[p & plane_enable] & 0x0F;
    map256[p] = static_cast<std::uint8_t>((high << 4 | low) & mask);
    map256_identity = map256_identity && map256[p] == p;
  }
}

}  // namespace vpc

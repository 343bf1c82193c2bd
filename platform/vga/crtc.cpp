#include "platform/vga/crtc.h"

namespace vpc {

bool Crtc::Write(std::uint8_t value) {
  const int i = index & 0x1F;
  std::uint8_t stored = value;
  if (Protected() && i <= 0x07) {
    // Tweak code has to clear CR11 bit 7 first; forgetting it really leaves the timing alone.
    if (i != 0x07) return false;
    stored = static_cast<std::uint8_t>((reg[0x07] & ~0x10) | (value & 0x10));
  }
  if (reg[i] == stored) return false;
  reg[i] = stored;
  return true;
}

}  // namespace vpc

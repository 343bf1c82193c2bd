/*
 * Runs the palette ports: three component writes gather into one entry, three reads walk an entry
 * out, and SetEntry stores the 6-bit values, refreshes the ready RGB and bumps the serial that
 * tells Hash when to recompute.
 */
#include "platform/vga/dac.h"

#include "platform/vga/hash.h"

namespace vpc {

Dac::Dac() {
  for (int i = 0; i < 256; ++i) SetEntry(i, 0, 0, 0);
}

void Dac::SetWriteIndex(std::uint8_t index) {
  write_index_ = index;
  write_phase_ = 0;
  read_mode_ = false;
}

void Dac::SetReadIndex(std::uint8_t index) {
  read_index_ = index;
  read_phase_ = 0;
  read_mode_ = true;
}

void Dac::WriteData(std::uint8_t value) {
  value &= 0x3F;
  if (write_phase_ < 2) {
    pending_[write_phase_++] = value;
    return;
  }
  SetEntry(write_index_, pending_[0], pending_[1], value);
  write_phase_ = 0;
  // The 8-bit index wraps, so entry 255 is followed by entry 0.
  ++write_index_;
}

std::uint8_t Dac::ReadData() {
  const std::uint8_t value = entries_[read_index_][read_phase_];
  if (++read_phase_ == 3) {
    read_phase_ = 0;
    ++read_index_;
  }
  return value;
}

void Dac::SetEntry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto& e = entries_[index & 0xFF];
  e = {static_cast<std::uint8_t>(r & 0x3F), static_cast<std::uint8_t>(g & 0x3F),
       static_cast<std::uint8_t>(b & 0x3F)};
  // Repeating the top two bits at the bottom reaches the full range: 63 gives 252 | 3 = 255.
  const auto widen = [](std::uint32_t v) { return v << 2 | v >> 4; };
  rgb_[index & 0xFF] = widen(e[0]) << 16 | widen(e[1]) << 8 | widen(e[2]);
  ++serial_;
}

std::uint64_t Dac::Hash() {
  if (hashed_serial_ != serial_) {
    Fnv fnv;
    for (std::uint32_t rgb : rgb_) fnv.Add(rgb);
    hash_ = fnv.value();
    hashed_serial_ = serial_;
  }
  return hash_;
}

}  // namespace vpc

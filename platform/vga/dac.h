// The DAC (3C6h-3C9h): 256 colours of three 6-bit components, a write index and a read index of
// its own each with a component counter, and the pel mask. It keeps each entry's 8-bit RGB ready
// for the scan-out, so a palette change costs nothing until a line is drawn.
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

class Dac {
 public:
  Dac();

  void SetWriteIndex(std::uint8_t index);
  void SetReadIndex(std::uint8_t index);
  // One component; the entry changes on the blue write, then the write index moves on.
  void WriteData(std::uint8_t value);
  // One component of the read entry (upper two bits 0); after blue the read index moves on.
  std::uint8_t ReadData();
  std::uint8_t write_index() const { return write_index_; }
  // 3C7h read: 11b after a read index was set (read mode), 00b after a write index.
  std::uint8_t State() const { return read_mode_ ? 0x03 : 0x00; }

  void SetEntry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  const std::array<std::uint8_t, 3>& Entry(int index) const { return entries_[index]; }
  // 0x00RRGGBB with each 6-bit value v shown as v << 2 | v >> 4.
  std::uint32_t Rgb(int index) const { return rgb_[index]; }
  const std::array<std::uint32_t, 256>& RgbTable() const { return rgb_; }
  // Counts entry changes: equal serials mean an unchanged palette.
  std::uint64_t serial() const { return serial_; }
  // FNV-1a of the 256 entries, recomputed only after a change.
  std::uint64_t Hash();

 private:
  std::array<std::array<std::uint8_t, 3>, 256> entries_{};
  std::array<std::uint32_t, 256> rgb_{};
  std::uint8_t write_index_ = 0, read_index_ = 0;
  int write_phase_ = 0, read_phase_ = 0;
  std::array<std::uint8_t, 2> pending_{};  // red and green waiting for blue
  bool read_mode_ = false;
  std::uint64_t serial_ = 1;
  std::uint64_t hashed_serial_ = 0;
  std::uint64_t hash_ = 0;
};

}  // namespace vpc

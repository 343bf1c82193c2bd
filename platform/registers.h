// Register image for software interrupts (INT 21h, INT 10h): the calling convention of DOS and the
// BIOS, so that a call reads like the real one.
#pragma once

#include <cstdint>

namespace vpc {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint16_t si = 0, di = 0, ds = 0, es = 0;
  bool carry = false;  // the error flag of DOS calls

  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx); }
  void set_ah(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_al(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
};

// A real-mode far address.
struct FarPtr {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint32_t Linear() const { return (static_cast<std::uint32_t>(segment) << 4) + offset; }
  bool operator==(const FarPtr&) const = default;
};

}  // namespace vpc

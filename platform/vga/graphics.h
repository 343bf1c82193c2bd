// Graphics controller (3CEh index, 3CFh data): the CPU side of display memory (write modes, set/
// reset, logical function, bit mask, read map and read modes, the decoded window) and the shift
// mode that tells the scan-out how to turn fetched plane bytes into pixels.
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

struct GraphicsController {
  std::uint8_t index = 0;              // 3CEh; four bits decode
  std::array<std::uint8_t, 16> reg{};  // GC00-GC0F as last written

  std::uint8_t SetReset() const { return reg[0] & 0x0F; }
  std::uint8_t EnableSetReset() const { return reg[1] & 0x0F; }
  std::uint8_t ColourCompare() const { return reg[2] & 0x0F; }
  int RotateCount() const { return reg[3] & 0x07; }
  // 0 replace, 1 AND, 2 OR, 3 XOR with the latches.
  int LogicalOp() const { return (reg[3] >> 3) & 3; }
  int ReadMap() const { return reg[4] & 0x03; }
  int WriteMode() const { return reg[5] & 0x03; }
  bool ReadModeCompare() const { return (reg[5] & 0x08) != 0; }
  bool OddEvenReads() const { return (reg[5] & 0x10) != 0; }
  // GC05 bit 6: four 8-bit pixels per character clock (overrides the CGA shift of bit 5).
  bool Shift256() const { return (reg[5] & 0x40) != 0; }
  // GC06 bit 0: graphics; clear means the scan-out draws characters.
  bool Graphics() const { return (reg[6] & 0x01) != 0; }
  // GC06 bits 2-3: 0 A0000h 128 KB, 1 A0000h 64 KB, 2 B0000h 32 KB, 3 B8000h 32 KB.
  int MemoryMap() const { return (reg[6] >> 2) & 3; }
  std::uint8_t ColourDontCare() const { return reg[7] & 0x0F; }
  std::uint8_t BitMask() const { return reg[8]; }
};

}  // namespace vpc

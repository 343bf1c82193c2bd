// Sequencer (3C4h index, 3C5h data): character clock width, screen off, which planes CPU writes
// reach and how CPU addresses map onto the planes (chain-4, odd/even).
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

struct Sequencer {
  std::uint8_t index = 0;             // 3C4h; three bits decode, the rest reads back
  std::array<std::uint8_t, 8> reg{};  // SR00-SR07 as last written

  // SR01 bit 0: 8-dot characters (else 9).
  int DotsPerChar() const { return (reg[1] & 0x01) ? 8 : 9; }
  // SR01 bit 3: dot clock divided by two (320-wide 16-colour and 40-column modes).
  bool HalfClock() const { return (reg[1] & 0x08) != 0; }
  // SR01 bit 5: output blanked, timing keeps running.
  bool ScreenOff() const { return (reg[1] & 0x20) != 0; }
  // SR02 bits 0-3: planes a CPU write may change.
  std::uint8_t MapMask() const { return reg[2] & 0x0F; }
  // SR03: the two 8 KB font slots in plane 2 (A selects with attribute bit 3 set, B without).
  int FontSlotA() const { return ((reg[3] >> 2) & 3) | ((reg[3] >> 3) & 4); }
  int FontSlotB() const { return (reg[3] & 3) | ((reg[3] >> 2) & 4); }
  // SR04 bit 2 set: sequential addressing; clear: odd/even for CPU writes.
  bool OddEvenWrites() const { return (reg[4] & 0x04) == 0; }
  // SR04 bit 3: chain-4, the low two address bits choose the plane.
  bool Chain4() const { return (reg[4] & 0x08) != 0; }
};

}  // namespace vpc

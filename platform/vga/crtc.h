// CRT controller (3D4h index, 3D5h data): the beam's timing and the address generator that walks
// display memory row by row. Vertical values are ten bits, their high bits scattered over the
// overflow register (07h) and the maximum scan line register (09h).
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

struct Crtc {
  std::uint8_t index = 0;              // 3D4h; five bits decode, the rest reads back
  std::array<std::uint8_t, 32> reg{};  // CR00-CR1F as last accepted

  // Stores a data write. CR11 bit 7 protects CR00-CR07, except the line compare bit 4 of CR07.
  // Returns true if the stored value changed.
  bool Write(std::uint8_t value);
  std::uint8_t Read() const { return reg[index & 0x1F]; }

  bool Protected() const { return (reg[0x11] & 0x80) != 0; }

  int HorizontalTotal() const { return reg[0x00] + 5; }  // character clocks per line
  int DisplayChars() const { return reg[0x01] + 1; }     // active character clocks
  int HorizontalBlankStart() const { return reg[0x02]; }
  // Six-bit compare value at which horizontal blanking ends.
  int HorizontalBlankEnd() const { return (reg[0x03] & 0x1F) | ((reg[0x05] >> 2) & 0x20); }
  int VerticalTotal() const { return Ten(0x06, 0, 5) + 2; }  // scan lines per frame
  int DisplayLines() const { return Ten(0x12, 1, 6) + 1; }   // active scan lines
  int RetraceStart() const { return Ten(0x10, 2, 7); }       // first sync line
  int RetraceEndCompare() const { return reg[0x11] & 0x0F; }
  int BlankStart() const {
    return reg[0x15] | ((reg[0x07] & 0x08) << 5) | ((reg[0x09] & 0x20) << 4);
  }
  int BlankEndCompare() const { return reg[0x16]; }
  int LineCompare() const {
    return reg[0x18] | ((reg[0x07] & 0x10) << 4) | ((reg[0x09] & 0x40) << 3);
  }
  int PresetRowScan() const { return reg[0x08] & 0x1F; }
  int BytePan() const { return (reg[0x08] >> 5) & 3; }
  int MaxScanLine() const { return reg[0x09] & 0x1F; }
  bool DoubleScan() const { return (reg[0x09] & 0x80) != 0; }
  int CursorStart() const { return reg[0x0A] & 0x1F; }
  bool CursorOff() const { return (reg[0x0A] & 0x20) != 0; }
  int CursorEnd() const { return reg[0x0B] & 0x1F; }
  std::uint16_t StartAddress() const {
    return static_cast<std::uint16_t>(reg[0x0C] << 8 | reg[0x0D]);
  }
  std::uint16_t CursorLocation() const {
    return static_cast<std::uint16_t>(reg[0x0E] << 8 | reg[0x0F]);
  }
  int Offset() const { return reg[0x13]; }
  bool CountBy4() const { return (reg[0x14] & 0x20) != 0; }
  bool DoublewordMode() const { return (reg[0x14] & 0x40) != 0; }
  bool NoCgaBank13() const { return (reg[0x17] & 0x01) != 0; }  // clear: row scan bit 0 -> A13
  bool NoCgaBank14() const { return (reg[0x17] & 0x02) != 0; }  // clear: row scan bit 1 -> A14
  bool CountBy2() const { return (reg[0x17] & 0x08) != 0; }
  // Characters per step of the address counter, as a power of two; counting by 4 wins over 2.
  int CounterStepShift() const { return CountBy4() ? 2 : CountBy2() ? 1 : 0; }
  bool WrapBit15() const { return (reg[0x17] & 0x20) != 0; }  // word mode: A0 from bit 15
  bool ByteMode() const { return (reg[0x17] & 0x40) != 0; }

 private:
  // Eight bits from `low` with bit 8 and bit 9 from the given bits of the overflow register.
  int Ten(int low, int bit8, int bit9) const {
    return reg[low] | ((reg[0x07] >> bit8) & 1) << 8 | ((reg[0x07] >> bit9) & 1) << 9;
  }
};

}  // namespace vpc

// Attribute controller (3C0h write index/data through one flip-flop, 3C1h read): turns 4-bit
// pixels (or the two nibbles of an 8-bit pixel) into DAC indices, holds the overscan colour and the
// pel panning. The scan-out uses two lookup tables rebuilt on every change instead of the
// registers.
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

struct AttributeController {
  std::uint8_t index = 0x20;           // bits 0-4 index, bit 5 PAS (palette address source)
  bool data_state = false;             // flip-flop: next 3C0h write is data
  std::array<std::uint8_t, 32> reg{};  // AC00-AC14 used; the rest only read back

  // Last built with this pel mask (3C6h): the mask applies to every index the scan-out emits.
  std::uint8_t pel_mask = 0xFF;
  std::array<std::uint8_t, 16> map16{};    // 4-bit pixel or text colour -> DAC index
  std::array<std::uint8_t, 256> map256{};  // 8-bit pixel -> DAC index
  bool map256_identity = true;             // map256[i] == i for all i

  // The 3C0h write protocol; returns true when a register changed.
  bool Write(std::uint8_t value);
  // PAS clear: the screen shows only the overscan colour.
  bool PaletteSource() const { return (index & 0x20) != 0; }
  bool Graphics() const { return (reg[0x10] & 0x01) != 0; }
  bool LineGraphics9th() const { return (reg[0x10] & 0x04) != 0; }
  bool Blink() const { return (reg[0x10] & 0x08) != 0; }
  bool PanResetAtSplit() const { return (reg[0x10] & 0x20) != 0; }
  bool EightBit() const { return (reg[0x10] & 0x40) != 0; }
  std::uint8_t Overscan() const { return static_cast<std::uint8_t>(reg[0x11] & pel_mask); }
  int PelPan() const { return reg[0x13] & 0x0F; }

  void Rebuild(std::uint8_t mask);
};

}  // namespace vpc

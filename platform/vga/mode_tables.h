// The BIOS's video parameter tables for the modes this PC's INT 10h provides, and the DAC contents
// the BIOS loads with them.
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

struct ModeTable {
  std::uint8_t mode;
  std::uint8_t misc;
  std::array<std::uint8_t, 4> seq;    // SR01-SR04
  std::array<std::uint8_t, 25> crtc;  // CR00-CR18
  std::array<std::uint8_t, 21> attr;  // AC00-AC14
  std::array<std::uint8_t, 9> gc;     // GC00-GC08
  bool text;
  bool palette256;  // the 256-colour default palette instead of the EGA one
};

// nullptr for a mode the BIOS here does not provide.
const ModeTable* FindModeTable(std::uint8_t mode);

// R, G, B (6-bit) of the default palettes.
using Palette = std::array<std::array<std::uint8_t, 3>, 256>;
Palette EgaPalette();  // 64 EGA-compatible entries, the rest black
Palette Default256Palette();

}  // namespace vpc

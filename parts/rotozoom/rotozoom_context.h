// What the rotozoom program's effects share: the PC, the screen library, the player (for the
// song position and row they follow), the tables, PaletteBuffer and the two texture blocks.
#pragma once

#include <cstdint>

#include "parts/rotozoom/rotozoom_tables.h"
#include "platform/cpu.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace rotozoom {

struct RotozoomContext {
  vpc::Cpu& cpu;
  screen::ScreenLibrary& screen;
  player::Player& player;
  RotozoomTables& tables;
  screen::PaletteBuffer& palette;     // PaletteBuffer
  std::uint16_t pattern_texture = 0;  // segment of a 64 KB block
  std::uint16_t plasma_texture = 0;
};

// CRTC 09h, maximum scan line: each row on two scan lines (200 rows) or on four (100 rows of
// 320 bytes, the low-resolution screen). Bit 6 is the line compare's bit 9 and stays set.
inline constexpr std::uint8_t kPictureMode = 0x41;
inline constexpr std::uint8_t kLowResolutionMode = 0x43;
void SetRowHeight(vpc::Cpu& cpu, std::uint8_t max_scan_line);

// The low-resolution screen: 100 rows of 160 pixel pairs.
inline constexpr int kLowRows = 100;
inline constexpr int kPairs = 160;
inline constexpr int kLowScreenBytes = kLowRows * kPairs * 2;

// Both bytes of each pair from one byte a pair, copied to the visible screen at offset 0.
void ShowPairs(vpc::Cpu& cpu, const std::uint8_t* pairs);

}  // namespace rotozoom

// The glass ball: its motion (size, bounce phase, wobble) stepped once a tick, the box it takes
// on screen, and the blitter that draws it scaled, straight into video memory, reading the
// landscape behind it from FrameBuffer.
#pragma once

#include <cstdint>
#include <span>

#include "parts/landscape/landscape_tables.h"
#include "platform/cpu.h"

namespace landscape {

enum class LensState { kGrowing, kBouncing, kShrinking };

struct LensBox {
  std::int16_t y = 0;  // centre row; the centre column is always 160
  std::uint16_t w = 0, h = 0;
};

struct LensMotion {
  std::uint16_t size = 1;        // s, in 64ths of 84 pixels
  std::uint16_t phase = 5;       // p: the ball's height is a half sine over a turn of p
  std::uint16_t wobble_x = 0;    // wx
  std::uint16_t wobble_y = 256;  // wy, a quarter turn ahead
  std::uint16_t wobble_speed = 0;
  LensState state = LensState::kGrowing;

  void Tick();
  LensBox Box(const Tables& t) const;
};

// The lens's pixels are the background's colour + 128: DAC 128..255 must hold a tinted copy.
void WriteBlueCopy(vpc::Cpu& cpu);

// `table`: 84 rows of 256 entries (columns 0..83 read): transparent, or an offset row * 320 +
// column into the 84x84 area around the centre.
void BlitLens(vpc::Cpu& cpu, const std::uint8_t* frame_buffer, std::span<const std::uint16_t> table,
              std::uint16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h);

}  // namespace landscape

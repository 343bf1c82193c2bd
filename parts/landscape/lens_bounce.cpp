/*
 * Moves the glass ball, works out its box and draws it over the landscape. Each tick advances
 * size, bounce and wobble; Box turns them into a centre row, width and height, and BlitLens
 * stretches the lens table to that size. WriteBlueCopy has to run before the first blit, as the
 * pixels seen through the glass use DAC colours 128 to 255.
 */
#include "parts/landscape/lens_bounce.h"

#include <array>

#include "assets/landscape/landscape_assets.h"
#include "parts/frame/vga_registers.h"

namespace landscape {

void LensMotion::Tick() {
  if (state == LensState::kGrowing) {
    ++size;
    if (size == 64) state = LensState::kBouncing;
  }
  if (state == LensState::kShrinking) {
    if (size > 1) --size;
    phase = (phase + 2) & 0x3FF;
  }
  if (state == LensState::kBouncing) phase = (phase + 4) & 0x3FF;
  wobble_x = (wobble_x + wobble_speed) & 0x3FF;
  wobble_y = (wobble_y + wobble_speed) & 0x3FF;
  // The first contact sets 10, which drives the wobble for one tick before it becomes 16; later
  // contacts add 10 to what is there. Bouncing in steps of 4 from phase 5 lands on 1 once a turn,
  // so each turn counts one contact.
  if (wobble_speed == 10) wobble_speed = 16;
  // Each ground contact shakes the glass harder.
  if (phase < 5) wobble_speed = static_cast<std::uint16_t>(wobble_speed + 10);
}

LensBox LensMotion::Box(const Tables& t) const {
  LensBox box;
  box.y = static_cast<std::int16_t>(165 - (t.landscape_sine_table[phase >> 1] >> 1));
  // At full size 64 the width swings between 66 and 102, since 256 / 14 truncates to 18.
  box.w = static_cast<std::uint16_t>((size * (t.landscape_sine_table[wobble_x] / 14 + 84)) >> 6);
  if (box.y < 145) {
    box.h = static_cast<std::uint16_t>((size * (t.landscape_sine_table[wobble_y] / 19 + 84)) >> 6);
  } else {
    // On the ground the ball squashes: its bottom stays on row 186 while the centre sinks.
    box.h = static_cast<std::uint16_t>((size * (84 - 2 * (box.y - 145))) >> 6);
  }
  return box;
}

void WriteBlueCopy(vpc::Cpu& cpu) {
  for (int i = 0; i < 128; ++i) {
    // Both indices are set again for every entry because DAC reads and writes share one address
    // register.
    cpu.Out8(frame::kDacReadIndex, static_cast<std::uint8_t>(i));
    const int r = cpu.In8(frame::kDacData), g = cpu.In8(frame::kDacData),
              b = cpu.In8(frame::kDacData);
    cpu.Out8(frame::kDacWriteIndex, static_cast<std::uint8_t>(128 + i));
    cpu.Out8(frame::kDacData, static_cast<std::uint8_t>((r * 7) >> 3));
    cpu.Out8(frame::kDacData, static_cast<std::uint8_t>((g * 7) >> 3));
    cpu.Out8(frame::kDacData, static_cast<std::uint8_t>(((b + 6) * 5) / 3));
  }
}

void BlitLens(vpc::Cpu& cpu, const std::uint8_t* frame_buffer, std::span<const std::uint16_t> table,
              std::uint16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h) {
  // At size 1 on the ground the height is 44 >> 6 = 0, and the divisions below need both sides
  // nonzero.
  if (w == 0 || h == 0) return;
  const int top = y - (h >> 1), left = x - (w >> 1);
  const int origin = (y - 42) * kScreenWidth + x - 42;
  // 8.8 steps through the 84x84 table; truncated, so the last step stays inside it.
  const std::uint32_t hstep = 21504u / w, vstep = 21504u / h;
  std::array<std::uint8_t, kScreenWidth> row{};
  std::uint32_t v = 0;
  for (int line = 0; line < h; ++line, v += vstep) {
    const int screen_row = top + line;
    if (screen_row < 0 || screen_row >= kScreenHeight) continue;
    const int dest = screen_row * kScreenWidth + left;
    const std::uint16_t* entries = &table[(v >> 8) * kLensRowEntries];
    std::uint32_t u = 0;
    for (int i = 0; i < w; ++i, u += hstep) {
      const std::uint16_t e = entries[u >> 8];
      // Transparent pixels are written too, which restores the landscape where the previous ball
      // covered it.
      row[i] = e == kTransparentLensEntry
                   ? frame_buffer[dest + i]
                   : static_cast<std::uint8_t>(frame_buffer[origin + e] + 128);
    }
    cpu.WriteBlock(frame::kVideoSegment, static_cast<std::uint16_t>(dest), row.data(), w);
  }
}

}  // namespace landscape

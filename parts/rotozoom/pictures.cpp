// The two picture effects in 200-row picture mode. The grid picture moves by palette alone: its
// pixel value c shows buffer entry (c + off) mod 256, off = 16 (y mod 16) + (x mod 16), so a
// step of x moves the floor one cell sideways and a step of y one cell in depth. The closing
// picture fades in on fixed counts of retraces, without looking at the music.
#include <algorithm>
#include <array>

#include "assets/rotozoom/rotozoom_assets.h"
#include "parts/frame/vga_registers.h"
#include "parts/rotozoom/effects.h"
#include "parts/rotozoom/grid_walk.h"
#include "parts/rotozoom/palette_ramps.h"

namespace rotozoom {

namespace {

using Triples = std::array<std::array<std::uint8_t, 3>, 256>;

// One stage's frame loop; returns after the frame in which the song is at `end_position`.
void RunGridStage(RotozoomContext& ctx, GridWalk& s, GridStage stage, const Triples& buffer,
                  std::uint16_t end_position) {
  player::Player& player = ctx.player;
  do {
    const std::uint16_t n = ctx.screen.TakeTicks();
    for (std::uint16_t i = 0; i < n; ++i) {
      GridTick(s, stage, n, [&player] { return player.PlayerGetRow(); });
    }
    const int off = (s.y & 15) * 16 + (s.x & 15);
    // Written before the retrace wait, so the new colours take effect in that retrace.
    WriteDacFormula(ctx.cpu, 0, 255, [&](int c, int k) {
      return ((buffer[(off + c) & 255][k] * s.level) >> 5) ^ 63;
    });
    for (std::uint16_t i = 0; i < n; ++i) {
      if (s.level < 32) s.level += 16;
    }
    ctx.screen.WaitRetrace();
  } while (player.PlayerGetPosition() != end_position);
}

void WriteStream(vpc::Cpu& cpu, const screen::PaletteBuffer& buffer, int first, int last,
                 int level) {
  WriteDacFormula(cpu, first, last, [&](int c, int k) { return (buffer[c][k] * level) >> 6; });
}

void Retraces(RotozoomContext& ctx, int count) {
  for (int i = 0; i < count; ++i) ctx.screen.WaitRetrace();
}

}  // namespace

void RunPaletteScrollPicture(RotozoomContext& ctx) {
  vpc::Cpu& cpu = ctx.cpu;
  SetRowHeight(cpu, kPictureMode);
  const auto picture = GridPicture();
  Triples stored{};
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) stored[c][k] = picture[kPicturePixels + 3 * c + k];
  }
  SetDacRamp(cpu, 0, 255, kBlack, kBlack);
  // The generated grid: entry 16a + b + 1 is a green of level b for b < 8, else a red of level
  // a for a < 8, else black. The reds go in first and the greens over them.
  for (int j = 0; j < 8; ++j) {
    for (int k = 0; k < 16; ++k) {
      ctx.screen.SetDacEntry(
          static_cast<std::uint8_t>(16 * j + k + 1), static_cast<std::uint8_t>((63 * j) >> 3),
          static_cast<std::uint8_t>((63 * j) >> 4), static_cast<std::uint8_t>((63 * j) >> 4));
    }
  }
  for (int j = 0; j < 8; ++j) {
    for (int k = 0; k < 16; ++k) {
      ctx.screen.SetDacEntry(
          static_cast<std::uint8_t>(16 * k + j + 1), static_cast<std::uint8_t>((63 * j) >> 4),
          static_cast<std::uint8_t>((63 * j) >> 3), static_cast<std::uint8_t>((63 * j) >> 4));
    }
  }
  Triples grid{};
  cpu.Out8(frame::kDacReadIndex, 0);
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k)
      grid[c][k] = static_cast<std::uint8_t>(cpu.In8(frame::kDacData) ^ 63);
  }
  cpu.WriteBlock(frame::kVideoSegment, 0, picture.data(), kPicturePixels);

  GridWalk s;
  ctx.screen.SetTickCount(1);
  RunGridStage(ctx, s, GridStage::kA, grid, 44);
  s.step = 8;
  RunGridStage(ctx, s, GridStage::kB, stored, 49);
}

void RunClosingPicture(RotozoomContext& ctx) {
  vpc::Cpu& cpu = ctx.cpu;
  const auto picture = ClosingPicture();
  SetDacRamp(cpu, 0, 255, kWhite, kWhite);
  SetRowHeight(cpu, kPictureMode);
  screen::PaletteBuffer& buffer = ctx.palette;
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) buffer[c][k] = picture[kPicturePixels + 3 * c + k] ^ 63;
  }
  // Held black through the fade from white: 63 is black in the inverted form.
  for (int c = 80; c <= 111; ++c) buffer[c].red = buffer[c].green = buffer[c].blue = 63;
  cpu.WriteBlock(frame::kVideoSegment, 0, picture.data(), kPicturePixels);
  for (int level = 0; level <= 64; ++level) {
    ctx.screen.WaitRetrace();
    WriteDacFormula(cpu, 0, 255,
                    [&](int c, int k) { return screen::FadeFromWhite(buffer[c][k], level, 6); });
  }
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) buffer[c][k] = picture[kPicturePixels + 3 * c + k];
  }
  Retraces(ctx, 64);
  for (int level = 0; level <= 64; ++level) {
    ctx.screen.WaitRetrace();
    WriteStream(cpu, buffer, 96, 111, level);
  }
  Retraces(ctx, 64);
  for (int level = 0; level <= 64; ++level) {
    ctx.screen.WaitRetrace();
    WriteStream(cpu, buffer, 80, 95, level);
  }
  Retraces(ctx, 256);
}

}  // namespace rotozoom

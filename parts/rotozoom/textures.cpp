/*
 * Builds the two 64 KB textures and the source palette for the later effects, leaving the block
 * segments in the shared context. It runs once, after the music has started; the stripe rotozoom
 * later refills the pattern block.
 */
#include "parts/rotozoom/textures.h"

#include "assets/rotozoom/rotozoom_assets.h"
#include "parts/frame/vga_registers.h"
#include "parts/rotozoom/palette_ramps.h"

namespace rotozoom {

namespace {
constexpr std::uint16_t kTextureParagraphs = 4096;
constexpr int kHalf = 128;
}  // namespace

void MirrorQuarter(vpc::Cpu& cpu, std::uint16_t segment, std::span<const std::uint8_t> quarter) {
  std::uint8_t* t = cpu.Conventional(segment, 0, 65536);
  if (t == nullptr) return;
  for (int r = 0; r < kHalf; ++r) {
    // `quarter` must hold at least 128 x 128 bytes, row by row.
    for (int c = 0; c < kHalf; ++c) t[r * 256 + c] = quarter[r * kHalf + c];
  }
  // Reads stay in the top-left quarter and writes land outside it, so no source texel changes
  // midway: (0, 1) goes to (255, 1), (0, 254) and (255, 254). Opposite edges come out equal, so
  // the texture repeats without a seam.
  for (int r = 0; r < kHalf; ++r) {
    for (int c = 0; c < kHalf; ++c) {
      const std::uint8_t b = t[r * 256 + c];
      t[(255 - r) * 256 + c] = b;
      t[r * 256 + (255 - c)] = b;
      t[(255 - r) * 256 + (255 - c)] = b;
    }
  }
}

void PrepareRotozoomTextures(RotozoomContext& ctx, frame::PartFrame& frame) {
  // Colours 0..127 stay black through the first fade: the weave comes in with palette set 1.
  SetBufferRamp(ctx.palette, 0, 63, kBlack, kBlack);
  SetBufferRamp(ctx.palette, 64, 127, kBlack, kBlack);
  SetBufferRamp(ctx.palette, 128, 191, kBlack, {50, 60, 63});
  SetBufferRamp(ctx.palette, 192, 255, {50, 60, 63}, kBlack);
  const std::uint16_t pattern = ctx.player.DosAlloc(kTextureParagraphs);
  const std::uint16_t plasma = ctx.player.DosAlloc(kTextureParagraphs);
  ctx.pattern_texture = frame.RequireBlock(pattern);
  ctx.plasma_texture = frame.RequireBlock(plasma);
  MirrorQuarter(ctx.cpu, ctx.pattern_texture, PatternQuarter());
  MirrorQuarter(ctx.cpu, ctx.plasma_texture, PlasmaQuarter());
}

}  // namespace rotozoom

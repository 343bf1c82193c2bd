// The stripe rotozoom: the pattern texture refilled with 256 horizontal stripes (texel of row r
// is r), spun ever faster; red stripes from position 55, and from position 56 row 16 the zoom
// falls through zero into the half-turned view.
#include <array>

#include "parts/rotozoom/effects.h"
#include "parts/rotozoom/palette_ramps.h"
#include "parts/rotozoom/renderers.h"
#include "parts/rotozoom/stripe_spin.h"

namespace rotozoom {

namespace {

// The ramps cover all 256 entries without a gap and are black at both ends, so the stripes join
// unseen where the texture row wraps from 255 to 0.
constexpr std::array<Ramp, 10> kStripes = {{{0, 24, kBlack, kBlack},
                                            {25, 56, kBlack, {20, 40, 30}},
                                            {57, 72, {20, 40, 30}, {55, 55, 60}},
                                            {73, 104, {55, 55, 60}, {20, 40, 30}},
                                            {105, 127, {20, 40, 30}, kBlack},
                                            {128, 152, kBlack, kBlack},
                                            {153, 184, kBlack, {20, 30, 40}},
                                            {185, 200, {20, 30, 40}, {55, 55, 60}},
                                            {201, 232, {55, 55, 60}, {20, 30, 40}},
                                            {233, 255, {20, 30, 40}, kBlack}}};
// One bright band over the 256 rows where the first palette has two.
constexpr std::array<Ramp, 5> kRedStripes = {{{0, 49, kBlack, kBlack},
                                              {50, 113, kBlack, {40, 25, 25}},
                                              {114, 145, {40, 25, 25}, {60, 55, 55}},
                                              {146, 209, {60, 55, 55}, {40, 25, 25}},
                                              {210, 255, {40, 25, 25}, kBlack}}};
// From 0x4800 (18432) the zoom passes zero on the 61st tick: 18432 - 61 * 306 = -234.
constexpr std::int16_t kShrinkPerTick = 306;

}  // namespace

// Overwrites the pattern texture's block, so the pattern rotozoom must be finished by now. Song
// position and row drive the changes; timer ticks drive the motion.
void RunStripeRotozoom(RotozoomContext& ctx) {
  vpc::Cpu& cpu = ctx.cpu;
  player::Player& player = ctx.player;
  SetRowHeight(cpu, kLowResolutionMode);
  if (std::uint8_t* t = cpu.Conventional(ctx.pattern_texture, 0, 65536); t != nullptr) {
    for (int r = 0; r < 256; ++r) {
      for (int c = 0; c < 256; ++c) t[r * 256 + c] = static_cast<std::uint8_t>(r);
    }
  }
  SetDacRamps(cpu, kStripes);
  StripeSpin spin;
  // At a full cosine of 4096 the step is 4096 * 0x3000 >> 16 = 768, or 3 texels a pair; 0x4800
  // below makes it 4.5.
  std::int16_t zoom = 0x3000;
  bool red = false;
  // Drops the ticks counted during the fill, so the spin doesn't start with a jump.
  ctx.screen.SetTickCount(1);
  while (true) {
    const std::uint16_t n = ctx.screen.TakeTicks();
    // One step per elapsed tick keeps the speed independent of the frame rate.
    for (std::uint16_t i = 0; i < n; ++i) StripeTick(spin);
    ctx.screen.WaitRetrace();
    DrawRotozoomToScreen(cpu, spin.u, spin.v, ctx.tables.sine_table_248[spin.a],
                         ctx.tables.cosine_table_248[spin.b], zoom, ctx.pattern_texture);
    // Runs after the draw, so a new zoom first shows in the next frame.
    if (player.PlayerGetPosition() >= 56 && player.PlayerGetRow() >= 16) {
      zoom = static_cast<std::int16_t>(zoom - kShrinkPerTick * n);
    }
    // The flag keeps the palette from being rewritten on every frame of position 55.
    if (player.PlayerGetPosition() == 55 && !red) {
      zoom = 0x4800;
      SetDacRamps(cpu, kRedStripes);
      red = true;
    }
    if (player.PlayerGetPosition() >= 56 && player.PlayerGetRow() == 32) break;
  }
}

}  // namespace rotozoom

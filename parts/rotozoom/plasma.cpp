// The texture plasma: two 160 x 100 windows of the plasma texture summed modulo 256, their
// corners travelling along sine paths. Stage 1 wobbles the second window row by row; stage 2
// lays bands of +16 a row over the sum. Each stage fades in from white.
#include <array>

#include "parts/frame/vga_registers.h"
#include "parts/rotozoom/effects.h"
#include "parts/rotozoom/palette_ramps.h"
#include "parts/rotozoom/plasma_walk.h"
#include "parts/rotozoom/renderers.h"

namespace rotozoom {

namespace {

constexpr std::array<Ramp, 4> kPlasmaRamps = {{{0, 63, kBlack, {30, 40, 40}},
                                               {64, 127, {30, 40, 40}, kWhite},
                                               {128, 191, kWhite, {40, 30, 30}},
                                               {192, 255, {40, 30, 30}, kBlack}}};
constexpr int kFullLevel = 32;
constexpr int kFadeDone = 34;  // past full: the fade has written its last step
constexpr std::uint16_t kBandStep = 16;

std::uint16_t PathPoint(const RotozoomTables& t, int p) {
  return static_cast<std::uint16_t>(t.plasma_path_y[p] * 256 + t.plasma_path_x[p]);
}

// Level 0 is white, 32 the plasma's colours; the buffer holds them inverted.
void FadeStep(RotozoomContext& ctx, int& level, std::uint16_t ticks) {
  if (level <= kFullLevel) {
    WriteDacFormula(ctx.cpu, 0, 255, [&](int c, int k) {
      return screen::FadeFromWhite(ctx.palette[c][k], level, 5);
    });
    if (level == kFullLevel) level = kFadeDone;
  }
  for (std::uint16_t i = 0; i < ticks; ++i) {
    if (level < kFullLevel) level += 2;
  }
}

}  // namespace

void RunRotozoomPlasma(RotozoomContext& ctx) {
  vpc::Cpu& cpu = ctx.cpu;
  player::Player& player = ctx.player;
  const RotozoomTables& t = ctx.tables;
  SetDacRamps(cpu, kPlasmaRamps);
  cpu.Out8(frame::kDacReadIndex, 0);
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k)
      ctx.palette[c][k] = static_cast<std::uint8_t>(cpu.In8(frame::kDacData) ^ 63);
  }
  SetRowHeight(cpu, kLowResolutionMode);

  int level = 0;
  PlasmaWalk walk;
  ctx.screen.SetTickCount(1);
  do {
    const std::uint16_t n = ctx.screen.TakeTicks();
    for (std::uint16_t i = 0; i < n; ++i) WobbleTick(walk, player.PlayerGetPosition());
    const std::uint16_t base = PathPoint(t, walk.p1);
    const auto delta = static_cast<std::uint16_t>(PathPoint(t, walk.p2) - base);
    ctx.screen.WaitRetrace();
    FadeStep(ctx, level, n);
    DrawPlasmaWobble(cpu, t, base, delta, static_cast<std::uint16_t>(walk.w), ctx.plasma_texture);
  } while (player.PlayerGetPosition() < 38);

  level = 0;
  int p1 = 0, p2 = 0;
  do {
    const std::uint16_t n = ctx.screen.TakeTicks();
    for (std::uint16_t i = 0; i < n; ++i) {
      // On every eighth row the level drops toward white and climbs back by 2 a tick.
      if ((player.PlayerGetRow() & 7) == 0 && level > 12) level = 8;
      p1 = WrapTurn(p1 + 2), p2 = WrapTurn(p2 - 2);
    }
    const std::uint16_t base = PathPoint(t, p1);
    const auto delta = static_cast<std::uint16_t>(PathPoint(t, p2) - base);
    ctx.screen.WaitRetrace();
    FadeStep(ctx, level, n);
    DrawPlasmaBands(cpu, base, delta, kBandStep, ctx.plasma_texture);
  } while (player.PlayerGetPosition() < 40);
}

}  // namespace rotozoom

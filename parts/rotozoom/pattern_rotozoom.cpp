// The pattern rotozoom: the mirrored pattern turning and zooming, its palette faded in over the
// first turn of the zoom and switched on the music. Angles, zoom index and centre move per tick
// (70 a second); the palette and the drawing happen per frame.
#include <array>

#include "parts/frame/vga_registers.h"
#include "parts/rotozoom/effects.h"
#include "parts/rotozoom/palette_ramps.h"
#include "parts/rotozoom/pattern_motion.h"
#include "parts/rotozoom/renderers.h"

namespace rotozoom {

namespace {

// The flash in Run rewrites entries 0..127 and settles on the peak {20, 40, 0}, so a new peak here
// needs the same change there.
constexpr std::array<Ramp, 4> kSet1 = {{{0, 63, kBlack, {20, 40, 0}},
                                        {64, 127, {20, 40, 0}, kBlack},
                                        {128, 191, kBlack, {50, 60, 63}},
                                        {192, 255, {50, 60, 63}, kBlack}}};
constexpr std::array<Ramp, 5> kSet2 = {{{0, 31, kBlack, kBlack},
                                        {32, 95, kBlack, {63, 50, 50}},
                                        {96, 127, {63, 50, 50}, kBlack},
                                        {128, 191, kBlack, {50, 50, 63}},
                                        {192, 255, {50, 50, 63}, kBlack}}};
constexpr std::array<Ramp, 5> kSet3 = {{{0, 31, kBlack, kBlack},
                                        {32, 95, kBlack, {33, 50, 50}},
                                        {96, 127, {33, 50, 50}, kBlack},
                                        {128, 191, kBlack, {50, 50, 33}},
                                        {192, 255, {50, 50, 33}, kBlack}}};

struct PatternState {
  PatternMotion motion;
  // 0 while the palette fades in, then 1 to 3 for the set last written; it only moves up, so each
  // set is written once and in order.
  int palette_state = 0;
  int flash = 0;            // F
  std::uint16_t ramp = 16;  // R: the zoom from position 30 on is R x 128
};

class PatternRotozoom {
 public:
  // The cosine table is held by reference: the patch and its mending change the table in the
  // shared context, not a copy.
  explicit PatternRotozoom(RotozoomContext& ctx)
      : ctx_(ctx), cosine_(ctx.tables.cosine_table_248) {}

  void Run();

 private:
  std::int16_t Zoom(std::uint16_t position) const;

  RotozoomContext& ctx_;
  std::array<std::int16_t, 256>& cosine_;
  PatternState s_;
};

// Before position 24 the table value is scaled by 64 and by 3, or by 2 once the speed is 2.
// Positions 24 to 29 hold 1800h, and from 30 on the ramp starts at 16 x 128 = 2048. The result is
// cut to a signed word, so R = 256 would give -32768.
std::int16_t PatternRotozoom::Zoom(std::uint16_t position) const {
  if (position < 24) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        (4 - s_.motion.speed) * (ctx_.tables.zoom_table_248[s_.motion.z] * 64)));
  }
  if (position >= 30) return static_cast<std::int16_t>(static_cast<std::uint16_t>(s_.ramp * 128));
  return 0x1800;
}

void PatternRotozoom::Run() {
  vpc::Cpu& cpu = ctx_.cpu;
  player::Player& player = ctx_.player;
  SetRowHeight(cpu, kLowResolutionMode);
  s_ = PatternState{};
  // Must follow the reset of the state, which would otherwise wipe the saved cosine entries.
  PatchCosine(s_.motion, cosine_);
  ctx_.screen.SetTickCount(1);
  while (true) {
    // One count serves the motion, the flash and the zoom ramp, so a slow frame makes up its lost
    // ticks in all three.
    const std::uint16_t n = ctx_.screen.TakeTicks();
    for (std::uint16_t i = 0; i < n; ++i) {
      PatternTick(s_.motion, cosine_, [&player] { return player.PlayerGetRow(); });
    }
    ctx_.screen.WaitRetrace();
    if ((player.PlayerGetRow() & 7) == 0) s_.flash = 40;
    const std::uint16_t flash_position = player.PlayerGetPosition();
    // Only set 1 flashes, at positions 4 to 7. From 40 the level falls by 4 a tick and lands
    // exactly on 0; after one tick it is 36, which gives the peak {56, 58, 36}.
    if (flash_position > 3 && flash_position < 8 && s_.flash > 0 && s_.palette_state == 1) {
      for (std::uint16_t i = 0; i < n; ++i) {
        if (s_.flash > 0) s_.flash -= 4;
      }
      const Colour peak{static_cast<std::uint8_t>(s_.flash + 20),
                        static_cast<std::uint8_t>((s_.flash >> 1) + 40),
                        static_cast<std::uint8_t>(s_.flash)};
      SetDacRamp(cpu, 0, 63, kBlack, peak);
      SetDacRamp(cpu, 64, 127, peak, kBlack);
    }
    if (s_.motion.turns == 1 && s_.palette_state == 0) {
      SetDacRamps(cpu, kSet1);
      s_.palette_state = 1;
    }
    if (player.PlayerGetPosition() == 26 && s_.palette_state == 1) {
      SetDacRamps(cpu, kSet2);
      s_.palette_state = 2;
    }
    if (player.PlayerGetPosition() == 30 && s_.palette_state == 2) {
      SetDacRamps(cpu, kSet3);
      s_.palette_state = 3;
    }
    // Z runs upward from 124 here, so the factor is never negative: at Z = 186 a source value of
    // 40 is written as 20. Once the turn is counted, set 1 takes over.
    if (s_.motion.turns == 0) {
      // Level (Z - 124) / 124 of the source, rising through the first turn of the zoom.
      WriteDacFormula(cpu, 0, 255,
                      [&](int c, int k) { return ctx_.palette[c][k] * (s_.motion.z - 124) / 124; });
    }
    // Read once, so that the zoom and the ramp step below agree on the position.
    const std::uint16_t position = player.PlayerGetPosition();
    DrawRotozoomToScreen(cpu, s_.motion.u, s_.motion.v, ctx_.tables.sine_table_248[s_.motion.a],
                         cosine_[s_.motion.b], Zoom(position), ctx_.pattern_texture);
    // Stepped after drawing, so the first frame at position 30 still uses R = 16.
    if (position >= 30) s_.ramp = static_cast<std::uint16_t>(s_.ramp + n);
    if (player.PlayerGetPosition() >= 34) break;
  }
}

}  // namespace

void RunPatternRotozoom(RotozoomContext& context) { PatternRotozoom(context).Run(); }

}  // namespace rotozoom

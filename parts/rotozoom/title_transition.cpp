// The seam between the opening and this program. Until row 3 the screen keeps the opening's
// unchained layout and end picture; only the DAC changes. Then the VGA is put back into chained
// addressing by its registers (no BIOS mode set, so CRTC 09h keeps its 41h) and the title is
// revealed by palette alone: the picture in video memory never changes.
#include "assets/rotozoom/rotozoom_assets.h"
#include "parts/frame/vga_registers.h"
#include "parts/rotozoom/effects.h"
#include "parts/rotozoom/palette_ramps.h"

namespace rotozoom {

namespace {

constexpr int kFadeLevels = 256;
constexpr int kWipeSteps = 16;
constexpr int kLayers = 4;

std::uint8_t GroupGrey(std::uint8_t pulse, int entry) {
  return GreyPulseTable[(pulse + entry / 32) & 7];
}

void WaitForRow(const RotozoomContext& ctx, std::uint16_t row) {
  ctx.cpu.SpinUntil([&] { return ctx.player.PlayerGetRow() == row; });
}

void SetChainedByRegisters(vpc::Cpu& cpu) {
  frame::WriteIndexed(cpu, frame::kSequencerIndex, 0x02, 0x0F);  // map mask: all planes
  frame::WriteIndexed(cpu, frame::kSequencerIndex, 0x04, 0x0E);  // chain 4 on, odd/even off
  frame::WriteIndexed(cpu, frame::kCrtcIndex, 0x0C, 0x00);       // display start 0
  frame::WriteIndexed(cpu, frame::kCrtcIndex, 0x0D, 0x00);
  frame::WriteIndexed(cpu, frame::kCrtcIndex, 0x13, 0x28);  // offset: 80 words a line
  frame::WriteIndexed(cpu, frame::kCrtcIndex, 0x14, 0x40);  // doubleword addressing on
  frame::WriteIndexed(cpu, frame::kCrtcIndex, 0x17, 0xA3);  // word mode off, byte mode
}

}  // namespace

void RunTitleTransition(RotozoomContext& ctx) {
  vpc::Cpu& cpu = ctx.cpu;
  std::uint8_t saved[256][3];
  for (int c = 0; c < 256; ++c) {
    ctx.screen.GetDacEntry(static_cast<std::uint8_t>(c), saved[c][0], saved[c][1], saved[c][2]);
  }
  ctx.screen.InstallTimer(60);

  // Entry 0 is never written: the opening's background stays behind both grey phases.
  std::uint8_t pulse = 0;
  int level = kFadeLevels;
  do {
    for (std::uint16_t n = ctx.screen.TakeTicks(); n > 0; --n) {
      if (level > 0) --level;
    }
    ctx.screen.WaitRetrace();
    ++pulse;
    for (int c = 1; c < 256; ++c) {
      const int grey = GroupGrey(pulse, c);
      std::uint8_t rgb[3];
      for (int k = 0; k < 3; ++k) {
        // grey - floor((grey - saved) * level / 256): level 256 is the saved colour exactly.
        rgb[k] = static_cast<std::uint8_t>(grey - (((grey - saved[c][k]) * level) >> 8));
      }
      ctx.screen.SetDacEntry(static_cast<std::uint8_t>(c), rgb[0], rgb[1], rgb[2]);
    }
  } while (level != 0);

  do {
    ctx.screen.WaitRetrace();
    ++pulse;
    for (int c = 1; c < 256; ++c) {
      const std::uint8_t grey = GroupGrey(pulse, c);
      ctx.screen.SetDacEntry(static_cast<std::uint8_t>(c), grey, grey, grey);
    }
  } while (ctx.player.PlayerGetRow() != 3);

  SetChainedByRegisters(cpu);
  SetDacRamp(cpu, 0, 255, kBlack, kBlack);
  cpu.WriteBlock(frame::kVideoSegment, 0, TitlePicture().data(), TitlePicture().size());

  WaitForRow(ctx, 4);
  // Only the first wipe step of the first layer shows before its sweep starts.
  WriteDacFormula(cpu, 0, 255,
                  [](int c, int) { return ((c & 15) == 0 && (c & 0x80) != 0) ? 63 : 0; });
  // Layers by bit 7, 6, 5, 4: black on white, white on black, and so on. A sweep recolours one
  // wipe step every two retraces, so each layer turns in over 32 retraces.
  std::uint8_t v = 63;
  for (int k = kLayers - 1; k >= 0; --k) {
    WaitForRow(ctx, static_cast<std::uint16_t>(7 - k));
    for (int s = 0; s < kWipeSteps; ++s) {
      ctx.screen.WaitRetrace();
      ctx.screen.WaitRetrace();
      for (int c = s; c < 256; c += kWipeSteps) {
        const std::uint8_t g = (c >> (4 + k) & 1) ? static_cast<std::uint8_t>(63 - v) : v;
        ctx.screen.SetDacEntry(static_cast<std::uint8_t>(c), g, g, g);
      }
    }
    v = static_cast<std::uint8_t>(63 - v);
  }
  ctx.cpu.SpinUntil([&] { return ctx.player.PlayerGetPosition() == 0; });
}

}  // namespace rotozoom

#include "parts/tunnel/tunnel_part.h"

#include "parts/frame/vga_registers.h"

namespace tunnel {

namespace {
constexpr std::uint16_t kKeyboardData = 0x60;
constexpr std::uint8_t kEscapeMake = 1;
// CRTC 09h, maximum scan line: 43h keeps the 200-line doubling bit and shows each character
// row (here each pixel row) on four scan lines, so 100 rows of 320 bytes fill the screen.
constexpr std::uint8_t kMaxScanLine = 0x09;
constexpr std::uint8_t kFourScanLines = 0x43;
// The colours the previous program faded in last; black at once so its picture loses them.
constexpr std::uint8_t kLastFadedFirst = 80;
constexpr std::uint8_t kLastFadedLast = 111;
// Music points: the tunnel shows on row 4 (any position), flies from row 6 of position 0,
// and fades out through position 7.
constexpr std::uint16_t kShowRow = 4;
constexpr std::uint16_t kMoveRow = 6;
constexpr std::uint16_t kFadePosition = 7;
constexpr std::uint8_t kFullWidth = 128;
}  // namespace

TunnelProgram::TunnelProgram(vpc::Cpu& cpu)
    : cpu_(cpu),
      screen_(cpu),
      player_(cpu, player::PlayerBuild{.offset_without_note = false}),
      frame_(cpu, screen_, player_, frame::PartProgram::kTunnel),
      renderer_(cpu) {}

void TunnelProgram::EnterScene(Scene scene) {
  scene_ = scene;
  if (observer_) observer_(scene);
}

void TunnelProgram::RunTunnelPart() {
  StartUp();
  Fly();
  ShutDown();
}

void TunnelProgram::StartUp() {
  EnterScene(Scene::kStartUp);
  frame_.StartUp();
  TunnelBlocks blocks;
  blocks.tunnel_textures = frame_.RequireBlock(player_.DosAlloc(kTexturesParagraphs));
  blocks.tunnel_map = frame_.RequireBlock(player_.DosAlloc(kMapParagraphs));
  blocks.tunnel_ring = frame_.RequireBlock(player_.DosAlloc(kRingParagraphs));
  blocks.tunnel_shade = frame_.RequireBlock(player_.DosAlloc(kShadeParagraphs));
  renderer_.SetBlocks(blocks);
  renderer_.LoadTunnelMaps();
  renderer_.LoadTunnelTextures(palette_);
  widths_ = BuildWidthTable();
  // The first ring: all of it from the slice at index 4, untwisted, at full width.
  state_.slice_position = 4;
  for (int i = 0; i < 256; ++i) {
    renderer_.BuildTunnelRow(static_cast<std::uint8_t>(i), kSliceSequence[4], 0, kFullWidth);
  }
  frame_.StartMusic();
  screen_.SetDacGradient(kLastFadedFirst, kLastFadedLast, 0, 0, 0, 0, 0, 0);

  EnterScene(Scene::kMusicWait);
  cpu_.SpinUntil([&] { return player_.PlayerGetRow() == kShowRow; });
  frame::WriteIndexed(cpu_, frame::kCrtcIndex, kMaxScanLine, kFourScanLines);
  WritePalette(128);
  state_.angle = 128;
  state_.depth = 0;
  state_.width_index = 64;
  state_.column = 0;
  state_.phase = 0;
  state_.total = 0;
  state_.fade = 128;
  screen_.InstallTimer(70);
  state_.pending_ticks = 1;
  state_.slice_latch = 0;
}

void TunnelProgram::BuildCurrentRow() {
  renderer_.BuildTunnelRow(state_.depth, kSliceSequence[state_.slice_position], state_.column,
                           widths_[state_.width_index]);
}

void TunnelProgram::UpdateTick() {
  TunnelState& s = state_;
  BuildCurrentRow();
  ++s.total;
  if (s.slice_latch == 0) {
    ++s.slice_position;
    s.slice_latch = 1;
  }
  s.slice_position &= 7;
  // Two ring rows a tick toward the viewer once the song is past row 6; a full ring (128 ticks)
  // later the depth is 0 again and the next slice is let in.
  const std::uint16_t position = player_.PlayerGetPosition();
  if (position > 0 || player_.PlayerGetRow() >= kMoveRow) {
    s.depth = static_cast<std::uint8_t>(s.depth - 2);
    if (s.depth == 0) s.slice_latch = 0;
  }
  const std::uint16_t turn_position = player_.PlayerGetPosition();
  if (turn_position > 0) {
    s.angle = static_cast<std::uint8_t>((turn_position & 1) ? s.angle + 1 : s.angle - 1);
  }
  s.width_index = static_cast<std::uint8_t>(s.width_index + WidthStep(s.total));
  if (s.total >= kTwistFirstTick && s.total <= kTwistLastTick) {
    if ((s.angle & 63) == 0) ++s.phase;
    s.column = static_cast<std::uint8_t>(s.column + TwistIncrement(s.phase, s.angle));
  }
  if (player_.PlayerGetPosition() == kFadePosition && s.fade > 0) --s.fade;
}

void TunnelProgram::WritePalette(std::uint8_t level) {
  cpu_.Out8(frame::kDacWriteIndex, 0);
  for (const std::uint8_t value : palette_) {
    cpu_.Out8(frame::kDacData, static_cast<std::uint8_t>((value * level) >> 7));
  }
}

void TunnelProgram::Fly() {
  EnterScene(Scene::kFlight);
  TunnelState& s = state_;
  while (true) {
    for (; s.pending_ticks > 0; --s.pending_ticks) UpdateTick();
    s.pending_ticks = screen_.TakeTicks();
    if (player_.PlayerGetPosition() == kFadePosition) {
      if (scene_ != Scene::kFadeOut) EnterScene(Scene::kFadeOut);
      WritePalette(s.fade);
    }
    const TunnelBlocks& blocks = renderer_.blocks();
    renderer_.DrawTunnel(s.angle, s.depth, blocks.tunnel_ring, blocks.tunnel_map,
                         blocks.tunnel_shade);
    // The ring row at the far end again, with whatever the last tick changed.
    BuildCurrentRow();
    screen_.WaitRetrace();
    if (s.fade == 0) break;
    // The port holds the last scan code: a key already released reads as its break code.
    if (cpu_.In8(kKeyboardData) == kEscapeMake) break;
  }
}

void TunnelProgram::ShutDown() {
  screen_.RemoveTimer();
  frame_.StopMusic();
  EnterScene(Scene::kDone);
  // The screen keeps the last frame, CRTC 09h at 43h and the DAC as the fade left it.
  frame_.Exit(0);
}

}  // namespace tunnel

#include "parts/credits/credits_part.h"

#include "parts/credits/credits_texts.h"
#include "parts/frame/vga_registers.h"

namespace credits {

namespace {
constexpr std::uint16_t kBlockParagraphs = 4096;  // 64 KB
constexpr std::uint8_t kTimerHz = 70;
constexpr std::uint16_t kZoomerStep = 4;  // wobble table steps from one row to the next
constexpr std::uint8_t kFullLevel = 128;
constexpr std::uint8_t kWriterPeriod = 3;  // ticks per text row
// Per tick: the centre drifts a quarter and about a sixth of a texel, the picture turns by one
// of 1024 steps (a turn in about 14.6 seconds), the wobble moves by four table steps.
constexpr std::uint16_t kDriftU = 0x40, kDriftV = 0x28, kTurn = 1, kWobble = 4;
constexpr std::uint16_t kMusicFullVolume = 64;
}  // namespace

CreditsProgram::CreditsProgram(vpc::Cpu& cpu)
    : cpu_(cpu),
      screen_(cpu),
      player_(cpu, player::PlayerBuild{.offset_without_note = false}),
      frame_(cpu, screen_, player_, frame::PartProgram::kCredits),
      zoomer_(cpu),
      scroller_(cpu, screen_, palette_) {}

void CreditsProgram::EnterScene(Scene scene) {
  scene_ = scene;
  if (observer_) observer_(scene);
}

void CreditsProgram::RunZoomerAndScrollerPart() {
  StartUp();
  RunCredits();
  screen_.RemoveTimer();
  if (!frame_.arguments().skip_end_scroller) {
    EnterScene(Scene::kEndScroller);
    scroller_.Run();
  }
  FadeMusic();
  frame_.StopMusic();
  EnterScene(Scene::kDone);
  // The screen keeps what the last effect left, every colour black.
  frame_.Exit(0);
}

void CreditsProgram::StartUp() {
  EnterScene(Scene::kStartUp);
  frame_.StartUp();
  const auto glyph_font_12x20 = GlyphFont12x20();
  glyph_font_12x20_.assign(glyph_font_12x20.begin(), glyph_font_12x20.end());
  overlay_widths_.assign(kOverlayGlyphWidths.begin(), kOverlayGlyphWidths.end());
  const auto overlay_text = StoredOverlayText();
  overlay_text_.assign(overlay_text.begin(), overlay_text.end());
  ConvertOverlayText(overlay_text_);
  const auto glyph_font_13x17 = GlyphFont13x17();
  glyph_font_13x17_.assign(glyph_font_13x17.begin(), glyph_font_13x17.end());
  scroller_widths_.assign(kScrollerGlyphWidths.begin(), kScrollerGlyphWidths.end());
  const auto scroller_text = StoredScrollerText();
  scroller_text_.assign(scroller_text.begin(), scroller_text.end());
  ConvertScrollerText(scroller_text_);
  zoomer_.SetFont(glyph_font_12x20_, overlay_widths_);
  zoomer_.SetText(overlay_text_);
  scroller_.SetFont(glyph_font_13x17_, scroller_widths_);
  scroller_.SetText(scroller_text_);

  // All three requested, then tested one statement each, in this order; nothing plays yet if
  // one is refused.
  const std::uint16_t zoom_texture = screen_.AllocDosMemory(kBlockParagraphs);
  const std::uint16_t text_ring_buffer = screen_.AllocDosMemory(kBlockParagraphs);
  const std::uint16_t frame_buffer = screen_.AllocDosMemory(kBlockParagraphs);
  frame_.RequireBlock(zoom_texture);
  frame_.RequireBlock(text_ring_buffer);
  frame_.RequireBlock(frame_buffer);
  zoomer_.SetBlocks(zoom_texture, text_ring_buffer, frame_buffer);
  // The text_ring_buffer's other 1536 bytes are cleared by the writer before they reach its window.
  cpu_.Fill(text_ring_buffer, 0, 0, kFrameBytes);
  zoomer_.LoadZoomTexture();
  zoomer_.BuildSineTables();
  cpu_.Fill(frame::kVideoSegment, 0, 0, kFrameBytes);
  frame_.StartMusic();
  WriteCreditsPalette();
  u_ = v_ = 0x8000;
  angle_ = phase_ = 0;
  zoomer_.ResetWriter();
  screen_.InstallTimer(kTimerHz);
  tick_divider_ = 2;
  // PaletteBuffer is the palette as the DAC gives it back.
  cpu_.Out8(frame::kDacReadIndex, 0);
  for (screen::PaletteEntry& e : palette_) {
    for (int c = 0; c < 3; ++c) e[c] = cpu_.In8(frame::kDacData);
  }
  screen_.SetDacGradient(0, 255, 0, 0, 0, 0, 0, 0);
}

// The lower half colours the texels: a blue band and a grey band, each rising from black to its
// middle and back. The upper half colours the same texels under a glyph (texel + 128): pale
// blue-white rising to white and back twice.
void CreditsProgram::WriteCreditsPalette() {
  screen_.SetDacMirrorGradient(0, 64, 0, 0, 0, 0, 0, 30);
  screen_.SetDacMirrorGradient(64, 127, 0, 0, 0, 30, 30, 30);
  screen_.SetDacGradient(128, 160, 20, 20, 40, 63, 63, 63);
  screen_.SetDacGradient(160, 192, 63, 63, 63, 40, 40, 40);
  screen_.SetDacGradient(192, 224, 40, 40, 40, 63, 63, 63);
  screen_.SetDacGradient(224, 255, 63, 63, 63, 20, 20, 40);
}

void CreditsProgram::RunCredits() {
  state_ = CreditsState::kFadingIn;
  level_ = 1;
  EnterScene(Scene::kCreditsFadeIn);
  do {
    zoomer_.RenderRotoZoom(u_, v_, angle_, phase_, kZoomerStep);
    if (state_ == CreditsState::kRunning) zoomer_.AddTextOverlay();
    screen_.WaitRetrace();
    zoomer_.CopyFrameToScreen();
    const CreditsState before = state_;
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) TickStep();
    if (state_ != before) {
      EnterScene(state_ == CreditsState::kRunning ? Scene::kCreditsRunning
                                                  : Scene::kCreditsFadeOut);
    }
    if (state_ != CreditsState::kRunning) WriteLevelledPalette();
  } while (level_ != 0);
}

void CreditsProgram::TickStep() {
  if (state_ == CreditsState::kFadingIn && ++level_ == kFullLevel) state_ = CreditsState::kRunning;
  if (state_ == CreditsState::kFadingOut && level_ > 0) --level_;
  u_ = static_cast<std::uint16_t>(u_ + kDriftU);
  v_ = static_cast<std::uint16_t>(v_ + kDriftV);
  angle_ = static_cast<std::uint16_t>(angle_ + kTurn);
  phase_ = static_cast<std::uint16_t>(phase_ + kWobble);
  // The divider starts at 2, so the writer runs on the first tick and then every third.
  if (++tick_divider_ == kWriterPeriod) {
    tick_divider_ = 0;
    if (zoomer_.StepOverlayTextLine()) state_ = CreditsState::kFadingOut;
  }
}

// One stream of 768 components from entry 0, each (component x level) >> 7.
void CreditsProgram::WriteLevelledPalette() {
  cpu_.Out8(frame::kDacWriteIndex, 0);
  for (const screen::PaletteEntry& e : palette_) {
    for (int c = 0; c < 3; ++c) {
      cpu_.Out8(frame::kDacData, static_cast<std::uint8_t>((e[c] * level_) >> 7));
    }
  }
}

// 65 steps of 8 retraces, whatever ran before; volume 0 is the last before the player stops.
void CreditsProgram::FadeMusic() {
  EnterScene(Scene::kMusicFade);
  for (int volume = kMusicFullVolume; volume >= 0; --volume) {
    player_.PlayerSetVolume(static_cast<std::uint16_t>(volume));
    for (int i = 0; i < kMusicFadeRetraces; ++i) screen_.WaitRetrace();
  }
}

}  // namespace credits

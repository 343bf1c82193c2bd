// The twister and the greetings scroller: per tick the phases, the bar's growth, the scroll and
// the fade level move; per frame, right after the retrace, the bar rows from the top row down,
// then either the scroller band (positions 1..5) or the whole faded palette.
#include <algorithm>

#include "assets/greetings/greetings_assets.h"
#include "parts/frame/vga_registers.h"
#include "parts/greetings/greetings_palette.h"
#include "parts/greetings/greetings_part.h"

namespace greetings {

namespace {
constexpr std::uint8_t kMaxScanLine200Rows = 0x41;  // each pixel row two scan lines
}  // namespace

void GreetingsProgram::SetGreetingsPalette() {
  // Mirror gradients: each 32-entry band reaches its second colour at its middle entry, so a
  // texel shaded by v shr 3 runs from the band's edge colour (v near 0 or 255) to its middle
  // colour (v near 128). Band 1..31 is all background, which hides the bar's empty columns.
  screen_.SetDacMirrorGradient(1, 31, 8, 8, 16, 8, 8, 16);
  screen_.SetDacMirrorGradient(32, 63, 8, 0, 0, 58, 16, 16);
  screen_.SetDacMirrorGradient(64, 95, 4, 0, 8, 32, 16, 58);
  screen_.SetDacMirrorGradient(96, 127, 16, 16, 58, 0, 0, 8);
  screen_.SetDacMirrorGradient(128, 159, 58, 16, 32, 8, 0, 4);
  screen_.SetDacGradient(240, 250, 63, 48, 16, 0, 0, 0);
  palette_[0] = screen::PaletteEntry{8, 8, 16, 0};
  ReadPaletteFromDac(cpu_, palette_, 1, 255, false);
  screen_.SetDacGradient(0, 255, 0, 0, 0, 0, 0, 0);
}

void GreetingsProgram::RunGreetingsPart() {
  frame::WriteIndexed(cpu_, frame::kCrtcIndex, 0x09, kMaxScanLine200Rows);
  cpu_.Fill(frame::kVideoSegment, 0, 0, 64000);
  std::copy_n(GlyphFont8x10Data().begin(), font_.size(), font_.begin());
  std::copy_n(GlyphExtentsData().begin(), extents_.size(), extents_.begin());
  std::copy_n(TwisterTextureData().begin(), twister_texture_.size(), twister_texture_.begin());
  BuildTwisterTables(twister_);
  const std::uint16_t text_strip = frame_.RequireBlock(player_.DosAlloc(kTextStripParagraphs));
  const std::uint16_t scroller_map = frame_.RequireBlock(player_.DosAlloc(kScrollerMapParagraphs));
  cpu_.WriteBlock(scroller_map, 0, ScrollerMapData().data(), ScrollerMapData().size());
  SetGreetingsPalette();

  RenderGreetingText(cpu_, text_strip, font_, extents_, GreetingsStringData());
  TwisterTickState s;
  screen_.InstallTimer(70);
  EnterScene(Scene::kTwisterFadeIn);

  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      if (TwisterTick(s, [this] { return player_.PlayerGetPosition(); })) {
        scroller_.AdvanceGreetingScroll();
      }
    }
    screen_.WaitRetrace();
    for (int y = s.bar_top_row; y < 200; ++y) {
      scroller_.DrawTwisterRow(y, TwisterRowIndex(twister_, s.a, s.b, y), twister_,
                               twister_texture_);
    }
    const std::uint16_t position = player_.PlayerGetPosition();
    if (position > 0 && position < kTwisterFadeOutPosition) {
      if (scene_ != Scene::kScroller) EnterScene(Scene::kScroller);
      scroller_.DrawMappedScroller(scroller_map, text_strip);
    } else {
      if (position >= kTwisterFadeOutPosition && scene_ != Scene::kTwisterFadeOut) {
        EnterScene(Scene::kTwisterFadeOut);
      }
      WriteFadedPalette(cpu_, palette_, s.fade_level, 6);
    }
  } while (s.fade_level != 0);

  screen_.RemoveTimer();
  player_.DosFree(text_strip);
  player_.DosFree(scroller_map);
}

}  // namespace greetings

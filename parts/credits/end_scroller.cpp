#include "parts/credits/end_scroller.h"

#include "credits_assets.h"
#include "parts/frame/vga_registers.h"

namespace credits {

namespace {
constexpr std::uint8_t kMapMask = 0x02;  // sequencer: planes a CPU write reaches
constexpr std::uint8_t kMemoryMode = 0x04;
constexpr std::uint8_t kReset = 0x00;
constexpr std::uint8_t kBitMask = 0x08;  // graphics controller: bits a write may change
constexpr std::uint16_t kMiscOutput = 0x3C2;
constexpr std::uint16_t kKeyboardData = 0x60;
constexpr std::uint8_t kMode12 = 0x12;
constexpr int kLineRows = 21;  // 17 glyph rows and 4 blank ones
constexpr int kGlyphRows = static_cast<int>(kScrollerGlyphRows);
constexpr int kGlyphColumns = static_cast<int>(kScrollerGlyphColumns);
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint16_t kScreenCentre = 320;
}  // namespace

void EndScroller::SetFont(std::span<const std::uint8_t> glyphs,
                          std::span<const std::uint8_t> widths) {
  glyphs_ = glyphs;
  widths_ = widths;
}

void EndScroller::SetScrollerMode() {
  screen_.SetVideoMode(kMode12);
  // Chain 4 and odd/even off, more than 64 KB: the planes as four flat 64 KB maps.
  frame::WriteIndexed(cpu_, frame::kSequencerIndex, kMemoryMode, 0x06);
  // The clock may only change while the sequencer is held in reset. 63h: the 25 MHz clock and
  // the sync polarities that tell the monitor 400 lines.
  frame::WriteIndexed(cpu_, frame::kSequencerIndex, kReset, 0x01);
  cpu_.Out8(kMiscOutput, 0x63);
  frame::WriteIndexed(cpu_, frame::kSequencerIndex, kReset, 0x03);
  for (const auto& [index, value] : Crtc400Table) {
    frame::WriteIndexed(cpu_, frame::kCrtcIndex, index, value);
  }
  frame::WriteIndexed(cpu_, frame::kSequencerIndex, kMapMask, 0x0F);
  cpu_.Fill(frame::kVideoSegment, 0, 0, 65535);
}

// Pixels are set through the latches: reading a byte loads all four planes' bytes, and with the
// bit mask on one pixel and the map mask on the colour's planes, a write of FFh sets that pixel's
// bit in exactly those planes while the other seven pixels come back from the latches. Both
// copies of the row are always drawn alike, so the latches read from the lower one serve both.
void EndScroller::StepEndScroller() {
  ScrollerState& s = state_;
  frame::WriteIndexed(cpu_, frame::kGraphicsIndex, kBitMask, 0xFF);
  frame::WriteIndexed(cpu_, frame::kSequencerIndex, kMapMask, 0x0F);
  const auto above = static_cast<std::uint16_t>(s.start - kLineBytes);
  const auto below = static_cast<std::uint16_t>(s.start + kCopyDistance);
  cpu_.Fill(frame::kVideoSegment, above, 0, kLineBytes);
  cpu_.Fill(frame::kVideoSegment, below, 0, kLineBytes);
  if (s.glyph_row < kGlyphRows && s.line_length > 0) {
    auto x = static_cast<std::uint16_t>(kScreenCentre - (s.line_width >> 1));
    for (int i = 0; i < s.line_length; ++i) {
      const std::uint8_t code = text_[s.text_position + i];
      const std::uint8_t* glyph =
          &glyphs_[static_cast<std::size_t>(code - kFirstFontCode) * kScrollerGlyphBytes +
                   s.glyph_row * kGlyphColumns];
      for (int j = 0; j < Width(code); ++j) {
        const std::uint8_t colour = glyph[j];
        const auto column = static_cast<std::uint16_t>(x >> 3);
        cpu_.Read8(frame::kVideoSegment, static_cast<std::uint16_t>(below + column));
        frame::WriteIndexed(cpu_, frame::kGraphicsIndex, kBitMask,
                            static_cast<std::uint8_t>(0x80 >> (x & 7)));
        frame::WriteIndexed(cpu_, frame::kSequencerIndex, kMapMask, colour);
        cpu_.Write8(frame::kVideoSegment, static_cast<std::uint16_t>(below + column), 0xFF);
        cpu_.Write8(frame::kVideoSegment, static_cast<std::uint16_t>(above + column), 0xFF);
        ++x;
      }
      ++x;  // one blank column between glyphs
    }
  }
  if (++s.glyph_row == kLineRows) {
    s.glyph_row = 0;
    s.text_position = static_cast<std::uint16_t>(s.text_position + s.line_length + 2);
    if (text_[s.text_position] == kEndMarker) {
      s.state = ScrollState::kHolding;
    } else {
      int length = 0, width = 0;
      while (text_[s.text_position + length] != kCarriageReturn) {
        width += Width(text_[s.text_position + length]) + 1;
        ++length;
      }
      s.line_length = static_cast<std::int8_t>(length);
      s.line_width = static_cast<std::uint16_t>(width + 1);
    }
  }
  s.start = s.start == kLastStart ? kFirstStart : static_cast<std::uint16_t>(s.start + kLineBytes);
  frame::SetDisplayStart(cpu_, s.start);
}

// A warm grey ramp over the 16 colours: the DAC entries they show are 0..7, 20 and 56..63.
void EndScroller::SetUpPalette() {
  screen_.SetDacGradient(0, 7, 0, 0, 0, 32, 30, 28);
  screen_.SetDacEntry(20, 27, 26, 24);
  screen_.SetDacGradient(55, 63, 32, 30, 28, 63, 60, 56);
  for (int i = 0; i < 16; ++i) {
    screen::PaletteEntry& e = palette_[i];
    screen_.GetDacEntry(EgaColorMap[i], e.red, e.green, e.blue);
  }
}

void EndScroller::WriteFadedColours() {
  for (int i = 0; i < 16; ++i) {
    cpu_.Out8(frame::kDacWriteIndex, EgaColorMap[i]);
    for (int c = 0; c < 3; ++c) {
      cpu_.Out8(frame::kDacData, static_cast<std::uint8_t>((palette_[i][c] * state_.level) >> 7));
    }
  }
}

void EndScroller::Run() {
  screen_.WaitRetrace();
  SetScrollerMode();
  SetUpPalette();
  ResetState();
  ScrollerState& s = state_;
  do {
    // One pixel row every second frame: 35 rows a second.
    if ((s.frame_counter & 1) == 0 && s.state == ScrollState::kScrolling) StepEndScroller();
    ++s.frame_counter;
    screen_.WaitRetrace();
    if (s.state == ScrollState::kHolding) --s.hold_count;
    if (s.hold_count == 0) s.state = ScrollState::kFading;
    if (s.state == ScrollState::kFading) {
      --s.level;
      WriteFadedColours();
    }
    if (cpu_.In8(kKeyboardData) == kEscapeMakeCode) s.state = ScrollState::kFading;
  } while (s.level != 0);
}

}  // namespace credits

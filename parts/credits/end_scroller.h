// The show's last effect: the end text climbing a 640 x 400, 16-colour screen.
//
// The BIOS's 640 x 480 planar mode gets a 400-line vertical timing programmed over it. The text
// never moves in video memory: each step draws one pixel row just below the visible window and
// the same row again just above it, 401 lines apart, and the CRTC's display start moves on one
// line. When the start comes back from line 401 to line 1, the window shows the upper copies of
// the same rows, so the 64 KB of each plane serve for ever. Paced by the vertical retrace; the
// Escape key starts the fade.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/cpu.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace credits {

enum class ScrollState : std::uint8_t { kScrolling = 0, kFading = 1, kHolding = 2 };

// The nine CRTC pairs of the 400-line timing, in the order they are written. 11h first: it also
// lifts the write protection of registers 00h..07h.
inline constexpr std::array<std::array<std::uint8_t, 2>, 9> Crtc400Table = {{
    {0x11, 0x0E},  // vertical retrace end
    {0x06, 0xBF},  // vertical total (with overflow: 1BFh)
    {0x07, 0x1F},  // overflow
    {0x09, 0x40},  // maximum scan line: one scan line a row
    {0x10, 0x9C},  // vertical retrace start (19Ch)
    {0x12, 0x8F},  // vertical display end (18Fh: 400 lines)
    {0x15, 0x96},  // vertical blank start
    {0x16, 0xB9},  // vertical blank end
    {0x17, 0xE3},  // mode control
}};

// The DAC entry each of the 16 colours shows, as the BIOS's mode 12h leaves the attribute
// controller's palette.
inline constexpr std::array<std::uint8_t, 16> EgaColorMap = {0,  1,  2,  3,  4,  5,  20, 7,
                                                             56, 57, 58, 59, 60, 61, 62, 63};

inline constexpr std::uint16_t kLineBytes = 80;
inline constexpr std::uint16_t kFirstStart = 80;       // line 1
inline constexpr std::uint16_t kLastStart = 32080;     // line 401
inline constexpr std::uint16_t kCopyDistance = 32000;  // 400 lines
inline constexpr std::uint8_t kEscapeMakeCode = 0x01;

struct ScrollerState {
  std::uint16_t start = kFirstStart;  // S: display start in plane bytes
  std::uint16_t text_position = 0;
  std::uint16_t line_width = 0;  // W
  std::uint8_t glyph_row = 0;    // g, 0..20: rows 17..20 of a line are blank
  std::int8_t line_length = -2;
  std::uint8_t frame_counter = 0;
  ScrollState state = ScrollState::kScrolling;
  std::uint8_t hold_count = 255;
  std::uint8_t level = 128;  // fade level, 128 the full colours
};

class EndScroller {
 public:
  EndScroller(vpc::Cpu& cpu, screen::ScreenLibrary& screen, screen::PaletteBuffer& palette)
      : cpu_(cpu), screen_(screen), palette_(palette) {}

  // The program's working copies of the scroller font and of the converted text.
  void SetFont(std::span<const std::uint8_t> glyphs, std::span<const std::uint8_t> widths);
  void SetText(std::span<const std::uint8_t> text) { text_ = text; }

  void SetScrollerMode();
  void StepEndScroller();
  // The whole effect: mode, palette, scrolling, hold and fade, until the level is 0.
  void Run();
  void ResetState() { state_ = ScrollerState{}; }

  const ScrollerState& state() const { return state_; }

 private:
  std::uint8_t Width(std::uint8_t code) const { return widths_[code - 64]; }
  void SetUpPalette();
  void WriteFadedColours();

  vpc::Cpu& cpu_;
  screen::ScreenLibrary& screen_;
  screen::PaletteBuffer& palette_;
  std::span<const std::uint8_t> glyphs_, widths_, text_;
  ScrollerState state_;
};

}  // namespace credits

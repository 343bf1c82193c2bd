// The greetings screen's drawing module: the twister's bar rows and the text band seen through
// its perspective map, both straight into the chained 320x200 screen (one byte a pixel, row y
// at A000h + 20y paragraphs), plus the strip the text is rendered into once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "parts/greetings/twister.h"
#include "platform/cpu.h"

namespace greetings {

inline constexpr int kBarFirstColumn = 218;
inline constexpr int kTextStripColumns = 4096;
inline constexpr int kTextStripRows = 10;
inline constexpr std::uint16_t kTextStripParagraphs = 0x0A00;
inline constexpr std::uint16_t kScrollerMapParagraphs = 0x0780;
inline constexpr int kScrollerFirstRow = 50;
inline constexpr int kScrollerRows = 96;
inline constexpr int kScrollerPairs = 160;
inline constexpr std::uint16_t kLeaveAlone = 0xEFFF;  // a map entry that draws nothing
inline constexpr int kGlyphRows = 10;
inline constexpr int kGlyphColumns = 8;

// Clears the strip and draws the greetings line into it from column 256 on: glyph columns
// 0..extent of each code, the pen advancing extent + 1. Nothing goes beyond column 4095.
void RenderGreetingText(vpc::Cpu& cpu, std::uint16_t text_strip, std::span<const std::uint8_t> font,
                        std::span<const std::uint8_t> extents, std::span<const std::uint8_t> line);

class GreetingsScroller {
 public:
  explicit GreetingsScroller(vpc::Cpu& cpu);

  // The 64 bar pixels of screen row y from twister row v, each texel darkened by v shr 3 inside
  // its 32-colour band.
  void DrawTwisterRow(int y, int v, const TwisterTables& tables,
                      std::span<const std::uint8_t> texture);
  void AdvanceGreetingScroll() {
    greeting_scroll_position_ = static_cast<std::uint16_t>((greeting_scroll_position_ + 1) & 4095);
  }
  // Repaints every mapped pixel pair of rows 50..145 from the strip, blanks included.
  void DrawMappedScroller(std::uint16_t scroller_map, std::uint16_t text_strip);

  std::uint16_t greeting_scroll_position() const { return greeting_scroll_position_; }
  void set_greeting_scroll_position(std::uint16_t value) { greeting_scroll_position_ = value; }
  const std::array<std::uint16_t, 200>& row_segment_table() const { return row_segment_table_; }

 private:
  vpc::Cpu& cpu_;
  std::array<std::uint16_t, 200> row_segment_table_{};  // RowSegmentTable: A000h + 20y
  std::uint16_t greeting_scroll_position_ = 0;          // GreetingScrollPosition
};

}  // namespace greetings

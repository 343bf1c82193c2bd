/*
 * Renders a text line into an off-screen strip, then paints it by looking up a strip pixel for
 * each mapped screen pair, with the scroll position shifting the column. The strip has to be
 * rendered before the mapped draw reads it. Twister rows take a separate path: a precomputed
 * column list picks texels from one texture row, and the result goes to the screen as one block.
 */
#include "parts/greetings/scroller.h"

#include <algorithm>

namespace greetings {

namespace {
constexpr std::uint16_t kVideoSegment = 0xA000;
constexpr std::uint16_t kLeadInColumns = 256;
}  // namespace

void RenderGreetingText(vpc::Cpu& cpu, std::uint16_t text_strip, std::span<const std::uint8_t> font,
                        std::span<const std::uint8_t> extents, std::span<const std::uint8_t> line) {
  std::uint8_t* s = cpu.Conventional(text_strip, 0, kTextStripColumns * kTextStripRows);
  if (s == nullptr) return;
  std::fill(s, s + kTextStripColumns * kTextStripRows, 0);
  int x = kLeadInColumns;
  // Byte 0 holds the text length; the loop also stops at the end of the span, so a length too
  // large reads nothing past it.
  const int length = line.empty() ? 0 : line[0];
  for (int i = 1; i <= length && i < static_cast<int>(line.size()); ++i) {
    // Glyph 0 belongs to code 64, so 'A' (65) is glyph 1. Codes must be 64 or higher and have an
    // entry in both tables.
    const int g = line[static_cast<std::size_t>(i)] - 64;
    const int w = extents[static_cast<std::size_t>(g)];
    for (int row = 0; row < kGlyphRows; ++row) {
      // The extent is inclusive: 5 draws six columns and moves the pen by six. Columns from 8 on
      // have no font data and come out blank.
      for (int column = 0; column <= w; ++column) {
        if (x + column >= kTextStripColumns) break;
        const std::uint8_t v = column < kGlyphColumns
                                   ? font[static_cast<std::size_t>(g * kGlyphRows * kGlyphColumns +
                                                                   row * kGlyphColumns + column)]
                                   : 0;
        s[row * kTextStripColumns + x + column] = v;
      }
    }
    x += w + 1;
  }
}

GreetingsScroller::GreetingsScroller(vpc::Cpu& cpu) : cpu_(cpu) {
  for (int y = 0; y < 200; ++y) {
    row_segment_table_[static_cast<std::size_t>(y)] =
        static_cast<std::uint16_t>(kVideoSegment + 20 * y);
  }
}

void GreetingsScroller::DrawTwisterRow(int y, int v, const TwisterTables& tables,
                                       std::span<const std::uint8_t> texture) {
  const auto& columns = tables.twister_rows[static_cast<std::size_t>(v & 255)];
  // Shade runs from 0 to 31: v = 200 gives 25, so texel 63 is drawn as 38.
  const std::uint8_t shade = static_cast<std::uint8_t>((v & 255) >> 3);
  const std::uint8_t* texels = texture.data() + static_cast<std::size_t>(y) * kTwisterColumns;
  std::array<std::uint8_t, kTwisterColumns> pixels;
  for (int k = 0; k < kTwisterColumns; ++k) {
    pixels[static_cast<std::size_t>(k)] =
        static_cast<std::uint8_t>(texels[columns[static_cast<std::size_t>(k)]] - shade);
  }
  cpu_.WriteBlock(row_segment_table_[static_cast<std::size_t>(y)], kBarFirstColumn, pixels.data(),
                  pixels.size());
}

void GreetingsScroller::DrawMappedScroller(std::uint16_t scroller_map, std::uint16_t text_strip) {
  const std::uint8_t* m = cpu_.Conventional(scroller_map, 0, kScrollerRows * kScrollerPairs * 2);
  const std::uint8_t* s = cpu_.Conventional(text_strip, 0, kTextStripColumns * kTextStripRows);
  if (m == nullptr || s == nullptr) return;
  std::array<std::uint8_t, 320> line;
  for (int row = 0; row < kScrollerRows; ++row) {
    // Runs of mapped pairs go out as one string move each; left-alone pairs split the runs.
    int run_start = -1;
    const std::uint16_t offset = static_cast<std::uint16_t>((kScrollerFirstRow + row) * 320);
    // The extra pass at p = 160 counts as unmapped, which flushes a run reaching the right edge.
    for (int p = 0; p <= kScrollerPairs; ++p) {
      bool mapped = false;
      if (p < kScrollerPairs) {
        const std::size_t i = static_cast<std::size_t>(row * kScrollerPairs + p) * 2;
        const std::uint16_t e = static_cast<std::uint16_t>(m[i] | (m[i + 1] << 8));
        if (e != kLeaveAlone) {
          // Entry 3FF0h at scroll position 32 means text row 3, column (4080 + 32) & 4095 = 16.
          const int text_row = e >> 12;
          const int column = ((e & 4095) + greeting_scroll_position_) & 4095;
          // A text row past the strip's ten would read beyond its block: it shows blank.
          const std::uint8_t v =
              text_row < kTextStripRows ? s[text_row * kTextStripColumns + column] : 0;
          line[static_cast<std::size_t>(2 * p)] = v;
          line[static_cast<std::size_t>(2 * p + 1)] = v;
          mapped = true;
        }
      }
      if (mapped && run_start < 0) run_start = p;
      if (!mapped && run_start >= 0) {
        // With pairs 10 to 14 mapped, p = 15 writes 10 bytes from column 20.
        cpu_.WriteBlock(kVideoSegment, static_cast<std::uint16_t>(offset + 2 * run_start),
                        line.data() + 2 * run_start, static_cast<std::size_t>(2 * (p - run_start)));
        run_start = -1;
      }
    }
  }
}

}  // namespace greetings

// The glyph writers: line starts, the timing of the first glyph and of the rest, blanks, adding
// onto the dot screen with wrap-around, and the planar writer's two scan lines a row.
#include <gtest/gtest.h>

#include <vector>

#include "assets/opening/opening_assets.h"
#include "parts/frame/vga_registers.h"
#include "tests/opening/opening_fixture.h"

namespace {

using opening::GlyphWriters;
using opening::Text;
using opening_tests::OpeningPc;

// Sum of the chained screen's bytes over the notice's rows.
std::uint64_t NoticeChecksum(OpeningPc& pc) {
  std::uint64_t sum = 0;
  // Weighting each byte by its offset makes the sum react when the same pixels land elsewhere, not
  // only when their values change. The highest offset, 63999, fits the 16-bit counter.
  for (std::uint16_t at = 19 * 320; at < 200 * 320; ++at) sum += pc.Pixel(at) * (at % 251 + 1);
  return sum;
}

// Glyphs are stored row by row from code 64 on, so 'I' (73) is glyph 9. A code below 64 would
// index before the font.
std::uint8_t GlyphPixel(std::uint8_t code, int row, int column) {
  return opening::GlyphFont13x17()[(code - 64) * opening::kGlyphBytes +
                                   row * opening::kGlyphColumns + column];
}

// Position 0 of a slot is its length byte and the codes start at 1. With `position` codes already
// typed, the next one is therefore at `position + 1`.
std::uint8_t Code(Text text, int line, int position) {
  return opening::TextLines(text)[line * opening::kTextSlotBytes + position];
}

TEST(LineStartX, TheShowsTextsAreCentredWhereTheyShouldBe) {
  const auto& widths = opening::GlyphWidths();
  EXPECT_EQ(opening::ComputeLineStartX(opening::TextLines(Text::kNotice), widths),
            (std::vector<std::uint16_t>{34, 25, 49, 64, 76, 63, 34, 74, 8}));
  // Only the first seven starts are compared; the eighth slot holds nothing but blanks.
  const auto logo = opening::ComputeLineStartX(opening::TextLines(Text::kLogoText), widths);
  EXPECT_EQ(std::vector<std::uint16_t>(logo.begin(), logo.begin() + 7),
            (std::vector<std::uint16_t>{81, 53, 104, 57, 69, 79, 121}));
}

TEST(LineStartX, ALineOfOneIStartsAt158) {
  std::vector<std::uint8_t> slot(opening::kTextSlotBytes, 0);
  slot[0] = 1;
  slot[1] = 'I';
  EXPECT_EQ(opening::ComputeLineStartX(slot, opening::GlyphWidths()),
            (std::vector<std::uint16_t>{158}));
}

// The delay gives 128 calls that draw nothing, call 129 draws, and each later code takes 8 calls,
// so the second comes on call 137.
TEST(GlyphWriter, FirstNoticeGlyphOnThe129thCallThenEveryEighth) {
  OpeningPc pc;
  pc.Run([&] {
    pc.writers.Init();
    pc.writers.Begin(Text::kNotice, GlyphWriters::kNoticeDelay);
    const std::uint64_t blank = NoticeChecksum(pc);
    for (int call = 1; call <= 128; ++call) pc.writers.StepGlyphWriter();
    EXPECT_EQ(NoticeChecksum(pc), blank);
    EXPECT_EQ(pc.writers.state().position, 0);
    // Taken before the drawing call, because that call moves x on to the next glyph.
    const int x0 = pc.writers.state().x;
    pc.writers.StepGlyphWriter();  // call 129
    const std::uint8_t first = Code(Text::kNotice, 0, 1);
    EXPECT_EQ(pc.writers.state().position, 1);
    EXPECT_EQ(pc.writers.state().x, x0 + opening::GlyphWidths()[first - 64] + 1);
    // The screen was blank, so adding the glyph leaves exactly its own bytes, zeros included.
    for (int row = 0; row < 17; ++row) {
      for (int column = 0; column < opening::GlyphWidths()[first - 64]; ++column) {
        ASSERT_EQ(pc.Pixel(static_cast<std::uint16_t>((19 + row) * 320 + x0 + column)),
                  GlyphPixel(first, row, column));
      }
    }
    const std::uint64_t one_glyph = NoticeChecksum(pc);
    for (int call = 130; call <= 136; ++call) pc.writers.StepGlyphWriter();
    EXPECT_EQ(NoticeChecksum(pc), one_glyph);
    EXPECT_EQ(pc.writers.state().position, 1);
    pc.writers.StepGlyphWriter();  // call 137
    EXPECT_EQ(pc.writers.state().position, 2);
  });
}

TEST(GlyphWriter, NoticeAddsOntoDotsWithWrapAndABlankDrawsNothing) {
  OpeningPc pc;
  pc.Run([&] {
    pc.writers.Init();
    pc.writers.Begin(Text::kNotice, 0);
    const int x0 = pc.writers.state().x;
    const std::uint8_t first = Code(Text::kNotice, 0, 1);
    // A dot pixel (255) under a drawn pixel of the first glyph.
    int row = 0, column = 0;
    // Finds the first inked pixel, scanning row by row within the glyph's width. It relies on the
    // notice's first code not being a blank, since an empty glyph would never end the search.
    while (GlyphPixel(first, row, column) == 0) {
      if (++column == opening::GlyphWidths()[first - 64]) {
        column = 0;
        ++row;
      }
    }
    const auto at = static_cast<std::uint16_t>((19 + row) * 320 + x0 + column);
    pc.cpu.Write8(0xA000, at, 255);
    pc.writers.StepGlyphWriter();
    // The sum is kept to a byte: a shade of 16 on 255 gives 271, stored as 15.
    EXPECT_EQ(pc.Pixel(at), static_cast<std::uint8_t>(255 + GlyphPixel(first, row, column)));

    // On to the first blank of the line: 8 calls a code, an advance of 10, nothing drawn.
    int position = 1;
    // One code is already typed, so each round of 8 calls types the code at `position + 1`. The
    // loop stops with the blank next in turn.
    while (Code(Text::kNotice, 0, position + 1) != 64) {
      for (int call = 0; call < 8; ++call) pc.writers.StepGlyphWriter();
      ++position;
    }
    // Seven idle calls use up the wait, so the single call below is the one that handles the
    // blank.
    for (int call = 0; call < 7; ++call) pc.writers.StepGlyphWriter();
    const int x = pc.writers.state().x;
    const std::uint64_t before = NoticeChecksum(pc);
    pc.writers.StepGlyphWriter();
    // The blank's width of 9 plus the gap of 1.
    EXPECT_EQ(pc.writers.state().x, x + 10);
    EXPECT_EQ(NoticeChecksum(pc), before);
  });
}

TEST(GlyphWriter, WholeNoticeEndsOnLine9AndLaterCallsWriteNothing) {
  OpeningPc pc;
  pc.Run([&] {
    pc.writers.Init();
    pc.writers.Begin(Text::kNotice, GlyphWriters::kNoticeDelay);
    int calls = 0;
    while (pc.writers.state().line < 9) {
      pc.writers.StepGlyphWriter();
      ++calls;
    }
    // The first code comes on call 129 and the other 197 take 8 calls each: 129 + 1576 = 1705.
    EXPECT_EQ(calls, 128 + 8 * 197 + 1);  // 198 codes
    const std::uint64_t done = NoticeChecksum(pc);
    // 40 calls are five glyph periods, long enough for a writer that had not stopped to draw
    // again.
    for (int call = 0; call < 40; ++call) pc.writers.StepGlyphWriter();
    EXPECT_EQ(NoticeChecksum(pc), done);
    EXPECT_EQ(pc.writers.state().line, 9);
  });
}

TEST(PlanarGlyphWriter, FirstGlyphOnThe9thCallOnTwoScanLinesABlankClearsItsBox) {
  OpeningPc pc;
  pc.Run([&] {
    pc.screens.SetUnchainedMode();
    // Selects the sequencer's map mask register. The index must stay on it, because the fill
    // further down writes only the data port.
    pc.cpu.Out8(frame::kSequencerIndex, 0x02);
    pc.writers.Init();
    pc.writers.Begin(Text::kLogoText, GlyphWriters::kLogoTextDelay);
    const int x0 = pc.writers.state().x;
    for (int call = 1; call <= 8; ++call) pc.writers.StepPlanarGlyphWriter();
    EXPECT_EQ(pc.writers.state().position, 0);
    pc.writers.StepPlanarGlyphWriter();  // call 9
    EXPECT_EQ(pc.writers.state().position, 1);
    const std::uint8_t first = Code(Text::kLogoText, 0, 1);
    for (int row = 0; row < 17; ++row) {
      for (int column = 0; column < opening::GlyphWidths()[first - 64]; ++column) {
        const int x = x0 + column;
        // A text row takes two scan lines of 80 bytes, hence 160 bytes a row and the second copy
        // at `o + 80`. Four pixels share an address, one in each plane: x = 81 is byte 20 of plane
        // 1.
        const auto o = static_cast<std::uint16_t>((120 + row) * 160 + (x >> 2));
        ASSERT_EQ(pc.PlaneByte(x & 3, o), GlyphPixel(first, row, column));
        ASSERT_EQ(pc.PlaneByte(x & 3, static_cast<std::uint16_t>(o + 80)),
                  GlyphPixel(first, row, column));
      }
    }

    // Walk to the first blank, fill its box with a colour, and let the blank take its turn.
    int position = 1;
    while (Code(Text::kLogoText, 0, position + 1) != 64) {
      for (int call = 0; call < 8; ++call) pc.writers.StepPlanarGlyphWriter();
      ++position;
    }
    for (int call = 0; call < 7; ++call) pc.writers.StepPlanarGlyphWriter();
    const int bx = pc.writers.state().x;
    // Opens all four planes, so each byte written below colours four neighbouring pixels.
    pc.cpu.Out8(frame::kSequencerIndex + 1, 0x0F);
    for (int row = 0; row < 34; ++row) {
      // Four bytes cover 16 pixels from the multiple of 4 at or below bx. Even when bx is 3 past
      // it, the blank's 9 columns end at pixel 11, inside the fill.
      for (int col = 0; col < 4; ++col) {
        pc.cpu.Write8(0xA000, static_cast<std::uint16_t>((240 + row) * 80 + (bx >> 2) + col), 0xEE);
      }
    }
    pc.writers.StepPlanarGlyphWriter();
    EXPECT_EQ(pc.writers.state().x, bx + 10);
    // Unlike the notice's writer, this one stores the glyph's zeros, so the blank must wipe all 17
    // rows on both scan lines, 34 in all. The gap column after the 9 is not checked.
    for (int row = 0; row < 34; ++row) {
      for (int x = bx; x < bx + 9; ++x) {
        ASSERT_EQ(pc.PlaneByte(x & 3, static_cast<std::uint16_t>((240 + row) * 80 + (x >> 2))), 0)
            << "row " << row << " x " << x;
      }
    }
  });
}

}  // namespace

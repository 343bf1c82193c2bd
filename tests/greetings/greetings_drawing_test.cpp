// The greetings screen's drawing on the real PC: the strip's glyph advances and its cut at column
// 4095, the map's left-alone pairs, blanks and wrapping columns, the bar's shade, and the plasma's
// 64 KB wrap, and how much of the built-in plasma its palette shows white.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "assets/greetings/greetings_assets.h"
#include "greetings_fixture.h"
#include "parts/greetings/mirrored_field.h"
#include "parts/greetings/plasma.h"
#include "parts/greetings/scroller.h"
#include "parts/greetings/twister.h"

namespace {

using greetings::kTextStripColumns;

// A font whose glyph g is solid colour 240 + (g mod 8) over all 8 columns.
std::vector<std::uint8_t> SolidFont() {
  std::vector<std::uint8_t> font(30 * 80);
  for (int g = 1; g < 30; ++g) {
    for (int i = 0; i < 80; ++i) font[g * 80 + i] = static_cast<std::uint8_t>(240 + g % 8);
  }
  return font;
}

TEST(GreetingText, BlankAdvancesNineAndLettersTheirExtentPlusOne) {
  greetings_tests::GreetingsPc pc;
  pc.Run([&] {
    const std::uint16_t strip = pc.player.DosAlloc(greetings::kTextStripParagraphs);
    const auto font = SolidFont();
    std::array<std::uint8_t, 30> extents{};
    extents.fill(7);
    extents[0] = 8;
    extents[2] = 4;  // B: columns 0..4
    const std::uint8_t line[] = {4, 64, 65, 66, 65};
    greetings::RenderGreetingText(pc.cpu, strip, font, extents, line);
    const auto at = [&](int row, int column) {
      return pc.cpu.Read8(strip, static_cast<std::uint16_t>(row * kTextStripColumns + column));
    };
    for (int x = 0; x < 265; ++x) EXPECT_EQ(at(0, x), 0) << x;      // lead-in and the blank
    for (int x = 265; x < 273; ++x) EXPECT_EQ(at(9, x), 241) << x;  // A, 8 columns
    for (int x = 273; x < 278; ++x) EXPECT_EQ(at(0, x), 242) << x;  // B, 5 columns
    EXPECT_EQ(at(0, 278), 241);
    EXPECT_EQ(at(0, 286), 0);
  });
}

TEST(GreetingText, AnOverlongLineStopsAtColumn4095) {
  greetings_tests::GreetingsPc pc;
  pc.Run([&] {
    const std::uint16_t strip = pc.player.DosAlloc(greetings::kTextStripParagraphs);
    const std::uint16_t next = pc.player.DosAlloc(1);
    ASSERT_GE(next, strip + greetings::kTextStripParagraphs);  // the block right after
    pc.cpu.Fill(next, 0, 0xAA, 16);
    const auto font = SolidFont();
    std::array<std::uint8_t, 30> extents{};
    extents.fill(15);  // 16 columns a glyph: 255 of them need 4080 after the lead-in
    std::vector<std::uint8_t> line(256, 65);
    line[0] = 255;
    greetings::RenderGreetingText(pc.cpu, strip, font, extents, line);
    EXPECT_EQ(pc.cpu.Read8(strip, 9 * kTextStripColumns + 4095), 0);  // column 15 of a glyph
    EXPECT_EQ(pc.cpu.Read8(strip, 9 * kTextStripColumns + 4087),
              241);  // column 7 of the last glyph
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc.cpu.Read8(next, static_cast<std::uint16_t>(i)), 0xAA);
  });
}

TEST(MappedScroller, LeavesMarkedPairsAndWrapsColumnsInTheirRow) {
  greetings_tests::GreetingsPc pc;
  pc.Run([&] {
    const std::uint16_t strip = pc.player.DosAlloc(greetings::kTextStripParagraphs);
    const std::uint16_t map = pc.player.DosAlloc(greetings::kScrollerMapParagraphs);
    pc.cpu.Fill(strip, 0, 0, 40960);
    pc.cpu.Write8(strip, 3 * 4096 + 0, 201);     // row 3, column 0
    pc.cpu.Write8(strip, 3 * 4096 + 4095, 202);  // row 3, column 4095
    for (int i = 0; i < 96 * 160; ++i)
      pc.cpu.Write16(map, static_cast<std::uint16_t>(2 * i), greetings::kLeaveAlone);
    pc.cpu.Write16(map, 0, 3 * 4096 + 4095);     // row 50, pair 0
    pc.cpu.Write16(map, 2 * 161, 3 * 4096 + 7);  // row 51, pair 1: a blank strip pixel
    pc.cpu.Fill(0xA000, 0, 77, 64000);
    greetings::GreetingsScroller scroller(pc.cpu);
    scroller.DrawMappedScroller(map, strip);
    EXPECT_EQ(pc.cpu.Read8(0xA000, 16000), 202);
    EXPECT_EQ(pc.cpu.Read8(0xA000, 16001), 202);
    EXPECT_EQ(pc.cpu.Read8(0xA000, 16002), 77);  // left alone
    EXPECT_EQ(pc.cpu.Read8(0xA000, 16322), 0);   // blank painted
    EXPECT_EQ(pc.cpu.Read8(0xA000, 16323), 0);
    EXPECT_EQ(pc.cpu.Read8(0xA000, 16324), 77);
    // One step on, column 4095 + 1 wraps to column 0 of the same text row.
    scroller.set_greeting_scroll_position(4095);
    scroller.AdvanceGreetingScroll();
    EXPECT_EQ(scroller.greeting_scroll_position(), 0);
    scroller.set_greeting_scroll_position(1);
    scroller.DrawMappedScroller(map, strip);
    EXPECT_EQ(pc.cpu.Read8(0xA000, 16000), 201);
  });
}

TEST(TwisterRow, TexelsDarkenByTheRowShadeInsideTheirBand) {
  greetings_tests::GreetingsPc pc;
  pc.Run([&] {
    greetings::TwisterTables t;
    greetings::BuildTwisterTables(t);
    std::vector<std::uint8_t> texture(200 * 64, 31);
    for (int k = 1; k < 64; ++k) texture[7 * 64 + k] = 95;
    greetings::GreetingsScroller scroller(pc.cpu);
    scroller.DrawTwisterRow(7, 128, t, texture);  // row 128: angle -64 swapped, shade 16
    std::array<std::uint8_t, 64> row{};
    pc.cpu.ReadBlock(0xA000, 7 * 320 + 218, row.data(), row.size());
    for (int k = 0; k < 64; ++k) {
      const int column = t.twister_rows[128][k];
      EXPECT_EQ(row[k], column == 0 ? 31 - 16 : 95 - 16) << k;
    }
    scroller.DrawTwisterRow(8, 255, t, texture);  // shade 31: the empty texel 31 becomes 0
    EXPECT_EQ(pc.cpu.Read8(0xA000, 8 * 320 + 218), 0);
  });
}

TEST(PlasmaFrame, AddsTwoWindowsModulo256AndWrapsAt64K) {
  greetings_tests::GreetingsPc pc;
  pc.Run([&] {
    greetings::PlasmaTables tables;
    greetings::BuildPlasmaTables(tables);
    const std::uint16_t texture = pc.player.DosAlloc(0x1000);
    const auto texel = [](std::uint32_t o) {
      return static_cast<std::uint8_t>(o * 7 + (o >> 8) * 3);
    };
    for (std::uint32_t o = 0; o < 65536; ++o) {
      pc.cpu.Write8(static_cast<std::uint16_t>(texture + (o >> 4)),
                    static_cast<std::uint16_t>(o & 15), texel(o));
    }
    const std::uint16_t s = 0xFF40, d = 0x0300, t = 255;
    greetings::DrawPlasmaFrame(pc.cpu, tables, s, d, t, texture);
    for (int y : {0, 1, 79}) {
      const std::uint16_t e = static_cast<std::uint16_t>(d + tables.plasma_row_shift[t + y]);
      for (int k : {0, 100, 159}) {
        const std::uint16_t a = static_cast<std::uint16_t>(s + 256 * y + k);
        const std::uint8_t want =
            static_cast<std::uint8_t>(texel(a) + texel(static_cast<std::uint16_t>(a + e)));
        EXPECT_EQ(pc.cpu.Read8(0xA000, static_cast<std::uint16_t>(320 * y + 2 * k)), want);
        EXPECT_EQ(pc.cpu.Read8(0xA000, static_cast<std::uint16_t>(320 * y + 2 * k + 1)), want);
      }
    }
    EXPECT_EQ(pc.cpu.Read8(0xA000, 320 * 80), 0);  // rows 80.. untouched
  });
}

// The plasma palette reaches white at sum 200 and is nearly white from 190 on. Over window
// positions spread across both paths and the row wave, the built-in field keeps that to the
// crests: a twentieth of the screen at most (a straight scale of the same field gives a tenth).
TEST(PlasmaFrame, TheBuiltInFieldLeavesWhiteToTheCrests) {
  greetings_tests::GreetingsPc pc;
  pc.Run([&] {
    greetings::PlasmaTables tables;
    greetings::BuildPlasmaTables(tables);
    const std::uint16_t texture = pc.player.DosAlloc(greetings::kMirroredFieldParagraphs);
    greetings::BuildMirroredField(pc.cpu, texture, greetings::PlasmaSourceData());
    long white = 0, pairs = 0;
    for (int p1 = 0; p1 < 256; p1 += 16) {
      for (int p2 = 0; p2 < 256; p2 += 16) {
        const std::uint16_t s = greetings::PathOffset(tables, static_cast<std::uint8_t>(p1));
        const auto d = static_cast<std::uint16_t>(
            greetings::PathOffset(tables, static_cast<std::uint8_t>(p2)) - s);
        greetings::DrawPlasmaFrame(pc.cpu, tables, s, d, static_cast<std::uint16_t>(p1 ^ p2),
                                   texture);
        for (int o = 0; o < 320 * 80; o += 2) {
          white += pc.cpu.Read8(0xA000, static_cast<std::uint16_t>(o)) >= 190;
          ++pairs;
        }
      }
    }
    EXPECT_LE(white * 20, pairs) << white << " of " << pairs << " pairs nearly white";
  });
}

}  // namespace

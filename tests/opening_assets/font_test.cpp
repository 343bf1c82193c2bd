#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "opening_assets.h"

namespace {

constexpr std::array<uint8_t, 32> kWidths = {9,  11, 9,  11, 9,  9, 9,  11, 11, 4,  9,
                                             11, 9,  11, 11, 11, 9, 11, 10, 9,  10, 11,
                                             11, 13, 10, 10, 10, 4, 4,  4,  4,  4};

uint8_t Pixel(int glyph, int row, int column) {
  return opening::GlyphFont13x17()[glyph * 221 + row * 13 + column];
}

TEST(OpeningFont, WidthsAreTheFixedSpacingTable) { EXPECT_EQ(opening::GlyphWidths(), kWidths); }

TEST(OpeningFont, DrawnPixelsAreShades16To27) {
  // The notice is added onto the dot screen, so the shades must stay the text's palette range.
  const auto font = opening::GlyphFont13x17();
  for (size_t i = 0; i < font.size(); ++i) {
    const uint8_t v = font[i];
    ASSERT_TRUE(v == 0 || (v >= 16 && v <= 27)) << "byte " << i << " = " << int(v);
  }
}

TEST(OpeningFont, InkStaysWithinEachGlyphsWidth) {
  // The writers copy only columns 0 to width - 1; ink beyond would be cut off on screen.
  for (int g = 0; g < 32; ++g)
    for (int row = 0; row < 17; ++row)
      for (int col = kWidths[g]; col < 13; ++col)
        ASSERT_EQ(Pixel(g, row, col), 0) << "glyph " << g << " row " << row << " col " << col;
}

TEST(OpeningFont, BlankIsEmptyAndEveryOtherGlyphHasInk) {
  for (int g = 0; g < 32; ++g) {
    int ink = 0;
    for (int row = 0; row < 17; ++row)
      for (int col = 0; col < 13; ++col) ink += Pixel(g, row, col) != 0;
    if (g == 0) {
      EXPECT_EQ(ink, 0);
    } else {
      EXPECT_GE(ink, 4) << "glyph of code " << 64 + g;
    }
  }
}

}  // namespace

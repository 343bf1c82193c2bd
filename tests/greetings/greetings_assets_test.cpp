// The built-in data against the formats the effects rely on: the twister's band tops, the font's
// colours and blank column, the greetings line's codes, the map's band, the fields' ranges and
// the backdrop's reserved area.
#include "assets/greetings/greetings_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace greetings;

TEST(GreetingsAssets, TwisterTextureHoldsOnlyBandTops) {
  const auto t = TwisterTextureData();
  const std::set<int> tops = {31, 63, 95, 127, 159};
  for (std::size_t i = 0; i < t.size(); ++i) ASSERT_EQ(tops.count(t[i]), 1u) << i;
  for (int y = 0; y < 200; ++y) EXPECT_EQ(t[y * 64], 31) << y;
}

TEST(GreetingsAssets, FontUsesItsColoursAndKeepsABlankAfterTheInk) {
  const auto font = GlyphFont8x10Data();
  const auto extents = GlyphExtentsData();
  const std::set<int> colours = {0, 240, 241, 242, 244, 247};
  EXPECT_EQ(extents[0], 8);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(font[i], 0);
  for (int g = 1; g < 30; ++g) {
    ASSERT_LE(extents[g], 7) << g;
    for (int r = 0; r < 10; ++r) {
      for (int c = 0; c < 8; ++c) {
        const int v = font[g * 80 + r * 8 + c];
        EXPECT_EQ(colours.count(v), 1u) << g;
        if (c >= extents[g]) {
          EXPECT_EQ(v, 0) << "glyph " << g << " column " << c;
        }
      }
    }
  }
}

TEST(GreetingsAssets, GreetingsLineFitsTheStrip) {
  const auto line = GreetingsStringData();
  const auto extents = GlyphExtentsData();
  EXPECT_EQ(line[0], 161);
  int columns = 0;
  for (int i = 1; i <= line[0]; ++i) {
    ASSERT_GE(line[i], 64);
    ASSERT_LE(line[i], 93);
    columns += extents[line[i] - 64] + 1;
  }
  EXPECT_LE(256 + columns, 4096);
}

TEST(GreetingsAssets, ScrollerMapIsAWideningBandLeftOfTheBar) {
  const auto bytes = ScrollerMapData();
  std::vector<std::uint16_t> map(bytes.size() / 2);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = bytes[2 * i] | bytes[2 * i + 1] << 8;
  int min_column = 4096, max_column = 0;
  for (int m = 0; m < 96; ++m) {
    int first = -1, last = -1;
    for (int p = 0; p < 160; ++p) {
      const std::uint16_t e = map[m * 160 + p];
      if (e == 0xEFFF) continue;
      // The far letters stay letters: along a row no pair skips more than three text columns
      // (a glyph is eight), and the columns never run backwards.
      if (last >= 0) {
        const int step = (e & 4095) - (map[m * 160 + last] & 4095);
        EXPECT_GE(step, 0) << "map row " << m << ", pair " << p;
        EXPECT_LE(step, 3) << "map row " << m << ", pair " << p;
      }
      if (first < 0) first = p;
      last = p;
      EXPECT_LE(e >> 12, 9);
      min_column = std::min(min_column, e & 4095);
      max_column = std::max(max_column, e & 4095);
    }
    ASSERT_GE(first, 0) << "map row " << m;
    EXPECT_LE(last, 108) << "map row " << m;  // never reaching the bar at pixel 218
    if (m >= 87 && m <= 92) {
      EXPECT_EQ(last - first + 1, 109) << "map row " << m;
    }
  }
  EXPECT_EQ(min_column, 1);
  EXPECT_EQ(max_column, 220);
  // Row 50 starts with two pairs; the last three rows start further right.
  EXPECT_EQ(map[2], 0xEFFF);
  EXPECT_NE(map[1], 0xEFFF);
  const int starts[] = {16, 53, 91};
  for (int k = 0; k < 3; ++k) {
    const int m = 93 + k;
    EXPECT_EQ(map[m * 160 + starts[k] - 1], 0xEFFF) << m;
    EXPECT_NE(map[m * 160 + starts[k]], 0xEFFF) << m;
  }
}

TEST(GreetingsAssets, FieldsAndTexturesStayInTheirRanges) {
  const auto plasma = PlasmaSourceData();
  EXPECT_EQ(*std::min_element(plasma.begin(), plasma.end()), 12);
  EXPECT_EQ(*std::max_element(plasma.begin(), plasma.end()), 125);
  const auto cube = CubeTextureData();
  EXPECT_GE(*std::min_element(cube.begin(), cube.end()), 1);
  EXPECT_LE(*std::max_element(cube.begin(), cube.end()), 46);
}

TEST(GreetingsAssets, BackdropLeavesTheCubesAreaToTheBackground) {
  const auto b = VectorBackdropData();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int v = b[y * 320 + x];
      if (x >= 88 && x <= 265 && y >= 4 && y <= 167) {
        ASSERT_EQ(v, 255) << x << "," << y;
      } else if (v != 255) {
        ASSERT_TRUE(v >= 202 && v <= 250 && v % 2 == 0) << x << "," << y << ": " << v;
      }
    }
  }
}

}  // namespace

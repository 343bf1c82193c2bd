#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "opening_assets.h"

namespace {

using Colour = std::array<uint8_t, 3>;

Colour Entry(std::span<const uint8_t, opening::kPaletteBytes> palette, int i) {
  return {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
}

TEST(OpeningPictures, LogoPixelsLieOnlyInRows54To109) {
  // The 400-line view starts just below the band and scrolls over the rows around it; any
  // stray pixel there would show before the logo slides in.
  const auto px = opening::LogoPicturePixels();
  int band_pixels = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t v = px[y * 320 + x];
      if (y < 54 || y > 109) {
        ASSERT_EQ(v, 0) << "row " << y << " column " << x;
      } else if (v != 0) {
        ++band_pixels;
      }
    }
  }
  EXPECT_GT(band_pixels, 320 * 56 / 4) << "the band holds hardly any logo";
}

TEST(OpeningPictures, PalettesHoldSixBitComponents) {
  for (auto palette : {opening::LogoPicturePalette(), opening::EndPicturePalette()})
    for (size_t i = 0; i < palette.size(); ++i) ASSERT_LE(palette[i], 63) << "byte " << i;
}

TEST(OpeningPictures, BackgroundIsSharedAndLeavesRoomForTheBrightenedDotColour) {
  const Colour bg = Entry(opening::LogoPicturePalette(), 0);
  EXPECT_EQ(Entry(opening::EndPicturePalette(), 0), bg);
  // A lone dot is entry 0 times 5, divided by 3 (truncated), kept as a byte: a component above
  // 38 would come out above 63, which the DAC's six bits cannot hold.
  for (uint8_t c : bg) EXPECT_LE(c * 5 / 3, 63);
}

TEST(OpeningPictures, EndPictureUsesColours0To28Only) {
  const auto px = opening::EndPicturePixels();
  const auto worst = *std::max_element(px.begin(), px.end());
  EXPECT_LE(worst, 28);
  // Colour 0 is allowed: the program moves every pixel into one of the eight copies of the
  // set before showing it, and copy k of entry 0 is the background too.
  EXPECT_GT(std::count_if(px.begin(), px.end(), [](uint8_t v) { return v != 0; }), 32000);
}

TEST(OpeningPictures, EndPaletteIsOne32ColourSetRepeatedEightTimes) {
  const auto pal = opening::EndPicturePalette();
  for (int k = 1; k < 8; ++k)
    for (int j = 0; j < 32; ++j)
      ASSERT_EQ(Entry(pal, 32 * k + j), Entry(pal, j)) << "group " << k << " entry " << j;
}

TEST(OpeningPictures, PictureAndPaletteFormOneBlock) {
  EXPECT_EQ(opening::LogoPicture().size(), 64768u);
  EXPECT_EQ(opening::LogoPicturePalette().data(), opening::LogoPicture().data() + 64000);
  EXPECT_EQ(opening::EndPicturePalette().data(), opening::EndPicture().data() + 64000);
}

}  // namespace

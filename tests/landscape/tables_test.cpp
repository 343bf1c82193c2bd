// The landscape's tables and terrain preparation, on the worked values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/landscape/landscape_assets.h"
#include "parts/landscape/landscape_tables.h"
#include "parts/landscape/voxel_renderers.h"

namespace {

using landscape::Tables;

TEST(LandscapeTables, TrigonometryDepthAndFixedCamera) {
  Tables t;
  landscape::BuildTables(t);
  EXPECT_EQ(t.landscape_sine_table[0], 0);
  EXPECT_EQ(t.landscape_sine_table[256], 256);  // rounded: the full amplitude at the quarter turn
  EXPECT_EQ(t.landscape_sine_table[512], 0);
  EXPECT_EQ(t.landscape_sine_table[768], -256);
  EXPECT_EQ(t.landscape_cosine_table[0], 256);
  EXPECT_EQ(t.depth_steps[0], 16);
  EXPECT_EQ(t.depth_steps[39], 640);
  EXPECT_EQ(t.depth_steps[40], 672);
  EXPECT_EQ(t.depth_steps[49], 960);
  EXPECT_EQ(t.depth_steps[50], 1024);
  EXPECT_EQ(t.depth_steps[59], 1600);
  EXPECT_EQ(t.fixed_camera_y0[0], 199);
  EXPECT_EQ(t.fixed_camera_scale[0], 0);
  EXPECT_EQ(t.fixed_camera_y0[1], 65536 / 47 + 60);
  EXPECT_EQ(t.fixed_camera_scale[59], 40);
  EXPECT_EQ(t.row_offset_table[199], 320 * 199);
  landscape::BuildFixedCamera(t, 80896, -4);
  EXPECT_EQ(t.fixed_camera_y0[59], 46);  // the finale's farthest slice: below the cleared sky rows
  EXPECT_EQ(t.fixed_camera_y0[0], 199);
}

// The built-in terrain as the program holds it, before any preparation.
std::vector<std::uint8_t> RawTerrain() {
  std::vector<std::uint8_t> raw(65536);
  const auto first = landscape::HeightMapFirstHalf();
  const auto second = landscape::HeightMapSecondHalf();
  std::copy(first.begin(), first.end(), raw.begin());
  std::copy(second.begin(), second.end(), raw.begin() + 32768);
  return raw;
}

TEST(LandscapeTables, TerrainShadesFromRawSlopesThenSmoothsInPlace) {
  std::vector<std::uint8_t> h(65536), d(65536, 7), s(65536), w(53760), f(64000);
  const landscape::Buffers b{h.data(), d.data(), s.data(), w.data(), f.data()};
  landscape::PrepareTerrain(b);
  for (int i = 0; i < 26368; ++i) ASSERT_EQ(d[i], 0);
  EXPECT_EQ(d[26368], 7);  // rows 103.. are never written

  const std::vector<std::uint8_t> raw = RawTerrain();
  // Shades: the rise over three cells back along the linear map, from the raw heights; cell 0
  // of row 0 looks back to cell 253 of row 255.
  int sloped = 0;
  for (int i = 0; i < 65536; ++i) {
    const int v = raw[i] - raw[(i - 3) & 0xFFFF] + 32;
    ASSERT_EQ(s[i], std::clamp(v, 1, 63)) << "cell " << i;
    sloped += raw[(i - 3) & 0xFFFF] != raw[(i - 2) & 0xFFFF];
  }
  ASSERT_GT(sloped, 1000) << "the terrain is too flat to tell two cells back from three";

  // Smoothing in place, row by row from row 0, each row from column 0: the cells right and below
  // are still raw, except that column 255 reads its own row's smoothed column 0 and row 255
  // reads the smoothed row 0.
  std::vector<std::uint8_t> m = raw;
  for (int j = 0; j < 256; ++j) {
    for (int k = 0; k < 256; ++k) {
      const int j1 = (j + 1) & 255, k1 = (k + 1) & 255;
      m[j * 256 + k] = static_cast<std::uint8_t>(
          (m[j * 256 + k] + m[j1 * 256 + k] + m[j * 256 + k1] + m[j1 * 256 + k1]) >> 2);
    }
  }
  int wrap_differs = 0;
  for (int k = 0; k < 256; ++k) {
    ASSERT_EQ(h[255 * 256 + k], m[255 * 256 + k]) << "row 255, column " << k;
    wrap_differs += raw[k] != m[k];
  }
  for (int j = 0; j < 256; ++j) {
    ASSERT_EQ(h[j * 256 + 255], m[j * 256 + 255]) << "row " << j << ", column 255";
  }
  ASSERT_GT(wrap_differs, 10) << "smoothing changes too little of row 0 to show the order";
  EXPECT_EQ(h, m);
  for (int i = 0; i < 65536; ++i) ASSERT_LE(raw[i], 231);
  // The first glide down ends 50 steps above this cell, so its height sets the glide's length:
  // (206 - 115) x 4 = 364 ticks, the length the flight's timeline is laid out for.
  EXPECT_EQ(h[0], 115);
}

// The program lights the terrain by its slopes alone, so the terrain's shape is what spreads the
// shades. The flight colours them from black through ochre to sand, and the finale's glow ramp
// from black up to near white at shade 23 and back to black at 63: ground that is mostly gentle
// (shades near the flat 32) flies past in one ochre and glows as a flat cream.
TEST(LandscapeTables, TerrainShadesSpreadOverTheLightsRange) {
  std::vector<std::uint8_t> h(65536), d(65536), s(65536), w(53760), f(64000);
  const landscape::Buffers b{h.data(), d.data(), s.data(), w.data(), f.data()};
  landscape::PrepareTerrain(b);
  std::vector<std::uint8_t> flight(s);
  std::sort(flight.begin(), flight.end());
  const int quartile1 = flight[65536 / 4], quartile3 = flight[65536 * 3 / 4];
  EXPECT_GE(quartile3 - quartile1, 16) << "the flight's shades " << quartile1 << ".." << quartile3;

  // The finale's two halved layers, as they stand after some of its layer steps (the first moves
  // a row on and a column back, the second a column on). Renderer C shows rows 1..101.
  for (std::uint8_t& height : h) height = static_cast<std::uint8_t>((height >> 1) + 1);
  for (const int steps : {40, 150, 400}) {
    landscape::SumTwoLayers(b, static_cast<std::uint16_t>(255 * steps),
                            static_cast<std::uint16_t>(steps));
    int dark = 0, bright = 0, cells = 0;
    for (int i = 256; i < 102 * 256; ++i, ++cells) {
      dark += s[i] <= 8 || s[i] >= 48;     // below two fifths of the ramp's peak
      bright += s[i] >= 17 && s[i] <= 33;  // above three quarters of it
    }
    EXPECT_GE(dark * 10, cells) << steps << " steps: " << dark << " dark of " << cells;
    EXPECT_GE(bright * 5, cells) << steps << " steps: " << bright << " bright of " << cells;
  }
}

}  // namespace

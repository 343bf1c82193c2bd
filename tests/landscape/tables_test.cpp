// The landscape's tables and terrain preparation, on the worked values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "parts/landscape/landscape_tables.h"

namespace {

using landscape::Tables;

TEST(LandscapeTables, TrigonometryDepthAndFixedCamera) {
  Tables t;
  landscape::BuildTables(t);
  EXPECT_EQ(t.sine[0], 0);
  EXPECT_EQ(t.sine[256], 256);  // rounded: the full amplitude at the quarter turn
  EXPECT_EQ(t.sine[512], 0);
  EXPECT_EQ(t.sine[768], -256);
  EXPECT_EQ(t.cosine[0], 256);
  EXPECT_EQ(t.depth_steps[0], 16);
  EXPECT_EQ(t.depth_steps[39], 640);
  EXPECT_EQ(t.depth_steps[40], 672);
  EXPECT_EQ(t.depth_steps[49], 960);
  EXPECT_EQ(t.depth_steps[50], 1024);
  EXPECT_EQ(t.depth_steps[59], 1600);
  EXPECT_EQ(t.fixed_y0[0], 199);
  EXPECT_EQ(t.fixed_scale[0], 0);
  EXPECT_EQ(t.fixed_y0[1], 65536 / 47 + 60);
  EXPECT_EQ(t.fixed_scale[59], 40);
  EXPECT_EQ(t.row_offset[199], 320 * 199);
  landscape::BuildFixedCamera(t, 80896, -4);
  EXPECT_EQ(t.fixed_y0[59], 46);  // the finale's farthest slice: below the cleared sky rows
  EXPECT_EQ(t.fixed_y0[0], 199);
}

TEST(LandscapeTables, TerrainShadesFromRawSlopesThenSmoothsInPlace) {
  std::vector<std::uint8_t> h(65536), d(65536, 7), s(65536), w(53760), f(64000);
  const landscape::Buffers b{h.data(), d.data(), s.data(), w.data(), f.data()};
  landscape::PrepareTerrain(b);
  for (int i = 0; i < 26368; ++i) ASSERT_EQ(d[i], 0);
  EXPECT_EQ(d[26368], 7);  // rows 103.. are never written
  // Shades from a fresh copy of the raw heights (cell 0 of row 0 looks back to row 255).
  landscape::PrepareTerrain(b);
  int lo = 63, hi = 0;
  for (int i = 0; i < 65536; ++i) lo = std::min<int>(lo, s[i]), hi = std::max<int>(hi, s[i]);
  EXPECT_GE(lo, 1);
  EXPECT_LE(hi, 63);
  for (int i = 0; i < 65536; ++i) ASSERT_LE(h[i], 231);
}

}  // namespace

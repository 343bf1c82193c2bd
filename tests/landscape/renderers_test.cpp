// The voxel renderers' shared scheme and their frame operations, on small fixtures.
#include <gtest/gtest.h>

#include <vector>

#include "parts/landscape/column_spans.h"
#include "parts/landscape/landscape_tables.h"
#include "parts/landscape/voxel_renderers.h"

namespace {

using landscape::Buffers;
using landscape::Camera;

struct Maps {
  Maps() : h(65536), d(65536), s(65536), w(53760), f(64000, 0xEE) { landscape::BuildTables(t); }
  Buffers buffers() { return Buffers{h.data(), d.data(), s.data(), w.data(), f.data()}; }
  std::uint8_t Pixel(int x, int y) const { return f[y * 320 + x]; }
  std::vector<std::uint8_t> h, d, s, w, f;
  landscape::Tables t;
};

TEST(ColumnSpans, ColourStepTruncatesTowardZeroAndStopsShortOfTheNearColour) {
  std::vector<std::uint8_t> column(320 * 3);
  // From 2000h to 2100h over 3 rows: step 55h, rows 20h, 20h, 20h.
  landscape::WriteSpan(&column[2 * 320], 3, 0x2000, static_cast<std::int16_t>(0x100 / 3));
  EXPECT_EQ(column[0], 0x20);
  EXPECT_EQ(column[320], 0x20);
  EXPECT_EQ(column[640], 0x20);
  // From 2100h to 2000h: step -55h, rows 21h, 20h, 20h.
  landscape::WriteSpan(&column[2 * 320], 3, 0x2100, static_cast<std::int16_t>(-0x100 / 3));
  EXPECT_EQ(column[0], 0x21);
  EXPECT_EQ(column[320], 0x20);
  EXPECT_EQ(column[640], 0x20);
}

TEST(ColumnSpans, ColourStepIsTheSignedDivisionForEveryDifferenceAndSpan) {
  int wrong = 0;
  for (int n = 1; n <= 200; ++n) {
    for (int d = -32768; d <= 32767; ++d) {
      const auto difference = static_cast<std::int16_t>(d);
      wrong += landscape::SpanStep(difference, n) != static_cast<std::int16_t>(difference / n);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// One slice over maps one byte longer than a 64 KB block: the byte past address 65535 differs
// from address 0, so a neighbour read past the block instead of at address 0 shows.
struct SliceMaps {
  SliceMaps() : heights(65537, 0), colours(65537, 0), frame(64000, 0xEE) {
    heights[65536] = 255;
    colours[65536] = 200;
  }
  void Draw(const landscape::Slice& slice) {
    work.Reset();
    landscape::DrawSlice(work, slice, heights.data(), colours.data(), frame.data());
  }
  std::vector<std::uint8_t> heights, colours, frame;
  landscape::ColumnWork work;
};

TEST(ColumnSpans, HeightBetweenTwoCellsIsFlooredTowardMinusInfinity) {
  struct Case {
    std::uint16_t address;
    int h0, h1;
    std::uint16_t fraction;
    int h88;  // 256 h0 + floor((h1 - h0) f / 256)
  };
  const Case cases[] = {
      {0x1234, 10, 9, 2, 2559},        // -2 / 256 floors to -1
      {0x1234, 10, 9, 0xFFFE, 2304},   // -255.99 to -256
      {0x1234, 10, 11, 0xFFFE, 2815},  // +255.99 to 255
      {0x1234, 100, 0, 2, 25599},      // -0.78 to -1
      {0x1234, 100, 0, 0x8000, 12800},
      {0x12FF, 50, 60, 0x8000, 14080},   // column 255's neighbour: column 0 of the next row
      {0xFFFF, 40, 120, 0x4000, 15360},  // address 65535's neighbour: address 0
      {0xFFFF, 120, 40, 0x4002, 25599},  // -5120.63 to -5121
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "address " << c.address << ", " << c.h0 << " to " << c.h1
                                    << ", fraction " << c.fraction);
    SliceMaps m;
    m.heights[c.address] = static_cast<std::uint8_t>(c.h0);
    m.heights[static_cast<std::uint16_t>(c.address + 1)] = static_cast<std::uint8_t>(c.h1);
    // No column step, so every column samples there. At scale 65535 the projection is h88 - 1
    // rows, so a base row of h88 + 99 puts the sample on row 100 and an error of one in h88
    // on row 99 or 101.
    landscape::Slice slice{.distance = 0,
                           .base_row = static_cast<std::int16_t>(c.h88 + 99),
                           .scale = 65535,
                           .address = c.address,
                           .fraction = c.fraction};
    m.Draw(slice);
    EXPECT_EQ(m.work.column_top_buffer[0], 100);
    EXPECT_EQ(m.work.column_top_buffer[319], 100);
  }
}

TEST(ColumnSpans, ColourIsTheSignedByteStepTimesTheFractionsTopSevenBits) {
  struct Case {
    std::uint16_t address;
    int c0, c1;
    std::uint16_t fraction;
    std::uint16_t c88;  // 256 c0 + 2 d (f shr 9), d = c1 - c0 as a signed byte, modulo 65536
  };
  const Case cases[] = {
      {0x1234, 10, 20, 0x8000, 3840},
      {0x1234, 10, 20, 0x81FE, 3840},  // the low nine bits of the fraction do not count
      {0x1234, 20, 10, 0x8000, 3840},
      {0x1234, 250, 5, 0xFFFE, 1258},   // d = 11: 64000 + 22 x 127 wraps
      {0x1234, 5, 250, 0xFFFE, 64022},  // d = -11: 1280 - 22 x 127 wraps
      {0x1234, 0, 128, 0x8000, 49152},  // d = -128
      {0xFFFF, 30, 40, 0x8000, 8960},   // address 65535's neighbour: address 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "address " << c.address << ", " << c.c0 << " to " << c.c1
                                    << ", fraction " << c.fraction);
    SliceMaps m;
    m.colours[c.address] = static_cast<std::uint8_t>(c.c0);
    m.colours[static_cast<std::uint16_t>(c.address + 1)] = static_cast<std::uint8_t>(c.c1);
    m.Draw(landscape::Slice{.address = c.address, .fraction = c.fraction});
    EXPECT_EQ(m.work.column_colour_buffer[0], c.c88);
    EXPECT_EQ(m.work.column_colour_buffer[319], c.c88);
  }
}

TEST(ColumnSpans, WalkCarriesFromAddress65535ToAddress0) {
  // A column step of half a cell from address 65534, fraction C000h: columns 0 and 1 sample
  // address 65535 at fractions 4000h and C000h, interpolating toward address 0; columns 2 and 3
  // sample address 0 toward address 1.
  SliceMaps m;
  m.heights[65535] = 100, m.heights[0] = 20, m.heights[1] = 60;
  m.colours[65535] = 30, m.colours[0] = 40, m.colours[1] = 36;
  // At scale 512 a sample projects h88 shr 7 rows above row 199.
  m.Draw(landscape::Slice{
      .distance = 1024, .base_row = 199, .scale = 512, .address = 65534, .fraction = 0xC000});
  struct Column {
    int h88, c88;
  };
  const Column columns[] = {
      {25600 - 80 * 64, 7680 + 2 * 10 * 32},
      {25600 - 80 * 192, 7680 + 2 * 10 * 96},
      {5120 + 40 * 64, 10240 - 2 * 4 * 32},
      {5120 + 40 * 192, 10240 - 2 * 4 * 96},
  };
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(m.work.column_top_buffer[x], 199 - (columns[x].h88 >> 7)) << "column " << x;
    EXPECT_EQ(m.work.column_colour_buffer[x], columns[x].c88) << "column " << x;
  }
}

TEST(SkyGradient, RowsAboveTheHorizon) {
  struct Case {
    std::int16_t horizon;
    int first_row, first_colour, rows_of_64;
  };
  // Horizon 60: rows 47..110 get 64..127, rows 0..46 64. Horizon 10: rows 0..60 get 67..127.
  // Horizon 14: rows 1..64 get 64..127 and row 0 64.
  const Case cases[] = {{60, 47, 64, 47}, {10, 0, 67, 0}, {14, 1, 64, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.horizon);
    Maps m;
    landscape::DrawSkyGradient(m.buffers(), Camera{.horizon = k.horizon});
    const int last = k.horizon + 50;
    for (int y = 0; y < k.rows_of_64; ++y) EXPECT_EQ(m.Pixel(5, y), 64) << y;
    for (int y = k.first_row; y <= last; ++y) {
      EXPECT_EQ(m.Pixel(319, y), k.first_colour + (y - k.first_row)) << y;
    }
    EXPECT_EQ(m.Pixel(0, last), 127);
    EXPECT_EQ(m.Pixel(0, last + 1), 0xEE);  // below: untouched
  }
}

TEST(FollowTerrain, CellHeightsAndTheirWrappingNeighbours) {
  Maps m;
  m.h[3 * 256 + 255] = 100;
  m.h[4 * 256 + 0] = 120;  // column 255's right neighbour: column 0 of the next row
  Camera c{.x = 255 * 16, .y = 3 * 16};
  landscape::FollowTerrainHeight(m.buffers(), c);
  EXPECT_EQ(c.height, 256 * 100 + 12800);
  c.x = 255 * 16 + 8;  // half way to the neighbour
  landscape::FollowTerrainHeight(m.buffers(), c);
  EXPECT_EQ(c.height, 256 * 110 + 12800);
  m.h[0 * 256 + 7] = 200;  // row 255's lower neighbour is row 0
  c = Camera{.x = 7 * 16, .y = 255 * 16 + 8};
  landscape::FollowTerrainHeight(m.buffers(), c);
  EXPECT_EQ(c.height, 8 * (16 * 200) + 12800);  // half way down to row 0's 200
}

TEST(RotatedWindow, HeadingsZeroAndQuarterTurn) {
  Maps m;
  for (int i = 0; i < 65536; ++i) {
    m.h[i] = static_cast<std::uint8_t>(i >> 8);  // the row
    m.s[i] = static_cast<std::uint8_t>(i);       // the column
  }
  const Buffers b = m.buffers();
  Camera c{.x = static_cast<std::uint16_t>(40 * 256 + 77),
           .y = static_cast<std::uint16_t>(200 * 256 + 3)};
  landscape::ResampleRotatedWindow(b, m.t, c);
  for (const auto& [j, i] : {std::pair{0, 127}, {0, 0}, {104, 255}, {60, 3}}) {
    EXPECT_EQ(m.w[j * 256 + i], (200 + j) & 255);
    EXPECT_EQ(m.w[0x6900 + j * 256 + i], (40 + i - 127) & 255);
  }
  landscape::FollowWindowHeight(b, c);
  EXPECT_EQ(c.height, 256 * 200 + 12800);
  c.heading = 256 + 1024;  // readers mask the heading
  landscape::ResampleRotatedWindow(b, m.t, c);
  for (const auto& [j, i] : {std::pair{0, 127}, {10, 0}, {104, 255}}) {
    EXPECT_EQ(m.w[j * 256 + i], (200 + i - 127) & 255);
    EXPECT_EQ(m.w[0x6900 + j * 256 + i], (40 - j) & 255);
  }
}

TEST(TwoLayers, SumsAndShadesWrapAsBytes) {
  Maps m;
  const Buffers b = m.buffers();
  std::fill(m.h.begin(), m.h.end(), 50);
  landscape::SumTwoLayers(b, 0, 0);
  EXPECT_EQ(m.d[1000], 100);
  EXPECT_EQ(m.s[1000], 32);  // flat
  // A fall of exactly 32 three cells back gives shade 0; a rise of 96 wraps to 1.
  m.h.assign(65536, 0);
  m.h[10] = 16, m.h[20] = 48;
  landscape::SumTwoLayers(b, 0, 0);
  EXPECT_EQ(m.s[13], 0);
  EXPECT_EQ(m.s[20], 1);
  EXPECT_EQ(m.s[23], 1);
  // The first layer from the last cell of the map continues at cell 0.
  m.h[65535] = 9;
  landscape::SumTwoLayers(b, 65535, 0);
  EXPECT_EQ(m.d[0], 9);
  EXPECT_EQ(m.d[11], 16);
}

TEST(TwoLayers, ScaleHeightsUsesTheFactorsLowByte) {
  Maps m;
  const Buffers b = m.buffers();
  m.h[5] = 1, m.h[6] = 230;
  landscape::ScaleHeights(b, 255);
  EXPECT_EQ(m.d[5], 0);
  EXPECT_EQ(m.d[6], 229);
  landscape::ScaleHeights(b, 256);
  EXPECT_EQ(m.d[6], 0);
}

TEST(Cross, FullCrossCellsAndIdempotence) {
  Maps m;
  const Buffers b = m.buffers();
  landscape::MarkCross(b);
  const std::vector<std::uint8_t> once = m.s;
  landscape::MarkCross(b);
  EXPECT_EQ(m.s, once);
  auto marked = [&m](int row, int col) { return (m.s[row * 256 + col] & 0x40) != 0; };
  EXPECT_FALSE(marked(42, 127));
  EXPECT_TRUE(marked(42, 128));
  EXPECT_TRUE(marked(54, 127));
  EXPECT_FALSE(marked(54, 128));
  EXPECT_TRUE(marked(255, 231));
  EXPECT_TRUE(marked(102, 246));
  EXPECT_FALSE(marked(103, 240));
  EXPECT_FALSE(marked(100, 247));
  // The first growing mark: one cell in each of 13 runs and row 102 of the vertical band.
  Maps g;
  landscape::MarkGrownCross(g.buffers(), 0, 0);
  int cells = 0;
  for (const std::uint8_t v : g.s) cells += (v & 0x40) != 0;
  EXPECT_EQ(cells, 13 + 16);
  EXPECT_TRUE((g.s[54 * 256 + 128] & 0x40) != 0);
}

TEST(FixedCamera, FlatGroundPaintsEveryColumnFromTheFarthestSliceDown) {
  Maps m;
  const Buffers b = m.buffers();
  std::fill(m.s.begin(), m.s.end(), 32);
  landscape::ScaleHeights(b, 0);
  landscape::ColumnWork work;
  landscape::RenderVoxelFixed(work, b, m.t);
  for (const int x : {0, 158, 159, 319}) {
    SCOPED_TRACE(x);
    const int far_row = m.t.fixed_camera_y0[59];
    EXPECT_EQ(m.Pixel(x, far_row), 0xEE);  // above the farthest slice's row: not written
    // The farthest slice only sets the column's colour; every span below starts from it.
    for (int y = far_row + 1; y < 200; ++y) ASSERT_EQ(m.Pixel(x, y), 32) << y;
  }
}

TEST(StraightFlight, RendererAMatchesRendererCAtTheRiseCamera) {
  // With X = Y = 0, Horizon 60 and Height 65536, the flight's first frame continues the rise's
  // last: slices 2..59 project alike and sample alike.
  Maps a, c;
  for (int i = 0; i < 65536; ++i) {
    a.h[i] = static_cast<std::uint8_t>((i * 7 + (i >> 8) * 13) % 200);
    a.s[i] = static_cast<std::uint8_t>(1 + (i * 5 + (i >> 8)) % 63);
  }
  c.h = a.h, c.s = a.s;
  const Buffers bc = c.buffers();
  landscape::ScaleHeights(bc, 0);
  for (int i = 0; i < 26368; ++i) c.d[i] = c.h[i];
  landscape::ColumnWork work_a, work_c;
  landscape::RenderVoxelStraight(work_a, a.buffers(), a.t,
                                 Camera{.x = 0, .y = 0, .horizon = 60, .height = 65536});
  landscape::RenderVoxelFixed(work_c, bc, c.t);
  EXPECT_EQ(a.f, c.f);
}

// The lowest row of column `x` whose colour lies below `colour`: over flat ground whose colours
// grow toward the camera, that is the bottom of the span that ends at the slice of `colour`.
int LastRowBelow(const Maps& m, int x, int colour) {
  for (int y = 199; y >= 0; --y) {
    if (m.Pixel(x, y) < colour) return y;
  }
  return -1;
}

TEST(StraightFlight, SliceDistanceTakesTheFractionOfY) {
  // Flat ground, colours 200 - 10 x row: slice 2 (three cells on) samples row 3, colour 170,
  // and its row is Height div s + Horizon with s = 48 + 15 - (Y mod 16).
  for (const int fy : {0, 7, 15}) {
    SCOPED_TRACE(fy);
    Maps m;
    for (int i = 0; i < 65536; ++i) m.s[i] = static_cast<std::uint8_t>(200 - 10 * (i >> 8));
    landscape::ColumnWork work;
    const Camera c{
        .x = 128 * 16, .y = static_cast<std::uint16_t>(fy), .horizon = 60, .height = 5120};
    landscape::RenderVoxelStraight(work, m.buffers(), m.t, c);
    EXPECT_EQ(LastRowBelow(m, 159, 170), 5120 / (63 - fy) + 60);
    EXPECT_EQ(m.Pixel(159, 5120 / (63 - fy) + 61), 170);
  }
}

TEST(WindowFlight, ScreenColumn159LooksAlongWindowColumn127) {
  Maps m;
  for (int j = 0; j < landscape::kWindowRows; ++j) {
    for (int i = 0; i < 256; ++i)
      m.w[landscape::kWindowColours + j * 256 + i] = static_cast<std::uint8_t>(i);
  }
  landscape::ColumnWork work;
  landscape::RenderVoxelWindow(work, m.buffers(), m.t, Camera{.horizon = 60, .height = 5120});
  // Every slice samples window column 127 with fraction 0, so the whole painted column is 127.
  for (int y = 70; y < 200; ++y) ASSERT_EQ(m.Pixel(159, y), 127) << y;
  // From high up every slice draws, and the topmost span of a column starts with the farthest
  // slice's colour: window column 2 on the left, 252 (toward 253) on the right.
  std::fill(m.f.begin(), m.f.end(), 0xEE);
  landscape::RenderVoxelWindow(work, m.buffers(), m.t, Camera{.horizon = 60, .height = 80896});
  auto top = [&m](int x) {
    int y = 0;
    while (m.Pixel(x, y) == 0xEE) ++y;
    return m.Pixel(x, y);
  };
  EXPECT_EQ(top(0), 2);
  EXPECT_EQ(top(319), 252);
}

TEST(WindowFlight, SliceOfDCellsSamplesWindowRowDPlusOne) {
  Maps m;
  for (int j = 0; j < landscape::kWindowRows; ++j) {
    for (int i = 0; i < 256; ++i) {
      m.w[landscape::kWindowColours + j * 256 + i] = static_cast<std::uint8_t>(200 - 10 * j);
    }
  }
  landscape::ColumnWork work;
  landscape::RenderVoxelWindow(work, m.buffers(), m.t, Camera{.horizon = 60, .height = 5120});
  // Slice 2 lies three cells on (s = 48, no fraction of the camera) on row 5120 div 48 + 60 =
  // 166 and samples window row 4, colour 160; the fill span below starts with it.
  EXPECT_EQ(LastRowBelow(m, 159, 160), 166);
  EXPECT_EQ(m.Pixel(159, 167), 160);
  EXPECT_LT(m.Pixel(159, 199), 170);  // the fill span ends short of row 3's colour
}

}  // namespace

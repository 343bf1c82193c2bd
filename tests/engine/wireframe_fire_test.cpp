// Lines into the work buffer (which end points are drawn, the two-pixel diagonal), one pass of the
// fire filter, and the burning wireframe shown on the chained screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::At;
using engine_tests::Cube;
using engine_tests::EnginePc;
using engine_tests::kWorkBuffer;

using Pixels = std::set<std::pair<int, int>>;

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  Pixels expected;
  bool cut = false;  // a byte falls past the buffer: left out, with a fault logged
};

// Both end rows are included.
Pixels Column(int x, int y_first, int y_last) {
  Pixels pixels;
  for (int y = y_first; y <= y_last; ++y) pixels.insert({x, y});
  return pixels;
}

Pixels Join(std::vector<Pixels> parts) {
  Pixels all;
  for (const Pixels& p : parts) all.insert(p.begin(), p.end());
  return all;
}

TEST(DrawLine, PixelsOfEachKindOfLine) {
  const LineCase cases[] = {
      {"vertical, both ends", 100, 10, 100, 12, Column(100, 10, 12)},
      {"vertical, drawn upwards", 100, 12, 100, 10, Column(100, 10, 12)},
      {"single point", 50, 50, 50, 50, {{50, 50}}},
      {"horizontal, right end left out",
       104,
       10,
       100,
       10,
       {{100, 10}, {101, 10}, {102, 10}, {103, 10}}},
      {"diagonal, two pixels wide",
       100,
       10,
       103,
       13,
       {{100, 10}, {101, 10}, {101, 11}, {102, 11}, {102, 12}, {103, 12}, {103, 13}, {104, 13}}},
      {"steep, end left out", 100, 10, 102, 20,
       Join({Column(100, 10, 12), Column(101, 13, 17), Column(102, 18, 19)})},
      {"shallow leftwards",
       110,
       10,
       100,
       12,
       {{110, 10},
        {109, 10},
        {108, 10},
        {107, 11},
        {106, 11},
        {105, 11},
        {104, 11},
        {103, 11},
        {102, 12},
        {101, 12}}},
      // A word stored at column 319 puts its second byte where the next byte of the buffer is.
      {"diagonal's word at column 319, downwards right",
       317,
       10,
       319,
       12,
       {{317, 10}, {318, 10}, {318, 11}, {319, 11}, {319, 12}, {0, 13}}},
      {"diagonal's word at column 319, downwards left",
       319,
       10,
       317,
       12,
       {{319, 10}, {0, 11}, {318, 11}, {319, 11}, {317, 12}, {318, 12}}},
      {"diagonal's last word past the buffer's end",
       317,
       197,
       319,
       199,
       {{317, 197}, {318, 197}, {318, 198}, {319, 198}, {319, 199}},
       true},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    EnginePc pc;
    pc.out_of_range_expected = c.cut;
    std::uint8_t* buffer = pc.Block(kWorkBuffer);
    std::fill(buffer, buffer + 64000, 0);
    pc.engine.DrawLine(kWorkBuffer, static_cast<std::int16_t>(c.x0),
                       static_cast<std::int16_t>(c.y0), static_cast<std::int16_t>(c.x1),
                       static_cast<std::int16_t>(c.y1), 9);
    Pixels drawn;
    for (int i = 0; i < 64000; ++i) {
      if (buffer[i] == 0) continue;
      EXPECT_EQ(buffer[i], 9);
      drawn.insert({i % 320, i / 320});
    }
    EXPECT_EQ(drawn, c.expected);
    EXPECT_EQ(pc.OutOfRangeFaults(), c.cut ? 1u : 0u);
  }
}

// A pixel takes the sum of the three pixels below it and the one two rows down, divided by 4, less
// 2. The single 60 is thus seen by four pixels, each getting 60 / 4 - 2 = 13.
TEST(ApplyFireFilter, HeatRisesSpreadsAndCools) {
  EnginePc pc;
  std::uint8_t* buffer = pc.Block(kWorkBuffer);
  std::fill(buffer, buffer + 64000, 0);
  buffer[100 * 320 + 150] = 60;
  pc.engine.ApplyFireFilter(kWorkBuffer);
  // The filter works in place, so row 98 must be computed before row 99 changes. In the other
  // order its sum would be 3 * 13 + 60 = 99, giving 22.
  EXPECT_EQ(buffer[98 * 320 + 150], 13);
  for (const int x : {149, 150, 151}) EXPECT_EQ(buffer[99 * 320 + x], 13) << x;
  // A pixel's own heat is not part of its sum, so the source goes out in one pass.
  EXPECT_EQ(buffer[100 * 320 + 150], 0);
  int lit = 0;
  for (int i = 0; i < 64000; ++i) lit += buffer[i] != 0;
  EXPECT_EQ(lit, 4);
}

TEST(ApplyFireFilter, NeighbourhoodSumsAndTheirWrap) {
  // The four neighbours below a pixel all hold v: sums 4v.
  struct SumCase {
    int neighbour;  // each of the four neighbours
    int sum_extra;  // added to one of them
    int expected;
  };
  // Sum 7 gives 7 / 4 - 2 = -1, which is held at 0 and must not wrap to 255. Sum 8 gives exactly 0
  // and 12 gives 1. Sum 400 is kept in a byte as 144, giving 36 - 2 = 34.
  const SumCase cases[] = {{1, 3, 0}, {2, 0, 0}, {3, 0, 1}, {100, 0, 34}};
  for (const SumCase& c : cases) {
    EnginePc pc;
    std::uint8_t* buffer = pc.Block(kWorkBuffer);
    std::fill(buffer, buffer + 64000, 0);
    // Pixel (200, 50): neighbours (199..201, 51) and (200, 52).
    buffer[51 * 320 + 199] = static_cast<std::uint8_t>(c.neighbour + c.sum_extra);
    buffer[51 * 320 + 200] = static_cast<std::uint8_t>(c.neighbour);
    buffer[51 * 320 + 201] = static_cast<std::uint8_t>(c.neighbour);
    buffer[52 * 320 + 200] = static_cast<std::uint8_t>(c.neighbour);
    pc.engine.ApplyFireFilter(kWorkBuffer);
    EXPECT_EQ(buffer[50 * 320 + 200], c.expected) << 4 * c.neighbour + c.sum_extra;
  }
}

TEST(ApplyFireFilter, StaysInsideTheFireWindow) {
  EnginePc pc;
  std::uint8_t* buffer = pc.Block(kWorkBuffer);
  std::fill(buffer, buffer + 64000, 200);
  pc.engine.ApplyFireFilter(kWorkBuffer);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The window is 148 columns by 154 rows. Its border pixels read columns 117 and 266 and rows
      // 158 and 159, which lie outside and keep their 200, so the border gets the same 6 as the
      // middle.
      const bool inside = x >= 118 && x <= 265 && y >= 4 && y <= 157;
      // 4 * 200 = 800 wraps to 32: 32 / 4 - 2 = 6.
      ASSERT_EQ(buffer[y * 320 + x], inside ? 6 : 200) << x << ", " << y;
    }
  }
}

TEST(Wireframes, OutlinesBurnAndAreShownWhereEachStateShowsThem) {
  for (const bool fading : {false, true}) {
    SCOPED_TRACE(fading ? "fading" : "burning");
    EnginePc pc;
    pc.SetMode13();
    // A background of 0x11 shows which screen pixels the copy leaves alone.
    pc.cpu.Fill(0xA000, 0, 0x11, 64000);
    std::uint8_t* buffer = pc.Block(kWorkBuffer);
    std::fill(buffer, buffer + 64000, 0);
    engine::ObjectRecord obj = Cube();
    pc.engine.TransformObject(obj);
    if (fading) {
      pc.engine.DrawFadingWireframe(obj, kWorkBuffer, 0x1F28);  // low byte 40
    } else {
      pc.engine.DrawBurningWireframe(obj, kWorkBuffer);
    }
    // The colour of the outline before filtering: fixed at 60 when burning, the low byte of the
    // last argument when fading.
    const std::uint8_t line = fading ? 40 : 60;
    // The filter ran after the lines: the front face's top edge (row 48) reaches row 47 through
    // three neighbours and row 46 through one, and no higher.
    EXPECT_EQ(buffer[47 * 320 + 190], (3 * line) / 4 - 2);
    // Column 190 is the middle of the edge from 145 to 235, away from the corners. For colour 60,
    // row 47 gets 180 / 4 - 2 = 43 and row 46 gets 13; for colour 40 they get 28 and 8.
    EXPECT_EQ(buffer[46 * 320 + 190], line / 4 - 2);
    EXPECT_EQ(buffer[45 * 320 + 190], 0);
    // The fire window reaches the screen at its own place or 30 columns left, 10 rows down.
    const int dx = fading ? -30 : 0;
    const int dy = fading ? 10 : 0;
    const engine_tests::Picture screen = pc.ChainedScreen();
    for (int y = 4; y < 4 + 154; ++y) {
      for (int x = 118; x < 118 + 148; ++x) {
        // Comparing with the buffer as it stands after the call shows that the copy is made after
        // the filter.
        ASSERT_EQ(At(screen, x + dx, y + dy), buffer[y * 320 + x]) << x << ", " << y;
      }
    }
    // These are the columns just outside the copied window on either side, and below them the row
    // just above it. Column 150 lies inside the window in both states, 118 to 265 or 88 to 235.
    EXPECT_EQ(At(screen, 117 + dx, 50), 0x11);
    EXPECT_EQ(At(screen, 266 + dx, 50), 0x11);
    EXPECT_EQ(At(screen, 150, 3 + dy), 0x11);
  }
}

}  // namespace

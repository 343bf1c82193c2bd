// The tunnel's tables and schedules: the width table's range and its quarter-turn entry, the
// width index's round trip, and the twist's phases.
#include <gtest/gtest.h>

#include <algorithm>

#include "parts/tunnel/tunnel_schedule.h"

namespace {

TEST(WidthTable, RunsFrom52To127WithTheQuarterTurnJustShortOf128) {
  const tunnel::WidthTable widths = tunnel::BuildWidthTable();
  EXPECT_EQ(widths[0], 90);
  EXPECT_EQ(widths[64], 127);  // 38 x (1 - 5.5e-12) + 90 truncates to 127
  EXPECT_EQ(widths[128], 90);  // the runtime's sine of a half turn is a hair above 0
  EXPECT_EQ(widths[192], 52);  // -38 x (1 - 5.5e-12) + 90 = 52.0000000002
  EXPECT_EQ(widths[32], 116);  // 38 sin(pi / 4) + 90 = 116.87
  EXPECT_EQ(widths[224], 63);  // 90 - 26.87 = 63.13
  EXPECT_EQ(*std::min_element(widths.begin(), widths.end()), 52);
  EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 127);
}

TEST(WidthSchedule, StepsOnFiveStretchesAndReturnsTheIndexTo64) {
  struct Case {
    std::uint16_t total;
    int step;
  };
  for (const Case c :
       {Case{999, 0}, Case{1000, 1}, Case{1255, 1}, Case{1256, 3}, Case{1512, 6}, Case{1767, 6},
        Case{1768, 3}, Case{2024, 1}, Case{2279, 1}, Case{2280, 0}, Case{65535, 0}}) {
    EXPECT_EQ(tunnel::WidthStep(c.total), c.step) << "total " << c.total;
  }
  std::uint8_t index = 64;
  for (int total = 1; total <= 2400; ++total) {
    index = static_cast<std::uint8_t>(index + tunnel::WidthStep(static_cast<std::uint16_t>(total)));
    if (total == 1255) {
      EXPECT_EQ(index, 64);  // one whole turn of the byte
    }
  }
  EXPECT_EQ(index, 64);
}

TEST(TwistSchedule, IncrementsByPhaseAndAngle) {
  struct Case {
    std::uint8_t phase, angle;
    int increment;
  };
  for (const Case c :
       {Case{0, 0, 0}, Case{1, 8, 1}, Case{1, 4, 0}, Case{2, 4, 1}, Case{2, 6, 0}, Case{3, 6, 1},
        Case{3, 7, 0}, Case{4, 7, 1}, Case{7, 1, 4}, Case{8, 3, 4}, Case{11, 5, 1}, Case{12, 2, 1},
        Case{12, 3, 0}, Case{13, 12, 1}, Case{13, 6, 0}, Case{14, 16, 1}, Case{14, 12, 0},
        Case{15, 0, 0}, Case{200, 0, 0}}) {
    EXPECT_EQ(tunnel::TwistIncrement(c.phase, c.angle), c.increment)
        << "phase " << int{c.phase} << " angle " << int{c.angle};
  }
}

}  // namespace

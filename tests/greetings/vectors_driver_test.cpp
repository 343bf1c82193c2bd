// The cube driver's own steps: the inverted ramps and their odd form, the page flip, the angle
// step's wrap and the flash's first and last levels.
#include <gtest/gtest.h>

#include "greetings_fixture.h"

namespace {

using greetings_tests::GreetingsPc;

TEST(RampPaletteBuffer, BlackPairStoresInvertedBlack) {
  GreetingsPc pc;
  pc.vectors.RampPaletteBuffer(254, 255, 0, 0, 0, 0, 0, 0);
  for (int i : {254, 255}) {
    EXPECT_EQ(pc.palette[i].red, 63);
    EXPECT_EQ(pc.palette[i].green, 63);
    EXPECT_EQ(pc.palette[i].blue, 63);
  }
}

TEST(RampPaletteBuffer, InBetweenValuesTruncateTowardTheFirstColour) {
  GreetingsPc pc;
  pc.vectors.RampPaletteBuffer(10, 14, 30, 0, 5, 0, 30, 6);
  // red 30 -> 0 over four steps: 30 - 7 (7.5 toward zero), 30 - 15, 30 - 22, 0.
  const int red[] = {30, 23, 15, 8, 0};
  const int green[] = {0, 7, 15, 22, 30};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pc.palette[10 + i].red ^ 63, red[i]) << i;
    EXPECT_EQ(pc.palette[10 + i].green ^ 63, green[i]) << i;
  }
  EXPECT_EQ(pc.palette[14].blue ^ 63, 6);
  EXPECT_EQ(pc.palette[13].blue ^ 63, 5);
  EXPECT_EQ(pc.palette[15].red, 0);  // nothing past the last entry
}

TEST(RampPaletteBufferOdd, WritesOddEntriesWithTheLaterValue) {
  GreetingsPc pc;
  pc.vectors.RampPaletteBufferOdd(0, 63, 0, 0, 0, 63, 63, 63);
  for (int i = 0; i < 64; i += 2) EXPECT_EQ(pc.palette[i].red, 0) << i;
  for (int i = 1; i < 64; i += 2) EXPECT_EQ(pc.palette[i].red ^ 63, i) << i;  // i = entry
  EXPECT_EQ(pc.palette[63].green ^ 63, 63);
  EXPECT_EQ(pc.palette[64].red, 0);
}

TEST(FlipPage, ShowsTheBackPageAndSwapsThem) {
  GreetingsPc pc;
  pc.Run([&] {
    EXPECT_EQ(pc.vectors.page_flag(), 0);
    pc.vectors.FlipPage();
    pc.cpu.Out8(0x3D4, 0x0C);
    EXPECT_EQ(pc.cpu.In8(0x3D5), 0x00);
    EXPECT_EQ(pc.vectors.page_flag(), 1);
    EXPECT_EQ(pc.vectors.back_page_offset(), 32000);
    EXPECT_NE(pc.cpu.In8(0x3DA) & 0x08, 0);  // returns inside the retrace
    pc.vectors.FlipPage();
    pc.cpu.Out8(0x3D4, 0x0C);
    EXPECT_EQ(pc.cpu.In8(0x3D5), 0x7D);
    EXPECT_EQ(pc.vectors.page_flag(), 0);
    EXPECT_EQ(pc.vectors.back_page_offset(), 0);
  });
}

TEST(StepObjectAngles, AnglesWrapInsideATurn) {
  GreetingsPc pc;
  engine::ObjectRecord obj;
  obj.angles = {2046, 3, 2};
  obj.speeds = {4, 7, -5};
  pc.vectors.StepObjectAngles(obj);
  EXPECT_EQ(obj.angles[0], 2);
  EXPECT_EQ(obj.angles[1], 10);
  EXPECT_EQ(obj.angles[2], 2045);
}

// After k steps from phases 0 and 0 the first window sits at path step k and the second at 2k:
// offset row(k) x 256 + column(k), delta to row(2k) x 256 + column(2k), values worked out from
// 64 sin and 64 cos of i pi / 128, plus 64, truncated.
TEST(StepTexturePhases, PhaseOneStepsByOneAndPhaseTwoByTwo) {
  GreetingsPc pc;
  pc.vectors.BuildTables();
  struct After {
    int steps;
    std::uint16_t offset, delta;
  };
  const After table[] = {{1, 32577, 2}, {3, 32580, 5}, {40, 25461, 50182}};
  int steps = 0;
  for (const After& after : table) {
    for (; steps < after.steps; ++steps) pc.vectors.StepTexturePhases();
    EXPECT_EQ(pc.vectors.texture_offset(), after.offset) << after.steps;
    EXPECT_EQ(pc.vectors.texture_delta(), after.delta) << after.steps;
  }
}

TEST(Flash, LevelZeroShowsEveryEntryWhite) {
  GreetingsPc pc;
  pc.Run([&] {
    pc.vectors.RampPaletteBuffer(0, 2, 10, 20, 30, 10, 20, 30);
    pc.vectors.WriteFlash(3);  // the level starts at 0
    pc.cpu.Out8(0x3C7, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(pc.cpu.In8(0x3C9), 63) << i;
  });
}

}  // namespace

// The dot object: its tables, rotation and projection against worked numbers, and the trail
// that drawing seven frames deep leaves on the screen.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "tests/opening/opening_fixture.h"

namespace {

using opening::DotObject;
using opening::DotRotation;
using opening_tests::OpeningPc;

constexpr std::uint16_t kBlock = 0x3000;  // free conventional memory when no program holds it

std::int16_t TableWord(vpc::Cpu& cpu, int array, int k) {
  return static_cast<std::int16_t>(
      cpu.Read16(kBlock, static_cast<std::uint16_t>(1024 * array + 2 * k)));
}

TEST(DotObject, SineTablesHoldOneLessThanTheAmplitudeAtTheQuarterTurns) {
  OpeningPc pc;
  EXPECT_EQ(pc.tables.sine_table_256[64], 127);
  EXPECT_EQ(pc.tables.sine_table_256[192], -127);
  EXPECT_EQ(pc.tables.cosine_table_256[0], 127);
  EXPECT_EQ(pc.tables.cosine_table_256[128], -127);
  EXPECT_EQ(pc.tables.sine_table_256[32], 90);
  EXPECT_EQ(pc.tables.sine_table_256[160], -90);
}

TEST(DotObject, RotationMatchesTheWorkedMatrices) {
  OpeningPc pc;
  EXPECT_EQ(pc.dots.ComputeRotation(), (DotRotation{127, 0, 0, 90, -90, 0, 90, 89}));
  pc.dots.StepDotAngles();
  EXPECT_EQ(pc.dots.ComputeRotation(), (DotRotation{127, 6, 4, 88, -92, -5, 92, 87}));
}

TEST(DotObject, TablesAndProjectionMatchTheWorkedDots) {
  OpeningPc pc;
  pc.dots.BuildDotTables(kBlock);
  EXPECT_EQ(TableWord(pc.cpu, 0, 0), 80);
  EXPECT_EQ(TableWord(pc.cpu, 1, 0), 85);
  EXPECT_EQ(TableWord(pc.cpu, 2, 0), 200);
  EXPECT_EQ(TableWord(pc.cpu, 0, 501), 124);
  EXPECT_EQ(TableWord(pc.cpu, 1, 501), 62);
  EXPECT_EQ(TableWord(pc.cpu, 2, 501), -172);
  for (int k = 0; k < opening::kDots; ++k) {
    for (int array = 0; array < 2; ++array) {
      EXPECT_GE(TableWord(pc.cpu, array, k), 25);
      EXPECT_LE(TableWord(pc.cpu, array, k), 135);
    }
  }

  int row = 0, column = 0;
  const DotRotation first{127, 0, 0, 90, -90, 0, 90, 89};
  EXPECT_EQ(DotObject::Project(first, 80, 85, 200, &row, &column), 14900);
  EXPECT_EQ(row, 46);
  EXPECT_EQ(column, 180);
  const DotRotation second{127, 6, 4, 88, -92, -5, 92, 87};
  DotObject::Project(second, 124, 62, -172, &row, &column);
  EXPECT_EQ(row, 141);
  EXPECT_EQ(column, 228);
}

TEST(DotObject, AnglesWrapWithinTheTable) {
  OpeningPc pc;
  for (int tick = 1; tick <= 300; ++tick) {
    pc.dots.StepDotAngles();
    ASSERT_LE(pc.dots.angle_a(), 510);
    ASSERT_LE(pc.dots.angle_b(), 510);
    ASSERT_EQ(pc.dots.angle_a() % 2, 0);
    if (tick == 256) {
      EXPECT_EQ(pc.dots.angle_a(), 64);
      EXPECT_EQ(pc.dots.angle_b(), 0);
    }
  }
}

// The screen after each frame is what was added onto it minus one for every dot of the last
// seven frames: the restore pass gives back exactly what the dots took, also under added text.
TEST(DotObject, EachDotStaysSevenFramesAndLeavesThePixelAsItFoundIt) {
  OpeningPc pc;
  pc.Run([&] {
    pc.dots.BuildDotTables(kBlock);
    std::vector<int> added(64000, 0);
    std::deque<std::vector<std::uint16_t>> recent;  // offsets of the last seven frames
    for (int frame = 1; frame <= 12; ++frame) {
      const DotRotation m = pc.dots.ComputeRotation();
      std::vector<std::uint16_t> offsets;
      for (int k = 0; k < opening::kDots; ++k) {
        offsets.push_back(DotObject::Project(m, TableWord(pc.cpu, 0, k), TableWord(pc.cpu, 1, k),
                                             TableWord(pc.cpu, 2, k)));
      }
      pc.dots.RenderDotObject(kBlock);
      recent.push_back(offsets);
      if (recent.size() > 7) recent.pop_front();
      if (frame == 3) {
        // Text added on top of the dots of this frame, as the notice writer does.
        for (int i = 0; i < 40; ++i) {
          const std::uint16_t at = offsets[i * 12];
          pc.cpu.Write8(0xA000, at, static_cast<std::uint8_t>(pc.Pixel(at) + 20));
          added[at] += 20;
        }
      }
      std::vector<int> expected = added;
      for (const auto& past : recent) {
        for (const std::uint16_t at : past) --expected[at];
      }
      int mismatches = 0, overlaps = 0;
      for (int at = 0; at < 64000; ++at) {
        mismatches +=
            pc.Pixel(static_cast<std::uint16_t>(at)) != static_cast<std::uint8_t>(expected[at]);
        overlaps += expected[at] - added[at] <= -2;
      }
      ASSERT_EQ(mismatches, 0) << "frame " << frame;
      if (frame == 7) {
        EXPECT_GT(overlaps, 0);  // some pixels carry two dots or more
      }
      for (int tick = 0; tick < 2; ++tick) pc.dots.StepDotAngles();
    }
  });
}

}  // namespace

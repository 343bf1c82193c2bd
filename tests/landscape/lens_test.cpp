// The lens's motion and its blitter on the virtual PC's video memory.
#include <gtest/gtest.h>

#include <vector>

#include "assets/landscape/landscape_assets.h"
#include "parts/landscape/landscape_tables.h"
#include "parts/landscape/lens_bounce.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using landscape::LensMotion;
using landscape::LensState;

landscape::Tables MakeTables() {
  landscape::Tables t;
  landscape::BuildTables(t);
  return t;
}

TEST(Lens, GrowsOnTheGroundSquashedThenBouncesFromTheLastGrowthTick) {
  const landscape::Tables t = MakeTables();
  LensMotion lens;
  lens.Tick();
  EXPECT_EQ(lens.size, 2);
  landscape::LensBox box = lens.Box(t);
  // Phase 5 reads Sin[2] = 3: the centre on row 164, the height factor 84 - 2 x 19.
  EXPECT_EQ(box.y, 164);
  EXPECT_EQ(box.w, (2 * 84) >> 6);
  EXPECT_EQ(box.h, (2 * 46) >> 6);
  while (lens.state == LensState::kGrowing) lens.Tick();
  EXPECT_EQ(lens.size, 64);
  EXPECT_EQ(lens.phase, 9);  // the tick that ends the growth already moves the ball
  box = lens.Box(t);
  // Squashed on the ground, its bottom row stays on 186.
  EXPECT_EQ(box.y, 162);
  EXPECT_EQ(box.w, 84);
  EXPECT_EQ(box.h, 50);
  EXPECT_EQ(box.y - (box.h >> 1) + box.h - 1, 186);
}

TEST(Lens, WobbleSpeedsUpAtEachContact) {
  LensMotion lens{.size = 64, .phase = 1021, .state = LensState::kBouncing};
  std::vector<int> speeds;
  for (int i = 0; i < 600; ++i) {
    lens.Tick();
    if (speeds.empty() || speeds.back() != lens.wobble_speed) speeds.push_back(lens.wobble_speed);
  }
  ASSERT_GE(speeds.size(), 4u);
  EXPECT_EQ(speeds[0], 10);
  EXPECT_EQ(speeds[1], 16);
  EXPECT_EQ(speeds[2], 26);
  EXPECT_EQ(speeds[3], 36);
  // Shrinking at half speed takes both 1 and 3 at a contact: 20 more.
  LensMotion shrinking{
      .size = 30, .phase = 1021, .wobble_speed = 16, .state = LensState::kShrinking};
  for (int i = 0; i < 3; ++i) shrinking.Tick();
  EXPECT_EQ(shrinking.wobble_speed, 36);
  EXPECT_EQ(shrinking.size, 27);
}

TEST(Lens, BlitterRefractsTintsAndClipsRowsAboveTheScreen) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  std::vector<std::uint8_t> frame(64000);
  for (int i = 0; i < 64000; ++i) frame[i] = static_cast<std::uint8_t>(i % 97);
  std::vector<std::uint16_t> table(84 * 256);
  const auto bytes = landscape::LensTableBytes();
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  testing_support::LambdaProgram program([&] {
    screen::ScreenLibrary screen(cpu);
    screen.SetVideoMode(0x13);
    cpu.Fill(0xA000, 0, 200, 64000);
    landscape::BlitLens(cpu, frame.data(), table, 160, 37, 84, 97);
    landscape::BlitLens(cpu, frame.data(), table, 160, 150, 84, 0);
  });
  machine.Run(program, "lens", "");
  // Rows -11..-1 are skipped; row 0 lies on the table's transparent rows: the background.
  for (int x = 118; x < 202; ++x)
    EXPECT_EQ(cpu.Read8(0xA000, static_cast<std::uint16_t>(x)), frame[x]);
  // The middle of the disc: source (40, 40) of the area around the centre, plus 128.
  const int centre = 37 * 320 + 160;
  const int source = (37 - 42 + 40) * 320 + 160 - 42 + 40;
  EXPECT_EQ(cpu.Read8(0xA000, static_cast<std::uint16_t>(centre)),
            static_cast<std::uint8_t>(frame[source] + 128));
  // Outside the box: untouched.
  EXPECT_EQ(cpu.Read8(0xA000, static_cast<std::uint16_t>(37 * 320 + 100)), 200);
  // A zero height draws nothing.
  EXPECT_EQ(cpu.Read8(0xA000, static_cast<std::uint16_t>(150 * 320 + 160)), 200);
}

}  // namespace

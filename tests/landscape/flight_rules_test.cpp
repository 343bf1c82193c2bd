// The flight's tick rules and frame moves on their worked values.
#include "parts/landscape/flight_rules.h"

#include <gtest/gtest.h>

#include "parts/landscape/landscape_tables.h"

namespace {

using landscape::Camera;
using landscape::FlightState;

// Steps the camera and flight state by hand, without a machine, and compares them with values
// worked out beforehand. The tick rules need only the state passed in, while the sway and the
// frame moves also read the tables built here. Each test starts from fresh state, so its numbers
// depend only on the fields it sets.
landscape::Tables MakeTables() {
  landscape::Tables t;
  landscape::BuildTables(t);
  return t;
}

TEST(FlightRules, DescentStopsExactlyOnTheTarget) {
  Camera c{.height = 65536};
  int ticks = 0;
  do {
    landscape::DescendTick(c, 115);
    // Only an exact hit ends the loop. The way down is 65536 - 42240 = 23296, which is 364 ticks
    // of 64.
    ++ticks;
  } while (c.height != c.target_height);
  EXPECT_EQ(ticks, 364);
  EXPECT_EQ(c.height, 165 * 256);
}

TEST(FlightRules, ForwardSpeedRampsInThreeSteps) {
  Camera c;
  FlightState f;
  for (int i = 0; i < 30; ++i) landscape::FlyWithSwayTick(c, f);
  EXPECT_EQ(c.y, 30);
  for (int i = 0; i < 30; ++i) landscape::FlyWithSwayTick(c, f);
  EXPECT_EQ(c.y, 90);
  landscape::FlyWithSwayTick(c, f);
  // The speed is 1 for 30 ticks, 2 for the next 30 and then 3: 30 + 60 + 3 = 93.
  EXPECT_EQ(c.y, 93);
  EXPECT_EQ(f.speed_ramp, 60);
  EXPECT_EQ(f.counter_a, 122);
  EXPECT_EQ(f.counter_b, static_cast<std::uint16_t>(-183));
}

TEST(FlightRules, SwayIsZeroAtRestAndFollowsTheCounters) {
  const landscape::Tables t = MakeTables();
  FlightState f;
  EXPECT_EQ(landscape::Sway(t, f), 0);
  f.counter_a = 1024;  // quarter turn of the outer sine: 16 cells right
  EXPECT_EQ(landscape::Sway(t, f), 256);
  f.counter_c = 10;
  EXPECT_EQ(landscape::Sway(t, f), 261);
}

TEST(FlightRules, ReturnHeadingToZero) {
  struct Case {
    std::uint16_t heading;
    int ticks_to_end;  // ticks until no step is possible
  };
  // Only the heading modulo 1024 counts, each tick takes 2 off, and a rest of 0 or 1 is the end:
  // 0xFFF0 leaves 1008, so 504 ticks.
  const Case cases[] = {{0, 0}, {3, 1}, {1024, 0}, {1, 0}, {1026, 1}, {0xFFF0, 504}, {0x401, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.heading);
    Camera c{.heading = k.heading};
    int ticks = 0;
    while (!landscape::HeadingReturned(c)) {
      landscape::ReturnHeadingTick(c);
      ++ticks;
    }
    EXPECT_EQ(ticks, k.ticks_to_end);
  }
  Camera c{.heading = 0xFFF0};
  landscape::ReturnHeadingTick(c);
  EXPECT_EQ(c.heading, 1006);
}

TEST(FlightRules, DampedPitchEndsOnAFullTurnWithTheHorizonLevel) {
  const landscape::Tables t = MakeTables();
  Camera c;
  FlightState f{.counter_a = 512};
  landscape::FlyDampedPitchFrame(t, c, f);
  EXPECT_EQ(c.heading, 1024);
  EXPECT_EQ(c.horizon, 60);
  EXPECT_EQ(c.y, 512);  // two cells along heading 0, in 256ths
  EXPECT_EQ(c.x, 0);
}

TEST(FlightRules, ClimbNeverPassesItsCeilingAndSinksTheHorizon) {
  const landscape::Tables t = MakeTables();
  // Starts 200h below the ceiling, near enough for a single frame to reach it.
  Camera c{.height = 0x13A00};
  FlightState f{.counter_c = 760};
  landscape::ClimbFrame(t, c, f);
  EXPECT_EQ(c.height, 0x13C00);
  EXPECT_EQ(c.horizon, t.landscape_sine_table[760] / 4 + 60);
  const std::int16_t kept = c.horizon;
  f.counter_c = 768;
  landscape::ClimbFrame(t, c, f);
  EXPECT_EQ(c.horizon, kept);  // at 768 the horizon keeps the last frame's row
}

}  // namespace

// Where the player's song course departs on purpose from what common trackers (and libopenmpt)
// do. Each case asserts the player's own course; the comment says what the reference does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "song_modules.h"
#include "tools/modplay/modplay_core.h"

namespace tools_test {
namespace {

constexpr double kInterrupt = 1.0 / 625;
constexpr int kJump = 0xB;
constexpr int kBreak = 0xD;
constexpr int kExtended = 0xE;
constexpr int kSpeed = 0xF;
constexpr int kDelay = 0xE0;

struct Played {
  std::vector<std::pair<int, int>> course;  // (position, row) of every row step, repeats kept
  std::vector<double> seconds;
};

Played Play(const Song& song, double seconds) {
  modplay::PlayConfig config;
  config.duration = static_cast<vpc::Nanos>(seconds * vpc::kSecond);
  const modplay::PlayReport report = modplay::PlayModule(song.Build(), config, nullptr);
  EXPECT_TRUE(report.played);
  Played played;
  for (const modplay::RowStep& step : report.rows) {
    played.course.emplace_back(step.position, step.row);
    played.seconds.push_back(static_cast<double>(step.time) / vpc::kSecond);
  }
  return played;
}

std::vector<std::pair<int, int>> First(const Played& played, std::size_t count) {
  return {played.course.begin(), played.course.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                             count, played.course.size()))};
}

// The reference resets the break's row when the jump comes later in channel order; the player
// keeps the break's row in either order.
TEST(CourseDifference, BreakBeforeJumpKeepsItsRow) {
  const Played played = Play(Song(4, {0, 1, 2})
                                 .Note(0, 0, 0)
                                 .Fx(0, 0, 0, kSpeed, 2)
                                 .Fx(0, 3, 1, kBreak, 0x10)
                                 .Fx(0, 3, 3, kJump, 2),
                             0.4);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 10}};
  EXPECT_EQ(First(played, 5), expected);
}

// The reference starts the next pattern one row after the break's row when the break sits on a
// delayed row; the player takes the break's own row once the delay is over.
TEST(CourseDifference, BreakOnDelayedRowTakesItsRow) {
  const Played played = Play(Song(4, {0, 1})
                                 .Note(0, 0, 0)
                                 .Fx(0, 0, 1, kSpeed, 2)
                                 .Fx(0, 2, 0, kExtended, kDelay | 1)
                                 .Fx(0, 2, 1, kBreak, 0x20),
                             0.5);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 2}, {1, 20}};
  EXPECT_EQ(First(played, 5), expected);
}

// A position jump on a delayed row does not cut the pattern short: the delay's row step sets the
// next row again after the jump had set it to the end. The reference jumps after the delay.
TEST(CourseDifference, JumpOnDelayedRowFinishesThePattern) {
  const Played played = Play(Song(4, {0, 1})
                                 .Note(0, 0, 0)
                                 .Fx(0, 0, 0, kSpeed, 2)
                                 .Fx(0, 4, 0, kJump, 1)
                                 .Fx(0, 4, 1, kExtended, kDelay | 1),
                             3.0);
  ASSERT_GT(played.course.size(), 67u);
  EXPECT_EQ(played.course[4], std::make_pair(0, 4));
  EXPECT_EQ(played.course[5], std::make_pair(0, 4));
  EXPECT_EQ(played.course[6], std::make_pair(0, 5));
  EXPECT_EQ(played.course[64], std::make_pair(0, 63));
  EXPECT_EQ(played.course[65], std::make_pair(1, 0));
}

// The delay arms on the first tick after the row's own, so at speed 1 it never arms. The
// reference arms it on the row's tick and repeats the row.
TEST(CourseDifference, PatternDelayAtSpeedOneDoesNothing) {
  const Played played = Play(
      Song(4, {0}).Note(0, 0, 0).Fx(0, 0, 0, kSpeed, 1).Fx(0, 3, 1, kExtended, kDelay | 3), 0.2);
  ASSERT_GE(played.course.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(played.course[i], std::make_pair(0, i));
    if (i > 0) {
      EXPECT_NEAR(played.seconds[i] - played.seconds[i - 1], 1.0 / 50, kInterrupt);
    }
  }
}

// Ticks a second are 2 x tempo / 5 without the fraction: tempo 127 runs at the 50 ticks of 125,
// where the reference plays 50.8.
TEST(CourseDifference, TempoRoundsDownToWholeTicks) {
  const Played played = Play(Song(4, {0}).Note(0, 0, 0).Fx(0, 0, 0, kSpeed, 127), 3.0);
  ASSERT_GT(played.seconds.size(), 20u);
  EXPECT_NEAR(played.seconds[20] - played.seconds[0], 20 * 6 / 50.0, kInterrupt);
}

// The tempo command acts from the tick that reads its row. In a module that keeps to the Amiga
// note range the reference emulates the Amiga tracker, whose timer takes the new tempo one tick
// later.
TEST(CourseDifference, TempoActsOnItsRowsOwnTick) {
  const Played played =
      Play(Song(4, {0}).Note(0, 0, 0, 428).Fx(0, 0, 0, kSpeed, 3).Fx(0, 4, 1, kSpeed, 150), 0.6);
  ASSERT_GT(played.seconds.size(), 6u);
  EXPECT_NEAR(played.seconds[4] - played.seconds[0], 4 * 3 / 50.0, kInterrupt);
  EXPECT_NEAR(played.seconds[5] - played.seconds[4], 3 / 60.0, kInterrupt);
}

}  // namespace
}  // namespace tools_test

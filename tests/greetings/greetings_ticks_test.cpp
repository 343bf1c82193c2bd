// What the greetings and plasma effects move per tick, and the twister row each screen row shows,
// against values worked out from their descriptions apart from this code.
#include <gtest/gtest.h>

#include <cstdint>

#include "parts/greetings/plasma.h"
#include "parts/greetings/twister.h"

namespace {

// v = W[(W[b and 127] + W[(W[a] + y) and 255] div 4) and 127] and 255, W the shifted cosine.
TEST(TwisterRowIndex, CommonAngleFromPhaseBPlusAQuarterOfTheWaveAlongTheBar) {
  greetings::TwisterTables t;
  greetings::BuildTwisterTables(t);
  struct Case {
    std::uint8_t a, b;
    int y;
    int row;
  };
  // Chosen so that reading W at b and 255, or halving the wave instead of quartering it, moves
  // the row.
  const Case cases[] = {
      {0, 0, 0, 128},      {37, 200, 15, 227},   {10, 5, 50, 188},
      {255, 129, 77, 238}, {100, 130, 199, 153},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(greetings::TwisterRowIndex(t, c.a, c.b, c.y), c.row)
        << "a " << int{c.a} << ", b " << int{c.b} << ", y " << c.y;
  }
}

TEST(TwisterTick, PhasesBarAndFadeFollowTheTicksWithoutScrollingAtPositionZero) {
  struct After {
    int ticks;
    int a, b, bar_top_row, fade_level;
  };
  // Phase a every tick, b every second; the bar one row a tick up to row 0; the fade from 1 up
  // to 64.
  const After table[] = {{1, 1, 0, 198, 2},
                         {2, 2, 1, 197, 3},
                         {63, 63, 31, 136, 64},
                         {199, 199, 99, 0, 64},
                         {300, 44, 150, 0, 64}};
  greetings::TwisterTickState s;
  int ticks = 0;
  for (const After& after : table) {
    for (; ticks < after.ticks; ++ticks) {
      EXPECT_FALSE(greetings::TwisterTick(s, [] { return std::uint16_t{0}; })) << ticks;
    }
    EXPECT_EQ(s.a, after.a) << after.ticks;
    EXPECT_EQ(s.b, after.b) << after.ticks;
    EXPECT_EQ(s.bar_top_row, after.bar_top_row) << after.ticks;
    EXPECT_EQ(s.fade_level, after.fade_level) << after.ticks;
  }
}

TEST(TwisterTick, TextScrollsAtPositionsOneToFiveAndTheFadeFallsFromSix) {
  for (const std::uint16_t position : {1, 3, 5}) {
    greetings::TwisterTickState s;
    EXPECT_TRUE(greetings::TwisterTick(s, [position] { return position; })) << position;
  }
  greetings::TwisterTickState s;
  s.fade_level = 64;
  for (int tick = 1; tick <= 70; ++tick) {
    EXPECT_FALSE(greetings::TwisterTick(s, [] { return std::uint16_t{6}; }));
    EXPECT_EQ(s.fade_level, tick < 64 ? 64 - tick : 0) << tick;
  }
}

TEST(PlasmaTick, PhaseOneEverySecondTickPhaseTwoDownTwoInEight) {
  struct After {
    int ticks;
    int phase1, phase2, t;
  };
  // Phase 2 first falls on the seventh tick, when phase 1 reaches 4.
  const After table[] = {
      {6, 3, 0, 6}, {7, 4, 255, 7}, {8, 4, 254, 8}, {16, 8, 252, 16}, {512, 0, 128, 0}};
  greetings::PlasmaTickState s;
  int ticks = 0;
  for (const After& after : table) {
    for (; ticks < after.ticks; ++ticks) greetings::PlasmaTick(s, [] { return false; });
    EXPECT_EQ(s.phase1, after.phase1) << after.ticks;
    EXPECT_EQ(s.phase2, after.phase2) << after.ticks;
    EXPECT_EQ(s.t, after.t) << after.ticks;
  }
}

TEST(PlasmaTick, FadeRisesTo128AndFallsOncePastTheFadeOutPoint) {
  greetings::PlasmaTickState s;
  for (int tick = 1; tick <= 130; ++tick) {
    greetings::PlasmaTick(s, [] { return false; });
    EXPECT_EQ(s.fade_level, tick < 127 ? 1 + tick : 128) << tick;
  }
  for (int tick = 1; tick <= 130; ++tick) {
    greetings::PlasmaTick(s, [] { return true; });
    EXPECT_EQ(s.fade_level, tick < 128 ? 128 - tick : 0) << tick;
  }
}

}  // namespace

// The tick rules of the pattern rotozoom, the plasma's wobbling stage and the stripe rotozoom,
// stepped on their own against values worked by hand from the rules: when the spin starts and
// speeds up, when the cosine table is patched and mended, when the zoom index is held, and how
// the plasma's windows and the stripes' spin move.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "parts/rotozoom/pattern_motion.h"
#include "parts/rotozoom/plasma_walk.h"
#include "parts/rotozoom/rotozoom_tables.h"
#include "parts/rotozoom/stripe_spin.h"

namespace {

// The state after a tick, and the cosine the renderer is handed for it.
struct PatternCheck {
  int tick;
  int angle, z, turns, passes, speed;
  int cosine;
};

// Row 16 lasts ticks 100..105 and 869..872, before P passes 7, and ticks 1001..1010, after it.
std::uint16_t PatternRow(int tick) {
  const bool sixteen = (tick >= 100 && tick <= 105) || (tick >= 869 && tick <= 872) ||
                       (tick >= 1001 && tick <= 1010);
  return sixteen ? 16 : 3;
}

TEST(PatternTick, SpinCosinePatchSpeedAndHeldZoomTickByTick) {
  rotozoom::RotozoomTables tables;
  rotozoom::BuildRotozoomTables(tables);
  std::array<std::int16_t, 256>& cosine = tables.cosine_table_248;
  rotozoom::PatternMotion s;
  rotozoom::PatchCosine(s, cosine);
  // With G = 1 the zoom index after tick k is (124 + k) mod 248: turns end on ticks 124, 372, 620
  // and 868, each adding 2 to P (Z = 0, then Z = 1). The angles stand still while T shr 1 is 0,
  // fall by 1 a tick in turns 2 and 3 (ticks 373..868) and pass 3..0 at Z = 121..124, where the
  // patched table gives cosines 3..0. From T = 4 (tick 869) G = 2 and the spin is 2; a turn is
  // 124 ticks and adds 1 to P, so P reaches 8 on tick 992 and the spin is 2T = 10 from tick 993.
  const PatternCheck checks[] = {
      {1, 124, 125, 0, 0, 1, -4095},
      {124, 124, 0, 1, 1, 1, -4095},
      {125, 124, 1, 1, 2, 1, -4095},
      {372, 124, 0, 2, 3, 1, -4095},
      {373, 123, 1, 2, 4, 1, -4094},
      {493, 3, 121, 2, 4, 1, 3},
      {494, 2, 122, 2, 4, 1, 2},
      {495, 1, 123, 2, 4, 1, 1},
      {496, 0, 124, 2, 4, 1, 0},
      {497, 247, 125, 2, 4, 1, 4094},
      {620, 124, 0, 3, 5, 1, -4095},
      {621, 123, 1, 3, 6, 1, -4094},
      {741, 3, 121, 3, 6, 1, 3},
      {742, 2, 122, 3, 6, 1, 2},
      {743, 1, 123, 3, 6, 1, 1},
      {744, 0, 124, 3, 6, 1, 0},
      {868, 124, 0, 4, 7, 1, -4095},
      {869, 122, 2, 4, 7, 2, -4090},  // row 16, but P is only 7: not held
      {872, 116, 8, 4, 7, 2, -4012},
      {930, 0, 124, 4, 7, 2, 4095},  // the mended table: angle 0 shows the unturned texture
      {992, 124, 0, 5, 8, 2, -4095},
      {993, 114, 2, 5, 8, 2, -3965},
      {1000, 44, 16, 5, 8, 2, 1803},
      // Row 16 from tick 1001: Z is 124 after every tick of it; no turn ends, the spin goes on.
      {1001, 34, 124, 5, 8, 2, 2668},
      {1005, 242, 124, 5, 8, 2, 4048},
      {1010, 192, 124, 5, 8, 2, 620},
      {1011, 182, 126, 5, 8, 2, -414},
      // Z climbs from 126 by 2 to 0 on tick 1072; then the spin is 2T = 12.
      {1072, 68, 0, 6, 9, 2, -620},
      {1073, 56, 2, 6, 9, 2, 620},
  };
  int tick = 0;
  for (const PatternCheck& c : checks) {
    while (tick < c.tick) {
      ++tick;
      const std::uint16_t row = PatternRow(tick);
      rotozoom::PatternTick(s, cosine, [row] { return row; });
    }
    SCOPED_TRACE(testing::Message() << "after tick " << tick);
    EXPECT_EQ(s.a, c.angle);
    EXPECT_EQ(s.b, c.angle);
    EXPECT_EQ(s.z, c.z);
    EXPECT_EQ(s.turns, c.turns);
    EXPECT_EQ(s.passes, c.passes);
    EXPECT_EQ(s.speed, c.speed);
    EXPECT_EQ(cosine[s.b], c.cosine);
  }
  // Mended for good: the whole table is the built one again.
  rotozoom::RotozoomTables built;
  rotozoom::BuildRotozoomTables(built);
  EXPECT_EQ(cosine, built.cosine_table_248);
}

struct WobbleCase {
  int p1, p2, w;
  std::uint16_t position;
  int next_p1, next_p2, next_w;
};

TEST(WobbleTick, FirstWindowTurnsBackAtPosition36AndTheSecondStepsTwiceOnEvenPoints) {
  // p2 takes 2 when p1, after its own step, is even, else 1; all three wrap into 0..247.
  const WobbleCase cases[] = {
      {0, 124, 0, 34, 1, 125, 2},    // the first tick: p1 odd
      {1, 125, 2, 35, 2, 127, 4},    // p1 even
      {5, 10, 40, 36, 4, 12, 42},    // turned back, and even after the step
      {6, 10, 40, 36, 5, 11, 42},    // turned back, odd after the step though it was even before
      {6, 10, 40, 37, 5, 11, 42},    // and stays turned back
      {0, 10, 0, 36, 247, 11, 2},    // below 0 to 247, odd
      {247, 246, 246, 35, 0, 0, 0},  // 248 is 0, even: p2 248 is 0 too, and w 248
      {247, 247, 10, 35, 0, 1, 12},
  };
  for (const WobbleCase& c : cases) {
    rotozoom::PlasmaWalk s{c.p1, c.p2, c.w};
    rotozoom::WobbleTick(s, c.position);
    SCOPED_TRACE(testing::Message() << "from (" << c.p1 << ", " << c.p2 << ", " << c.w
                                    << ") at position " << c.position);
    EXPECT_EQ(s.p1, c.next_p1);
    EXPECT_EQ(s.p2, c.next_p2);
    EXPECT_EQ(s.w, c.next_w);
  }
  // From the start: 20 ticks at position 35 take p1 to 20 and p2 by 30; 20 ticks at 36 bring p1
  // back to 0, and p2 on by 30 again, half of them on even points.
  rotozoom::PlasmaWalk s;
  for (int i = 0; i < 20; ++i) rotozoom::WobbleTick(s, 35);
  EXPECT_EQ(s.p1, 20);
  EXPECT_EQ(s.p2, 154);
  for (int i = 0; i < 20; ++i) rotozoom::WobbleTick(s, 36);
  EXPECT_EQ(s.p1, 0);
  EXPECT_EQ(s.p2, 184);
  EXPECT_EQ(s.w, 80);
}

TEST(StripeTick, SpinGainsAStepOnTheTickAfterTheCounterWraps) {
  struct Check {
    int tick;
    int angle, counter, speed;
  };
  // D after tick k is (124 + 5k) mod 248: 0 on ticks 124, 372 and 620. The angle after tick k is
  // 124 plus 2W for each tick so far, W counting the wraps before that tick: 124 + 28k up to tick
  // 124, then 30 a tick, then 32.
  const Check checks[] = {
      {1, 152, 129, 14}, {123, 96, 243, 14}, {124, 124, 0, 15},
      {125, 154, 5, 15}, {371, 94, 243, 15}, {372, 124, 0, 16},
      {373, 156, 5, 16}, {619, 92, 243, 16}, {620, 124, 0, 17},
  };
  rotozoom::StripeSpin s;
  int tick = 0;
  for (const Check& c : checks) {
    while (tick < c.tick) {
      rotozoom::StripeTick(s);
      ++tick;
    }
    SCOPED_TRACE(testing::Message() << "after tick " << tick);
    EXPECT_EQ(s.a, c.angle);
    EXPECT_EQ(s.b, c.angle);
    EXPECT_EQ(s.d, c.counter);
    EXPECT_EQ(s.speed, c.speed);
  }
}

}  // namespace

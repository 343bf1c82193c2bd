// Sine and cosine tables with the runtime's reals: one short of the amplitude at the quarter
// turns when truncated, the full amplitude when rounded, the double formula everywhere else.
#include "parts/frame/float_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using frame::Conversion;
using frame::TableEntry;
using frame::Wave;

struct QuarterCase {
  Wave wave;
  int index;
  int half_period;
  double amplitude;
  double offset;
  Conversion conversion;
  int expected;
};

// Entry 64 of a 256-entry sine of amplitude 128, truncated, is Sine64Of256Times128Trunc.
void PrintTo(const QuarterCase& c, std::ostream* os) {
  *os << (c.wave == Wave::kSine ? "Sine" : "Cosine") << c.index << "Of" << 2 * c.half_period
      << "Times" << c.amplitude << (c.offset != 0 ? "Plus" : "");
  if (c.offset != 0) *os << c.offset;
  *os << (c.conversion == Conversion::kTrunc ? "Trunc" : "Round");
}

class QuarterTurn : public ::testing::TestWithParam<QuarterCase> {};

TEST_P(QuarterTurn, EntryAtAnExactQuarterTurn) {
  const QuarterCase& c = GetParam();
  EXPECT_EQ(TableEntry(c.wave, c.index, c.half_period, c.amplitude, c.offset, c.conversion),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(Tables, QuarterTurn,
                         ::testing::Values(
                             // 256 entries of amplitude 128 (the opening).
                             QuarterCase{Wave::kSine, 64, 128, 128, 0, Conversion::kTrunc, 127},
                             QuarterCase{Wave::kSine, 192, 128, 128, 0, Conversion::kTrunc, -127},
                             QuarterCase{Wave::kCosine, 0, 128, 128, 0, Conversion::kTrunc, 127},
                             QuarterCase{Wave::kCosine, 128, 128, 128, 0, Conversion::kTrunc, -127},
                             QuarterCase{Wave::kSine, 64, 128, 128, 0, Conversion::kRound, 128},
                             QuarterCase{Wave::kCosine, 128, 128, 128, 0, Conversion::kRound, -128},
                             // Other sizes and amplitudes of the show.
                             QuarterCase{Wave::kSine, 256, 512, 4096, 0, Conversion::kTrunc, 4095},
                             QuarterCase{Wave::kCosine, 0, 256, 512, 0, Conversion::kTrunc, 511},
                             QuarterCase{Wave::kSine, 62, 124, 4096, 0, Conversion::kTrunc, 4095},
                             // An offset added before truncation: 127, not 128.
                             QuarterCase{Wave::kSine, 64, 128, 64, 64, Conversion::kTrunc, 127},
                             // Zero crossings stay exactly zero.
                             QuarterCase{Wave::kSine, 0, 128, 128, 0, Conversion::kTrunc, 0},
                             QuarterCase{Wave::kCosine, 64, 128, 128, 0, Conversion::kTrunc, 0}),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST(FloatTables, TruncationGoesTowardZeroAndRoundingTakesHalvesAwayFromZero) {
  // sin(5 pi / 4) * 128 = -90.5...
  EXPECT_EQ(TableEntry(Wave::kSine, 160, 128, 128, 0, Conversion::kTrunc), -90);
  EXPECT_EQ(TableEntry(Wave::kSine, 160, 128, 128, 0, Conversion::kRound), -91);
  EXPECT_EQ(TableEntry(Wave::kSine, 0, 128, 128, 0.5, Conversion::kRound), 1);
  EXPECT_EQ(TableEntry(Wave::kSine, 0, 128, 128, -0.5, Conversion::kRound), -1);
}

TEST(FloatTables, EveryOtherEntryIsTheDoubleFormulaWithTheRuntimesPi) {
  std::array<std::int16_t, 1024> table{};
  frame::BuildTable(table, Wave::kSine, 512, 4096, 0, Conversion::kTrunc);
  for (int i = 0; i < 1024; ++i) {
    if (i == 256 || i == 768) continue;
    EXPECT_EQ(table[i],
              static_cast<std::int16_t>(std::trunc(std::sin(i * frame::kRuntimePi / 512) * 4096)))
        << i;
  }
  EXPECT_EQ(table[256], 4095);
  EXPECT_EQ(table[768], -4095);
}

}  // namespace

// Sine and cosine tables with the runtime's reals: one short of the amplitude at the quarter
// turns when truncated, the full amplitude when rounded, the double formula everywhere else.
#include "parts/frame/float_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// Every table the programs build, against values worked out apart from this code (to 60
// digits, with the runtime's pi and its quarter-turn sine): the sum of (i + 1) x entry i over
// the whole table, which no wrong entry leaves alone, and one entry whose value lies within a
// hundredth of a half, where truncation and rounding part.
TEST(FloatTables, TheShowsTablesHoldTheirWorkedValues) {
  struct Case {
    const char* table;
    Wave wave;
    int half_period;
    double amplitude, offset;
    Conversion conversion;
    int entries;
    std::int64_t weighted_sum;
    int index, value;  // an entry near a half
  };
  constexpr Conversion T = Conversion::kTrunc, R = Conversion::kRound;
  constexpr Wave S = Wave::kSine, C = Wave::kCosine;
  const Case cases[] = {
      {"opening sine", S, 128, 128, 0, T, 256, -1326720, 160, -90},
      {"opening cosine", C, 128, 128, 0, T, 256, -16256, 224, 90},
      {"rotozoom sine", S, 124, 4096, 0, T, 248, -40084364, 211, -3301},
      {"rotozoom cosine", C, 124, 4096, 0, T, 248, -507780, 149, -3301},
      {"rotozoom zoom", S, 248, 128, 0, T, 248, 2509875, 145, 123},
      {"rotozoom wobble", S, 62, 16, 0, T, 512, -105408, 470, -15},
      {"tunnel width", S, 128, 38, 90, T, 256, 2548417, 249, 83},
      {"landscape sine", S, 512, 256, 0, R, 1024, -42728448, 916, -157},
      {"landscape cosine", C, 512, 256, 0, R, 1024, -131072, 660, -157},
      {"credits sine", S, 512, 4096, 0, R, 1024, -683559936, 938, -2062},
      {"greetings cube path", S, 128, 64, 64, T, 256, 1421249, 240, 39},
      {"greetings cube cosine", C, 1024, 256, 0, R, 2048, -262144, 1777, 173},
      {"twister wave", S, 256, 256, 0, R, 512, -10680320, 458, -157},
      {"twister cosine", C, 128, 128, 128, R, 256, 4194304, 224, 219},
      {"greetings row shift", S, 128, 512, 0, T, 256, -5331840, 242, -172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<std::int16_t> table(static_cast<std::size_t>(c.entries));
    frame::BuildTable(table, c.wave, c.half_period, c.amplitude, c.offset, c.conversion);
    std::int64_t sum = 0;
    for (int i = 0; i < c.entries; ++i) sum += static_cast<std::int64_t>(i + 1) * table[i];
    EXPECT_EQ(sum, c.weighted_sum);
    EXPECT_EQ(table[c.index], c.value) << "entry " << c.index;
  }
}

}  // namespace

// The command line: how the runtime splits it, which letters name a port or a line, and the last
// program's end-scroller switch.
#include <gtest/gtest.h>

#include "parts/frame/part_arguments.h"

namespace {

using frame::ParsePartArguments;
using frame::SplitArguments;

// Follows a command tail on its way to hardware numbers. SplitArguments cuts the tail into words,
// and ParsePartArguments takes those words with the count a program demands and either refuses
// them or hands back two letters and a flag. SoundPort and InterruptLine then turn a letter into a
// number, or into nothing when it lies outside their range.
TEST(Arguments, TheRuntimeSplitsOnBlanksAndControlCharacters) {
  EXPECT_EQ(SplitArguments(" f o"), (std::vector<std::string>{"f", "o"}));
  EXPECT_EQ(SplitArguments("\tfive  \t ox\r"), (std::vector<std::string>{"five", "ox"}));
  EXPECT_TRUE(SplitArguments("   ").empty());
}

// argument_count is what the program demands, not how many words the tail holds. The letters and
// the flag are compared only for accepted rows, so refused rows carry zeros.
struct ParseCase {
  const char* tail;
  int argument_count;
  bool accepted;
  char port_letter;
  char line_letter;
  bool skip_end_scroller;
};

// "f o 1" read as three arguments is f_o_1_As3Arguments.
void PrintTo(const ParseCase& c, std::ostream* os) {
  // The text becomes a googletest test name, which may hold no blanks and may not be empty. The
  // count at the end keeps "f o 1" read as two arguments apart from the same tail read as three.
  std::string tail = c.tail;
  for (char& ch : tail) {
    if (ch == ' ') ch = '_';
  }
  *os << (tail.empty() ? "Empty" : tail) << "_As" << c.argument_count << "Arguments";
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, OnlyTheFirstCharacterCountsAndTheThirdIsComparedWhole) {
  const ParseCase& c = GetParam();
  const auto parsed = ParsePartArguments(SplitArguments(c.tail), c.argument_count);
  ASSERT_EQ(parsed.has_value(), c.accepted);
  // A row refused as expected passes the assertion above, and there is then no value to look into.
  if (!parsed) return;
  EXPECT_EQ(parsed->port_letter, c.port_letter);
  EXPECT_EQ(parsed->line_letter, c.line_letter);
  EXPECT_EQ(parsed->skip_end_scroller, c.skip_end_scroller);
}

// Too many words are refused just as too few are. "10" and "01" leave the flag clear because the
// third word must equal "1" exactly.
INSTANTIATE_TEST_SUITE_P(Tails, Parse,
                         ::testing::Values(ParseCase{"", 2, false, 0, 0, false},
                                           ParseCase{"f", 2, false, 0, 0, false},
                                           ParseCase{"f o 1", 2, false, 0, 0, false},
                                           ParseCase{"f o", 3, false, 0, 0, false},
                                           ParseCase{"e5 o", 2, true, 'e', 'o', false},
                                           ParseCase{"fast orange", 2, true, 'f', 'o', false},
                                           ParseCase{"f o 1", 3, true, 'f', 'o', true},
                                           ParseCase{"f o 10", 3, true, 'f', 'o', false},
                                           ParseCase{"f o 01", 3, true, 'f', 'o', false},
                                           ParseCase{"f o 2", 3, true, 'f', 'o', false}),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST(Arguments, PortLettersEToJPickTheSixBasePortsAndNothingElse) {
  EXPECT_EQ(frame::SoundPort('e'), 0x210);
  EXPECT_EQ(frame::SoundPort('f'), 0x220);
  // Each letter adds 10h: 'j' is five after 'e', so 210h + 50h = 260h.
  EXPECT_EQ(frame::SoundPort('j'), 0x260);
  // The neighbours on both sides, a capital, zero and a byte that is negative where char is
  // signed.
  for (const char outside : {'d', 'k', 'E', '\0', '\xFF'}) {
    EXPECT_FALSE(frame::SoundPort(outside).has_value()) << static_cast<int>(outside);
  }
}

TEST(Arguments, LineLettersDToSAreLinesZeroToFifteen) {
  EXPECT_EQ(frame::InterruptLine('d'), 0);
  EXPECT_EQ(frame::InterruptLine('f'), 2);
  EXPECT_EQ(frame::InterruptLine('o'), 11);
  EXPECT_EQ(frame::InterruptLine('s'), 15);
  for (const char outside : {'c', 't', 'O', '\0'}) {
    EXPECT_FALSE(frame::InterruptLine(outside).has_value()) << static_cast<int>(outside);
  }
}

}  // namespace

// DAC ramps and the retrace wait, checked against the VGA model through its ports.
#include <gtest/gtest.h>

#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using testing_support::LambdaProgram;

class Screen : public ::testing::Test {
 protected:
  Screen() : cpu_(machine_), screen_(cpu_) {}

  // Runs `body` as a program with mode 13h set.
  void Run(const std::function<void()>& body) {
    LambdaProgram program([&] {
      screen_.SetVideoMode(0x13);
      body();
    });
    machine_.Run(program, "screen", "");
  }

  std::vector<int> Reds(int first, int last) {
    std::vector<int> reds;
    for (int i = first; i <= last; ++i) {
      std::uint8_t r, g, b;
      screen_.GetDacEntry(static_cast<std::uint8_t>(i), r, g, b);
      EXPECT_EQ(r, g);
      EXPECT_EQ(g, b);
      reds.push_back(r);
    }
    return reds;
  }

  vpc::Machine machine_;
  vpc::Cpu cpu_;
  screen::ScreenLibrary screen_;
};

struct RampCase {
  bool mirror;
  int first, last, from, to;
  std::vector<int> expected;
};

class Ramps : public Screen, public ::testing::WithParamInterface<RampCase> {};

TEST_P(Ramps, WriteTheWorkedValues) {
  const RampCase& c = GetParam();
  Run([&] {
    const auto f = static_cast<std::uint8_t>(c.from);
    const auto t = static_cast<std::uint8_t>(c.to);
    if (c.mirror) {
      screen_.SetDacMirrorGradient(static_cast<std::uint8_t>(c.first),
                                   static_cast<std::uint8_t>(c.last), f, f, f, t, t, t);
    } else {
      screen_.SetDacGradient(static_cast<std::uint8_t>(c.first), static_cast<std::uint8_t>(c.last),
                             f, f, f, t, t, t);
    }
    const std::vector<int> got = Reds(c.first, c.last);
    if (c.expected.size() == got.size()) {
      EXPECT_EQ(got, c.expected);
    } else {  // only the start of a long ramp is listed
      EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + static_cast<long>(c.expected.size())),
                c.expected);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Ramps,
    ::testing::Values(
        RampCase{false, 0, 31, 0, 63, {0, 3, 5, 7, 9, 11}},
        RampCase{false, 0, 31, 63, 0, {63, 60, 58, 56, 54}},
        RampCase{false, 10, 13, 5, 50, {5, 20, 35, 50}},
        RampCase{false, 7, 7, 5, 50, {50}},
        RampCase{true, 0, 8, 0, 63, {0, 16, 32, 48, 63, 47, 31, 15, 0}},
        RampCase{true, 0, 9, 0, 63, {0, 16, 32, 48, 63, 50, 37, 25, 12, 0}},
        RampCase{true, 20, 21, 10, 40, {40, 10}}));

TEST_F(Screen, GradientUpToEntry255EndsThereAndLeansTowardTheLastColour) {
  Run([&] {
    screen_.SetDacGradient(0, 255, 0, 0, 0, 63, 63, 63);
    const std::vector<int> reds = Reds(0, 255);
    EXPECT_EQ(reds.front(), 0);
    EXPECT_EQ(reds.back(), 63);
    EXPECT_EQ(reds[1], 1) << "63 * 254 / 255 truncates to 62, so entry 1 gets 63 - 62";
    // The DAC's index went round once; entry 0 was not written a second time.
    std::uint8_t r, g, b;
    screen_.GetDacEntry(0, r, g, b);
    EXPECT_EQ(r, 0);
  });
}

TEST_F(Screen, ReversedGradientWritesOnlyTheIndex) {
  Run([&] {
    screen_.SetDacEntry(40, 1, 2, 3);
    screen_.SetDacGradient(41, 40, 63, 63, 63, 63, 63, 63);
    cpu_.Out8(0x3C9, 9);  // the index write stood: this lands in entry 41
    cpu_.Out8(0x3C9, 8);
    cpu_.Out8(0x3C9, 7);
    std::uint8_t r, g, b;
    screen_.GetDacEntry(40, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    screen_.GetDacEntry(41, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{9, 8, 7}));
  });
}

TEST_F(Screen, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
  Run([&] {
    screen_.WaitRetrace();
    const vpc::Nanos first = machine_.Now();
    EXPECT_TRUE(cpu_.In8(0x3DA) & 0x08);
    // Called again at once, inside the retrace: the current one is let pass.
    screen_.WaitRetrace();
    const vpc::Nanos period = machine_.Now() - first;
    EXPECT_NEAR(static_cast<double>(period), 14.268e6, 5e3);
    // Called outside the retrace, from the middle of the display.
    machine_.Idle(5 * vpc::kMillisecond);
    EXPECT_FALSE(cpu_.In8(0x3DA) & 0x08);
    screen_.WaitRetrace();
    EXPECT_NEAR(static_cast<double>(machine_.Now() - first), 2 * 14.268e6, 5e3);
  });
}

}  // namespace

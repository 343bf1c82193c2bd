// DAC ramps and the retrace wait, checked against the VGA model through its ports.
#include <gtest/gtest.h>

#include <array>
#include <string>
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

  // Entries first to last as {red, green, blue}.
  std::vector<std::vector<int>> Colours(int first, int last) {
    std::vector<std::vector<int>> colours;
    for (int i = first; i <= last; ++i) {
      std::uint8_t r, g, b;
      screen_.GetDacEntry(static_cast<std::uint8_t>(i), r, g, b);
      colours.push_back({r, g, b});
    }
    return colours;
  }

  std::vector<int> Reds(int first, int last) {
    std::vector<int> reds;
    for (const std::vector<int>& c : Colours(first, last)) reds.push_back(c[0]);
    return reds;
  }

  vpc::Machine machine_;
  vpc::Cpu cpu_;
  screen::ScreenLibrary screen_;
};

// Red, green and blue each run their own ramp, so a channel taken from the wrong argument or
// written in the wrong order shows.
struct RampCase {
  const char* name;
  bool mirror;
  int first, last;
  std::array<int, 3> from, to;               // colour 1 and colour 2, red, green, blue
  std::array<std::vector<int>, 3> expected;  // per channel; a short list is the ramp's start
};

void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class Ramps : public Screen, public ::testing::WithParamInterface<RampCase> {};

TEST_P(Ramps, WriteTheWorkedValues) {
  const RampCase& c = GetParam();
  Run([&] {
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    const auto set = c.mirror ? &screen::ScreenLibrary::SetDacMirrorGradient
                              : &screen::ScreenLibrary::SetDacGradient;
    (screen_.*set)(byte(c.first), byte(c.last), byte(c.from[0]), byte(c.from[1]), byte(c.from[2]),
                   byte(c.to[0]), byte(c.to[1]), byte(c.to[2]));
    const std::vector<std::vector<int>> got = Colours(c.first, c.last);
    for (int channel = 0; channel < 3; ++channel) {
      const std::vector<int>& expected = c.expected[channel];
      std::vector<int> values;
      for (std::size_t i = 0; i < expected.size(); ++i) values.push_back(got[i][channel]);
      EXPECT_EQ(values, expected) << "channel "
                                  << "RGB"[channel];
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Ramps,
    ::testing::Values(
        RampCase{"UpDownAndShallow",
                 false,
                 0,
                 31,
                 {0, 63, 21},
                 {63, 0, 0},
                 {{{0, 3, 5, 7, 9, 11, 13, 15},
                   {63, 60, 58, 56, 54, 52, 50, 48},
                   {21, 20, 19, 18, 18, 17, 16, 16}}}},
        RampCase{"FourEntries",
                 false,
                 10,
                 13,
                 {5, 50, 33},
                 {50, 5, 33},
                 {{{5, 20, 35, 50}, {50, 35, 20, 5}, {33, 33, 33, 33}}}},
        RampCase{
            "OneEntryTakesColourTwo", false, 7, 7, {5, 2, 9}, {50, 1, 33}, {{{50}, {1}, {33}}}},
        RampCase{"MirrorOddCount",
                 true,
                 0,
                 8,
                 {0, 63, 20},
                 {63, 0, 30},
                 {{{0, 16, 32, 48, 63, 47, 31, 15, 0},
                   {63, 47, 31, 15, 0, 16, 32, 48, 63},
                   {20, 23, 25, 28, 30, 27, 25, 22, 20}}}},
        RampCase{"MirrorEvenCount",
                 true,
                 0,
                 9,
                 {0, 63, 20},
                 {63, 0, 30},
                 {{{0, 16, 32, 48, 63, 50, 37, 25, 12, 0},
                   {63, 47, 31, 15, 0, 13, 26, 38, 51, 63},
                   {20, 23, 25, 28, 30, 28, 26, 24, 22, 20}}}},
        RampCase{"MirrorOfTwoEntries",
                 true,
                 20,
                 21,
                 {10, 40, 1},
                 {40, 10, 2},
                 {{{40, 10}, {10, 40}, {2, 1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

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

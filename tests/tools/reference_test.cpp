// The song's course through the module player against libopenmpt's: the same positions and rows
// in the same order, each row starting within one interrupt step (1.6 ms) of the reference.
//
// The player ticks on the card's 625 Hz interrupt: a tick runs on the first interrupt at or after
// the moment its accumulator carries. The accumulator keeps its fraction across a tempo change,
// measured in steps of the old tempo, so after a change a row can also come up to one interrupt
// early. Its first tick comes one tick after the start (20 ms at the starting tempo), where the
// reference plays row 0 at once; the comparison takes that tick off. The tempos used here are whole
// multiples of 2.5, so the player's whole number of ticks a second is exact and adds no drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "reference_timeline.h"
#include "song_modules.h"
#include "tools/modplay/modplay_core.h"

namespace tools_test {
namespace {

constexpr double kInterrupt = 1.0 / 625;
constexpr double kFirstTick = 1.0 / 50;  // PlayerStart's tempo 125

// Commands as the module format numbers them.
constexpr int kJump = 0xB;
constexpr int kBreak = 0xD;
constexpr int kExtended = 0xE;
constexpr int kSpeed = 0xF;
constexpr int kLoop = 0x60;   // E6y
constexpr int kDelay = 0xE0;  // EEy

struct Case {
  const char* name;
  std::function<Song()> song;
  double seconds;
};

std::vector<RowEntry> OurCourse(const std::vector<std::uint8_t>& module, double seconds) {
  modplay::PlayConfig config;
  config.duration = static_cast<vpc::Nanos>(seconds * vpc::kSecond);
  const modplay::PlayReport report = modplay::PlayModule(module, config, nullptr);
  EXPECT_TRUE(report.played) << modplay::DescribeLoadResult(report.load_result);
  EXPECT_EQ(report.machine_faults, 0u);
  std::vector<RowEntry> course;
  for (const modplay::RowStep& step : report.rows) {
    const RowEntry entry{step.position, step.row, static_cast<double>(step.time) / vpc::kSecond};
    // A row read again (a pattern delay, a loop over one row) is one row to the reference.
    if (course.empty() || !(course.back() == entry)) course.push_back(entry);
  }
  return course;
}

std::string Describe(const std::vector<RowEntry>& rows, std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t i = from; i < std::min(rows.size(), from + count); ++i) {
    text += std::to_string(rows[i].position) + ":" + std::to_string(rows[i].row) + " ";
  }
  return text;
}

const Case kCases[] = {
    {"SpeedAndTempo4",
     [] {
       return Song(4, {0, 1})
           .Note(0, 0, 0)
           .Fx(0, 0, 1, kSpeed, 3)
           .Fx(0, 8, 2, kSpeed, 150)
           .Fx(0, 16, 3, kSpeed, 2)
           .Fx(0, 24, 0, kSpeed, 100)
           .Fx(0, 40, 1, kSpeed, 125)
           .Fx(0, 40, 2, kSpeed, 1)
           .Fx(1, 0, 3, kSpeed, 4)
           .Fx(1, 20, 0, kSpeed, 150)
           .Fx(1, 21, 3, kSpeed, 5);
     },
     9.0},
    {"Breaks4",
     [] {
       return Song(4, {0, 1, 2})
           .Note(0, 0, 0)
           .Fx(0, 0, 0, kSpeed, 2)
           .Fx(0, 4, 1, kBreak, 0x16)  // decimal: row 16 of the next pattern
           .Fx(1, 20, 3, kBreak, 0x05)
           .Fx(2, 10, 2, kBreak, 0x00);  // the last position: back to the first
     },
     4.0},
    {"Jumps4",
     [] {
       return Song(4, {0, 1, 2, 3})
           .Note(0, 0, 0)
           .Fx(0, 0, 0, kSpeed, 2)
           .Fx(0, 3, 2, kJump, 2)
           .Fx(2, 6, 3, kJump, 1)
           .Fx(1, 12, 0, kJump, 3)  // jump before the break
           .Fx(1, 12, 2, kBreak, 0x05);
     },
     5.0},
    {"Loops4",
     [] {
       return Song(4, {0, 1})
           .Note(0, 0, 0)
           .Fx(0, 0, 3, kSpeed, 3)
           .Fx(0, 2, 0, kExtended, kLoop | 0)
           .Fx(0, 5, 0, kExtended, kLoop | 2)
           .Fx(0, 10, 1, kExtended, kLoop | 0)
           .Fx(0, 11, 1, kExtended, kLoop | 1)
           .Fx(0, 20, 2, kExtended, kLoop | 0)  // a loop over one row
           .Fx(0, 20, 3, kExtended, kLoop | 3)
           .Fx(1, 0, 3, kExtended, kLoop | 0)
           .Fx(1, 6, 3, kExtended, kLoop | 1)
           .Fx(1, 8, 2, kBreak, 0);
     },
     6.0},
    {"Delays4",
     [] {
       return Song(4, {0, 1})
           .Note(0, 0, 0)
           .Fx(0, 0, 1, kSpeed, 4)
           .Fx(0, 2, 0, kExtended, kDelay | 2)
           .Fx(0, 5, 3, kExtended, kDelay | 1)
           .Fx(0, 8, 2, kExtended, kDelay | 3)
           .Fx(0, 8, 3, kSpeed, 3)  // a speed change on a delayed row
           .Fx(0, 12, 0, kExtended, kDelay | 1);
     },
     5.0},
    {"Mixed6",
     [] {
       return Song(6, {0, 1, 0})
           .Note(0, 0, 0)
           .Note(0, 0, 5, 214)
           .Fx(0, 0, 5, kSpeed, 3)
           .Fx(0, 1, 5, kSpeed, 150)
           .Fx(0, 6, 3, kExtended, kLoop | 0)
           .Fx(0, 7, 3, kExtended, kLoop | 1)
           .Fx(0, 9, 4, kExtended, kDelay | 2)
           .Fx(0, 14, 4, kBreak, 0x30)
           .Fx(1, 40, 5, kSpeed, 100)
           .Fx(1, 50, 5, kJump, 0);
     },
     8.0},
    {"Mixed8",
     [] {
       return Song(8, {0, 1, 2, 1})
           .Note(0, 0, 0)
           .Note(0, 0, 7, 856)
           .Fx(0, 0, 7, kSpeed, 2)
           .Fx(0, 2, 6, kSpeed, 150)
           .Fx(0, 4, 7, kJump, 2)
           .Fx(2, 3, 5, kExtended, kDelay | 1)
           .Fx(2, 5, 7, kExtended, kLoop | 0)
           .Fx(2, 7, 6, kExtended, kLoop | 2)
           .Fx(2, 9, 7, kBreak, 0x62)  // read as decimal 62
           .Fx(1, 63, 4, kSpeed, 100)
           .Fx(1, 10, 7, kBreak, 0x01);
     },
     6.0},
};

class ReferenceCourse : public testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

TEST_P(ReferenceCourse, SameRowsAtTheSameTimes) {
  const Case& c = GetParam();
  const std::vector<std::uint8_t> module = c.song().Build();
  const std::vector<RowEntry> ours = OurCourse(module, c.seconds + kFirstTick);
  const ReferenceTimeline reference = RenderReference(module, c.seconds);
  ASSERT_GT(ours.size(), 10u);

  // Each side may have just begun one row more than the other when its time runs out.
  const std::size_t count = std::min(ours.size(), reference.rows.size());
  EXPECT_LE(std::max(ours.size(), reference.rows.size()) - count, 1u);
  double worst = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(ours[i], reference.rows[i]) << "row step " << i << ": ours " << Describe(ours, i, 6)
                                          << "| reference " << Describe(reference.rows, i, 6);
    const double late = (ours[i].seconds - kFirstTick) - reference.rows[i].seconds;
    EXPECT_LE(std::abs(late), kInterrupt + reference.block_seconds)
        << "row step " << i << " (" << ours[i].position << ":" << ours[i].row << ")";
    worst = std::max(worst, std::abs(late));
  }
  std::printf("[ %s ] %zu rows identical, largest deviation %.3f ms\n", c.name, count,
              worst * 1000);
}

INSTANTIATE_TEST_SUITE_P(Songs, ReferenceCourse, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tools_test

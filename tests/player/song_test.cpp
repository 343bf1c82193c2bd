// The song's course: the first row, speed and tempo, and the order of rows that breaks, jumps,
// pattern loops and pattern delays give, alone and together.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "player/tables.h"
#include "replay_support.h"

namespace player_test {
namespace {

using Step = std::pair<int, int>;  // (order position, row)

// (position, row) at every `stride`-th tick from the first.
std::vector<Step> Course(const std::vector<TickRecord>& ticks, int stride = 1) {
  // Takes one entry every `stride` ticks, so a stride equal to the speed gives one entry per row
  // reading. The speed must hold from the first tick on: ten ticks at speed 2 give five steps,
  // from ticks 0, 2, 4, 6 and 8.
  std::vector<Step> steps;
  for (std::size_t i = 0; i < ticks.size(); i += stride) {
    // position_number is already 1 while the first position plays, so one is taken off to get back
    // to the order index.
    steps.emplace_back(ticks[i].position_number - 1, ticks[i].row);
  }
  return steps;
}

TEST(Song, FirstRowComesWithTheFirstTickOnThe13thInterrupt) {
  PlayerHarness h;
  h.WriteModule(TestSong());
  h.Run([&] {
    h.Start();
    EXPECT_EQ(h.player.PlayerGetPosition(), 0);
    EXPECT_EQ(h.player.PlayerGetRow(), 0);
    h.PlayTicks(2);
    h.player.PlayerStop();
  });
  ASSERT_EQ(h.ticks.size(), 2u);
  // Twelve steps of 343597383 sum to 4123168596, still below 2^32 = 4294967296, so the first carry
  // needs the 13th. Twenty-five sum to 8589934575, 17 short of 2^33, which puts the second carry
  // on the 26th.
  EXPECT_EQ(h.ticks[0].song.interrupt_counter, 13u);
  EXPECT_EQ(h.ticks[0].position_number, 1);
  EXPECT_EQ(h.ticks[0].row, 0);
  // 50 ticks a second is 12.5 interrupts a tick, but the step is truncated: the second carry comes
  // on the 26th.
  EXPECT_EQ(h.ticks[1].song.interrupt_counter, 26u);
}

// At speed 1 the next tick already reads the next row, so nothing runs between rows. If the slide
// ran, the period would leave 428; if the delay armed, row 1 would come again before row 2.
TEST(Song, SpeedOneReadsARowEveryTickAndRunsNoTickSteps) {
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x01});
  module.Put(0, 1, 0, Cell{1, 428, 0x1, 0x10});  // a slide that never gets a tick
  module.Put(0, 1, 1, Cell{1, 428, 0xE, 0xE3});  // a delay that never arms
  const auto ticks = Play(module, 4);
  EXPECT_EQ(Course(ticks), (std::vector<Step>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(ticks[3].channels[0].period, 428);
  EXPECT_EQ(ticks[3].song.delay_active, 0);
}

// Row 0 sets speed 0 and also starts a volume slide on channel 0, so one run shows both halves:
// the row number stands still while the slide goes on.
TEST(Song, SpeedZeroStopsTheRowsButNotTheTickSteps) {
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 0, Cell{1, 428, 0xA, 0x01});
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x00});
  const auto ticks = Play(module, 10);
  for (const TickRecord& t : ticks) EXPECT_EQ(t.row, 0);
  // The first tick reads the row and sets sample 1's volume of 48; the nine tick steps after it
  // take off one each, which leaves 39.
  EXPECT_EQ(ticks[9].channels[0].volume, 48 - 9);
  EXPECT_EQ(ticks[9].song.speed, 0);
}

TEST(Song, SpeedZeroIsIgnoredWithTheStopCommandOff) {
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x00});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    // The switch has to be off before the first tick, because that tick reads the F00 on row 0.
    // Once ignored, the command leaves speed 6, so row 1 comes with the seventh tick, index 6.
    h.player.PlayerSetStopCommand(0);
    h.PlayTicks(7);
    h.player.PlayerStop();
  });
  EXPECT_EQ(h.ticks[6].row, 1);
  EXPECT_EQ(h.ticks[6].song.speed, 6);
}

TEST(Song, SpeedAndTempoCommands) {
  struct Case {
    std::uint8_t parameter;
    bool tempo_commands;
    int speed, tempo;
  };
  // Parameters up to 0x1F set the speed and those from 0x20 the tempo; the first two cases sit on
  // either side of that border. With tempo commands off, 0x20 is a speed of 32 and the tempo stays
  // at 125.
  const Case cases[] = {{0x1F, true, 31, 125},
                        {0x20, true, 6, 32},
                        {0x7F, true, 6, 127},
                        {0x20, false, 32, 125},
                        {0xFF, true, 6, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    // A fresh harness for every case, so that a value the command leaves alone reads 6 or 125 and
    // not what the case before had set.
    PlayerHarness h;
    ModuleBuilder module = TestSong();
    module.Put(0, 0, 2, Cell{0, 0, 0xF, c.parameter});
    h.WriteModule(module);
    h.Run([&] {
      h.Start();
      if (!c.tempo_commands) h.player.PlayerSetTempoCommands(0);
      h.PlayTicks(1);
      EXPECT_EQ(h.player.PlayerGetSpeed(), c.speed);
      EXPECT_EQ(h.player.PlayerGetTempo(), c.tempo);
      EXPECT_EQ(h.player.song().tick_step, player::TickStepForTempo(c.tempo));
      h.player.PlayerStop();
    });
  }
  // Tempo 127 runs exactly as fast as 125: the fraction of 2 * tempo / 5 is dropped.
  EXPECT_EQ(player::TickStepForTempo(127), player::TickStepForTempo(125));
}

// The test runs at speed 1 and compares one step per tick, so `ticks` has to equal the size of
// `expected`. `looped` comes last with a default, so a case that leaves it out expects 0.
struct CourseCase {
  std::string name;
  std::vector<std::tuple<int, int, int, Cell>> cells;  // pattern, row, channel, cell
  int ticks;
  std::vector<Step> expected;
  int looped = 0;
};

class SongCourse : public testing::TestWithParam<CourseCase> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CourseCase. Failure messages then show the case's name instead of its raw bytes.
void PrintTo(const CourseCase& c, std::ostream* os) { *os << c.name; }

TEST_P(SongCourse, RowsInOrder) {
  const CourseCase& c = GetParam();
  // Orders 0 to 3 hold patterns 0 to 3, so pattern number and position are the same in the cases.
  // The restart position is 2 and not 0, which tells a wrap to the start from a restart. The cases
  // use channels 0 and 1 and leave channel 3 to the speed command.
  ModuleBuilder module = TestSong(4, 4);
  module.Restart(2);
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x01});  // speed 1: every tick reads a row
  for (const auto& [pattern, row, channel, cell] : c.cells) module.Put(pattern, row, channel, cell);
  const auto ticks = Play(module, c.ticks);
  EXPECT_EQ(Course(ticks), c.expected);
  EXPECT_EQ(ticks.back().song.song_looped, c.looped);
}

// A break's row is the high digit times ten plus the low one: 0x1A gives 10 + 10 = 20, and 0x5F
// would give 65 but is held at 63. A break on position 3 goes to position 0, not to the restart
// position. From position 0, a jump to 2 leaves song_looped at 0, but one to 1 sets it, as 1 is no
// later than the next position. E62 plays rows 1 to 3 three times, so that case needs 1 + 9 + 1 =
// 11 ticks.
INSTANTIATE_TEST_SUITE_P(
    Replay, SongCourse,
    testing::Values(
        CourseCase{"BreakReadsDecimalDigits",
                   {{0, 1, 0, {0, 0, 0xD, 0x32}}},
                   3,
                   {{0, 0}, {0, 1}, {1, 32}}},
        CourseCase{
            "BreakHexDigitCounts", {{0, 1, 0, {0, 0, 0xD, 0x1A}}}, 3, {{0, 0}, {0, 1}, {1, 20}}},
        CourseCase{"BreakAbove63", {{0, 1, 0, {0, 0, 0xD, 0x5F}}}, 3, {{0, 0}, {0, 1}, {1, 63}}},
        CourseCase{"BreakOnLastPositionGoesToZero",
                   {{0, 1, 0, {0, 0, 0xB, 0x03}}, {3, 0, 1, {0, 0, 0xD, 0x04}}},
                   4,
                   {{0, 0}, {0, 1}, {3, 0}, {0, 4}},
                   0},
        CourseCase{"JumpForward", {{0, 1, 0, {0, 0, 0xB, 0x02}}}, 3, {{0, 0}, {0, 1}, {2, 0}}},
        CourseCase{
            "JumpBackSetsLooped", {{0, 1, 0, {0, 0, 0xB, 0x00}}}, 3, {{0, 0}, {0, 1}, {0, 0}}, 1},
        CourseCase{"JumpToTheNextPositionSetsLooped",
                   {{0, 1, 0, {0, 0, 0xB, 0x01}}},
                   3,
                   {{0, 0}, {0, 1}, {1, 0}},
                   1},
        CourseCase{"JumpBeyondTheSongGoesToRestart",
                   {{0, 1, 0, {0, 0, 0xB, 0x09}}},
                   3,
                   {{0, 0}, {0, 1}, {2, 0}}},
        CourseCase{"JumpThenBreakOnOneRow",
                   {{0, 1, 0, {0, 0, 0xB, 0x02}}, {0, 1, 1, {0, 0, 0xD, 0x05}}},
                   3,
                   {{0, 0}, {0, 1}, {2, 5}}},
        CourseCase{"BreakThenJumpOnOneRow",
                   {{0, 1, 0, {0, 0, 0xD, 0x05}}, {0, 1, 1, {0, 0, 0xB, 0x02}}},
                   3,
                   {{0, 0}, {0, 1}, {2, 5}}},
        CourseCase{"PatternLoop",
                   {{0, 1, 0, {0, 0, 0xE, 0x60}}, {0, 3, 0, {0, 0, 0xE, 0x62}}},
                   11,
                   {{0, 0},
                    {0, 1},
                    {0, 2},
                    {0, 3},
                    {0, 1},
                    {0, 2},
                    {0, 3},
                    {0, 1},
                    {0, 2},
                    {0, 3},
                    {0, 4}}},
        CourseCase{"LoopAfterJumpStaysInThePatternPlayed",
                   {{0, 0, 0, {0, 0, 0xE, 0x60}},
                    {0, 1, 0, {0, 0, 0xE, 0x61}},
                    {0, 1, 1, {0, 0, 0xB, 0x02}}},
                   // The second reading of the jump finds it no later than the next position.
                   4,
                   {{0, 0}, {0, 1}, {0, 0}, {0, 1}},
                   1}),
    [](const testing::TestParamInfo<CourseCase>& info) { return info.param.name; });

TEST(Song, AfterTheLastPositionTheSongGoesOnAtTheRestartPosition) {
  ModuleBuilder module = TestSong(4, 4);
  module.Restart(2);
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x01});
  module.Put(0, 1, 0, Cell{0, 0, 0xB, 0x03});
  // Ticks 0 and 1 play two rows of position 0, ticks 2 to 65 the 64 rows of position 3, and tick
  // 66 is the first one past the song's end.
  const auto ticks = Play(module, 2 + 64 + 1);
  const auto steps = Course(ticks);
  EXPECT_EQ(steps[65], (Step{3, 63}));
  EXPECT_EQ(steps[66], (Step{2, 0}));
  EXPECT_EQ(ticks.back().song.song_looped, 0);  // only a jump sets it
}

TEST(Song, PatternDelayRepeatsTheRowWithoutItsNotes) {
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x02});  // speed 2: a row step, then one tick step
  module.Put(0, 1, 0, Cell{1, 428, 0xE, 0xE2});
  // Parameter 2 adds two repetitions to the first reading, so row 1 takes 3 * 2 = 6 ticks and the
  // whole run 2 + 6 + 2 = 10. Tick 4 opens the first repetition.
  const auto ticks = Play(module, 10);
  EXPECT_EQ(Course(ticks, 2), (std::vector<Step>{{0, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 2}}));
  EXPECT_EQ(ticks[4].channels[0].action, 0);       // a repetition strikes no note
  EXPECT_EQ(ticks[4].channels[0].note_on_row, 1);  // the first reading's hit stays
}

TEST(Song, PatternDelayArmsOnlyOnce) {
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x03});
  // A repetition that armed the delay again would hold the song on row 1 for good; reaching row 2
  // in the fourth step rules that out.
  module.Put(0, 1, 0, Cell{0, 0, 0xE, 0xE1});
  const auto ticks = Play(module, 12);
  // Row 1 plays twice (y + 1), three ticks each.
  EXPECT_EQ(Course(ticks, 3), (std::vector<Step>{{0, 0}, {0, 1}, {0, 1}, {0, 2}}));
}

// Six channels make a pattern 1536 bytes long, so pattern 42 starts at 64512 and its row 42 holds
// channels 0 to 3 below 65536 and channels 4 and 5 above. The song breaks into that row, steps on
// into the rows above the boundary, repeats one with a delay, loops back to it and breaks to a
// row above the boundary: each way must find the cells of the row it names, not those that a
// 16-bit offset would wrap to at the start of the block.
TEST(Song, SixChannelRowsAcrossThe64KBoundaryOfThePatternBlock) {
  constexpr int kPattern = 42;
  const auto row_start = [](int row) { return kPattern * 1536 + row * 24; };
  ASSERT_LT(row_start(42), 65536);
  ASSERT_GT(row_start(42) + 6 * 4, 65536);
  ModuleBuilder module = TestSong(6, 3);
  module.Order(1, kPattern).Order(2, kPattern);
  // Where a wrapped offset would land: the first row of the block.
  module.Put(0, 0, 0, Cell{0, 0, 0xF, 0x02});  // speed 2, so that the delay acts
  module.Put(0, 0, 1, Cell{0, 0, 0xD, 0x42});  // on to row 42 of the next position
  // Every cell strikes its own period; the control commands sit in the channels above the
  // boundary, the other cells set a volume of their own.
  const auto control = [](int row, int channel) -> std::optional<Cell> {
    if (row == 43 && channel == 4) return Cell{0, 0, 0xE, 0x60};  // the loop starts here
    if (row == 43 && channel == 5) return Cell{0, 0, 0xE, 0xE1};  // the row plays twice
    if (row == 44 && channel == 4) return Cell{0, 0, 0xE, 0x61};  // back to row 43, once
    if (row == 45 && channel == 5) return Cell{0, 0, 0xD, 0x47};  // row 47 of the next position
    return std::nullopt;
  };
  const auto cell = [&](int row, int channel) {
    Cell c = control(row, channel)
                 .value_or(Cell{0, 0, 0xC, static_cast<std::uint8_t>(6 * (row - 42) + channel)});
    c.instrument = 1;
    c.period = static_cast<std::uint16_t>(200 + 10 * (row - 42) + channel);
    return c;
  };
  for (int row : {42, 43, 44, 45, 46, 47}) {
    for (int channel = 0; channel < 6; ++channel)
      module.Put(kPattern, row, channel, cell(row, channel));
  }
  const auto ticks = Play(module, 2 * 10);

  const std::vector<Step> rows = {{0, 0},  {1, 42}, {1, 43}, {1, 43}, {1, 44},
                                  {1, 43}, {1, 43}, {1, 44}, {1, 45}, {2, 47}};
  EXPECT_EQ(Course(ticks, 2), rows);
  for (std::size_t step = 1; step < rows.size() && 2 * step < ticks.size(); ++step) {
    const int row = rows[step].second;
    for (int channel = 0; channel < 6; ++channel) {
      SCOPED_TRACE("row step " + std::to_string(step) + ", channel " + std::to_string(channel));
      const player::ChannelState& ch = ticks[2 * step].channels[channel];
      const Cell expected = cell(row, channel);
      EXPECT_EQ(ch.effect, expected.command + 256 * expected.parameter);
      EXPECT_EQ(ch.last_note_period, expected.period);
    }
  }
}

TEST(Song, JumpOnADelayedRowWaitsForThePatternEnd) {
  ModuleBuilder module = TestSong(4, 4);
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x02});
  module.Put(0, 1, 0, Cell{0, 0, 0xE, 0xE1});
  module.Put(0, 1, 1, Cell{0, 0, 0xB, 0x02});
  // Eight ticks end on row 2, so the landing at position 2 is not played; the pending jump is
  // checked through next_position instead.
  const auto ticks = Play(module, 8);
  // After the delay the rows after the delayed row follow; the jump waits for row 63.
  EXPECT_EQ(Course(ticks, 2), (std::vector<Step>{{0, 0}, {0, 1}, {0, 1}, {0, 2}}));
  EXPECT_EQ(ticks.back().song.next_position, 2);
}

}  // namespace
}  // namespace player_test

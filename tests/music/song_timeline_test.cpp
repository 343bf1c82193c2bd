/*
 * Builds silent songs, puts single effects into them and checks when and in what order the time
 * line reads their rows. Events are row steps counted in timer interrupts, about 625 a second, so
 * a default row of six ticks at 50 ticks a second lasts 75 interrupts or 0.12 s. The tests find a
 * step by position and row with FindFrom, which takes a start time and gives -1 when there is
 * none, then look at the events after it. The length in seconds given to each time line must reach
 * past the steps examined.
 */
#include "tools/composer/song_timeline.h"

#include <gtest/gtest.h>

namespace {

using composer::SongTimeline;

// A silent song of `positions` positions, each playing its own pattern.
modfile::Module Song(int positions, int channels = 4) {
  modfile::Module module;
  module.channels = channels;
  module.song_length = positions;
  for (int p = 0; p < positions; ++p) module.order[p] = p;
  module.patterns.assign(positions, modfile::Pattern(channels));
  return module;
}

// Fills the one effect slot of a cell, so two effects on the same row need different channels.
void Effect(modfile::Module& m, int pattern, int row, int channel, int command, int parameter) {
  m.patterns[pattern].At(row, channel).command = command;
  m.patterns[pattern].At(row, channel).parameter = parameter;
}

// Interrupts from the step that reads (position, row) to the next step.
std::int64_t Length(const SongTimeline& t, int position, int row) {
  const int i = t.FindFrom(0, position, row);
  EXPECT_GE(i, 0) << position << "," << row;
  return t.Events()[i + 1].interrupt - t.Events()[i].interrupt;
}

TEST(SongTimeline, StartsOnTheThirteenthInterruptAtFiftyTicksASecond) {
  const modfile::Module song = Song(2);
  const SongTimeline t(song, 20);
  ASSERT_GT(t.Events().size(), 3u);
  // The first tick falls due at 12.5 interrupts and is taken on the 13th. The half is not lost:
  // the next row is due at 87.5 and comes on the 88th.
  EXPECT_EQ(t.Events()[0].interrupt, 13);
  EXPECT_EQ(t.Events()[0].position, 0);
  EXPECT_EQ(t.Events()[1].interrupt, 88);  // six ticks of 12.5 interrupts
  EXPECT_EQ(t.EventAt(0.01), -1);
  const int last = t.FindFrom(0, 1, 63);
  EXPECT_NEAR(t.Events()[last].Seconds(), 0.021 + 127 * 0.12, 0.002);
  // The two positions hold 128 rows, so the wrap comes at about 0.021 + 128 * 0.12 = 15.38 s.
  EXPECT_LT(t.FirstWrapSeconds(), 15.4);
  EXPECT_GT(t.FirstWrapSeconds(), 15.3);
}

TEST(SongTimeline, TempoKeepsWholeTicksOnlyAndSpeedSetsTicksPerRow) {
  struct Case {
    int speed_param;
    int tempo_param;
    double row_seconds;
  };
  // Parameters 31 and 32 are the two sides of the border between speed and tempo. Tempo 32 gives
  // 12.8, kept as 12 ticks a second, so a row of 31 ticks lasts about 2.58 s.
  const Case cases[] = {
      {6, 100, 6.0 / 40},  // 2 * 100 / 5 = 40 ticks a second
      {6, 127, 6.0 / 50},  // 50.8 drops its fraction: as fast as 125
      {6, 129, 6.0 / 51}, {3, 125, 3.0 / 50}, {31, 32, 31.0 / 12},
  };
  for (const Case& c : cases) {
    modfile::Module song = Song(1);
    Effect(song, 0, 0, 0, 0xF, c.speed_param);
    Effect(song, 0, 0, 1, 0xF, c.tempo_param);
    const SongTimeline t(song, 300);
    // Averages two rows because a row need not be a whole number of interrupts: at 40 ticks a
    // second it is about 93.75.
    const double measured = static_cast<double>(Length(t, 0, 10) + Length(t, 0, 11)) / 2 /
                            composer::kInterruptsPerSecond;
    EXPECT_NEAR(measured, c.row_seconds, 0.002) << c.speed_param << " " << c.tempo_param;
  }
}

TEST(SongTimeline, BreakStartsTheNextPositionAtItsDecimalRow) {
  modfile::Module song = Song(3);
  Effect(song, 0, 9, 2, 0xD, 0x16);  // read as decimal 16
  const SongTimeline t(song, 30);
  const int at = t.FindFrom(0, 0, 9);
  EXPECT_EQ(t.Events()[at + 1].position, 1);
  EXPECT_EQ(t.Events()[at + 1].row, 16);
  // The break skips row 10, so searching from the start must not find it any earlier than
  // searching from after the break.
  EXPECT_EQ(t.FindFrom(0, 0, 10), t.FindFrom(t.Events()[at + 1].Seconds(), 0, 10));
}

TEST(SongTimeline, PatternDelayRepeatsTheRowAndDelaysABreakOnIt) {
  modfile::Module song = Song(2);
  Effect(song, 0, 4, 0, 0xE, 0xE3);  // row 4 plays 4 times
  Effect(song, 0, 7, 1, 0xE, 0xE2);
  Effect(song, 0, 7, 3, 0xD, 0x00);  // break on the delayed row: taken after the delay
  const SongTimeline t(song, 20);
  EXPECT_EQ(Length(t, 0, 3), 75);
  // Row 4 is read once and then three more times: four row steps with the same row.
  const int first = t.FindFrom(0, 0, 4);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.Events()[first + k].row, 4);
  EXPECT_EQ(t.Events()[first + 4].row, 5);
  EXPECT_EQ(t.Events()[first + 4].interrupt - t.Events()[first].interrupt, 4 * 75);
  // A delay of 2 gives three steps on row 7, at seven to seven + 2, and only then the break.
  const int seven = t.FindFrom(0, 0, 7);
  EXPECT_EQ(t.Events()[seven + 2].row, 7);
  EXPECT_EQ(t.Events()[seven + 3].position, 1);
  EXPECT_EQ(t.Events()[seven + 3].row, 0);
}

TEST(SongTimeline, PatternLoopPlaysItsRowsOneTimeMoreThanItsCount) {
  modfile::Module song = Song(2);
  Effect(song, 0, 2, 1, 0xE, 0x60);
  Effect(song, 0, 5, 1, 0xE, 0x62);
  const SongTimeline t(song, 20);
  std::vector<int> rows;
  for (const auto& e : t.Events()) {
    if (e.position == 0 && rows.size() < 16) rows.push_back(e.row);
  }
  // Row 2 marks the loop start and row 5 asks for two repeats, so rows 2 to 5 are heard three
  // times.
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(rows, expected);
}

TEST(SongTimeline, JumpGoesToItsPositionAndPastTheEndToTheRestart) {
  modfile::Module song = Song(4);
  song.restart_position = 2;
  Effect(song, 0, 3, 0, 0xB, 0x03);
  const SongTimeline t(song, 40);
  const int at = t.FindFrom(0, 0, 3);
  EXPECT_EQ(t.Events()[at + 1].position, 3);
  EXPECT_EQ(t.Events()[at + 1].row, 0);
  EXPECT_EQ(t.FindFrom(0, 1, -1), -1);  // skipped by the jump, and the restart comes after it
  // Position 3 is the last, so playing on from its end leads to restart position 2. The forward
  // jump from 0 to 3 does not count as a wrap.
  const int wrap = t.FindFrom(t.Events()[at + 1].Seconds(), 2, 0);
  ASSERT_GE(wrap, 0);
  EXPECT_TRUE(t.Events()[wrap].wrapped);
  EXPECT_NEAR(t.FirstWrapSeconds(), t.Events()[wrap].Seconds(), 1e-9);
}

}  // namespace

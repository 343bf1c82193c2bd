// The replay's tables against the rows their rules give, and the finetune behaviour those rows
// imply.
#include "player/tables.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using player::NoteOfPeriod;
using player::PeriodTable;

// The rows fit 3579364 div period, divided by 43 and rounded to the nearest: period 428 gives
// 8363, then 194.49, so 194. Period 54 gives 66284, which cut to 16 bits would be 748.
TEST(Tables, FreqTableRows) {
  player::FrequencyTable table{};
  player::FillFreqTable(table);
  // 3579364 div 54 needs 17 bits: a 16-bit quotient would give nonsense for the top period.
  const std::vector<std::pair<int, int>> rows = {{54, 1541}, {108, 771}, {113, 737}, {214, 389},
                                                 {428, 194}, {856, 97},  {907, 92},  {1814, 46}};
  for (auto [period, value] : rows) EXPECT_EQ(table[period], value) << "period " << period;
  // 54 is the smallest last note among the finetune rows; the entries below it have to hold 0.
  for (int p = 0; p < 54; ++p) EXPECT_EQ(table[p], 0) << "period " << p;
}

TEST(Tables, VolumeCurveRows) {
  // Curve A is logarithmic: doubling the volume adds 0x1000, as from 0x9C00 at 1 to 0xAC00 at 2,
  // or from 0xEC00 at 32 to 0xFC00 at 64. Curve B has no such even step: 1 to 2 adds 0x27D, 32 to
  // 64 adds 0x1466.
  const std::vector<std::pair<int, int>> a = {
      {1, 0x9C00},  {2, 0xAC00},  {3, 0xB500},  {4, 0xBC00},  {5, 0xC180},  {8, 0xCC00},
      {16, 0xDC00}, {24, 0xE500}, {32, 0xEC00}, {48, 0xF500}, {63, 0xFB90}, {64, 0xFC00}};
  for (auto [v, value] : a) EXPECT_EQ(player::VolumeCurveA[v], value) << "A " << v;
  const std::vector<std::pair<int, int>> b = {{1, 0xA828},  {2, 0xAAA5},  {4, 0xAF81},
                                              {8, 0xB8C0},  {16, 0xC953}, {32, 0xE2D3},
                                              {48, 0xF220}, {63, 0xF734}, {64, 0xF739}};
  for (auto [v, value] : b) EXPECT_EQ(player::VolumeCurveB[v], value) << "B " << v;
  EXPECT_EQ(player::VolumeCurveA[0], 0);
  EXPECT_EQ(player::VolumeCurveB[0], 0);
}

TEST(Tables, VolumeTableScales) {
  struct Case {
    int scale, v, value;
  };
  // At scale 48 volume 1 is 0x9C00 - 0x4E20 = 0x4DE0. At scale 44 volume 64 comes out at 0x9DE0,
  // the same as volume 32 at scale 48.
  const Case cases[] = {{48, 1, 0x4DE0}, {48, 16, 0x8DE0}, {48, 32, 0x9DE0}, {48, 64, 0xADE0},
                        {44, 1, 0x43E0}, {44, 16, 0x7FE0}, {44, 32, 0x8EE0}, {44, 64, 0x9DE0}};
  for (const Case& c : cases) {
    std::array<std::uint16_t, 65> table{};
    player::BuildVolumeTable(table, player::VolumeCurveA, static_cast<std::uint16_t>(c.scale));
    EXPECT_EQ(table[c.v], c.value) << "scale " << c.scale << " volume " << c.v;
    // Volume 0 is left out of the subtraction: taking the floor 0x4E20 from 0 would wrap to
    // 0xB1E0, louder than volume 64.
    EXPECT_EQ(table[0], 0);
  }
  // Scale 48 is k = 64: every entry is the curve less the floor, exactly.
  std::array<std::uint16_t, 65> table{};
  player::BuildVolumeTable(table, player::VolumeCurveB, 48);
  for (int v = 1; v <= 64; ++v) EXPECT_EQ(table[v], (player::VolumeCurveB[v] - 0x4E20) & 0xFFFF);
}

TEST(Tables, PeriodTableRows) {
  const player::PeriodRow row0 = {
      1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906, 856, 808, 762, 720,
      678,  640,  604,  570,  538,  508,  480,  453,  428,  404,  381, 360, 339, 320, 302, 285,
      269,  254,  240,  226,  214,  202,  190,  180,  170,  160,  151, 143, 135, 127, 120, 113,
      107,  101,  95,   90,   85,   80,   75,   71,   67,   63,   60,  56,  0};
  EXPECT_EQ(PeriodTable[0], row0);
  // Rows 0 to 7 are finetunes 0 to +7 and rows 8 to 15 are -8 to -1, so the periods jump up
  // between row 7 and row 8 and fall again from there.
  const int first[16] = {1712, 1700, 1688, 1676, 1664, 1652, 1640, 1628,
                         1814, 1800, 1788, 1774, 1762, 1750, 1736, 1724};
  const int last[16] = {56, 56, 56, 55, 55, 54, 54, 54, 60, 59, 59, 59, 58, 58, 57, 57};
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(PeriodTable[r][0], first[r]) << "row " << r;
    EXPECT_EQ(PeriodTable[r][59], last[r]) << "row " << r;
    EXPECT_EQ(PeriodTable[r][60], 0) << "row " << r;
    // The lowest octave is exactly twice the second, while the highest is half the fourth with the
    // fraction dropped: 113 gives 56. Entry 60 closes the row with 0.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(PeriodTable[r][i], 2 * PeriodTable[r][12 + i]);
    for (int i = 48; i < 60; ++i) EXPECT_EQ(PeriodTable[r][i], PeriodTable[r][i - 12] / 2);
  }
  EXPECT_EQ(PeriodTable[8][12], 907);
  EXPECT_EQ(PeriodTable[7][47], 108);
}

// An entry is twice the number of the first note in row 0 whose period is not above the one looked
// up. Below 56 no note qualifies, so the closing entry 60 gives 120; from 1712 up it is note 0.
TEST(Tables, NoteOfPeriod) {
  for (int p = 0; p < 56; ++p) EXPECT_EQ(NoteOfPeriod[p], 120) << p;
  for (int p = 1712; p <= 1814; ++p) EXPECT_EQ(NoteOfPeriod[p], 0) << p;
  EXPECT_EQ(NoteOfPeriod[56], 118);
  EXPECT_EQ(NoteOfPeriod[428], 48);
  EXPECT_EQ(NoteOfPeriod[430], 48);  // between two notes: the higher one
  EXPECT_EQ(NoteOfPeriod[427], 50);
}

// E5x looks the note up from the finetuned period with the finetune-0 table, so some finetunes
// move the note by a semitone. Counted over the 60 notes of each row: how many move up, down.
TEST(Tables, FinetuneShiftsOfTheNoteLookup) {
  auto count = [](int row, int direction) {
    int moved = 0;
    for (int n = 0; n < 60; ++n) {
      // Halving turns the entry into a note number. It can be 60, one past the last note, which
      // counts as a move up from 59: row 3 ends in period 55, below the 56 of row 0.
      const int found = NoteOfPeriod[PeriodTable[row][n]] / 2;
      if ((found - n) == direction) ++moved;
    }
    return moved;
  };
  for (int row : {0, 10, 11, 12, 13, 14, 15}) {
    EXPECT_EQ(count(row, 1) + count(row, -1), 0) << "finetune row " << row << " keeps its notes";
  }
  for (int row = 3; row <= 7; ++row) EXPECT_EQ(count(row, 1), 60) << "row " << row << " all up";
  // Not all notes move here, since rounding leaves some short periods equal to row 0's: both rows
  // still end in 56.
  for (int row : {1, 2}) EXPECT_GT(count(row, 1), 30) << "row " << row << " mostly up";
  // Note 12 shows why: its period in row 8 is 907, just above the 906 of note 11 in row 0, so the
  // lookup gives 11.
  EXPECT_GT(count(8, -1), 30) << "finetune -8 mostly down";
  EXPECT_GT(count(9, -1), 0);
  EXPECT_LT(count(9, -1), 10) << "finetune -7: a few down";
  // The documented case: finetune +3, note 24 (period 419) becomes note 25 (period 404).
  EXPECT_EQ(PeriodTable[3][24], 419);
  EXPECT_EQ(NoteOfPeriod[419] / 2, 25);
  EXPECT_EQ(PeriodTable[0][25], 404);
}

TEST(Tables, TempoRounding) {
  // Whole ticks a second: 125..127 all give 50, 128 gives 51; 0..2 give none.
  EXPECT_EQ(player::TickStepForTempo(125), player::TickStepForTempo(127));
  EXPECT_EQ(player::TickStepForTempo(125), 343597383u);
  EXPECT_NE(player::TickStepForTempo(128), player::TickStepForTempo(127));
  EXPECT_EQ(player::TickStepForTempo(2), 0u);
  // Tempo 150 is 2 * 150 / 5 = 60 ticks a second, spread over 625 interrupts a second as a
  // fraction of 2^32. The shift needs 64 bits, as 60 * 2^32 does not fit in 32.
  EXPECT_EQ(player::TickStepForTempo(150), static_cast<std::uint32_t>((60ull << 32) / 625));
}

TEST(Tables, FadeAndPanTables) {
  EXPECT_EQ(player::FadeTable[64], 128);
  EXPECT_EQ(player::FadeTable[0], 0);
  EXPECT_EQ(player::FadeTable[1], 0);
  // Multiplying by 15 and shifting by 7 maps a pan of 0 to 128 onto 0 to 15.
  EXPECT_EQ((player::DefaultPan[0] * 15) >> 7, 5);
  EXPECT_EQ((player::DefaultPan[1] * 15) >> 7, 9);
  const std::vector<std::pair<int, int>> latch = {{2, 1},  {3, 3},  {5, 2}, {7, 4},
                                                  {11, 5}, {12, 6}, {15, 7}};
  int routed = 0;
  for (auto [line, code] : latch) EXPECT_EQ(player::IrqLatchTable[line], code);
  // Counting the entries that are not 0 also covers the lines missing from the list: seven are
  // checked by value above, so a count of 7 means the other nine hold 0.
  for (int line = 0; line < 16; ++line) routed += player::IrqLatchTable[line] != 0;
  EXPECT_EQ(routed, 7);
}

}  // namespace

// The replay's tables, every entry: each one worked out here from its own rule in plain arithmetic,
// or compared with the values the rule lists, so that no single entry can change unnoticed. Then
// the finetune behaviour those rows imply.
#include "player/tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using player::NoteOfPeriod;
using player::PeriodTable;

// Row 0 in full, the finetune-0 periods of all five octaves and the silent entry.
constexpr int kRow0[61] = {
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906, 856, 808, 762, 720,
    678,  640,  604,  570,  538,  508,  480,  453,  428,  404,  381, 360, 339, 320, 302, 285,
    269,  254,  240,  226,  214,  202,  190,  180,  170,  160,  151, 143, 135, 127, 120, 113,
    107,  101,  95,   90,   85,   80,   75,   71,   67,   63,   60,  56,  0};

// The 31-sample module format's periods, octaves 1 to 3, by finetune 0..7 then -8..-1.
constexpr int kFormatPeriods[16][36] = {
    {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
     302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113},
    {850, 802, 757, 715, 674, 637, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337, 318,
     300, 284, 268, 253, 239, 225, 213, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113},
    {844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335, 316,
     298, 282, 266, 251, 237, 224, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112},
    {838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332, 314,
     296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111},
    {832, 785, 741, 699, 660, 623, 588, 555, 524, 495, 467, 441, 416, 392, 370, 350, 330, 312,
     294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110},
    {826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328, 309,
     292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109},
    {820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325, 307,
     290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109},
    {814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323, 305,
     288, 272, 256, 242, 228, 216, 204, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108},
    {907, 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 340,
     320, 302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120},
    {900, 850, 802, 757, 715, 675, 636, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337,
     318, 300, 284, 268, 253, 238, 225, 212, 200, 189, 179, 169, 159, 150, 142, 134, 126, 119},
    {894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335,
     316, 298, 282, 266, 251, 237, 223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118},
    {887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332,
     314, 296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118},
    {881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467, 441, 416, 392, 370, 350, 330,
     312, 294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 123, 117},
    {875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328,
     309, 292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116},
    {868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325,
     307, 290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115},
    {862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323,
     305, 288, 272, 256, 242, 228, 216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114},
};

TEST(Tables, PeriodTableIsTheFormatsOctavesWithOneDoubledBelowAndOneHalvedAbove) {
  for (int r = 0; r < 16; ++r) {
    for (int i = 0; i <= 60; ++i) {
      int expected = 0;  // entry 60: the silent period
      if (i < 12) expected = 2 * kFormatPeriods[r][i];
      if (i >= 12 && i < 48) expected = kFormatPeriods[r][i - 12];
      if (i >= 48 && i < 60) expected = kFormatPeriods[r][i - 24] / 2;
      EXPECT_EQ(PeriodTable[r][i], expected) << "row " << r << " entry " << i;
    }
  }
  for (int i = 0; i <= 60; ++i) EXPECT_EQ(PeriodTable[0][i], kRow0[i]) << "row 0 entry " << i;
  // Each row's first and last non-zero entry, and the limits they give the replay.
  const int first[16] = {1712, 1700, 1688, 1676, 1664, 1652, 1640, 1628,
                         1814, 1800, 1788, 1774, 1762, 1750, 1736, 1724};
  const int last[16] = {56, 56, 56, 55, 55, 54, 54, 54, 60, 59, 59, 59, 58, 58, 57, 57};
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(PeriodTable[r][0], first[r]) << "row " << r;
    EXPECT_EQ(PeriodTable[r][59], last[r]) << "row " << r;
  }
  EXPECT_EQ(PeriodTable[8][12], 907);
  EXPECT_EQ(PeriodTable[7][47], 108);
}

TEST(Tables, NoteOfPeriodIsTheFirstFinetuneZeroNoteNotAboveThePeriod) {
  // Note i owns the periods from its own up to just below the note under it; the lowest note
  // owns everything from 1712 up, the silent entry everything below 56.
  for (int i = 0; i <= 60; ++i) {
    const int from = kRow0[i];
    const int below = i == 0 ? player::kPeriodCount : kRow0[i - 1];
    for (int p = from; p < below; ++p) EXPECT_EQ(NoteOfPeriod[p], 2 * i) << "period " << p;
  }
  EXPECT_EQ(NoteOfPeriod[430], 48);  // between two notes: the higher one
  EXPECT_EQ(NoteOfPeriod[427], 50);
}

TEST(Tables, FreqTableIsTheNearestWholeNumberToTheCardsRateOverFortyThree) {
  player::FrequencyTable table{};
  player::FillFreqTable(table);
  for (int p = 0; p < 54; ++p) EXPECT_EQ(table[p], 0) << "period " << p;
  for (int p = 54; p < player::kPeriodCount; ++p) {
    const long long q = 3579364LL / p;
    // q / 43 is never half-way, so adding half of 43 before dividing rounds it.
    EXPECT_EQ(table[p], (2 * q + 43) / 86) << "period " << p;
  }
  // 3579364 div 54 needs 17 bits: a 16-bit quotient would give nonsense for the top period.
  const std::vector<std::pair<int, int>> rows = {{54, 1541}, {108, 771}, {113, 737}, {214, 389},
                                                 {428, 194}, {856, 97},  {907, 92},  {1814, 46}};
  for (auto [period, value] : rows) EXPECT_EQ(table[period], value) << "period " << period;
}

TEST(Tables, VolumeCurveAIsTheCardsFloatOfAnAmplitudeInProportionToTheVolume) {
  EXPECT_EQ(player::VolumeCurveA[0], 0);
  for (unsigned v = 1; v <= 64; ++v) {
    const unsigned x = 7u * 32768u * v;
    // The exponent puts the leading one of x at bit 8 of the mantissa's 256 + m.
    const unsigned e = std::bit_width(x) - 9;
    ASSERT_EQ(x % (1u << e), 0u) << "volume " << v << " has a whole mantissa";
    const unsigned m = (x >> e) - 256;
    EXPECT_EQ(player::VolumeCurveA[v], 4096 * e + 16 * m) << "volume " << v;
    // The card's reading of the entry gives the amplitude back.
    EXPECT_EQ((256 + (player::VolumeCurveA[v] >> 4 & 0xFF)) << (player::VolumeCurveA[v] >> 12), x);
  }
  const std::vector<std::pair<int, int>> rows = {
      {1, 0x9C00},  {2, 0xAC00},  {3, 0xB500},  {4, 0xBC00},  {5, 0xC180},  {8, 0xCC00},
      {16, 0xDC00}, {24, 0xE500}, {32, 0xEC00}, {48, 0xF500}, {63, 0xFB90}, {64, 0xFC00}};
  for (auto [v, value] : rows) EXPECT_EQ(player::VolumeCurveA[v], value) << "volume " << v;
}

TEST(Tables, VolumeCurveBIsAParabolaTowardsFullVolume) {
  EXPECT_EQ(player::VolumeCurveB[0], 0);
  for (int v = 1; v <= 64; ++v) {
    const int below_full = 64 - v;
    EXPECT_EQ(player::VolumeCurveB[v], 0xF739 - (51 * below_full * below_full) / 10)
        << "volume " << v;
  }
  const std::vector<std::pair<int, int>> rows = {{1, 0xA828},  {2, 0xAAA5},  {4, 0xAF81},
                                                 {8, 0xB8C0},  {16, 0xC953}, {32, 0xE2D3},
                                                 {48, 0xF220}, {63, 0xF734}, {64, 0xF739}};
  for (auto [v, value] : rows) EXPECT_EQ(player::VolumeCurveB[v], value) << "volume " << v;
}

TEST(Tables, VolumeTableScalesEachByteOfTheCurveAndStoresItLessTheFloor) {
  const std::pair<const char*, const player::VolumeCurve*> curves[] = {
      {"A", &player::VolumeCurveA}, {"B", &player::VolumeCurveB}};
  for (const auto& [name, curve] : curves) {
    for (int scale = 0; scale <= 48; ++scale) {
      std::array<std::uint16_t, 65> table{};
      table.fill(0xFFFF);
      player::BuildVolumeTable(table, *curve, static_cast<std::uint16_t>(scale));
      EXPECT_EQ(table[0], 0) << name << " scale " << scale;
      const int k = scale + 16;  // out of 64
      for (int v = 1; v <= 64; ++v) {
        const int high = (*curve)[v] / 256;
        const int low = (*curve)[v] % 256;
        // What the low byte's division drops comes back four-fold.
        const int entry = (high * k / 64) * 256 + low * k / 64 + (low * k % 64) * 4;
        EXPECT_EQ(table[v], (entry - 0x4E20 + 0x10000) % 0x10000)
            << name << " scale " << scale << " volume " << v;
      }
    }
  }
  struct Row {
    int scale, v, value;
  };
  const Row rows[] = {{48, 1, 0x4DE0}, {48, 16, 0x8DE0}, {48, 32, 0x9DE0}, {48, 64, 0xADE0},
                      {44, 1, 0x43E0}, {44, 16, 0x7FE0}, {44, 32, 0x8EE0}, {44, 64, 0x9DE0}};
  for (const Row& row : rows) {
    std::array<std::uint16_t, 65> table{};
    player::BuildVolumeTable(table, player::VolumeCurveA, static_cast<std::uint16_t>(row.scale));
    EXPECT_EQ(table[row.v], row.value) << "scale " << row.scale << " volume " << row.v;
  }
}

TEST(Tables, WavesByTheirRules) {
  struct Case {
    const char* name;
    const player::Waveform* wave;
    int wave_number;
    int (*entry)(int i);
  };
  const Case cases[] = {
      {"sine", &player::WaveSine, 0,
       [](int i) {
         return static_cast<int>(std::lround(255 * std::sin(std::numbers::pi * i / 32)));
       }},
      {"ramp", &player::WaveRamp, 1, [](int i) { return 255 - 8 * i; }},
      {"square", &player::WaveSquare, 2, [](int) { return 255; }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player::Waveforms[c.wave_number], c.wave) << c.name;
    for (int i = 0; i < 32; ++i) EXPECT_EQ((*c.wave)[i], c.entry(i)) << c.name << " entry " << i;
  }
  EXPECT_EQ(player::Waveforms[3], &player::WaveRandom);
}

TEST(Tables, ListedTablesHoldTheirListedValues) {
  const auto as_ints = [](const auto& table) {
    return std::vector<int>(table.begin(), table.end());
  };
  struct Case {
    const char* name;
    std::vector<int> table, listed;
  };
  const Case cases[] = {
      {"random wave",
       as_ints(player::WaveRandom),
       {0,   8,  220, 51, 69,  171, 81,  41, 95, 108, 20,  121, 18,  215, 15,  75,
        234, 94, 198, 83, 178, 216, 183, 78, 41, 84,  119, 63,  211, 71,  123, 38}},
      {"fade",
       as_ints(player::FadeTable),
       {0,   0,   6,   12,  18,  24,  30,  36,  42,  48,  54,  60,  64,  68,  72,  76,  78,
        80,  82,  84,  86,  88,  90,  92,  94,  96,  98,  100, 101, 102, 103, 104, 105, 106,
        107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 120, 121, 121,
        122, 122, 123, 123, 124, 124, 125, 125, 126, 126, 127, 127, 128, 128, 128}},
      {"default pan", as_ints(player::DefaultPan), {46, 82, 82, 46, 46, 82, 82, 46}},
      // Lines 2, 3, 5, 7, 11, 12 and 15 have codes 1, 3, 2, 4, 5, 6 and 7; no other line is routed.
      {"interrupt latch",
       as_ints(player::IrqLatchTable),
       {0, 0, 1, 3, 0, 2, 0, 4, 0, 0, 0, 5, 6, 0, 0, 7}},
      {"environment ports",
       as_ints(player::EnvPortTable),
       {0x210, 0x220, 0x230, 0x240, 0x250, 0x260}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.table.size(), c.listed.size()) << c.name;
    for (std::size_t i = 0; i < c.table.size(); ++i) {
      EXPECT_EQ(c.table[i], c.listed[i]) << c.name << " entry " << i;
    }
  }
  // The card's pan positions of the two default pans.
  EXPECT_EQ((player::DefaultPan[0] * 15) >> 7, 5);
  EXPECT_EQ((player::DefaultPan[1] * 15) >> 7, 9);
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

}  // namespace

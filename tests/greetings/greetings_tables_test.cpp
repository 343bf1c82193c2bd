// The effects' tables against the worked numbers: the twister's two-stage wave table and its
// cross-sections, the plasma's paths and row shift, the cube's paths and the engine's sines.
#include <gtest/gtest.h>

#include <cmath>

#include "greetings_fixture.h"
#include "parts/greetings/plasma.h"
#include "parts/greetings/twister.h"

namespace {

using greetings::TwisterTables;

TEST(TwisterTables, WaveTableEndsAsTheShiftedCosine) {
  TwisterTables t;
  greetings::BuildTwisterTables(t);
  for (int i : {0, 1, 2, 3, 253, 254, 255}) EXPECT_EQ(t.twister_wave_table[i], 256) << i;
  for (int i = 125; i <= 131; ++i) EXPECT_EQ(t.twister_wave_table[i], 0) << i;
  EXPECT_EQ(t.twister_wave_table[124], 1);
  // The upper half keeps the sine of the build, rounded: the full amplitude at 384.
  EXPECT_EQ(t.twister_wave_table[384], -256);
  EXPECT_EQ(t.twister_wave_table[320], -181);
}

TEST(TwisterTables, FaceOnRowShowsTheTextureInOrder) {
  TwisterTables t;
  greetings::BuildTwisterTables(t);
  // Row 64 is angle 0: edges at -32, 0 and 32, both faces 32 columns wide.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(t.twister_rows[64][k], k) << k;
  // Row 192 is the same angle with the halves exchanged.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(t.twister_rows[192][k], (k + 32) % 64) << k;
}

TEST(TwisterTables, EdgeOnRowShowsOneFaceAndLeavesZeros) {
  TwisterTables t;
  greetings::BuildTwisterTables(t);
  // Row 0 is angle -64: e0 = e1 = -181 div 8 = -22 (toward zero), e2 = 22. The left face has no
  // width; the right one covers columns 10..53.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(t.twister_rows[0][k], 0) << k;
  EXPECT_EQ(t.twister_rows[0][10], 32);
  EXPECT_EQ(t.twister_rows[0][11], 32 + 32 / 44);
  EXPECT_EQ(t.twister_rows[0][53], 32 + 32 * 43 / 44);
  for (int k = 54; k < 64; ++k) EXPECT_EQ(t.twister_rows[0][k], 0) << k;
  // Row 255, the last one built (angle 63, halves exchanged): now the right face has no width
  // and the left one carries the texture's right half over columns 10..53.
  EXPECT_EQ(t.twister_rows[255][9], 0);
  EXPECT_EQ(t.twister_rows[255][10], 32);
  EXPECT_EQ(t.twister_rows[255][53], 63);
  EXPECT_EQ(t.twister_rows[255][54], 0);
}

TEST(TwisterTables, WavePeakOf256DrawsRowZero) {
  TwisterTables t;
  greetings::BuildTwisterTables(t);
  // a = b = 0, y = 128: W[(256 + 128) and 255] = W[128] = 0, so the outer index is 256 and 127
  // = 0, whose value 256 is row 0 after the and 255.
  EXPECT_EQ(greetings::TwisterRowIndex(t, 0, 0, 128), 0);
}

TEST(PlasmaTables, PathsAndRowShiftAtTheirQuarterTurns) {
  greetings::PlasmaTables t;
  greetings::BuildPlasmaTables(t);
  EXPECT_EQ(t.layer_path_x[0], 48);
  EXPECT_EQ(t.layer_path_x[64], 97);
  EXPECT_EQ(t.layer_path_x[183], 0);
  for (int i = 184; i <= 200; ++i) EXPECT_EQ(t.layer_path_x[i], 255) << i;
  EXPECT_EQ(t.layer_path_x[201], 0);
  EXPECT_EQ(t.layer_path_y[0], 117);
  EXPECT_EQ(t.layer_path_y[128], 39);
  EXPECT_EQ(t.plasma_row_shift[64], 511);
  EXPECT_EQ(t.plasma_row_shift[192], -511);
  EXPECT_EQ(t.plasma_row_shift[320], 511);
  EXPECT_EQ(t.plasma_row_shift[448], -511);
  EXPECT_EQ(t.plasma_row_shift[334],
            static_cast<std::int16_t>(512 * std::sin(334 * 3.1415926535883045 / 128)));
}

TEST(VectorsTables, EngineSinesAndTexturePaths) {
  greetings_tests::GreetingsPc pc;
  pc.vectors.BuildTables();
  EXPECT_EQ(pc.vectors.sine_table()[512], 256);
  EXPECT_EQ(pc.vectors.sine_table()[1536], -256);
  EXPECT_EQ(pc.vectors.cosine_table()[1024], -256);
  EXPECT_EQ(pc.vectors.cosine_table()[0], 256);
  // 64 sin + 64 truncated stays below 128 at the quarter turn.
  EXPECT_EQ(pc.vectors.texture_path_column()[64], 127);
  EXPECT_EQ(pc.vectors.texture_path_column()[192], 0);
  EXPECT_EQ(pc.vectors.texture_path_row()[0], 127);
  EXPECT_EQ(pc.vectors.texture_path_row()[128], 0);
  // The starting phases (0, 0) give the first state-5 frame row 127, column 64 and no delta.
  EXPECT_EQ(pc.vectors.texture_offset(), 127 * 256 + 64);
  EXPECT_EQ(pc.vectors.texture_delta(), 0);
}

}  // namespace

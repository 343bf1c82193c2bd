// The column fills into the unchained back page: which columns and rows a face covers (left x to
// right x - 1, top to bottom - 1), the interpolated values with their truncating divisions, the
// plane rotation across byte boundaries, and the bank shading of textured faces.
#include <gtest/gtest.h>

#include <array>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::At;
using engine_tests::Cube;
using engine_tests::EnginePc;
using engine_tests::Picture;
using engine_tests::RowSpan;
using engine_tests::RowsTouched;
using engine_tests::SpanOf;

Picture GouraudQuad(const engine::FaceCorners& corners, const std::array<std::uint8_t, 4>& values) {
  EnginePc pc;
  pc.SetPlanarMode();
  pc.FillPlanes(0xFF);
  pc.cpu.Out8(0x3C4, 0x02);
  pc.engine.FillQuadGouraud(corners, values);
  return pc.Page(0);
}

TEST(FillQuadGouraud, SquareWithFourIntensities) {
  const Picture page = GouraudQuad({{{10, 10}, {14, 10}, {14, 14}, {10, 14}}}, {0, 40, 80, 120});
  EXPECT_EQ(RowsTouched(page, 0xFF), (RowSpan{10, 13}));
  struct Column {
    int x;
    std::array<int, 4> values;
  };
  // Upper walker steps 40 * 256 / 5 = 2048 a column; column 10 steps 120 * 256 / 5 = 6144 a
  // row, column 11 (112 - 8) * 256 / 5 = 5324.
  const Column columns[] = {{10, {0, 24, 48, 72}}, {11, {8, 28, 49, 70}}};
  for (const Column& c : columns) {
    for (int r = 0; r < 4; ++r) EXPECT_EQ(At(page, c.x, 10 + r), c.values[r]) << c.x << ", " << r;
  }
  for (int x = 10; x <= 13; ++x) EXPECT_EQ(At(page, x, 10), (x - 10) * 8);
  EXPECT_EQ(At(page, 14, 10), 0xFF);
}

TEST(FillQuadGouraud, TallColumnDividesByItsHeightPlusOne) {
  const Picture page = GouraudQuad({{{10, 0}, {12, 0}, {12, 100}, {10, 100}}}, {0, 0, 100, 100});
  EXPECT_EQ(RowsTouched(page, 0xFF), (RowSpan{0, 99}));
  EXPECT_EQ(At(page, 10, 99), 97);  // 99 * (25600 / 101 = 253) >> 8
}

TEST(FillQuadGouraud, CoversLeftToRightMinusOneAcrossPlanesAndBytes) {
  // From column 3 (mask 88h) the next column is plane 0 of the next byte (11h).
  const Picture page = GouraudQuad({{{3, 10}, {9, 10}, {9, 14}, {3, 14}}}, {5, 5, 5, 5});
  EXPECT_EQ(RowsTouched(page, 0xFF), (RowSpan{10, 13}));
  for (int y = 10; y <= 13; ++y) EXPECT_EQ(SpanOf(page, y, 5), (RowSpan{3, 8})) << y;
  // All corners in one column: nothing.
  EXPECT_EQ(
      RowsTouched(GouraudQuad({{{20, 10}, {20, 20}, {20, 30}, {20, 40}}}, {5, 5, 5, 5}), 0xFF),
      RowSpan{});
}

TEST(DrawFacesGouraud, CubeFrontFaceOneColumnAndRowShortOfTheFlatFill) {
  EXPECT_EQ(engine::ObjectEngine::GouraudIntensity(0x4600), 48);
  EXPECT_EQ(engine::ObjectEngine::GouraudIntensity(16030), 18);
  EXPECT_EQ(engine::ObjectEngine::GouraudIntensity(24930), 157);
  EnginePc pc;
  pc.SetPlanarMode();
  pc.FillPlanes(0xFF);
  pc.SetPage(1);
  engine::ObjectRecord obj = Cube();
  pc.engine.TransformObject(obj);
  pc.engine.DrawFacesGouraud(obj);
  const Picture page = pc.Page(32000);
  EXPECT_EQ(RowsTouched(page, 0xFF), (RowSpan{48, 131}));
  for (int y = 48; y <= 131; ++y) ASSERT_EQ(SpanOf(page, y, 48), (RowSpan{145, 234})) << y;
  EXPECT_EQ(obj.dirty_rects[1], (engine::DirtyRect{145, 48, 235, 132}));
}

TEST(DrawFacesTextured, TexelsAcrossTheFrontFaceAndItsShadedBank) {
  EXPECT_EQ(engine::ObjectEngine::FaceBrightness({0x4600, 0x4600, 0x4600, 0x4600}), 64);
  EXPECT_EQ(engine::ObjectEngine::FaceBrightness(
                {0x4600 + 2260, 0x4600 + 2260, 0x4600 + 2260, 0x4600 + 2260}),
            11);
  // The texture holds its column (u) in one run and its row (v) in the other.
  for (const bool by_row : {false, true}) {
    EnginePc pc;
    pc.SetPlanarMode();
    pc.FillPlanes(0xFF);
    for (int i = 0; i < 192; ++i) pc.bank[i] = {static_cast<std::uint8_t>(i & 63), 10, 63, 0};
    std::uint8_t* texture = pc.Block(engine_tests::kTextureSegment, 128 * 256);
    for (int v = 0; v < 128; ++v) {
      for (int u = 0; u < 128; ++u)
        texture[v * 256 + u] = static_cast<std::uint8_t>(by_row ? v : u);
    }
    engine::ObjectRecord obj = Cube();
    obj.face_bytes = {64, 64, 0, 0, 128, 128};
    pc.engine.TransformObject(obj);
    pc.engine.DrawFacesTextured(obj, engine_tests::kTextureSegment);
    const Picture page = pc.Page(0);
    EXPECT_EQ(RowsTouched(page, 0xFF), (RowSpan{48, 131}));
    if (by_row) {
      // v advances 32512 / 84 = 387 a row.
      EXPECT_EQ(At(page, 150, 48), 64);
      EXPECT_EQ(At(page, 150, 49), 64 + 1);
      EXPECT_EQ(At(page, 150, 131), 64 + 125);
    } else {
      // u advances 32512 / 91 = 357 a column.
      EXPECT_EQ(At(page, 145, 60), 64);
      EXPECT_EQ(At(page, 146, 60), 64 + 1);
      EXPECT_EQ(At(page, 234, 60), 64 + 124);
    }
    // Brightness 64 leaves the bank's colours as they are, stored inverted; only bank 64..127.
    EXPECT_EQ(pc.palette[64].red, 0 ^ 63);
    EXPECT_EQ(pc.palette[127].red, 63 ^ 63);
    EXPECT_EQ(pc.palette[100].green, 10 ^ 63);
    EXPECT_EQ(pc.palette[63].red, 0);
    EXPECT_EQ(pc.palette[128].red, 0);
    EXPECT_EQ(pc.palette[64].spare, 0);
  }
}

TEST(ShadeFaceBank, DimsByBrightnessOverSixtyFour) {
  EnginePc pc;
  pc.bank[130] = {63, 40, 1, 9};
  pc.engine.ShadeFaceBank(128, 32);
  EXPECT_EQ(pc.palette[130].red, 31 ^ 63);
  EXPECT_EQ(pc.palette[130].green, 20 ^ 63);
  EXPECT_EQ(pc.palette[130].blue, 0 ^ 63);
  EXPECT_EQ(pc.palette[130].spare, 0);
}

}  // namespace

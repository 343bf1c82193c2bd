// Rotation matrix entries where the shifts and negations decide the result, the projection of
// known corners, and the bounds the renderers rely on over the cube's whole turn.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::Cube;
using engine_tests::EnginePc;

struct MatrixCase {
  std::int16_t a1, a2, a3;
  engine::RotationMatrix m;
};

TEST(RotationMatrix, EntriesForKnownAngles) {
  const MatrixCase cases[] = {
      {0, 0, 0, {256, 0, 0, 0, 256, 0, 0, 0, 256}},
      // A quarter turn about the viewing axis: the rounded table holds 256 at entry 512.
      {0, 0, 512, {0, -256, 0, 256, 0, 0, 0, 0, 256}},
      // The shift goes towards minus infinity: m5 = -11935 >> 8 = -47, t2 = -195 (so m6 = 70).
      {100, 300, 500, {5, -155, 204, 246, -53, -47, 70, 197, 147}},
  };
  for (const MatrixCase& c : cases) {
    EnginePc pc;
    engine::ObjectRecord obj = Cube(c.a1, c.a2, c.a3);
    pc.engine.TransformObject(obj);
    EXPECT_EQ(pc.engine.rotation_matrix(), c.m) << c.a1 << ", " << c.a2 << ", " << c.a3;
  }
}

TEST(RotationMatrix, NegationAfterTheShiftDiffersFromNegationBeforeTheProduct) {
  EnginePc pc;
  engine::ObjectRecord obj = Cube(1, 511, 1);  // C2 = 1, S1 = S3 = 1
  pc.engine.TransformObject(obj);
  EXPECT_EQ(pc.engine.rotation_matrix()[1], 0);   // -((1 * 1) >> 8)
  EXPECT_EQ(pc.engine.rotation_matrix()[5], -1);  // (-1 * 1) >> 8
}

struct ProjectionCase {
  std::int16_t a1, a2, a3;
  int vertex;
  engine::ProjectedVertex expected;
};

TEST(TransformObject, ProjectsKnownCorners) {
  const ProjectionCase cases[] = {
      // X = -2560 at depth 4600h: 320 * X / Z = -45.7 truncates towards zero to 145, not 144.
      {0, 0, 0, 0, {145, 48, 0x4600}},
      {0, 0, 0, 2, {235, 132, 0x4600}},
      {0, 0, 0, 6, {225, 123, 90 * 256}},
      // X = 1710, Y = -950.
      {100, 300, 500, 0, {223, 107, 16500}},
  };
  for (const ProjectionCase& c : cases) {
    EnginePc pc;
    engine::ObjectRecord obj = Cube(c.a1, c.a2, c.a3);
    pc.engine.TransformObject(obj);
    const engine::ProjectedVertex& p = obj.projected[c.vertex];
    EXPECT_EQ(p.sx, c.expected.sx) << c.vertex;
    EXPECT_EQ(p.sy, c.expected.sy) << c.vertex;
    EXPECT_EQ(p.depth, c.expected.depth) << c.vertex;
  }
}

TEST(TransformObject, CubeStaysInsideTheBoundsTheRenderersRelyOnOverItsWholeTurn) {
  EnginePc pc;
  engine::ObjectRecord obj = Cube();
  int min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
  std::int32_t min_depth = 1 << 30, max_depth = 0;
  int fewest_front = 7, most_front = -1;
  for (int tick = 0; tick < 2048; ++tick) {
    pc.engine.TransformObject(obj);
    for (int k = 0; k < 8; ++k) {
      min_x = std::min<int>(min_x, obj.projected[k].sx);
      max_x = std::max<int>(max_x, obj.projected[k].sx);
      min_y = std::min<int>(min_y, obj.projected[k].sy);
      max_y = std::max<int>(max_y, obj.projected[k].sy);
      min_depth = std::min(min_depth, obj.projected[k].depth);
      max_depth = std::max(max_depth, obj.projected[k].depth);
    }
    int front = 0;
    for (int f = 0; f < 6; ++f) {
      engine::FaceCorners corners;
      for (int k = 0; k < 4; ++k) {
        const auto& p = obj.projected[obj.face_vertices[f][k]];
        corners[k] = {p.sx, p.sy};
      }
      front += engine::ObjectEngine::BackFaceValue(corners) > 0;
    }
    fewest_front = std::min(fewest_front, front);
    most_front = std::max(most_front, front);
    for (int a = 0; a < 3; ++a) {
      obj.angles[a] = static_cast<std::int16_t>((obj.angles[a] + obj.speeds[a]) & 2047);
    }
  }
  EXPECT_GE(min_x, 119);
  EXPECT_LE(max_x, 261);
  EXPECT_GE(min_y, 23);
  EXPECT_LE(max_y, 156);
  EXPECT_GE(min_depth, 16030);
  EXPECT_LE(max_depth, 24930);
  EXPECT_GE(fewest_front, 1);
  EXPECT_LE(most_front, 3);
}

}  // namespace

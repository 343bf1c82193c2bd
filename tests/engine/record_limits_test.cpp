// Records beyond what the engine can use: angles outside a turn, a vertex at depth 0, counts and
// vertex numbers past the record. Each is logged as an out-of-range fault and handled as said in
// object_engine.h, by every renderer alike.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::Cube;
using engine_tests::EnginePc;
using engine_tests::kRenderers;
using engine_tests::kWorkBuffer;
using engine_tests::Picture;

TEST(RecordLimits, AnglesOutsideATurnAreTakenModuloATurn) {
  EnginePc reference;
  engine::ObjectRecord obj = Cube(100, 300, 500);
  reference.engine.TransformObject(obj);
  EnginePc pc;
  pc.out_of_range_expected = true;
  engine::ObjectRecord wrapped = Cube(100 + 2048, 300 - 2048, 500 + 3 * 2048);
  pc.engine.TransformObject(wrapped);
  EXPECT_EQ(pc.engine.rotation_matrix(), reference.engine.rotation_matrix());
  EXPECT_EQ(pc.OutOfRangeFaults(), 3u);
}

TEST(RecordLimits, VertexAtDepthZeroIsPutOnTheCentre) {
  EnginePc pc;
  pc.out_of_range_expected = true;
  engine::ObjectRecord obj = Cube();
  obj.vertices[1] = {30, -40, -80};  // z = -80 against the position's 80
  pc.engine.TransformObject(obj);
  EXPECT_EQ(obj.projected[1].sx, 190);
  EXPECT_EQ(obj.projected[1].sy, 90);
  EXPECT_EQ(obj.projected[1].depth, 0);
  EXPECT_EQ(obj.projected[0].sx, 145);  // the others as always
  EXPECT_EQ(pc.OutOfRangeFaults(), 1u);
}

TEST(RecordLimits, VertexCountBeyondTheRecordIsCut) {
  EnginePc pc;
  pc.out_of_range_expected = true;
  engine::ObjectRecord obj = Cube(100, 300, 500);
  engine::ObjectRecord cut = obj;
  cut.vertex_count = 255;
  pc.engine.TransformObject(obj);
  pc.engine.TransformObject(cut);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(cut.projected[k].sx, obj.projected[k].sx) << k;
  EXPECT_EQ(pc.OutOfRangeFaults(), 1u);
}

// What a renderer leaves: the back page, or the work buffer.
Picture Render(const engine_tests::Renderer& r, engine::ObjectRecord obj, std::size_t* faults) {
  EnginePc pc;
  pc.out_of_range_expected = true;
  engine_tests::FillTextures(pc);
  pc.SetPlanarMode();
  pc.FillPlanes(0xFF);
  std::memset(pc.Block(kWorkBuffer), 0, 64000);
  pc.engine.TransformObject(obj);
  r.draw(pc.engine, obj);
  if (faults != nullptr) *faults = pc.OutOfRangeFaults();
  if (r.on_page) return pc.Page(0);
  const std::uint8_t* buffer = pc.Block(kWorkBuffer);
  return Picture(buffer, buffer + 64000);
}

TEST(RecordLimits, FaceCountBeyondTheRecordIsCutAndAFaceNamingAVertexBeyondItIsLeftOut) {
  for (const engine_tests::Renderer& r : kRenderers) {
    SCOPED_TRACE(r.name);
    // Turned so that the faces left out are front faces too.
    engine::ObjectRecord five = Cube(300, 700, 100);
    five.face_count = 5;
    engine::ObjectRecord broken = Cube(300, 700, 100);
    broken.face_count = 200;
    broken.face_vertices[5][2] = 200;
    std::size_t faults = 0;
    const Picture expected = Render(r, five, nullptr);
    EXPECT_EQ(Render(r, broken, &faults), expected);
    EXPECT_EQ(faults, 2u);
    // Every edge of an outline belongs to two faces, so only the fills show the face missing.
    if (std::strstr(r.name, "wireframe") == nullptr) {
      EXPECT_NE(Render(r, Cube(300, 700, 100), nullptr), expected)
          << "face 5 shows at these angles";
    }
  }
}

}  // namespace

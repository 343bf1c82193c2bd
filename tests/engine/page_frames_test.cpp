// The page renderers frame after frame as the cube effect drives them, with the cube turned so
// that several faces face the viewer: the dirty rectangle spans every face drawn, so clearing it
// two frames later leaves no trail, and every renderer selects the map mask itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::Cube;
using engine_tests::EnginePc;
using engine_tests::kRenderers;
using engine_tests::Picture;
using engine_tests::Renderer;

constexpr std::int16_t kTurned[3] = {300, 700, 100};

// The page renderers are the first four.
constexpr const Renderer* kPageRenderers[] = {&kRenderers[0], &kRenderers[1], &kRenderers[2],
                                              &kRenderers[3]};

// A face is drawn when its corners run clockwise on the screen.
bool Clockwise(const engine::ObjectRecord& obj, int f) {
  const auto corner = [&](int k) { return obj.projected[obj.face_vertices[f][k]]; };
  const int ax = corner(1).sx - corner(0).sx, ay = corner(1).sy - corner(0).sy;
  const int bx = corner(3).sx - corner(0).sx, by = corner(3).sy - corner(0).sy;
  return ax * by - ay * bx > 0;
}

// The textures in place and both pages of the unchained screen filled with background.
void PrepareBackground(EnginePc& pc) {
  engine_tests::FillTextures(pc);
  pc.SetPlanarMode();
  pc.FillPlanes(0xFF);
}

// A fresh page of background with one frame drawn on it.
Picture FreshFrame(const Renderer& r, const engine::ObjectRecord& record, std::uint8_t page) {
  EnginePc pc;
  PrepareBackground(pc);
  pc.SetPage(page);
  engine::ObjectRecord obj = record;
  pc.engine.TransformObject(obj);
  r.draw(pc.engine, obj);
  return pc.Page(pc.back_page_offset);
}

TEST(PageRenderers, DirtyRectangleSpansEveryFaceDrawn) {
  for (const Renderer* r : kPageRenderers) {
    SCOPED_TRACE(r->name);
    EnginePc pc;
    PrepareBackground(pc);
    engine::ObjectRecord obj = Cube(kTurned[0], kTurned[1], kTurned[2]);
    pc.engine.TransformObject(obj);
    r->draw(pc.engine, obj);
    engine::DirtyRect expected;
    int drawn = 0;
    for (int f = 0; f < 6; ++f) {
      if (!Clockwise(obj, f)) continue;
      ++drawn;
      for (int k = 0; k < 4; ++k) {
        const engine::ProjectedVertex& v = obj.projected[obj.face_vertices[f][k]];
        expected.min_x = std::min(expected.min_x, v.sx);
        expected.max_x = std::max(expected.max_x, v.sx);
        expected.min_y = std::min(expected.min_y, v.sy);
        expected.max_y = std::max(expected.max_y, v.sy);
      }
    }
    ASSERT_EQ(drawn, 3);
    EXPECT_EQ(obj.dirty_rects[0], expected);
    EXPECT_TRUE(obj.dirty_rects[1].Empty());
  }
}

TEST(PageRenderers, ClearingTheRectangleBeforeEachFrameEqualsDrawingOnAFreshPage) {
  for (const Renderer* r : kPageRenderers) {
    SCOPED_TRACE(r->name);
    EnginePc pc;
    PrepareBackground(pc);
    engine::ObjectRecord obj = Cube(kTurned[0], kTurned[1], kTurned[2]);
    // Frames alternate between the pages; each clears what its page showed two frames before.
    for (int frame = 0; frame < 6; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      const auto page = static_cast<std::uint8_t>(frame & 1);
      pc.SetPage(page);
      pc.engine.ClearDirtyRect(obj);
      pc.engine.TransformObject(obj);
      r->draw(pc.engine, obj);
      EXPECT_EQ(pc.Page(pc.back_page_offset), FreshFrame(*r, obj, page));
      for (int a = 0; a < 3; ++a) {
        obj.angles[a] = static_cast<std::int16_t>((obj.angles[a] + 40 * obj.speeds[a]) & 2047);
      }
    }
  }
}

TEST(PageRenderers, EachSelectsTheMapMaskBeforeWritingMasks) {
  for (const Renderer* r : kPageRenderers) {
    SCOPED_TRACE(r->name);
    EnginePc pc;
    PrepareBackground(pc);
    pc.cpu.Out8(0x3C4, 0x03);  // the sequencer index left on another register
    engine::ObjectRecord obj = Cube(kTurned[0], kTurned[1], kTurned[2]);
    pc.engine.TransformObject(obj);
    r->draw(pc.engine, obj);
    EXPECT_EQ(pc.Page(0), FreshFrame(*r, Cube(kTurned[0], kTurned[1], kTurned[2]), 0));
  }
}

}  // namespace

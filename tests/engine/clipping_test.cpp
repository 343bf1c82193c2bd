// Faces and lines reaching outside the screen: every fill draws exactly the part of the face that
// lies on the screen, with the values the whole face would give it, writes nothing beyond its
// page or work buffer, and logs an out-of-range fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::At;
using engine_tests::EnginePc;
using engine_tests::kFieldSegment;
using engine_tests::kTextureSegment;
using engine_tests::kWorkBuffer;
using engine_tests::Picture;

enum class Fill { kFlat, kGouraud, kTextured, kAdditiveGouraud, kAdditiveTextured, kLines };

struct FillName {
  Fill fill;
  const char* name;
};
constexpr FillName kFills[] = {
    {Fill::kFlat, "flat"},
    {Fill::kGouraud, "Gouraud columns"},
    {Fill::kTextured, "textured columns"},
    {Fill::kAdditiveGouraud, "additive Gouraud rows"},
    {Fill::kAdditiveTextured, "additive textured rows"},
    {Fill::kLines, "outline"},
};

bool OnPage(Fill fill) {
  return fill == Fill::kFlat || fill == Fill::kGouraud || fill == Fill::kTextured;
}

constexpr std::uint8_t kPageBackground = 0xFF;
constexpr std::uint8_t kBeyondBuffer = 0x5A;  // the bytes of the buffer's segment past 64000
constexpr int kPlaneBytesFilled = 65535;      // what the fixture's FillPlanes reaches

struct Drawn {
  Picture screen;
  std::size_t faults = 0;
  // Bytes changed outside the page (all four planes) or beyond the work buffer's 64000 bytes.
  std::size_t written_outside = 0;
};

Drawn Draw(Fill fill, const engine::FaceCorners& corners) {
  EnginePc pc;
  pc.out_of_range_expected = true;
  Drawn drawn;
  engine_tests::FillTextures(pc);
  const std::array<std::uint8_t, 4> intensities{0, 40, 80, 120};
  if (OnPage(fill)) {
    pc.SetPlanarMode();
    pc.FillPlanes(kPageBackground);
    pc.cpu.Out8(0x3C4, 0x02);
    if (fill == Fill::kFlat) pc.engine.FillQuadFlat(corners, 7);
    if (fill == Fill::kGouraud) pc.engine.FillQuadGouraud(corners, intensities);
    if (fill == Fill::kTextured) pc.engine.FillQuadTextured(corners, 64, kTextureSegment);
    drawn.screen = pc.Page(0);
    for (int p = 0; p < 4; ++p) {
      const std::vector<std::uint8_t> plane = pc.Plane(p);
      drawn.written_outside += static_cast<std::size_t>(
          std::count_if(plane.begin() + 16000, plane.begin() + kPlaneBytesFilled,
                        [](std::uint8_t b) { return b != kPageBackground; }));
    }
  } else {
    std::uint8_t* buffer = pc.Block(kWorkBuffer, 0x10000);
    std::memset(buffer, 0, 64000);
    std::memset(buffer + 64000, kBeyondBuffer, 0x10000 - 64000);
    if (fill == Fill::kAdditiveGouraud) {
      pc.engine.FillQuadAdditiveGouraud(corners, intensities, true, kWorkBuffer);
    }
    if (fill == Fill::kAdditiveTextured) {
      pc.engine.FillQuadAdditiveTextured(corners, true, kFieldSegment, kWorkBuffer);
    }
    if (fill == Fill::kLines) {
      for (int k = 0; k < 4; ++k) {
        const engine::Corner& a = corners[k];
        const engine::Corner& b = corners[(k + 1) & 3];
        pc.engine.DrawLine(kWorkBuffer, a.x, a.y, b.x, b.y, 60);
      }
    }
    drawn.screen.assign(buffer, buffer + 64000);
    drawn.written_outside = static_cast<std::size_t>(std::count_if(
        buffer + 64000, buffer + 0x10000, [](std::uint8_t b) { return b != kBeyondBuffer; }));
  }
  drawn.faults = pc.OutOfRangeFaults();
  return drawn;
}

engine::FaceCorners Shifted(const engine::FaceCorners& corners, int dx, int dy) {
  engine::FaceCorners moved = corners;
  for (engine::Corner& c : moved) {
    c.x = static_cast<std::int16_t>(c.x + dx);
    c.y = static_cast<std::int16_t>(c.y + dy);
  }
  return moved;
}

// `cut` is `whole` moved by (dx, dy) and drawn with its edges off the screen: it must show exactly
// the moved picture's on-screen part, write nothing beyond the page or buffer, and log the cut.
void ExpectVisiblePart(const Drawn& whole, const Drawn& cut, int dx, int dy,
                       std::uint8_t background) {
  EXPECT_GE(cut.faults, 1u);
  EXPECT_EQ(cut.written_outside, 0u);
  int mismatches = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int sx = x - dx;
      const int sy = y - dy;
      const bool from_screen = sx >= 0 && sx < 320 && sy >= 0 && sy < 200;
      const std::uint8_t expected = from_screen ? At(whole.screen, sx, sy) : background;
      if (At(cut.screen, x, y) != expected && ++mismatches <= 3) {
        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int{At(cut.screen, x, y)}
                      << " where the whole face has " << int{expected};
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

std::uint8_t Background(Fill fill) { return OnPage(fill) ? kPageBackground : 0; }

// A slanted front face well inside the screen: every walker meets every kind of edge.
constexpr engine::FaceCorners kFace{{{120, 50}, {220, 70}, {200, 150}, {100, 130}}};

TEST(Clipping, FacePartlyOffTheScreenDrawsItsVisiblePartUnchanged) {
  struct Shift {
    int dx, dy;
  };
  // Past each edge and a corner, and so far that nothing is left (x multiples of 4 keep planes).
  const Shift shifts[] = {{-160, 0},    {0, -100},   {160, 0},  {0, 100},
                          {-160, -100}, {-30000, 0}, {0, 30000}};
  for (const FillName& f : kFills) {
    SCOPED_TRACE(f.name);
    const Drawn whole = Draw(f.fill, kFace);
    ASSERT_EQ(whole.faults, 0u);
    for (const Shift& s : shifts) {
      SCOPED_TRACE(testing::Message() << "shifted by " << s.dx << ", " << s.dy);
      ExpectVisiblePart(whole, Draw(f.fill, Shifted(kFace, s.dx, s.dy)), s.dx, s.dy,
                        Background(f.fill));
    }
  }
}

TEST(Clipping, ThinSliverAcrossAnEdgeDrawsItsVisiblePartUnchanged) {
  // Two pixels thick: the walkers' one-row delays make the two sides cross over, so a row can
  // start on the screen and end off it, or the other way round.
  struct Sliver {
    const char* edge;
    engine::FaceCorners corners;
    int dx, dy;  // where it lies wholly on the screen
  };
  const Sliver slivers[] = {
      {"left", {{{-12, 140}, {66, 52}, {68, 50}, {-10, 138}}}, 16, 0},
      {"right", {{{331, 59}, {253, 147}, {251, 149}, {329, 61}}}, -16, 0},
      {"top", {{{60, -12}, {148, 66}, {150, 68}, {62, -10}}}, 0, 16},
      {"bottom", {{{259, 211}, {171, 133}, {169, 131}, {257, 209}}}, 0, -16},
  };
  for (const FillName& f : kFills) {
    SCOPED_TRACE(f.name);
    for (const Sliver& s : slivers) {
      SCOPED_TRACE(s.edge);
      const Drawn whole = Draw(f.fill, Shifted(s.corners, s.dx, s.dy));
      ASSERT_EQ(whole.faults, 0u);
      ExpectVisiblePart(whole, Draw(f.fill, s.corners), -s.dx, -s.dy, Background(f.fill));
    }
  }
}

TEST(Clipping, FaceFarBeyondEveryEdgeStaysInsideThePageOrBuffer) {
  // Its sides span up to 32000: more would wrap the 16-bit differences the walkers take.
  const engine::FaceCorners huge{
      {{-16000, -16000}, {16000, -12000}, {16000, 16000}, {-16000, 16000}}};
  for (const FillName& f : kFills) {
    SCOPED_TRACE(f.name);
    const Drawn drawn = Draw(f.fill, huge);
    EXPECT_GE(drawn.faults, 1u);
    EXPECT_EQ(drawn.written_outside, 0u);
    if (f.fill == Fill::kFlat) {
      EXPECT_EQ(drawn.screen, Picture(64000, 7));
    }
  }
}

}  // namespace

// The flat scanline fill into the unchained back page, read back plane by plane: which rows a
// quadrilateral fills (edges serve dy + 1 rows, so a change of edge delays that side by a row),
// its spans, the back-face test and the dirty rectangle.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::Cube;
using engine_tests::EnginePc;
using engine_tests::RowSpan;
using engine_tests::RowsTouched;
using engine_tests::SpanOf;

// Nonzero, so a painted pixel stands out from planes the tests fill with 0.
constexpr std::uint8_t kColour = 7;

struct QuadCase {
  const char* name;
  engine::FaceCorners corners;
  // First and last row touched, both inclusive; -1 for both means the fill wrote nothing.
  RowSpan rows;
  // Pairs of a row and its first and last column, also inclusive, checked only at rows where an
  // edge starts, ends or changes.
  std::vector<std::pair<int, RowSpan>> spans;
};

// In the diamond the edges from row 10 to row 30 have dy = 20 and serve 21 rows, 10 to 30. The
// lower edges therefore start at row 31, still at 80 and 120, and end at row 51, one below the
// lowest corner. In the third case the left edge serves rows 10 to 60 and ends the fill there,
// while the right side, two rows late, has only reached column 95.
TEST(FillQuadFlat, RowsAndSpansOfKnownQuadrilaterals) {
  const QuadCase cases[] = {
      {"cube front face",
       {{{145, 48}, {235, 48}, {235, 132}, {145, 132}}},
       {48, 132},
       {{48, {145, 235}}, {90, {145, 235}}, {132, {145, 235}}}},
      {"diamond: each walker passes one corner",
       {{{100, 10}, {120, 30}, {100, 50}, {80, 30}}},
       {10, 51},
       {{10, {100, 100}},
        {11, {99, 101}},
        {30, {80, 120}},
        {31, {80, 120}},
        {50, {99, 101}},
        {51, {100, 100}}}},
      {"right side passes two corners",
       {{{100, 10}, {130, 20}, {140, 40}, {90, 60}}},
       {10, 60},
       {{10, {100, 100}}, {60, {90, 95}}}},
      {"horizontal edge on the right passed without a row",
       {{{0, 0}, {10, 5}, {20, 5}, {10, 10}}},
       {0, 10},
       {{5, {5, 10}}, {6, {6, 20}}, {10, {10, 12}}}},
      {"all corners on one row", {{{10, 20}, {30, 20}, {50, 20}, {70, 20}}}, {-1, -1}, {}},
  };
  for (const QuadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EnginePc pc;
    pc.SetPlanarMode();
    pc.FillPlanes(0);
    // Port 0x3C4 is the VGA sequencer's index and 2 its map mask. The test selects it because it
    // calls the fill directly, without a face renderer that would do so.
    pc.cpu.Out8(0x3C4, 0x02);
    pc.engine.FillQuadFlat(c.corners, kColour);
    const engine_tests::Picture page = pc.Page(0);
    EXPECT_EQ(RowsTouched(page, 0), c.rows);
    for (const auto& [y, span] : c.spans) EXPECT_EQ(SpanOf(page, y, kColour), span) << "row " << y;
  }
}

TEST(FillSpanPlanar, SpansWithinOneByteAndAcrossBytesTouchOnlyTheirPixels) {
  // A byte address covers four columns, so 5..6 lies inside one byte, 3..4 straddles two, 0..3
  // fills one exactly, and 2..17 has a partial byte at each end with whole ones between. The
  // reversed 6..5 must draw nothing.
  const std::pair<int, int> spans[] = {{5, 6}, {3, 4}, {0, 3}, {2, 17}, {6, 5}};
  for (const auto& [xl, xr] : spans) {
    EnginePc pc;
    pc.SetPlanarMode();
    pc.FillPlanes(0);
    pc.cpu.Out8(0x3C4, 0x02);
    // The offset 80 is the start of row 1, as 320 pixels take 80 bytes in each plane.
    pc.engine.FillSpanPlanar(static_cast<std::int16_t>(xl), static_cast<std::int16_t>(xr), 80,
                             kColour);
    const engine_tests::Picture page = pc.Page(0);
    const RowSpan expected = xl <= xr ? RowSpan{xl, xr} : RowSpan{};
    EXPECT_EQ(SpanOf(page, 1, kColour), expected) << xl << ".." << xr;
    const RowSpan rows = xl <= xr ? RowSpan{1, 1} : RowSpan{};
    EXPECT_EQ(RowsTouched(page, 0), rows) << xl << ".." << xr;
  }
}

TEST(DrawFacesFlat, CubeFacingTheViewerDrawsOnlyItsFrontFaceOnTheBackPage) {
  EnginePc pc;
  pc.SetPlanarMode();
  pc.FillPlanes(0xFF);
  pc.SetPage(1);
  engine::ObjectRecord obj = Cube();
  pc.engine.TransformObject(obj);
  pc.engine.DrawFacesFlat(obj);
  const engine_tests::Picture back = pc.Page(32000);
  EXPECT_EQ(RowsTouched(back, 0xFF), (RowSpan{48, 132}));
  for (int y = 48; y <= 132; ++y) ASSERT_EQ(SpanOf(back, y, 10), (RowSpan{145, 235})) << y;
  // Page 0 must keep its background, which shows that the fill follows the page selected by
  // SetPage.
  EXPECT_EQ(RowsTouched(pc.Page(0), 0xFF), RowSpan{});
  EXPECT_EQ(obj.dirty_rects[1], (engine::DirtyRect{145, 48, 235, 132}));
  EXPECT_TRUE(obj.dirty_rects[0].Empty());
  EXPECT_EQ(obj.face_corners[2][0].x, 155);  // every face's corners are copied, drawn or not
  EXPECT_EQ(obj.face_corners[2][0].y, 123);
}

TEST(DrawFacesFlat, BackFaceDrawsNothingAndLeavesTheRectangle) {
  EnginePc pc;
  pc.SetPlanarMode();
  pc.FillPlanes(0);
  engine::ObjectRecord obj;
  obj.vertex_count = 4;
  obj.face_count = 1;
  obj.face_vertices[0] = {0, 1, 2, 3};
  obj.face_bytes[0] = kColour;
  // Anticlockwise on the screen.
  const std::int16_t xs[] = {10, 10, 50, 50};
  const std::int16_t ys[] = {10, 40, 40, 10};
  // The projected corners are set by hand, without TransformObject, which would overwrite them.
  for (int k = 0; k < 4; ++k) obj.projected[k] = {xs[k], ys[k], 0x4600};
  // From the first corner the sides to the second and fourth are (0, 30) and (40, 0). Their cross
  // product, 0 * 0 - 30 * 40 = -1200, is not positive, so the face is skipped. Reversing the
  // corners below gives +1200.
  pc.engine.DrawFacesFlat(obj);
  EXPECT_EQ(RowsTouched(pc.Page(0), 0), RowSpan{});
  EXPECT_TRUE(obj.dirty_rects[0].Empty());
  // The same corners the other way round are a front face.
  obj.face_vertices[0] = {3, 2, 1, 0};
  pc.engine.DrawFacesFlat(obj);
  EXPECT_EQ(RowsTouched(pc.Page(0), 0), (RowSpan{10, 40}));
  EXPECT_EQ(obj.dirty_rects[0], (engine::DirtyRect{10, 10, 50, 40}));
}

TEST(DrawFacesDepthShaded, ColourComesFromTheSummedDepths) {
  EXPECT_EQ(engine::ObjectEngine::DepthShadedColour({0x4600, 0x4600, 0x4600, 0x4600}), 1);
  // Two corners 0x40 deeper raise the sum by 0x80, from 0x11800 to 0x11880, which is enough for
  // the next colour.
  EXPECT_EQ(engine::ObjectEngine::DepthShadedColour({0x4600, 0x4600, 0x4640, 0x4640}), 2);
  EnginePc pc;
  pc.SetPlanarMode();
  pc.FillPlanes(0xFF);
  engine::ObjectRecord obj = Cube();
  pc.engine.TransformObject(obj);
  pc.engine.DrawFacesDepthShaded(obj);
  const engine_tests::Picture page = pc.Page(0);
  // The front face lies at depth 0x4600 in all four corners, hence colour 1.
  EXPECT_EQ(SpanOf(page, 90, 1), (RowSpan{145, 235}));
  EXPECT_EQ(RowsTouched(page, 0xFF), (RowSpan{48, 132}));
}

}  // namespace

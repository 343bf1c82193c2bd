// The additive row fills into the work buffer: the rows and columns each face covers (top to
// bottom - 1, left to right - 1, for front and back faces alike), interpolated values, wrapping
// sums, and the window copied to the chained screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::At;
using engine_tests::Cube;
using engine_tests::EnginePc;
using engine_tests::kFieldSegment;
using engine_tests::kWorkBuffer;
using engine_tests::Picture;

// Inclusive pixel bounds. The defaults form an empty box, with left past right and top past
// bottom, so the first pixel merged in sets all four sides: x 10, y 12 gives {10, 12, 10, 12}.
struct Box {
  int left = 1000, top = 1000, right = -1, bottom = -1;
  friend bool operator==(const Box&, const Box&) = default;
};

// Reads 64000 bytes from `buffer`. If they all equal `background`, the empty box comes back, which
// is what a `{}` in the cases stands for. Only the outer bounds are found, so a hole inside them
// goes unnoticed.
Box ChangedBox(const std::uint8_t* buffer, std::uint8_t background) {
  Box box;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (buffer[y * 320 + x] == background) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
  }
  return box;
}

struct AreaCase {
  const char* name;
  engine::FaceCorners corners;
  // Matches the order of the corners on the screen: clockwise in the front cases that have an
  // area, counterclockwise in the back ones.
  bool front;
  Box covered;
};

TEST(FillQuadAdditive, AreaOfFrontAndBackFaces) {
  const AreaCase cases[] = {
      {"front square", {{{10, 10}, {14, 10}, {14, 14}, {10, 14}}}, true, {10, 10, 13, 13}},
      {"cube front face",
       {{{145, 48}, {235, 48}, {235, 132}, {145, 132}}},
       true,
       {145, 48, 234, 131}},
      {"cube back face",
       {{{155, 123}, {225, 123}, {225, 57}, {155, 57}}},
       false,
       {155, 57, 224, 122}},
      // A side face seen from behind: nothing on its top row, where both walkers start at 235.
      {"cube side face",
       {{{225, 57}, {225, 123}, {235, 132}, {235, 48}}},
       false,
       {225, 49, 234, 131}},
      {"all corners on one row", {{{10, 20}, {30, 20}, {50, 20}, {70, 20}}}, true, {}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    EnginePc pc;
    std::uint8_t* buffer = pc.Block(kWorkBuffer);
    std::fill(buffer, buffer + 64000, 0);
    // With 1 at all four corners the interpolated value stays 1, so on a zeroed buffer each byte
    // counts how often its pixel was added to.
    pc.engine.FillQuadAdditiveGouraud(c.corners, {1, 1, 1, 1}, c.front, kWorkBuffer);
    EXPECT_EQ(ChangedBox(buffer, 0), c.covered);
    const Box box = ChangedBox(buffer, 0);
    // A 2 would mean that a pixel was filled twice. For the empty box the loop runs from 1000 to
    // -1, so not at all.
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) ASSERT_LE(buffer[y * 320 + x], 1);
    }
  }
}

TEST(FillQuadAdditiveGouraud, RowStepDividesByTheWidth) {
  EnginePc pc;
  std::uint8_t* buffer = pc.Block(kWorkBuffer);
  std::fill(buffer, buffer + 64000, 0);
  pc.engine.FillQuadAdditiveGouraud({{{10, 10}, {14, 10}, {14, 14}, {10, 14}}}, {0, 40, 80, 120},
                                    true, kWorkBuffer);
  const std::array<int, 4> row10 = {0, 10, 20, 30};
  // The edges divide by the height plus one, the row by its plain width. One row down, the left
  // edge is 120 / 5 = 24 and the right edge 40 + 40 / 5 = 48, so a pixel adds (48 - 24) / 4 = 6.
  const std::array<int, 4> row11 = {24, 30, 36, 42};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(buffer[10 * 320 + 10 + k], row10[k]) << k;
    EXPECT_EQ(buffer[11 * 320 + 10 + k], row11[k]) << k;
  }
}

TEST(FillQuadAdditiveGouraud, SumsWrapAtTwoHundredFiftySix) {
  EnginePc pc;
  std::uint8_t* buffer = pc.Block(kWorkBuffer);
  std::fill(buffer, buffer + 64000, 250);
  pc.engine.FillQuadAdditiveGouraud({{{10, 10}, {14, 10}, {14, 14}, {10, 14}}}, {10, 10, 10, 10},
                                    true, kWorkBuffer);
  // 250 + 10 = 260, less 256 leaves 4; a saturating add would give 255.
  EXPECT_EQ(buffer[12 * 320 + 12], 4);
}

TEST(FillQuadAdditiveTextured, BackFaceShowsItsTextureUpsideDown) {
  // A texel is one byte and cannot hold both coordinates, so one run stores u and the other v. The
  // buffer starts at 0, so the sums are the texels themselves.
  for (const bool by_row : {false, true}) {
    EnginePc pc;
    std::uint8_t* field = pc.Block(kFieldSegment, 0x10000);
    for (int v = 0; v < 256; ++v) {
      for (int u = 0; u < 256; ++u) field[v * 256 + u] = static_cast<std::uint8_t>(by_row ? v : u);
    }
    std::uint8_t* buffer = pc.Block(kWorkBuffer);
    std::fill(buffer, buffer + 64000, 0);
    pc.engine.FillQuadAdditiveTextured({{{155, 123}, {225, 123}, {225, 57}, {155, 57}}}, false,
                                       kFieldSegment, kWorkBuffer);
    if (by_row) {
      // v falls 32512 / 67 = 485 a row from 127 on the top row.
      EXPECT_EQ(buffer[57 * 320 + 190], 127);
      // 65 rows below the top: 127 * 256 - 65 * 485 = 987, and 987 / 256 truncates to 3.
      EXPECT_EQ(buffer[122 * 320 + 190], 3);
    } else {
      // u rises 32512 / 70 = 464 a pixel.
      EXPECT_EQ(buffer[90 * 320 + 155], 0);
      // 69 pixels from the left edge: 69 * 464 = 32016, and 32016 / 256 truncates to 125.
      EXPECT_EQ(buffer[90 * 320 + 224], 125);
    }
  }
}

TEST(DrawFacesAdditive, CubeSumsFrontAndBackAndShowsTheWindow) {
  // The cube sits at depth 80 with corners 10 nearer and farther. Times 256, that makes 0x4600
  // (70) for the front face and 0x5A00 (90) for the back face.
  EXPECT_EQ(engine::ObjectEngine::AdditiveGouraudIntensity(0x4600), 15);
  EXPECT_EQ(engine::ObjectEngine::AdditiveGouraudIntensity(0x5A00), 55);
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured" : "gouraud");
    EnginePc pc;
    pc.SetMode13();
    // A value unlike the buffer's 0 outside the window, so copying too much would show.
    pc.cpu.Fill(0xA000, 0, 0x11, 64000);
    std::uint8_t* field = pc.Block(kFieldSegment, 0x10000);
    std::fill(field, field + 0x10000, 2);
    std::uint8_t* buffer = pc.Block(kWorkBuffer);
    std::fill(buffer, buffer + 64000, 0);
    // Must follow the zero fill and precede the drawing, as the faces add to the 255 it leaves in
    // the window.
    pc.engine.ClearObjectWindow(kWorkBuffer);
    engine::ObjectRecord obj = Cube();
    pc.engine.TransformObject(obj);
    if (textured) {
      pc.engine.DrawFacesAdditiveTextured(obj, kFieldSegment, kWorkBuffer);
    } else {
      pc.engine.DrawFacesAdditiveGouraud(obj, kWorkBuffer);
    }
    // The inner square gets the front and the back face: 255 + 15 + 55, or 255 + 2 + 2.
    EXPECT_EQ(buffer[90 * 320 + 190], textured ? 3 : 69);
    // Those zeros differ from 0xFF too, so this box reaches the screen's edge and cannot measure
    // the cube; the loop further down looks at the window alone.
    EXPECT_EQ(ChangedBox(buffer + 0, 0xFF).left, 0);  // outside the window the buffer is 0
    // The window is on the screen, and nothing else.
    const Picture screen = pc.ChainedScreen();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= 118 && x < 118 + 144 && y >= 25 && y < 25 + 132;
        ASSERT_EQ(At(screen, x, y), inside ? buffer[y * 320 + x] : 0x11) << x << ", " << y;
      }
    }
    // Rows 48..131 and columns 145..234 are changed from the cleared 255.
    Box box;
    for (int y = 25; y < 157; ++y) {
      for (int x = 118; x < 262; ++x) {
        if (buffer[y * 320 + x] == 0xFF) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
      }
    }
    // The same bounds as the front face alone, since the nearer face encloses the others. The
    // parentheses keep the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ(box, (Box{145, 48, 234, 131}));
  }
}

}  // namespace

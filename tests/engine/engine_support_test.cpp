// Clearing the back page's dirty rectangle (whole four-byte stores, one row deeper), the object
// window, the four-texels-at-once plasma texture and the whole-screen copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

using engine_tests::At;
using engine_tests::EnginePc;
using engine_tests::kFieldSegment;
using engine_tests::kTextureSegment;
using engine_tests::kWorkBuffer;
using engine_tests::Picture;

struct ClearCase {
  engine::DirtyRect rect;
  std::uint8_t page_flag;
  int first_x, last_x, first_y, last_y;  // pixels expected at FFh
  bool beyond_screen = false;            // cut to the screen, with a fault logged
};

TEST(ClearDirtyRect, ClearsWholeFourByteRunsOneRowDeeperThenEmpties) {
  const ClearCase cases[] = {
      // 23 bytes touched (36..58) become 24: pixels 144..239 on rows 48..133, from byte 3876.
      {{145, 48, 235, 132}, 0, 144, 239, 48, 133},
      {{145, 48, 235, 132}, 1, 144, 239, 48, 133},
      // One pixel: one byte touched, four cleared (pixels 148..163), on two rows.
      {{150, 60, 150, 60}, 0, 148, 163, 60, 61},
      // Reaching past the top left: cleared from column 0 and row 0 (pixels 0..15, rows 0..4).
      {{-20, -5, 10, 3}, 1, 0, 15, 0, 4, true},
      // Wholly left of the screen: nothing to clear.
      {{-32768, 10, -5, 20}, 0, 1, 0, 1, 0, true},
  };
  for (const ClearCase& c : cases) {
    EnginePc pc;
    pc.out_of_range_expected = c.beyond_screen;
    pc.SetPlanarMode();
    pc.FillPlanes(0);
    pc.SetPage(c.page_flag);
    engine::ObjectRecord obj;
    obj.dirty_rects[c.page_flag] = c.rect;
    pc.engine.ClearDirtyRect(obj);
    const std::uint16_t page = c.page_flag ? 32000 : 0;
    const Picture picture = pc.Page(page);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= c.first_x && x <= c.last_x && y >= c.first_y && y <= c.last_y;
        ASSERT_EQ(At(picture, x, y), inside ? 0xFF : 0) << x << ", " << y;
      }
    }
    EXPECT_EQ(pc.Page(page ? 0 : 32000), Picture(64000, 0));
    EXPECT_TRUE(obj.dirty_rects[c.page_flag].Empty());
    EXPECT_EQ(pc.OutOfRangeFaults(), c.beyond_screen ? 1u : 0u);
    // Emptied: a second call clears nothing.
    pc.FillPlanes(0);
    pc.engine.ClearDirtyRect(obj);
    EXPECT_EQ(pc.Page(page), Picture(64000, 0));
  }
}

TEST(ClearDirtyRect, RunsOnIntoTheNextRowButStopAtThePagesEnd) {
  for (const std::uint8_t flag : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "page " << int{flag});
    EnginePc pc;
    pc.out_of_range_expected = true;
    pc.SetPlanarMode();
    pc.FillPlanes(0);
    pc.SetPage(flag);
    engine::ObjectRecord obj;
    // Bytes 75..79 touched, eight cleared: three run on into the next row, and the row below
    // the rectangle would lie past the page.
    obj.dirty_rects[flag] = {300, 190, 319, 199};
    pc.engine.ClearDirtyRect(obj);
    const std::uint16_t page = flag ? 32000 : 0;
    const Picture picture = pc.Page(page);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = (y >= 190 && x >= 300) || (y >= 191 && x < 12);
        ASSERT_EQ(At(picture, x, y), inside ? 0xFF : 0) << x << ", " << y;
      }
    }
    // Nothing beyond the page: not between the pages, not on the other one.
    for (int p = 0; p < 4; ++p) {
      const std::vector<std::uint8_t> plane = pc.Plane(p);
      for (std::size_t i = 0; i < 0xFFFF; ++i) {
        if (i >= page && i < page + 16000u) continue;
        ASSERT_EQ(plane[i], 0) << "plane " << p << ", byte " << i;
      }
    }
    EXPECT_EQ(pc.OutOfRangeFaults(), 1u);
  }
}

TEST(ClearDirtyRect, LeavesTheOtherPagesRectangle) {
  EnginePc pc;
  pc.SetPlanarMode();
  engine::ObjectRecord obj;
  obj.dirty_rects[1] = {10, 10, 20, 20};
  pc.engine.ClearDirtyRect(obj);
  EXPECT_EQ(obj.dirty_rects[1], (engine::DirtyRect{10, 10, 20, 20}));
}

TEST(ClearObjectWindow, FillsOnlyTheWindow) {
  EnginePc pc;
  std::uint8_t* buffer = pc.Block(kWorkBuffer);
  std::fill(buffer, buffer + 64000, 7);
  pc.engine.ClearObjectWindow(kWorkBuffer);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 118 && x <= 261 && y >= 25 && y <= 156;
      ASSERT_EQ(buffer[y * 320 + x], inside ? 0xFF : 7) << x << ", " << y;
    }
  }
}

struct PlasmaCase {
  std::array<std::uint8_t, 4> a, b, expected;
};

TEST(BuildPlasmaTexture, FourTexelsAddAsOneNumber) {
  const PlasmaCase cases[] = {
      // The carry out of 200 + 100 lifts the second byte's 3 to 4.
      {{200, 3, 0, 0}, {100, 0, 0, 0}, {11, 1, 0, 0}},
      // Even bytes: the same as byte-by-byte sums.
      {{200, 2, 0, 0}, {100, 0, 0, 0}, {11, 0, 0, 0}},
      {{254, 3, 0, 0}, {254, 0, 0, 0}, {63, 1, 0, 0}},
      // The carry out of the highest byte is dropped.
      {{0, 0, 0, 200}, {0, 0, 0, 100}, {0, 0, 0, 11}},
  };
  constexpr std::uint16_t kStart = 0x1010;
  constexpr std::uint16_t kDelta = 0x2020;
  constexpr int kRow = 5, kGroup = 7;
  for (const PlasmaCase& c : cases) {
    EnginePc pc;
    std::uint8_t* field = pc.Block(kFieldSegment, 0x10000);
    std::fill(field, field + 0x10000, 0);
    std::uint8_t* texture = pc.Block(kTextureSegment, 0x8000);
    std::fill(texture, texture + 0x8000, 0xEE);
    const int at = kStart + kRow * 256 + 4 * kGroup;
    std::copy(c.a.begin(), c.a.end(), field + at);
    std::copy(c.b.begin(), c.b.end(), field + at + kDelta);
    pc.engine.BuildPlasmaTexture(kStart, kDelta, kTextureSegment, kFieldSegment);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(texture[kRow * 256 + 4 * kGroup + i], c.expected[i]) << i;
    }
    // Columns 0..127 of rows 0..127 are written; the second half of each row is left alone.
    EXPECT_EQ(texture[0], 0);
    EXPECT_EQ(texture[127 * 256 + 127], 0);
    EXPECT_EQ(texture[128], 0xEE);
    EXPECT_EQ(texture[127 * 256 + 255], 0xEE);
  }
}

TEST(CopyToScreen, WholePictureInAddressOrder) {
  EnginePc pc;
  pc.SetMode13();
  Picture picture(64000);
  for (int i = 0; i < 64000; ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  pc.engine.CopyToScreen(picture.data());
  EXPECT_EQ(pc.ChainedScreen(), picture);
}

}  // namespace

/*
 * Turns what a draw call is told to draw into the bytes a WriteAllowance lets it change. For
 * fills, each face's corners become a rectangle, which is cut to the screen and marked on the page
 * or in the buffer; outlines go edge by edge through the line bound instead. Marks only add up, so
 * one call's bound can be built from several of these functions after a single Reset.
 */
#include "fuzz/write_bounds.h"

#include <algorithm>

#include "engine/object_engine.h"

namespace fuzz {

namespace {

constexpr int kColumns = 320;
constexpr int kRows = 200;
constexpr int kBufferBytes = kColumns * kRows;
constexpr int kPageBytes = 80 * kRows;

// The corners of face f, or false when it names a vertex beyond the record (the engine leaves
// such a face out).
bool FaceCornersOf(const engine::ObjectRecord& obj, int f, engine::FaceCorners& corners) {
  // On a false return the corners may be half filled, so callers must skip the face.
  for (int k = 0; k < engine::kFaceCorners; ++k) {
    const std::uint8_t v = obj.face_vertices[f][k];
    if (v >= engine::kMaxVertices) return false;
    corners[k] = {obj.projected[v].sx, obj.projected[v].sy};
  }
  return true;
}

int FaceCount(const engine::ObjectRecord& obj) {
  // The record's count may exceed its arrays; the cap keeps every face loop inside them.
  return std::min<int>(obj.face_count, engine::kMaxFaces);
}

}  // namespace

PixelBox FillBox(const engine::FaceCorners& corners, FillKind kind) {
  int min_x = corners[0].x, max_x = min_x, min_y = corners[0].y, max_y = min_y;
  for (const engine::Corner& c : corners) {
    min_x = std::min<int>(min_x, c.x);
    max_x = std::max<int>(max_x, c.x);
    min_y = std::min<int>(min_y, c.y);
    max_y = std::max<int>(max_y, c.y);
  }
  // Corners at x -20000 and 20000 lie 40000 apart, too far for a signed 16-bit difference, so the
  // whole screen is allowed.
  if (max_x - min_x > 32767 || max_y - min_y > 32767) return {0, 0, kColumns - 1, kRows - 1};
  switch (kind) {
    case FillKind::kScanlines:
      // Corners spanning (10, 20) to (30, 40) give rows 20 to 41 here, but columns 10 to 29 and
      // rows 20 to 39 for the other two kinds. There a face of no width comes out empty.
      return {min_x, min_y, max_x, max_y + 1};
    case FillKind::kColumns:
    case FillKind::kRows:
      return {min_x, min_y, max_x - 1, max_y - 1};
  }
  return {0, 0, -1, -1};
}

PixelBox CutToScreen(const PixelBox& box) {
  // A box wholly off the screen comes out inverted, not clamped to an edge: columns 400 to 450
  // become 400 to 319, which Empty() reports and the pixel loops skip.
  return {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, kColumns - 1),
          std::min(box.y1, kRows - 1)};
}

void AllowPageBox(WriteAllowance& allowed, std::uint16_t page, const PixelBox& box) {
  const PixelBox cut = CutToScreen(box);
  for (int y = cut.y0; y <= cut.y1; ++y) {
    for (int x = cut.x0; x <= cut.x1; ++x) allowed.AllowPagePixel(page, x, y);
  }
}

void AllowBufferBox(WriteAllowance& allowed, std::uint16_t buffer, const PixelBox& box) {
  const PixelBox cut = CutToScreen(box);
  // Without this test an inverted box's negative width would turn into a huge unsigned count.
  if (cut.Empty()) return;
  for (int y = cut.y0; y <= cut.y1; ++y) {
    allowed.AllowStores(buffer, static_cast<std::uint16_t>(y * kColumns + cut.x0),
                        static_cast<std::size_t>(cut.x1 - cut.x0 + 1));
  }
}

void AllowLine(WriteAllowance& allowed, std::uint16_t buffer, engine::Corner a, engine::Corner b) {
  const int x0 = std::max(std::min<int>(a.x, b.x), 0);
  const int x1 = std::min(std::max<int>(a.x, b.x) + 1, kColumns);  // 320: the next row's first
  const int y0 = std::max(std::min<int>(a.y, b.y), 0);
  const int y1 = std::min(std::max<int>(a.y, b.y), kRows - 1);
  for (int y = y0; y <= y1 && x0 <= x1; ++y) {
    const int first = y * kColumns + x0;
    // Both ends are inclusive. A line reaching column 319 in row 199 starts there at byte 63999,
    // and the cut to 64000 leaves one byte instead of two.
    const int count = std::min(x1 - x0 + 1, kBufferBytes - first);
    if (count > 0) {
      allowed.AllowStores(buffer, static_cast<std::uint16_t>(first),
                          static_cast<std::size_t>(count));
    }
  }
}

void AllowWindow(WriteAllowance& allowed, std::uint16_t segment, std::uint16_t offset, int rows,
                 int columns) {
  // Nothing is cut to the screen here, and row starts wrap at 64 KB, so the caller's numbers alone
  // set the bound.
  for (int r = 0; r < rows; ++r) {
    allowed.AllowStores(segment, static_cast<std::uint16_t>(offset + r * kColumns),
                        static_cast<std::size_t>(columns));
  }
}

void AllowFaceFills(WriteAllowance& allowed, const engine::ObjectRecord& obj, FillKind kind,
                    bool on_page, std::uint16_t target) {
  for (int f = 0; f < FaceCount(obj); ++f) {
    engine::FaceCorners corners;
    if (!FaceCornersOf(obj, f, corners)) continue;
    const PixelBox box = FillBox(corners, kind);
    if (on_page) {
      AllowPageBox(allowed, target, box);
    } else {
      AllowBufferBox(allowed, target, box);
    }
  }
}

void AllowFaceOutlines(WriteAllowance& allowed, const engine::ObjectRecord& obj,
                       std::uint16_t buffer) {
  for (int f = 0; f < FaceCount(obj); ++f) {
    engine::FaceCorners corners;
    if (!FaceCornersOf(obj, f, corners)) continue;
    for (int k = 0; k < engine::kFaceCorners; ++k) {
      AllowLine(allowed, buffer, corners[k], corners[(k + 1) % engine::kFaceCorners]);
    }
  }
}

void AllowBank(WriteAllowance& allowed, std::uint8_t base) {
  allowed.AllowPaletteEntries(base, std::min(64, 192 - base));
}

void AllowFaceBanks(WriteAllowance& allowed, const engine::ObjectRecord& obj) {
  // Faces with a vertex beyond the record count here too, unlike in the fills and outlines.
  for (int f = 0; f < FaceCount(obj); ++f) AllowBank(allowed, obj.face_bytes[f]);
}

void AllowDirtyRectClear(WriteAllowance& allowed, std::uint16_t page, const engine::DirtyRect& r) {
  const PixelBox cut = CutToScreen({r.min_x, r.min_y, r.max_x, r.max_y + 1});
  if (cut.Empty()) return;
  const int first_byte = cut.x0 >> 2;
  // Whole four-byte runs, always more than the bytes touched: up to four more.
  const int bytes = (cut.x1 >> 2) - first_byte + 5;
  for (int y = cut.y0; y <= cut.y1; ++y) {
    const int start = y * 80 + first_byte;
    const int count = std::min(bytes, kPageBytes - start);
    if (count > 0) {
      allowed.AllowStores(engine::kVideoSegment, static_cast<std::uint16_t>(page + start),
                          static_cast<std::size_t>(count));
    }
  }
}

}  // namespace fuzz

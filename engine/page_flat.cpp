// The page renderers' shared steps (corner copy, back-face test, dirty rectangle) and the flat
// scanline fill into unchained video memory. In the unchained mode one byte address holds four
// horizontally adjacent pixels, one per plane, so a row span is written as whole bytes with the
// map mask selecting which of the four pixels each byte store reaches: at most three mask writes
// a span.
#include <algorithm>
#include <cstdint>

#include "engine/object_engine.h"

namespace engine {

namespace {

constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint8_t kMapMask = 0x02;

}  // namespace

std::array<std::int32_t, 4> ObjectEngine::FaceDepths(const ObjectRecord& obj, int f) {
  std::array<std::int32_t, 4> depths{};
  for (int k = 0; k < kFaceCorners; ++k) depths[k] = obj.projected[obj.face_vertices[f][k]].depth;
  return depths;
}

std::int32_t ObjectEngine::BackFaceValue(const FaceCorners& c) {
  // The differences are 16-bit values; the products and their difference 32-bit.
  const auto d = [](std::int16_t a, std::int16_t b) {
    return std::int32_t{static_cast<std::int16_t>(a - b)};
  };
  return d(c[1].x, c[0].x) * d(c[3].y, c[0].y) - d(c[1].y, c[0].y) * d(c[3].x, c[0].x);
}

void ObjectEngine::GrowDirtyRect(ObjectRecord& obj, const FaceCorners& corners) const {
  DirtyRect& r = obj.dirty_rects[in_.page_flag & 1];
  for (const Corner& c : corners) {
    // Both tests for every corner: the first corner into an empty rectangle sets both ends.
    if (c.x < r.min_x) r.min_x = c.x;
    if (c.x > r.max_x) r.max_x = c.x;
    if (c.y < r.min_y) r.min_y = c.y;
    if (c.y > r.max_y) r.max_y = c.y;
  }
}

void ObjectEngine::SelectMapMask() { cpu_.Out8(kSequencerIndex, kMapMask); }

std::uint8_t ObjectEngine::DepthShadedColour(const std::array<std::int32_t, 4>& depths) {
  std::uint32_t sum = 0;
  for (const std::int32_t d : depths) sum += static_cast<std::uint32_t>(d);
  // A face squarely facing the viewer at depth 70 units (4 * 4600h >> 7 = 560) gets colour 1.
  return static_cast<std::uint8_t>((sum >> 7) - 559);
}

void ObjectEngine::DrawFacesFlat(ObjectRecord& obj) {
  SelectMapMask();
  const int faces = FaceCount(obj);
  for (int f = 0; f < faces; ++f) {
    if (!CopyFaceCorners(obj, f)) continue;
    const FaceCorners& corners = obj.face_corners[f];
    if (BackFaceValue(corners) <= 0) continue;
    GrowDirtyRect(obj, corners);
    FillQuadFlat(corners, obj.face_bytes[f]);
  }
}

void ObjectEngine::DrawFacesDepthShaded(ObjectRecord& obj) {
  SelectMapMask();
  const int faces = FaceCount(obj);
  for (int f = 0; f < faces; ++f) {
    if (!CopyFaceCorners(obj, f)) continue;
    const FaceCorners& corners = obj.face_corners[f];
    const std::uint8_t colour = DepthShadedColour(FaceDepths(obj, f));
    if (BackFaceValue(corners) <= 0) continue;
    GrowDirtyRect(obj, corners);
    FillQuadFlat(corners, colour);
  }
}

void ObjectEngine::FillQuadFlat(const FaceCorners& corners, std::uint8_t colour) {
  polygon_.corners = corners;
  polygon_.colour = colour;
  int top = 0;
  int bottom = 0;
  for (int k = 1; k < kFaceCorners; ++k) {
    if (corners[k].y < corners[top].y) top = k;
    if (corners[k].y > corners[bottom].y) bottom = k;
  }
  if (corners[top].y == corners[bottom].y) return;
  polygon_.first = top;
  polygon_.last = bottom;
  // Rows above the screen are walked without drawing; the first row drawn is found in the table.
  int y = corners[top].y;
  auto row_address = static_cast<std::uint16_t>(
      in_.planar_row_offset_table[std::clamp(y, 0, kScreenRows - 1)] + in_.back_page_offset);
  clipped_ = y < 0;
  if (StartEdge(left_walker_, top) && StartEdge(right_walker_, top)) {
    for (;;) {
      if (y >= kScreenRows) {
        clipped_ = true;
        break;
      }
      if (y >= 0) {
        const std::int16_t xl = left_walker_.x;
        const std::int16_t xr = right_walker_.x;
        // Only ends that both lie on the screen may go to the span writer as they are: it takes
        // them as unsigned, so an end off the screen, even of a crossed-over span that draws
        // nothing, would become a run far past the row.
        const auto on_screen = [](std::int16_t x) { return x >= 0 && x < kScreenColumns; };
        if (on_screen(xl) && on_screen(xr)) {
          FillSpanPlanar(xl, xr, row_address, colour);
        } else if (xl <= xr) {
          const Run run = ClipRun(xl, xr + 1, kScreenColumns);
          if (run.first < run.end) {
            FillSpanPlanar(static_cast<std::int16_t>(run.first),
                           static_cast<std::int16_t>(run.end - 1), row_address, colour);
          }
        }
      }
      if (!StepEdge(left_walker_)) break;
      if (!StepEdge(right_walker_)) break;
      if (y >= 0) row_address = static_cast<std::uint16_t>(row_address + 80);
      ++y;
    }
  }
  ReportClipped("a flat fill");
}

bool ObjectEngine::StartEdge(EdgeWalker& walker, int corner) {
  const FaceCorners& p = polygon_.corners;
  int c = corner;
  for (;;) {
    if (c == polygon_.last) return false;
    const int n = (c + walker.direction) & 3;
    const auto dy = static_cast<std::int16_t>(p[n].y - p[c].y);
    if (dy <= 0) {
      // Horizontal and rising edges are passed over without using a row.
      c = n;
      continue;
    }
    const auto dx = static_cast<std::int16_t>(p[n].x - p[c].x);
    walker.rows_left = dy;
    walker.end_corner = static_cast<std::uint8_t>(n);
    walker.x = p[c].x;
    walker.error = static_cast<std::int16_t>(-(dy >> 1));
    walker.adx = static_cast<std::uint16_t>(dx < 0 ? -dx : dx);
    walker.dy = static_cast<std::uint16_t>(dy);
    walker.x_step = dx < 0 ? -1 : 1;
    return true;
  }
}

bool ObjectEngine::StepEdge(EdgeWalker& walker) {
  // An edge of extent dy serves dy + 1 rows: the next edge starts a row below its own start
  // corner, which delays that side of the outline by one row for every change of edge.
  walker.rows_left = static_cast<std::int16_t>(walker.rows_left - 1);
  if (walker.rows_left < 0) return StartEdge(walker, walker.end_corner);
  walker.error = static_cast<std::int16_t>(walker.error + walker.adx);
  while (walker.error > 0) {
    walker.x = static_cast<std::int16_t>(walker.x + walker.x_step);
    walker.error = static_cast<std::int16_t>(walker.error - walker.dy);
  }
  return true;
}

void ObjectEngine::FillSpanPlanar(std::int16_t x_left, std::int16_t x_right,
                                  std::uint16_t row_address, std::uint8_t colour) {
  static constexpr std::uint8_t kLeftMask[4] = {0x0F, 0x0E, 0x0C, 0x08};
  static constexpr std::uint8_t kRightMask[4] = {0x01, 0x03, 0x07, 0x0F};
  const auto xl = static_cast<std::uint16_t>(x_left);
  const auto xr = static_cast<std::uint16_t>(x_right);
  const std::uint16_t bl = xl >> 2;
  const std::uint16_t br = xr >> 2;
  if (br < bl) return;
  const std::uint8_t left_mask = kLeftMask[xl & 3];
  const std::uint8_t right_mask = kRightMask[xr & 3];
  const auto at = [&](std::uint16_t b) { return static_cast<std::uint16_t>(row_address + b); };
  if (br == bl) {
    // Within one byte; a zero mask (left beyond right) writes nothing.
    cpu_.Out8(kSequencerData, left_mask & right_mask);
    cpu_.Write8(kVideoSegment, at(bl), colour);
    return;
  }
  cpu_.Out8(kSequencerData, left_mask);
  cpu_.Write8(kVideoSegment, at(bl), colour);
  if (br - bl > 1) {
    cpu_.Out8(kSequencerData, 0x0F);
    cpu_.Fill(kVideoSegment, at(static_cast<std::uint16_t>(bl + 1)), colour,
              static_cast<std::size_t>(br - bl - 1));
  }
  cpu_.Out8(kSequencerData, right_mask);
  cpu_.Write8(kVideoSegment, at(br), colour);
}

}  // namespace engine

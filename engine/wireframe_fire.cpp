// Burning outlines: every face's edges are drawn into the work buffer over last frame's fire, and
// one filter pass carries the heat a row up, spreads it a column each way and cools it by 2. The
// lines need no division: Bresenham error terms, with the far end left out so that a closed
// outline draws each corner once, as the start of the next edge.
#include <cstdint>
#include <utility>

#include "engine/object_engine.h"

namespace engine {

namespace {

constexpr std::size_t kBufferBytes = 64000;
constexpr int kFireTop = 4;
constexpr int kFireLeft = 118;

// The pixels of one line, handed to `put` in drawing order; an exact diagonal hands its pairs of
// pixels, each one word store, to `put_pair`.
template <typename Put, typename PutPair>
void WalkLine(const Put& put, const PutPair& put_pair, int x0, int y0, int x1, int y1) {
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (x0 == x1) {
    // Vertical, or a single point: both ends drawn.
    for (int y = y0; y <= y1; ++y) put(x0, y);
    return;
  }
  if (y0 == y1) {
    // Horizontal: the right end is left out.
    const int xa = x0 < x1 ? x0 : x1;
    const int xb = x0 < x1 ? x1 : x0;
    for (int x = xa; x < xb; ++x) put(x, y0);
    return;
  }
  const int s = x1 > x0 ? 1 : -1;
  const int adx = x1 > x0 ? x1 - x0 : x0 - x1;
  const int ady = y1 - y0;
  if (adx == ady) {
    // An exact diagonal is stored as pairs of pixels (one word of the colour twice): two pixels
    // wide, both ends drawn, so it joins its neighbours without gaps.
    for (int k = 0; k <= adx; ++k) put_pair(x0 + k * s, y0 + k);
    return;
  }
  int x = x0;
  int y = y0;
  if (ady > adx) {
    int error = -(ady >> 1);
    for (int k = 0; k < ady; ++k) {
      put(x, y);
      ++y;
      error += adx;
      if (error > 0) {
        x += s;
        error -= ady;
      }
    }
    return;
  }
  int error = -(adx >> 1);
  for (int k = 0; k < adx; ++k) {
    put(x, y);
    x += s;
    error += ady;
    if (error > 0) {
      ++y;
      error -= adx;
    }
  }
}

}  // namespace

void ObjectEngine::DrawOutlines(ObjectRecord& obj, std::uint16_t buffer, std::uint8_t colour) {
  // Front or back alike: a cube edge belongs to two faces and is drawn twice, the same way.
  const int faces = FaceCount(obj);
  for (int f = 0; f < faces; ++f) {
    if (!CopyFaceCorners(obj, f)) continue;
    const FaceCorners& corners = obj.face_corners[f];
    for (int k = 0; k < kFaceCorners; ++k) line_buffer_[k] = corners[k];
    line_buffer_[kFaceCorners] = corners[0];
    for (int k = 0; k < kFaceCorners; ++k) {
      DrawLine(buffer, line_buffer_[k].x, line_buffer_[k].y, line_buffer_[k + 1].x,
               line_buffer_[k + 1].y, colour);
    }
  }
}

void ObjectEngine::DrawBurningWireframe(ObjectRecord& obj, std::uint16_t buffer) {
  DrawOutlines(obj, buffer, kBurningLineColour);
  ApplyFireFilter(buffer);
  CopyFireWindow(buffer, kFireWindowOffset);
}

void ObjectEngine::DrawFadingWireframe(ObjectRecord& obj, std::uint16_t buffer,
                                       std::uint16_t colour) {
  DrawOutlines(obj, buffer, static_cast<std::uint8_t>(colour));
  ApplyFireFilter(buffer);
  CopyFireWindow(buffer, kFadingFireScreenOffset);
}

void ObjectEngine::DrawLine(std::uint16_t buffer, std::int16_t x0, std::int16_t y0, std::int16_t x1,
                            std::int16_t y1, std::uint8_t colour) {
  std::uint8_t* pixels = cpu_.Conventional(buffer, 0, kBufferBytes);
  if (pixels == nullptr) return;
  const auto on_screen = [](int x, int y) {
    return x >= 0 && x < kScreenColumns && y >= 0 && y < kScreenRows;
  };
  const auto put = [&](int x, int y) {
    if (!on_screen(x, y)) {
      clipped_ = true;
      return;
    }
    pixels[in_.row_offset_table[y] + x] = colour;
  };
  const auto put_pair = [&](int x, int y) {
    if (!on_screen(x, y)) {
      // A word begun off the screen keeps only a second pixel that is on it.
      clipped_ = true;
      put(x + 1, y);
      return;
    }
    // The word's second byte is the next byte of the buffer wherever it lies: past column 319
    // that is column 0 of the next row. Only past the buffer's last byte is it cut.
    const std::size_t first = in_.row_offset_table[y] + static_cast<std::size_t>(x);
    pixels[first] = colour;
    if (first + 1 < kBufferBytes) {
      pixels[first + 1] = colour;
    } else {
      clipped_ = true;
    }
  };
  WalkLine(put, put_pair, x0, y0, x1, y1);
  ReportClipped("a line");
}

void ObjectEngine::ApplyFireFilter(std::uint16_t buffer) {
  std::uint8_t* p = cpu_.Conventional(buffer, 0, kBufferBytes);
  if (p == nullptr) return;
  // Top down, in place: a pixel reads only the two rows below it, which this pass has not yet
  // reached, so every new value comes from the buffer as it was before the pass.
  for (int y = kFireTop; y < kFireTop + kFireWindowRows; ++y) {
    std::uint8_t* row = p + y * 320;
    const std::uint8_t* below = row + 320;
    const std::uint8_t* below2 = row + 640;
    for (int x = kFireLeft; x < kFireLeft + kFireWindowColumns; ++x) {
      // An 8-bit sum: four neighbours of more than 63 wrap.
      const auto sum =
          static_cast<std::uint8_t>(below[x] + below[x - 1] + below[x + 1] + below2[x]);
      const int v = (sum >> 2) - 2;
      row[x] = static_cast<std::uint8_t>(v < 0 ? 0 : v);
    }
  }
}

void ObjectEngine::CopyFireWindow(std::uint16_t buffer, std::uint16_t screen_offset) {
  const std::uint8_t* source = cpu_.Conventional(buffer, 0, kBufferBytes);
  if (source == nullptr) return;
  for (int r = 0; r < kFireWindowRows; ++r) {
    cpu_.WriteBlock(kVideoSegment, static_cast<std::uint16_t>(screen_offset + r * 320),
                    source + kFireWindowOffset + r * 320, kFireWindowColumns);
  }
}

}  // namespace engine

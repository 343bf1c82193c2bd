// The scroller map: the text strip laid on a plane that recedes toward a vanishing point right of
// the band, near its bottom. Lines through that point are the text's rows (so the lines of text
// run diagonally across the band); vertical screen lines are the strip's columns, because the
// plane's cross lines are parallel to the screen. Depth along a screen row grows as 1 / d with
// the distance d to a vanishing point, so the near text at the left is magnified and the columns
// come ever faster toward the right. For the columns that point lies much further out than the
// rows' one: foreshortened as steeply as the rows, the last pairs would skip twenty columns each
// and the far letters would flicker as noise; this way no pair skips more than three, so a far
// letter is still five pixels wide.
#include <cmath>

#include "art.h"

namespace greetings_art {

namespace {
constexpr int kMapRows = 96, kPairs = 160, kFirstRow = 50;
// Both edges are placed by pixel centres. The text's top edge: two pairs inside at row 50,
// widening by five pairs every four rows, the last pair (pixel 217) inside from row 137 on.
constexpr double kTopY0 = 48.876, kTopSlope = 0.406;
// Its bottom edge: below row 142 at the left, falling a row every 75 pixels, so that rows 143,
// 144 and 145 begin at pairs 16, 53 and 91.
constexpr double kBottomY0 = 143.08, kBottomSlope = 1.0 / 75.0;
constexpr int kLastPair = 108;  // pixels up to 217: the bar starts at 218
constexpr double kFirstColumn = 1.0, kLastColumn = 220.0;
constexpr double kColumnVanishX = 700.0;
constexpr int kTextRows = 10;
}  // namespace

std::vector<uint16_t> BuildScrollerMap() {
  const double far_x = 2.0 * kLastPair + 1.0;
  const auto depth = [](double x) { return x / (kColumnVanishX - x); };  // 0 at the left edge
  const double depth_far = depth(far_x);
  std::vector<uint16_t> map(kMapRows * kPairs, kLeaveAlone);
  for (int m = 0; m < kMapRows; ++m) {
    const double y = kFirstRow + m + 0.5;
    for (int p = 0; p <= kLastPair; ++p) {
      const double x = 2.0 * p + 1.0;  // the pair's centre
      const double top = kTopY0 + kTopSlope * x, bottom = kBottomY0 + kBottomSlope * x;
      if (y < top || y >= bottom) continue;
      const int column = static_cast<int>(
          std::floor(kFirstColumn + (kLastColumn - kFirstColumn) * depth(x) / depth_far + 1e-9));
      int row = static_cast<int>(std::floor(kTextRows * (y - top) / (bottom - top)));
      row = std::min(std::max(row, 0), kTextRows - 1);
      map[static_cast<size_t>(m) * kPairs + p] = static_cast<uint16_t>(row * 4096 + column);
    }
  }
  return map;
}

std::vector<uint8_t> ScrollerMapBytes(const std::vector<uint16_t>& map) {
  std::vector<uint8_t> bytes;
  bytes.reserve(map.size() * 2);
  for (const uint16_t e : map) bytes.insert(bytes.end(), {uint8_t(e & 0xFF), uint8_t(e >> 8)});
  return bytes;
}

}  // namespace greetings_art

#include "lens.h"

#include <algorithm>
#include <cmath>

namespace landscape_art {

namespace {
constexpr double kCentre = 41.5;  // the disc is symmetric about the box's middle
constexpr double kRadius = 32.0;  // 64 entries across, a ten-entry clear margin all round
constexpr double kSource = 40.0;  // the point of the background seen through the middle
// Through the middle the ball magnifies by 3/2: the source moves 2/3 pixel per pixel.
constexpr double kCentreGain = 2.0 / 3.0;
// Toward the rim the glass bends ever harder, like the edge of a sphere seen face on; at the rim
// the source lies 31 pixels out.
constexpr double kRimBend = 31.0 - kCentreGain * kRadius;
constexpr int kSourceMin = 8, kSourceMax = 70;
}  // namespace

std::vector<uint16_t> MakeLensTable() {
  std::vector<uint16_t> table(static_cast<size_t>(kLensBox) * kLensRowEntries, 0);
  for (int row = 0; row < kLensBox; ++row) {
    for (int column = 0; column < kLensBox; ++column) {
      const double dx = column - kCentre, dy = row - kCentre;
      const double r = std::hypot(dx, dy) / kRadius;
      uint16_t entry = kTransparentLensEntry;
      if (r < 1) {
        // Radial displacement of a sphere: linear in the middle, the 1 - sqrt(1 - r^2) term of
        // the spherical surface's slope steepening it at the rim.
        const double out = kCentreGain * r * kRadius + kRimBend * (1 - std::sqrt(1 - r * r));
        const double scale = r > 0 ? out / (r * kRadius) : kCentreGain;
        const int sx =
            std::clamp(static_cast<int>(std::lround(kSource + dx * scale)), kSourceMin, kSourceMax);
        const int sy =
            std::clamp(static_cast<int>(std::lround(kSource + dy * scale)), kSourceMin, kSourceMax);
        entry = static_cast<uint16_t>(sy * 320 + sx);
      }
      table[static_cast<size_t>(row) * kLensRowEntries + column] = entry;
    }
  }
  return table;
}

}  // namespace landscape_art

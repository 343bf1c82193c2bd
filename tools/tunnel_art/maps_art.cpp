// The tunnel seen from inside, looking down its axis: every screen cell is a point on the wall
// at some angle around the axis and some distance z ahead. On screen the wall point lies at
// radius rho = f R / z from the centre, so z grows as 1 / rho. The ring row is counted from
// the far end toward the viewer, row = kFarRow - kDepthScale / rho: 0 where the tunnel's far
// end shows as a dark hole of radius kFarRadius, 250 in the screen's corners.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "noise.h"

namespace tunnel_art {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The far end's radius and the corner's distance from the centre, in pixel widths, fix the
// scale: 250 rows between them. At radius 2 pi kDepthScale / 512 (about 100, the ring going
// twice round) a ring texel is as deep as it is wide; toward the centre the rows crowd
// together, toward the corners they widen. A smaller far end would crowd most rows into the
// middle of the screen, and the flight would show only as a rush at the edges.
constexpr double kFarRadius = 28.0;
constexpr double kCornerRadius = 195.0;
constexpr double kDepthScale = 250.0 / (1 / kFarRadius - 1 / kCornerRadius);
constexpr double kFarRow = kDepthScale / kFarRadius;
// The ring goes twice round the tunnel: sixteen stone blocks or eight plates to a turn.
constexpr int kTurnsPerRing = 2;
// A cell is two pixels wide and, with every row on four scan lines of a 4:3 screen, 2.4 pixel
// widths tall.
constexpr double kCellWidth = 2.0;
constexpr double kCellHeight = 2.4;

struct Polar {
  double angle;   // 0..1 of a turn
  double radius;  // in pixel widths
};

Polar CellPolar(int column, int row) {
  const double dx = (column + 0.5 - kMapColumns / 2.0) * kCellWidth;
  const double dy = (row + 0.5 - kMapRows / 2.0) * kCellHeight;
  double a = std::atan2(dy, dx) / (2 * kPi);
  if (a < 0) a += 1;
  return {a, std::sqrt(dx * dx + dy * dy)};
}

}  // namespace

std::vector<std::uint16_t> PaintTunnelMap() {
  std::vector<std::uint16_t> map(kMapColumns * kMapRows);
  for (int r = 0; r < kMapRows; ++r) {
    for (int j = 0; j < kMapColumns; ++j) {
      const Polar p = CellPolar(j, r);
      const int angle = static_cast<int>(std::floor(p.angle * 256 * kTurnsPerRing)) & 255;
      const int depth =
          std::clamp(static_cast<int>(std::floor(kFarRow - kDepthScale / p.radius)), 0, 255);
      map[r * kMapColumns + j] = static_cast<std::uint16_t>(depth << 8 | angle);
    }
  }
  return map;
}

// Light falls off with distance from the viewer (z, so brightness grows with rho) and a lamp
// overhead lights the ceiling a little more than the floor. The fraction between two groups is
// spread by ordered dithering, so the falloff shows no hard rings.
std::vector<std::uint8_t> PaintTunnelShade() {
  std::vector<std::uint8_t> shade(kShadeBytesPerRow * kMapRows);
  for (int r = 0; r < kMapRows; ++r) {
    for (int j = 0; j < kMapColumns; ++j) {
      const Polar p = CellPolar(j, r);
      const double nearness = std::clamp((p.radius - 0.6 * kFarRadius) / 150.0, 0.0, 1.0);
      // Screen y grows downward; sin(angle) > 0 is the floor.
      const double overhead = 0.88 - 0.12 * std::sin(2 * kPi * p.angle);
      const double level = std::pow(nearness, 0.7) * overhead * (kGroups - 1) * 1.08;
      const int group =
          std::clamp(static_cast<int>(std::floor(level + Bayer4(j, r) - 0.5)), 0, kGroups - 1);
      const auto value = static_cast<std::uint8_t>(group * 16);
      shade[r * kShadeBytesPerRow + 2 * j] = value;
      shade[r * kShadeBytesPerRow + 2 * j + 1] = value;
    }
  }
  return shade;
}

}  // namespace tunnel_art

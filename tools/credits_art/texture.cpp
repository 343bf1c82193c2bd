#include "texture.h"

#include <algorithm>
#include <cmath>

namespace credits_art {

namespace {

constexpr int kSize = 256;
constexpr double kTurn = 6.283185307179586;

// The program halves every texel: 0..63 is the blue band (black, blue at 32, black again), 64..127
// the grey band (black, grey at 95, black). Both bands start dark, so a lantern's dark rim meets
// the field's dark shadow without a visible seam between the two.
constexpr double kFieldLow = 3, kFieldHigh = 29;
constexpr double kLanternLow = 66, kLanternHigh = 94;

double SmoothStep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A soft ripple made of whole waves across the tile, so it repeats exactly every 256 texels.
double Field(int x, int y) {
  const double u = kTurn * x / kSize, v = kTurn * y / kSize;
  const double f = 0.40 * std::cos(2 * u + v) + 0.30 * std::cos(3 * v - u + 1.3) +
                   0.20 * std::cos(5 * u + 2 * v + 0.4) + 0.10 * std::cos(7 * v + 3 * u + 2.1);
  return 0.5 + 0.5 * f;
}

// Distance on the torus: the shortest way across the tile's wrapped edges.
double WrappedDistance(double ax, double ay, double bx, double by) {
  double dx = std::fabs(ax - bx), dy = std::fabs(ay - by);
  dx = std::min(dx, kSize - dx);
  dy = std::min(dy, kSize - dy);
  return std::sqrt(dx * dx + dy * dy);
}

struct Lantern {
  double x, y, radius;
};

}  // namespace

std::vector<std::uint8_t> PaintZoomTexture() {
  // Eight rows of eight lanterns, every other row shifted half a step: a loose honeycomb, the
  // sizes varied in a fixed pattern.
  std::vector<Lantern> lanterns;
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) {
      const double r = 7.0 + 1.5 * ((i * 5 + j * 3) % 4);
      lanterns.push_back({16.0 + 32 * i + (j % 2) * 16.0, 16.0 + 32 * j, r});
    }
  }
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double inside = -1, shadow = 1;
      for (const Lantern& l : lanterns) {
        const double d = WrappedDistance(x + 0.5, y + 0.5, l.x, l.y) / l.radius;
        if (d < 1) inside = std::max(inside, 1 - d);
        shadow = std::min(shadow, SmoothStep(1.0, 1.6, d));
      }
      double h;
      if (inside >= 0) {
        // A glowing glass ball: bright core, falling to a dark rim.
        const double glow = std::pow(inside, 0.6);
        h = kLanternLow + (kLanternHigh - kLanternLow) * glow;
      } else {
        h = kFieldLow + (kFieldHigh - kFieldLow) * Field(x, y) * shadow;
      }
      const int stored = static_cast<int>(std::lround(2 * h)) + 1;
      texels[static_cast<std::size_t>(y) * kSize + x] =
          static_cast<std::uint8_t>(std::clamp(stored, 3, 248));
    }
  }
  return texels;
}

}  // namespace credits_art

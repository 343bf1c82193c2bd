// Sixteen colours of the wall, each at sixteen brightnesses. The material ramp runs from a cold
// blue-slate shadow over grey stone to a warm sandstone highlight; dim light also cools toward
// blue, as a dark tunnel looks. The emissive colours (panel lights and lamps) keep a glow of
// their own in the dark.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace tunnel_art {

namespace {

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb RampColour(int t) {
  static const Rgb kStops[] = {{0.05, 0.06, 0.12},
                               {0.22, 0.24, 0.32},
                               {0.45, 0.45, 0.48},
                               {0.70, 0.64, 0.56},
                               {1.00, 0.92, 0.76}};
  const double x = static_cast<double>(t) / (kRampColours - 1) * 4;
  const int i = std::min(3, static_cast<int>(x));
  return Mix(kStops[i], kStops[i + 1], x - i);
}

Rgb Emissive(int t) {
  switch (t) {
    case kCyanDim:
      return {0.10, 0.55, 0.65};
    case kCyanBright:
      return {0.55, 0.95, 1.00};
    case kAmberDim:
      return {0.85, 0.45, 0.10};
    default:
      return {1.00, 0.88, 0.55};
  }
}

std::uint8_t Dac(double v) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v * 63)), 0, 63));
}

}  // namespace

std::vector<std::uint8_t> PaintTunnelPalette() {
  std::vector<std::uint8_t> palette;
  palette.reserve(768);
  const Rgb cold = {0.02, 0.03, 0.08};
  for (int g = 0; g < kGroups; ++g) {
    const double light = std::pow(static_cast<double>(g) / (kGroups - 1), 1.25);
    for (int t = 0; t < 16; ++t) {
      Rgb c;
      if (t < kRampColours) {
        const Rgb lit = RampColour(t);
        c = Mix(cold, {lit.r * light, lit.g * light, lit.b * light}, std::sqrt(light));
        if (g == 0) c = {0, 0, 0};
      } else {
        const double glow = 0.3 + 0.7 * light;
        const Rgb e = Emissive(t);
        c = {e.r * glow, e.g * glow, e.b * glow};
      }
      palette.insert(palette.end(), {Dac(c.r), Dac(c.g), Dac(c.b)});
    }
  }
  return palette;
}

}  // namespace tunnel_art

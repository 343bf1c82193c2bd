// The four wall slices, each a tileable 128x128 relief. A slice is described as a height field
// with a colour weight and, here and there, light sources; the relief is lit by a light that
// comes from the viewer's side and a little from one side, so that edges turned toward the
// viewer catch the light and the joints fall into shadow. Each texel is the average of 3x3
// samples, so edges are anti-aliased; the light is then put into the twelve ramp colours with
// ordered dithering.
//
// x runs around the tunnel, y along it (growing toward the viewer). Every slice has a joint at
// y = 0, so that slices meet in a seam wherever one follows another.
#include <algorithm>
#include <cmath>
#include <functional>

#include "art.h"
#include "noise.h"

namespace tunnel_art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSuper = 3;

struct Surface {
  double height = 0;  // 0 deepest .. 1 highest
  double albedo = 1;  // colour weight of the lit ramp
  int emissive = -1;  // a light colour (12..15), or -1
};

using SurfaceFn = std::function<Surface(double x, double y)>;

double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

double Wrap(double v) { return v - std::floor(v / kSliceSize) * kSliceSize; }

// Distance from (u, v) to the nearest edge of a w by h box whose corner is at the origin.
double EdgeDistance(double u, double v, double w, double h) {
  return std::min(std::min(u, w - u), std::min(v, h - v));
}

// A dome of radius r around (cx, cy): 0 outside, 1 at its top.
double Dome(double u, double v, double cx, double cy, double r) {
  const double d2 = ((u - cx) * (u - cx) + (v - cy) * (v - cy)) / (r * r);
  return d2 >= 1 ? 0 : std::sqrt(1 - d2);
}

// Slice 0: ashlar stone. Courses 16 texels high, blocks 16 or 32 wide in a running bond; each
// block is bevelled, grained and of its own tone; the mortar lies deep.
Surface Stone(double x, double y) {
  const int course = static_cast<int>(std::floor(y / 16));
  const double v = y - course * 16;
  const double shifted = Wrap(x + ((course & 1) ? 8 : 0));
  // Alternate courses hold two long blocks in place of four short ones here and there.
  const int cell = static_cast<int>(shifted / 16);
  const bool wide = (Hash(cell / 2, course, 11) & 3) == 0;
  const double bw = wide ? 32 : 16;
  const double u = wide ? shifted - (cell / 2) * 32 : shifted - cell * 16;
  const int block = wide ? cell / 2 : cell + 100;
  const double e = EdgeDistance(u, v, bw, 16);
  const double grain = TiledFractal(x / 8, y / 8, 16, 4, 5);
  const double tone = 0.78 + 0.22 * HashUnit(block, course, 3);
  const double tilt = (HashUnit(block, course, 9) - 0.5) * 0.08 * (u / bw - 0.5);
  Surface s;
  if (e < 1.0) {
    s.height = 0.05 + 0.05 * grain;
    s.albedo = 0.55;
  } else {
    s.height = 0.3 + 0.45 * Smooth(1.0, 3.5, e) + 0.22 * grain + tilt;
    s.albedo = tone * (0.9 + 0.2 * grain);
  }
  return s;
}

// Slice 1: riveted tech plates, 32 by 32. Deep gaps between plates, a bevelled rim, a rivet in
// every corner; the plates alternate between a recessed inner panel, horizontal vents and a
// plain face with a small cyan indicator light.
Surface Panels(double x, double y) {
  const int px = static_cast<int>(x / 32), py = static_cast<int>(y / 32);
  const double u = x - px * 32, v = y - py * 32;
  const double e = EdgeDistance(u, v, 32, 32);
  const double brushed = TiledFractal(x / 16, y / 2, 8, 3, 21);
  Surface s;
  if (e < 1.2) {
    s.height = 0.02;
    s.albedo = 0.4;
    return s;
  }
  s.height = 0.45 + 0.35 * Smooth(1.2, 3.2, e);
  s.albedo = 0.82 + 0.18 * brushed;
  const int kind = static_cast<int>((px + 3 * py) % 3);
  const double inner = EdgeDistance(u - 7, v - 7, 18, 18);
  if (kind == 0 && inner > -1) {
    s.height -= 0.3 * Smooth(-1.0, 1.5, inner);
    s.albedo *= 0.85;
  } else if (kind == 1 && u > 7 && u < 25 && v > 6 && v < 26) {
    s.height -=
        0.25 * (0.5 + 0.5 * std::cos(2 * kPi * (v - 6) / 4)) * Smooth(7, 9, u) * Smooth(25, 23, u);
  } else if (kind == 2) {
    const double light = EdgeDistance(u - 20, v - 22, 7, 3);
    if (light > 0) {
      s.emissive = light > 0.9 ? kCyanBright : kCyanDim;
      return s;
    }
    if (light > -1) s.height -= 0.2;
  }
  for (const double cy : {4.0, 28.0}) {
    for (const double cx : {4.0, 28.0}) s.height += 0.35 * Dome(u, v, cx, cy, 1.8);
  }
  return s;
}

// Slice 2: conduit. Rounded ribs run round the tunnel every 16 texels, four pipes run along it
// over them, and cyan lights sit between the ribs beside every pipe.
Surface Conduit(double x, double y) {
  const double v = std::fmod(y, 16);
  Surface s;
  const double rib = std::max(0.0, std::cos(2 * kPi * (v - 8) / 16));
  s.height = 0.15 + 0.4 * std::pow(rib, 3) + 0.08 * TiledFractal(x / 8, y / 8, 16, 3, 31);
  s.albedo = 0.6 + 0.35 * rib;
  if (v < 1.0) s.height = 0.02;
  const double pipe_u = std::fmod(x + 16, 32) - 16;  // 0 on a pipe's axis
  const double pipe = Dome(pipe_u, 0, 0, 0, 3.5);
  if (pipe > 0) {
    const double band = std::fmod(y, 8) < 1.5 ? 0.85 : 1.0;  // clamps along the pipe
    s.height = std::max(s.height, 0.55 + 0.45 * pipe);
    s.albedo = 0.95 * band;
  }
  const double lamp = Dome(std::fabs(pipe_u) - 8, v, 0, 16, 2.2);
  if (lamp > 0) s.emissive = lamp > 0.55 ? kCyanBright : kCyanDim;
  return s;
}

// Slice 3: a gate of lamps between stone and plates. Two heavy bands with warning stripes
// frame a recessed wall in which eight amber lamps sit in raised housings.
Surface LampGate(double x, double y) {
  Surface s;
  const bool band = (y >= 4 && y < 28) || (y >= 100 && y < 124);
  if (y < 1.0) {
    s.height = 0.02;
    s.albedo = 0.4;
  } else if (band) {
    const double c = (y < 64) ? 16 : 112;
    const double profile = std::sqrt(std::max(0.0, 1 - std::pow((y - c) / 12.0, 2)));
    s.height = 0.4 + 0.55 * profile;
    const double stripe = std::fmod(x + y + 256, 16);
    s.albedo = stripe < 8 ? 1.0 : 0.45;
  } else {
    s.height = 0.2 + 0.1 * TiledFractal(x / 8, y / 8, 16, 3, 41);
    s.albedo = 0.6;
    if (std::fmod(y, 12) < 0.8) s.height -= 0.1;
  }
  const double lx = std::fmod(x, 16) - 8, ly = y - 64;
  const double housing = EdgeDistance(lx + 6, ly + 12, 12, 24);
  if (housing > 0) {
    s.height = std::max(s.height, 0.45 + 0.35 * Smooth(0, 2, housing));
    s.albedo = 0.85;
    const double glass = EdgeDistance(lx + 3.5, ly + 9, 7, 18);
    if (glass > 0) s.emissive = glass > 1.5 ? kAmberBright : kAmberDim;
  }
  return s;
}

std::vector<std::uint8_t> LightSlice(const SurfaceFn& surface) {
  std::vector<double> height(kSliceTexels), albedo(kSliceTexels);
  std::vector<int> emissive(kSliceTexels);
  for (int y = 0; y < kSliceSize; ++y) {
    for (int x = 0; x < kSliceSize; ++x) {
      double h = 0, a = 0;
      int lit_samples = 0, glow = -1;
      for (int sy = 0; sy < kSuper; ++sy) {
        for (int sx = 0; sx < kSuper; ++sx) {
          const Surface s = surface(x + (sx + 0.5) / kSuper, y + (sy + 0.5) / kSuper);
          h += s.height;
          a += s.albedo;
          if (s.emissive >= 0) {
            ++lit_samples;
            glow = std::max(glow, s.emissive);
          }
        }
      }
      const int i = y * kSliceSize + x;
      height[i] = h / (kSuper * kSuper);
      albedo[i] = a / (kSuper * kSuper);
      emissive[i] = lit_samples * 2 > kSuper * kSuper ? glow : -1;
    }
  }
  const auto h_at = [&](int x, int y) {
    return height[(y & (kSliceSize - 1)) * kSliceSize + (x & (kSliceSize - 1))];
  };
  // Light from the viewer's side (+y), a little from the left and from above the wall.
  const double lx = -0.35, ly = 0.55, lz = 0.76;
  const double relief = 6.0;  // height units per texel of slope
  std::vector<std::uint8_t> texels(kSliceTexels);
  for (int y = 0; y < kSliceSize; ++y) {
    for (int x = 0; x < kSliceSize; ++x) {
      const int i = y * kSliceSize + x;
      if (emissive[i] >= 0) {
        texels[i] = static_cast<std::uint8_t>(emissive[i]);
        continue;
      }
      const double nx = -(h_at(x + 1, y) - h_at(x - 1, y)) * relief / 2;
      const double ny = -(h_at(x, y + 1) - h_at(x, y - 1)) * relief / 2;
      const double n = std::sqrt(nx * nx + ny * ny + 1);
      const double diffuse = std::max(0.0, (nx * lx + ny * ly + lz) / n);
      // Deep places see less of the light: a little ambient occlusion from the height.
      const double occlusion = 0.6 + 0.4 * std::clamp(height[i] * 1.6, 0.0, 1.0);
      const double light = albedo[i] * occlusion * (0.18 + 0.9 * diffuse);
      const double level = std::clamp(light, 0.0, 1.0) * (kRampColours - 1);
      texels[i] = static_cast<std::uint8_t>(
          std::clamp(static_cast<int>(std::floor(level + Bayer4(x, y))), 0, kRampColours - 1));
    }
  }
  return texels;
}

}  // namespace

std::vector<std::uint8_t> PaintTunnelSlices() {
  std::vector<std::uint8_t> slices;
  slices.reserve(kSliceCount * kSliceTexels);
  for (const SurfaceFn& fn :
       {SurfaceFn(Stone), SurfaceFn(Panels), SurfaceFn(Conduit), SurfaceFn(LampGate)}) {
    const std::vector<std::uint8_t> s = LightSlice(fn);
    slices.insert(slices.end(), s.begin(), s.end());
  }
  return slices;
}

}  // namespace tunnel_art

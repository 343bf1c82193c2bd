#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace landscape_art {

namespace {

using Field = std::vector<double>;

int Wrap(int v) { return v & (kMapSize - 1); }
// Cell (x, y) of a map that joins at its edges.
template <typename T>
T& At(std::vector<T>& map, int x, int y) {
  return map[static_cast<size_t>(Wrap(y) * kMapSize + Wrap(x))];
}

// A fixed integer hash: the terrain is the same at every build.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t octave) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ octave * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// Gradient noise on a lattice of `columns` by `rows` points that repeats across the map, so the
// field joins at its edges. Quintic fade for a smooth second derivative (no creases in the light).
double GradientNoise(double x, double y, int columns, int rows, uint32_t octave) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto dot = [&](int ix, int iy, double dx, double dy) {
    const uint32_t h = Hash(static_cast<uint32_t>(((ix % columns) + columns) % columns),
                            static_cast<uint32_t>(((iy % rows) + rows) % rows), octave);
    const double angle = (h & 0xFFFF) * (2 * M_PI / 65536.0);
    return std::cos(angle) * dx + std::sin(angle) * dy;
  };
  auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  const double u = fade(fx), v = fade(fy);
  const double a = dot(x0, y0, fx, fy), b = dot(x0 + 1, y0, fx - 1, fy);
  const double c = dot(x0, y0 + 1, fx, fy - 1), d = dot(x0 + 1, y0 + 1, fx - 1, fy - 1);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// The program lights a cell by the rise of the ground along its row, so the light comes from
// the left and only slopes across the rows show. The features are therefore narrower across the
// rows than along them (ridges and valleys that run roughly along the flight): their flanks face
// the light or turn away from it, which spreads the shades over the whole range, while the view
// ahead keeps long rolling lines. Lattice points per map side, across the rows for each along.
constexpr int kAcrossPerAlong2 = 5;  // 2.5 times as many: each octave's count stays whole
constexpr int kFirstRows = 8;        // the broadest masses: 32 cells along, 13 across
constexpr int kOctaves = 4;          // the finest: 4 cells along, 1.6 across

// Fractal sum: broad masses from plain gradient noise, and ridged detail (1 - |noise|)^2 that
// grows with the height already reached, so that mountains carry sharp crests and low ground
// stays smoother.
Field RaiseField() {
  Field f(kMapSize * kMapSize);
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      double base = 0, ridges = 0, amplitude = 1;
      for (int octave = 0, rows = kFirstRows; octave < kOctaves; ++octave, rows *= 2) {
        const int columns = rows * kAcrossPerAlong2 / 2;
        const double u = x * static_cast<double>(columns) / kMapSize,
                     v = y * static_cast<double>(rows) / kMapSize;
        const double n = GradientNoise(u, v, columns, rows, static_cast<uint32_t>(octave));
        const double m = GradientNoise(u, v, columns, rows, static_cast<uint32_t>(octave + 16));
        base += amplitude * n;
        if (octave >= 1) ridges += amplitude * (1 - std::fabs(m)) * (1 - std::fabs(m));
        amplitude *= 0.5;
      }
      At(f, x, y) = base + 0.45 * ridges * std::clamp(base + 0.5, 0.0, 1.5);
    }
  }
  return f;
}

void Normalise(Field& f) {
  const auto [lo, hi] = std::minmax_element(f.begin(), f.end());
  const double low = *lo, span = *hi - *lo;
  for (double& v : f) v = (v - low) / span;
}

// Water droplets that run downhill, pick up soil where they speed up and drop it where they slow
// down: valleys get carved and their floors silt up flat, as on real worn land.
void RainErosion(Field& f, int droplets) {
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) * (1.0 / 16777216.0);
  };
  auto height_and_gradient = [&f](double x, double y, double& gx, double& gy) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double u = x - ix, v = y - iy;
    const double a = At(f, ix, iy), b = At(f, ix + 1, iy), c = At(f, ix, iy + 1),
                 d = At(f, ix + 1, iy + 1);
    gx = (b - a) * (1 - v) + (d - c) * v;
    gy = (c - a) * (1 - u) + (d - b) * u;
    return a * (1 - u) * (1 - v) + b * u * (1 - v) + c * (1 - u) * v + d * u * v;
  };
  for (int n = 0; n < droplets; ++n) {
    double x = next() * kMapSize, y = next() * kMapSize, dx = 0, dy = 0;
    double speed = 1, water = 1, sediment = 0;
    for (int step = 0; step < 48; ++step) {
      double gx, gy;
      const double h = height_and_gradient(x, y, gx, gy);
      dx = dx * 0.3 - gx * 0.7;
      dy = dy * 0.3 - gy * 0.7;
      const double length = std::hypot(dx, dy);
      if (length < 1e-9) break;
      dx /= length, dy /= length;
      const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
      const double u = x - ix, v = y - iy;
      x += dx, y += dy;
      double ngx, ngy;
      const double drop = height_and_gradient(x, y, ngx, ngy) - h;
      const double capacity = std::max(-drop, 0.002) * speed * water * 6;
      // Deposit onto (or take from) the four corners of the cell just left, by their weights.
      double change;
      if (sediment > capacity || drop > 0) {
        change = drop > 0 ? std::min(drop, sediment) : (sediment - capacity) * 0.3;
        sediment -= change;
      } else {
        change = -std::min((capacity - sediment) * 0.3, -drop);
        sediment -= change;
      }
      At(f, ix, iy) += change * (1 - u) * (1 - v);
      At(f, ix + 1, iy) += change * u * (1 - v);
      At(f, ix, iy + 1) += change * (1 - u) * v;
      At(f, ix + 1, iy + 1) += change * u * v;
      speed = std::sqrt(std::max(speed * speed - drop * 4, 0.0));
      water *= 0.98;
    }
  }
}

// Slopes steeper than the angle of repose slide down a little: the scree that softens crests.
void ThermalErosion(Field& f, int passes, double talus) {
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < kMapSize; ++y) {
      for (int x = 0; x < kMapSize; ++x) {
        static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : kSteps) {
          const double diff = At(f, x, y) - At(f, x + s[0], y + s[1]);
          if (diff > talus) {
            const double move = (diff - talus) * 0.25;
            At(f, x, y) -= move;
            At(f, x + s[0], y + s[1]) += move;
          }
        }
      }
    }
  }
}

}  // namespace

std::vector<uint8_t> MakeTerrain(int max_height, int start_height) {
  Field f = RaiseField();
  Normalise(f);
  // Light rain and a little scree: enough to carve gullies and soften crests, not so much that
  // valley floors silt up into the flat ground that every light leaves at one mid shade.
  RainErosion(f, 10000);
  ThermalErosion(f, 4, 2.4 / max_height);
  Normalise(f);
  std::vector<uint8_t> unrolled(kMapSize * kMapSize);
  for (int i = 0; i < kMapSize * kMapSize; ++i) {
    unrolled[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(
        std::lround(f[static_cast<size_t>(i)] * max_height), 0L, static_cast<long>(max_height)));
  }
  auto height = [&unrolled](int x, int y) { return static_cast<int>(At(unrolled, x, y)); };
  // Roll the torus so that the camera starts where the smoothed ground (the mean of the cell and
  // its neighbours right and below, truncated, as the program smooths cell (0, 0)) is exactly
  // `start_height`, the flattest such place: its first glide down then ends at a known height.
  int best = 0, best_score = 1 << 30;
  for (int i = 0; i < kMapSize * kMapSize; ++i) {
    const int x = i & 255, y = i >> 8;
    const int h = height(x, y), right = height(x + 1, y), below = height(x, y + 1);
    const int smoothed = (h + right + below + height(x + 1, y + 1)) >> 2;
    const int score =
        std::abs(smoothed - start_height) * 1024 + std::abs(right - h) + std::abs(below - h);
    if (score < best_score) best_score = score, best = i;
  }
  std::vector<uint8_t> heights(kMapSize * kMapSize);
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      heights[static_cast<size_t>(y * kMapSize + x)] =
          static_cast<uint8_t>(height(x + (best & 255), y + (best >> 8)));
    }
  }
  return heights;
}

}  // namespace landscape_art

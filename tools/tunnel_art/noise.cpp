/*
 * Turns integer lattice points into repeatable pseudo-random values, blends them into smooth noise
 * and stacks octaves of it. TiledFractal calls TiledNoise, which takes its four corner values from
 * HashUnit and so from Hash. No state is kept, so equal arguments give equal results; Bayer4
 * stands apart as a fixed table.
 */
#include "noise.h"

#include <cmath>

namespace tunnel_art {

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double HashUnit(int x, int y, std::uint32_t seed) {
  return static_cast<double>(Hash(x, y, seed) & 0xFFFFFF) / 16777215.0;
}

namespace {

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// The remainder keeps the sign of v, hence the second step: with period 16, -1 becomes 15.
int Wrap(int v, int period) { return ((v % period) + period) % period; }

}  // namespace

double TiledNoise(double x, double y, int period, std::uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const double u = Fade(x - fx), v = Fade(y - fy);
  const auto at = [&](int dx, int dy) {
    return HashUnit(Wrap(x0 + dx, period), Wrap(y0 + dy, period), seed);
  };
  const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * u;
  const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * u;
  return top + (bottom - top) * v;
}

double TiledFractal(double x, double y, int period, int octaves, std::uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * TiledNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 7919u);
    total += weight;
    // The period doubles along with the coordinates, so each octave repeats over the same distance
    // as the first.
    x *= 2, y *= 2, period *= 2, weight *= 0.5;
  }
  return sum / total;
}

double Bayer4(int x, int y) {
  static constexpr int kMatrix[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

}  // namespace tunnel_art

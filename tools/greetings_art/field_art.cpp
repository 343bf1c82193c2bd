// Smooth height fields: a few long sine waves with gentle rounded blobs on top, then scaled into
// the value range the program's arithmetic needs. The program mirrors each field into four
// quadrants, so the edges need not tile.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace greetings_art {

namespace {

constexpr int kSize = 128;
constexpr double kTau = 6.283185307179586;

struct Blob {
  double x, y, radius, height;
};

std::vector<double> Field(const double (*waves)[4], int wave_count, const Blob* blobs,
                          int blob_count) {
  std::vector<double> f(kSize * kSize, 0.0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double v = 0;
      for (int w = 0; w < wave_count; ++w) {
        // frequency in x, frequency in y, phase, amplitude
        v += waves[w][3] *
             std::sin(kTau * (waves[w][0] * x + waves[w][1] * y) / kSize + waves[w][2]);
      }
      for (int b = 0; b < blob_count; ++b) {
        const double dx = x - blobs[b].x, dy = y - blobs[b].y;
        v += blobs[b].height * std::exp(-(dx * dx + dy * dy) / (blobs[b].radius * blobs[b].radius));
      }
      f[static_cast<size_t>(y) * kSize + x] = v;
    }
  }
  return f;
}

// low..high, the field's lowest point at low and its highest at high. An exponent above 1 bends
// the scale so that the upper values are left to the peaks.
std::vector<uint8_t> Scaled(const std::vector<double>& f, int low, int high,
                            double exponent = 1.0) {
  const auto [mn, mx] = std::minmax_element(f.begin(), f.end());
  std::vector<uint8_t> out(f.size());
  for (size_t i = 0; i < f.size(); ++i) {
    const double t = std::pow((f[i] - *mn) / (*mx - *mn), exponent);
    out[i] = static_cast<uint8_t>(std::lround(low + (high - low) * t));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> PaintPlasmaSource() {
  static const double kWaves[][4] = {
      {1, 0, 0.3, 1.0}, {0, 1, 1.1, 0.9}, {1, 1, 2.0, 0.6}, {2, -1, 0.7, 0.35}, {-1, 3, 4.0, 0.2}};
  static const Blob kBlobs[] = {{40, 44, 22, 0.9}, {96, 90, 26, -0.8}, {100, 24, 16, 0.5}};
  // The plasma adds two texels and its palette is nearly white from a sum of 190 on. Scaled
  // straight, the sums sit mostly in the pale blues and a tenth of the screen is nearly white;
  // bent, they sit in the blues and white is left to the crests where both layers peak.
  return Scaled(Field(kWaves, 5, kBlobs, 3), 12, 125, 1.6);
}

std::vector<uint8_t> PaintBackdropSource() {
  static const double kWaves[][4] = {
      {2, 1, 0.0, 1.0}, {-1, 2, 2.2, 0.9}, {3, 0, 1.3, 0.5}, {0, 3, 5.1, 0.45}, {1, -3, 3.3, 0.25}};
  static const Blob kBlobs[] = {{64, 64, 30, 1.2}, {20, 100, 18, -0.7}};
  return Scaled(Field(kWaves, 5, kBlobs, 2), 0, 255);
}

}  // namespace greetings_art

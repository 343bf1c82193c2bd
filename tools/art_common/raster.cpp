/*
 * Supplies the colour arithmetic and the float rasters that pictures are painted with. Shapes are
 * made as Mask coverage, optionally blurred, dilated or reduced, and then Composite mixes a colour
 * into an RgbImage by that coverage. The Mask filters return new masks and leave their source
 * unchanged.
 */
#include "tools/art_common/raster.h"

#include <algorithm>
#include <cmath>

namespace art {

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float SmoothStep(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

Dac ToDac(Rgb c) {
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 63.0f)); };
  return {q(c.r), q(c.g), q(c.b)};
}
Rgb FromDac(Dac c) { return {c.r / 63.0f, c.g / 63.0f, c.b / 63.0f}; }

float Mask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
  return v_[y * width_ + x];
}

float Mask::Sample(float x, float y) const {
  // Floor and not a plain cast, which rounds towards zero: -0.5 must give cell -1 with fraction
  // 0.5. At returns zero for neighbours outside the mask.
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const float top = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * fx;
  const float bottom = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

namespace {

void BoxPass(std::vector<float>& v, int width, int height, int radius, bool horizontal) {
  std::vector<float> out(v.size());
  const int n = horizontal ? width : height;
  const int lines = horizontal ? height : width;
  for (int line = 0; line < lines; ++line) {
    auto idx = [&](int i) { return horizontal ? line * width + i : i * width + line; };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? v[idx(i)] : 0.0f;
    for (int i = 0; i < n; ++i) {
      out[idx(i)] = sum / static_cast<float>(2 * radius + 1);
      const int add = i + radius + 1, drop = i - radius;
      if (add < n) sum += v[idx(add)];
      if (drop >= 0) sum -= v[idx(drop)];
    }
  }
  // The results went to a separate buffer because the running sum still reads old values behind
  // the current cell.
  v.swap(out);
}

}  // namespace

Mask Mask::Blurred(int radius) const {
  Mask m = *this;
  if (radius <= 0) return m;
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(m.v_, width_, height_, radius, true);
    BoxPass(m.v_, width_, height_, radius, false);
  }
  return m;
}

Mask Mask::Downsampled(int factor) const {
  // Division drops the cells that do not fill a block: width 10 with factor 4 gives 2 and ignores
  // the last two columns.
  Mask m(width_ / factor, height_ / factor);
  for (int y = 0; y < m.height_; ++y) {
    for (int x = 0; x < m.width_; ++x) {
      float sum = 0;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) sum += At(x * factor + i, y * factor + j);
      m.Ref(x, y) = sum / static_cast<float>(factor * factor);
    }
  }
  return m;
}

Mask Mask::Dilated(int radius) const {
  Mask m(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      float best = 0;
      for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i)
          if (i * i + j * j <= radius * radius) best = std::max(best, At(x + i, y + j));
      m.Ref(x, y) = best;
    }
  }
  return m;
}

void RgbImage::Composite(const Mask& coverage, Rgb colour, float opacity) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Ref(x, y) = Mix(At(x, y), colour, coverage.At(x, y) * opacity);
}

Mask EllipseCoverage(int width, int height, float cx, float cy, float rx, float ry) {
  Mask m(width, height);
  constexpr int kSub = 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int inside = 0;
      for (int j = 0; j < kSub; ++j) {
        for (int i = 0; i < kSub; ++i) {
          // Tests the centres of the sub-cells, at 0.125, 0.375, 0.625 and 0.875 of the pixel. Ten
          // hits of 16 give coverage 0.625. Both radii must be non-zero.
          const float dx = (x + (i + 0.5f) / kSub - cx) / rx;
          const float dy = (y + (j + 0.5f) / kSub - cy) / ry;
          if (dx * dx + dy * dy <= 1.0f) ++inside;
        }
      }
      m.Ref(x, y) = static_cast<float>(inside) / (kSub * kSub);
    }
  }
  return m;
}

}  // namespace art

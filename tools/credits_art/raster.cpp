/*
 * Fits font glyphs into fixed boxes of coverage. PixelSizeForCap searches for the render size,
 * LayOut resamples one rendered glyph into its box, and Downsampled averages a box into fewer
 * pixels. Both box steps return a new Coverage and leave their input untouched.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace credits_art {

Coverage Coverage::Downsampled(int factor) const {
  Coverage out(width / factor, height / factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float sum = 0;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) sum += At(x * factor + i, y * factor + j);
      out.Ref(x, y) = sum / static_cast<float>(factor * factor);
    }
  }
  return out;
}

int PixelSizeForCap(art::FontRaster& font, int cap) {
  int best = cap, best_err = 1 << 30;
  for (int px = cap; px < cap * 2; ++px) {
    const int err = std::abs(font.Render('H', px).top - cap);
    // The strict comparison keeps the smallest size among equals.
    if (err < best_err) best_err = err, best = px;
  }
  return best;
}

Coverage LayOut(const art::FontRaster::Glyph& g, int box_w, int box_h, int ink_w, int baseline,
                bool stretch) {
  Coverage m(box_w, box_h);
  int x0 = g.width, x1 = -1, y0 = g.rows;
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.At(x, y) > 0.02f) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y);
    }
  }
  // A glyph without ink leaves the box empty; its ink width below would be zero or negative.
  if (x1 < x0) return m;
  const float ink = static_cast<float>(x1 - x0 + 1);
  const float room = static_cast<float>(ink_w);
  // Ink 10 wide in room 20 scales by 2 when stretched; otherwise it stays at 1 with offset 5, and
  // only wider ink shrinks.
  const float sx = stretch ? room / ink : std::min(1.0f, room / ink);
  const float offset = (room - ink * sx) * 0.5f;
  const int ink_top = baseline - g.top + y0;
  for (int y = 0; y < box_h; ++y) {
    for (int x = 0; x < ink_w && x < box_w; ++x) {
      // Bilinear sample of the source at the stretched position.
      const float gx = x0 + (x + 0.5f - offset) / sx - 0.5f;
      // Rows are not scaled: the halves cancel, so box row ink_top reads glyph row y0.
      const float gy = y0 + (y + 0.5f - ink_top) - 0.5f;
      const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
      const float fx = gx - ix, fy = gy - iy;
      const float a = g.At(ix, iy) + (g.At(ix + 1, iy) - g.At(ix, iy)) * fx;
      const float b = g.At(ix, iy + 1) + (g.At(ix + 1, iy + 1) - g.At(ix, iy + 1)) * fx;
      m.Ref(x, y) = a + (b - a) * fy;
    }
  }
  return m;
}

}  // namespace credits_art

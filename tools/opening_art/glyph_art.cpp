#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "art.h"
#include "tools/art_common/font_raster.h"

namespace art::opening {

namespace {

constexpr int kSuper = 8;      // each glyph pixel is shaded from 8 x 8 samples
constexpr int kCapTop = 1;     // row 0 stays free as leading between typed lines
constexpr int kBaseline = 15;  // capitals fill rows 1..14, tails of , and Q reach below
constexpr const char* kCharacters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.,:!'";

int PixelSizeForCapHeight(FontRaster& font, int cap) {
  int best = cap, best_err = 1 << 30;
  for (int px = cap; px < cap * 2; ++px) {
    const int err = std::abs(font.CapHeight(px) - cap);
    if (err < best_err) best_err = err, best = px;
  }
  return best;
}

// Coverage of one character laid into the glyph box at supersampled resolution. Letters are
// stretched or squeezed to fill exactly their fixed width so that the proportional spacing of
// the typed lines looks even; punctuation keeps its shape and is centred.
Mask LayOut(const FontRaster::Glyph& g, int width, bool letter, bool ch_has_no_tail) {
  Mask m(kGlyphColumns * kSuper, kGlyphRows * kSuper);
  int x0 = g.width, x1 = -1;
  for (int y = 0; y < g.rows; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.At(x, y) > 0.02f) x0 = std::min(x0, x), x1 = std::max(x1, x);
  if (x1 < x0) return m;
  const float ink = static_cast<float>(x1 - x0 + 1);
  const float room = static_cast<float>(width * kSuper);
  const float sx = letter ? room / ink : std::min(1.0f, room / ink);
  const float offset = (room - ink * sx) * 0.5f;
  // Target row y shows source row y0 + (y - ink_top) * vy: by default the font's own placement
  // on the baseline. DejaVu's J hangs below the line; in capitals-only text it reads better
  // squeezed to sit on the line like the other capitals.
  int y0 = g.rows, y1 = -1;
  for (int y = 0; y < g.rows; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.At(x, y) > 0.02f) y0 = std::min(y0, y), y1 = std::max(y1, y);
  const int baseline = kBaseline * kSuper;
  const int ink_top = baseline - g.top + y0;
  float vy = 1.0f;
  if (letter && ch_has_no_tail && ink_top + (y1 - y0 + 1) > baseline + kSuper / 4)
    vy = static_cast<float>(y1 - y0 + 1) / static_cast<float>(baseline - ink_top);
  for (int y = 0; y < m.Height(); ++y) {
    for (int x = 0; x < width * kSuper; ++x) {
      const float gx = x0 + (x + 0.5f - offset) / sx - 0.5f;
      const float gy = y0 + (y + 0.5f - ink_top) * vy - 0.5f;
      float v = 0;
      if (gx > -1 && gx < g.width && gy > -1 && gy < g.rows) {
        const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
        const float fx = gx - ix, fy = gy - iy;
        const float a = g.At(ix, iy) + (g.At(ix + 1, iy) - g.At(ix, iy)) * fx;
        const float b = g.At(ix, iy + 1) + (g.At(ix + 1, iy + 1) - g.At(ix, iy + 1)) * fx;
        v = a + (b - a) * fy;
      }
      m.Ref(x, y) = v;
    }
  }
  return m;
}

// Shades 16..27 run from just above the background to near white: a bevel lit from the upper
// left, darker toward the foot of the letter, and thin edge pixels darker still so that the
// strokes keep their anti-aliased look against the background colour.
void ShadeGlyph(const Mask& hi, int width, uint8_t* out) {
  const Mask height = hi.Blurred(kSuper / 3);
  const float lx = -0.55f, ly = -0.65f, lz = 0.52f;
  Mask lit(hi.Width(), hi.Height());
  for (int y = 0; y < hi.Height(); ++y) {
    for (int x = 0; x < hi.Width(); ++x) {
      const float dx = (height.At(x + 1, y) - height.At(x - 1, y)) * 5.0f;
      const float dy = (height.At(x, y + 1) - height.At(x, y - 1)) * 5.0f;
      const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
      const float lambert = (-dx * lx - dy * ly + lz) / len;
      const float foot = 1.1f - 0.45f * static_cast<float>(y) / hi.Height();
      lit.Ref(x, y) = hi.At(x, y) * Clamp01(0.25f + 0.85f * lambert) * foot;
    }
  }
  const Mask cover = hi.Downsampled(kSuper);
  const Mask light = lit.Downsampled(kSuper);
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = 0; x < kGlyphColumns; ++x) {
      const float c = cover.At(x, y);
      uint8_t v = 0;
      if (x < width && c >= 0.22f) {
        const float shade = Clamp01(light.At(x, y) / c * std::min(1.0f, 0.35f + c));
        v = static_cast<uint8_t>(kFirstShade + std::lround(shade * (kLastShade - kFirstShade)));
      }
      out[y * kGlyphColumns + x] = v;
    }
  }
}

}  // namespace

Font PaintFont(const char* font_path) {
  FontRaster font(font_path);
  Font f;
  const int px = PixelSizeForCapHeight(font, (kBaseline - kCapTop) * kSuper);
  for (int k = 1; k < kGlyphCount; ++k) {
    const char ch = kCharacters[k];
    const bool letter = ch >= 'A' && ch <= 'Z';
    const Mask hi = LayOut(font.Render(ch, px), f.widths[k], letter, ch != 'Q');
    ShadeGlyph(hi, f.widths[k], &f.glyphs[static_cast<size_t>(k) * kGlyphBytes]);
  }
  return f;
}

}  // namespace art::opening

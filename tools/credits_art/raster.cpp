#include "raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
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

OutlineFont::OutlineFont(const char* path) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, path, 0, &face) != 0) {
    std::fprintf(stderr, "credits_art: cannot open font %s\n", path);
    std::exit(1);
  }
  library_ = lib;
  face_ = face;
}

OutlineFont::~OutlineFont() {
  FT_Done_Face(static_cast<FT_Face>(face_));
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

OutlineFont::Glyph OutlineFont::Render(char ch, int pixel_size) {
  Glyph g;
  FT_Face face = static_cast<FT_Face>(face_);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
  if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
  for (int y = 0; y < g.rows; ++y)
    for (int x = 0; x < g.width; ++x)
      g.coverage[static_cast<size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x] / 255.0f;
  return g;
}

int OutlineFont::PixelSizeForCap(int cap) {
  int best = cap, best_err = 1 << 30;
  for (int px = cap; px < cap * 2; ++px) {
    const int err = std::abs(Render('H', px).top - cap);
    if (err < best_err) best_err = err, best = px;
  }
  return best;
}

Coverage LayOut(const OutlineFont::Glyph& g, int box_w, int box_h, int ink_w, int baseline,
                bool stretch) {
  Coverage m(box_w, box_h);
  int x0 = g.width, x1 = -1, y0 = g.rows;
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.At(x, y) > 0.02f) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y);
    }
  }
  if (x1 < x0) return m;
  const float ink = static_cast<float>(x1 - x0 + 1);
  const float room = static_cast<float>(ink_w);
  const float sx = stretch ? room / ink : std::min(1.0f, room / ink);
  const float offset = (room - ink * sx) * 0.5f;
  const int ink_top = baseline - g.top + y0;
  for (int y = 0; y < box_h; ++y) {
    for (int x = 0; x < ink_w && x < box_w; ++x) {
      // Bilinear sample of the source at the stretched position.
      const float gx = x0 + (x + 0.5f - offset) / sx - 0.5f;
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

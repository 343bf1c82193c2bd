// Letters through FreeType: rendered at kScale times the wanted size with its anti-aliasing and
// box-filtered down, so that a 10-pixel capital keeps the weight of its strokes.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "art.h"

namespace greetings_art {

namespace {

constexpr int kScale = 6;

struct Face {
  explicit Face(const char* path) {
    if (FT_Init_FreeType(&library) == 0) FT_New_Face(library, path, 0, &face);
  }
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Pixel size (at kScale) whose capital H is `cap_rows` * kScale tall.
int SizeForCap(FT_Face face, int cap_rows) {
  int size = cap_rows * kScale;
  for (int tries = 0; tries < 4; ++tries) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    FT_Load_Char(face, 'H', FT_LOAD_RENDER);
    const int cap = static_cast<int>(face->glyph->bitmap.rows);
    if (cap == 0) break;
    size = static_cast<int>(std::lround(size * static_cast<double>(cap_rows * kScale) / cap));
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  return size;
}

// Draws `text` into a big canvas (kScale times), pen at x, baseline at y.
void DrawText(FT_Face face, const std::string& text, float tracking, float x, int baseline,
              std::vector<float>& big, int bw, int bh) {
  for (char ch : text) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)), FT_LOAD_RENDER))
      continue;
    const FT_GlyphSlot g = face->glyph;
    const int left = static_cast<int>(x) + g->bitmap_left;
    const int top = baseline - g->bitmap_top;
    for (unsigned r = 0; r < g->bitmap.rows; ++r) {
      for (unsigned c = 0; c < g->bitmap.width; ++c) {
        const int px = left + static_cast<int>(c), py = top + static_cast<int>(r);
        if (px < 0 || py < 0 || px >= bw || py >= bh) continue;
        float& d = big[static_cast<size_t>(py) * bw + px];
        d = std::min(1.0f, d + g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.0f);
      }
    }
    x += static_cast<float>(g->advance.x) / 64.0f + tracking * kScale;
  }
}

Coverage Downsample(const std::vector<float>& big, int bw, int bh) {
  Coverage out;
  out.width = bw / kScale;
  out.height = bh / kScale;
  out.v.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float s = 0;
      for (int j = 0; j < kScale; ++j)
        for (int i = 0; i < kScale; ++i)
          s += big[static_cast<size_t>(y * kScale + j) * bw + x * kScale + i];
      out.v[static_cast<size_t>(y) * out.width + x] = s / (kScale * kScale);
    }
  }
  return out;
}

}  // namespace

Coverage RenderLetter(const char* font_path, char ch, int cap_rows) {
  Face f(font_path);
  if (f.face == nullptr) return {};
  SizeForCap(f.face, cap_rows);
  // A canvas of twice the cap height square, baseline at the cap height; then crop to the ink.
  const int bh = cap_rows * 2 * kScale, bw = bh;
  std::vector<float> big(static_cast<size_t>(bw) * bh, 0.0f);
  DrawText(f.face, std::string(1, ch), 0.0f, static_cast<float>(kScale), cap_rows * kScale, big, bw,
           bh);
  Coverage c = Downsample(big, bw, bh);
  int x0 = c.width, x1 = -1;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) > 0.12f) x0 = std::min(x0, x), x1 = std::max(x1, x);
  if (x1 < x0) return Coverage{0, cap_rows, {}};
  Coverage out;
  out.width = x1 - x0 + 1;
  out.height = cap_rows;
  out.v.assign(static_cast<size_t>(out.width) * cap_rows, 0.0f);
  for (int y = 0; y < cap_rows; ++y)
    for (int x = 0; x < out.width; ++x)
      out.v[static_cast<size_t>(y) * out.width + x] = c.At(x0 + x, y);
  return out;
}

Coverage RenderLine(const char* font_path, const std::string& text, int cap_rows, int width,
                    int height, int baseline, float tracking) {
  Face f(font_path);
  if (f.face == nullptr) return {};
  SizeForCap(f.face, cap_rows);
  const int bw = width * kScale, bh = height * kScale;
  // Measure, then centre.
  float w = 0;
  for (char ch : text) {
    if (FT_Load_Char(f.face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)),
                     FT_LOAD_DEFAULT))
      continue;
    w += static_cast<float>(f.face->glyph->advance.x) / 64.0f + tracking * kScale;
  }
  w -= tracking * kScale;
  std::vector<float> big(static_cast<size_t>(bw) * bh, 0.0f);
  DrawText(f.face, text, tracking, (bw - w) / 2, baseline * kScale, big, bw, bh);
  return Downsample(big, bw, bh);
}

}  // namespace greetings_art

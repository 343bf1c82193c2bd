/*
 * Opens one font through FreeType and turns its letters into coverage from 0 to 1, which it
 * measures or adds into a Mask. Widths, cap height and drawing all go through Render, so they
 * share its metrics and its checks for absent letters. The library and the face live as long as
 * the object, and each Render sets the face's pixel size anew.
 */
#include "tools/art_common/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace art {

namespace {
// Without its letters a maker would still write its fonts and pictures, blank where the letters
// belong, and the build would ship them: it stops here instead.
[[noreturn]] void Fail(const char* what, const char* path) {
  std::fprintf(stderr, "%s: %s %s\n", program_invocation_short_name, what, path);
  std::exit(1);
}
}  // namespace

FontRaster::FontRaster(const char* path) : path_(path) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) Fail("cannot start FreeType for the font", path);
  library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, 0, &face) != 0) Fail("cannot open the font", path);
  face_ = face;
}

FontRaster::~FontRaster() {
  // The face goes first: closing the library also frees the faces it still owns.
  if (face_ != nullptr) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontRaster::Glyph FontRaster::Render(char ch, int pixel_size) {
  Glyph g;
  FT_Face face = static_cast<FT_Face>(face_);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
  // The step through unsigned char keeps a char above 127 at 128..255 instead of sign-extending it
  // to a huge code.
  const auto code = static_cast<FT_ULong>(static_cast<unsigned char>(ch));
  // Index 0 is FreeType's missing glyph, which could load without an error and be drawn in the
  // letter's place.
  if (FT_Get_Char_Index(face, code) == 0) {
    const std::string what = std::string("no letter '") + ch + "' in the font";
    Fail(what.c_str(), path_.c_str());
  }
  if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
    const std::string what = std::string("cannot draw the letter '") + ch + "' of the font";
    Fail(what.c_str(), path_.c_str());
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // FreeType gives the advance in 1/64 pixel: 672 becomes 10.5.
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
  for (int y = 0; y < g.rows; ++y)
    for (int x = 0; x < g.width; ++x)
      g.coverage[y * g.width + x] = bm.buffer[y * bm.pitch + x] / 255.0f;
  return g;
}

int FontRaster::CapHeight(int pixel_size) { return Render('H', pixel_size).top; }

float FontRaster::StringWidth(const std::string& text, int pixel_size, float tracking) {
  float w = 0;
  for (char ch : text) w += Render(ch, pixel_size).advance + tracking;
  // The loop also adds tracking after the last letter, which is taken off here.
  return w - tracking;
}

void FontRaster::DrawString(Mask& mask, const std::string& text, int pixel_size, float x,
                            float baseline, float tracking) {
  float pen = x;
  for (char ch : text) {
    const Glyph g = Render(ch, pixel_size);
    // The pen keeps its fraction and each letter is rounded on its own, so errors do not add up:
    // advances of 10.4 from 0 put the pen at 0, 10 and 21.
    const int ox = static_cast<int>(std::lround(pen)) + g.left;
    const int oy = static_cast<int>(std::lround(baseline)) - g.top;
    for (int y = 0; y < g.rows; ++y) {
      for (int gx = 0; gx < g.width; ++gx) {
        const int tx = ox + gx, ty = oy + y;
        if (tx < 0 || ty < 0 || tx >= mask.Width() || ty >= mask.Height()) continue;
        mask.Ref(tx, ty) = std::min(1.0f, mask.Ref(tx, ty) + g.At(gx, y));
      }
    }
    pen += g.advance + tracking;
  }
}

}  // namespace art

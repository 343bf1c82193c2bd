#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace credits_art {

// A coverage field in 0..1, row by row.
struct Coverage {
  int width = 0, height = 0;
  std::vector<float> values;
  Coverage(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0.0f) {}
  float At(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height)
               ? 0.0f
               : values[static_cast<size_t>(y) * width + x];
  }
  float& Ref(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
  // Mean of each factor x factor block.
  Coverage Downsampled(int factor) const;
};

// One character of an outline font, rasterised with FreeType's anti-aliasing.
class OutlineFont {
 public:
  explicit OutlineFont(const char* path);
  ~OutlineFont();
  OutlineFont(const OutlineFont&) = delete;
  OutlineFont& operator=(const OutlineFont&) = delete;

  struct Glyph {
    int width = 0, rows = 0;
    int left = 0, top = 0;  // bitmap origin relative to the pen on the baseline
    std::vector<float> coverage;
    float At(int x, int y) const {
      return (x < 0 || y < 0 || x >= width || y >= rows)
                 ? 0.0f
                 : coverage[static_cast<size_t>(y) * width + x];
    }
  };
  Glyph Render(char ch, int pixel_size);
  // The pixel size whose capital H stands `cap` pixels tall.
  int PixelSizeForCap(int cap);

 private:
  void* library_ = nullptr;  // FT_Library and FT_Face, kept opaque so that users need no
  void* face_ = nullptr;     // FreeType headers
};

// Lays a rendered glyph into a box of box_w x box_h supersampled pixels: the ink is stretched
// (letters) or centred (marks) across `ink_w`, and placed vertically by the font's own metrics on
// `baseline`.
Coverage LayOut(const OutlineFont::Glyph& g, int box_w, int box_h, int ink_w, int baseline,
                bool stretch);

}  // namespace credits_art

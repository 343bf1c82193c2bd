#pragma once

#include <string>
#include <vector>

#include "tools/art_common/raster.h"

namespace art {

// Outline letters rasterised by FreeType with its anti-aliasing; callers draw at several times
// the target resolution and box-filter down so that thin strokes keep their weight.
class FontRaster {
 public:
  // A font that cannot be opened, or a letter it lacks, ends the maker with a message and exit
  // status 1.
  explicit FontRaster(const char* path);
  ~FontRaster();
  FontRaster(const FontRaster&) = delete;
  FontRaster& operator=(const FontRaster&) = delete;

  struct Glyph {
    int width = 0, rows = 0;
    int left = 0, top = 0;  // bitmap origin relative to the pen on the baseline
    float advance = 0;      // pixels
    std::vector<float> coverage;
    float At(int x, int y) const {
      return (x < 0 || y < 0 || x >= width || y >= rows) ? 0.0f : coverage[y * width + x];
    }
  };
  Glyph Render(char ch, int pixel_size);
  // Height of a capital above the baseline, in pixels at this size.
  int CapHeight(int pixel_size);
  float StringWidth(const std::string& text, int pixel_size, float tracking);
  // Adds the text's coverage into the mask (saturating), pen starting at x on the baseline.
  void DrawString(Mask& mask, const std::string& text, int pixel_size, float x, float baseline,
                  float tracking);

 private:
  std::string path_;
  void* library_ = nullptr;  // FT_Library and FT_Face kept opaque so that users need no
  void* face_ = nullptr;     // FreeType headers
};

}  // namespace art

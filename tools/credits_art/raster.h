#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/font_raster.h"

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

// The pixel size at which the font's capital H stands `cap` pixels tall.
int PixelSizeForCap(art::FontRaster& font, int cap);

// Lays a rendered glyph into a box of box_w x box_h supersampled pixels: the ink is stretched
// (letters) or centred (marks) across `ink_w`, and placed vertically by the font's own metrics on
// `baseline`.
Coverage LayOut(const art::FontRaster::Glyph& g, int box_w, int box_h, int ink_w, int baseline,
                bool stretch);

}  // namespace credits_art

// Letters through the shared FreeType rasteriser: drawn at kScale times the wanted size and
// box-filtered down, so that a 10-pixel capital keeps the weight of its strokes.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "tools/art_common/font_raster.h"

namespace greetings_art {

namespace {

constexpr int kScale = 6;

// The pixel size whose capital H stands `cap_rows` * kScale tall.
int SizeForCap(art::FontRaster& font, int cap_rows) {
  int size = cap_rows * kScale;
  for (int tries = 0; tries < 4; ++tries) {
    const int cap = font.CapHeight(size);
    if (cap <= 0) break;
    size = static_cast<int>(std::lround(size * static_cast<double>(cap_rows * kScale) / cap));
  }
  return size;
}

}  // namespace

Coverage RenderLetter(const char* font_path, char ch, int cap_rows) {
  art::FontRaster font(font_path);
  const int size = SizeForCap(font, cap_rows);
  // A canvas twice the cap height square, the baseline at the cap height; then cropped to the ink.
  const int side = cap_rows * 2 * kScale;
  Coverage big(side, side);
  font.DrawString(big, std::string(1, ch), size, kScale, cap_rows * kScale, 0.0f);
  const Coverage c = big.Downsampled(kScale);
  int x0 = c.Width(), x1 = -1;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (c.At(x, y) > 0.12f) x0 = std::min(x0, x), x1 = std::max(x1, x);
    }
  }
  if (x1 < x0) return Coverage(0, cap_rows);
  Coverage out(x1 - x0 + 1, cap_rows);
  for (int y = 0; y < cap_rows; ++y) {
    for (int x = 0; x < out.Width(); ++x) out.Ref(x, y) = c.At(x0 + x, y);
  }
  return out;
}

Coverage RenderLine(const char* font_path, const std::string& text, int cap_rows, int width,
                    int height, int baseline, float tracking) {
  art::FontRaster font(font_path);
  const int size = SizeForCap(font, cap_rows);
  Coverage big(width * kScale, height * kScale);
  const float w = font.StringWidth(text, size, tracking * kScale);
  font.DrawString(big, text, size, (width * kScale - w) / 2, baseline * kScale, tracking * kScale);
  return big.Downsampled(kScale);
}

}  // namespace greetings_art

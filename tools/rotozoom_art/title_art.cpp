// The title picture: four one-bit layers, each revealed by a turning 16-sector sweep of the
// palette. Layer bits are thresholded from supersampled coverage (a bit cannot blend), so the
// shapes are drawn large enough for their edges to read cleanly.
#include <algorithm>
#include <cmath>
#include <string>

#include "art.h"
#include "tools/art_common/font_raster.h"

namespace art::rotozoom {

namespace {

constexpr int kSuper = 4;
constexpr float kPi = 3.14159265f;

Mask Text(FontRaster& font, const std::string& text, int size, float baseline, float tracking) {
  Mask m(kScreenWidth * kSuper, kScreenHeight * kSuper);
  const float w = font.StringWidth(text, size * kSuper, tracking * kSuper);
  font.DrawString(m, text, size * kSuper, (kScreenWidth * kSuper - w) / 2, baseline * kSuper,
                  tracking * kSuper);
  return m.Downsampled(kSuper);
}

// A lantern emblem: a glass body of two arcs, a cap, and rays around it.
Mask Emblem() {
  Mask m(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      float c = 0;
      for (int s = 0; s < kSuper * kSuper; ++s) {
        const float px = x + (s % kSuper + 0.5f) / kSuper - 160,
                    py = y + (s / kSuper + 0.5f) / kSuper - 100;
        const float r = std::hypot(px, py);
        const float a = std::atan2(py, px);
        const bool body = (px * px) / (38.0f * 38.0f) + (py * py) / (52.0f * 52.0f) < 1.0f &&
                          (px * px) / (30.0f * 30.0f) + (py * py) / (44.0f * 44.0f) > 1.0f;
        const bool cap = std::fabs(px) < 16 && py > -62 && py < -54;
        const bool flame = (px * px) / 64.0f + (py - 8) * (py - 8) / 400.0f < 1.0f;
        const bool ray = r > 66 && r < 96 && std::fmod(a + 2 * kPi + kPi / 24, kPi / 6) < kPi / 12;
        c += (body || cap || flame || ray) ? 1.0f : 0.0f;
      }
      m.Ref(x, y) = c / (kSuper * kSuper);
    }
  }
  return m;
}

}  // namespace

std::vector<uint8_t> PaintTitlePicture(const char* font_path) {
  FontRaster font(font_path);
  // Each word is sized to leave at least 16 pixels at either side: a letter that reaches the
  // picture's edge is cut there.
  const Mask group = Text(font, "MOTHGLASS", 38, 115, 2);
  const Mask emblem = Emblem();
  const Mask presents = Text(font, "PRESENTS", 34, 114, 6);
  Mask title = Text(font, "LANTERNFALL", 34, 112, 1);
  std::vector<uint8_t> pixels(kScreenPixels);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Sector 0 points straight up from the centre; the sweep turns clockwise. The screen's
      // pixels are twice as tall as wide, which the angle takes into account.
      const float a = std::atan2(static_cast<float>(x) - 159.5f, (99.5f - y) * 1.2f);
      const int step = static_cast<int>(std::floor((a + kPi) / (2 * kPi) * 16)) & 15;
      const int sector = (step + 8) & 15;
      uint8_t v = static_cast<uint8_t>(sector);
      if (group.At(x, y) >= 0.5f) v |= 0x80;
      if (emblem.At(x, y) >= 0.5f) v |= 0x40;
      if (presents.At(x, y) >= 0.5f) v |= 0x20;
      if (title.At(x, y) >= 0.5f) v |= 0x10;
      pixels[y * kScreenWidth + x] = v;
    }
  }
  return pixels;
}

}  // namespace art::rotozoom

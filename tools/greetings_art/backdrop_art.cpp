// The cube's backdrop: a night sky with a lit, ringed planet on the left, a crescent on the
// right, a few stars, and the group's name along the bottom. The figure uses the 25 even colours
// 202..250 of one ramp from deep indigo to pale ice; everything else, and the whole area the cube
// and the engine's windows can cover, is the background 255.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace greetings_art {

namespace {
constexpr int kW = 320, kH = 200;
constexpr int kShades = 25;  // colours 202, 204, ..., 250
constexpr uint8_t kBackground = 255;

bool Reserved(int x, int y) { return x >= 88 && x <= 265 && y >= 4 && y <= 167; }

uint8_t Shade(float v) {
  const int j = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * (kShades - 1)));
  return static_cast<uint8_t>(202 + 2 * j);
}

Dac RampColour(float t) {
  // indigo -> violet -> ice
  const float r = t < 0.5f ? 6 + 52 * t : 32 + 44 * (t - 0.5f);
  const float g = t < 0.5f ? 4 + 20 * t : 14 + 96 * (t - 0.5f);
  const float b = t < 0.5f ? 20 + 60 * t : 50 + 26 * (t - 0.5f);
  return Dac{static_cast<uint8_t>(std::min(63.0f, r)), static_cast<uint8_t>(std::min(63.0f, g)),
             static_cast<uint8_t>(std::min(63.0f, b))};
}
}  // namespace

Backdrop PaintBackdrop(const char* font_path) {
  Backdrop out;
  out.pixels.assign(kW * kH, kBackground);
  out.colours.resize(64);
  for (int i = 0; i < 64; ++i) {
    const int colour = 192 + i;
    const int j = std::clamp((colour - 202) / 2, 0, kShades - 1);
    out.colours[i] = RampColour(static_cast<float>(j) / (kShades - 1));
  }
  out.colours[63] = Dac{0, 0, 0};
  const auto put = [&](int x, int y, uint8_t v) {
    if (x < 0 || y < 0 || x >= kW || y >= kH || Reserved(x, y)) return;
    out.pixels[static_cast<size_t>(y) * kW + x] = v;
  };
  // Stars: a fixed scatter from a linear congruential sequence, brighter ones rarer.
  std::uint32_t s = 12345;
  for (int i = 0; i < 140; ++i) {
    s = s * 1103515245u + 12345u;
    const int x = static_cast<int>((s >> 8) % kW);
    s = s * 1103515245u + 12345u;
    const int y = static_cast<int>((s >> 8) % 166);
    s = s * 1103515245u + 12345u;
    const float b = 0.25f + 0.75f * static_cast<float>((s >> 8) % 1000) / 1000.0f;
    put(x, y, Shade(b * b));
  }
  // The planet: a sphere lit from the upper right, with a tilted ring drawn in front of its
  // lower half and behind its upper half.
  const float cx = 46, cy = 72, r = 30;
  const float lx = 0.55f, ly = -0.45f, lz = 0.70f;
  const auto ring = [&](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    const float u = dx * 0.94f + dy * 0.34f, v = -dx * 0.34f + dy * 0.94f;
    const float e = std::sqrt(u * u / (44.0f * 44.0f) + v * v / (11.0f * 11.0f));
    return std::pair<float, float>{e, v};
  };
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < 88; ++x) {
      float value = -1;
      // 4x4 supersampling of the disc for a soft limb.
      float cover = 0, lit = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          const float px = x + (i + 0.5f) / 4 - cx, py = y + (j + 0.5f) / 4 - cy;
          const float d2 = (px * px + py * py) / (r * r);
          if (d2 >= 1) continue;
          const float nz = std::sqrt(1 - d2);
          const float n = std::max(0.0f, (px / r) * lx + (py / r) * ly + nz * lz);
          cover += 1.0f / 16;
          lit += (0.08f + 0.92f * n) / 16;
        }
      if (cover > 0.4f) value = lit / cover * (0.7f + 0.3f * cover);
      const auto [e, v] = ring(x + 0.5f, y + 0.5f);
      if (e > 0.78f && e < 1.0f && (v > 0 || value < 0)) {
        const float band = 0.45f + 0.4f * std::sin((e - 0.78f) * 60.0f);
        value = band * (v > 0 ? 1.0f : 0.7f);
      }
      if (value >= 0) put(x, y, Shade(value));
    }
  }
  // The crescent: a bright disc with a second disc taken out of it.
  for (int y = 20; y < 90; ++y) {
    for (int x = 266; x < kW; ++x) {
      const float d1 = std::hypot(x - 293.0f, y - 46.0f), d2 = std::hypot(x - 300.0f, y - 41.0f);
      if (d1 < 16.0f && d2 > 14.0f) put(x, y, Shade(0.55f + 0.45f * (16.0f - d1) / 16.0f));
    }
  }
  // The group's name, lit from above, along the bottom.
  const Coverage name = RenderLine(font_path, "MOTHGLASS", 20, kW, kH, 193, 3.0f);
  for (int y = 168; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float a = name.At(x, y);
      if (a < 0.3f) continue;
      put(x, y, Shade(a * (1.05f - (y - 172.0f) / 30.0f)));
    }
  }
  return out;
}

}  // namespace greetings_art
